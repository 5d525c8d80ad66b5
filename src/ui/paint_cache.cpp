#include "ui/paint_cache.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace {
// Offsets within a device pixel are kept to this fraction of one, so float
// noise in the transform does not repaint the picture.
constexpr double SUBPIXEL_STEPS = 256.0;

bool copies_1to1(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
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
    if (area.isEmpty()) return;
    if (!copies_1to1(p)) {
        paint(p);
        return;
    }
    const QTransform device = p.deviceTransform();
    const QPointF corner = device.map(QPointF(area.topLeft()));
    const auto [x, fx] = split_pixel(corner.x());
    const auto [y, fy] = split_pixel(corner.y());
    const double sx = device.m11(), sy = device.m22();
    const QTransform placement(sx, 0, 0, sy, fx - sx * area.x(), fy - sy * area.y());
    if (_image.isNull() || key != _key || area != _area || placement != _placement) {
        const QSize px(int(std::ceil(fx + sx * area.width())), int(std::ceil(fy + sy * area.height())));
        if (_image.size() != px) _image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
        {
            QPainter q(&_image);
            q.setRenderHints(p.renderHints());
            q.setTransform(placement);
            paint(q);
        }
        _key = key;
        _area = area;
        _placement = placement;
        ++renders;
    }
    // Copy in device pixels: the world transform that leaves only a whole-pixel shift.
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(x, y) * device.inverted() * p.worldTransform());
    p.drawImage(QPoint(0, 0), _image);
    p.restore();
}

void PaintCache::clear() {
    _image = QImage();
    _key.clear();
    _placement = QTransform();
}
