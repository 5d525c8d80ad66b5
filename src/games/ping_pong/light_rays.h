#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>

class QPainter;

// The reveal stage's light rays: five soft triangles fanning down from above
// the arch, each fading from its tip to its far end. They are filled by a
// scanline loop of their own in the painter's device pixels and copied 1:1,
// and filled again only once a ray's far end has moved half a device pixel
// (where a ray still shows, nearer its tip, it has moved less):
// as gradient polygons through the painter they cost more than the rest of
// the stage together at large window sizes.
class LightRays {
public:
    struct Ray {
        QPointF tip;
        QPointF far;
        // Half the width of the far end.
        double half_width = 0.0;
    };

    static constexpr int COUNT = 5;
    // The colour at the tip; the far end is transparent.
    static constexpr double RED = 1.0, GREEN = 0.97, BLUE = 0.8, ALPHA = 0.25;
    // How far a ray's far end may drift before the rays are filled again.
    static constexpr double REFILL_PX = 0.5;

    // The rays of a w × h stage at time t (seconds), in its coordinates.
    static QList<Ray> rays(double w, double h, double t);

    // Draws the rays of a w × h stage at time t.
    void draw(QPainter& p, double w, double h, double t);
    // The same through the painter's gradient polygons (any transform).
    static void paint_direct(QPainter& p, const QList<Ray>& rays);
    // Fills rays (in img's pixels) into img over what it holds.
    static void fill(QImage& img, const QList<Ray>& rays);

    void clear();
    // Diagnostic counter: fills of the kept image.
    int fills = 0;

private:
    QImage _image;
    // Where _image lies in device pixels, the stage's place it was filled
    // for, and the rays it holds there.
    QRect _device;
    QRect _stage;
    QList<Ray> _held;
};
