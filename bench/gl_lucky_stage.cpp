// One frame of the Lucky 3 Dice 3D stage at 1280x560 at HIGH, read back
// included, while the jar shakes with the dice hopping inside it (so every
// frame moves the rig, the dice and the shadow casters), against the 3D
// stage's share of a 60 Hz frame. Run it where OpenGL is available (xvfb-run).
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);
    LuckyStage3D stage(LuckyStage::HIGH);
    const OffscreenRenderer& r = stage.renderer();
    if (!r.available()) {
        std::printf("3D rendering unavailable: %s\n", qPrintable(r.error()));
        return 1;
    }
    lucky_view::place_camera(stage);
    stage.set_felt_texture(lucky_view::felt_picture());
    stage.set_board_texture(0, lucky_view::board_picture(QColor(0x6a, 0x18, 0x80)));
    stage.set_board_texture(1, lucky_view::board_picture(QColor(0x14, 0x40, 0x70)));
    clock.advance(3 * Clock::FRAME_MS);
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
    std::sort(ms.begin(), ms.end());
    const double median = (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::fprintf(stderr, "gl_lucky_stage: %dx%d, %d samples, %d triangles in %d draws, %d frames, %d shadow maps\n",
                 r.pixel_size().width(), r.pixel_size().height(), r.samples_in_use(), r.last_triangles(),
                 r.last_draw_calls(), r.frames_drawn(), r.shadow_maps_drawn());
    std::printf("bench gl_lucky_stage: median %.3f ms (budget %.3g ms, ratio %.2f)\n", median, BUDGET_MS,
                median / BUDGET_MS);
    return 0;
}
