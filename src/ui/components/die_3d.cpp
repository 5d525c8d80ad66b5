/*
 * Draws a die as flat polygons from a rotation matrix, with no 3D engine: points are turned,
 * projected straight onto the picture and filled. A fixed table of faces, each with a value, a
 * normal and two in-plane axes, drives the outlines, the pips and the reading of the top value.
 * Two builders give the rotation that brings a chosen value to the top, and drawing accepts any
 * rotation. Drawing goes from the dark body to the visible faces, then their pips and highlights,
 * each covering what came before.
 */
#include "ui/components/die_3d.h"

#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// What one level of detail draws. The corner radius is measured in half edges, and the segment
// counts set how many straight pieces stand in for each rounded corner and each pip.
struct Detail {
    double corner;
    int corner_segments;
    int pip_segments;
    bool pip_highlight;
    bool glint;
};
// Indexed by the detail argument of Die3D::draw, from plainest to richest, so the order matters.
constexpr std::array<Detail, 3> DETAILS{{
    {0.22, 2, 8, false, false},
    {0.3, 2, 8, true, false},
    {0.3, 3, 12, true, true},
}};
constexpr double BODY_DARKEN = 0.42;
constexpr double BEVEL_SCALE = 0.97;
constexpr double FACE_SCALE = 0.86;
constexpr double PIP_SPREAD = 0.82;
constexpr double PIP_LIFT = 0.5;
constexpr double GLINT_MIN = 0.75;
constexpr int HIGHLIGHT_SEGMENTS = 8;

// mapVector leaves out any translation in the matrix, so a die is placed only through the at
// argument.
QVector3D turn(const QMatrix4x4& b, const QVector3D& v) { return b.mapVector(v); }

// Clamped because a brightly lit face overshoots: 0.97 times a light of 1.12 is about 1.09,
// outside what fromRgbF accepts.
QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)));
}

void fill(QPainter& p, const QPolygonF& poly, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

// The circle is built in the plane of the face and then projected, so a pip flattens into an
// ellipse as its face turns away. The centre is already turned; u and v are not.
QPolygonF pip_disc(const QMatrix4x4& b, QVector3D centre, const QVector3D& u, const QVector3D& v, double r,
                   int segments, QPointF at) {
    QPolygonF out;
    const QVector3D bu = turn(b, u), bv = turn(b, v);
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * M_PI * i / segments;
        const QVector3D q = centre + bu * float(std::cos(a) * r) + bv * float(std::sin(a) * r);
        out << at + Die3D::project(q);
    }
    return out;
}
}  // namespace

// Sorted by value, so entry value - 1 is that face whatever order FACES lists them in. The values
// must be 1 to 6, each once.
const std::array<Die3D::Face, 6>& Die3D::TABLE() {
    static const std::array<Face, 6> table = [] {
        std::array<Face, 6> t{};
        for (const Face& f : FACES) t[size_t(f.value - 1)] = f;
        return t;
    }();
    return table;
}

// Pip positions in the face's own u and v, where 0 is the middle; draw scales them by PIP_SPREAD
// and half the edge.
const std::array<QList<QPointF>, 6>& Die3D::PIPS() {
    static const std::array<QList<QPointF>, 6> pips = [] {
        const double s = PIP_S;
        return std::array<QList<QPointF>, 6>{
            QList<QPointF>{{0, 0}},
            QList<QPointF>{{-s, -s}, {s, s}},
            QList<QPointF>{{-s, -s}, {0, 0}, {s, s}},
            QList<QPointF>{{-s, -s}, {s, -s}, {-s, s}, {s, s}},
            QList<QPointF>{{-s, -s}, {s, -s}, {0, 0}, {-s, s}, {s, s}},
            QList<QPointF>{{-s, -s}, {-s, 0}, {-s, s}, {s, -s}, {s, 0}, {s, s}},
        };
    }();
    return pips;
}

