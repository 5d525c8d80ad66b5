// One frame of each game screen in its busiest moment, through the app's own
// Stage (the screen laid out at 1280x720 and scaled to the window), at
// 1280x720, 1920x1080 and 2560x1440 output: the clock's tick and one paint of
// the stage's viewport into the window's backing store, in software. The
// screens play against a local game server in the process, signed in as the
// demo player, with a bet placed.
//
// Goals: 8 ms at 1920x1080, 16.7 ms at 2560x1440, and cost per pixel no
// higher at 2560x1440 than at 1280x720 (the growth line's budget is the
// 1280x720 frame times the four times as many pixels).
//
// `bench_game_frames SLUG` runs one game; without one, every game in turn,
// each in its own process so one game's caches and server do not carry over.

#include "bench_app.h"
#include "busy_frames.h"
#include "shot_round.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/andar_bahar/andar_bahar_table.h"
#include "games/kit/screen/number_game_screen.h"
#include "games/kit/screen/result_reveal.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/roulette/roulette_screen.h"
#include "games/roulette/roulette_wheel.h"
#include "games/titli_sorat/titli_chamber.h"
#include "games/titli_sorat/titli_sorat_screen.h"
#include "games/wheels/game_view.h"
#include "games/wheels/standard_game_screen.h"
#include "services/router.h"
#include "services/wallet.h"


#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QStringList GAMES{"spin-wheel-12", "lucky-12-ball", "ping-pong", "10-ka-dam", "titli-sorat-12",
                        "european-roulette", "andar-bahar"};
const QSize SMALL{1280, 720};
const QSize TARGET{1920, 1080};
const QSize LARGE{2560, 1440};
constexpr double TARGET_BUDGET_MS = 8.0;
// Titli Sorat's reveal is held to one frame of a 60 Hz display at 1920x1080.
constexpr double TITLI_TARGET_BUDGET_MS = 16.7;
constexpr double LARGE_BUDGET_MS = 16.7;
// Roulette's landing, the ball hopping into its pocket, is held to one frame
// of a 60 Hz display at 1920x1080.
constexpr double ROULETTE_TARGET_BUDGET_MS = 16.7;
// Andar Bahar's deal, cards in flight over the felt, likewise.
constexpr double ANDAR_BAHAR_TARGET_BUDGET_MS = 16.7;
// Clock time to wait for the next busy moment (a round is 19 s here).
constexpr qint64 MOMENT_WAIT_MS = 60000;
// Draws held back this long keep the wheel and the machine spinning for
// every measured frame.
constexpr qint64 HOLD_DRAW_MS = 600000;
// Rounds to wait through for enough frames of a short moment.
constexpr int MAX_MOMENTS = 30;

using Busy = std::function<bool(NumberGameScreen*)>;

bool view_spinning(NumberGameScreen* s) {
    auto* standard = qobject_cast<StandardGameScreen*>(s);
    return standard && standard->view()->state() == GameView::State::SPINNING;
}

// The animal's entrance and call; its idle afterwards is a quieter frame.
bool animal_revealing(NumberGameScreen* s) {
    auto* pp = qobject_cast<PingPongScreen*>(s);
    const AnimalReveal* a = pp && pp->stage() ? pp->stage()->performer : nullptr;
    return a && (a->phase == AnimalReveal::Phase::ENTRANCE || a->phase == AnimalReveal::Phase::REVEAL);
}

bool result_rolling(NumberGameScreen* s) { return s && s->banner() && s->banner()->is_rolling(); }

// The landed symbol's bounce, rays, burst and banner: the dearer half of the
// reveal, and the one that lasts. One moment at every size, so the sizes
// compare (taking either half, the first size used up the show and the
// others measured the landing).
bool chamber_landed(NumberGameScreen* s) {
    auto* ts = qobject_cast<TitliSoratScreen*>(s);
    const TitliChamber* c = ts ? ts->chamber() : nullptr;
    return c && c->state() == TitliChamber::State::LANDED;
}

// The ball hopping toward its pocket over the turning rotor.
bool ball_hopping(NumberGameScreen* s) {
    auto* rs = qobject_cast<RouletteScreen*>(s);
    const RouletteWheel* w = rs ? rs->wheel() : nullptr;
    return w && w->state == RouletteWheel::State::LANDING && w->ball_hop > 0;
}

// Cards leaving the shoe and landing on the felt.
bool cards_dealing(NumberGameScreen* s) {
    auto* ab = qobject_cast<AndarBaharScreen*>(s);
    return ab && ab->table() && ab->table()->dealing();
}

