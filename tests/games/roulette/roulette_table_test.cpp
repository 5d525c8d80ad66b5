// The roulette table as a widget: pointer input and hover, when the print is
// baked, what the marks show (winners, stacks, lock, hover, tooltip) and the
// flash.
#include "games/kit/screen/pointer_input.h"
#include "image_gap.h"
#include "service_fixture.h"

#include "core/roulette_layout.h"
#include "games/roulette/roulette_table.h"
#include "services/fx.h"
#include "ui/paint_cache.h"

#include <QPainter>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// Each test starts with a European table in a parent window. Tests that need the American one, or
// services of another kind, call make_table again themselves.
class RouletteTableTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        make_table(false);
    }
    void TearDown() override {
        // The keeping switch and the variant are static state that outlives the test, so both go
        // back to their defaults here for whichever test runs next.
        PaintCache::set_keeping(true);
        // The table is a child of the window and is also owned by its own pointer. It has to go
        // first: a window destroyed before it would delete it as a child, and the pointer would
        // then delete it again.
        table.reset();
        window.reset();
        RouletteLayout::set_variant(RouletteLayout::SLUG);
        ServiceFixture::TearDown();
    }
    // Replaces the table and its window. The variant is set between dropping the old table and
    // building the new one, so that neither lives through a change of layout.
    void make_table(bool american) {
        table.reset();
        window.reset();
        RouletteLayout::set_variant(american ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
        window = std::make_unique<QWidget>();
        window->resize(1100, 600);
        table = std::make_unique<RouletteTable>(window.get());
        // The offset of (100, 50) keeps the table's own coordinates apart from the window's, which
        // the test of global centres depends on.
        table->setGeometry(100, 50, 900, 420);
        table->set_embedded(true, 20);
        window->show();
    }
    // The table painted over a grey backdrop, at k device pixels per layout pixel.
    QImage shot(double k = 1.0) const {
        QImage img((QSizeF(table->size()) * k).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(128, 128, 128));
        QPainter p(&img);
        p.scale(k, k);
        // With no render flags the widget's background is not filled in, so the grey stays
        // wherever the table itself paints nothing.
        table->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    }
    // A point a quarter of the way into the spot's zone from its far-left corner.
    QPoint inside(const QString& spot) const {
        // The quarter is measured in the flat layout and only then put through the perspective, so
        // the point stays in the zone however the trapezoid narrows. The result is in widget
        // pixels, which match image pixels only for a shot at scale 1.
        const QRectF z = table->table_geometry().spot_rect(spot);
        return table->to_screen(z.topLeft() + QPointF(0.25 * z.width(), 0.25 * z.height())).toPoint();
    }
    QPointF centre(const QString& spot) const { return table->table_geometry().spot_center(spot); }
    void advance(qint64 ms) {
        // Moves the clock a frame at a time, so that animations tick as they would on screen
        // instead of jumping once. The last step is cut short to make the total exact: two and a
        // half frames' worth gives two whole steps and a half one.
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) clock->advance(std::min<qint64>(Clock::FRAME_MS, ms - t));
    }

    // Declared before the table because members are destroyed in reverse order, which again takes
    // the child down before its parent.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RouletteTable> table;
};

// Mean grey of the 5 by 5 pixels around a point, rounded down. The point must lie at least two
// pixels inside the image, or the reads fall outside it.
int brightness(const QImage& img, QPoint at) {
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) sum += qGray(img.pixel(at + QPoint(dx, dy)));
    return sum / 25;
}

}  // namespace

