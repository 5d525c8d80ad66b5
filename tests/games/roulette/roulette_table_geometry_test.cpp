// The roulette table's fit, perspective and hit testing in both variants:
// the fitted sizes of two views, taps on and near every kind of grid line,
// and every bet's zone lying on its own hit region.
#include "games/roulette/roulette_table_geometry.h"

#include "core/roulette_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Geometry = RouletteTableGeometry;

class RouletteGeometryTest : public ::testing::Test {
protected:
    void TearDown() override { RouletteLayout::set_variant(RouletteLayout::SLUG); }
};

// A point given in cells from the grid's far-left corner (x from the edge of
// the zero column, y from the far edge), in view coordinates.
QPointF at_cells(const Geometry& geo, double fx, double fy) {
    const Geometry::Geom& g = geo.geom();
    return geo.to_screen(QPointF(g.x0 + g.zero_w + fx * g.cw, g.y0 + fy * g.ch));
}

QString spot_id_at(const Geometry& geo, QPointF p) {
    const std::optional<RouletteLayout::Spot> s = geo.spot_at(p);
    return s ? RouletteLayout::spot_id(s->type, s->selection) : QStringLiteral("-");
}

void expect_near(QPointF a, QPointF b, double tol = 0.01) {
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
}

}  // namespace

TEST_F(RouletteGeometryTest, FitsAWideViewAtFullWidth) {
    const Geometry geo(QSizeF(900, 420), 20);
    const Geometry::Geom& g = geo.geom();
    EXPECT_DOUBLE_EQ(g.lw, 900);
    EXPECT_DOUBLE_EQ(g.rail, 14);
    EXPECT_NEAR(g.cw, 61.77, 0.01);
    EXPECT_NEAR(g.ch, 84.00, 0.01);
    EXPECT_NEAR(g.row_h, 60.48, 0.01);
    EXPECT_NEAR(g.grid_h, 252.01, 0.01);
    EXPECT_NEAR(g.lh, 400.97, 0.01);
    const QPolygonF& q = geo.felt_quad();
    expect_near(q[0], QPointF(63, 55.16));
    expect_near(q[1], QPointF(837, 55.16));
    expect_near(q[2], QPointF(900, 400));
    expect_near(q[3], QPointF(0, 400));
    EXPECT_NEAR(geo.edge_slope(), 0.1827, 0.0001);
    // Farther spots are smaller.
    EXPECT_NEAR(geo.chip_width("straight:3"), 46.6, 0.1);
    EXPECT_NEAR(geo.chip_width("straight:17"), 48.0, 0.1);
    EXPECT_NEAR(geo.chip_width("straight:1"), 49.6, 0.1);
    EXPECT_NEAR(geo.local_scale(QPointF(g.lw / 2, 0)), 0.86, 0.005);
    EXPECT_NEAR(geo.local_scale(QPointF(g.lw / 2, g.lh - 1)), 1.0, 0.005);
    // The mapping and its inverse.
    for (const QPointF lp : {QPointF(0, 0), QPointF(450, 200), QPointF(899, 400), QPointF(12.5, 300)})
        expect_near(geo.to_layout(geo.to_screen(lp)), lp, 1e-6);
    expect_near(geo.to_screen(QPointF(g.lw, g.lh)), q[2], 1e-6);
    // A chip stands a little nearer than its zone's centre.
    const QPointF centre = geo.spot_center("straight:17");
    expect_near(geo.chip_anchor("straight:17", 40), centre + QPointF(0, 0.18 * 40), 1e-9);
}

