#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>

class QPainter;

// Shape helpers for hand-drawn widgets. Angles are radians from the
// positive x axis, clockwise on screen (y grows downwards).
class KitPaint {
public:
    KitPaint() = delete;

    static QPolygonF arc_points(QPointF c, double r, double from, double to, int segments);
    static void arc(QPainter& p, QPointF c, double r, double from, double to, int segments, const QColor& color,
                    double width);
    static void circle(QPainter& p, QPointF c, double r, int segments, const QColor& color, double width);
    static void disc(QPainter& p, QPointF c, double r, const QColor& color);

    // c with its alpha set to a, clamped to 0..1.
    static QColor with_alpha(QColor c, double a);
    // Straight blend of every channel, alpha included; t is clamped to 0..1.
    static QColor mix(const QColor& a, const QColor& b, double t);
    // The convex hull with collinear edge points dropped; fewer than three
    // points come back sorted by x, then y.
    static QPolygonF convex_hull(QPolygonF pts);
};
