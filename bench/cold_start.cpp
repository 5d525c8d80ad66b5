// Cold start: from starting the process to the lobby on screen with every
// card live (each game's first round known and counting down), for a
// returning player whose session is stored. Goal: no longer than the waits
// the app makes on purpose plus 0.25 s.
//
// The measured runs are child processes of this bench ("child" mode) that do
// what main() does (Services, the Router, the splash route, the window), with
// a real clock, against a local game server in this process on loopback.
// The child reports when each step happened; the required waits are named
// with their constants and their measured spans printed beside them (the
// splash is the first screen, shown without a switch, so no fade leads to it):
//   the splash's pause       SplashScreen::START_DELAY_S
//   fade out to the lobby    Router::FADE_OUT_SECONDS
//   fade in of the lobby     Router::FADE_IN_SECONDS
#include "bench_app.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "screens/lobby/lobby_screen.h"
#include "screens/splash/splash_screen.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "ui/components/game_card.h"
#include "ui/kit_panel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int RUNS = 7;
constexpr double SLACK_MS = 250.0;
constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
// What the child reports, in ms since its main() began, in this order.
const QStringList STEPS{"splash_shown", "splash_checking", "lobby_switch", "lobby_shown", "lobby_clear", "cards_live",
                        "done"};

bool all_live(LobbyScreen* lobby) {
    const QList<GameCard*> cards = lobby->cards();
    if (cards.isEmpty()) return false;
    for (GameCard* c : cards)
        if (c->row.value("playable").toBool() && c->live_pill()->isHidden()) return false;
    return true;
}

// --- the measured process ---

int run_child(int argc, char** argv, const QString& base_url, const QString& data_dir) {
    QElapsedTimer since_main;
    since_main.start();
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);
    Services services(bench::options_in(data_dir));
    if (const QString bad = services.config()->set_base_url(base_url); !bad.isEmpty()) {
        std::fprintf(stderr, "server address refused: %s\n", qPrintable(bad));
        return 1;
    }
    Router* router = services.router();
    std::map<QString, double> at;
    auto stamp = [&](const QString& step) {
        if (!at.count(step)) at[step] = double(since_main.nsecsElapsed()) / 1e6;
    };
    QObject::connect(router, &Router::route_changed, &app, [&](const QString& route) {
        if (route == QLatin1String("splash")) stamp("splash_shown");
        if (route == QLatin1String("lobby")) stamp("lobby_shown");
    });
    QObject::connect(&clock, &Clock::frame, router, [&]() {
        QWidget* screen = router->current_screen();
        if (auto* splash = qobject_cast<SplashScreen*>(screen)) {
            if (splash->status_text() == SplashScreen::CHECKING) stamp("splash_checking");
            // The splash's own switch is over by then.
            if (at.count("splash_checking") && router->switching()) stamp("lobby_switch");
            return;
        }
        auto* lobby = qobject_cast<LobbyScreen*>(screen);
        if (!lobby) return;
        if (!router->switching() && router->fade_alpha() <= 0.0) stamp("lobby_clear");
        if (all_live(lobby)) stamp("cards_live");
        if (!at.count("lobby_clear") || !at.count("cards_live")) return;
        router->stage()->viewport()->repaint();
        stamp("done");
        QString line = QStringLiteral("live");
        for (const QString& step : STEPS) line += QStringLiteral(" %1=%2").arg(step).arg(at.count(step) ? at[step] : -1.0);
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        app.quit();
    });
    // BENCH_SPLASH_BY_SWITCH set starts as earlier builds did, through a
    // switch that fades out from no screen, to compare with figures taken so.
    if (qEnvironmentVariableIsSet("BENCH_SPLASH_BY_SWITCH"))
        router->go(QStringLiteral("splash"));
    else
        router->open_first(QStringLiteral("splash"));
    router->show_window();
    return app.exec();
}

// --- the bench ---

struct Run {
    double total_ms = -1;  // process start to the live lobby drawn
    std::map<QString, double> at;
};

Run time_child(const QString& base_url, const QString& data_dir) {
    Run run;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child"), base_url, data_dir});
    QByteArray out;
    while (t.elapsed() < 60000) {
        // The server answering the child lives on this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        child.waitForReadyRead(1);
        out += child.readAllStandardOutput();
        const int at = out.indexOf("live ");
        if (at >= 0 && out.indexOf('\n', at) > 0) {
            run.total_ms = double(t.nsecsElapsed()) / 1e6;
            const QString line = QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
            for (const QString& kv : line.split(' ').mid(1)) run.at[kv.section('=', 0, 0)] = kv.section('=', 1).toDouble();
            break;
        }
        if (child.state() == QProcess::NotRunning) break;
    }
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(1000);
    }
    return run;
}

QCoro::Task<> sign_in(bool* done, QString* error) {
    *error = co_await Session::instance()->sign_in(QStringLiteral("demo"), QStringLiteral("demo-pass-1234"));
    *done = true;
}

int run_bench(int argc, char** argv) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);
    const std::unique_ptr<DevServer> server = bench::local_server(&clock, PLAYER, PASSWORD, 1000000);
    if (!server) return 1;
    QTemporaryDir dir;
    {
        // A stored session, so each start restores it as a returning player's does.
        Services services(bench::options_in(dir.path()));
        if (const QString bad = services.config()->set_base_url(server->base_url()); !bad.isEmpty()) {
            std::fprintf(stderr, "server address refused: %s\n", qPrintable(bad));
            return 1;
        }
        bool done = false;
        QString error;
        sign_in(&done, &error);
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::vector<double> totals;
    std::map<QString, std::vector<double>> steps;
    for (int i = 0; i < RUNS; ++i) {
        const Run run = time_child(server->base_url(), dir.path());
        if (run.total_ms < 0) {
            std::fprintf(stderr, "a start did not reach the live lobby\n");
            return 1;
        }
        totals.push_back(run.total_ms);
        for (const auto& [step, ms] : run.at) steps[step].push_back(ms);
    }
    auto step = [&](const QString& name) { return bench::median(steps[name]); };
    const double fade_out_ms = 1000.0 * Router::FADE_OUT_SECONDS;
    const double fade_in_ms = 1000.0 * Router::FADE_IN_SECONDS;
    const double pause_ms = 1000.0 * SplashScreen::START_DELAY_S;
    const double waits_ms = pause_ms + fade_out_ms + fade_in_ms;
    const double total = bench::median(totals);
    // Where the time went, medians in ms; required waits with their constants.
    std::printf("  cold start steps, medians of %d in ms: before main() %.0f; main() to the splash shown %.0f "
                "(no wait required); the splash to the lobby's switch %.0f (the pause, required "
                "%.0f, the update check and the session restore; after \"%s\" %.0f); fade out to the lobby %.0f "
                "(required %.0f); fade in %.0f (required %.0f); every card live %.0f after the lobby appeared; "
                "required waits %.0f in all\n",
                RUNS, total - step("done"), step("splash_shown"), step("lobby_switch") - step("splash_shown"),
                pause_ms, qPrintable(SplashScreen::CHECKING), step("lobby_switch") - step("splash_checking"),
                step("lobby_shown") - step("lobby_switch"), fade_out_ms, step("lobby_clear") - step("lobby_shown"),
                fade_in_ms, step("cards_live") - step("lobby_shown"), waits_ms);
    bench::report(QStringLiteral("cold_start_to_live_lobby"), total, waits_ms + SLACK_MS);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    if (argc >= 4 && QByteArray(argv[1]) == "child")
        return run_child(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return run_bench(argc, argv);
}
