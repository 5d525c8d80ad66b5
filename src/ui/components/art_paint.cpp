/*
 * Paints glows, tinted images and numbered balls, and splits large or scattered repaints into
 * clipped pieces. The glow and the ball's texture both go through the image painter, which gets
 * its tinted copy from a cache shared by the whole program. The band, exposed-area and target-clip
 * helpers work out their clips in device pixels and convert them back to the painter's
 * coordinates. The last two handle a system clip of several rectangles and step aside when the
 * painter already has a clip of its own.
 */
#include "ui/components/art_paint.h"

#include "services/fx.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QHash>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Tinted copies by image and tint: the animated pages paint the same few
// every frame.
constexpr int TINT_CACHE_MAX = 64;

QHash<QPair<qint64, QRgb>, QImage>& tint_cache() {
    static QHash<QPair<qint64, QRgb>, QImage> cache;
    return cache;
}
}  // namespace

void ArtPaint::glow(QPainter& p, QPointF c, double radius, const QColor& tint, double alpha) {
    Fx* fx = Fx::instance();
    if (!fx || radius <= 0) return;
    QColor t = tint;
    // The tint's own alpha is dropped, so strength comes from alpha alone and glows differing only
    // in tint alpha share one cached copy.
    t.setAlpha(255);
    p.save();
    p.setOpacity(p.opacity() * alpha);
    image(p, fx->glow(), QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), t);
    p.restore();
}

QImage ArtPaint::tinted(const QImage& img, const QColor& tint) {
    if (img.isNull()) return {};
    if (tint == QColor(Qt::white)) return img;
    auto& cache = tint_cache();
    // An image's cacheKey changes when its pixels are modified, so an altered image misses here
    // instead of getting its old tint.
    const QPair<qint64, QRgb> key{img.cacheKey(), tint.rgba()};
    const bool keep = PaintCache::keeping();
    if (const auto it = cache.constFind(key); keep && it != cache.constEnd()) return it.value();
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter q(&out);
    q.setCompositionMode(QPainter::CompositionMode_Multiply);
    q.fillRect(out.rect(), tint);
    // Multiply fills the transparent parts too; keep the image's own alpha.
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    q.drawImage(0, 0, img);
    q.end();
    if (!keep) return out;
    // A full cache is emptied whole, not trimmed: the 65th entry clears the other 64 and starts
    // again.
    if (cache.size() >= TINT_CACHE_MAX) cache.clear();
    cache.insert(key, out);
    return out;
}

void ArtPaint::image(QPainter& p, const QImage& img, const QRectF& rect, const QColor& tint, double opacity) {
    if (img.isNull() || rect.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(rect, tinted(img, tint));
    p.restore();
}

void ArtPaint::ball(QPainter& p, QPointF c, double d, int n) {
    const QRectF square(c.x() - d / 2, c.y() - d / 2, d, d);
    if (Fx* fx = Fx::instance()) image(p, fx->ball_tex(n), square);
    const QString text = QString::number(n);
    // Two digits get a smaller font so they fit: at d = 50 a single digit is 18 and a pair 15. The
    // floor of 1 keeps a tiny ball from asking for size 0.
    QFont font = UiKit::sized(UiKit::black_font(), std::max(1, int((text.size() == 1 ? 0.36 : 0.30) * d)));
    p.save();
    p.setFont(font);
    p.setPen(UiKit::ball_colors(n).dark);
    p.drawText(square, Qt::AlignCenter, text);
    p.restore();
}

void ArtPaint::in_bands(QPainter& p, const QRectF& area, const std::function<void(QPainter&)>& draw, int rows) {
    rows = std::max(1, rows);
    const QTransform device = p.deviceTransform();
    const double sy = device.m22();
    // A level band in device pixels maps back to a level rectangle only under plain scaling and
    // moving, and the inverse must exist. Turned, sheared or vertically flipped painters get one
    // unbanded call.
    if (device.type() > QTransform::TxScale || sy <= 0 || !device.isInvertible()) {
        draw(p);
        return;
    }
    // Whole device pixels, a little past the picture, which may be rounded
    // to the nearest pixel or a pixel bigger where it lands.
    const QRectF on_device = device.mapRect(area);
    const int top = int(std::floor(on_device.top())) - 3;
    const int bottom = int(std::ceil(on_device.bottom())) + 3;
    if (bottom - top <= rows) {
        draw(p);
        return;
    }
    const int left = int(std::floor(on_device.left())) - 3;
    const int right = int(std::ceil(on_device.right())) + 3;
    const QTransform to_logical = device.inverted();
    // An area covering device rows 0 to 150 grows to -3 to 153; with 64 rows the bands start at
    // -3, 61 and 125, the last one 28 rows high.
    for (int y = top; y < bottom; y += rows) {
        const QRect band(QPoint(left, y), QPoint(right - 1, std::min(bottom, y + rows) - 1));
        // Each band's clip intersects the caller's, so it must be undone before the next;
        // otherwise the second band would meet the first and be empty.
        p.save();
        p.setClipRect(to_logical.mapRect(QRectF(band)), Qt::IntersectClip);
        draw(p);
        p.restore();
    }
}

void ArtPaint::each_exposed(QPainter& p, const std::function<void(const QRectF& area)>& draw) {
    const QPaintEngine* engine = p.paintEngine();
    const QRegion exposed = engine ? engine->systemClip() : QRegion();
    // A painter with its own clip is left alone, because the loop replaces the clip and switches
    // clipping off at the end.
    if (exposed.rectCount() <= 1 || p.hasClipping()) {
        draw(QRectF());
        return;
    }
    const QTransform world = p.worldTransform();
    const QTransform device = p.deviceTransform();
    // The painter's coordinates whose device transform is none: the clip
    // is set in device pixels, as the system clip is.
    const QTransform in_pixels = device.inverted() * world;
    const QTransform to_painter = device.inverted();
    for (const QRect& r : exposed) {
        p.setWorldTransform(in_pixels);
        p.setClipRect(r);
        // The clip stays where it was set in pixels, while draw gets the caller's coordinates
        // back.
        p.setWorldTransform(world);
        draw(to_painter.mapRect(QRectF(r)));
    }
    p.setClipping(false);
}

bool ArtPaint::clip_to(QPainter& p, const QRectF& target, const QRect& bounds) {
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || p.hasClipping() || engine->systemClip().rectCount() <= 1) return false;
    const QTransform world = p.worldTransform();
    const QTransform device = p.deviceTransform();
    const QRect px = device.mapRect(target).toAlignedRect() & device.mapRect(QRectF(bounds)).toAlignedRect();
    // If even one pixel of the target within bounds lies outside the system clip, the plain
    // rectangle would not be equivalent, so the painter is left untouched.
    if (!(QRegion(px) - engine->systemClip()).isEmpty()) return false;
    p.setWorldTransform(device.inverted() * world);
    p.setClipRect(px);
    p.setWorldTransform(world);
    return true;
}
