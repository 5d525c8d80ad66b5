// A dice table's 3D picture is shown again after every frame its stage
// draws: nothing else in the table repaints the layer that shows it, so a
// missed frame left stale strips of dice, shadows and rings on screen. A
// frame the stage does not draw repaints nothing (an idle table is free).
#include "gl/gl_test_support.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "games/jhandi_munda/jhandi_table.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "games/shared/dice_stage_scene.h"
#include "games/shared/table_layer.h"
#include "services/fx.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The picture layer's paints after the stage draws a frame for `move`.
template <class Table>
void expect_repaint_per_frame(Table& table, OffscreenRenderer& r, const std::function<void(int)>& move) {
    Clock* clock = Clock::instance();
    table.resize(1280, 460);
    table.show();
    for (int i = 0; i < 4; ++i) {
        clock->advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
    }
    TableLayer* picture = table.template findChild<TableLayer*>();
    ASSERT_NE(picture, nullptr);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        const int frames = r.frames_drawn(), passes = picture->passes();
        move(step);
        clock->advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
        ASSERT_GT(r.frames_drawn(), frames);
        EXPECT_GT(picture->passes(), passes);
    }
    for (int idle = 0; idle < 3; ++idle) {
        const int frames = r.frames_drawn(), passes = picture->passes();
        clock->advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
        if (r.frames_drawn() == frames) {
            EXPECT_EQ(picture->passes(), passes) << "idle frame " << idle;
        }
    }
}

}  // namespace

TEST(DiceTablePicture, LuckyDiceTableShowsEveryFrameItsStageDraws) {
    Clock clock{Clock::Mode::Manual};
    Fx fx;
    auto stage = std::make_unique<LuckyStage3D>(LuckyStage::HIGH);
    OffscreenRenderer& r = stage->renderer();
    REQUIRE_GL(r);
    LuckyDiceTable table(std::move(stage));
    expect_repaint_per_frame(table, r, [&](int step) {
        table.stage()->set_die(0, LuckyTableGeometry::REST[0] + Vec3{0.05 * step, 0.3, 0}, Mat3{}, true);
    });
}

TEST(DiceTablePicture, SevenUpDownTableShowsEveryFrameItsStageDraws) {
    Clock clock{Clock::Mode::Manual};
    Fx fx;
    auto stage = std::make_unique<SudStage3D>();
    OffscreenRenderer& r = stage->renderer();
    REQUIRE_GL(r);
    SevenUpDownTable table(std::move(stage));
    expect_repaint_per_frame(table, r, [&](int step) {
        table.stage()->set_die(0, QPointF(640 + 10 * step, 300), 20, Mat3{});
    });
}

TEST(DiceTablePicture, DiceBowlTablesShowEveryFrameTheirStageDraws) {
    Clock clock{Clock::Mode::Manual};
    Fx fx;
    {
        auto stage = std::make_unique<BauStage3D>();
        OffscreenRenderer& r = stage->scene().renderer();
        REQUIRE_GL(r);
        BauTable table(std::move(stage));
        expect_repaint_per_frame(table, r, [&](int step) {
            table.stage()->set_cup(Xform{Mat3{}, Vec3{0.05 * step, 0.4, 0}});
        });
    }
    {
        auto stage = std::make_unique<JhandiStage3D>();
        OffscreenRenderer& r = stage->scene().renderer();
        JhandiTable table(std::move(stage));
        expect_repaint_per_frame(table, r, [&](int step) {
            table.stage()->set_cup(Xform{Mat3{}, Vec3{0.05 * step, 0.4, 0}});
        });
    }
}
