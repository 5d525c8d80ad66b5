// One frame of the Lucky 3 Dice 3D stage at 1280x560 at HIGH, read back
// included, while the jar shakes with the dice hopping inside it (so every
// frame moves the rig, the dice and the shadow casters), against the 3D
// stage's share of a 60 Hz frame; and at each tier against the same stage
// drawn flat and unlit in this run. Run it where OpenGL is available (xvfb-run).
#include "gl_flat_floor.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "games/lucky_dice/lucky_stage_3d.h"

#include "../tools/lucky_stage_shots/lucky_stage_view.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int WARMUP_FRAMES = 10;
constexpr int TIMED_FRAMES = 60;
constexpr double BUDGET_MS = 8.3;
constexpr double FRAME_S = Clock::FRAME_MS / 1000.0;

// The median frame of the stage at tier q, flat or as it is; at HIGH as it
// is, its own line too.
double stage_frame(Clock& clock, int q, bool flat) {
    LuckyStage3D stage(q);
    const OffscreenRenderer& r = stage.renderer();
    lucky_view::place_camera(stage);
    stage.set_felt_texture(lucky_view::felt_picture());
    stage.set_board_texture(0, lucky_view::board_picture(QColor(0x6a, 0x18, 0x80)));
    stage.set_board_texture(1, lucky_view::board_picture(QColor(0x14, 0x40, 0x70)));
    clock.advance(3 * Clock::FRAME_MS);
    if (flat) bench::paint_flat(stage.renderer().scene()->root(), bench::flat_material());
    int k = 0;
    auto frame = [&] {
        lucky_view::shake_pose(stage, k++ * FRAME_S);
        clock.advance(Clock::FRAME_MS);
        (void)stage.image();
    };
    for (int i = 0; i < WARMUP_FRAMES; ++i) frame();
    std::vector<double> ms;
    for (int i = 0; i < TIMED_FRAMES; ++i) {
        QElapsedTimer timer;
        timer.start();
        frame();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double median = bench::median(ms);
    if (!flat && q == LuckyStage::HIGH) {
        std::fprintf(stderr, "gl_lucky_stage: %dx%d, %d samples, %d triangles in %d draws, %d frames, %d shadow maps\n",
                     r.pixel_size().width(), r.pixel_size().height(), r.samples_in_use(), r.last_triangles(),
                     r.last_draw_calls(), r.frames_drawn(), r.shadow_maps_drawn());
        std::printf("bench gl_lucky_stage: median %.3f ms (budget %.3g ms, ratio %.2f)\n", median, BUDGET_MS,
                    median / BUDGET_MS);
        std::fflush(stdout);
    }
    return median;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);
    {
        LuckyStage3D probe(LuckyStage::LOW);
        if (!probe.renderer().available()) {
            std::printf("3D rendering unavailable: %s\n", qPrintable(probe.renderer().error()));
            return 1;
        }
    }
    for (int q = LuckyStage::LOW; q <= LuckyStage::HIGH; ++q) {
        const double ms = stage_frame(clock, q, false);
        bench::report_against_floor(QStringLiteral("gl_lucky_stage"), q, ms, stage_frame(clock, q, true));
    }
    return 0;
}
