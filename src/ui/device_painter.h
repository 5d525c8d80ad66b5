#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <functional>

// A painter on an image kept at k device pixels per layout pixel that draws
// in layout pixels at any k. QPainter scales by an image's device pixel
// ratio only when it is above 1, so below 1 it would paint the layout-size
// picture into the smaller image, cropped, and the copy shown stretched. The
// painter scales by k itself, with the image at ratio 1 while it paints
// (code below that reads the device's ratio sees the pixels it paints into);
// the image gets its ratio back when the painter ends.
class DevicePainter : public QPainter {
public:
    // A transparent image of layout size at k device pixels per layout
    // pixel: whole pixels, enough to cover it.
    static QImage image(QSizeF layout, double k, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

    // Paints what paint draws inside area (p's coordinates) at opacity as
    // one picture, so overlapping shapes do not show through each other:
    // through an image in p's own device pixels, made for this paint only.
    static void faded(QPainter& p, const QRectF& area, double opacity, const std::function<void(QPainter&)>& paint);

    // The painter's device pixels per layout pixel: the larger of its two
    // scales, 1 when it turns or shears.
    static double scale_of(const QPainter& p);
    // Its one scale when it scales alike both ways and does not turn, else 0.
    static double uniform_scale_of(const QPainter& p);

    explicit DevicePainter(QImage* image);
    ~DevicePainter();
    DevicePainter(const DevicePainter&) = delete;
    DevicePainter& operator=(const DevicePainter&) = delete;

private:
    QImage* _image;
    double _ratio;
};
