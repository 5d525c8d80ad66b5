// The dark gap of opening a game from the desktop lobby: from the last
// painted frame of the fade-out (the lobby still shows through) to the first
// painted frame in which the game's screen shows through the fade-in: the
// build of the screen, its layout, its first paint and the frames between.
// Real clock, the desktop edition at 1280x720 in a child process of this
// bench ("child" mode), signed in against a local game server in this one (as
// the app and its server are two processes), each game opened and left again
// RUNS times.
// Goal: no game's gap longer than the other games' by more than two frames.
// One line per game; the budget is the median of the others' gaps plus two
// frames. BENCH_SWITCH_SLUGS (comma-separated) opens only those games;
// BENCH_SWITCH_TRACE prints every paint of each switch; BENCH_PAINT_PROFILE
// prints where the last run's first paint of each game went;
// BENCH_SWITCH_SHOTS (a folder) saves the last run's first frames showing
// each game, to see that none shows a table still being made.
#include "bench_app.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/app_config.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "services/session.h"
#include "ui/desktop/desktop_lobby.h"
#include "ui/desktop/desktop_shell.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
constexpr int RUNS = 7;
// The lobby rests this long before each tap: its cards are painted and live.
constexpr int LOBBY_REST_MS = 600;
constexpr double SLACK_FRAMES = 2.0;

void rest(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Notes when each paint of the stage's viewport ended, with the fade's
// opacity and the screen it painted.
class PaintLog : public QObject {
public:
    struct Paint {
        qint64 end_ns;
        double spent_ms;
        double alpha;
        QWidget* screen;
    };
    PaintLog(Router* router, const QElapsedTimer* t) : _router(router), _t(t) {
        router->stage()->viewport()->installEventFilter(this);
    }
    std::vector<Paint> paints;
    std::function<void(const Paint&)> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || event == _passing) return false;
        const qint64 start = _t->nsecsElapsed();
        _passing = event;
        QCoreApplication::sendEvent(watched, event);
        _passing = nullptr;
        const qint64 end = _t->nsecsElapsed();
        paints.push_back({end, double(end - start) / 1e6, _router->fade_alpha(), _router->current_screen()});
        if (painted) painted(paints.back());
        return true;
    }

private:
    Router* _router;
    const QElapsedTimer* _t;
    QEvent* _passing = nullptr;
};

struct Switch {
    double gap_ms = -1;        // last fade-out frame to the first frame showing the game
    double build_ms = -1;      // the last fade-out frame to the screen in place
    double first_paint_ms = -1;  // the paint of the first frame that shows the game
    int dark_paints = 0;         // the game's paints under the opaque fade
};