Busy busy_for(const QString& slug) {
    if (slug == "andar-bahar") return cards_dealing;
    if (slug.endsWith(QLatin1String("-roulette"))) return ball_hopping;
    if (slug == "ping-pong") return animal_revealing;
    if (slug == "10-ka-dam") return result_rolling;
    if (slug == "titli-sorat-12") return chamber_landed;
    return view_spinning;
}

// The median frame at `size`, over frames in the busy moment only; the first
// WARMUP_FRAMES of them at each size are thrown away. A moment that ends (a
// reveal) is measured from its first frame, and waited for again in the next
// round.
double measure(ShotRound& round, BenchApp& b, Stage* stage, QSize size, const Busy& busy, bool whole_moments,
               bool* ok) {
    stage->resize(size);
    for (int i = 0; i < 5; ++i) round.spin();
    bool got = false;
    const double ms = bench::busy_frames_median(
        round, b.clock, stage, [&] { return !round.screen(); },
        [&] {
            NumberGameScreen* s = round.screen();
            return s && busy(s);
        },
        MOMENT_WAIT_MS, MAX_MOMENTS, &got, whole_moments);
    *ok = *ok && got;
    return ms;
}

int run_game(int argc, char** argv, const QString& slug) {
    BenchApp b(argc, argv);
    b.services.wallet()->set_balance(1248000);
    Stage* stage = b.services.router()->stage();
    stage->resize(TARGET);
    stage->show();
    ShotRound round(b.services, b.clock);
    if (const QString error = round.open(slug); !error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(slug), qPrintable(error));
        return 1;
    }
    const QList<qint64> chips = round.screen()->chip_list();
    const qint64 chip = chips.value(std::min<int>(2, int(chips.size()) - 1));
    // Andar Bahar's spots are its two sides, numbered 1 and 2.
    const QList<int> spots = slug == "andar-bahar" ? QList<int>{1, 2, 2} : QList<int>{3, 3, 7};
    if (const QString error = round.place(spots, chip); !error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(slug), qPrintable(error));
        return 1;
    }
    const Busy busy = busy_for(slug);
    // The spinning views spin on for the whole run; every other moment ends.
    const bool held = slug == "spin-wheel-12" || slug == "lucky-12-ball";
    if (held) {
        // Into the draw, then the result held back: the view spins on.
        stage->setUpdatesEnabled(false);
        const bool spinning = round.spin_until([&] { return round.screen() && busy(round.screen()); }, MOMENT_WAIT_MS);
        stage->setUpdatesEnabled(true);
        if (!spinning || !round.dev_server()->delay_result(slug, HOLD_DRAW_MS)) {
            std::fprintf(stderr, "%s: the draw did not start\n", qPrintable(slug));
            return 1;
        }
    }

    bool ok = true;
    const double small = measure(round, b, stage, SMALL, busy, !held, &ok);
    const double target = measure(round, b, stage, TARGET, busy, !held, &ok);
    const double large = measure(round, b, stage, LARGE, busy, !held, &ok);
    if (!ok) {
        std::fprintf(stderr, "%s: fewer than %d frames in the busy moment\n", qPrintable(slug),
                     bench::MEASURED_FRAMES);
        return 1;
    }
    const double pixels = double(LARGE.width()) * LARGE.height() / (double(SMALL.width()) * SMALL.height());
    bench::report(QStringLiteral("game_frame_%1_%2x%3").arg(slug).arg(TARGET.width()).arg(TARGET.height()), target,
                  slug == "titli-sorat-12"            ? TITLI_TARGET_BUDGET_MS
                  : slug.endsWith(QLatin1String("-roulette")) ? ROULETTE_TARGET_BUDGET_MS
                  : slug == "andar-bahar"                     ? ANDAR_BAHAR_TARGET_BUDGET_MS
                                                            : TARGET_BUDGET_MS);
    bench::report(QStringLiteral("game_frame_%1_%2x%3").arg(slug).arg(LARGE.width()).arg(LARGE.height()), large,
                  LARGE_BUDGET_MS);
    bench::report(QStringLiteral("game_frame_%1_growth_%2x%3_over_%4x%5")
                      .arg(slug)
                      .arg(LARGE.width())
                      .arg(LARGE.height())
                      .arg(SMALL.width())
                      .arg(SMALL.height()),
                  large, small * pixels);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return run_game(argc, argv, QString::fromLocal8Bit(argv[1]));
    return bench::run_each_apart(argc, argv, GAMES);
}
