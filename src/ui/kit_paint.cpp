#include "ui/kit_paint.h"

#include <QPainter>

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
