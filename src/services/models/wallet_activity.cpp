/*
 * Fetches the wallet's transactions and gullak rewards and turns their JSON rows into labels, sums
 * and texts. Transactions go through a PagedQuery child, whose own signals deliver the pages,
 * while load_rewards() makes one request and answers with this class's signals. The row helpers
 * are static and need no instance.
 */
#include "services/models/wallet_activity.h"

#include "core/j.h"
#include "core/points.h"
#include "core/title_case.h"
#include "services/api.h"
#include "services/game_catalog.h"

#include <QPointer>

namespace {
const QString SEP = QStringLiteral(" · ");
}

// The empty query function makes PagedQuery send just the page number. As a child object it is
// deleted together with this one.
WalletActivity::WalletActivity(QObject* parent)
    : QObject(parent),
      _transactions(new PagedQuery(TRANSACTIONS_PATH, PagedQuery::ResetRule::RESTART, {}, this)) {}

QCoro::Task<> WalletActivity::load_rewards() {
    Api* api = Api::instance();
    if (!api) co_return;
    QPointer<WalletActivity> self(this);
    const ApiResult r = co_await api->get_json(REWARDS_PATH, QueryMap{}, true);
    if (!self) co_return;
    if (r.ok)
        emit rewards_arrived(r.rows());
    else
        emit rewards_failed(r);
}

QString WalletActivity::game_name(const QString& slug) {
    const QString name = GameCatalog::get_definition(slug).value(QStringLiteral("name")).toString();
    return name.isEmpty() ? slug : name;
}

QString WalletActivity::tx_label(const QJsonObject& tx) {
    const QString type = J::text(tx, QStringLiteral("type"));
    QString label = TYPE_LABELS.value(type, TitleCase::of(type));
    const QString game = J::text(J::obj(tx, QStringLiteral("metadata")), QStringLiteral("game"));
    if (!game.isEmpty()) label += SEP + game_name(game);
    return label;
}

qint64 WalletActivity::net_cents(const QJsonObject& tx) {
    qint64 net = 0;
    for (const QJsonValue& v : tx.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = v.toObject();
        const qint64 amount = Points::parse_or_zero(entry.value(QStringLiteral("amount")));
        // A credit of 5000 cents and a debit of 2000 give 5000 - 2000 = 3000. An unreadable amount
        // adds nothing.
        net += J::text(entry, QStringLiteral("direction")) == QLatin1String("credit") ? amount : -amount;
    }
    return net;
}

QString WalletActivity::net_text(qint64 cents) {
    const QString amount = Points::format(cents, true);
    // Only the plus is added here; a negative amount stays as Points::format() wrote it.
    return cents >= 0 ? QStringLiteral("+") + amount : amount;
}

std::optional<qint64> WalletActivity::balance_after(const QJsonObject& tx) {
    const QJsonArray entries = tx.value(QStringLiteral("entries")).toArray();
    if (entries.isEmpty()) return std::nullopt;
    // Not parse_or_zero() as elsewhere: an unreadable balance must not pass for 0. A negative
    // result is treated as no balance, while 0 is returned as a real one.
    const qint64 cents = Points::parse(entries.last().toObject().value(QStringLiteral("balance_after")));
    if (cents < 0) return std::nullopt;
    return cents;
}

QString WalletActivity::reward_title(const QJsonObject& reward) {
    const QString game = J::text(reward, QStringLiteral("game"));
    const QString round = J::text(reward, QStringLiteral("round_number"), QStringLiteral("?"));
    return QStringLiteral("%1 · round #%2").arg(game_name(game), round);
}

qint64 WalletActivity::reward_cents(const QJsonObject& reward) {
    return Points::parse_or_zero(reward.value(QStringLiteral("amount")));
}

qint64 WalletActivity::reward_players(const QJsonObject& reward) {
    return J::num(reward, QStringLiteral("eligible_players"), 0);
}