TEST_F(RouletteTableTest, HoverFollowsThePointerAndTapsReportBets) {
    QSignalSpy hovered(table.get(), &RouletteTable::hover_changed);
    QSignalSpy pressed(table.get(), &RouletteTable::spot_pressed);
    send_move(table.get(), centre("straight:17"));
    send_move(table.get(), centre("split:17-20"));
    // Three pixels further down is still the same split, so three moves give only two signals.
    send_move(table.get(), centre("split:17-20") + QPointF(0, 3));
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_EQ(hovered[0][0].toString(), "straight:17");
    EXPECT_EQ(hovered[1][0].toString(), "split:17-20");
    // Leaving the table is reported as a hover on an empty spot.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(table.get(), &leave);
    ASSERT_EQ(hovered.count(), 3);
    EXPECT_EQ(hovered[2][0].toString(), "");

    send_press(table.get(), centre("corner:1-2-4-5"));
    send_press(table.get(), centre("red"), Qt::RightButton);
    send_press(table.get(), QPointF(3, 3));  // off the trapezoid
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].toString(), "corner");
    EXPECT_EQ(pressed[0][1].toString(), "1-2-4-5");

    // Closed betting: no hover, yet taps still reach the screen.
    table->locked = true;
    send_move(table.get(), centre("straight:17"));
    EXPECT_EQ(hovered.count(), 3);
    EXPECT_TRUE(table->hover_spot().isEmpty());
    send_press(table.get(), centre("dozen:2"));
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed[1][0].toString(), "dozen");
    EXPECT_EQ(pressed[1][1].toString(), "2");
}

TEST_F(RouletteTableTest, PhonesShowTheHoverWhileTheFingerIsDown) {
    BuildFeatures phone = dev_features();
    phone.mobile = true;
    make_services(phone);
    // Made after the services so that the table is built under the phone's features, and American
    // because 0-00 is a bet only there.
    make_table(true);
    send_press(table.get(), centre("split:0-00"));
    EXPECT_EQ(table->hover_spot(), "split:0-00");
    // A release names the left button as its cause and no button as still held, which is how Qt
    // describes the last finger lifting.
    QMouseEvent release(QEvent::MouseButtonRelease, centre("split:0-00"), table->mapToGlobal(centre("split:0-00")),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.get(), &release);
    EXPECT_TRUE(table->hover_spot().isEmpty());
}

TEST_F(RouletteTableTest, PrintIsBakedOnlyForSizeEmbeddingAndQuality) {
    shot();
    // Only growth from this count is checked, so it does not matter how many bakes it took to get
    // here.
    const int before = table->bakes;
    ASSERT_GT(before, 0);
    EXPECT_EQ(table->bake().width(), 900);

    // Chips, winner, flash, hover and lock are marks over the print: changing any of them must
    // repaint without baking again.
    table->staged = {{"straight:17", 1000}};
    table->placed = {{"red", 5000}};
    table->winning = 17;
    table->flash("red");
    table->set_hover_spot("split:17-20");
    shot();
    table->locked = true;
    advance(100);
    shot();
    EXPECT_EQ(table->bakes, before);

    // A change is baked by the next paint, however many came before it: a
    // screen being laid out passes through several sizes before its first frame.
    table->resize(800, 400);
    table->resize(760, 380);
    EXPECT_EQ(table->bakes, before);
    shot();
    EXPECT_EQ(table->bakes, before + 1);
    EXPECT_EQ(table->bake().width(), 760);
    table->set_embedded(false, 0);
    shot();
    EXPECT_EQ(table->bakes, before + 2);
    EXPECT_DOUBLE_EQ(table->edge(), RouletteTable::EDGE_STANDALONE);
    services->fx()->set_quality(Fx::LOW);
    shot();
    EXPECT_EQ(table->bakes, before + 3);
    // A paint with nothing changed since the last one reuses the print.
    shot();
    EXPECT_EQ(table->bakes, before + 3);
}

