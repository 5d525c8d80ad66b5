/*
 * Fetches a game's gullak status and latest distribution and hands both to the Host. The requests
 * are coroutines that the follower may not outlive, so after each wait a QPointer is tested before
 * any member is touched. A distribution is reported only if observe() recorded its round_uuid
 * before the check and the stored preference doesn't already hold it.
 */
#include "games/kit/pieces/gullak_follower.h"

#include "core/api_result.h"
#include "core/j.h"
#include "engine/clock.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/wallet.h"

#include <QPointer>

GullakFollower::GullakFollower(Host& host, QObject* parent) : QObject(parent), _host(host) {}

QCoro::Task<> GullakFollower::refresh_status() {
    Api* api = Api::instance();
    if (!api || _host.closed()) co_return;
    QPointer<GullakFollower> self(this);
    // Stamped before the request, so a failed reply also waits the full 20000 ms until
    // status_due() holds again.
    _last_tick = _host.ticks();
    const QString path = QStringLiteral("/games/%1/gullak/status").arg(_host.slug());
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!self || _host.closed() || !reply.ok) co_return;
    _host.gullak_status(J::obj(reply.dict(), QStringLiteral("data")));
}

QCoro::Task<> GullakFollower::check_reward() {
    Api* api = Api::instance();
    if (!api || _host.closed()) co_return;
    QPointer<GullakFollower> self(this);
    const QString path = QStringLiteral("/games/%1/gullak/latest").arg(_host.slug());
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!self || _host.closed() || !reply.ok) co_return;
    const QJsonValue data_v = reply.dict().value(QStringLiteral("data"));
    if (!data_v.isObject()) co_return;
    const QJsonObject data = data_v.toObject();
    const QString uuid = J::text(data, QStringLiteral("round_uuid"));
    AppConfig* config = AppConfig::instance();
    if (uuid.isEmpty() || !config) co_return;
    if (config->get_pref(seen_key(), QString()).toString() == uuid) co_return;
    // Marked seen before anything else: a distribution is reported at most once.
    config->set_pref(seen_key(), uuid);
    if (!_observed.contains(uuid)) co_return;
    const QJsonValue reward = data.value(QStringLiteral("player_reward"));
    // Without a player_reward the wallet isn't refreshed, but the host still gets the
    // distribution.
    if (!reward.isUndefined() && !reward.isNull()) {
        if (Wallet* wallet = Wallet::instance()) wallet->refresh();
    }
    _host.gullak_reward(data);
    // The report may have destroyed this object.
    if (!self) co_return;
    refresh_status();
}

void GullakFollower::check_reward_later() {
    Clock* c = Clock::instance();
    if (!c) return;
    // 3.5 s becomes 3500 ms; live() is asked when the call fires, not when it is scheduled.
    c->call_after(static_cast<qint64>(GULLAK_RECHECK_SECONDS * 1000), this, [this]() {
        if (_host.live()) check_reward();
    });
}
