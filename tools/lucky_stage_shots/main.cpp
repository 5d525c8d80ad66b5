// Renders the Lucky 3 Dice 3D stage at LOW, MEDIUM and HIGH at rest, while
// shaking and landed with the glow up, over a plain backdrop, plus a
// close-up of the jar, as PNG files into the folder given.
#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "lucky_stage_view.h"
#include "../dice_stage_shots/shot_files.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>

// The OpenGL driver keeps a few allocations until exit; leaks are not what this looks for.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const char* const TIERS[] = {"low", "medium", "high"};

QImage composed(const LuckyStage& stage, const QColor& backdrop) {
    return shot_files::composed(stage.image(), stage.size(), backdrop);
}

using shot_files::save;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lucky_stage_shots <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    Clock clock(Clock::Mode::Manual);
    const QColor backdrop(0x1a0826);
    for (int q = 0; q < 3; ++q) {
        LuckyStage3D stage(q);
        if (!stage.renderer().available()) {
            std::fprintf(stderr, "no OpenGL: %s\n", qPrintable(stage.renderer().error()));
            return 1;
        }
        lucky_view::place_camera(stage);
        stage.set_felt_texture(lucky_view::felt_picture());
        stage.set_board_texture(0, lucky_view::board_picture(QColor(0x6a, 0x18, 0x80)));
        stage.set_board_texture(1, lucky_view::board_picture(QColor(0x14, 0x40, 0x70)));
        const int faces[] = {5, 1, 3};
        const double yaws[] = {0.3, -0.2, 0.5};
        for (int i = 0; i < 3; ++i) stage.set_die(i, LuckyTableGeometry::REST[size_t(i)], LuckyStage::basis_for(faces[i], yaws[i]));
        clock.advance(Clock::FRAME_MS);
        const QImage rest = composed(stage, backdrop);
        save(rest, dir, QStringLiteral("lucky_%1_rest").arg(TIERS[q]));

        lucky_view::shake_pose(stage, 0.9);
        clock.advance(Clock::FRAME_MS);
        save(composed(stage, backdrop), dir, QStringLiteral("lucky_%1_shake").arg(TIERS[q]));

        stage.set_shake({});
        const int landed[] = {6, 2, 4};
        for (int i = 0; i < 3; ++i) stage.set_die(i, LuckyTableGeometry::REST[size_t(i)], LuckyStage::basis_for(landed[i], yaws[i]));
        stage.set_emphasis(1);
        clock.advance(Clock::FRAME_MS);
        const QImage win = composed(stage, backdrop);
        save(win, dir, QStringLiteral("lucky_%1_landed").arg(TIERS[q]));
        const QPointF c = stage.renderer().screen_of({0, 1.6f, -0.15f});
        const QRect crop = QRect(int(c.x()) - 240, int(c.y()) - 150, 480, 300).translated(0, std::max(0, 150 - int(c.y())));
        save(win.copy(crop)
                 .scaled(1280, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
             dir, QStringLiteral("lucky_%1_closeup").arg(TIERS[q]));
    }
    return 0;
}