// A parallel projection with no perspective: x passes through, and a larger y moves a point up the
// picture because y is subtracted. TILT is in radians.
QPointF Die3D::project(const QVector3D& p) {
    return QPointF(p.x(), p.z() * std::cos(TILT) - p.y() * std::sin(TILT));
}

// The face whose turned normal points furthest along +y wins. On a tie, as with a die balanced on
// an edge, the one earlier in FACES is kept.
int Die3D::top_value(const QMatrix4x4& b) {
    int best = FACES[0].value;
    double best_y = -1e9;
    for (const Face& f : FACES) {
        const double y = turn(b, f.normal).y();
        if (y > best_y) {
            best_y = y;
            best = f.value;
        }
    }
    return best;
}

// The top face's u axis lands on +x before the yaw, so the pips of every value start out aligned
// the same way. The yaw turns about y and cannot change which face is on top. Values outside 1 to
// 6 are clamped.
QMatrix4x4 Die3D::upright_basis(int value, double yaw) {
    const Face& f = TABLE()[size_t(std::clamp(value, 1, 6) - 1)];
    // Rows u, normal, v: maps u to +x, the normal to +y and v to +z.
    QMatrix4x4 m(f.u.x(), f.u.y(), f.u.z(), 0, f.normal.x(), f.normal.y(), f.normal.z(), 0, f.v.x(), f.v.y(), f.v.z(),
                 0, 0, 0, 0, 1);
    QMatrix4x4 r;
    r.rotate(float(yaw * 180.0 / M_PI), 0, 1, 0);
    return r * m;
}

// Tips the die from its resting layout by the shortest turn: none for 1, half a turn for 6, a
// quarter for the others. Unlike upright_basis it does not line up the top face's u axis with +x.
QMatrix4x4 Die3D::basis_for(int value, double yaw) {
    const int v = std::clamp(value, 1, 6);
    QMatrix4x4 m;
    if (v == 6) {
        m.rotate(180.0f, 1, 0, 0);
    } else if (v != 1) {
        // A quarter turn about the cross product of the normal and UP carries that normal onto UP.
        // For parallel vectors the product is zero and gives no axis, which is why 1 and 6 are
        // handled apart.
        const QVector3D axis = QVector3D::crossProduct(TABLE()[size_t(v - 1)].normal, UP);
        m.rotate(90.0f, axis);
    }
    QMatrix4x4 r;
    r.rotate(float(yaw * 180.0 / M_PI), 0, 1, 0);
    return r * m;
}

QPolygonF Die3D::_face_outline(const QMatrix4x4& b, const Face& face, double h, double scale, double corner,
                               int segments) {
    // Centres of the corner arcs, in half edges: scale 1 and corner 0.3 put them 0.7 from the
    // middle, so the rounded corners still touch the full square.
    const double e = scale - corner;
    const std::array<QPointF, 4> centres{{{e, e}, {-e, e}, {-e, -e}, {e, -e}}};
    // At least one segment, as the count divides below. Both ends of each arc are included, so 2
    // segments give 3 points a corner and 12 in all.
    segments = std::max(1, segments);
    QPolygonF out;
    out.reserve(4 * (segments + 1));
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k <= segments; ++k) {
            const double a = M_PI / 2.0 * (i + double(k) / segments);
            const QPointF fp = centres[size_t(i)] + QPointF(std::cos(a), std::sin(a)) * corner;
            const QVector3D q = face.normal * float(h) + face.u * float(fp.x() * h) + face.v * float(fp.y() * h);
            out << project(turn(b, q));
        }
    }
    return out;
}

QPolygonF Die3D::_offset(const QPolygonF& points, QPointF at) { return points.translated(at); }

// Brightness for a unit normal: 0.5 for a face turned away from the light, rising to 1.12 for one
// facing it squarely.
double Die3D::lit(const QVector3D& n) {
    const double nl = QVector3D::dotProduct(n, LIGHT.normalized());
    return std::clamp(0.5 + 0.62 * std::max(0.0, nl), 0.0, 1.12);
}

