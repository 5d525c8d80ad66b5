/*
 * Starts a local game server on a short schedule, signs the app in, then builds up the player's
 * past by sending bets straight to the server and moving the clock. The order in start matters:
 * the server must listen before its address is handed to the app config, and sign-in must finish
 * before the token that _bet sends can be read. The server is given the same Clock, so time passes
 * for it when pump or _advance moves that clock.
 */
#include "live_session.h"

#include "shot_round.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/services.h"
#include "services/session.h"
#include "services/wallet.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <memory>

namespace {
constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
// Short rounds, so a few settle within the tool's run.
constexpr qint64 BETTING_MS = 10000;
constexpr qint64 LOCK_MS = 2000;
constexpr qint64 RESULT_MS = 1000;
// 10000 + 2000 + 1000 + 500 = 13500 ms, half a second more than the three phases together, so one
// such jump carries a bet placed during betting past its result.
constexpr qint64 ROUND_MS = BETTING_MS + LOCK_MS + RESULT_MS + 500;

// An unset value means the task has not answered yet. That has to differ from an empty QString,
// which is how sign-in reports success.
template <typename T>
struct Box {
    std::optional<T> value;
};

// The coroutine holds its own share of the box, so it can still store a late answer after start
// has stopped waiting and returned.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<Box<T>> out) {
    out->value = co_await std::move(task);
}
}  // namespace

LiveSession::LiveSession(Clock& clock) : _clock(clock) {}

LiveSession::~LiveSession() = default;

void LiveSession::pump(int frames) {
    for (int i = 0; i < frames; ++i) _clock.advance_with_events(Clock::FRAME_MS);
}

// One jump with no event handling between frames, unlike pump.
void LiveSession::_advance(qint64 ms) { _clock.advance(ms); }

// The open round is fetched for each bet because the bet must name its uuid. Returns empty on
// success, else the server's reply body as text.
QString LiveSession::_bet(const QString& slug, int number, const QString& amount) {
    const QJsonObject round =
        _server->call("GET", "/games/" + slug + "/current-round", {}, _token).object().value("round").toObject();
    // Counting _keys up gives each bet a key of its own: the first is "shot-" followed by 23 zeros
    // and a 1. A repeated key could make two bets count as one.
    const QJsonObject body{{"round_uuid", round.value("uuid").toString()},
                           {"bet_type", "single_number"},
                           {"selection", number},
                           {"amount", amount},
                           {"idempotency_key", QString("shot-%1").arg(++_keys, 24, 10, QChar('0'))}};
    const DevReply r = _server->call("POST", "/games/" + slug + "/bets", body, _token);
    return r.ok() ? QString() : QString::fromUtf8(r.body);
}

QString LiveSession::start(Services& services) {
    DevServerConfig config;
    config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Asha Verma", 1000000}};
    config.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS, RESULT_MS});
    config.random_seed = ShotRound::server_seed;
    _server = std::make_unique<DevServer>(config, &_clock);
    if (!_server->listen(0)) return QStringLiteral("the local game server did not start");
    const QString bad = services.config()->set_base_url(_server->base_url());
    if (!bad.isEmpty()) return bad;

    auto signed_in = std::make_shared<Box<QString>>();
    keep(services.session()->sign_in(PLAYER, PASSWORD), signed_in);
    // The reply can only arrive while frames run, since the server shares this thread. The wait
    // ends after 4000 frames at the latest.
    for (int i = 0; i < 4000 && !signed_in->value; ++i) pump(1);
    if (!signed_in->value) return QStringLiteral("sign-in did not finish");
    if (!signed_in->value->isEmpty()) return *signed_in->value;
    _token = services.api()->token;

    // Two settled rounds of play, a gullak that bursts on the second.
    _advance(1000);
    for (const auto& [slug, n, amount] : {std::tuple{"spin-wheel-12", 7, "25.00"}, std::tuple{"lucky-12-ball", 3, "50.00"},
                                         std::tuple{"10-ka-dam", 4, "10.00"}}) {
        const QString error = _bet(slug, n, amount);
        if (!error.isEmpty()) return error;
    }
    _advance(ROUND_MS);
    _server->fill_gullak("spin-wheel-12", 50000);
    // Replies are not checked from here on, so a refused bet does not stop the session.
    for (int n : {2, 5, 9}) _bet("spin-wheel-12", n, "20.00");
    _bet("ping-pong", 11, "15.00");
    _advance(ROUND_MS);
    _server->catch_up();

    // Pots at several fills, and bets still waiting for their round.
    _server->fill_gullak("spin-wheel-12", 46000);
    _server->fill_gullak("lucky-12-ball", 21000);
    _server->fill_gullak("ping-pong", 8000);
    _server->fill_gullak("10-ka-dam", 49800);
    _bet("spin-wheel-12", 12, "30.00");
    _bet("10-ka-dam", 1, "5.00");

    auto claimed = std::make_shared<Box<ApiResult>>();
    keep(services.wallet()->claim_free_points(QStringLiteral("daily")), claimed);
    // The wait ends on any answer or after 4000 frames, and start reports success either way.
    for (int i = 0; i < 4000 && !claimed->value; ++i) pump(1);
    return {};
}
