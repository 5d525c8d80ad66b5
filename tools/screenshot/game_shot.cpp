#include "game_shot.h"

#include "core/lucky_ball_rules.h"
#include "core/spin_wheel_rules.h"
#include "devserver/dev_game_table.h"
#include "devserver/dev_round.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/standard/game_view.h"
#include "games/shared/result_history_row.h"
#include "games/standard/standard_game_screen.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
constexpr qint64 BETTING_MS = 15000;
constexpr qint64 LOCK_MS = 3000;
constexpr qint64 RESULT_MS = 1000;
// Rounds played before the screen opens, so the history strip has balls.
constexpr int ROUNDS_BEFORE = 8;
constexpr qint64 LANDING_SHOT_MS = 1900;
// The hop over, the spotlight up and the result token home.
constexpr qint64 SEATED_SHOT_MS = 1500;

void spin(Clock& clock) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(60);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // No event loop runs here: finished effects are deleted by hand, or
    // they would stay on the picture where they landed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock.advance(Clock::FRAME_MS);
}

bool spin_until(Clock& clock, const std::function<bool()>& pred, qint64 max_ms) {
    for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
        if (pred()) return true;
        spin(clock);
    }
    return pred();
}

QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}

QCoro::Task<> place(QPointer<StandardGameScreen> s, std::shared_ptr<bool> done) {
    if (s) co_await s->place();
    *done = true;
}

// The server lives as long as the process: the picture is taken after this returns.
std::unique_ptr<DevServer> server;

}  // namespace

QString game_shot(Services& services, Clock& clock, const QString& slug, const QString& moment) {
    static const QStringList MOMENTS{"betting", "spinning", "landing", "seated", "win"};
    if (!MOMENTS.contains(moment))
        return QStringLiteral("unknown moment %1 (%2)").arg(moment, MOMENTS.join(", "));
    DevServerConfig config;
    config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Asha Verma", 1000000}};
    config.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS, RESULT_MS});
    server = std::make_unique<DevServer>(config, &clock);
    if (!server->listen(0)) return QStringLiteral("the local game server did not start");
    const QString bad = services.config()->set_base_url(server->base_url());
    if (!bad.isEmpty()) return bad;

    auto signed_in = std::make_shared<std::optional<QString>>();
    keep_text(services.session()->sign_in(PLAYER, PASSWORD), signed_in);
    if (!spin_until(clock, [&] { return signed_in->has_value(); }, 60000)) return QStringLiteral("sign-in did not finish");
    if (!signed_in->value().isEmpty()) return signed_in->value();
    clock.advance(ROUNDS_BEFORE * (BETTING_MS + LOCK_MS));
    server->catch_up();

    Router* router = services.router();
    router->open_game(slug);
    auto screen = [router]() { return qobject_cast<StandardGameScreen*>(router->current_screen()); };
    if (!spin_until(clock, [&] { return screen() && !screen()->chip_list().isEmpty(); }, 20000))
        return QStringLiteral("the game screen did not open");
    QPointer<StandardGameScreen> s = screen();
    const bool roomy = spin_until(clock, [&] {
        return s && s->accepts_bets() && s->round.closes_ms - s->clock.now_ms() > 9000;
    }, 60000);
    if (!roomy) return QStringLiteral("no round to bet on");

    auto placed = std::make_shared<bool>(false);
    const QList<qint64> chips = s->chip_list();
    const qint64 big = chips.value(std::min<int>(2, int(chips.size()) - 1));
    s->choose_chip(big);
    QList<int> numbers{3, 3, 7};
    if (moment == "win") {
        // The number this round will draw, from the server's own seeds.
        DevGameTable* table = server->play().table(slug);
        const DevRound* r = table ? table->find(s->round.uuid) : nullptr;
        if (!r) return QStringLiteral("the round is unknown to the server");
        const int drawn = slug == LuckyBallRules::SLUG ? LuckyBallRules::derive(r->server_seed, r->client_seed, r->nonce)
                                                       : SpinWheelRules::derive(r->server_seed, r->client_seed, r->nonce);
        numbers = {drawn, 10};
    }
    for (int n : numbers) s->stage_number(n);
    place(s, placed);
    if (!spin_until(clock, [&] { return *placed; }, 20000)) return QStringLiteral("placing did not finish");

    if (moment == "betting") {
        // The "placed" toast would cover the board; the previous round's
        // landing may still be running.
        spin_until(clock, [&] {
            const GameView::State st = s ? s->view()->state() : GameView::State::IDLE;
            return router->toasts().isEmpty() && st != GameView::State::LANDING && st != GameView::State::SPINNING &&
                   !s->history()->is_reserved(s->reveal_key());
        }, 8000);
        s->choose_chip(chips.first());
        for (int n : {11, 11, 5}) s->stage_number(n);
        s->choose_chip(big);
        spin_until(clock, [] { return false; }, 700);
        return {};
    }
    if (!spin_until(clock, [&] { return s && s->view()->state() == GameView::State::SPINNING; }, 30000))
        return QStringLiteral("the draw did not start");
    if (moment == "spinning") {
        spin_until(clock, [] { return false; }, 1500);
        return {};
    }
    if (moment == "landing") {
        if (!spin_until(clock, [&] { return s && s->view()->state() == GameView::State::LANDING; }, 30000))
            return QStringLiteral("the landing did not start");
        // Past the first third of a live landing: the drawn ball is on its way out.
        spin_until(clock, [] { return false; }, LANDING_SHOT_MS);
        return {};
    }
    if (!spin_until(clock, [&] { return s && s->view()->state() == GameView::State::SEATED; }, 30000))
        return QStringLiteral("the wheel did not land");
    if (moment == "seated") {
        spin_until(clock, [] { return false; }, SEATED_SHOT_MS);
        return {};
    }
    // The settlement's count-up half way, coins in the air.
    if (!spin_until(clock, [&] { return s && s->last_win_cents > 0; }, 20000))
        return QStringLiteral("the win was not settled");
    spin_until(clock, [] { return false; }, 500);
    return {};
}
