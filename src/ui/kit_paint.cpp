#include "ui/kit_paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

QPolygonF KitPaint::arc_points(QPointF c, double r, double from, double to, int segments) {
    QPolygonF pts;
    segments = std::max(1, segments);
    for (int i = 0; i <= segments; ++i) {
        const double a = from + (to - from) * i / segments;
        pts.append(c + QPointF(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

void KitPaint::arc(QPainter& p, QPointF c, double r, double from, double to, int segments, const QColor& color,
                   double width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(arc_points(c, r, from, to, segments));
    p.restore();
}

void KitPaint::circle(QPainter& p, QPointF c, double r, int segments, const QColor& color, double width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(arc_points(c, r, 0, 2 * std::numbers::pi, segments));
    p.restore();
}

void KitPaint::disc(QPainter& p, QPointF c, double r, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    p.restore();
}

QColor KitPaint::with_alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

QColor KitPaint::mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

namespace {

double cross(QPointF o, QPointF a, QPointF b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

}  // namespace

// Monotone chain.
QPolygonF KitPaint::convex_hull(QPolygonF pts) {
    std::sort(pts.begin(), pts.end(), [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    if (pts.size() < 3) return pts;
    QPolygonF hull(2 * pts.size());
    int k = 0;
    for (int i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (int i = int(pts.size()) - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}