int run_child(int argc, char** argv, const QString& base_url) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);
    QTemporaryDir dir;
    Services::Options options = bench::options_in(dir.path());
    options.config.features.desktop = true;
    Services services(options);
    services.fx()->set_quality(Fx::HIGH);
    if (!bench::sign_in_at(services, base_url, PLAYER, PASSWORD)) return 1;
    Router* router = services.router();
    router->stage()->resize(Router::LANDSCAPE_SIZE);
    router->stage()->show();
    QElapsedTimer t;
    t.start();
    PaintLog log(router, &t);
    qint64 made_ns = -1;
    // BENCH_PAINT_PROFILE set: where the last run's first paint of each game goes.
    std::unique_ptr<bench::PaintProfile> profile;
    bool last_run = false;
    QObject::connect(router, &Router::route_changed, &app, [&](const QString& route) {
        made_ns = t.nsecsElapsed();
        if (last_run && route.startsWith(Router::GAME_PREFIX)) {
            std::fprintf(stderr, "%s, its first paint:\n", qPrintable(route));
            profile = std::make_unique<bench::PaintProfile>();
        }
    });
    const QString shots = qEnvironmentVariable("BENCH_SWITCH_SHOTS");
    constexpr int SHOTS = 3;
    QString opening;
    const QWidget* opened_from = nullptr;
    int shot = 0;
    log.painted = [&](const PaintLog::Paint& p) {
        // Not from inside the profile's own filter, which is painting.
        if (profile && p.screen == router->current_screen() && p.alpha < 1.0)
            QMetaObject::invokeMethod(&app, [&] { profile.reset(); }, Qt::QueuedConnection);
        if (!last_run || shots.isEmpty() || opening.isEmpty() || p.screen != router->current_screen() ||
            p.screen == opened_from || p.alpha >= 1.0 || shot >= SHOTS)
            return;
        // What the window shows (from the display where there is one), before
        // the next frame changes anything.
        const QString file = QStringLiteral("%1/%2-%3.png").arg(shots, opening).arg(shot++);
        QMetaObject::invokeMethod(
            &app,
            [router, file] {
                QWidget* view = router->stage();
                QScreen* screen = view->screen();
                (screen ? screen->grabWindow(view->winId()) : view->grab()).save(file);
            },
            Qt::QueuedConnection);
    };

    auto lobby_ready = [&] {
        auto* shell = qobject_cast<DesktopShell*>(router->current_screen());
        auto* lobby = shell && !router->switching() && router->fade_alpha() <= 0.0
                          ? qobject_cast<DesktopLobby*>(shell->games())
                          : nullptr;
        return lobby && !lobby->rows().isEmpty();
    };
    auto to_lobby = [&] {
        router->go(QStringLiteral("lobby"));
        if (!bench::wait_for(lobby_ready)) return false;
        rest(LOBBY_REST_MS);
        return true;
    };
    if (!to_lobby()) {
        std::fprintf(stderr, "the lobby did not open\n");
        return 1;
    }

    QStringList slugs;
    const QString only = qEnvironmentVariable("BENCH_SWITCH_SLUGS");
    for (const GameCatalog::Entry& e : GameCatalog::GAMES) {
        const QString slug = QString::fromUtf8(e.slug);
        if (GameRegistry::has_screen(slug) && (only.isEmpty() || only.split(',').contains(slug))) slugs << slug;
    }
    QMap<QString, std::vector<Switch>> runs;
    for (int run = 0; run < RUNS; ++run) {
        last_run = run == RUNS - 1;
        for (const QString& slug : slugs) {
            log.paints.clear();
            made_ns = -1;
            QWidget* lobby_screen = router->current_screen();
            opening = slug;
            opened_from = lobby_screen;
            shot = 0;
            router->open_game(slug);
            const bool opened = bench::wait_for([&] {
                if (router->current_screen() == lobby_screen || !router->current_screen()) return false;
                for (const PaintLog::Paint& p : log.paints)
                    if (p.screen == router->current_screen() && p.alpha < 1.0) return true;
                return false;
            });
            if (!opened) {
                std::fprintf(stderr, "%s did not open\n", qPrintable(slug));
                return 1;
            }
            QWidget* game = router->current_screen();
            if (qEnvironmentVariableIsSet("BENCH_SWITCH_TRACE")) {
                const qint64 from = log.paints.empty() ? 0 : log.paints.front().end_ns;
                for (const PaintLog::Paint& p : log.paints)
                    std::fprintf(stderr, "  %s +%7.1f ms: paint %6.1f ms, fade %.3f%s\n", qPrintable(slug),
                                 double(p.end_ns - from) / 1e6, p.spent_ms, p.alpha, p.screen == game ? " game" : "");
                std::fprintf(stderr, "  %s +%7.1f ms: screen in place\n", qPrintable(slug), double(made_ns - from) / 1e6);
            }
            Switch s;
            qint64 last_out = -1;
            for (const PaintLog::Paint& p : log.paints) {
                if (p.screen != game) {
                    last_out = p.end_ns;
                    continue;
                }
                if (p.alpha >= 1.0) {
                    ++s.dark_paints;
                    continue;
                }
                s.first_paint_ms = p.spent_ms;
                s.gap_ms = double(p.end_ns - last_out) / 1e6;
                break;
            }
            s.build_ms = double(made_ns - last_out) / 1e6;
            runs[slug].push_back(s);
            if (!to_lobby()) {
                std::fprintf(stderr, "the lobby did not come back after %s\n", qPrintable(slug));
                return 1;
            }
        }
    }

    QMap<QString, double> gap;
    for (const QString& slug : slugs) {
        std::vector<double> g, b, p, d;
        for (const Switch& s : runs[slug]) {
            g.push_back(s.gap_ms);
            b.push_back(s.build_ms);
            p.push_back(s.first_paint_ms);
            d.push_back(s.dark_paints);
        }
        gap[slug] = bench::median(g);
        std::fprintf(stderr, "%-20s gap %6.1f ms (first open %6.1f): build %6.1f, first paint %6.1f, dark paints %.0f\n",
                     qPrintable(slug), gap[slug], g.front(), bench::median(b), bench::median(p), bench::median(d));
    }
    for (const QString& slug : slugs) {
        std::vector<double> others;
        for (const QString& other : slugs)
            if (other != slug) others.push_back(gap[other]);
        if (others.empty()) others.push_back(gap[slug]);
        bench::report(QStringLiteral("game_switch_%1").arg(slug), gap[slug],
                      bench::median(others) + SLACK_FRAMES * Clock::FRAME_MS);
    }
    return 0;
}

// The local game server for the child, on this process's thread.
int run_bench(int argc, char** argv) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);
    const std::unique_ptr<DevServer> server = bench::local_server(&clock, PLAYER, PASSWORD, 100'000'000);
    if (!server) return 1;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child"), server->base_url()});
    while (!child.waitForFinished(1)) {
        if (child.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    if (argc >= 3 && QByteArray(argv[1]) == "child") return run_child(argc, argv, QString::fromLocal8Bit(argv[2]));
    return run_bench(argc, argv);
}
