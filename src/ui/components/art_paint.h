#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// Small painting helpers shared by the drawn pictures: the tinted soft
// glow, tinted images, the numbered balls, and painting a many-place
// repaint or a tall fill in pieces.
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

    // Calls draw once per rectangle of the painter's system clip when it
    // has several, clipped to that one, with its bounds in the painter's
    // coordinates; else once, with an empty area (all of it). A clip of many
    // rectangles would have the painter list its spans, the clip's height
    // times their count, anew for each widget each frame.
    static void each_exposed(QPainter& p, const std::function<void(const QRectF& area)>& draw);
    // For one draw that a painter's clip of several rectangles shows whole
    // within bounds (the widget's rectangle): clips the painter to the
    // device pixels of target there and returns true (the caller turns the
    // clip off after the draw); else false.
    static bool clip_to(QPainter& p, const QRectF& target, const QRect& bounds);
};
