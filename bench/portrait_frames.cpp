// One frame of the portrait screens at 1080x1920 output, through the app's
// own Stage, in software: the clock's tick and one paint of the stage's
// viewport into the window's backing store. Goal: 8 ms each.
//  - the lobby, signed in against a local game server in the process, every
//    card live (counting down its round), the featured carousel turning;
//  - the interface-kit gallery with its effects running (bursts, pops,
//    toasts, rings restarting);
//  - the game-kit gallery with its animated states restarted every few
//    seconds (the gullak burst, the banners' reveals, the meters).
// The galleries keep their own base size and are letterboxed into the
// window as a screen of that shape would be.
//
// `bench_portrait_frames MODE` runs one (lobby, kit_gallery, game_kit_gallery);
// without one, each in its own process.

#include "bench_app.h"
#include "game_kit_gallery.h"
#include "kit_gallery.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/lobby_screen.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/game_card.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_panel.h"


#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QSize OUTPUT{1080, 1920};
constexpr double BUDGET_MS = 8.0;
constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
// The game kit's animations restart this often (its burst lasts 2.5 s).
constexpr int GAME_KIT_RESTART_FRAMES = 150;

// Frames run as the window runs them; `before` sets up what changes on that
// frame (untimed), `counts` says whether the frame is in the measured moment.
double run_frames(BenchApp& b, Stage* stage, const std::function<void(int)>& before,
                  const std::function<bool()>& counts = [] { return true; }) {
    std::vector<double> frames;
    for (int i = 0; int(frames.size()) < bench::MEASURED_FRAMES && i < 20 * bench::MEASURED_FRAMES; ++i) {
        before(i);
        bench::between_frames();
        if (i == bench::WARMUP_FRAMES) b.paint_profile.reset();
        const double ms = bench::timed_frame(b.clock, stage);
        if (i >= bench::WARMUP_FRAMES && counts()) frames.push_back(ms);
    }
    if (int(frames.size()) < bench::MEASURED_FRAMES) return -1;
    return bench::median(frames);
}

void settle(BenchApp& b, int frames) {
    for (int i = 0; i < frames; ++i) {
        bench::between_frames();
        b.clock.advance(Clock::FRAME_MS);
    }
}

QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}

bool all_live(LobbyScreen* lobby) {
    const QList<GameCard*> cards = lobby->cards();
    if (cards.isEmpty()) return false;
    for (GameCard* c : cards)
        if (c->row.value("playable").toBool() && c->live_pill()->isHidden()) return false;
    return true;
}

int run_lobby(BenchApp& b) {
    const std::unique_ptr<DevServer> server = bench::local_server(&b.clock, PLAYER, PASSWORD, 1000000);
    if (!server) return 1;
    if (const QString bad = b.services.config()->set_base_url(server->base_url()); !bad.isEmpty()) {
        std::fprintf(stderr, "server address refused: %s\n", qPrintable(bad));
        return 1;
    }
    auto signed_in = std::make_shared<std::optional<QString>>();
    keep_text(b.services.session()->sign_in(PLAYER, PASSWORD), signed_in);
    for (int i = 0; i < 3000 && !signed_in->has_value(); ++i) settle(b, 1);
    if (!signed_in->has_value() || !signed_in->value().isEmpty()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    Router* router = b.services.router();
    Stage* stage = router->stage();
    stage->resize(OUTPUT);
    stage->show();
    router->go(QStringLiteral("lobby"));
    auto lobby = [router] { return qobject_cast<LobbyScreen*>(router->current_screen()); };
    for (int i = 0; i < 3000 && !(lobby() && !router->switching() && all_live(lobby())); ++i) settle(b, 1);
    if (!lobby() || !all_live(lobby())) {
        std::fprintf(stderr, "the lobby's cards did not go live\n");
        return 1;
    }
    LobbyScreen::FeaturedCarousel* carousel = lobby()->carousel();
    const double ms = run_frames(
        b, stage,
        [&](int) {
            if (carousel->offset == double(carousel->index)) carousel->go(carousel->index + 1);
        },
        [&] { return carousel->offset != double(carousel->index); });
    if (ms < 0) {
        std::fprintf(stderr, "the carousel did not turn\n");
        return 1;
    }
    bench::report(QStringLiteral("lobby_frame_%1x%2").arg(OUTPUT.width()).arg(OUTPUT.height()), ms, BUDGET_MS);
    return 0;
}

Stage* gallery_stage(BenchApp& b, QSize base, QWidget* gallery) {
    Stage* stage = b.services.router()->stage();
    stage->set_base_size(base, Stage::Aspect::KEEP);
    stage->resize(OUTPUT);
    stage->show();
    stage->set_screen(gallery);
    settle(b, 60);
    return stage;
}

int run_kit_gallery(BenchApp& b) {
    b.services.wallet()->set_balance(1248000);
    auto* gallery = new KitGallery;
    Stage* stage = gallery_stage(b, QSize(KitGallery::WIDTH, KitGallery::HEIGHT), gallery);
    Fx* fx = b.services.fx();
    Router* router = b.services.router();
    const double ms = run_frames(b, stage, [&](int i) {
        // Something new every few frames, as a busy screen would.
        if (i % 30 == 0) {
            fx->burst(gallery->effects_layer, QPointF(300 + (i * 37) % 900, 700), "gold", 36);
            fx->burst(gallery->effects_layer, QPointF(800, 400), "confetti", 48);
            fx->burst(gallery->effects_layer, QPointF(1300, 900), "coins", 24);
            if (!gallery->chips.isEmpty()) fx->pop(gallery->chips.first());
            router->toast(QStringLiteral("Bets are open for this round."));
        }
        if (i % 60 == 0)
            for (TimerRing* ring : gallery->rings)
                ring->set_state(0.5, QString::number(9 - (i / 60) % 9), "closing", ring->color(), true);
    });
    bench::report(QStringLiteral("kit_gallery_frame_%1x%2").arg(OUTPUT.width()).arg(OUTPUT.height()), ms, BUDGET_MS);
    return 0;
}

int run_game_kit_gallery(BenchApp& b) {
    auto* gallery = new GameKitGallery;
    Stage* stage = gallery_stage(b, QSize(GameKitGallery::WIDTH, GameKitGallery::HEIGHT), gallery);
    const double ms = run_frames(b, stage, [&](int i) {
        if (i % GAME_KIT_RESTART_FRAMES == 0) gallery->start();
    });
    bench::report(QStringLiteral("game_kit_gallery_frame_%1x%2").arg(OUTPUT.width()).arg(OUTPUT.height()), ms,
                  BUDGET_MS);
    return 0;
}

const QStringList MODES{"lobby", "kit_gallery", "game_kit_gallery"};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        BenchApp b(argc, argv);
        const QString mode = QString::fromLocal8Bit(argv[1]);
        if (mode == "lobby") return run_lobby(b);
        if (mode == "kit_gallery") return run_kit_gallery(b);
        if (mode == "game_kit_gallery") return run_game_kit_gallery(b);
        std::fprintf(stderr, "usage: bench_portrait_frames [%s]\n", qPrintable(MODES.join('|')));
        return 2;
    }
    return bench::run_each_apart(argc, argv, MODES);
}
