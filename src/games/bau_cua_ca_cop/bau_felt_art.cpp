/*
 * Paints the felt picture in layers from back to front: ground, speckle, ink motifs, gold frame
 * and dividers, then a medallion and label for each of the six zones. Later layers cover earlier
 * ones, so the order in paint() decides what stays visible. Zone positions come from BauRoll's
 * constants through FeltArt::felt_px, which ties the picture to the layout the roll uses. The
 * ornament methods save and restore the painter, so their pens and brushes do not leak into the
 * next layer.
 */
#include "games/bau_cua_ca_cop/bau_felt_art.h"

#include "engine/seeded_rng.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_symbols.h"
#include "games/dice/stage/felt_art.h"
#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double OUTER_INSET = 8, OUTER_W = 6;
constexpr double INNER_INSET = 22, INNER_W = 2.5;
constexpr double KEY_S = 30;
constexpr double DIVIDER_W = 2, DIVIDER_GAP = 4;
constexpr int MEANDER_TEETH = 36;

QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Bevel joins: the ornaments' many short segments would make round joins
// the most of the felt's painting time, for no visible difference.
QPen line_pen(const QColor& color, double w) { return QPen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin); }

// A spiral of turns turns from radius r0 in to r1, starting at angle a0 and
// running counter-clockwise on screen (over the top first when a0 is pi).
QPolygonF spiral(QPointF c, double r0, double r1, double a0, double turns) {
    // Radius and angle both change linearly with t, which keeps the turns evenly spaced. There are
    // about 40 segments per turn, so turns must be at least 1/40: below that n is 0 and t becomes
    // 0/0.
    QPolygonF poly;
    const int n = int(40 * turns);
    for (int k = 0; k <= n; ++k) {
        const double t = double(k) / n;
        const double a = a0 + 2 * PI * turns * t;
        const double r = r0 + (r1 - r0) * t;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return poly;
}

void zone_dividers(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(with_alpha(BauFeltArt::GOLD, 0.75), DIVIDER_W));
    // Two uprights and one crossbar make three columns and two rows, hence a grid reaching 1.5
    // zone widths either side of the centre. Each divider is a pair of lines shifted 4 px both
    // ways, so their centres lie 8 px apart.
    const double half_w = BauRoll::ZONE_W / 2, grid_w = 1.5 * BauRoll::ZONE_W;
    for (double x : {-half_w, half_w}) {
        const QPointF a = FeltArt::felt_px(x, -BauRoll::ZONE_D), b = FeltArt::felt_px(x, BauRoll::ZONE_D);
        for (double o : {-DIVIDER_GAP, DIVIDER_GAP}) p.drawLine(a + QPointF(o, 0), b + QPointF(o, 0));
    }
    const QPointF a = FeltArt::felt_px(-grid_w, 0), b = FeltArt::felt_px(grid_w, 0);
    for (double o : {-DIVIDER_GAP, DIVIDER_GAP}) p.drawLine(a + QPointF(0, o), b + QPointF(0, o));
    p.restore();
}

