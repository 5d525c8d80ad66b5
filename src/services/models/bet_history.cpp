/*
 * Builds the bet list's query from the chosen period and game, and turns bet records into display
 * text. set_filter and set_game store the choice and restart the list, and PagedQuery calls back
 * into bets_query for its parameters. The text helpers are static and depend on the record, plus
 * the registry for games that word their own spots and results. load_games fetches the server's
 * games and passes them to set_games, which fills the filter's choices through the lobby's merge.
 */
#include "services/models/bet_history.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "core/title_case.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QVariantMap>

namespace {
// The text carries no zone mark; period_query appends it, with or without milliseconds.
QString utc_text(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// The round number as a whole number, whatever form it came in.
QString whole_number(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    // Going through qint64 keeps a large JSON number from being written with an exponent.
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return J::text(o, key);
}
}  // namespace

BetHistory::BetHistory(QObject* parent) : QObject(parent) {
    // The clock is read when a query is built, not here, so "today" follows the date on a screen
    // left open past midnight.
    _bets = new PagedQuery(
        BETS_PATH, PagedQuery::ResetRule::AFTER,
        [this](int page) { return bets_query(page, QDateTime::currentSecsSinceEpoch()); }, this);
}

QMap<QString, QString> BetHistory::period_query(const QString& key, qint64 now_s, int bias_min) {
    // QTimeZone takes seconds: a bias of 330 minutes becomes 19800, which is UTC+05:30.
    return period_query(key, now_s, QTimeZone(bias_min * 60));
}

QMap<QString, QString> BetHistory::period_query(const QString& key, qint64 now_s, const QTimeZone& zone) {
    if (key.isEmpty() || !zone.isValid()) return {};
    // The day is the one in the given zone: at 20:00 UTC a zone of UTC+05:30 is already at 01:30
    // on the next date.
    const QDate today = QDateTime::fromSecsSinceEpoch(now_s, zone).date();
    // Each bound at the start of its own day, with that day's offset.
    auto start_of = [&zone](const QDate& day) { return day.startOfDay(zone).toSecsSinceEpoch(); };
    qint64 start = 0;
    // -1 stands for no upper bound; "yesterday" is the one period that sets it.
    qint64 end = -1;
    if (key == QLatin1String("today")) {
        start = start_of(today);
    } else if (key == QLatin1String("yesterday")) {
        start = start_of(today.addDays(-1));
        end = start_of(today);
    } else if (key == QLatin1String("week")) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Wednesday goes back 2 days, Sunday
        // 6 and Monday none.
        start = start_of(today.addDays(1 - today.dayOfWeek()));  // from Monday
    } else if (key == QLatin1String("month")) {
        start = start_of(QDate(today.year(), today.month(), 1));
    } else {
        return {};
    }
    QMap<QString, QString> out;
    out.insert(QStringLiteral("from"), utc_text(start) + QStringLiteral("Z"));
    // end is the first second of today, so the bound is the last millisecond before it. For
    // UTC+05:30 that midnight is 18:30:00Z, and "to" ends in 18:29:59.999Z.
    if (end >= 0) out.insert(QStringLiteral("to"), utc_text(end - 1) + QStringLiteral(".999Z"));
    return out;
}

namespace {
// The module of the bet's game, or null.
const GameModule* module_of(const QJsonObject& bet) {
    return GameRegistry::find(J::text(J::obj(bet, QStringLiteral("game")), QStringLiteral("slug")));
}
}  // namespace

QString BetHistory::spot_text(const QJsonObject& bet) {
    const QString spot = J::text(bet, QStringLiteral("spot"));
    // The game's own wording comes first; an empty answer from it falls through to the generic
    // rules below.
    if (const GameModule* m = module_of(bet); m && m->bet_label && !spot.isEmpty()) {
        const QString named = m->bet_label(spot);
        if (!named.isEmpty()) return named;
    }
    const QString number_prefix = QStringLiteral("number:");
    if (spot.startsWith(number_prefix)) return QStringLiteral("Number ") + spot.mid(number_prefix.size());
    // Without a spot the bet type has to serve as the name.
    if (spot.isEmpty()) return TitleCase::of(J::text(bet, QStringLiteral("bet_type")));
    QString spaced = spot;
    spaced.replace(QLatin1Char(':'), QLatin1Char(' '));
    // A spot with a hyphen is returned without title casing: "split:1-2" gives "split 1-2", while
    // "dozen:2" goes on to become "Dozen 2".
    if (spot.contains(QLatin1Char('-'))) return spaced;
    return TitleCase::of(spaced);
}

