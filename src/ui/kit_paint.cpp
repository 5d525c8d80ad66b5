#include "ui/kit_paint.h"

#include <QPainter>
#include <QPainterPath>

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

namespace {
QPointF unit(double a) { return QPointF(std::cos(a), std::sin(a)); }

// The area a pen of the given width covers along the polyline through
// segments + 1 points of a circle (flat caps, round joins), as polygons to
// fill: filling costs a fraction of stroking, which builds every round join
// as curves first. Outer corners follow the round joins (both segment ends
// and the join's apex), inner corners are where the offset edges meet, as a
// winding fill of the stroke leaves them. Fails where the pen is too wide
// for the circle, or under a pixel wide on the device (such pens are drawn
// as hairlines, which only a stroke reproduces).
bool pen_band(const QPainter& p, QPointF c, double r, double from, double to, int segments, double width,
              bool closed, QPolygonF* outer, QPolygonF* inner) {
    const QTransform t = p.deviceTransform();
    const double device_scale = std::sqrt(std::max(t.m11() * t.m11() + t.m21() * t.m21(),
                                                   t.m12() * t.m12() + t.m22() * t.m22()));
    const double h = width / 2;
    const double step = (to - from) / segments;
    const double half_turn = std::abs(step) / 2;
    if (!(r > 0) || !(width * device_scale > 1.001) || half_turn >= std::numbers::pi / 4 ||
        r * std::cos(half_turn) - h < 1e-3 * r)
        return false;
    const double inner_reach = h / std::cos(half_turn);
    auto angle = [&](int i) { return from + (to - from) * i / segments; };
    auto vertex = [&](int i) { return c + unit(angle(i)) * r; };
    auto normal = [&](int i) { return unit(from + step * (i + 0.5)); };  // of segment i, outwards
    outer->clear();
    inner->clear();
    const int joins = closed ? segments : segments - 1;
    outer->reserve(3 * joins + 2);
    inner->reserve(joins + 2);
    if (!closed) {
        outer->append(vertex(0) + normal(0) * h);
        inner->append(vertex(0) - normal(0) * h);
    }
    for (int k = 0; k < joins; ++k) {
        const int i = closed ? k : k + 1;
        const QPointF v = vertex(i);
        outer->append(v + normal(i - 1) * h);
        outer->append(v + unit(angle(i)) * h);
        outer->append(v + normal(i) * h);
        inner->append(v - unit(angle(i)) * inner_reach);
    }
    if (!closed) {
        outer->append(vertex(segments) + normal(segments - 1) * h);
        inner->append(vertex(segments) - normal(segments - 1) * h);
    }
    return true;
}

void fill_band(QPainter& p, const QColor& color, const QPolygonF& outer, const QPolygonF& inner, bool closed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (closed) {
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addPolygon(outer);
        ring.closeSubpath();
        ring.addPolygon(inner);
        ring.closeSubpath();
        p.drawPath(ring);
    } else {
        QPolygonF band = outer;
        for (auto it = inner.crbegin(); it != inner.crend(); ++it) band.append(*it);
        // An arc past a whole turn overlaps itself: covered once, as a stroke would.
        p.drawPolygon(band, Qt::WindingFill);
    }
    p.restore();
}
}  // namespace

void KitPaint::arc(QPainter& p, QPointF c, double r, double from, double to, int segments, const QColor& color,
                   double width) {
    segments = std::max(1, segments);
    if (QPolygonF outer, inner; from != to && pen_band(p, c, r, from, to, segments, width, false, &outer, &inner)) {
        fill_band(p, color, outer, inner, false);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(arc_points(c, r, from, to, segments));
    p.restore();
}

void KitPaint::circle(QPainter& p, QPointF c, double r, int segments, const QColor& color, double width) {
    segments = std::max(1, segments);
    if (QPolygonF outer, inner;
        segments >= 3 && pen_band(p, c, r, 0, 2 * std::numbers::pi, segments, width, true, &outer, &inner)) {
        fill_band(p, color, outer, inner, true);
        return;
    }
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
