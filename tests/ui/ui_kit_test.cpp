/*
 * Checks the shared look and touch rules of the kit's controls. The plain tests compare style
 * boxes, colours and check box marks with exact values and need no services. The fixture tests
 * send mouse events to real buttons, then read click counts, started sounds, the drag flag and
 * scroll positions. Scrollable lists depend on a keeper that sweeps on a later frame, so those
 * tests advance the clock before touching a row.
 */
#include "ui/kit_check_box.h"
#include "ui/kit_box.h"
#include "ui/scroll_keeper.h"
#include "ui/ui_kit.h"
#include "ui_fixture.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using UiKitTest = UiFixture;

TEST(UiKit, BoxDrawsABorderOnlyWithAWidthAndKeepsItsMargins) {
    // With a border width of 0 the gold passed in is dropped for transparent. The padding of 22
    // applies in full at the sides and at 0.6 above and below, 22 * 0.6 = 13.2.
    const StyleBox b = UiKit::box(UiKit::PANEL, 18, UiKit::GOLD, 0, 22);
    EXPECT_FALSE(b.has_border());
    EXPECT_EQ(b.border, QColor(Qt::transparent));
    EXPECT_DOUBLE_EQ(b.content_margins().top(), 13.2);
    EXPECT_DOUBLE_EQ(b.content_margins().bottom(), 13.2);
    EXPECT_DOUBLE_EQ(b.content_margins().left(), 22.0);
    EXPECT_TRUE(UiKit::box(UiKit::PANEL, 18, UiKit::GOLD, 2).has_border());
    // The radius is capped at half the shorter side, so 999 on a box 40 high gives 20, a pill.
    EXPECT_DOUBLE_EQ(UiKit::box(UiKit::PANEL, 999).radius_for(QRectF(0, 0, 200, 40)), 20.0);
}

