// What the app costs while nobody touches it: the processor time of the
// whole process (every thread, the local game server's included) per second
// of wall time, over IDLE_SECONDS of the event loop running on the real
// clock, once the screen has settled. Each screen in its own process:
//  - lobby-phone: the phone edition's lobby at 1080x1920, signed in, every
//    card live, its ambient motion on (only what moves should be painted);
//  - lobby-desktop: the desktop edition's lobby at 1920x1080, likewise;
//  - lobby-phone-still, lobby-desktop-still: the same with reduced motion
//    on, so that nothing on them changes;
//  - a game's slug: its screen in the desktop edition at 1920x1080 with
//    reduced motion on, betting open on a long round, waiting for its draw.
// Goal: each within 10 % of one core.
//
// `bench_idle_cpu SCREEN` runs one; without one, each in turn. With
// BENCH_PAINT_PROFILE set, what painted meanwhile goes to stderr; with
// BENCH_REGIONS, how much of the window each paint covered.

#include "bench_app.h"
#include "region_count.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/keychain.h"
#include "engine/stage.h"
#include "games/kit/screen/number_game_screen.h"
#include "screens/lobby/lobby_screen.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "ui/components/game_card.h"
#include "ui/desktop/desktop_game_card.h"
#include "ui/desktop/desktop_lobby.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/kit_panel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QStringList SCREENS{"lobby-phone",       "lobby-desktop", "lobby-phone-still", "lobby-desktop-still",
                          "10-ka-dam",         "european-roulette",
                          "american-roulette", "horse-race",    "spin-wheel-12",  "andar-bahar",
                          "lucky-12-ball",     "titli-sorat-12", "lucky-card-12", "ping-pong"};
constexpr double BUDGET_SHARE = 0.10;
constexpr int IDLE_SECONDS = 6;
// Time for what opening a screen starts (fades, first polls, sounds) to end.
constexpr int SETTLE_MS = 3000;
constexpr int READY_WAIT_MS = 30000;
constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
const QSize PHONE_OUTPUT{1080, 1920};
const QSize DESKTOP_OUTPUT{1920, 1080};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void run_loop_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString name_of(const QString& screen) {
    QString n = screen;
    n.replace('-', '_');
    return QStringLiteral("idle_cpu_") + n;
}

int run_one(int argc, char** argv, const QString& screen) {
    bench::headless();
    QApplication app(argc, argv);
    bench::PaintProfile paint_profile;
    Clock clock(Clock::Mode::Real);
    const bool still = screen.endsWith(QStringLiteral("-still"));
    const bool phone = screen.startsWith(QStringLiteral("lobby-phone"));
    const bool lobby = phone || screen.startsWith(QStringLiteral("lobby-desktop"));

    // One long betting window: the game waits for its draw all along.
    const std::unique_ptr<DevServer> server = bench::local_server(&clock, PLAYER, PASSWORD, 100'000'000, true);
    if (!server) return 1;
    QTemporaryDir dir;
    Services::Options options = bench::options_in(dir.path());
    options.config.features.mobile = phone;
    options.config.features.desktop = !phone;
    Services services(options);
    if (!lobby || still) services.fx()->set_reduced_motion(true);
    if (!bench::sign_in_at(services, server->base_url(), PLAYER, PASSWORD)) return 1;
    Router* router = services.router();
    Stage* stage = router->stage();
    stage->resize(phone ? PHONE_OUTPUT : DESKTOP_OUTPUT);
    stage->show();

    std::function<bool()> ready;
    if (phone) {
        router->go(QStringLiteral("lobby"));
        ready = [router] {
            auto* l = qobject_cast<LobbyScreen*>(router->current_screen());
            if (!l || router->switching() || l->cards().isEmpty()) return false;
            for (GameCard* c : l->cards())
                if (c->row.value("playable").toBool() && c->live_pill()->isHidden()) return false;
            return true;
        };
    } else if (lobby) {
        router->go(QStringLiteral("lobby"));
        ready = [router] {
            auto* shell = qobject_cast<DesktopShell*>(router->current_screen());
            auto* l = shell && !router->switching() ? qobject_cast<DesktopLobby*>(shell->games()) : nullptr;
            if (!l || l->shown_cards().isEmpty()) return false;
            for (DesktopGameCard* c : l->shown_cards())
                if (c->live_pill()->isHidden()) return false;
            return true;
        };
    } else {
        router->open_game(screen);
        ready = [router] {
            auto* s = qobject_cast<NumberGameScreen*>(router->current_screen());
            return s && !router->switching() && s->accepts_bets();
        };
    }
    if (!bench::wait_for(ready, READY_WAIT_MS)) {
        std::fprintf(stderr, "%s did not get ready\n", qPrintable(screen));
        return 1;
    }
    run_loop_for(SETTLE_MS);

    paint_profile.reset();
    std::optional<bench::RegionCount> regions;
    regions.emplace();
    const QMetaObject::Connection count_frames =
        QObject::connect(&clock, &Clock::frame, &app, [&paint_profile] { ++paint_profile.frames; });
    QElapsedTimer wall;
    wall.start();
    const double cpu_start = cpu_seconds();
    run_loop_for(IDLE_SECONDS * 1000);
    const double share = (cpu_seconds() - cpu_start) / (double(wall.nsecsElapsed()) / 1e9);
    QObject::disconnect(count_frames);
    regions.reset();
    std::printf("bench %s: %.3g %% of a core (budget %.3g %%, ratio %.3g)\n", qPrintable(name_of(screen)),
                share * 100.0, BUDGET_SHARE * 100.0, share / BUDGET_SHARE);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv(Keychain::DISABLE_ENV, "1");
    if (argc > 1) return run_one(argc, argv, QString::fromLocal8Bit(argv[1]));
    return bench::run_each_apart(argc, argv, SCREENS);
}
