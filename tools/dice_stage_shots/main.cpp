// Renders Bau Cua Ca Cop's and Jhandi Munda's 3D stages at LOW, MEDIUM and
// HIGH in three moments (at rest with stakes and a hover, mid-roll with the
// shaker pouring, a win with halos and frames) over a plain backdrop, plus a
// close-up of the dice, as PNG files into the folder given.
#include "engine/clock.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "services/fx.h"
#include "shot_files.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>

// The OpenGL driver keeps a few allocations until exit; leaks are not what this looks for.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Steps two dice stages through fixed poses on a hand-driven clock and saves a picture at each
// pose. main makes the one manual clock and the Fx object, then calls bau_shots and jhandi_shots,
// which build a new stage for each tier, set its state, advance some frames and only then read its
// image. The index q is both the number given to apply_quality and the place in this list, so the
// names must stay in the order of the quality numbers.
const char* const TIERS[] = {"low", "medium", "high"};

// The stage's picture stretched over its view size on a backdrop colour.
QImage composed(const DiceBowlStage& stage, const QColor& backdrop) {
    return shot_files::composed(stage.image(), stage.size(), backdrop);
}

using shot_files::save;

// Takes n separate steps of FRAME_MS instead of one long jump, so whatever the clock drives sees
// ordinary frame intervals.
void frames(Clock& clock, int n) {
    for (int k = 0; k < n; ++k) clock.advance(Clock::FRAME_MS);
}

// Each pass starts with its own stage, so no chips, hover or highlight carries over from one tier
// to the next.
void bau_shots(Clock& clock, const QString& dir) {
    const QColor backdrop(0x32050a);
    for (int q = 0; q < 3; ++q) {
        BauStage3D stage;
        stage.set_print_painter([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            const QPointF pill = BauStage::felt_px(0.0, -1.375 + BauRoll::PILL_DZ);
            // The rectangle is centred on the pill's felt point, and the corner radius of 18 is
            // half its height of 36, which makes both ends round.
            p.drawRoundedRect(QRectF(pill.x() - 70, pill.y() - 18, 140, 36), 18, 18);
        });
        stage.apply_quality(q);
        frames(clock, 4);
        stage.set_chip_stack(1, 12500);
        stage.set_chip_stack(3, 500);
        stage.set_hover(4);
        frames(clock, 2);
        save(composed(stage, backdrop), dir, QStringLiteral("bau_%1_rest").arg(TIERS[q]));

        // The same stage goes on to the roll, so the hover of the rest shot has to be cleared by
        // hand.
        stage.set_hover(-1);
        const BauRoll plan({1, 3, 5}, 7);
        // At 45% of the flight time the dice are caught before their flight ends. The 7 given to
        // the plan is also given to both bowl poses; change them together.
        const double t = 0.45 * BauRoll::FLIGHT_S;
        for (int i = 0; i < BauRoll::COUNT; ++i) stage.set_die(i, plan.pose(i, t));
        stage.set_cup(BauBowl::pose(7, 4.2), BauBowl::plate_pose(7, 4.2));
        frames(clock, 1);
        save(composed(stage, backdrop), dir, QStringLiteral("bau_%1_roll").arg(TIERS[q]));

        for (int i = 0; i < BauRoll::COUNT; ++i) stage.set_die(i, plan.slide_pose(i, BauRoll::SLIDE_S));
        stage.set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
        // The marks agree with the plan: dice 0 and 2 of {1, 3, 5} carry 1 and 5, the two zones
        // lit on the next line.
        stage.highlight({0, 2});
        stage.highlight_zones({1, 5});
        frames(clock, 6);
        const QImage win = composed(stage, backdrop);
        save(win, dir, QStringLiteral("bau_%1_win").arg(TIERS[q]));
        const QPointF c = stage.screen_of({0, 0, 0});
        // Cuts 640 by 360 around the screen point of the world's origin out of the win picture,
        // halos included, and doubles it. Both sizes are 16:9, so ignoring the aspect ratio
        // distorts nothing.
        save(win.copy(QRect(int(c.x()) - 320, int(c.y()) - 180, 640, 360)).scaled(1280, 720, Qt::IgnoreAspectRatio,
                                                                                  Qt::SmoothTransformation),
             dir, QStringLiteral("bau_%1_closeup").arg(TIERS[q]));
    }
}

void jhandi_shots(Clock& clock, const QString& dir) {
    const QColor backdrop(0x0a2414);
    for (int q = 0; q < 3; ++q) {
        JhandiStage3D stage;
        stage.apply_quality(q);
        frames(clock, 4);
        stage.set_chips(0, 2500);
        stage.set_chips(4, 99900);
        stage.set_hover(2);
        stage.set_zone_flash(5, 1.0);
        frames(clock, 2);
        save(composed(stage, backdrop), dir, QStringLiteral("jhandi_%1_rest").arg(TIERS[q]));

        stage.set_hover(-1);
        stage.set_zone_flash(5, 0);
        const JhandiRoll plan({0, 1, 1, 3, 4, 5}, 11);
        const double t = 0.4 * JhandiRoll::FLIGHT_S;
        for (int i = 0; i < JhandiRoll::COUNT; ++i) stage.set_die(i, plan.pose(i, t));
        stage.set_cup(JhandiCup::pose(11, 4.3));
        frames(clock, 1);
        save(composed(stage, backdrop), dir, QStringLiteral("jhandi_%1_roll").arg(TIERS[q]));

        for (int i = 0; i < JhandiRoll::COUNT; ++i) stage.set_die(i, plan.slide_pose(i, JhandiRoll::SLIDE_S));
        stage.set_cup(JhandiCup::park_pose());
        // Dice 1 and 2 of {0, 1, 1, 3, 4, 5} both carry 1, so a single zone is lit for the pair.
        stage.highlight({1, 2});
        stage.highlight_zones({1});
        frames(clock, 6);
        const QImage win = composed(stage, backdrop);
        save(win, dir, QStringLiteral("jhandi_%1_win").arg(TIERS[q]));
        const QPointF c = stage.screen_of({0, 0, 0});
        save(win.copy(QRect(int(c.x()) - 320, int(c.y()) - 180, 640, 360)).scaled(1280, 720, Qt::IgnoreAspectRatio,
                                                                                  Qt::SmoothTransformation),
             dir, QStringLiteral("jhandi_%1_closeup").arg(TIERS[q]));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Built before the argument check because Qt removes its own options, such as -platform, from
    // argc and argv; the check then counts what is left.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dice_stage_shots <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    Clock clock(Clock::Mode::Manual);
    Fx fx;  // the chip faces' pictures
    bau_shots(clock, dir);
    jhandi_shots(clock, dir);
    return 0;
}
