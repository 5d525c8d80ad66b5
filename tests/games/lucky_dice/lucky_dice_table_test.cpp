// The Lucky 3 Dice table on its headless stage: the camera fit, the projected
// cells and their hit tests, anchors, taps, the felt and board bakes, the
// result board's lines and the overlay's glows and flashes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

#include "uploaded_texture.h"
#include "core/lucky_dice_rules.h"
#include "engine/gl/texture.h"
#include "engine/text_hash.h"
#include "games/dice/bowl/headless_table_fixture.h"
#include "games/kit/screen/pointer_input.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_null_stage.h"
#include "task_runner.h"

namespace {

using State = LuckyDiceTable::State;
using Print = LuckyTablePrint;

class LuckyDiceTableTest : public HeadlessTableFixture<LuckyDiceTable, LuckyNullStage, 1280, 460> {
protected:
    void tap(QPointF at) { send_press(table, at); }
    void move(QPointF at) { send_move(table, at); }
    QImage felt() const { return stage->felt_texture() ? stage->felt_texture()->image() : QImage(); }
};

TEST_F(LuckyDiceTableTest, CameraFitDependsOnlyOnTheAspect) {
    const struct {
        QSize size;
        double elevation;
    } cases[] = {
        {{1280, 460}, 48},
        {{640, 230}, 48},
        {{1600, 700}, 62},
    };
    for (const auto& c : cases) {
        table->resize(c.size);
        EXPECT_DOUBLE_EQ(table->camera().elevation, c.elevation) << c.size.width() << "x" << c.size.height();
        // The stage gets the same camera, its field from the fit's need.
        EXPECT_EQ(stage->camera_transform(), table->camera().to_world);
        EXPECT_NEAR(stage->camera_fov(), 2 * std::atan(table->camera().need) * 180 / M_PI, 1e-9);
        // Every fit point lies inside the view with the margin to spare.
        QList<Vec3> points = LuckyDiceTable::table_points();
        points += LuckyDiceTable::envelope_points();
        const QRectF view = QRectF(QPointF(0, 0), QSizeF(c.size)).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        for (const Vec3& p : points) EXPECT_TRUE(view.contains(table->world_to_local(p)));
    }
    // The camera stands in the plane x = 0, so the table's centre line maps to the view's.
    EXPECT_NEAR(table->to_screen({800, 500}).x(), table->width() / 2.0, 1e-6);
}

TEST_F(LuckyDiceTableTest, UntilItIsLargeEnoughTheTableKeepsTheDefaultCamera) {
    LuckyDiceTable small(std::make_unique<LuckyNullStage>(), window.get());
    small.setGeometry(0, 0, 7, 300);
    small.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(small.camera().elevation, 0);
    EXPECT_EQ(small.camera().need, LuckyCameraFit::DEFAULT_NEED);
    small.resize(1280, 460);
    EXPECT_EQ(small.camera().elevation, 48);
}

TEST_F(LuckyDiceTableTest, HitTestsStopAtTheCellEdges) {
    // Just inside every edge of a cell hits it; the gaps hit nothing.
    const double e = 0.5;
    for (const QString& spot : LuckyDiceRules::all_spots()) {
        const QRectF c = LuckyDiceTable::spot_design_rect(spot);
        ASSERT_FALSE(c.isEmpty()) << spot.toStdString();
        for (const QPointF& d : {QPointF(c.left() + e, c.center().y()), QPointF(c.right() - e, c.center().y()),
                                 QPointF(c.center().x(), c.top() + e), QPointF(c.center().x(), c.bottom() - e),
                                 c.center()})
            EXPECT_EQ(table->spot_at(table->to_screen(d)), spot) << spot.toStdString() << " at " << d.x() << "," << d.y();
        for (const QPointF& d : {QPointF(c.left() - e, c.center().y()), QPointF(c.right() + e, c.center().y()),
                                 QPointF(c.center().x(), c.top() - e), QPointF(c.center().x(), c.bottom() + e)})
            EXPECT_NE(table->spot_at(table->to_screen(d)), spot) << spot.toStdString() << " at " << d.x() << "," << d.y();
    }
    const QRectF t10 = LuckyDiceTable::spot_design_rect("total:10"), t11 = LuckyDiceTable::spot_design_rect("total:11");
    const QRectF small = LuckyDiceTable::spot_design_rect("small"), odd = LuckyDiceTable::spot_design_rect("odd");
    for (const QPointF& gap : {QPointF((t10.right() + t11.left()) / 2, t10.center().y()),
                               QPointF(small.center().x(), (small.bottom() + t10.top()) / 2),
                               QPointF((small.right() + odd.left()) / 2, small.center().y()), QPointF(800, 228)})
        EXPECT_EQ(table->spot_at(table->to_screen(gap)), "") << gap.x() << "," << gap.y();
    EXPECT_TRUE(table->spot_quad("total:19").isEmpty());
    EXPECT_TRUE(table->spot_quad("total:07").isEmpty());
    EXPECT_EQ(table->spot_at(QPointF(-5, -5)), "");
}

TEST_F(LuckyDiceTableTest, CellsAndAnchorsFollowAResize) {
    const auto check = [&] {
        for (const QString& spot : LuckyDiceRules::all_spots()) {
            const QRectF r = table->spot_rect(spot);
            const QPolygonF q = table->spot_quad(spot);
            ASSERT_EQ(q.size(), 4);
            // The inscribed rectangle lies inside the projected quad.
            const QRectF in = r.adjusted(0.01, 0.01, -0.01, -0.01);
            for (const QPointF& c : {in.topLeft(), in.topRight(), in.bottomRight(), in.bottomLeft()})
                EXPECT_TRUE(q.containsPoint(c, Qt::OddEvenFill)) << spot.toStdString();
            EXPECT_GT(r.width(), 0);
            const QPointF a = table->chip_anchor(spot);
            EXPECT_TRUE(r.contains(a)) << spot.toStdString();
            EXPECT_EQ(table->spot_at(a), spot);
            const double w = table->chip_width(spot);
            EXPECT_GE(w, 16);
            EXPECT_LE(w, 44);
            EXPECT_EQ(table->spot_outline(spot).size(), 20);
        }
        const QRectF t = table->spot_rect("total:9");
        EXPECT_DOUBLE_EQ(table->chip_anchor("total:9").x(), t.center().x());
        EXPECT_DOUBLE_EQ(table->chip_anchor("total:9").y(), t.bottom() - 0.16 * t.height());
        const QRectF s = table->spot_rect("small");
        EXPECT_DOUBLE_EQ(table->chip_anchor("small").x(), s.right() - 0.1 * s.width());
        EXPECT_DOUBLE_EQ(table->chip_width("small"), std::clamp(std::min(0.14 * s.width(), 0.32 * s.height()), 16.0, 44.0));
    };
    check();
    const QPointF before = table->chip_anchor("big");
    table->resize(1600, 700);
    check();
    EXPECT_NE(table->chip_anchor("big"), before);
    // The jar's box holds where the dice rest.
    EXPECT_TRUE(table->arena_rect().contains(table->world_to_local({0, 0.5, -0.1333})));
}

TEST_F(LuckyDiceTableTest, TapsReportSpotsAndSkipARollOnTheJar) {
    QSignalSpy pressed(table, &LuckyDiceTable::spot_pressed);
    const QPointF seven = table->spot_rect("total:7").center();
    tap(seven);
    send_press(table, seven, Qt::RightButton);
    tap(table->to_screen({800, 572}));  // between the rows
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed[0][0].toString(), "total:7");

