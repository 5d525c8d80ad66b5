#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// Small painting helpers shared by the lobby's drawn pictures: the tinted
// soft glow, tinted images and the numbered balls.
class ArtPaint {
public:
    ArtPaint() = delete;

    // The shared glow, tinted, as a disc of the given radius around c.
    static void glow(QPainter& p, QPointF c, double radius, const QColor& tint, double alpha);
    // The image multiplied by tint (white keeps it), stretched over rect; nothing for a null image.
    static void image(QPainter& p, const QImage& img, const QRectF& rect, const QColor& tint = Qt::white,
                      double opacity = 1.0);
    static QImage tinted(const QImage& img, const QColor& tint);
    // A numbered ball of diameter d: the ball texture of n and n in the palette's darkest shade.
    static void ball(QPainter& p, QPointF c, double d, int n);

    // A fill or copy taller than this many device rows goes to Qt's painting
    // threads, whose waking costs more than the fill.
    static constexpr int BAND_ROWS = 64;
    // Calls draw once per band of at most rows device rows over area (the
    // painter's coordinates), clipped to it: the same pixels as one call,
    // each painted once. Straight through on a rotated painter; draw may
    // turn the painter itself, the bands stay level. A smoothed shape has
    // several runs of pixels on its edge rows, each counted against the
    // threads' limit: fewer rows keep it under.
    static void in_bands(QPainter& p, const QRectF& area, const std::function<void(QPainter&)>& draw,
                         int rows = BAND_ROWS);
};
