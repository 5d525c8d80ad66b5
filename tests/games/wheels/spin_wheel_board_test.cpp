/*
 * Drives a real board widget with a hand-moved clock and checks it through its geometry, render
 * counter, header text and press signal. The geometry test walks three styles and four sizes and
 * asks that hit testing, box layout and chip placement agree. The other tests keep the size set up
 * by the fixture, save for one deliberate resize, and change one input at a time. Time moves only
 * through the clock, so flash strengths can be read at exact moments.
 */
#include "service_fixture.h"

#include "games/wheels/spin_wheel_board.h"
#include "services/fx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

namespace {

class BoardTest : public ServiceFixture {
protected:
    // The board is made after the services and, in TearDown, destroyed before them, so it never
    // outlives the clock and the effects settings it reads.
    void SetUp() override {
        ServiceFixture::SetUp();
        board = std::make_unique<SpinWheelBoard>();
        board->resize(700, 470);
        board->show();
    }
    void TearDown() override {
        board.reset();
        ServiceFixture::TearDown();
    }
    // Delivers a left press straight to the board, at a point in the board's own coordinates.
    // sendEvent returns once the press is handled, so signals can be counted at once; no release
    // follows.
    void tap(QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, board->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(board.get(), &press);
    }

    std::unique_ptr<SpinWheelBoard> board;
};

// A negative amount grows the rectangle, which the geometry test uses for a tolerance of 2 px.
QRectF shrunk(const QRectF& r, double by) { return r.adjusted(by, by, -by, -by); }

}  // namespace

TEST_F(BoardTest, GeometryHoldsAtEverySizeAndStyle) {
    for (const QString& style : {SpinWheelBoard::ANIMAL, SpinWheelBoard::WHEEL, SpinWheelBoard::BALL}) {
        board->set_style(style);
        for (const QSize size : {QSize(700, 470), QSize(900, 470), QSize(560, 600), QSize(480, 360)}) {
            board->resize(size);
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(style).arg(size.width()).arg(size.height()).toStdString());
            const QRectF panel = board->panel_rect();
            // 0 means no box; the corner lies in the margin at every size tried.
            EXPECT_EQ(board->number_at(QPointF(1, 1)), 0);
            for (int n = 1; n <= 12; ++n) {
                const QRectF box = board->box_rect(n);
                EXPECT_EQ(board->number_at(box.center()), n);
                EXPECT_EQ(board->number_at(box.topLeft() + QPointF(2, 2)), n);
                EXPECT_TRUE(panel.contains(box)) << n;
                // Starting at n + 1 compares each of the 66 pairs once.
                for (int m = n + 1; m <= 12; ++m) EXPECT_FALSE(box.intersects(board->box_rect(m))) << n << " " << m;
            }
            // Box 5 sits below box 4 and flush with box 1, so the boxes run four to a row.
            EXPECT_GT(board->box_rect(5).top(), board->box_rect(4).bottom());
            EXPECT_EQ(board->box_rect(5).left(), board->box_rect(1).left());
            // The gap between two boxes belongs to neither.
            const QPointF gap((board->box_rect(1).right() + board->box_rect(2).left()) / 2, board->box_rect(1).center().y());
            EXPECT_EQ(board->number_at(gap), 0);
            if (style != SpinWheelBoard::ANIMAL) continue;
            for (int n = 1; n <= 12; ++n) {
                const double cw = board->chip_width(n);
                const QPointF a = board->chip_anchor(n);
                // The stack hangs mostly above its anchor. With a chip 40 wide anchored at (100,
                // 100) it spans 80 to 120 across and 64 to 104 down.
                const QRectF stack(a.x() - cw / 2, a.y() - 0.9 * cw, cw, cw);
                EXPECT_TRUE(shrunk(board->box_rect(n), -2).contains(stack)) << n;
                const QRectF nr = board->number_rect(n);
                // Trimming 12% of the width from each side lets a chip touch the rim of the number
                // but not cover its middle.
                EXPECT_FALSE(shrunk(nr, 0.12 * nr.width()).intersects(stack)) << n;
            }
        }
    }
}

TEST_F(BoardTest, TheBakedLayerRepaintsOnlyForWhatItShows) {
    // Showing the board has already baked the layer, so later counts are taken relative to this
    // one.
    const int baked = board->static_renders;
    EXPECT_GT(baked, 0);
    board->staged = {{7, 10000}};
    board->placed = {{3, 5000}};
    board->settling = {{1, 100}};
    board->winning = 3;
    board->locked = true;
    board->flash(7);
    board->repaint();
    // Longer than a flash lasts, so neither the fading nor its end may bake the layer again.
    clock->advance(500);
    board->repaint();
    EXPECT_EQ(board->static_renders, baked);

    board->set_multiplier("11.00");
    EXPECT_EQ(board->static_renders, baked + 1);
    // Setting the same value again must not cost a render.
    board->set_multiplier("11.00");
    EXPECT_EQ(board->static_renders, baked + 1);
    board->set_style(SpinWheelBoard::BALL);
    EXPECT_EQ(board->static_renders, baked + 2);
    board->resize(800, 500);
    EXPECT_EQ(board->static_renders, baked + 3);
    // The board itself is not called here; it has to notice the change of quality by itself.
    Fx::instance()->set_quality(Fx::LOW);
    EXPECT_EQ(board->static_renders, baked + 4);
}

TEST_F(BoardTest, HeaderCarriesThePayout) {
    EXPECT_EQ(board->header_text(), "PICK YOUR NUMBERS");
    board->set_multiplier("11.00");
    EXPECT_EQ(board->header_text(), QStringLiteral("PICK YOUR NUMBERS  \u00b7  WIN PAYS 11.00\u00d7"));
    board->set_style(SpinWheelBoard::ANIMAL);
    EXPECT_TRUE(board->header_text().startsWith("PICK YOUR ANIMALS"));
}

TEST_F(BoardTest, TapsAreReportedInEveryStateButOnlyOnBoxes) {
    QSignalSpy pressed(board.get(), &SpinWheelBoard::number_pressed);
    board->locked = true;
    tap(board->box_rect(9).center());
    // Lands in the margin, so the single press counted below is the one on box 9, sent while the
    // board is locked.
    tap(QPointF(2, 2));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().first().toInt(), 9);
}

TEST_F(BoardTest, FlashesFadeWithinAFewTenthsOfASecond) {
    board->flash(4);
    EXPECT_DOUBLE_EQ(board->flash_strength(4), 1.0);
    clock->advance(200);
    EXPECT_GT(board->flash_strength(4), 0.0);
    EXPECT_LT(board->flash_strength(4), 0.6);
    // 450 ms after the flash, when its strength must be exactly zero.
    clock->advance(250);
    EXPECT_EQ(board->flash_strength(4), 0.0);
    // Just outside 1 to 12 on either side; both must be ignored, and asking for the strength of 13
    // must give 0.
    board->flash(0);
    board->flash(13);
    EXPECT_EQ(board->flash_strength(13), 0.0);
}