TEST(UiKit, ColourTables) {
    // Balls count from 1 and the four colour sets repeat in both directions: 5 gives (5 - 1) mod 4
    // = 0, while -2 gives -3, which must wrap up to 1 and not stay a negative index.
    EXPECT_EQ(UiKit::ball_colors(0), UiKit::BALLS[3]);
    EXPECT_EQ(UiKit::ball_colors(5), UiKit::BALLS[0]);
    EXPECT_EQ(UiKit::ball_colors(-2), UiKit::BALLS[1]);
    EXPECT_EQ(UiKit::ball_colors(2).mid, QColor(0xe5397f));
    const std::pair<const char*, QColor> states[] = {
        {"won", UiKit::SUCCESS},    {"lost", UiKit::DANGER},     {"rejected", UiKit::DANGER},
        {"void", UiKit::WARNING},   {"refunded", UiKit::WARNING}, {"reversed", UiKit::WARNING},
        {"accepted", UiKit::VIOLET}, {"sending", UiKit::MUTED},    {"unknown", UiKit::MUTED}};
    for (const auto& [state, color] : states) EXPECT_EQ(UiKit::status_color(state), color) << state;
    // A kind without a style of its own gets the info style.
    EXPECT_EQ(UiKit::toast_style("info").bg, UiKit::toast_style("whatever").bg);
    EXPECT_EQ(UiKit::toast_style("info").bg, UiKit::at(UiKit::PANEL_2, 96));
    // rgb() leaves the alpha out, so only the colour itself is compared here.
    EXPECT_EQ(UiKit::toast_style("error").bg.rgb(), QColor(0x5b1225).rgb());
    EXPECT_EQ(UiKit::lightened(QColor(0, 0, 0), 0.5), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    // Darkening scales the colour channels and keeps the alpha.
    EXPECT_EQ(UiKit::darkened(QColor::fromRgbF(1, 1, 1, 0.5f), 0.5), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(UiKit, CheckBoxMarksAreDrawnToSize) {
    KitCheckBox box("Save password", true, 24);
    ASSERT_EQ(box.on_mark().size(), QSize(33, 33));
    EXPECT_EQ(KitCheckBox::edge_for(33), 2);
    const QImage& off = box.off_mark();
    // The frame is 2 pixels wide on a side of 33: columns 0 and 1 are gold on the left, 31 and 32
    // on the right. Column 2 and the middle stay clear.
    EXPECT_EQ(off.pixelColor(1, 16), UiKit::GOLD_2);
    EXPECT_EQ(off.pixelColor(31, 16), UiKit::GOLD_2);
    EXPECT_EQ(off.pixelColor(2, 16).alpha(), 0);
    EXPECT_EQ(off.pixelColor(16, 16).alpha(), 0);
    const QImage& on = box.on_mark();
    EXPECT_EQ(on.pixelColor(1, 1), UiKit::GOLD);
    // The tick's corner at (0.42, 0.70) of the side.
    EXPECT_EQ(on.pixelColor(int(0.42 * 33), int(0.70 * 33)), UiKit::GOLD_INK);
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
}

// Shown on a scaled window, the marks are made again in its device pixels:
// the frame keeps its width in layout pixels and the tick its place.
TEST(UiKit, CheckBoxMarksFollowTheScaleTheyAreShownAt) {
    KitCheckBox box("Save password", false, 24);
    box.resize(box.sizeHint());
    struct Case {
        double k;
        int side;
        int last_edge_px;  // the frame's last device pixel column
    };
    // At 2.0 the side is 66 and the frame 4 pixels, columns 0 to 3. At 0.5625 the side is 18.56,
    // rounded to 19, and the frame 1.125, rounded to 1, so only column 0. Ending at 1.0 shows that
    // the marks also return to their plain size.
    for (const Case& c : {Case{2.0, 66, 3}, Case{0.5625, 19, 0}, Case{1.0, 33, 1}}) {
        QImage img((QSizeF(box.size()) * c.k).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(c.k, c.k);
        // The marks take their scale from the painter while painting, so off_mark() and on_mark()
        // are read only after this call.
        box.render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        p.end();
        const QImage& off = box.off_mark();
        ASSERT_EQ(off.size(), QSize(c.side, c.side)) << "at " << c.k;
        EXPECT_EQ(off.pixelColor(c.last_edge_px, c.side / 2), UiKit::GOLD_2) << "at " << c.k;
        EXPECT_EQ(off.pixelColor(c.last_edge_px + 1, c.side / 2).alpha(), 0) << "at " << c.k;
        EXPECT_EQ(box.on_mark(), KitCheckBox::make_on_mark(33, c.k)) << "at " << c.k;
    }
    // The scale changes the pictures only; the height asked of the layout stays the same.
    EXPECT_EQ(box.sizeHint().height(), KitCheckBox::MIN_HEIGHT);
}

TEST_F(UiKitTest, KitButtonsClickOnEveryPress) {
    for (QPushButton* b : {UiKit::primary("a"), UiKit::secondary("b"), UiKit::ghost("c"), UiKit::danger("d")}) {
        b->setParent(host.get());
        b->resize(200, 80);
        b->show();
        // Taken anew for each button, since the total keeps growing through the loop.
        const int before = sounds_played();
        tap(b);
        EXPECT_EQ(sounds_played(), before + 1) << b->text().toStdString();
    }
}

TEST_F(UiKitTest, FourteenPixelsIsATapFifteenIsADrag) {
    auto* button = UiKit::secondary("Row");
    button->setParent(host.get());
    button->setGeometry(0, 0, 300, 80);
    button->show();
    UiKit::scroll_friendly(button);
    UiKit::scroll_friendly(button);  // once is enough
    QSignalSpy clicks(button, &QPushButton::clicked);

    press(button, QPointF(100, 40));
    // Exactly 14 pixels along x still counts as a tap.
    move(button, QPointF(114, 40));
    release(button, QPointF(114, 40));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(UiKit::was_drag(button));

    press(button, QPointF(100, 40));
    // 55 - 40 = 15 pixels, this time along y, passes the limit. The flag then holds until the next
    // press, so coming back to within 5 pixels does not restore the click.
    move(button, QPointF(100, 55));
    move(button, QPointF(100, 45));  // back inside the slop: still a drag
    release(button, QPointF(100, 45));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(UiKit::was_drag(button));

    press(button, QPointF(100, 40));
    // The press itself clears the flag, before any release.
    EXPECT_FALSE(UiKit::was_drag(button));
    release(button, QPointF(100, 40));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(UiKitTest, DragOnAButtonScrollsTheListWithoutClicking) {
    auto* scroll = new QScrollArea(host.get());
    scroll->setGeometry(0, 0, 400, 300);
    auto* rows = UiKit::vbox(0);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 20; ++i) {
        buttons << UiKit::secondary(QString::number(i), 80);
        rows->add(buttons.last());
    }
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->show();
    UiKit::keep_scrollable(scroll);
    // Lets the keeper's sweep reach the rows; until then their buttons lack the drag rules.
    clock->advance(Clock::FRAME_MS);
    QPushButton* b = buttons[1];
    QSignalSpy clicks(b, &QPushButton::clicked);
    // A finger stays where it is on the glass while the list moves under it.
    const QPoint at = b->mapToGlobal(QPoint(50, 40));
    press(b, QPointF(50, 40));
    move(b, b->mapFromGlobal(at - QPoint(0, 30)));
    // The position is mapped again for each move because the button travels with the list. Once
    // the list has scrolled 30, a finger 60 above its start is at y = 40 - 60 + 30 = 10 on the
    // button.
    move(b, b->mapFromGlobal(at - QPoint(0, 60)));
    release(b, b->mapFromGlobal(at - QPoint(0, 60)));
    EXPECT_EQ(clicks.count(), 0);
    // The list follows the finger one to one: 60 pixels up scrolls by 60.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 60);
}

TEST_F(UiKitTest, KeptScrollableListIsSweptOncePerFrame) {
    auto* scroll = new QScrollArea(host.get());
    auto* rows = UiKit::vbox(0);
    scroll->setWidget(rows);
    scroll->show();
    ScrollKeeper* keeper = UiKit::keep_scrollable(scroll);
    // Asking again for the same area returns the keeper it already has.
    EXPECT_EQ(UiKit::keep_scrollable(scroll), keeper);
    clock->advance(Clock::FRAME_MS);
    ASSERT_EQ(keeper->sweeps(), 1);
    QList<QPushButton*> added;
    for (int i = 0; i < 50; ++i) {
        added << UiKit::secondary(QString::number(i));
        rows->add(added.last());
    }
    EXPECT_TRUE(keeper->pending());
    clock->advance(Clock::FRAME_MS * 3);
    // Fifty rows added between two frames share one sweep, and the two idle frames after it add
    // none, so the count goes from 1 to 2.
    EXPECT_EQ(keeper->sweeps(), 2);
    for (QPushButton* b : added) EXPECT_FALSE(UiKit::was_drag(b));
    // Every new row took the tap rules.
    press(added[0], QPointF(10, 10));
    // 30 pixels is past the tap limit, so the flag is set only if the sweep reached this row.
    move(added[0], QPointF(10, 40));
    EXPECT_TRUE(UiKit::was_drag(added[0]));
}
