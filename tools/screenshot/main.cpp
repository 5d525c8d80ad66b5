// Renders a named screen or widget state of the app to a PNG, offscreen.
//
//   screenshot <state> <out.png> [--size WxH] [--quality 0|1|2] [--desktop] [--live] [--scroll PX] [--param K=V] [--settle MS]
//
// --size WxH sizes the window, and the picture is that window with the screen
// scaled into it as the app scales it; without it, the screen's own size.
// --param KEY=VALUE (repeatable) is handed to the route as Router.params;
// --settle MS takes the picture MS after the switch (the splash moves on);
// --param seed=N seeds the local game server, so two shots show one round.
// --live signs in to a local game server started inside the tool, with a
// demo player who has played a few rounds; --scroll scrolls the screen's
// list down by PX before the picture is taken.
//
// States:
//   gallery          every kit widget in its states
//   game_kit         every game-kit widget in its states
//   route:<name>     a named route as the navigation service opens it
//   toasts           three toasts over a placeholder screen
//   quit             the exit confirmation over a placeholder screen
//   game:SLUG:MOMENT a number game against a server inside the tool, at
//                    MOMENT betting, spinning, landing, seated or win
//   round:SLUG:MOMENT any game in a live round on the server's own schedule,
//                    at MOMENT rest, drawing (--param at=MS after the result
//                    came, default 1500) or banner
//   horse_preview:MOMENT  the Horse Race's race preview at a moment of a mock
//                    race (--param race=N picks it)

#include "game_kit_gallery.h"
#include "kit_gallery.h"
#include "game_shot.h"
#include "ka_dam_shot.h"
#include "roulette_shot.h"
#include "lucky_card_shot.h"
#include "titli_shot.h"
#include "horse_preview_shot.h"
#include "live_session.h"
#include "round_shot.h"
#include "shot_round.h"

#include "games/kit/screen/number_game_screen.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/services.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {
void settle(Clock& clock, int ms) {
    for (int t = 0; t < ms; t += Clock::FRAME_MS) {
        QCoreApplication::processEvents();
        clock.advance(Clock::FRAME_MS);
    }
    QCoreApplication::processEvents();
}

