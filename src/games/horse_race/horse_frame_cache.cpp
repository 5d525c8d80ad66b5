#include "games/horse_race/horse_frame_cache.h"

#include "ui/paint_cache.h"

#include <QPainter>

#include <cmath>

void HorseFrameCache::draw(QPainter& p, const QRectF& dest, const QImage& sheet, const QRect& region,
                           const QString& anim, int index) {
    if (sheet.isNull() || dest.isEmpty()) return;
    const QTransform device = p.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || std::abs(device.m11() - device.m22()) > 1e-9) {
        p.drawImage(dest, sheet, QRectF(region));
        return;
    }
    const double s = device.m11();
    const QSize px(std::max(1, int(std::lround(dest.width() * s))), std::max(1, int(std::lround(dest.height() * s))));
    if (anim != _anim || px != _device_size || s != _scale || sheet.cacheKey() != _sheet_key) {
        _frames.clear();
        _anim = anim;
        _device_size = px;
        _scale = s;
        _sheet_key = sheet.cacheKey();
    }
    const auto make = [&] {
        QImage frame = sheet.copy(region).scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (frame.format() != QImage::Format_ARGB32_Premultiplied)
            frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return frame;
    };
    // Nothing kept: the frame is made for this paint only, as it would be kept.
    QImage made;
    const QImage* frame = &made;
    if (!PaintCache::keeping()) {
        made = make();
    } else {
        auto it = _frames.find(index);
        if (it == _frames.end()) {
            it = _frames.insert(index, make());
            ++renders;
        }
        frame = &it.value();
    }
    const QPointF at = device.map(dest.topLeft());
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(std::round(at.x()), std::round(at.y())) * device.inverted() *
                        p.worldTransform());
    p.drawImage(QPoint(0, 0), *frame);
    p.restore();
}

void HorseFrameCache::clear() {
    _frames.clear();
    _anim.clear();
    _device_size = QSize();
    _scale = 0.0;
    _sheet_key = 0;
}
