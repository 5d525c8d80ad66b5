/*
 * Multiplies images by a colour and keeps the results in one table shared by all callers, keyed by
 * the source image's cache key and the opaque colour. glow() and image() both take their colours
 * from tinted() and apply the alpha apart from it, as painter opacity, so one colour at many
 * alphas needs a single entry. Without the effect service glow() fills a radial gradient instead.
 */
#include "ui/components/tint_paint.h"

#include "services/fx.h"
#include "ui/paint_cache.h"

#include <QHash>
#include <QPainter>
#include <QRadialGradient>

namespace {
QHash<QPair<qint64, QRgb>, QImage>& tint_cache() {
    static QHash<QPair<qint64, QRgb>, QImage> cache;
    return cache;
}
}  // namespace

void TintPaint::glow(QPainter& p, const QRectF& rect, const QColor& color) {
    if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0) return;
    // Stretching the small prepared image costs about half of filling the
    // gradient anew, which counts for the screen-sized glows of the bursts.
    if (Fx* fx = Fx::instance()) {
        const QImage tinted_glow = tinted(fx->glow(), color);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(p.opacity() * color.alphaF());
        p.drawImage(rect, tinted_glow, QRectF(tinted_glow.rect()));
        p.restore();
        return;
    }
    // The stops of the shared glow texture.
    QColor c0 = color, c1 = color, c2 = color;
    c1.setAlphaF(color.alphaF() * 0.55f);
    c2.setAlphaF(0.0f);
    QRadialGradient g(QPointF(0, 0), 1.0);
    g.setColorAt(0.0, c0);
    g.setColorAt(0.35, c1);
    g.setColorAt(1.0, c2);
    p.save();
    // The gradient is set in a unit circle at the origin and stretched to fill rect: a 200 x 100
    // rect gives half axes of 100 and 50.
    p.translate(rect.center());
    p.scale(rect.width() / 2.0, rect.height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    p.restore();
}

QImage TintPaint::tinted(const QImage& img, const QColor& rgb) {
    if (img.isNull()) return img;
    const QRgb key_rgb = rgb.rgb() | 0xff000000u;
    const bool white = key_rgb == 0xffffffffu;
    if (white && img.format() == QImage::Format_ARGB32_Premultiplied) return img;
    auto& cache = tint_cache();
    const QPair<qint64, QRgb> key(img.cacheKey(), key_rgb);
    // While keeping is off the table is neither read nor written, and each call tints anew.
    const bool keep = PaintCache::keeping();
    if (auto it = cache.constFind(key); keep && it != cache.constEnd()) return it.value();
    // Premultiplied, which the raster painter blends without converting.
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!white) {
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(out.rect(), QColor::fromRgb(key_rgb));
        // Multiply leaves transparent pixels coloured; take the alpha back.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, img);
    }
    if (!keep) return out;
    // A full table is emptied whole rather than trimmed. Images already handed out stay valid,
    // since QImage counts the references to its pixels.
    if (cache.size() >= CACHE_LIMIT) cache.clear();
    cache.insert(key, out);
    return out;
}

void TintPaint::image(QPainter& p, const QRectF& rect, const QImage& img, const QColor& tint) {
    if (img.isNull() || tint.alpha() == 0) return;
    // The tint's alpha multiplies the opacity the caller has set: 0.5 under an opacity of 0.5
    // draws at 0.25.
    const double old = p.opacity();
    p.setOpacity(old * tint.alphaF());
    p.drawImage(rect, tinted(img, tint), QRectF(img.rect()));
    p.setOpacity(old);
}