int usage() {
    std::fprintf(stderr,
                 "usage: screenshot <gallery|game_kit|route:NAME|toasts|quit> <out.png> [--size WxH] [--quality 0|1|2] "
                 "[--desktop] [--live] [--scroll PX] [--param K=V] [--settle MS]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) return usage();
    const QString state = args[1];
    const QString out = args[2];
    QSize size;
    int quality = Fx::HIGH;
    QStringList app_args;
    bool live = false;
    int scroll_px = 0;
    QVariantMap params;
    int settle_ms = -1;
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            const QStringList wh = args[++i].split('x');
            if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (args[i] == "--quality" && i + 1 < args.size()) {
            quality = args[++i].toInt();
        } else if (args[i] == "--scroll" && i + 1 < args.size()) {
            scroll_px = args[++i].toInt();
        } else if (args[i] == "--param" && i + 1 < args.size()) {
            const QString kv = args[++i];
            params.insert(kv.section('=', 0, 0), kv.section('=', 1));
        } else if (args[i] == "--settle" && i + 1 < args.size()) {
            settle_ms = args[++i].toInt();
        } else if (args[i] == "--live") {
            live = true;
        } else if (args[i] == "--desktop") {
            app_args << "--desktop";
        } else {
            return usage();
        }
    }

    if (params.contains(QStringLiteral("seed"))) ShotRound::server_seed = params.value(QStringLiteral("seed")).toULongLong();
    QTemporaryDir dir;
    Clock clock(Clock::Mode::Manual);
    Services::Options options;
    options.config.data_dir = dir.path();
    options.config.args = app_args;
    Services services(options);
    services.fx()->set_quality(quality);
    services.wallet()->set_balance(1248000);
    LiveSession session(clock);
    if (live) {
        const QString error = session.start(services);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "live session: %s\n", qPrintable(error));
            return 1;
        }
    }
    Router* router = services.router();
    Stage* stage = router->stage();

    if (state == "gallery") {
        if (size.isEmpty()) size = QSize(KitGallery::WIDTH, KitGallery::HEIGHT);
        stage->set_base_size(size, Stage::Aspect::KEEP);
        stage->resize(size);
        stage->show();
        auto* gallery = new KitGallery;
        stage->set_screen(gallery);
        settle(clock, 100);
        // One chip shows a payout being held back.
        if (gallery->held_chip) gallery->held_chip->hold(250000, 60.0);
        settle(clock, 1200);
    } else if (state == "game_kit") {
        if (size.isEmpty()) size = QSize(GameKitGallery::WIDTH, GameKitGallery::HEIGHT);
        stage->set_base_size(size, Stage::Aspect::KEEP);
        stage->resize(size);
        stage->show();
        auto* gallery = new GameKitGallery;
        stage->set_screen(gallery);
        settle(clock, 100);
        gallery->start();
        settle(clock, GameKitGallery::BURST_PEAK_MS);
    } else if (state.startsWith("route:") || state == "toasts" || state == "quit") {
        const QString route = state.startsWith("route:") ? state.mid(6) : QStringLiteral("lobby");
        if (!size.isEmpty()) {
            stage->resize(size);
        } else {
            stage->resize(router->landscape ? Router::LANDSCAPE_SIZE : Router::PORTRAIT_SIZE);
        }
        stage->show();
        router->go(route, params);
        if (settle_ms >= 0) {
            if (live)
                session.pump(settle_ms / Clock::FRAME_MS);
            else
                settle(clock, settle_ms);
        } else {
            settle(clock, 600);
            // The screen's requests go to the server on this thread.
            if (live) session.pump(400);
        }
        // Without a size the picture is the screen at its own size, also when
        // the route turned the window.
        if (size.isEmpty() && stage->size() != stage->content_size()) {
            stage->resize(stage->content_size());
            settle(clock, 100);
        }
        if (scroll_px > 0 && router->current_screen())
            if (auto* area = router->current_screen()->findChild<QScrollArea*>())
                area->verticalScrollBar()->setValue(scroll_px);
        if (state == "toasts") {
            router->toast(QStringLiteral("Bets are open for this round."), QStringLiteral("info"), 30);
            router->toast(QStringLiteral("This game is not available in this version."), QStringLiteral("warn"), 30);
            router->toast(QStringLiteral("Password changed. Sign in again."), QStringLiteral("success"), 30);
        } else if (state == "quit") {
            router->confirm_quit();
        }
        if (settle_ms < 0) settle(clock, 800);
    } else if (state.startsWith("round:")) {
        stage->resize(size.isEmpty() ? Router::LANDSCAPE_SIZE : size);
        stage->show();
        const QString error = round_shot(services, clock, state.section(':', 1, 1), state.section(':', 2),
                                         params.value(QStringLiteral("at"), 1500).toLongLong());
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else if (state.startsWith("horse_preview:")) {
        stage->resize(size.isEmpty() ? Router::LANDSCAPE_SIZE : size);
        stage->show();
        const QString error =
            horse_preview_shot(stage, clock, state.section(':', 1), params.value("race", 1).toInt());
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else if (state.startsWith("game:")) {
        stage->resize(size.isEmpty() ? Router::LANDSCAPE_SIZE : size);
        stage->show();
        const QString slug = state.section(':', 1, 1);
        // 10 Ka Dam has a layout of its own.
        const QString error = slug == QLatin1String("10-ka-dam") ? ka_dam_shot(services, clock, state.section(':', 2))
                              : slug.endsWith(QLatin1String("-roulette")) ? roulette_shot(services, clock, slug, state.section(':', 2))
                              : slug == QLatin1String("titli-sorat-12") ? titli_shot(services, clock, state.section(':', 2))
                              : slug == QLatin1String("lucky-card-12") ? lucky_card_shot(services, clock, state.section(':', 2))
                                                                 : game_shot(services, clock, slug, state.section(':', 2));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else {
        return usage();
    }

    // The whole window, as it draws the scaled screen: the scene rendered on
    // its own onto an image does not clip widgets inside scroll areas.
    const QImage image = stage->grab().toImage();
    if (!image.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s %dx%d\n", qPrintable(out), image.width(), image.height());
    return 0;
}
