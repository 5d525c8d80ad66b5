// One frame of the 7 Up 7 Down 3D stage at 1280x560 at HIGH, read back
// included, while the cup pours: the cup on the table's pour curve and the
// two dice tumbling out across the arena (so the shadow map is drawn
// every frame), with stakes standing on the three zones, against the 3D
// stage's share of a 60 Hz frame; and at each tier against the same stage
// drawn flat and unlit in this run. Run it where OpenGL is available (xvfb-run).
#include "bench_app.h"
#include "gl_flat_floor.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/fx.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int WARMUP_FRAMES = 10;
constexpr int TIMED_FRAMES = 60;
constexpr double BUDGET_MS = 8.3;
constexpr QSize VIEW{1280, 560};
constexpr double POUR_S = SudCupRoll::NORMAL_ROLL_S;

// Frame k of a pour cycle: the cup on the table's pour curve from the cover
// point (rise, tip, hop home); the dice leave it and hop toward their rests.
void pose(SudStage3D& stage, int k) {
    const double u = std::fmod(k * Clock::FRAME_MS / 1000.0, POUR_S) / POUR_S;
    const SevenUpDownTable::Cup cup = SevenUpDownTable::cup_motion(u, SevenUpDownTable::CUP_COVER);
    stage.set_cup(SevenUpDownTable::cup_world(cup), cup.lift / SudStage::EDGE);
    for (int i = 0; i < 2; ++i) {
        const double t = std::clamp((u - 0.17 - 0.08 * i) / 0.6, 0.0, 1.0);
        const QPointF from{800, 250}, to = i == 0 ? QPointF(712, 300) : QPointF(888, 318);
        const double hop = 150 * std::abs(std::sin(3 * std::numbers::pi * t)) * (1 - t);
        stage.set_die(i, from + (to - from) * t, hop, Mat3::rx(7 * t + i) * Mat3::rz(5 * t), 1, u > 0.17);
    }
}

// The median frame of the stage at tier q, flat or as it is; at HIGH as it
// is, its own line too.
double stage_frame(Clock& clock, int q, bool flat) {
    SudStage3D stage;
    stage.set_size(VIEW);
    stage.use_camera(SudStage::fit(VIEW, SevenUpDownTable::motion_envelope()));
    QImage felt(int(SudStage::FELT_D.width() * SudStage::FELT_K), int(SudStage::FELT_D.height() * SudStage::FELT_K),
                QImage::Format_ARGB32_Premultiplied);
    felt.fill(QColor(0x0f5e34));
    QImage plaque(563, 428, QImage::Format_ARGB32_Premultiplied);
    plaque.fill(QColor(0, 0, 0, 90));
    QPainter(&plaque).fillRect(QRect(60, 160, 440, 110), Qt::white);
    stage.set_textures(std::make_shared<Texture>(felt), std::make_shared<Texture>(plaque));
    stage.apply_quality(q);
    stage.set_chips("down:placed", {499.52, 662.7}, 12500);
    stage.set_chips("seven:placed", {993.52, 662.7}, 2500);
    stage.set_chips("up:settling", {1440.72, 662.7}, 99900);
    if (flat) {
        clock.advance(Clock::FRAME_MS);
        bench::paint_flat(stage.renderer().scene()->root(), bench::flat_material());
    }

    int k = 0;
    for (int i = 0; i < WARMUP_FRAMES; ++i) {
        pose(stage, k++);
        clock.advance(Clock::FRAME_MS);
        (void)stage.image();
    }
    std::vector<double> ms;
    for (int i = 0; i < TIMED_FRAMES; ++i) {
        pose(stage, k++);
        QElapsedTimer timer;
        timer.start();
        clock.advance(Clock::FRAME_MS);
        (void)stage.image();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (!flat && q == SudStage::HIGH) {
        const OffscreenRenderer& r = stage.renderer();
        std::fprintf(stderr, "gl_sud_stage: %dx%d, %d samples, %d triangles in %d draws, %d frames, %d shadow maps\n",
                     r.pixel_size().width(), r.pixel_size().height(), r.samples_in_use(), r.last_triangles(),
                     r.last_draw_calls(), r.frames_drawn(), r.shadow_maps_drawn());
        bench::report(QStringLiteral("gl_sud_stage"), bench::median(ms), BUDGET_MS);
    }
    return bench::median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);
    Fx fx;  // the chip faces' pictures
    {
        SudStage3D probe;
        if (!probe.renderer().available()) {
            std::printf("3D rendering unavailable: %s\n", qPrintable(probe.renderer().error()));
            return 1;
        }
    }
    for (int q = SudStage::LOW; q <= SudStage::HIGH; ++q) {
        const double ms = stage_frame(clock, q, false);
        bench::report_against_floor(QStringLiteral("gl_sud_stage"), q, ms, stage_frame(clock, q, true));
    }
    return 0;
}
