// Renders Ping Pong's reveal stage in its moments (the flicker, the landing
// flash, the entrance, the call, the animal on stage) and the preview
// screen, offscreen, as PNG files into the folder given.
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/ping_pong/reveal_preview_screen.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QThread>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Moves the clock on in whole frames without waiting in real time, so ms is rounded up to a full
// frame. Events are handled before each step, and once more at the end for what the last step set
// off.
void run(Clock& clock, int ms) {
    for (int t = 0; t < ms; t += Clock::FRAME_MS) {
        QCoreApplication::processEvents();
        clock.advance(Clock::FRAME_MS);
    }
    QCoreApplication::processEvents();
}

// Prints the path of each picture it saves. A failure is returned rather than ending the run, so
// callers can still take the remaining pictures.
bool shot(QWidget* w, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Loopback sockets need real time between frames.
void run_live(Clock& clock, int ms) {
    for (int t = 0; t < ms; t += Clock::FRAME_MS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The pause is 60 microseconds per frame. Events are handled on both sides of it, so data
        // arriving meanwhile is dealt with before the clock moves.
        QThread::usleep(60);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        clock.advance(Clock::FRAME_MS);
    }
}

// Tests pred before each frame and once more at the end, so pred must be free to run many times.
// The limit ms counts the clock's time, not real time, and a false result means it ran out.
template <typename Pred>
bool live_until(Clock& clock, Pred pred, int ms) {
    for (int t = 0; t < ms && !pred(); t += Clock::FRAME_MS) run_live(clock, Clock::FRAME_MS);
    return pred();
}

// Paints the stage's scene straight into an image instead of grabbing the widget, so the picture
// has the content's size whatever the window's size.
bool window_shot(Router* router, const QString& folder, const QString& name) {
    Stage* stage = router->stage();
    const QSize content = stage->content_size();
    QImage image(content, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // Source and target are the same rectangle, so nothing is scaled.
        stage->scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(content)), QRectF(QPointF(0, 0), QSizeF(content)));
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The game screen against a local game server: chips staged and placed,
// the flicker, and the animal revealed with the board's winner.
int screen_shots(const QString& folder) {
    // Declared first and so destroyed last: the folder outlives the services that keep their data
    // in it.
    QTemporaryDir dir;
    // In manual mode time passes only through advance, so the server's rounds move on only while
    // run_live or live_until is running.
    Clock clock(Clock::Mode::Manual);
    DevServerConfig c;
    c.accounts = {DevAccount{"demo", "demo-pass-1234", "player", "Demo", 1248000}};
    c.set_schedule_for_all(DevSchedule{12000, 3000, 1000});
    DevServer server(std::move(c), &clock);
    if (!server.listen(0)) return 1;
    Services::Options o;
    o.config.data_dir = dir.path();
    o.config.features.dev_server = true;
    o.config.features.debug_build = true;
    Services services(o);
    services.config()->set_base_url(server.base_url());
    bool signed_in = false;
    // The coroutine takes its pointers as parameters, which are copied into its frame. Captures
    // would live in the lambda object, which is gone after this statement while sign_in may still
    // be waiting. signed_in must stay alive until the result arrives.
    [](Session* session, bool* out) -> QCoro::Task<> {
        const QString user = QStringLiteral("demo"), pass = QStringLiteral("demo-pass-1234");
        const QString error = co_await session->sign_in(user, pass);
        *out = error.isEmpty();
    }(services.session(), &signed_in);
    if (!live_until(clock, [&] { return signed_in; }, 20000)) return 1;
    Router* router = services.router();
    router->stage()->resize(Router::LANDSCAPE_SIZE);
    router->stage()->show();
    router->open_game(QStringLiteral("ping-pong"));
    // Looks the screen up at each use, because it is null until the router shows a PingPongScreen;
    // the first wait below therefore tests it before asking for chips.
    auto screen = [&] { return qobject_cast<PingPongScreen*>(router->current_screen()); };
    if (!live_until(clock, [&] { return screen() && !screen()->chip_list().isEmpty(); }, 20000)) return 1;
    // A round or two, so the history strip has animals in it.
    live_until(clock, [&] { return screen()->results.size() >= 4; }, 90000);
    // The last round's animal on stage while the next round takes bets.
    live_until(clock, [&] { return screen()->stage()->state() == PingPongStage::REVEALING; }, 60000);
    // Having waited for REVEALING first, this catches a fresh reveal; waiting for SHOWN alone
    // could end at once on an earlier animal.
    live_until(clock, [&] { return screen()->stage()->state() == PingPongStage::SHOWN; }, 60000);
    run_live(clock, 1500);
    PingPongScreen* s = screen();
    s->choose_chip(s->chip_list().at(1));
    // 8 comes twice, so the picture includes a number staged more than once.
    for (int n : {1, 8, 8, 12}) s->stage_number(n);
    run_live(clock, 600);
    bool ok = window_shot(router, folder, QStringLiteral("screen_staged"));
    // The QPointer turns null if the screen is deleted, and it is passed as a parameter for the
    // same reason as in the sign-in above.
    [](QPointer<PingPongScreen> sc) -> QCoro::Task<> {
        if (sc) co_await sc->place();
    }(s);
    live_until(clock, [&] { return s->stage()->state() == PingPongStage::WAITING; }, 30000);
    run_live(clock, 900);
    // With &= a failed picture is remembered while the later ones are still taken.
    ok &= window_shot(router, folder, QStringLiteral("screen_flicker"));
    live_until(clock, [&] { return s->stage()->state() == PingPongStage::SHOWN; }, 30000);
    run_live(clock, 300);
    ok &= window_shot(router, folder, QStringLiteral("screen_revealed"));
    return ok ? 0 : 1;
}

}  // namespace

