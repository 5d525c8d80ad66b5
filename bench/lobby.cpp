// The lobby's costs, each as a ratio to a reference measured in the same run:
//  1. process start to the lobby drawn with live data (every card counting
//     down) from the local game server, against process start to an empty
//     window drawn;
//  2. one lobby frame while the featured carousel turns a page, against the
//     16.7 ms of a 60 Hz frame.
// The measured runs are child processes of this one (modes "empty", "lobby",
// "carousel"); the local server runs here.
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/lobby_screen.h"
#include "screens/splash/splash_screen.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "ui/components/game_card.h"
#include "ui/kit_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int START_RUNS = 5;
constexpr int CAROUSEL_FRAMES = 600;

Services::Options options_for(const QString& data_dir) {
    Services::Options o;
    o.config.data_dir = data_dir;
    // A developer build's switches, so a Release build of the bench may talk
    // plain HTTP to the local server too.
    o.config.features.dev_server = true;
    o.config.features.debug_build = true;
    return o;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// --- child modes ---

int run_empty(QApplication& app) {
    Clock clock(Clock::Mode::Real);
    QWidget window;
    window.resize(Router::PORTRAIT_SIZE);
    window.show();
    QObject::connect(&clock, &Clock::frame, &window, [&]() {
        window.repaint();
        std::printf("drawn\n");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

bool all_live(LobbyScreen* lobby) {
    const QList<GameCard*> cards = lobby->cards();
    if (cards.isEmpty()) return false;
    for (GameCard* c : cards)
        if (c->row.value("playable").toBool() && c->live_pill()->isHidden()) return false;
    return true;
}

int run_lobby(QApplication& app, const QString& base_url, const QString& data_dir) {
    Clock clock(Clock::Mode::Real);
    Services services(options_for(data_dir));
    if (const QString bad = services.config()->set_base_url(base_url); !bad.isEmpty()) {
        std::fprintf(stderr, "server address refused: %s\n", qPrintable(bad));
        return 1;
    }
    Router* router = services.router();
    router->go(QStringLiteral("splash"));
    router->show_window();
    QObject::connect(&clock, &Clock::frame, router, [&]() {
        auto* lobby = qobject_cast<LobbyScreen*>(router->current_screen());
        if (!lobby || router->switching() || !all_live(lobby)) return;
        router->stage()->viewport()->repaint();
        std::printf("drawn\n");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

int run_carousel() {
    Clock clock(Clock::Mode::Manual);
    QTemporaryDir dir;
    Services services(options_for(dir.path()));
    // Nothing answers here, so the lobby's own load fails at once and keeps the rows shown below.
    services.config()->set_base_url(QStringLiteral("http://127.0.0.1:9"));
    services.fx()->set_quality(Fx::HIGH);
    Router* router = services.router();
    Stage* stage = router->stage();
    stage->resize(Router::PORTRAIT_SIZE);
    stage->show();
    router->go(QStringLiteral("lobby"));
    for (int i = 0; i < 60; ++i) {
        QCoreApplication::processEvents();
        clock.advance(Clock::FRAME_MS);
    }
    auto* lobby = qobject_cast<LobbyScreen*>(router->current_screen());
    if (!lobby) {
        std::fprintf(stderr, "no lobby\n");
        return 1;
    }
    QJsonArray games;
    for (const GameCatalog::Entry& e : GameCatalog::GAMES)
        games.append(QJsonObject{{"code", e.slug}, {"name", e.name}, {"status", "active"}});
    lobby->show_rows(GameCatalog::lobby_rows(games));
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        clock.advance(Clock::FRAME_MS);
        stage->viewport()->repaint();
    }
    LobbyScreen::FeaturedCarousel* carousel = lobby->carousel();
    // A frame as the app runs one: the clock's tick, then the event loop,
    // which paints what the tick dirtied (the view repaints whole). When no
    // paint came by itself, the frame paints the view once more.
    PaintCounter painted;
    stage->viewport()->installEventFilter(&painted);
    std::vector<double> moving;
    QElapsedTimer t;
    for (int i = 0; i < CAROUSEL_FRAMES; ++i) {
        if (carousel->offset == double(carousel->index)) carousel->go(carousel->index + 1);
        const int before = painted.count;
        t.start();
        clock.advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
        if (painted.count == before) stage->viewport()->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        if (carousel->offset != double(carousel->index)) moving.push_back(ms);
    }
    std::sort(moving.begin(), moving.end());
    const double med = median(moving);
    const double p95 = moving.empty() ? 0.0 : moving[size_t(moving.size() * 0.95)];
    std::printf("lobby frame, carousel moving: median %.2f ms, p95 %.2f ms over %zu frames; "
                "ratio to 16.7 ms: %.3f (p95 %.3f)\n",
                med, p95, moving.size(), med / 16.7, p95 / 16.7);
    return 0;
}

// --- the parent ---

// Wall milliseconds from starting a child until it reports its window drawn; -1 on failure.
double time_child(const QStringList& args) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(), args);
    QByteArray out;
    while (t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        child.waitForReadyRead(1);
        out += child.readAllStandardOutput();
        if (out.contains("drawn")) {
            const double ms = t.nsecsElapsed() / 1e6;
            child.waitForFinished(5000);
            return ms;
        }
        if (child.state() == QProcess::NotRunning) break;
    }
    child.kill();
    child.waitForFinished(1000);
    return -1.0;
}

QCoro::Task<> sign_in(bool* done, QString* error) {
    const QString user = QStringLiteral("bench");
    const QString pass = QStringLiteral("bench-pass-0001");
    *error = co_await Session::instance()->sign_in(user, pass);
    *done = true;
}

int run_parent(QApplication& app) {
    Clock clock(Clock::Mode::Real);
    DevServerConfig config;
    config.accounts = {DevAccount{"bench", "bench-pass-0001", "player", "Bench", 100000}};
    DevServer server(config);
    if (!server.listen(0)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    QTemporaryDir dir;
    {
        // A stored session, so each start restores it as a returning player's does.
        Services services(options_for(dir.path()));
        if (const QString bad = services.config()->set_base_url(server.base_url()); !bad.isEmpty()) {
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
    std::vector<double> empty, lobby;
    for (int i = 0; i < START_RUNS; ++i) {
        empty.push_back(time_child({QStringLiteral("empty")}));
        lobby.push_back(time_child({QStringLiteral("lobby"), server.base_url(), dir.path()}));
    }
    if (*std::min_element(empty.begin(), empty.end()) < 0 || *std::min_element(lobby.begin(), lobby.end()) < 0) {
        std::fprintf(stderr, "a child run failed\n");
        return 1;
    }
    const double e = median(empty);
    const double l = median(lobby);
    // Waits the app makes on purpose: the splash's pause and two screen fades.
    const double waits_ms =
        1000.0 * (SplashScreen::START_DELAY_S + 2 * (Router::FADE_OUT_SECONDS + Router::FADE_IN_SECONDS));
    std::printf("start to empty window drawn: %.0f ms; start to live lobby drawn: %.0f ms; ratio %.2f "
                "(of which %.0f ms are the splash pause and two fades; the rest, %.0f ms, is %.2f times the empty "
                "window)\n",
                e, l, l / e, waits_ms, l - waits_ms, (l - waits_ms) / e);
    std::fflush(stdout);
    QProcess carousel;
    carousel.setProcessChannelMode(QProcess::ForwardedChannels);
    carousel.start(QCoreApplication::applicationFilePath(), {QStringLiteral("carousel")});
    carousel.waitForFinished(120000);
    (void)app;
    return carousel.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("empty")) return run_empty(app);
    if (mode == QLatin1String("lobby")) return run_lobby(app, args.value(2), args.value(3));
    if (mode == QLatin1String("carousel")) return run_carousel();
    return run_parent(app);
}
