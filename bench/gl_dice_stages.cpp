// One frame of each dice-bowl 3D stage at 1280x560 at HIGH, read back
// included, with the shaker moving through its draw cycle and the dice in
// flight (so the shadow map is drawn every frame), against the 3D stage's
// share of a 60 Hz frame; and at each tier against the same stage drawn
// flat and unlit in this run. Then at HIGH at rest after a win, the halos
// and zone frames pulsing, drawn over the kept picture of the table (and,
// for comparison on stderr, with the kept picture switched off). Run it where OpenGL is available (xvfb-run).
#include "gl_flat_floor.h"

#include "engine/clock.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "services/fx.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int WARMUP_FRAMES = 10;
constexpr int TIMED_FRAMES = 60;
constexpr double BUDGET_MS = 8.3;
constexpr double FRAME_S = Clock::FRAME_MS / 1000.0;

// Median milliseconds of a clock frame (the stage's pulse and the renderer's
// draw) plus the read-back, with move(k) posing frame k first.
double median_frame(Clock& clock, DiceBowlStage& stage, const std::function<void(int)>& move) {
    int k = 0;
    for (int i = 0; i < WARMUP_FRAMES; ++i) {
        move(k++);
        clock.advance(Clock::FRAME_MS);
        (void)stage.image();
    }
    std::vector<double> ms;
    for (int i = 0; i < TIMED_FRAMES; ++i) {
        move(k++);
        QElapsedTimer timer;
        timer.start();
        clock.advance(Clock::FRAME_MS);
        (void)stage.image();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

void report(const char* name, const DiceStageScene& scene, double median) {
    const OffscreenRenderer& r = scene.renderer();
    std::fprintf(stderr, "%s: %dx%d, %d samples, %d triangles in %d draws, %d frames, %d shadow maps\n", name,
                 r.pixel_size().width(), r.pixel_size().height(), r.samples_in_use(), r.last_triangles(),
                 r.last_draw_calls(), r.frames_drawn(), r.shadow_maps_drawn());
    std::printf("bench %s: median %.3f ms (budget %.3g ms, ratio %.2f)\n", name, median, BUDGET_MS,
                median / BUDGET_MS);
    std::fflush(stdout);
}

struct Bau {
    static void setup(BauStage3D& stage) {
        for (int z : {0, 2, 4}) stage.set_chip_stack(z, 12500 + z * 1000);
    }
    static void move(BauStage3D& stage, int k) {
        static const BauRoll plan({1, 3, 5}, 7);
        const double t = k * FRAME_S;
        stage.set_cup(BauBowl::pose(7, std::fmod(t, BauBowl::TOTAL_S)), BauBowl::plate_pose(7, std::fmod(t, BauBowl::TOTAL_S)));
        for (int i = 0; i < BauRoll::COUNT; ++i) stage.set_die(i, plan.pose(i, std::fmod(t, BauRoll::FLIGHT_S)));
    }
    static void win(BauStage3D& stage) {
        const BauRoll plan({1, 3, 5}, 7);
        for (int i = 0; i < BauRoll::COUNT; ++i) stage.set_die(i, plan.slide_pose(i, BauRoll::SLIDE_S));
        stage.set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
        stage.highlight({0, 2});
        stage.highlight_zones({1, 5});
    }
};

struct Jhandi {
    static void setup(JhandiStage3D& stage) {
        for (int z : {1, 3, 5}) stage.set_chips(z, 2500 + z * 1000);
    }
    static void move(JhandiStage3D& stage, int k) {
        static const JhandiRoll plan({0, 1, 1, 3, 4, 5}, 11);
        const double t = k * FRAME_S;
        stage.set_cup(JhandiCup::pose(11, std::fmod(t, JhandiCup::TOTAL_S)));
        for (int i = 0; i < JhandiRoll::COUNT; ++i) stage.set_die(i, plan.pose(i, std::fmod(t, JhandiRoll::FLIGHT_S)));
    }
    static void win(JhandiStage3D& stage) {
        const JhandiRoll plan({0, 1, 1, 3, 4, 5}, 11);
        for (int i = 0; i < JhandiRoll::COUNT; ++i) stage.set_die(i, plan.slide_pose(i, JhandiRoll::SLIDE_S));
        stage.set_cup(JhandiCup::park_pose());
        stage.highlight({1, 2});
        stage.highlight_zones({1});
    }
};

template <class S, class Game>
void run_stage(Clock& clock, const char* name, const char* high_name) {
    for (int q = DiceBowlStage::LOW; q <= DiceBowlStage::HIGH; ++q) {
        double ms[2];
        for (bool flat : {false, true}) {
            S stage;
            stage.apply_quality(q);
            Game::setup(stage);
            clock.advance(3 * Clock::FRAME_MS);  // the bake
            if (flat) bench::paint_flat(stage.scene().root(), bench::flat_material());
            ms[flat] = median_frame(clock, stage, [&](int k) { Game::move(stage, k); });
            if (!flat && q == DiceBowlStage::HIGH) report(high_name, stage.scene(), ms[0]);
        }
        bench::report_against_floor(QString::fromLatin1(name), q, ms[0], ms[1]);
    }
    // At rest after a win: only the pulse moves.
    double rest[2];
    for (bool keeping : {false, true}) {
        OffscreenRenderer::set_keeping(keeping);
        S stage;
        stage.apply_quality(DiceBowlStage::HIGH);
        Game::setup(stage);
        Game::win(stage);
        clock.advance(3 * Clock::FRAME_MS);
        rest[keeping] = median_frame(clock, stage, [](int) {});
        const OffscreenRenderer& r = stage.scene().renderer();
        std::fprintf(stderr, "%s at rest, kept picture %s: %.3f ms, %d kept pictures made, %.1f MB kept\n", name,
                     keeping ? "on" : "off", rest[keeping], r.kept_pictures_made(),
                     double(r.kept_picture_bytes()) / (1 << 20));
    }
    std::fprintf(stderr, "%s at rest: %.2fx the frame without the kept picture\n", name, rest[1] / rest[0]);
    std::printf("bench %s_rest_high_1280x560: median %.3f ms (budget %.3g ms, ratio %.2f)\n", name, rest[1], BUDGET_MS,
                rest[1] / BUDGET_MS);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);
    Fx fx;  // the chip faces' pictures
    {
        BauStage3D probe;
        if (!probe.scene().renderer().available()) {
            std::printf("3D rendering unavailable: %s\n", qPrintable(probe.scene().renderer().error()));
            return 1;
        }
    }
    run_stage<BauStage3D, Bau>(clock, "gl_dice_stage_bau", "gl_dice_stage_bau_high_1280x560");
    run_stage<JhandiStage3D, Jhandi>(clock, "gl_dice_stage_jhandi", "gl_dice_stage_jhandi_high_1280x560");
    return 0;
}
