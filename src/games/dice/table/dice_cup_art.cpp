/*
 * Paints the cup as flat shapes laid over one another: shadow, body, bands, then the end that
 * faces the viewer. Cup-space points pass through one mapping that orients, lifts, projects and
 * scales them, and rings are circles sampled through it, so the parts stay aligned at any tilt. No
 * state is kept between calls.
 */
#include "games/dice/table/dice_cup_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/components/die_3d.h"
#include "ui/kit_paint.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double LIGHT_SIDE = 0.18;  // lightening of the lit (left) flank
constexpr double DARK_SIDE = 0.4;    // darkening of the far flank
constexpr double LID_RIM_DARK = 0.22;
constexpr double RIM_DARK = 0.25;

QColor lighter(const QColor& c, double x) { return KitPaint::mix(c, QColor(255, 255, 255, c.alpha()), x); }
QColor darker(const QColor& c, double x) {
    return QColor::fromRgbF(float(c.redF() * (1 - x)), float(c.greenF() * (1 - x)), float(c.blueF() * (1 - x)),
                            c.alphaF());
}

// The wall's radius at height y, linear from 75 at the mouth to 61 at the top; the high band at y
// = 147 gets 63.24.
double radius_at(double y) {
    return DiceCupArt::CUP_W / 2 + (DiceCupArt::CUP_TOP_R - DiceCupArt::CUP_W / 2) * y / DiceCupArt::CUP_H;
}

}  // namespace

// Only the sign of the product counts, so a positive uniform scale in b changes nothing.
bool DiceCupArt::top_faces_viewer(const QMatrix4x4& b) {
    const QVector3D axis = b.mapVector({0, 1, 0});
    return QVector3D::dotProduct(axis, Die3D::VIEW) >= 0;
}

// The lift is added after b, so it stays vertical and unscaled however the cup is tipped.
QPointF DiceCupArt::to_view(QPointF ground, double k, const QMatrix4x4& b, double lift, const QVector3D& local) {
    const QVector3D w = b.mapVector(local) + QVector3D(0, float(lift), 0);
    return ground + k * Die3D::project(w);
}

// Points are 7.5 degrees apart and the first is not repeated at the end, so callers that walk the
// full circle must wrap the index.
QPolygonF DiceCupArt::ring(QPointF ground, double k, const QMatrix4x4& b, double lift, double y, double r) {
    QPolygonF out;
    out.reserve(RING_POINTS);
    for (int i = 0; i < RING_POINTS; ++i) {
        const double a = 2 * PI * i / RING_POINTS;
        out << to_view(ground, k, b, lift, QVector3D(float(r * std::cos(a)), float(y), float(r * std::sin(a))));
    }
    return out;
}

QPointF DiceCupArt::shadow_centre(QPointF ground, double k, const QMatrix4x4& b, double lift) {
    // Straight under the body's middle.
    const QVector3D mid = b.mapVector({0, float(CUP_H / 2), 0});
    return ground + k * Die3D::project({mid.x(), 0, mid.z()});
}

void DiceCupArt::draw(QPainter& p, QPointF ground, double k, const QMatrix4x4& b, double lift) {
    // Written as a negation so that a NaN scale is turned away too.
    if (!(k > 0)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Shadow: a soft disc on the ground, flattened by the view's tilt.
    const double rise = std::max(0.0, lift) / CUP_H;
    // At a lift of 175, rise is 1: the radius grows from 108 to 135 units and alpha halves to
    // 0.25.
    const double sr = SHADOW_R * k * (1 + SHADOW_GROWTH * rise);
    const double alpha = SHADOW_ALPHA / (1 + rise);
    {
        const QPointF c = shadow_centre(ground, k, b, lift);
        p.save();
        p.translate(c);
        // Scaling after the move to c flattens the disc about its own centre without shifting it.
        p.scale(1, std::cos(Die3D::TILT));
        QRadialGradient g(QPointF(0, 0), sr);
        g.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(alpha)));
        g.setColorAt(0.55, QColor::fromRgbF(0, 0, 0, float(0.85 * alpha)));
        g.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), sr, sr);
        p.restore();
    }

    // Body: the hull of the two end rings, lit from the left.
    const QPolygonF mouth = ring(ground, k, b, lift, 0, CUP_W / 2);
    const QPolygonF top = ring(ground, k, b, lift, CUP_H, CUP_TOP_R);
    // The cup is convex, so the hull of its projected ends is its exact silhouette, even when one
    // ring lies inside the other.
    const QPolygonF body = KitPaint::convex_hull(mouth + top);
    const QRectF box = body.boundingRect();
    // The gradient follows the view's box, not the cup, so the light stays on the left as the cup
    // turns.
    QLinearGradient side(box.left(), 0, box.right(), 0);
    side.setColorAt(0, lighter(LACQUER, LIGHT_SIDE));
    side.setColorAt(0.45, LACQUER);
    side.setColorAt(1, darker(LACQUER, DARK_SIDE));
    p.setBrush(side);
    p.drawPolygon(body);

    // Bands: the front halves of two gold rings round the wall, where the
    // wall's outward normal turns toward the viewer.
    QPen band(GOLD, BAND_W * k);
    band.setCapStyle(Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    p.setPen(band);
    const double slope = CUP_W / 2 - CUP_TOP_R;  // the wall's outward lean per CUP_H
    for (double share : {BAND_LOW, BAND_HIGH}) {
        const double y = share * CUP_H;
        const QPolygonF pts = ring(ground, k, b, lift, y, radius_at(y));
        QPainterPath path;
        bool drawing = false;
        // One step past the last point joins the ring across index 0.
        for (int i = 0; i <= RING_POINTS; ++i) {
            const double a = 2 * PI * i / RING_POINTS;
            // With slope 14 the normal (175 cos a, 14, 175 sin a) is perpendicular to the wall,
            // which leans inward 14 over its 175 of height.
            const QVector3D n = b.mapVector(
                QVector3D(float(CUP_H * std::cos(a)), float(slope), float(CUP_H * std::sin(a))));
            const bool seen = QVector3D::dotProduct(n, Die3D::VIEW) > 0;
            const QPointF pt = pts[i % RING_POINTS];
            // A hidden point breaks the line, so the next seen one starts a new piece instead of a
            // chord across the body.
            if (seen && drawing) path.lineTo(pt);
            else if (seen) path.moveTo(pt);
            drawing = seen;
        }
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);

    if (top_faces_viewer(b)) {
        p.setBrush(darker(GOLD, LID_RIM_DARK));
        p.drawPolygon(top);
        p.setBrush(GOLD);
        // The smaller disc, radius 47.58, leaves a darker rim 13.42 wide.
        p.drawPolygon(ring(ground, k, b, lift, CUP_H, LID_INNER * CUP_TOP_R));
        const QPointF knob = to_view(ground, k, b, lift, {0, float(CUP_H + KNOB_RISE), 0});
        // The highlight sits 5.6 units left of and above the knob's centre, which makes the flat
        // circle look round.
        QRadialGradient g(knob - QPointF(0.35, 0.35) * KNOB_R * k, 1.3 * KNOB_R * k);
        g.setColorAt(0, lighter(GOLD, 0.5));
        g.setColorAt(1, darker(GOLD, 0.3));
        p.setBrush(g);
        p.drawEllipse(knob, KNOB_R * k, KNOB_R * k);
    } else {
        p.setBrush(darker(LACQUER, RIM_DARK));
        p.drawPolygon(mouth);
        p.setBrush(MOUTH_INK);
        p.drawPolygon(ring(ground, k, b, lift, 0, CUP_W / 2 - WALL));
    }
    p.restore();
}
