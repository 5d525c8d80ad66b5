#include "ui/paint_cache.h"

#include "engine/gl/offscreen_renderer.h"
#include "ui/components/art_paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Offsets within a device pixel are kept to this fraction of one, so float
// noise in the transform does not repaint the picture.
constexpr double SUBPIXEL_STEPS = 256.0;

bool keeping_pictures = true;

bool copies_1to1(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Most pictures with a transparent pixel show it in the first row.
bool all_opaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) return false;
    }
    return true;
}

// A device coordinate as a whole pixel and the (quantised) part of one past it.
std::pair<int, double> split_pixel(double v) {
    int whole = int(std::floor(v));
    double part = std::round((v - whole) * SUBPIXEL_STEPS) / SUBPIXEL_STEPS;
    if (part >= 1.0) {
        ++whole;
        part = 0.0;
    }
    return {whole, part};
}
}  // namespace

void PaintCache::draw(QPainter& p, const QRect& area, const QString& key, const std::function<void(QPainter&)>& paint) {
    draw_faded(p, area, key, 1.0, paint);
}

void PaintCache::draw_faded(QPainter& p, const QRect& area, const QString& key, double fade,
                            const std::function<void(QPainter&)>& paint) {
    _copied = false;
    _faded = fade < 1.0;
    if (area.isEmpty() || fade <= 0.0) return;
    const auto straight = [&] {
        p.save();
        p.setOpacity(p.opacity() * fade);
        paint(p);
        p.restore();
    };
    if (!keeping_pictures || !copies_1to1(p)) {
        straight();
        return;
    }
    const QTransform device = p.deviceTransform();
    const QPointF corner = device.map(QPointF(area.topLeft()));
    const auto [x, fx] = split_pixel(corner.x());
    const auto [y, fy] = split_pixel(corner.y());
    const double sx = device.m11(), sy = device.m22();
    const QTransform placement(sx, 0, 0, sy, fx - sx * area.x(), fy - sy * area.y());
    const bool asked_before = _asked.key == key && _asked.area == area && _asked.placement == placement;
    const auto ask = [&] {
        _asked.key = key;
        _asked.area = area;
        _asked.placement = placement;
    };
    if (_keep == Keep::UNLESS_CHANGING) {
        const bool changing = !asked_before && _asked_new;
        _asked_new = !asked_before;
        ask();
        if (changing) {
            ++passes;
            straight();
            return;
        }
    } else if (_keep == Keep::WHEN_REPEATED && !_now.holds(key, area, placement) &&
               !_before.holds(key, area, placement) && !asked_before) {
        ask();
        ++passes;
        straight();
        return;
    }
    if (!_now.holds(key, area, placement)) {
        std::swap(_now, _before);
        if (!_now.holds(key, area, placement)) {
            const QSize px(int(std::ceil(fx + sx * area.width())), int(std::ceil(fy + sy * area.height())));
            QImage& image = _now.image;
            if (image.size() != px)
                image = QImage(px, QImage::Format_ARGB32_Premultiplied);
            else if (image.format() != QImage::Format_ARGB32_Premultiplied)
                image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter q(&image);
                q.setRenderHints(p.renderHints());
                q.setTransform(placement);
                paint(q);
            }
            _now.key = key;
            _now.area = area;
            _now.placement = placement;
            // An opaque picture is copied as plain rows, without blending each pixel.
            _now.opaque = all_opaque(image);
            if (_now.opaque) image.reinterpretAsFormat(QImage::Format_RGB32);
            ++renders;
        }
    }
    _copied = true;
    // Copy in device pixels: the world transform that leaves only a whole-pixel shift.
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(x, y) * device.inverted() * p.worldTransform());
    p.setOpacity(fade);
    const QImage& image = _now.image;
    // Tall pictures are copied in bands, each short enough for Qt to copy it
    // itself rather than hand it to its painting threads.
    if (image.height() <= ArtPaint::BAND_ROWS) {
        p.drawImage(QPoint(0, 0), image);
    } else {
        const int rows = ArtPaint::BAND_ROWS;
        for (int y = 0; y < image.height(); y += rows)
            p.drawImage(QPoint(0, y), image, QRect(0, y, image.width(), std::min(rows, image.height() - y)));
    }
    p.restore();
}

void PaintCache::set_keeping(bool on) {
    keeping_pictures = on;
    OffscreenRenderer::set_keeping(on);
}

bool PaintCache::keeping() { return keeping_pictures; }

bool PaintCache::opaque() const { return _copied && !_faded && _now.opaque; }

void PaintCache::keep_last_only() { _before = Kept(); }

void PaintCache::clear() {
    _copied = false;
    _now = Kept();
    _before = Kept();
    _asked = Kept();
    _asked_new = false;
}