    // Closed betting: no hover mark, but taps are still reported.
    move(table->spot_rect("odd").center());
    EXPECT_EQ(table->hover(), "odd");
    table->set_locked(true);
    EXPECT_EQ(table->hover(), "");
    move(table->spot_rect("even").center());
    EXPECT_EQ(table->hover(), "");
    tap(table->spot_rect("even").center());
    ASSERT_EQ(pressed.size(), 2);
    EXPECT_EQ(pressed[1][0].toString(), "even");

    // During a roll a tap on the jar lands the dice and reports no spot.
    QSignalSpy landed(table, &LuckyDiceTable::landed);
    auto outcome = std::make_shared<std::optional<RollOutcome>>();
    detail::store_result(table->dice()->roll({2, 5, 5}), outcome);
    ASSERT_EQ(table->state(), State::ROLLING);
    tap(table->arena_rect().center());
    EXPECT_EQ(table->state(), State::RESTING);
    EXPECT_EQ(landed.size(), 1);
    EXPECT_EQ(pressed.size(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(*outcome, RollOutcome::Landed);
}

TEST_F(LuckyDiceTableTest, TheFeltIsPrintedOnceAndAgainOnlyForNewPays) {
    const int first = table->bake_generation();
    ASSERT_EQ(first, 1);
    EXPECT_EQ(felt().size(), Print::felt_size(fx()->quality));
    ASSERT_TRUE(stage->board_texture(0));
    EXPECT_EQ(stage->board_texture(0)->image().size(), Print::BOARD_PX);

    QMap<QString, QString> pays{{"small", "2.00"}, {"total_3", "150.50"}};
    table->set_multipliers(pays);
    EXPECT_EQ(table->bake_generation(), first + 1);
    table->set_multipliers(pays);
    EXPECT_EQ(table->bake_generation(), first + 1);

    // A bake the table keeps always shows the pays it was last given.
    pays["total_3"] = "180.00";
    table->set_multipliers(pays);
    pays["big"] = "1.95";
    table->set_multipliers(pays);
    advance(100);
    EXPECT_EQ(table->bake_generation(), first + 3);
    // Compared in the layout the felt is kept in, the one its upload sends.
    const auto print = [&](const QMap<QString, QString>& with) {
        return Print::paint_felt(fx()->quality, fx()->simple_shading(), with, fx()->tex("felt_ink"))
            .convertToFormat(felt().format());
    };
    EXPECT_EQ(felt(), print(pays));
    EXPECT_NE(felt(), print({}));

    // LOW prints a smaller felt with fewer specks; back up prints again.
    set_quality(Fx::LOW);
    EXPECT_EQ(felt().size(), QSize(1280, 588));
    EXPECT_EQ(stage->quality(), LuckyStage::LOW);
    set_quality(Fx::HIGH);
    EXPECT_EQ(felt().size(), QSize(2560, 1175));
    EXPECT_EQ(table->bake_generation(), first + 5);
}

// A table opened again shows the felt and logo an earlier table printed for
// the same pays and tier: the same textures (uploaded once with a kept GL
// context), not a new print.
TEST_F(LuckyDiceTableTest, AReopenedTableShowsThePrintsOfTheFirst) {
    const QMap<QString, QString> pays{{"small", "1.97"}, {"total_3", "151.25"}};
    table->set_multipliers(pays);
    const int printed = LuckyDiceTable::felt_prints();
    const std::shared_ptr<Texture> felt = stage->felt_texture();
    const std::shared_ptr<Texture> logo = stage->board_texture(0);
    ASSERT_TRUE(felt && logo);
    const quint64 revision = felt->revision();

    auto made = std::make_unique<LuckyNullStage>();
    LuckyNullStage* again_stage = made.get();
    LuckyDiceTable again(std::move(made), window.get());
    again.setGeometry(0, 0, 1280, 460);
    again.show();
    again.set_multipliers(pays);
    QCoreApplication::processEvents();
    EXPECT_EQ(LuckyDiceTable::felt_prints(), printed);
    EXPECT_EQ(again_stage->felt_texture(), felt);
    EXPECT_EQ(again_stage->board_texture(0), logo);

    // New pays print another felt; the kept one is never printed over.
    const QImage first = felt->image().copy();
    again.set_multipliers({{"small", "1.98"}, {"total_3", "151.25"}});
    EXPECT_EQ(LuckyDiceTable::felt_prints(), printed + 1);
    EXPECT_NE(again_stage->felt_texture(), felt);
    EXPECT_EQ(felt->image(), first);
    EXPECT_EQ(felt->revision(), revision);
    EXPECT_EQ(stage->felt_texture(), felt);

    set_quality(Fx::LOW);
    EXPECT_EQ(LuckyDiceTable::kept_felts(), 0);
    set_quality(Fx::HIGH);
}

// Once the device has the felt and the logo board, neither the table nor
// the process holds a copy of them; an upload again paints the same
// pictures. The result board, painted again as play goes, keeps its own.
TEST_F(LuckyDiceTableTest, AnUploadedFeltAndLogoAreHeldOnlyByTheDevice) {
    table->set_multipliers({{"big", "1.96"}, {"total_11", "6.25"}});
    expect_held_only_by_the_device(stage->felt_texture());
    expect_held_only_by_the_device(stage->board_texture(0));
    const std::shared_ptr<Texture> result = stage->board_texture(1);
    result->uploaded();
    EXPECT_FALSE(result->image().isNull());
}

TEST_F(LuckyDiceTableTest, ResultBoardRendersOnlyWhenItsContentChanges) {
    const int renders = table->board_renders();
    table->refresh();
    table->refresh();
    EXPECT_EQ(table->board_renders(), renders);
    table->set_pending_text("RESULT PENDING #57");
    EXPECT_EQ(table->board_renders(), renders + 1);
    table->dice()->show_resting({4, 4, 4});
    table->set_pending_text("");
    table->winning = LuckyDiceRules::winning_spots({4, 4, 4});
    table->refresh();
    EXPECT_EQ(Print::result_lines(table->board()).value(1).text, "TRIPLE");
    const QImage shown = stage->board_texture(1)->image();
    EXPECT_EQ(shown, Print::paint_result_board(table->board()));
    // Every change of the board's inputs rendered once.
    EXPECT_EQ(table->board_renders(), renders + 4);
}

TEST(LuckyTablePrint, ResultBoardLines) {
    using B = Print::Board;
    const struct {
        B board;
        QStringList lines;
        bool dice;
    } cases[] = {
        {B{}, {"PLACE YOUR", "BETS"}, false},
        {B{"", State::RESTING, {4, 4, 4}, {}}, {"PLACE YOUR", "BETS"}, false},
        {B{"", State::RESTING, {4, 4, 4}, {"total:12"}}, {"TOTAL 12", "TRIPLE"}, true},
        {B{"", State::RESTING, {6, 5, 6}, {"big", "odd", "total:17"}}, {"TOTAL 17", "BIG \u00b7 ODD"}, true},
        {B{"", State::COVERED, {1, 2, 3}, {}}, {"NO MORE BETS"}, false},
        {B{"", State::GATHERING, {}, {}}, {"NO MORE BETS"}, false},
        // Still covered while the next round takes bets: it says so.
        {B{"", State::COVERED, {1, 2, 3}, {}, true}, {"PLACE YOUR", "BETS"}, false},
        {B{"", State::GATHERING, {}, {}, true}, {"PLACE YOUR", "BETS"}, false},
        {B{"", State::ROLLING, {}, {}}, {"ROLLING\u2026"}, false},
        {B{"RESULT PENDING #57", State::RESTING, {1, 2, 3}, {"small"}}, {"RESULT PENDING", "ROUND #57"}, false},
        {B{"WAITING", State::ROLLING, {}, {}}, {"WAITING"}, false},
    };
    for (const auto& c : cases) {
        bool dice = !c.dice;
        QStringList lines;
        for (const Print::Line& l : Print::result_lines(c.board, &dice)) lines.append(l.text);
        EXPECT_EQ(lines, c.lines) << c.lines.join("/").toStdString();
        EXPECT_EQ(dice, c.dice) << c.lines.join("/").toStdString();
    }
}

TEST(LuckyTablePrint, PaysAreShortenedOnTheFelt) {
    EXPECT_EQ(Print::short_pays("2.00"), "2");
    EXPECT_EQ(Print::short_pays("1.50"), "1.5");
    EXPECT_EQ(Print::short_pays("150"), "150");
    EXPECT_EQ(Print::short_pays("150.50"), "150.5");
    const QMap<QString, QString> pays{{"small", "2.00"}, {"total_3", "150.50"}};
    EXPECT_EQ(Print::even_money_caption("small", pays), "4 \u2013 10  \u00b7  PAYS 2\u00d7");
    EXPECT_EQ(Print::even_money_caption("odd", pays), "ODD TOTAL");
    EXPECT_EQ(Print::total_caption(3, pays), "150.5\u00d7");
    EXPECT_EQ(Print::total_caption(4, pays), "");
}

TEST_F(LuckyDiceTableTest, WinnerGlowsStopBelowThePlatform) {
    // The platform stands just behind ODD and EVEN: their glows are cut 3 px
    // below its front edge, never below the cell's own top.
    QPolygonF platform = table->occluders().value(0);
    ASSERT_EQ(platform.size(), LuckyDiceTable::PLATFORM_POINTS);
    for (const QString& spot : {QString("odd"), QString("even")}) {
        const QRectF r = table->spot_rect(spot), g = table->glow_rect(spot);
        const double grown = r.top() - LuckyDiceTable::GLOW_GROW * std::min(r.width(), r.height());
        EXPECT_GT(g.top(), grown + 1) << spot.toStdString();
        EXPECT_LE(g.top(), r.top());
        double front = -1e9;
        for (const QPointF& p : platform)
            if (p.x() >= g.left() && p.x() <= g.right()) front = std::max(front, p.y());
        EXPECT_NEAR(g.top(), std::min(front + 3, r.top()), 1.5) << spot.toStdString();
    }
    for (const QString& spot : {QString("small"), QString("big"), QString("total:3"), QString("total:11")}) {
        const QRectF r = table->spot_rect(spot), g = table->glow_rect(spot);
        EXPECT_DOUBLE_EQ(g.top(), r.top() - LuckyDiceTable::GLOW_GROW * std::min(r.width(), r.height()))
            << spot.toStdString();
    }
}

TEST_F(LuckyDiceTableTest, AFlashFadesInAFewFramesAndRepaintsOnceAfter) {
    table->flash("big");
    EXPECT_DOUBLE_EQ(table->flash_level("big"), 1.0);
    advance(200);
    EXPECT_NEAR(table->flash_level("big"), 0.5, 0.05);
    advance(220);
    EXPECT_EQ(table->flash_level("big"), 0.0);
    QCoreApplication::processEvents();
    const int paints = table->overlay_paints();
    advance(500);
    // At rest nothing repaints the overlay.
    EXPECT_EQ(table->overlay_paints(), paints);
    EXPECT_EQ(table->chip_seed("small"), int(TextHash::of("small") % 97));
}

}  // namespace