void frame(QPainter& p) {
    const QRectF all(QPointF(0, 0), QSizeF(FeltArt::SIZE));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(BauFeltArt::GOLD, OUTER_W, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen straddles its rectangle: the 6 px line at inset 8 covers about 5 to 11 px from the
    // edge, and the 2.5 px line at inset 22 about 20.75 to 23.25, so felt shows between them.
    p.drawRect(all.adjusted(OUTER_INSET, OUTER_INSET, -OUTER_INSET, -OUTER_INSET));
    p.setPen(QPen(with_alpha(BauFeltArt::GOLD, 0.7), INNER_W, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QRectF inner = all.adjusted(INNER_INSET, INNER_INSET, -INNER_INSET, -INNER_INSET);
    p.drawRect(inner);
    p.restore();
    const QPointF corners[4] = {inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    const QPointF dirs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) BauFeltArt::key_corner(p, corners[k], dirs[k], KEY_S, BauFeltArt::GOLD);
}
}  // namespace

QImage BauFeltArt::image() {
    QImage picture = FeltArt::blank();
    QPainter p(&picture);
    paint(p);
    return picture;
}

void BauFeltArt::paint(QPainter& p) {
    FeltArt::ground(p, UiKit::darkened(FELT, 0.35), UiKit::lightened(FELT, 0.08));
    SeededRng rng(SEED);
    FeltArt::speckle(p, rng, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.16f), QColor::fromRgbF(1.0f, 0.78f, 0.62f, 0.07f));

    const QColor ink = with_alpha(UiKit::darkened(FELT, 0.5), 0.55);
    for (int k = 0; k < MOTIFS; ++k) {
        // Position and radius come from one seeded sequence, so an extra draw in this loop shifts
        // the motifs after it. A centre may fall close to an edge, where the canvas cuts the motif
        // off.
        const QPointF c(rng.uniform(0, FeltArt::SIZE.width()), rng.uniform(0, FeltArt::SIZE.height()));
        const double r = rng.uniform(26, 64);
        if (k % 2 == 0)
            cloud(p, c, r, ink);
        else
            wave(p, c, r, ink);
    }

    frame(p);
    zone_dividers(p);

    const double box_w = BauRoll::ZONE_W * FeltArt::PX;
    for (int i = 0; i < 6; ++i) {
        const double zx = BauRoll::ZONES[i].x, zz = BauRoll::ZONES[i].z;
        const QString& id = BauSymbols::IDS[i];
        // Measured from the zone's centre, the disc reaches from -0.98 to 0.74 in depth (-0.12
        // plus or minus 0.86), so the label's baseline at 0.96 + 0.1 = 1.06 lies beyond it.
        medallion(p, FeltArt::felt_px(zx, zz + BauRoll::MED_DZ), BauRoll::MED_R * FeltArt::PX, id);
        const double left = FeltArt::felt_px(zx - BauRoll::ZONE_W / 2, 0).x();
        const double baseline = FeltArt::felt_px(0, zz + BauRoll::LABEL_DZ + 0.1).y();
        FeltArt::label(p, BauSymbols::label(id), BauSymbols::label_font(), LABEL_PX, left, box_w, baseline,
                       QColor(0xffe7a8), QColor::fromRgbF(0.2f, 0.02f, 0.02f, 0.8f), 7);
    }
}

void BauFeltArt::medallion(QPainter& p, QPointF c, double r, const QString& id) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // A soft drop shadow toward the near right, where the key light sends it.
    for (int k = 5; k >= 0; --k) {
        // Six faint discs shrink from 1.125 r to r. Where all of them overlap the black builds up
        // to about 43% (1 - 0.91^6), while the outermost rim stays at 9%, which gives the soft
        // edge without a blur.
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.09f));
        p.drawPolygon(FeltArt::circle(c + QPointF(0.04 * r, 0.07 * r), r * (1.0 + 0.025 * k)));
    }
    QRadialGradient gold(c - QPointF(0.35 * r, 0.4 * r), 1.6 * r);
    gold.setColorAt(0, UiKit::lightened(GOLD, 0.45));
    gold.setColorAt(0.35, GOLD);
    gold.setColorAt(1, UiKit::darkened(GOLD, 0.45));
    p.setBrush(gold);
    p.drawPolygon(FeltArt::circle(c, r));

    p.setBrush(Qt::NoBrush);
    p.setPen(line_pen(UiKit::darkened(GOLD, 0.5), 2.5));
    p.drawPolygon(FeltArt::circle(c, 0.985 * r));
    p.setPen(line_pen(UiKit::lightened(GOLD, 0.45), 1.5));
    p.drawPolygon(FeltArt::circle(c, 0.95 * r));

    // The meander: a square wave running round between two rings.
    const double r_in = 0.855 * r, r_out = 0.925 * r;
    QPolygonF meander;
    const int steps = 3;
    for (int j = 0; j < MEANDER_TEETH; ++j) {
        // With 36 teeth a tooth covers 10 degrees: the first runs along r_in from 0 to 5, then
        // along r_out from 5 to 10. Both radii get a point at 5 degrees, so the polygon's edge
        // there is the radial side of the tooth. The intermediate steps make the flat parts follow
        // the ring, and closing the polygon joins the last tooth to the first.
        const double a0 = 2 * PI * j / MEANDER_TEETH, a1 = a0 + PI / MEANDER_TEETH, a2 = a0 + 2 * PI / MEANDER_TEETH;
        auto at = [&](double rad, double a) { return QPointF(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a)); };
        for (int s = 0; s <= steps; ++s) meander << at(r_in, a0 + (a1 - a0) * s / steps);
        for (int s = 0; s <= steps; ++s) meander << at(r_out, a1 + (a2 - a1) * s / steps);
    }
    p.setPen(QPen(UiKit::darkened(GOLD, 0.42), 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolygon(meander);
    p.setPen(line_pen(UiKit::darkened(GOLD, 0.5), 2.0));
    p.drawPolygon(FeltArt::circle(c, 0.83 * r));

    QRadialGradient face(c - QPointF(0.2 * r, 0.25 * r), 1.0 * r);
    face.setColorAt(0, UiKit::lightened(MEDALLION, 0.05));
    face.setColorAt(0.7, MEDALLION);
    face.setColorAt(1, UiKit::darkened(MEDALLION, 0.08));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPolygon(FeltArt::circle(c, 0.8 * r));
    p.setBrush(Qt::NoBrush);
    p.setPen(line_pen(with_alpha(UiKit::darkened(GOLD, 0.2), 0.6), 1.5));
    p.drawPolygon(FeltArt::circle(c, 0.76 * r));
    p.restore();

    // The square's half side of 0.64 r stays inside the 0.76 r ring, but its corners reach about
    // 0.905 r, over the meander. Art that fills its corners would therefore spill off the
    // porcelain face.
    const double side = 1.28 * r;
    BauSymbols::draw(p, id, QRectF(c.x() - side / 2, c.y() - side / 2, side, side));
}

void BauFeltArt::cloud(QPainter& p, QPointF c, double r, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(line_pen(color, LINE_W));
    p.setBrush(Qt::NoBrush);
    const double base = c.y() + 0.32 * r;
    p.drawLine(QPointF(c.x() - r, base), QPointF(c.x() + r, base));
    struct Curl {
        double dx, dy, rad;
    };
    // Offsets and radii are fractions of r, and the middle curl is larger and sits higher. For r =
    // 50 its spiral winds in from 20 px to 4.4 px.
    for (const Curl& k : {Curl{-0.52, 0.02, 0.3}, Curl{0.0, -0.16, 0.4}, Curl{0.52, 0.02, 0.3}}) {
        const QPointF at(c.x() + k.dx * r, c.y() + k.dy * r);
        p.drawPolyline(spiral(at, k.rad * r, 0.22 * k.rad * r, PI, 1.4));
    }
    p.restore();
}

void BauFeltArt::wave(QPainter& p, QPointF c, double r, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(line_pen(color, LINE_W));
    p.setBrush(Qt::NoBrush);
    for (double k : {1.0, 0.66, 0.33}) {
        QPolygonF arc;
        for (int s = 0; s <= 48; ++s) {
            // From pi to 2 pi the sine is zero or negative, and y grows downward, so the points
            // trace the upper half.
            const double a = PI + PI * s / 48;
            arc << QPointF(c.x() + k * r * std::cos(a), c.y() + k * r * std::sin(a));
        }
        p.drawPolyline(arc);
    }
    p.restore();
}

void BauFeltArt::key_corner(QPainter& p, QPointF corner, QPointF dir, double s, const QColor& color) {
    // One arm in units of s along the first axis u and inward along v: out
    // along the edge, then a square spiral curling back toward the corner.
    static const QPointF ARM[] = {{0.35, 0.35}, {2.4, 0.35}, {2.4, 1.35}, {1.25, 1.35},
                                  {1.25, 0.8},  {1.85, 0.8}, {1.85, 1.05}};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(line_pen(color, LINE_W));
    p.setBrush(Qt::NoBrush);
    for (bool mirrored : {false, true}) {
        QPolygonF arm;
        for (const QPointF& q : ARM) {
            // Swapping u and v reflects the arm across the corner's diagonal, so one table serves
            // both edges. With corner (22, 22), dir (1, 1) and s = 30, the point {2.4, 0.35} lands
            // at (94, 32.5) and its mirror at (32.5, 94).
            const double u = mirrored ? q.y() : q.x(), v = mirrored ? q.x() : q.y();
            arm << QPointF(corner.x() + dir.x() * u * s, corner.y() + dir.y() * v * s);
        }
        p.drawPolyline(arm);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QPointF tip(corner.x() + dir.x() * 0.35 * s, corner.y() + dir.y() * 0.35 * s);
    p.drawRect(QRectF(tip - QPointF(0.16 * s, 0.16 * s), QSizeF(0.32 * s, 0.32 * s)));
    p.restore();
}
