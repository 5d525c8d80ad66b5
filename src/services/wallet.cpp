#include "services/wallet.h"

#include "core/idempotency.h"
#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>

namespace {
Wallet* g_wallet = nullptr;
const QString DAILY = QStringLiteral("daily");
constexpr qint64 KEY_FILE_READ_LIMIT = 256;

bool flag(const QJsonObject& o, const QString& key) { return o.value(key).toBool(false); }

QString pending_key(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QString key = QString::fromUtf8(in.read(KEY_FILE_READ_LIMIT)).trimmed();
    return Idempotency::is_valid(key) ? key : QString();
}

bool store_key(const QString& path, const QString& key) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = key.toUtf8();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
}  // namespace

Wallet::Wallet(QObject* parent) : QObject(parent) { g_wallet = this; }

Wallet::~Wallet() {
    if (g_wallet == this) g_wallet = nullptr;
}

Wallet* Wallet::instance() { return g_wallet; }

QString Wallet::key_file(const QString& kind) {
    return AppConfig::instance()->data_path(kind == DAILY ? DAILY_KEY_PATH : CLAIM_KEY_PATH);
}

QCoro::Task<std::optional<ApiResult>> Wallet::refresh() {
    Api* api = Api::instance();
    const QString token = api->token;
    // A refresh still running for an earlier session does not hold up this one's.
    if (_refreshing && _refresh_token == token) co_return std::nullopt;
    _refreshing = true;
    _refresh_token = token;
    QPointer<Wallet> self(this);
    const QString path = QStringLiteral("/wallet/balance");
    const QueryMap no_query;
    const ApiResult r = co_await api->get_json(path, no_query, true);
    if (!self) co_return r;
    if (_refresh_token == token) _refreshing = false;
    // The figures of a session that has ended since are not this one's.
    if (api->token != token) co_return r;
    if (r.ok) {
        const QJsonObject reply = r.dict();
        const QString text = J::text(reply, QStringLiteral("disclaimer"));
        if (!text.isEmpty()) disclaimer = text;
        const qint64 cents = Points::parse(reply.value(QStringLiteral("balance")));
        if (cents < 0) co_return _unreadable_result(r);
        _unreadable = false;
        set_balance(cents);
    }
    co_return r;
}

ApiResult Wallet::_unreadable_result(ApiResult r) {
    r.ok = false;
    r.kind = QStringLiteral("server");
    r.message = UNREADABLE;
    if (!_unreadable) {
        _unreadable = true;
        emit balance_unread(UNREADABLE);
        if (Router* router = Router::instance()) router->toast(UNREADABLE, QStringLiteral("warn"));
    }
    return r;
}

void Wallet::set_balance(qint64 cents) {
    if (cents == balance_cents) return;
    balance_cents = cents;
    emit balance_changed(cents);
}

QCoro::Task<QJsonObject> Wallet::refresh_free_points() {
    Api* api = Api::instance();
    const QString token = api->token;
    QPointer<Wallet> self(this);
    const QString path = QStringLiteral("/wallet/free-points");
    const QueryMap no_query;
    const ApiResult r = co_await api->get_json(path, no_query, true);
    if (!self) co_return QJsonObject();
    if (r.ok && api->token == token) {
        free_points = J::obj(r.dict(), QStringLiteral("data"));
        emit free_points_changed(free_points);
    }
    // A copy: GCC 12 moves from a member named in co_return.
    const QJsonObject current = free_points;
    co_return current;
}

bool Wallet::free_points_eligible() const {
    return flag(free_points, QStringLiteral("enabled")) && flag(free_points, QStringLiteral("eligible"));
}

QJsonObject Wallet::daily_bonus() const { return J::obj(free_points, DAILY); }

bool Wallet::daily_bonus_eligible() const {
    const QJsonObject daily = daily_bonus();
    return flag(daily, QStringLiteral("enabled")) && flag(daily, QStringLiteral("eligible"));
}

QCoro::Task<ApiResult> Wallet::claim_free_points(QString kind) {
    const bool daily = kind == DAILY;
    const QString path_of_key = key_file(kind);
    QString key = pending_key(path_of_key);
    if (key.isEmpty()) {
        key = Idempotency::new_key(KEY_PREFIX);
        // Sent without a kept key, a claim whose answer is lost could only be
        // retried under a new key and credited twice: better not to send it.
        if (key.isEmpty() || !store_key(path_of_key, key)) {
            Clock* clock = Clock::instance();
            const qint64 now = clock ? clock->ticks_msec() : 0;
            co_return ApiResult::network_error(KEY_NOT_SAVED, now, now);
        }
    }

    QJsonObject body_object{{QStringLiteral("idempotency_key"), key}};
    if (daily) body_object.insert(QStringLiteral("kind"), DAILY);
    const QJsonValue body = body_object;
    const QString path = QStringLiteral("/wallet/free-points");
    Api* api = Api::instance();
    const QString token = api->token;
    QPointer<Wallet> self(this);
    ApiResult r = co_await api->post_json(path, body, true);
    if (!self) co_return r;

    // Only an answer that settles the claim ends its key; a lost one keeps it for the retry.
    if (!r.outcome_unknown() && pending_key(path_of_key) == key) QFile::remove(path_of_key);
    // Signed out while it ran: the credit is the earlier session's, not this one's to show.
    if (api->token != token) co_return r;

    if (r.ok) {
        const QJsonObject data = J::obj(r.dict(), QStringLiteral("data"));
        // An unreadable figure is left to the full refresh below.
        const qint64 after = Points::parse(data.value(QStringLiteral("balance_after")));
        if (after >= 0) set_balance(after);
        co_await refresh();
        if (!self) co_return r;
    }
    co_await refresh_free_points();
    co_return r;
}

void Wallet::reset() {
    balance_cents = -1;
    _unreadable = false;
    free_points = QJsonObject();
}
