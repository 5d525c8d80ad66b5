/*
 * Helps painting code work in whole device pixels at any scale. It makes images sized for a pixel
 * ratio, fades a drawing as one layer, reads a painter's scale and paints on an image in layout
 * units.
 */
#include "ui/device_painter.h"

#include <algorithm>
#include <cmath>

// The small subtraction stops rounding noise from adding a pixel: 100 × 1.1 comes out just above
// 110 and must not become 111. Each side is at least 1 px.
QImage DevicePainter::image(QSizeF layout, double k, QImage::Format format) {
    const QSize px(std::max(1, int(std::ceil(layout.width() * k - 1e-6))),
                   std::max(1, int(std::ceil(layout.height() * k - 1e-6))));
    QImage img(px, format);
    img.setDevicePixelRatio(k);
    img.fill(Qt::transparent);
    return img;
}

void DevicePainter::faded(QPainter& p, const QRectF& area, double opacity, const std::function<void(QPainter&)>& paint) {
    if (opacity <= 0.0 || area.isEmpty()) return;
    const QTransform device = p.deviceTransform();
    const QRect box = device.mapRect(area).toAlignedRect();
    if (box.isEmpty()) return;
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter q(&layer);
        q.setRenderHints(p.renderHints());
        q.setTransform(device * QTransform::fromTranslate(-box.x(), -box.y()));
        paint(q);
    }
    p.save();
    // Cancels the device transform, so each layer pixel lands on one device pixel without
    // resampling.
    p.setWorldTransform(QTransform::fromTranslate(box.x(), box.y()) * device.inverted() * p.worldTransform());
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(QPoint(0, 0), layer);
    p.restore();
}

double DevicePainter::scale_of(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return 1.0;
    return std::max(t.m11(), t.m22());
}

// Returns 0 for rotation, flipping or unequal axes, where scale_of() gives 1 or the larger axis.
double DevicePainter::uniform_scale_of(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-9) return 0.0;
    return t.m11();
}

DevicePainter::DevicePainter(QImage* image) : _image(image), _ratio(image ? image->devicePixelRatio() : 1.0) {
    if (!_image || _image->isNull()) return;
    _image->setDevicePixelRatio(1.0);
    begin(_image);
    scale(_ratio, _ratio);
}

DevicePainter::~DevicePainter() {
    // Painting must end before the image gets its ratio back.
    if (isActive()) end();
    if (_image && !_image->isNull()) _image->setDevicePixelRatio(_ratio);
}