// The paint after a change shows the print of the table as it is then, as
// painting it straight does, never the one kept from before.
TEST_F(RouletteTableTest, ThePaintAfterAChangeShowsThePrintOfTheTableAsItIsNow) {
    table->placed = {{"straight:17", 1000}};
    // Leaves a print at scale 1 behind, so that there is an outdated one to be shown by mistake
    // after the first change.
    shot();
    struct Change {
        const char* what;
        std::function<void()> make;
        double scale;
    };
    // The changes add up in this order: the standalone table still has the 880 by 400 of the step
    // before, and the last one is still at low quality.
    const Change changes[] = {
        {"two sizes in a row", [this] { table->resize(700, 330); table->resize(760, 380); }, 1.0},
        {"a size at another scale", [this] { table->resize(880, 400); }, 1.5},
        {"standalone", [this] { table->set_embedded(false, 0); }, 1.0},
        {"low quality", [this] { services->fx()->set_quality(Fx::LOW); }, 1.0},
        {"embedded again", [this] { table->set_embedded(true, 30); }, 0.5625},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        // Painted first, straight after the change, since this is the paint that could pick up an
        // old print. The one with keeping off is the reference.
        const QImage kept = shot(c.scale);
        PaintCache::set_keeping(false);
        const QImage straight = shot(c.scale);
        PaintCache::set_keeping(true);
        EXPECT_LE(max_channel_gap(kept, straight), 0);
    }
}