// Uses the same visibility test as draw, so the two must change together.
QList<int> Die3D::painted_faces(const QMatrix4x4& b) {
    QList<int> out;
    for (const Face& f : FACES)
        if (QVector3D::dotProduct(turn(b, f.normal), VIEW) > VISIBLE_MIN) out << f.value;
    return out;
}

void Die3D::draw(QPainter& p, QPointF at, double edge, const QMatrix4x4& b, int detail) {
    const Detail& dt = DETAILS[size_t(std::clamp(detail, 0, 2))];
    const double h = edge / 2.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The hull of all six outlines, hidden ones included, is the die's silhouette. Filled dark
    // first, it shows as the rounded edges between the smaller face polygons.
    QList<QPointF> all;
    for (const Face& f : FACES) all << _offset(_face_outline(b, f, h, 1.0, dt.corner, dt.corner_segments), at);
    fill(p, KitPaint::convex_hull(all), UiKit::darkened(IVORY, BODY_DARKEN));
    const QVector3D light = LIGHT.normalized();
    // No depth sorting is needed: the front faces of a convex body do not overlap once projected.
    for (const Face& f : FACES) {
        const QVector3D n = turn(b, f.normal);
        const double facing = QVector3D::dotProduct(n, VIEW);
        if (facing <= VISIBLE_MIN) continue;
        const double l = lit(n);
        const QColor face = rgb(0.97 * l, 0.94 * l, 0.87 * l * 0.97);
        const QColor dark = UiKit::darkened(face, 0.12);
        // The bevel leans towards a warm white by up to a quarter, the full amount only for a face
        // seen head on.
        const double mix = 0.25 * facing;
        const QColor bevel = rgb(dark.redF() + (1.0 - dark.redF()) * mix, dark.greenF() + (0.98 - dark.greenF()) * mix,
                                 dark.blueF() + (0.92 - dark.blueF()) * mix);
        fill(p, _offset(_face_outline(b, f, h, BEVEL_SCALE, dt.corner, dt.corner_segments), at), bevel);
        fill(p, _offset(_face_outline(b, f, h, FACE_SCALE, 0.9 * dt.corner, dt.corner_segments), at), face);
        // Faces seen at too flat an angle are painted without pips.
        if (facing >= PIPS_MIN) {
            const bool one = f.value == 1;
            // With an edge of 40, h is 20, so the single pip of the 1 has a radius of 5.4 and
            // other pips 3.4.
            const double pr = (one ? 0.27 : 0.17) * h;
            const QColor ink = one ? PIP_ONE : PIP;
            for (const QPointF& pip : PIPS()[size_t(f.value - 1)]) {
                const QVector3D local = f.normal * float(h) + f.u * float(PIP_SPREAD * pip.x() * h) +
                                        f.v * float(PIP_SPREAD * pip.y() * h);
                // The lift off the face is in picture units and does not grow with the edge.
                const QVector3D centre = turn(b, local) + n * float(PIP_LIFT);
                fill(p, pip_disc(b, centre, f.u, f.v, pr, dt.pip_segments, at), ink);
                if (dt.pip_highlight) {
                    const QVector3D hc = centre + turn(b, f.v) * float(0.25 * pr);
                    fill(p, pip_disc(b, hc, f.u, f.v, 0.55 * pr, HIGHLIGHT_SEGMENTS, at), UiKit::lightened(ink, 0.18));
                }
            }
        }
        if (dt.glint && QVector3D::dotProduct(n, light) > GLINT_MIN) {
            // The glint sits off centre, towards -u and +v, so it turns with the face instead of
            // staying fixed in the picture.
            const QVector3D g = f.normal * float(h) - f.u * float(0.45 * h) + f.v * float(0.45 * h);
            const QPointF gc = at + project(turn(b, g));
            const double side = 0.44 * edge;
            TintPaint::glow(p, QRectF(gc.x() - side / 2, gc.y() - side / 2, side, side),
                            QColor::fromRgbF(1, 1, 1, 0.35f));
        }
    }
    p.restore();
}
