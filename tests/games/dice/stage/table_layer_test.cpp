/*
 * Checks how a layer's painting is split over the exposed places of a painter: a callback per
 * separate place, or a single one with an empty area when there is nothing to split.
 */
#include <gtest/gtest.h>

#include "games/dice/stage/table_layer.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

TEST(TableLayer, EachExposedRunsOncePerPlaceOrOnceForAPlainPaint) {
    QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    struct Case {
        QRegion clip;
        double scale;
        int calls;
    };
    const QRegion two = QRegion(10, 10, 50, 40) + QRegion(200, 150, 60, 30);
    for (const Case& c : {Case{QRegion(), 1.0, 1}, Case{QRegion(0, 0, 400, 300), 1.5, 1}, Case{two, 1.0, 2}, Case{two, 0.5625, 2}}) {
        QPainter p(&img);
        // Sets the clip that Qt applies underneath the painter's own, in device pixels, so the
        // later scale doesn't affect it.
        p.paintEngine()->setSystemClip(c.clip);
        p.scale(c.scale, c.scale);
        std::vector<QRectF> areas;
        TableLayer::each_exposed(p, [&](const QRectF& area) {
            areas.push_back(area);
            if (!area.isEmpty()) EXPECT_EQ(p.deviceTransform().map(p.clipRegion()).rectCount(), 1);
        });
        // Stops here on a wrong count, since the code below indexes areas.
        ASSERT_EQ(int(areas.size()), c.calls);
        if (c.calls == 1) {
            EXPECT_TRUE(areas[0].isEmpty());
        } else {
            // Each place in the painter's coordinates.
            int k = 0;
            for (const QRect& r : c.clip) {
                // Device pixels divided by the scale: at 0.5625 the place starting at x = 10
                // begins at about 17.78. Areas must come in the region's own order.
                const QRectF expected(r.x() / c.scale, r.y() / c.scale, r.width() / c.scale, r.height() / c.scale);
                EXPECT_NEAR(areas[size_t(k)].left(), expected.left(), 1e-9);
                EXPECT_NEAR(areas[size_t(k)].bottom(), expected.bottom(), 1e-9);
                ++k;
            }
        }
        p.end();
    }
}