// A window shown below or above the layout's scale copies a print kept in
// its own device pixels rather than stretching one baked at the layout's.
TEST_F(RouletteTableTest, PrintIsKeptAtTheScaleItIsShownAt) {
    shot();
    // Width in layout pixels, whatever scale the print was baked at.
    const double lw = table->bake().width() / table->bake().devicePixelRatio();
    // Ends on the scale it began with, so the print must also follow the way back.
    for (const double k : {0.5625, 2.0, 1.0}) {
        QImage img((QSizeF(table->size()) * k).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(k, k);
        table->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        p.end();
        EXPECT_DOUBLE_EQ(table->bake().devicePixelRatio(), k) << "at scale " << k;
        // A part of a pixel counts as a whole one: a width of 900 at 0.5625 is 506.25, so the
        // print is 507 wide. The small subtraction keeps a product that lands a hair above a whole
        // number from gaining a pixel.
        EXPECT_EQ(table->bake().width(), int(std::ceil(lw * k - 1e-6))) << "at scale " << k;
    }
}

TEST_F(RouletteTableTest, WinnerMarksItsPocketAndTheOutsideBetsItWins) {
    struct Case {
        bool american;
        int winning;
        QStringList lit;
        QStringList dark;
    };
    // 17 lights its own box and five outside bets. A zero wins none of the outside bets listed,
    // not even the even numbers or the low ones, and neither American zero lights the other.
    const Case cases[] = {
        {false, 17, {"straight:17", "dozen:2", "column:2", "low", "odd", "black"},
         {"straight:18", "straight:0", "dozen:1", "column:1", "red", "even", "high"}},
        {false, 0, {"straight:0"}, {"red", "black", "even", "low", "dozen:1", "column:3", "straight:3"}},
        {true, RouletteLayout::DOUBLE_ZERO, {"straight:00"}, {"straight:0", "even", "low", "dozen:1"}},
        {true, 0, {"straight:0"}, {"straight:00", "odd"}},
    };
    for (const Case& c : cases) {
        make_table(c.american);
        SCOPED_TRACE(c.winning);
        const QImage plain = shot();
        table->winning = c.winning;
        const QImage marked = shot();
        // Lit boxes must gain more than 5 grey levels, while dark ones must not change at all.
        for (const QString& spot : c.lit)
            EXPECT_GT(brightness(marked, inside(spot)), brightness(plain, inside(spot)) + 5) << spot.toStdString();
        for (const QString& spot : c.dark)
            EXPECT_EQ(brightness(marked, inside(spot)), brightness(plain, inside(spot))) << spot.toStdString();
    }
}

TEST_F(RouletteTableTest, StagedChipsBesidePlacedOnesStandUpAndLeft) {
    const QString spot = "dozen:2";
    table->placed = {{spot, 5000}};
    const QImage placed = shot();
    table->staged = {{spot, 1000}};
    const QImage both = shot();
    // The pixels the staged stack changed lie left of and above the placed stack's foot.
    double sx = 0, sy = 0;
    // The average position of the changed pixels stands for where the staged stack was drawn.
    int n = 0;
    for (int y = 0; y < both.height(); ++y)
        for (int x = 0; x < both.width(); ++x)
            if (both.pixel(x, y) != placed.pixel(x, y)) {
                sx += x;
                sy += y;
                ++n;
            }
    // Also keeps the divisions below from dividing by zero if the staged stack changed nothing.
    ASSERT_GT(n, 50);
    const QPointF foot = table->chip_anchor(spot, table->chip_width(spot));
    EXPECT_LT(sx / n, foot.x() - 2);
    EXPECT_LT(sy / n, foot.y());
}

TEST_F(RouletteTableTest, LockShadesAndHidesTheHover) {
    const QImage open = shot();
    table->set_hover_spot("red");
    const QImage hovered = shot();
    // A hover on red darkens the black numbers.
    EXPECT_LT(brightness(hovered, inside("straight:20")), brightness(open, inside("straight:20")));
    EXPECT_FALSE(table->tooltip_rect().isEmpty());
    table->locked = true;
    const QImage locked = shot();
    table->set_hover_spot("");
    table->locked = true;
    // Locked with a hover set and locked with none must give the same picture, pixel for pixel.
    EXPECT_EQ(locked, shot());
    // 19 is red, so the hover on red cannot be what darkened it: the lock shades the numbers by
    // itself.
    EXPECT_LT(brightness(locked, inside("straight:19")), brightness(open, inside("straight:19")));
    EXPECT_TRUE(table->tooltip_rect().isEmpty());

    table->locked = false;
    // With the label shown elsewhere only the tooltip goes; the hover still darkens the numbers it
    // does not cover.
    table->hover_label_external = true;
    table->set_hover_spot("red");
    EXPECT_TRUE(table->tooltip_rect().isEmpty());
    const QImage external = shot();
    EXPECT_LT(brightness(external, inside("straight:20")), brightness(open, inside("straight:20")));
}

TEST_F(RouletteTableTest, TooltipStaysInsideTheTable) {
    // On a table this small a box centred over the zero at the far left would run off the edge, so
    // it is held 2 pixels inside.
    table->resize(420, 200);
    table->set_hover_spot("straight:0");
    const QRectF box = table->tooltip_rect();
    EXPECT_DOUBLE_EQ(box.left(), 2.0);
    EXPECT_GE(box.top(), 2.0);
    table->set_hover_spot("straight:17");
    const QRectF mid = table->tooltip_rect();
    const QPolygonF quad = table->table_geometry().inset_quad("straight:17", RouletteTable::MARK_INSET);
    // With room to spare, the box ends 6 pixels above the higher of the mark's two far corners and
    // is centred on the mean of all four.
    EXPECT_NEAR(mid.bottom(), std::min(quad[0].y(), quad[1].y()) - 6, 1e-9);
    EXPECT_NEAR(mid.center().x(), (quad[0].x() + quad[1].x() + quad[2].x() + quad[3].x()) / 4, 1e-9);
    EXPECT_EQ(RouletteTable::hover_text("straight:17"), "Number 17  \u00b7  pays 36\u00d7");
    EXPECT_EQ(RouletteTable::hover_text("split:17-20"), "Split 17/20  \u00b7  pays 18\u00d7");
}

TEST_F(RouletteTableTest, FlashFadesOutInFourTenthsOfASecond) {
    table->flash("straight:5");
    EXPECT_DOUBLE_EQ(table->flash_level(), 1.0);
    // Half of the 400 ms gives half the level, as the fade is linear.
    advance(200);
    EXPECT_NEAR(table->flash_level(), 0.5, 0.05);
    // A second flash replaces the first halfway through and starts again at full level.
    table->flash("red");
    EXPECT_EQ(table->flash_spot(), "red");
    EXPECT_DOUBLE_EQ(table->flash_level(), 1.0);
    // Slightly past the end, where the level must rest at exactly zero and not go below.
    advance(420);
    EXPECT_DOUBLE_EQ(table->flash_level(), 0.0);
}

TEST_F(RouletteTableTest, GlobalCentresAreInTheWindowsCoordinates) {
    EXPECT_EQ(table->spot_global_center("straight:17"), centre("straight:17") + QPointF(100, 50));
}

