/*
 * Puts a number game into a state ready for a picture: open starts a server, signs in, lets some
 * rounds pass and waits for one with betting time left; place then stages and sends bets in it.
 * open must succeed first, as it sets the screen and the slug that place and next_draw rely on.
 * Callers go on with spin_until, since time moves only while frames are run.
 */
#include "shot_round.h"

#include "devserver/dev_game_table.h"
#include "devserver/dev_round.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <optional>

namespace {

constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
constexpr qint64 BETTING_MS = 15000;
constexpr qint64 LOCK_MS = 3000;
constexpr qint64 RESULT_MS = 1000;
constexpr int ROUNDS_BEFORE = 8;
// Enough of the betting time left to stage, place and take the picture.
constexpr qint64 ROOM_MS = 9000;

// One server for the whole tool, replaced by each open. It outlives the ShotRound object, so the
// screen still has its server when the picture is taken.
std::unique_ptr<DevServer> server;

QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}

// The flag is set when the attempt is over, also if the screen was already gone, and is shared so
// that it survives a caller that timed out.
QCoro::Task<> place_now(QPointer<NumberGameScreen> s, std::shared_ptr<bool> done) {
    if (s) co_await s->place();
    *done = true;
}

}  // namespace

// One frame: events, a brief real pause for local traffic, events again, then the clock. The order
// lets replies reach the screen before it is drawn at the next time.
void ShotRound::spin() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(60);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // No event loop runs here: finished effects are deleted by hand, or
    // they would stay on the picture where they landed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _clock.advance(Clock::FRAME_MS);
}

// The condition is tested before the first frame, so one that already holds costs no time, and
// again after the last.
bool ShotRound::spin_until(const std::function<bool()>& pred, qint64 max_ms) {
    for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
        if (pred()) return true;
        spin();
    }
    return pred();
}

QString ShotRound::open(const QString& slug) {
    _slug = slug;
    DevServerConfig config;
    config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Asha Verma", 1000000}};
    config.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS, RESULT_MS});
    config.random_seed = server_seed;
    server = std::make_unique<DevServer>(config, &_clock);
    if (!server->listen(0)) return QStringLiteral("the local game server did not start");
    const QString bad = _services.config()->set_base_url(server->base_url());
    if (!bad.isEmpty()) return bad;

    auto signed_in = std::make_shared<std::optional<QString>>();
    keep_text(_services.session()->sign_in(PLAYER, PASSWORD), signed_in);
    if (!spin_until([&] { return signed_in->has_value(); }, 60000)) return QStringLiteral("sign-in did not finish");
    if (!signed_in->value().isEmpty()) return signed_in->value();
    // 8 * (15000 + 3000) = 144000 ms passes in one jump; catch_up then makes the server deal with
    // the rounds in it before the game opens.
    _clock.advance(ROUNDS_BEFORE * (BETTING_MS + LOCK_MS));
    server->catch_up();

    Router* router = _services.router();
    router->open_game(slug);
    auto current = [router]() { return qobject_cast<NumberGameScreen*>(router->current_screen()); };
    // A filled chip list is taken as the sign that the game has loaded, as the screen object
    // exists before its data does.
    if (!spin_until([&] { return current() && !current()->chip_list().isEmpty(); }, 20000))
        return QStringLiteral("the game screen did not open");
    _screen = current();
    const bool roomy = spin_until([&] {
        // More than 9000 of the 15000 ms must be left. If the current round is too far along, the
        // wait runs on into the next.
        return _screen && _screen->accepts_bets() && _screen->round.closes_ms - _screen->clock.now_ms() > ROOM_MS;
    }, 60000);
    return roomy ? QString() : QStringLiteral("no round to bet on");
}

QString ShotRound::place(const QList<int>& numbers, qint64 chip) {
    if (!_screen) return QStringLiteral("the game screen is gone");
    _screen->choose_chip(chip);
    // A number given twice is staged twice, so 5, 5, 11 puts two chips on 5 and one on 11.
    for (int n : numbers) _screen->stage_number(n);
    auto placed = std::make_shared<bool>(false);
    place_now(_screen, placed);
    // Empty means the placing ended within 20000 ms, not that the server took the bets.
    return spin_until([&] { return *placed; }, 20000) ? QString() : QStringLiteral("placing did not finish");
}

// Stays owned here; null before the first open.
DevServer* ShotRound::dev_server() const { return server.get(); }

// Works out the coming result from the current round's seeds and nonce, using the game's own
// rules. Returns 0 without a server, table, screen or round, and also for a code that is not a
// number: "7" gives 7, a card code such as "KD" gives 0.
int ShotRound::next_draw() const {
    DevGameTable* table = server ? server->play().table(_slug) : nullptr;
    const DevRound* r = table && _screen ? table->find(_screen->round.uuid) : nullptr;
    return r ? table->rules()->draw(r->server_seed, r->client_seed, r->nonce).code.toInt() : 0;
}
