#include "ui/paint_cache.h"

#include <QPainter>

#include <cmath>

namespace {
bool whole_pixel_shift(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy()) &&
           p.opacity() == 1.0 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
}
}  // namespace

void PaintCache::draw(QPainter& p, const QRect& area, const QString& key, const std::function<void(QPainter&)>& paint) {
    if (area.isEmpty()) return;
    if (!whole_pixel_shift(p)) {
        paint(p);
        return;
    }
    if (_image.isNull() || key != _key || area != _area) {
        if (_image.size() != area.size()) _image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
        {
            QPainter q(&_image);
            q.translate(-area.topLeft());
            paint(q);
        }
        _key = key;
        _area = area;
        ++renders;
    }
    p.drawImage(area.topLeft(), _image);
}

void PaintCache::clear() {
    _image = QImage();
    _key.clear();
}
