#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// A picture kept while what it shows stays the same: painted once into an
// image and copied on later frames. It copies only under a painter that
// shifts by whole pixels at full opacity, where the copy lands exactly where
// direct painting would; under any other painter it paints straight through.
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
};
