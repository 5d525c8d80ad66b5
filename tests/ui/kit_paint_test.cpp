#include "ui/kit_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {
QSet<QPair<double, double>> as_set(const QPolygonF& poly) {
    QSet<QPair<double, double>> out;
    for (QPointF p : poly) out.insert({p.x(), p.y()});
    return out;
}
}  // namespace

TEST(KitPaint, ConvexHullKeepsOnlyTheOuterCorners) {
    struct Case {
        const char* name;
        QPolygonF in;
        QPolygonF corners;
    };
    const Case cases[] = {
        {"square with inside and edge points",
         QPolygonF({{0, 0}, {2, 2}, {4, 0}, {1, 1}, {4, 4}, {2, 0}, {0, 4}, {0, 2}, {3, 1}}),
         QPolygonF({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
        {"repeated points", QPolygonF({{1, 1}, {0, 0}, {1, 1}, {2, 0}, {0, 0}, {1, 2}}),
         QPolygonF({{0, 0}, {2, 0}, {1, 2}})},
        {"triangle", QPolygonF({{5, 5}, {0, 0}, {10, 0}}), QPolygonF({{0, 0}, {10, 0}, {5, 5}})},
    };
    for (const Case& c : cases) {
        const QPolygonF hull = KitPaint::convex_hull(c.in);
        EXPECT_EQ(hull.size(), c.corners.size()) << c.name;
        EXPECT_EQ(as_set(hull), as_set(c.corners)) << c.name;
    }
    // Too few points to wrap come back sorted.
    EXPECT_EQ(KitPaint::convex_hull(QPolygonF({{3, 1}, {1, 2}})), QPolygonF({{1, 2}, {3, 1}}));
    EXPECT_TRUE(KitPaint::convex_hull(QPolygonF()).isEmpty());
}

TEST(KitPaint, ColourHelpersClampTheirAmount) {
    const QColor red(255, 0, 0, 40);
    EXPECT_NEAR(KitPaint::with_alpha(red, 0.5).alphaF(), 0.5, 1e-4);
    EXPECT_EQ(KitPaint::with_alpha(red, 1.7).alpha(), 255);
    EXPECT_EQ(KitPaint::with_alpha(red, -1.0).alpha(), 0);
    EXPECT_EQ(KitPaint::with_alpha(red, 0.5).rgb(), red.rgb());

    const QColor a = QColor::fromRgbF(0, 0.2f, 1, 0);
    const QColor b = QColor::fromRgbF(1, 0.6f, 0, 1);
    EXPECT_EQ(KitPaint::mix(a, b, -3.0), a);
    EXPECT_EQ(KitPaint::mix(a, b, 9.0), b);
    const QColor half = KitPaint::mix(a, b, 0.5);
    EXPECT_NEAR(half.redF(), 0.5, 1e-4);
    EXPECT_NEAR(half.greenF(), 0.4, 1e-4);
    EXPECT_NEAR(half.alphaF(), 0.5, 1e-4);
}

namespace {
// The pen KitPaint's arcs and circles stand for, stroked along their points.
void stroked(QPainter& p, const QPolygonF& points, bool closed, const QColor& color, double width) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (closed)
        p.drawPolygon(points);
    else
        p.drawPolyline(points);
}

QImage backdrop(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x10, 0x14, 0x30));
    return img;
}

// How far a picture is from a reference over the pixels the reference's
// paint reached: the largest channel gap, and how many of those pixels are
// off by more than edge smoothing shifts them (a tenth of full scale).
struct Gap {
    int peak = 0;
    int off = 0;
    int painted = 0;
};

Gap gap_over(const QImage& a, const QImage& reference, const QImage& backdrop) {
    Gap g;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = reference.pixel(x, y);
            if (q == backdrop.pixel(x, y) && p == q) continue;
            ++g.painted;
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            g.peak = std::max(g.peak, d);
            if (d > 26) ++g.off;
        }
    return g;
}
}  // namespace

// Arcs and circles look as their points stroked with the pen look, at the
// sizes, widths, segment counts and scales the widgets use them with: thick
// and thin pens, coarse and fine polylines, arcs past a whole turn and
// backwards, hairlines on the device.
TEST(KitPaint, ArcsAndCirclesLookAsTheirStrokedPoints) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        bool closed;
        double r, from, to;
        int segments;
        double width, scale;
    };
    const Case cases[] = {
        {"ring arc", false, 60, -pi / 2, 0.9 * pi, 72, 8.4, 0.675},
        {"ring arc, glow", false, 60, -pi / 2, 1.2 * pi, 72, 15.1, 1.5},
        {"bezel", false, 74, 0.95 * pi, 1.85 * pi, 32, 3, 1.0},
        {"emblem arc", false, 30, 4.2, 4.2 + 1.6 * pi, 64, 3, 0.675},
        {"coarse arc", false, 40, 1.08 * pi, 1.38 * pi, 10, 6, 1.5},
        {"backwards past a turn", false, 45, 2.5 * pi, -0.1, 90, 5, 1.0},
        {"wide pen on a small arc", false, 9, 0, 1.4 * pi, 24, 6, 2.0},
        {"full turn", false, 50, -pi / 2, 1.5 * pi, 72, 6, 1.0},
        {"rim", true, 30, 0, 0, 96, 6, 0.675},
        {"coarse circle", true, 12, 0, 0, 16, 4, 1.5},
        {"circle past its pen", true, 3, 0, 0, 16, 8, 1.0},
        {"hairline", true, 50, 0, 0, 72, 1.2, 0.675},
        {"one pixel", false, 50, 0, pi, 40, 1, 1.0},
    };
    const QColor color(245, 184, 46, 200);
    for (const Case& c : cases) {
        const QSize size(int(std::ceil((2 * c.r + c.width + 8) * c.scale)),
                         int(std::ceil((2 * c.r + c.width + 8) * c.scale)));
        const QPointF centre(c.r + c.width / 2 + 4.3, c.r + c.width / 2 + 3.6);
        QImage kit = backdrop(size), stroke = backdrop(size);
        {
            QPainter p(&kit);
            p.scale(c.scale, c.scale);
            if (c.closed)
                KitPaint::circle(p, centre, c.r, c.segments, color, c.width);
            else
                KitPaint::arc(p, centre, c.r, c.from, c.to, c.segments, color, c.width);
        }
        {
            QPainter p(&stroke);
            p.scale(c.scale, c.scale);
            const double to = c.closed ? 2 * pi : c.to;
            stroked(p, KitPaint::arc_points(centre, c.r, c.from, to, c.segments), c.closed, color, c.width);
        }
        // Edges differ by a shade here and there, where the stroke's round
        // joins overlap along the rim; nothing moves.
        const Gap g = gap_over(kit, stroke, backdrop(size));
        EXPECT_GT(g.painted, 0) << c.name;
        EXPECT_LE(g.peak, 96) << c.name;
        EXPECT_LE(g.off * 25, g.painted) << c.name;
    }
}
