// Renders the 7 Up 7 Down table's 3D stage at LOW, MEDIUM and HIGH in three
// moments of a real roll driven through the table (the cup gathering the
// resting dice, the cup pouring with the dice in the air, the dice landed
// with the cup parked), the felt and plaque as the table paints them and
// stakes on the zones, over a plain backdrop, plus a close-up of the dice,
// as PNG files into the folder given (needs OpenGL: run under xvfb-run with
// QT_QPA_PLATFORM=xcb).
#include "shot_files.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/fx.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const char* const TIERS[] = {"low", "medium", "high"};

// Clock frames with the events they cause (the table's layers repaint and hand the poses to the stage).
void frames(Clock& clock, int n) {
    for (int k = 0; k < n; ++k) {
        clock.advance(Clock::FRAME_MS);
        QApplication::processEvents();
    }
}

int frames_of(double seconds) { return int(seconds * 1000 / Clock::FRAME_MS + 0.5); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sud_stage_shots <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    Clock clock(Clock::Mode::Manual);
    Fx fx;  // the chip faces' pictures
    const QColor backdrop(0x1a0b06);
    for (int q = 0; q < 3; ++q) {
        auto owned = std::make_unique<SudStage3D>();
        SudStage3D& stage = *owned;
        if (!stage.renderer().available()) {
            std::fprintf(stderr, "3D rendering unavailable: %s\n", qPrintable(stage.renderer().error()));
            return 1;
        }
        SevenUpDownTable table(std::move(owned));
        table.resize(1280, 560);
        table.show();
        table.set_multipliers({{"down", "2.00"}, {"seven", "5.00"}, {"up", "2.00"}});
        table.placed = {{"down", 12500}};
        table.staged = {{"seven", 2500}};
        table.settling = {{"up", 50000}};
        table.show_resting({2, 6});
        frames(clock, 4);
        stage.apply_quality(q);
        frames(clock, 2);
        auto shot = [&](const char* moment) {
            const QImage img = shot_files::composed(stage.image(), stage.size(), backdrop);
            shot_files::save(img, dir, QStringLiteral("sud_%1_%2").arg(TIERS[q], moment));
            return img;
        };

        // Gathering: the cup hops from its park toward the resting dice.
        table.cover_and_shake();
        frames(clock, frames_of(0.55 * SudCupRoll::GATHER_S));
        shot("gathering");

        // Pouring: the cup tipped over the cover point, the dice tumbling out.
        frames(clock, frames_of(1.0));
        auto roll = table.roll({4, 5});
        frames(clock, frames_of(0.3 * SudCupRoll::NORMAL_ROLL_S));
        shot("pouring");

        // Landed on 4 and 5, the cup back at its park.
        frames(clock, frames_of(0.8 * SudCupRoll::NORMAL_ROLL_S));
        const QImage landed = shot("landed");
        const QPointF c = stage.screen_of(SudStage::world_of({800, 309}));
        const QImage close = landed.copy(QRect(int(c.x()) - 200, int(c.y()) - 110, 400, 220));
        shot_files::save(close.scaled(1280, 704, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), dir,
                         QStringLiteral("sud_%1_closeup").arg(TIERS[q]));
        table.cancel();
        frames(clock, 1);
    }
    return 0;
}
