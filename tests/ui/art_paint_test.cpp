/*
 * Checks that painting in bands gives the same pixels as painting at once, and that each_exposed
 * calls back with the right places. The first test runs one paint function into two fresh images,
 * whole and through in_bands, and compares them, noting the height of each band on the way. The
 * second sets a system clip on the paint engine, counts the calls and compares their areas with
 * the clip's rectangles. Both paint into a QImage, so no window is needed.
 */
#include "image_gap.h"

#include "ui/components/art_paint.h"
#include "ui/components/game_card_live_dot.h"
#include "ui/components/gloss_button.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Smoothed shapes painted a few rows at a time: the live dot's two discs and
// a gold button's light band, a gradient through the button's rounded shape.
// Each band paints only its rows and each row once, so the bands together
// are the shapes painted at once, to the last bit, at the app's window scales.
TEST(ArtPaintBands, SmoothedShapesInBandsAreTheShapesPaintedAtOnce) {
    const struct {
        const char* what;
        // In logical units, with room around the shape: the larger disc spans 4.4 to 29.2 across,
        // inside 3.3 to 30.3.
        QRectF area;
        // The most device rows one band may have, whatever the scale.
        int rows;
        std::function<void(QPainter&)> paint;
    } cases[] = {
        {"two discs", QRectF(3.3, 4.6, 27, 27), GameCard::LiveDot::BAND_ROWS,
         [](QPainter& q) {
             q.setPen(Qt::NoPen);
             q.setBrush(QColor(255, 59, 79, 120));
             q.drawEllipse(QPointF(16.8, 18.1), 12.4, 12.4);
             q.setBrush(QColor(255, 59, 79));
             q.drawEllipse(QPointF(16.8, 18.1), 6.5, 6.5);
         }},
        {"a band of light through a rounded shape", QRectF(2, 6.5, 180, 58), GlossButton::SHEEN_ROWS,
         [](QPainter& q) {
             QPainterPath shape;
             shape.addRoundedRect(QRectF(2, 6.5, 180, 58), 14, 14);
             QLinearGradient g(QPointF(60, 0), QPointF(100, 30));
             g.setColorAt(0.0, QColor(255, 255, 255, 0));
             g.setColorAt(0.5, QColor(255, 255, 255, 140));
             g.setColorAt(1.0, QColor(255, 255, 255, 0));
             q.save();
             // Intersecting keeps the band's own clip. Replacing it would let each band paint the
             // whole shape and lay the translucent light on several times.
             q.setClipPath(shape, Qt::IntersectClip);
             q.fillRect(QRectF(2, 6.5, 180, 58), g);
             q.restore();
         }},
    };
    for (const auto& c : cases)
        for (const double scale : {0.5625, 1.0, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.what << " at scale " << scale);
            std::vector<int> rows;
            const auto paint = [&](bool bands) {
                // The size is rounded to whole pixels: 200 x 80 at 0.5625 gives 113 x 45.
                QImage image(QSize(200, 80) * scale, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(60, 30, 12));
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(scale, scale);
                if (!bands) {
                    c.paint(p);
                    return image;
                }
                ArtPaint::in_bands(p, c.area, [&](QPainter& q) {
                    // The clip's bounds come in logical units, so they are mapped back to device
                    // pixels; rounding removes the error of the scaling.
                    rows.push_back(int(std::lround(q.deviceTransform().mapRect(q.clipBoundingRect()).height())));
                    c.paint(q);
                }, c.rows);
                return image;
            };
            EXPECT_EQ(max_channel_gap(paint(false), paint(true), true), 0);
            // The discs' 27 units are 54 device rows at scale 2. Only an area taller than the
            // limit has to be split.
            if (scale * c.area.height() > c.rows) EXPECT_GE(rows.size(), 2u);
            for (const int h : rows) EXPECT_LE(h, c.rows);
        }
}

}  // namespace

TEST(ArtPaintPlaces, EachExposedRunsOncePerPlaceOrOnceForAPlainPaint) {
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
        // The system clip is in device pixels and is not affected by the scale set after it.
        p.paintEngine()->setSystemClip(c.clip);
        p.scale(c.scale, c.scale);
        std::vector<QRectF> areas;
        ArtPaint::each_exposed(p, [&](const QRectF& area) {
            areas.push_back(area);
            if (!area.isEmpty()) EXPECT_EQ(p.deviceTransform().map(p.clipRegion()).rectCount(), 1);
        });
        ASSERT_EQ(int(areas.size()), c.calls);
        if (c.calls == 1) {
            // An empty area stands for a plain paint, which is what no clip and a clip of one
            // rectangle both give.
            EXPECT_TRUE(areas[0].isEmpty());
        } else {
            // Each place in the painter's coordinates.
            int k = 0;
            // A region yields its rectangles from the top down, so the one at y 10 comes before
            // the one at y 150.
            for (const QRect& r : c.clip) {
                // Device pixels divided by the scale: at 0.5625 the left edge 10 becomes 17.78 and
                // the bottom edge 50 becomes 88.89.
                const QRectF expected(r.x() / c.scale, r.y() / c.scale, r.width() / c.scale, r.height() / c.scale);
                EXPECT_NEAR(areas[size_t(k)].left(), expected.left(), 1e-9);
                EXPECT_NEAR(areas[size_t(k)].bottom(), expected.bottom(), 1e-9);
                ++k;
            }
        }
        p.end();
    }
}
