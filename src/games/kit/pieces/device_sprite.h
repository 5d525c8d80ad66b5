#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// A soft picture (a glow, a light pool) painted once at the device scale of
// the painter that shows it and copied 1:1, at any opacity, wherever it is
// drawn: moving it costs a copy, not a resampling. Its place is rounded to
// the whole device pixel, which a picture without hard edges does not show.
// A rotated or sheared painter gets the picture painted straight through.
class DeviceSprite {
public:
    // Draws what paint draws inside (0, 0, size) with its top-left corner at
    // pos (the painter's coordinates), at opacity; painted again only when
    // key, size or the device scale change.
    void draw(QPainter& p, QPointF pos, QSizeF size, const QString& key, double opacity,
              const std::function<void(QPainter&)>& paint);
    void clear();

    // Diagnostic counter: paints into the kept image.
    int renders = 0;

private:
    QImage _image;
    QString _key;
    QSizeF _size;
    double _sx = 0.0, _sy = 0.0;
};
