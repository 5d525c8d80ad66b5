#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>

class QPainter;

// One leaf of Ping Pong's jungle: a curved blade along a spine from its
// base, widest near the middle, filled and optionally rimmed.
struct LeafShape {
    static constexpr int SPINE_POINTS = 13;

    QPointF base;
    double angle = 0.0;  // radians
    double length = 0.0;
    double width = 0.0;
    double curve = 0.0;
    QColor color;
    QColor rim = Qt::transparent;

    QPolygonF spine() const;
    // The outline: out along the +m edge, back along the -m edge.
    QPolygonF outline() const;
    // Filled; with a rim, its +m edge at 1.2 px and its spine at 1.0 px and 0.6 of the alpha.
    void paint(QPainter& p) const;
    // Filled, its spine stroked with the rim colour at px.
    void paint_with_spine(QPainter& p, double px) const;

private:
    QPolygonF _edge(double side) const;
};
