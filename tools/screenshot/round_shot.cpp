/*
 * Opens a game on a local server that keeps its own schedule, waits for a round with enough
 * betting time left, and runs on to the moment asked for. No bets are placed. Everything moves
 * through the two local helpers: frame handles events and steps the clock, and until repeats it up
 * to a limit. Sign-in and the jump through past rounds come before the game opens, so its history
 * can already hold results.
 */
#include "round_shot.h"

#include "shot_round.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/kit/screen/game_scene_base.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
// Enough betting time left that "rest" is not the last call.
constexpr qint64 ROOM_MS = 6000;
constexpr qint64 BANNER_AFTER_MS = 8000;
constexpr qint64 WAIT_STEP_MS = 250;
constexpr qint64 HISTORY_MS = 15 * 60 * 1000;

// Kept outside the function because the screen is still connected to it when the caller takes the
// picture after round_shot returns.
std::unique_ptr<DevServer> server;

// The optional tells "no answer yet" from an empty text, which means sign-in succeeded.
QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}

}  // namespace

QString round_shot(Services& services, Clock& clock, const QString& slug, const QString& moment, qint64 at_ms) {
    // The clock is moved by hand, so the short sleep gives real time for local traffic to arrive
    // and the second pass handles it. Deferred deletes are sent explicitly because no event loop
    // runs here to do it.
    auto frame = [&](qint64 step) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(60);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.advance(step);
    };
    // Long waits go in coarse steps (each step paints the window once);
    // what is photographed runs frame by frame.
    auto until = [&](const std::function<bool()>& pred, qint64 max_ms, qint64 step = Clock::FRAME_MS) {
        // The test runs before each step and once more after the last. A limit of 180000 with
        // steps of 250 allows 721 steps. A test that is never true turns this into a plain wait.
        for (qint64 t = 0; t <= max_ms; t += step) {
            if (pred()) return true;
            frame(step);
        }
        return pred();
    };

    // The server's own schedule for each game, so draws play in their locks.
    DevServerConfig config;
    config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Asha Verma", 1000000}};
    config.random_seed = ShotRound::server_seed;
    server = std::make_unique<DevServer>(config, &clock);
    if (!server->listen(0)) return QStringLiteral("the local game server did not start");
    if (const QString bad = services.config()->set_base_url(server->base_url()); !bad.isEmpty()) return bad;
    auto signed_in = std::make_shared<std::optional<QString>>();
    keep_text(services.session()->sign_in(PLAYER, PASSWORD), signed_in);
    if (!until([&] { return signed_in->has_value(); }, 60000)) return QStringLiteral("sign-in did not finish");
    if (!signed_in->value().isEmpty()) return signed_in->value();

    // Rounds already drawn, so the history strip has results.
    clock.advance(HISTORY_MS);
    // The clock jumped 900000 ms in one go, so the server has to work through the rounds that fell
    // in it before the game asks for them.
    server->catch_up();

    Router* router = services.router();
    router->open_game(slug);
    // Looked up afresh on each use, since the router may change screens while frames run; null
    // when the current screen is not a game.
    auto game = [router] { return qobject_cast<GameSceneBase*>(router->current_screen()); };
    if (!until([&] { return game() && game()->slug == slug && game()->is_ready(); }, 30000))
        return QStringLiteral("the game screen did not open");
    // A whole round seen from its start, so the history and the table are settled.
    if (!until([&] {
            GameSceneBase* g = game();
            // Exactly 6000 ms left is not enough. Both times are on the game's own clock.
            return g && g->accepts_bets() && g->round.closes_ms - g->clock.now_ms() > ROOM_MS;
        }, 180000, WAIT_STEP_MS))
        return QStringLiteral("no round to bet on");
    if (moment == QLatin1String("rest")) {
        until([] { return false; }, 1000);
        return {};
    }
    // The uuid is kept now because the screen's round can move on to the next one before the
    // result is seen.
    const QString round = game()->round.uuid;
    if (!until([&] { return game() && game()->_results_by_round.contains(round); }, 180000, WAIT_STEP_MS))
        return QStringLiteral("the round's result did not come");
    if (moment == QLatin1String("drawing")) {
        // Counted from the step that noticed the result, which can be up to 250 ms after it came.
        // A negative at_ms runs no frame at all.
        until([] { return false; }, at_ms);
        return {};
    }
    if (moment == QLatin1String("banner")) {
        until([] { return false; }, BANNER_AFTER_MS);
        return {};
    }
    return QStringLiteral("unknown moment %1 (rest, drawing or banner)").arg(moment);
}
