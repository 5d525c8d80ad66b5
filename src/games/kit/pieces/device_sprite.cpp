/*
 * Draws a soft picture by one of three routes, chosen from the painter's device transform and
 * whether pictures are being kept. The usual route renders into _image when key, size or scale
 * differ, then copies it pixel for pixel; the others paint directly and leave _image alone.
 */
#include "games/kit/pieces/device_sprite.h"

#include "ui/device_painter.h"
#include "ui/paint_cache.h"

#include <QPainter>

#include <cmath>

void DeviceSprite::draw(QPainter& p, QPointF pos, QSizeF size, const QString& key, double opacity,
                        const std::function<void(QPainter&)>& paint) {
    if (size.isEmpty() || opacity <= 0.0) return;
    const QTransform device = p.deviceTransform();
    if (!PaintCache::keeping() && device.type() <= QTransform::TxScale) {
        // One picture at opacity on whole device pixels, as the kept copy
        // is, but made for this paint only.
        const QPointF at = device.map(pos);
        const QTransform snap = QTransform::fromTranslate(std::round(at.x()) - at.x(), std::round(at.y()) - at.y());
        p.save();
        // The snap is applied in device space, after the painter's own transform, so it shifts the
        // picture by less than a pixel without changing its scale.
        p.setWorldTransform(device * snap * device.inverted() * p.worldTransform());
        DevicePainter::faded(p, QRectF(pos, size), opacity, [&](QPainter& q) {
            q.translate(pos);
            paint(q);
        });
        p.restore();
        return;
    }
    // Rotation, shear, mirroring or another composition mode would make a plain copy wrong, so the
    // picture is painted in place.
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        p.translate(pos);
        paint(p);
        p.restore();
        return;
    }
    const double sx = device.m11(), sy = device.m22();
    if (_image.isNull() || key != _key || size != _size || sx != _sx || sy != _sy) {
        // Rounding up plus one spare pixel: 100 by 50 at scale 1.5 gives 151 by 76.
        const QSize px(int(std::ceil(size.width() * sx)) + 1, int(std::ceil(size.height() * sy)) + 1);
        if (_image.size() != px) _image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
        {
            QPainter q(&_image);
            q.setRenderHints(p.renderHints());
            q.scale(sx, sy);
            paint(q);
        }
        _key = key;
        _size = size;
        _sx = sx;
        _sy = sy;
        ++renders;
    }
    const QPointF at = device.map(pos);
    p.save();
    // This cancels the painter's whole device transform and leaves only the rounded shift, so one
    // image pixel lands on one device pixel.
    p.setWorldTransform(QTransform::fromTranslate(std::round(at.x()), std::round(at.y())) * device.inverted() *
                        p.worldTransform());
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(QPoint(0, 0), _image);
    p.restore();
}

void DeviceSprite::clear() {
    _image = QImage();
    _key.clear();
    _sx = _sy = 0.0;
}
