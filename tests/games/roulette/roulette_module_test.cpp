#include "image_gap.h"

#include "core/roulette_layout.h"
#include "services/game_registry.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The featured page's wheel at time t, centred on a square of side 240
// logical pixels at scale, as the lobby paints it.
QImage featured(const QString& slug, double scale, double t, bool keeping) {
    const GameModule* module = GameRegistry::find(slug);
    EXPECT_TRUE(module && module->paint_picture);
    QImage image(QSize(240, 240) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 20, 60));
    if (!module || !module->paint_picture) return image;
    PaintCache::set_keeping(keeping);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        module->paint_picture(p, QPointF(120.3, 118.6), 96.0, t);
    }
    PaintCache::set_keeping(true);
    return image;
}

// Averaged over a few device pixels, where resampling a turned copy's edges
// washes out and a face at the wrong size, place or turn does not.
QImage coarse(const QImage& image) {
    return image.scaled(image.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The turning face is copied from a picture kept per size and scale: at the
// app's window scales and any turn, both variants show the wheel painted
// straight, and the face kept for one scale is not shown at another.
TEST(RouletteFeaturedWheel, TheKeptFaceTurnedShowsTheWheelPaintedStraight) {
    constexpr int TOLERANCE = 12;
    for (const QString& slug : {RouletteLayout::SLUG, RouletteLayout::SLUG_US})
        for (const double scale : {0.5625, 1.0, 1.5, 2.0, 1.0, 0.5625})
            for (const double t : {0.0, 2.3, 11.9}) {
                SCOPED_TRACE(testing::Message() << slug.toStdString() << " scale " << scale << " t " << t);
                const QImage straight = featured(slug, scale, t, false);
                const QImage kept = featured(slug, scale, t, true);
                EXPECT_LE(max_channel_gap(coarse(kept), coarse(straight)), TOLERANCE);
                // A frame's turn apart shows in the average: the check sees the turn.
                EXPECT_GT(max_channel_gap(coarse(kept), coarse(featured(slug, scale, t + 0.25, false))), TOLERANCE);
            }
}

// Each row of the copy starts at the rim's ellipse, not at the edge of what
// is repainted: a part repainted around the whole wheel shows the pixels
// that repainting all of it shows.
TEST(RouletteFeaturedWheel, RepaintedWithinAnyRectAroundItTheWheelIsTheSame) {
    const GameModule* module = GameRegistry::find(RouletteLayout::SLUG);
    ASSERT_TRUE(module && module->paint_picture);
    for (const double scale : {0.5625, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto paint = [&](const QRectF& clip) {
            QImage image(QSize(240, 240) * scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(40, 20, 60));
            QPainter p(&image);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.scale(scale, scale);
            if (!clip.isEmpty()) p.setClipRect(clip);
            module->paint_picture(p, QPointF(120.3, 118.6), 96.0, 3.7);
            return image;
        };
        const QImage whole = paint({});
        // At that turn the wheel's rim and bowl lie within (13.2, 43.7) -
        // (216.3, 197): one close round them, one well clear.
        for (const QRectF& around : {QRectF(11.1, 41.6, 207.3, 157.4), QRectF(4, 20, 226, 212)}) {
            const QImage part = paint(around);
            const QRect inside = QRectF(around.topLeft() * scale, around.bottomRight() * scale)
                                     .toAlignedRect()
                                     .adjusted(1, 1, -1, -1);
            EXPECT_EQ(max_channel_gap(part.copy(inside), whole.copy(inside)), 0)
                << "within " << around.x() << "," << around.y() << " " << around.width() << "x" << around.height();
        }
    }
}

}  // namespace
