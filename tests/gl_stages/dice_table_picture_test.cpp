// A dice table's 3D picture is shown again after every frame its stage
// draws: nothing else in the table repaints the layer that shows it, so a
// missed frame left stale strips of dice, shadows and rings on screen. A
// frame the stage does not draw repaints nothing (an idle table is free).
#include "gl/gl_test_support.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/stage.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/dice/stage/table_layer.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "games/jhandi_munda/jhandi_table.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/fx.h"
#include "support/image_gap.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The table as a window that kept what it painted shows it: canvas takes
// the table's paint within region, over black.
void paint_into(QImage& canvas, QWidget& table, const QRegion& region) {
    {
        QPainter p(&canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : region) p.fillRect(r, Qt::black);
    }
    table.render(&canvas, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
}

qint64 area_of(const QRegion& region) {
    qint64 a = 0;
    for (const QRect& r : region) a += qint64(r.width()) * r.height();
    return a;
}

// The table shown at 1280x460 a few frames on: its picture layer.
template <class Table>
TableLayer* settled_picture(Table& table) {
    table.resize(1280, 460);
    table.show();
    for (int i = 0; i < 4; ++i) {
        Clock::instance()->advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
    }
    return table.template findChild<TableLayer*>();
}

// After frames that move one die, the layer repaints only around the die's
// rectangles (its place before and now, its shadow), and what it repainted
// over the earlier picture is the table painted whole.
template <class Table>
void expect_repaint_where_drawn(Table& table, OffscreenRenderer& r, double die_y) {
    Clock* clock = Clock::instance();
    TableLayer* picture = settled_picture(table);
    ASSERT_NE(picture, nullptr);
    QImage shown(table.size(), QImage::Format_ARGB32_Premultiplied);
    paint_into(shown, table, QRegion(table.rect()));
    const qint64 whole = qint64(table.width()) * table.height();
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        const int passes = picture->passes();
        table.stage()->set_die(0, Xform{Mat3{}, Vec3{0.4 * step, die_y, 0.2}});
        clock->advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
        ASSERT_GT(r.frames_drawn(), 0);
        ASSERT_GT(picture->passes(), passes);
        const QRegion painted = picture->last_painted();
        EXPECT_LT(area_of(painted), whole / 8) << "repainted " << area_of(painted) << " of " << whole << " pixels";
        paint_into(shown, table, painted);
        QImage fresh(table.size(), QImage::Format_ARGB32_Premultiplied);
        paint_into(fresh, table, QRegion(table.rect()));
        QPoint at;
        const int gap = max_channel_gap_at(shown, fresh, &at);
        EXPECT_EQ(gap, 0) << "stale at " << at.x() << "," << at.y();
    }
}

// The picture layer's paints after the stage draws a frame for `move`.
template <class Table>
void expect_repaint_per_frame(Table& table, OffscreenRenderer& r, const std::function<void(int)>& move) {
    Clock* clock = Clock::instance();
    TableLayer* picture = settled_picture(table);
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

TEST(DiceTablePicture, DiceBowlTablesRepaintOnlyWhereTheirStageDrew) {
    // At 1x and on a 1920x1080 window (the picture at 1.5x the layer).
    for (const QSize window : {QSize(), QSize(1920, 1080)}) {
        SCOPED_TRACE(window.width());
        Clock clock{Clock::Mode::Manual};
        Fx fx;
        std::unique_ptr<Stage> view;
        if (!window.isEmpty()) {
            view = std::make_unique<Stage>();
            view->resize(window);
            view->show();
            QCoreApplication::processEvents();
            ASSERT_DOUBLE_EQ(view->scale(), 1.5);
        }
        {
            SCOPED_TRACE("bau");
            auto stage = std::make_unique<BauStage3D>();
            OffscreenRenderer& r = stage->scene().renderer();
            REQUIRE_GL(r);
            BauTable table(std::move(stage));
            expect_repaint_where_drawn(table, r, BauRoll::REST_Y);
        }
        {
            SCOPED_TRACE("jhandi");
            auto stage = std::make_unique<JhandiStage3D>();
            OffscreenRenderer& r = stage->scene().renderer();
            JhandiTable table(std::move(stage));
            expect_repaint_where_drawn(table, r, JhandiRoll::REST_Y);
        }
    }
}
