#include "ui/kit_paint.h"

#include <gtest/gtest.h>

#include <QSet>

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