QString BetHistory::result_text(const QJsonObject& bet) {
    // A bet without a settlement or winning number matches none of the types below, so the code
    // stays empty and so does the result.
    const QJsonValue number = J::obj(bet, QStringLiteral("settlement")).value(QStringLiteral("winning_number"));
    QString code;
    if (number.isDouble()) {
        // Whole numbers without a decimal point, whatever number type came.
        const double n = number.toDouble();
        // 17.0 survives the round trip through qint64 and reads "17"; 2.5 does not and keeps its
        // decimals.
        code = n == double(qint64(n)) ? QString::number(qint64(n)) : QString::number(n);
    } else if (number.isString()) {
        code = number.toString();
    } else if (number.isBool()) {
        code = number.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (code.isEmpty()) return code;
    if (const GameModule* m = module_of(bet); m && m->result_label) {
        const QString named = m->result_label(code);
        if (!named.isEmpty()) return named;
    }
    return code;
}

QString BetHistory::state_text(const QString& status) { return STATE_TEXT.value(status, TitleCase::of(status)); }

QString BetHistory::title_text(const QJsonObject& bet) {
    const QString name = J::text(J::obj(bet, QStringLiteral("game")), QStringLiteral("name"));
    const QString round = whole_number(J::obj(bet, QStringLiteral("round")), QStringLiteral("round_number"));
    return QStringLiteral("%1 · #%2").arg(name, round);
}

qint64 BetHistory::stake_cents(const QJsonObject& bet) {
    return Points::parse(bet.value(QStringLiteral("total_stake")));
}

QString BetHistory::stake_text(const QJsonObject& bet) {
    const qint64 cents = stake_cents(bet);
    // A negative amount means the figure could not be read; a stake of zero is still formatted as
    // an amount.
    return cents < 0 ? QStringLiteral("—") : Points::format(cents, true);
}

QueryMap BetHistory::bets_query(int page, qint64 now_s) const {
    // The page and game are left out of the period's concern: the bounds are added after them, and
    // an empty game or period adds no parameter.
    QueryMap q{{QStringLiteral("page"), page}};
    if (!_game.isEmpty()) q.append({QStringLiteral("game"), _game});
    const QMap<QString, QString> bounds = period_query(_filter, now_s, IsoTime::local_zone());
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it) q.append({it.key(), it.value()});
    return q;
}

void BetHistory::set_filter(const QString& key) {
    // Unlike set_game, this has no early return, so choosing the same period again reloads the
    // list from a fresh clock reading.
    _filter = key;
    load(true);
}

void BetHistory::set_game(const QString& slug) {
    if (slug == _game) return;
    _game = slug;
    load(true);
}

QCoro::Task<> BetHistory::load_games() {
    Api* api = Api::instance();
    if (!api) co_return;
    // The object may be destroyed while the request is running; the guarded pointer is checked
    // before any member is touched again.
    QPointer<BetHistory> self(this);
    const ApiResult r = co_await api->get_json(QStringLiteral("/player/games"), QueryMap{}, true);
    // A failed request leaves the previous choices in place.
    if (!self || !r.ok) co_return;
    set_games(r.rows());
}

void BetHistory::set_games(const QJsonArray& server_games) {
    // Both lists grow in step, so an index into the names picks the matching slug. The first pair
    // is the empty slug and its "All games" caption.
    QStringList slugs{QString()};
    QStringList names{ALL_GAMES};
    for (const QVariantMap& row : GameCatalog::lobby_rows(server_games)) {
        // lobby_rows also returns games the server did not send; their server record is empty and
        // they are not offered as filters.
        if (row.value(QStringLiteral("server")).toJsonObject().isEmpty()) continue;
        slugs << row.value(QStringLiteral("slug")).toString();
        names << row.value(QStringLiteral("name")).toString();
    }
    _game_slugs = slugs;
    _game_names = names;
    emit games_changed();
}
