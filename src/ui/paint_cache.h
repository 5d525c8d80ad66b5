#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <functional>

class QPainter;

// A picture kept while what it shows stays the same: painted once into an
// image and copied on later frames. The image is kept in the device pixels of
// the painter it was painted for (its scale, device pixel ratio and offset
// within a pixel), so a scaled window copies it 1:1 and it lands exactly
// where direct painting would. A rotated, sheared or faded painter, or one
// that composes other than over, gets the picture painted straight through.
class PaintCache {
public:
    // Paints what paint draws inside area (the painter's coordinates), from
    // the kept image when key is the one it was painted with.
    void draw(QPainter& p, const QRect& area, const QString& key, const std::function<void(QPainter&)>& paint);
    void clear();

    // Diagnostic counter: paints into the kept image.
    int renders = 0;

private:
    QImage _image;
    QString _key;
    QRect _area;
    // The device transform's scale and the picture's offset within a device
    // pixel that _image was painted for.
    QTransform _placement;
};
