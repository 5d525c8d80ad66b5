/*
 * Builds a leaf from a sampled centre line: both edges are offset from the same spine points, then
 * joined into one polygon for filling. The two paint methods differ in which lines they stroke
 * over that fill, and both restore the painter's state.
 */
#include "games/ping_pong/leaf_shape.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
}

QPolygonF LeafShape::spine() const {
    const QPointF d(std::cos(angle), std::sin(angle));
    // m is d turned a quarter: at angle 0, d is (1, 0) and m is (0, -1), so a positive curve bows
    // upwards on screen.
    const QPointF m(std::sin(angle), -std::cos(angle));
    QPolygonF pts;
    for (int i = 0; i < SPINE_POINTS; ++i) {
        const double s = double(i) / (SPINE_POINTS - 1);
        pts << base + d * length * s + m * curve * length * std::sin(PI * s);
    }
    return pts;
}

QPolygonF LeafShape::_edge(double side) const {
    const QPointF m(std::sin(angle), -std::cos(angle));
    const QPolygonF sp = spine();
    QPolygonF edge;
    for (int i = 0; i < sp.size(); ++i) {
        const double s = double(i) / (SPINE_POINTS - 1);
        // The clamp keeps the sine from turning negative near the tip, where pow with 0.75 would
        // give NaN.
        const double half = width * std::pow(std::sin(PI * std::min(1.0, 1.05 * s)), 0.75);
        edge << sp.at(i) + m * side * half;
    }
    return edge;
}

QPolygonF LeafShape::outline() const {
    QPolygonF poly = _edge(1.0);
    const QPolygonF back = _edge(-1.0);
    // Walked backwards so the polygon runs round the blade instead of crossing itself.
    for (int i = int(back.size()) - 1; i >= 0; --i) poly << back.at(i);
    return poly;
}

void LeafShape::paint(QPainter& p) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(outline());
    if (rim.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(rim, 1.2));
        p.drawPolyline(_edge(1.0));
        QColor soft = rim;
        soft.setAlphaF(rim.alphaF() * 0.6f);
        p.setPen(QPen(soft, 1.0));
        p.drawPolyline(spine());
    }
    p.restore();
}

void LeafShape::paint_with_spine(QPainter& p, double px) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(outline());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rim, px));
    p.drawPolyline(spine());
    p.restore();
}
