#include "ka_dam_shot.h"

#include "core/ten_ka_dam_rules.h"
#include "devserver/dev_game_table.h"
#include "devserver/dev_round.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/ten_ka_dam/result_reveal.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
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
constexpr qint64 BETTING_MS = 15000;
constexpr qint64 LOCK_MS = 3000;
constexpr qint64 RESULT_MS = 1000;
// Rounds played before the screen opens, so the history strip has balls.
constexpr int ROUNDS_BEFORE = 8;

void spin(Clock& clock) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(60);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // No event loop runs here: finished flights are deleted by hand.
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

QCoro::Task<> place(QPointer<TenKaDamScreen> s, std::shared_ptr<bool> done) {
    if (s) co_await s->place();
    *done = true;
}

// The server lives as long as the process: the picture is taken after this returns.
std::unique_ptr<DevServer> server;

}  // namespace

QString ka_dam_shot(Services& services, Clock& clock, const QString& moment) {
    if (moment != "betting" && moment != "reveal" && moment != "win")
        return QStringLiteral("unknown moment %1 (betting, reveal or win)").arg(moment);
    const QString slug = TenKaDamRules::SLUG;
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
    auto screen = [router]() { return qobject_cast<TenKaDamScreen*>(router->current_screen()); };
    if (!spin_until(clock, [&] { return screen() && !screen()->chip_list().isEmpty(); }, 20000))
        return QStringLiteral("the game screen did not open");
    QPointer<TenKaDamScreen> s = screen();
    const bool roomy = spin_until(clock, [&] {
        return s && s->accepts_bets() && s->round.closes_ms - s->clock.now_ms() > 9000;
    }, 60000);
    if (!roomy) return QStringLiteral("no round to bet on");

    const QList<qint64> chips = s->chip_list();
    const qint64 big = chips.value(std::min<int>(2, int(chips.size()) - 1));
    s->choose_chip(big);
    QList<int> numbers{3, 3, 7};
    if (moment == "win") {
        // The number this round will draw, from the server's own seeds.
        DevGameTable* table = server->play().table(slug);
        const DevRound* r = table ? table->find(s->round.uuid) : nullptr;
        if (!r) return QStringLiteral("the round is unknown to the server");
        const int drawn = table->rules()->draw(r->server_seed, r->client_seed, r->nonce).code.toInt();
        numbers = {drawn, drawn, drawn == 10 ? 1 : 10};
    }
    for (int n : numbers) s->stage_number(n);
    auto placed = std::make_shared<bool>(false);
    place(s, placed);
    if (!spin_until(clock, [&] { return *placed; }, 20000)) return QStringLiteral("placing did not finish");

    if (moment == "betting") {
        s->choose_chip(chips.first());
        for (int n : {9, 9, 5}) s->stage_number(n);
        s->choose_chip(big);
        spin_until(clock, [] { return false; }, 700);
        return {};
    }
    // An earlier round's result may be revealed first: wait for this one's.
    const QString bet_round = s->round.uuid;
    if (!spin_until(clock, [&] { return s && s->reveal_round() == bet_round && s->banner()->is_rolling(); }, 40000))
        return QStringLiteral("the reveal did not start");
    if (moment == "reveal") {
        spin_until(clock, [] { return false; }, 450);
        return {};
    }
    // The settlement's count-up half way, coins in the air.
    if (!spin_until(clock, [&] { return s && s->banner()->outcome_text().startsWith("You won"); }, 20000))
        return QStringLiteral("the win was not shown");
    spin_until(clock, [] { return false; }, 400);
    return {};
}