// With --screen it plays the game against a local server; otherwise it drives the preview screen
// alone through suspense, landing, call and a pending result. Exits with 2 for a missing folder
// argument and 1 when a step or a picture fails.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // OpenAL Soft reads this variable; its null driver needs no sound device. It is set before
    // anything can open audio, and a value already given is kept.
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ping_pong_shots <output folder> [--screen | animal number [quality 0|1|2]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("--screen")) return screen_shots(folder);
    // The animal number defaults to 8; atoi turns text that is not a number into 0.
    const int n = argc > 2 ? std::atoi(argv[2]) : 8;
    QDir().mkpath(folder);
    QTemporaryDir dir;
    Clock clock(Clock::Mode::Manual);
    Services::Options options;
    options.config.data_dir = dir.path();
    Services services(options);
    if (argc > 3) services.fx()->set_quality(std::atoi(argv[3]));

    RevealPreviewScreen preview;
    preview.resize(1280, 720);
    preview.show();
    // Gives the new window some frames to lay itself out before the first picture.
    run(clock, 200);
    PingPongStage* stage = preview.stage();
    bool ok = shot(&preview, folder, QStringLiteral("preview"));

    stage->start_suspense();
    run(clock, 900);
    ok &= shot(stage, folder, QStringLiteral("stage_flicker"));

    // Nothing waits on landing here; the landing moves forward as the run calls below advance the
    // clock. Their times add up, so the entrance picture is taken 3400 ms after this line, and
    // changing one wait shifts all the later pictures.
    auto landing = stage->land_on(n, 5.0);
    // The last flicker step and the landing flash.
    run(clock, 2300);
    ok &= shot(stage, folder, QStringLiteral("stage_flash"));
    // The hold, the medallion going and the intro: the animal is on its way in.
    run(clock, 1100);
    ok &= shot(stage, folder, QStringLiteral("stage_entrance"));
    // The moment of the call is not a fixed time, so it is polled frame by frame, for at most 400
    // frames. The 250 ms after it let the call get under way before the picture.
    for (int i = 0; i < 400 && !stage->performer->called(); ++i) run(clock, Clock::FRAME_MS);
    run(clock, 250);
    ok &= shot(stage, folder, QStringLiteral("stage_call"));
    run(clock, 2500);
    ok &= shot(stage, folder, QStringLiteral("stage_revealed"));
    ok &= shot(&preview, folder, QStringLiteral("preview_revealed"));

    // Set before the suspense restarts, so the text is in place from its first frame.
    stage->set_pending_text(QStringLiteral("RESULT PENDING \u00b7 #42"));
    stage->start_suspense();
    run(clock, 600);
    ok &= shot(stage, folder, QStringLiteral("stage_pending"));
    return ok ? 0 : 1;
}