TEST_F(RouletteGeometryTest, ShrinksToFitALowView) {
    const Geometry geo(QSizeF(1000, 300), 20);
    EXPECT_NEAR(geo.geom().lw, 726.2, 0.1);
    const QPolygonF& q = geo.felt_quad();
    EXPECT_NEAR(q[3].y() - q[0].y(), 280.0, 0.01);
    EXPECT_NEAR(q[0].y(), 0.0, 0.01);
    EXPECT_NEAR(q[3].x(), 136.9, 0.1);
    EXPECT_NEAR(q[2].x(), 863.1, 0.1);
    // A tiny view still lays out at the least size.
    const Geometry tiny(QSizeF(10, 10), 12);
    EXPECT_GE(tiny.geom().lw, 1.0);
    EXPECT_GT(tiny.geom().cw, 0.0);
}

TEST_F(RouletteGeometryTest, TapsGiveTheBetOfTheirLineOrBox) {
    struct Case {
        bool american;
        double fx, fy;  // cells from the grid's far-left corner
        QString spot;   // "-" for nothing
    };
    const double bottom_row = Geometry::ROWS;  // the grid's near edge, in cells
    const double dozen = bottom_row + 0.5 * Geometry::ROW_RATIO;
    const double even = bottom_row + 1.5 * Geometry::ROW_RATIO;
    const Case cases[] = {
        // Cells, the far edge (no bet) and the right edge by the "2 TO 1" boxes.
        {false, 5.5, 1.5, "straight:17"},
        {false, 5.5, 0.1, "straight:18"},
        {false, 11.9, 0.5, "straight:36"},
        {false, 11.9, 0.9, "split:35-36"},
        {false, 5.0, 1.5, "split:14-17"},
        {false, 5.5, 1.0, "split:17-18"},
        {false, 1.0, 1.0, "corner:2-3-5-6"},
        // Just below the grid's near edge: streets, lines and the first four, never a dozen.
        {false, 5.5, 3.1, "street:16-17-18"},
        {false, 5.1, 3.1, "line:13-14-15-16-17-18"},
        {false, 0.1, 3.1, "basket:0-1-2-3"},
        {false, -0.1, 3.1, "basket:0-1-2-3"},
        // The zero's edge.
        {false, 0.05, 0.5, "split:0-3"},
        {false, -0.1, 1.5, "split:0-2"},
        {false, 0.05, 2.5, "split:0-1"},
        {false, 0.05, 1.0, "trio:0-2-3"},
        {false, 0.05, 2.0, "trio:0-1-2"},
        {false, -0.6, 1.5, "straight:0"},
        {false, -0.6, 0.3, "straight:0"},
        // Outside boxes and blank corners.
        {false, 12.3, 0.5, "column:3"},
        {false, 12.3, 2.5, "column:1"},
        {false, 12.3, 1.2, "column:2"},
        {false, 5.5, dozen, "dozen:2"},
        {false, 0.5, dozen, "dozen:1"},
        {false, 11.5, dozen, "dozen:3"},
        {false, 0.5, even, "low"},
        {false, 5.5, even, "red"},
        {false, 7.5, even, "black"},
        {false, 11.5, even, "high"},
        {false, -0.6, dozen, "-"},
        {false, 12.3, even, "-"},
        // The American zeros.
        {true, 0.05, 1.3, "split:2-00"},
        {true, 0.05, 1.5, "trio:0-2-00"},
        {true, 0.05, 1.7, "split:0-2"},
        {true, 0.05, 0.5, "split:3-00"},
        {true, 0.05, 2.5, "split:0-1"},
        {true, 0.05, 1.0, "trio:2-3-00"},
        {true, 0.05, 2.0, "trio:0-1-2"},
        {true, 0.05, 3.0, "topline:0-1-2-3-00"},
        {true, -0.6, 1.5, "split:0-00"},
        {true, -0.6, 1.2, "straight:00"},
        {true, -0.6, 0.4, "straight:00"},
        {true, -0.6, 1.75, "straight:0"},
        {true, 5.5, 1.5, "straight:17"},
        {true, 5.1, 3.1, "line:13-14-15-16-17-18"},
    };
    for (const QSizeF view : {QSizeF(900, 420), QSizeF(1000, 300)}) {
        const Geometry geo(view, 20);
        for (const Case& c : cases) {
            RouletteLayout::set_variant(c.american ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
            EXPECT_EQ(spot_id_at(geo, at_cells(geo, c.fx, c.fy)), c.spot)
                << view.width() << "x" << view.height() << (c.american ? " US " : " EU ") << c.fx << ", " << c.fy;
        }
    }
}

TEST_F(RouletteGeometryTest, NothingOffTheBettingArea) {
    const Geometry geo(QSizeF(900, 420), 20);
    const Geometry::Geom& g = geo.geom();
    for (const QPointF p : {QPointF(1, 1), QPointF(2, 300), QPointF(450, 410), QPointF(899, 60), QPointF(-5, 200)})
        EXPECT_FALSE(geo.spot_at(p)) << p.x() << ", " << p.y();
    // The rail lies inside the trapezoid but holds no bet.
    for (const QPointF lp : {QPointF(g.rail / 2, g.lh / 2), QPointF(g.lw / 2, g.rail / 2), QPointF(g.lw - 3, g.lh - 3)})
        EXPECT_FALSE(geo.spot_at(geo.to_screen(lp))) << lp.x() << ", " << lp.y();
}

TEST_F(RouletteGeometryTest, EveryBetsZoneLiesOnItsOwnHitRegion) {
    for (const bool us : {false, true}) {
        RouletteLayout::set_variant(us ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
        for (const QSizeF view : {QSizeF(900, 420), QSizeF(1000, 300), QSizeF(640, 360)}) {
            const Geometry geo(view, 20);
            for (const QString& type : us ? RouletteLayout::OFFERED_TYPES_US : RouletteLayout::OFFERED_TYPES) {
                for (const QString& sel : RouletteLayout::selections_of(type, us)) {
                    const QString spot = RouletteLayout::spot_id(type, sel);
                    const QRectF zone = geo.spot_rect(type, sel);
                    ASSERT_FALSE(zone.isEmpty()) << spot.toStdString();
                    EXPECT_EQ(spot_id_at(geo, geo.to_screen(zone.center())), spot) << (us ? "US" : "EU");
                }
            }
        }
    }
    const Geometry geo(QSizeF(900, 420), 20);
    EXPECT_EQ(geo.spot_rect("bogus", "1"), QRectF());
    EXPECT_EQ(geo.spot_rect("straight", "37"), QRectF());
}

TEST_F(RouletteGeometryTest, InsideZonesAreTheirHitRegions) {
    // The edges of a band belong to it and just outside does not.
    RouletteLayout::set_variant(RouletteLayout::SLUG);
    const Geometry geo(QSizeF(900, 420), 20);
    const QRectF split = geo.spot_rect("split", "17-20");
    const QPointF mid = split.center();
    const double step = 0.02 * geo.geom().cw;
    EXPECT_EQ(spot_id_at(geo, geo.to_screen(QPointF(split.left() + step, mid.y()))), "split:17-20");
    EXPECT_EQ(spot_id_at(geo, geo.to_screen(QPointF(split.right() - step, mid.y()))), "split:17-20");
    EXPECT_EQ(spot_id_at(geo, geo.to_screen(QPointF(split.left() - step, mid.y()))), "straight:17");
    EXPECT_EQ(spot_id_at(geo, geo.to_screen(QPointF(split.right() + step, mid.y()))), "straight:20");
    // 00's half of the zero column, and 0-00's zone starting into the column.
    RouletteLayout::set_variant(RouletteLayout::SLUG_US);
    const QRectF zz = geo.spot_rect("straight", "00"), z = geo.spot_rect("straight", "0");
    EXPECT_DOUBLE_EQ(zz.bottom(), z.top());
    EXPECT_NEAR(geo.spot_rect("split", "0-00").left() - geo.geom().x0, Geometry::ZERO_SPLIT_START * geo.geom().zero_w, 1e-9);
}
