/*
 * Draws the image pixel for pixel from a copy scaled to device size, or leaves the scaling to the
 * painter when the transform rotates, shears or mirrors.
 */
#include "ui/kit_picture.h"

#include "ui/paint_cache.h"

#include <QPainter>

#include <algorithm>

KitPicture::KitPicture(const QImage& image, QSize size, QWidget* parent) : QLabel(parent), _image(image) {
    setFixedSize(size);
}

void KitPicture::paintEvent(QPaintEvent*) {
    if (_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform device = p.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        p.drawImage(QRectF(rect()), _image);
        return;
    }
    const QRectF dev = device.mapRect(QRectF(rect()));
    // 100 by 50 at a scale of 1.25 gives 125 by 63; a side never drops to 0, which would scale to
    // a null image.
    const QSize px(std::max(1, int(std::lround(dev.width()))), std::max(1, int(std::lround(dev.height()))));
    QImage fresh;
    if (!PaintCache::keeping())
        fresh = _image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (_shown.size() != px)
        _shown = _image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Cancels the device transform, so dev is now read as device pixels.
    p.setWorldTransform(device.inverted() * p.worldTransform());
    p.drawImage(dev, fresh.isNull() ? _shown : fresh);
}
