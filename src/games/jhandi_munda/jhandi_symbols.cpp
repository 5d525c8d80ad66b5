/*
 * Supplies the symbols' ids, labels and font, and paints a symbol from its face image or from
 * vector shapes. The active set is one process-wide list that use_set() replaces and ids()
 * exposes. For the vector drawings, draw() picks a routine by id; each routine lays out points in
 * a unit square, maps them with _pts() and paints them back to front, adding cream strokes last
 * when detail is asked for.
 */
#include "games/jhandi_munda/jhandi_symbols.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "games/dice/stage/face_art_cache.h"
#include "ui/ui_kit.h"

namespace {
constexpr double PI = std::numbers::pi;
constexpr int DISC_POINTS = 28;
constexpr int HEART_POINTS = 48;

// Returns the shared list by reference, so use_set() can assign through it. It starts as the
// default set on first use.
QStringList& active_ids() {
    static QStringList ids = JhandiSymbols::SETS().value(JhandiSymbols::DEFAULT_SET);
    return ids;
}

// Four nested chevrons pointing down, the ornament of the heart and the spade.
QList<QList<QPointF>> chevrons(double top, double step, double half) {
    QList<QList<QPointF>> out;
    for (int k = 0; k < 4; ++k) {
        const double y = top + k * step;
        // Each chevron is 0.18 of the first one's half width narrower: half = 0.3 gives 0.3,
        // 0.246, 0.192 and 0.138, which follows the taper of the shape around them.
        const double h = half * (1 - 0.18 * k);
        out.append({{-h, y}, {0, y + h * 0.55}, {h, y}});
    }
    return out;
}
}  // namespace

const QHash<QString, QStringList>& JhandiSymbols::SETS() {
    static const QHash<QString, QStringList> sets{
        {DEFAULT_SET, QStringList(JhandiMundaRules::SYMBOLS.begin(), JhandiMundaRules::SYMBOLS.end())}};
    return sets;
}

// The reference stays valid over use_set(), but the list behind it changes; copy it to keep the
// old ids.
const QStringList& JhandiSymbols::ids() { return active_ids(); }

void JhandiSymbols::use_set(const QString& name) {
    active_ids() = SETS().value(name, SETS().value(DEFAULT_SET));
}

// The Hindi label, two spaces, then the name. An id with no label gives the name alone, and an id
// with no name stands for itself.
QString JhandiSymbols::label(const QString& id) {
    const QString name = NAMES.value(id, id);
    if (!LABELS.contains(id)) return name;
    return LABELS.value(id) + QStringLiteral("  ") + name;
}

const QFont& JhandiSymbols::label_font() {
    static const QFont font = [] {
        QFont f = UiKit::default_font();
        // The interface families come first, so Latin text keeps its usual look and the Devanagari
        // fonts serve the glyphs those families lack. Built once; later changes to the default
        // font do not reach it.
        f.setFamilies(UiKit::FAMILIES + DEVANAGARI_FONTS);
        return f;
    }();
    return font;
}

FaceArtCache& JhandiSymbols::art_cache() {
    static FaceArtCache cache(ART_DIR);
    return cache;
}

QImage JhandiSymbols::art(const QString& id) { return art_cache().art(id); }

void JhandiSymbols::draw(QPainter& p, const QString& id, const QRectF& rect, bool detail) {
    // A rect of 100 x 60 gives s = 30, a square of side 60 in its middle.
    const double s = std::min(rect.width(), rect.height()) / 2;
    const QPointF c = rect.center();
    const QImage image = art(id);
    // The drawing helpers set pen and brush freely; this save and the restore at the end keep that
    // from the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) {
        p.drawImage(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s), image);
    } else {
        // The outline scales with the symbol but never drops under 1: s = 40 gives 1.8, while s =
        // 20 would give 0.9 and gets 1. An id outside the six, with no image, paints nothing.
        const double w = std::max(1.0, 0.045 * s);
        if (id == QLatin1String("jhanda")) _flag(p, c, s, w, detail);
        else if (id == QLatin1String("munda")) _crown(p, c, s, w, detail);
        else if (id == QLatin1String("hukum")) _spade(p, c, s, w, detail);
        else if (id == QLatin1String("chidi")) _club(p, c, s, w, detail);
        else if (id == QLatin1String("et")) _diamond(p, c, s, w, detail);
        else if (id == QLatin1String("pan")) _heart(p, c, s, w, detail);
    }
    p.restore();
}

// Maps unit points to the painter: (0, 0) is the centre, 1 is half the square's side, and y grows
// downwards.
JhandiSymbols::Shape JhandiSymbols::_pts(QPointF c, double s, const Shape& unit) {
    Shape out;
    out.reserve(unit.size());
    for (const QPointF& u : unit) out.append(c + u * s);
    return out;
}

void JhandiSymbols::_shape(QPainter& p, const Shape& points, const QColor& fill, double w, const QColor& ink) {
    // Fewer than three points enclose no area. The polygon closes itself, so callers do not repeat
    // the first point.
    if (points.size() < 3) return;
    QPen pen(ink, w);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(points));
}

JhandiSymbols::Shape JhandiSymbols::_ellipse(QPointF centre, QPointF radii, int segments, double from, double to) {
    Shape out;
    for (int k = 0; k < segments; ++k) {
        // The end angle is left out: on a full turn it would repeat the first point. With 28
        // segments the points stand about 12.9 degrees apart.
        const double a = from + (to - from) * k / segments;
        out.append(centre + QPointF(std::cos(a) * radii.x(), std::sin(a) * radii.y()));
    }
    return out;
}

void JhandiSymbols::_disc(QPainter& p, QPointF centre, double r, const QColor& fill, double w, const QColor& ink) {
    _shape(p, _ellipse(centre, {r, r}, DISC_POINTS), fill, w, ink);
}

JhandiSymbols::Shape JhandiSymbols::_heart_pts() {
    Shape out;
    // The curve's lowest point is 17 units from its origin, so k scales that reach to 0.86. At t =
    // 0 the notch lands at y = -0.13, and at t = PI the tip lands at 0.98.
    const double k = 0.86 / 17;
    for (int i = 0; i < HEART_POINTS; ++i) {
        const double t = 2 * PI * i / HEART_POINTS;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        out.append({x * k, -y * k + 0.12});  // lobes up, centred on the square
    }
    return out;
}

// Lines are in unit coordinates and stay open, so a closed outline has to repeat its first point;
// width is already in painter units.
void JhandiSymbols::_strokes(QPainter& p, QPointF c, double s, const QList<Shape>& lines, double width,
                             const QColor& colour) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const Shape& line : lines) p.drawPolyline(QPolygonF(_pts(c, s, line)));
}

void JhandiSymbols::_flag(QPainter& p, QPointF c, double s, double w, bool detail) {
    // Feet first, so the pole's outline sits over them.
    _shape(p, _pts(c, s, {{-0.72, 0.78}, {-0.38, 0.78}, {-0.4, 0.9}, {-0.74, 0.9}}), BLACK, w);
    _shape(p, _pts(c, s, {{-0.36, 0.78}, {-0.1, 0.78}, {-0.12, 0.9}, {-0.38, 0.9}}), BLACK, w);
    _shape(p, _pts(c, s, {{-0.5, 0.8}, {-0.38, 0.8}, {-0.2, -0.78}, {-0.3, -0.78}}), BLACK, w);
    // The outline runs out along the top edge and back along the bottom one, so it does not cross
    // itself. It goes from (-0.25, -0.74) at the pole to (0.8, -0.32) at the tip.
    Shape cloth;
    constexpr int WAVE = 12;
    for (int k = 0; k <= WAVE; ++k) {  // the top edge, out to the tip
        const double f = double(k) / WAVE;
        cloth.append({-0.25 + 1.05 * f, -0.74 + 0.42 * f + 0.08 * std::sin(2 * PI * f)});
    }
    for (int k = WAVE; k >= 0; --k) {  // the bottom edge, back to the pole
        const double f = double(k) / WAVE;
        cloth.append({-0.3 + 1.1 * f, 0.06 - 0.38 * f + 0.08 * std::sin(2 * PI * f + 0.6)});
    }
    _shape(p, _pts(c, s, cloth), RED, w);
    _disc(p, c + QPointF(-0.26, -0.84) * s, 0.09 * s, BLACK, w);
    if (!detail) return;
    QList<Shape> stripes;
    for (double v : {0.3, 0.55}) {
        Shape line;
        // Both edge formulas are repeated here and must change together with the cloth's. v runs
        // from 0 on the top edge to 1 on the bottom, and skipping the first and last k keeps the
        // stripes clear of the pole and the tip.
        for (int k = 1; k < WAVE; ++k) {
            const double f = double(k) / WAVE;
            const double top = -0.74 + 0.42 * f + 0.08 * std::sin(2 * PI * f);
            const double bottom = 0.06 - 0.38 * f + 0.08 * std::sin(2 * PI * f + 0.6);
            line.append({-0.27 + 1.07 * f * 0.92, top + (bottom - top) * v});
        }
        stripes.append(line);
    }
    _strokes(p, c, s, stripes, 1.4 * w, CREAM);
}

void JhandiSymbols::_crown(QPainter& p, QPointF c, double s, double w, bool detail) {
    // The cross comes first: its foot at y = -0.55 goes just under the body's middle spike at
    // -0.58. The band, drawn after the body, covers the body's lower edge in the same way.
    _shape(p, _pts(c, s, {{-0.06, -0.95}, {0.06, -0.95}, {0.06, -0.84}, {0.17, -0.84}, {0.17, -0.72},
                          {0.06, -0.72}, {0.06, -0.55}, {-0.06, -0.55}, {-0.06, -0.72}, {-0.17, -0.72},
                          {-0.17, -0.84}, {-0.06, -0.84}}),
           BLACK, w);
    const Shape body{{-0.72, 0.32}, {-0.84, -0.38}, {-0.46, -0.04}, {0, -0.58},
                     {0.46, -0.04}, {0.84, -0.38}, {0.72, 0.32}};
    _shape(p, _pts(c, s, body), RED, w);
    _shape(p, _pts(c, s, {{-0.76, 0.3}, {0.76, 0.3}, {0.76, 0.62}, {-0.76, 0.62}}), BLACK, w);
    if (!detail) return;
    for (const QPointF& tip : {QPointF(-0.84, -0.38), QPointF(0, -0.58), QPointF(0.84, -0.38), QPointF(-0.46, -0.04),
                               QPointF(0.46, -0.04)})
        _disc(p, c + tip * s, 0.07 * s, CREAM, w * 0.6);
    _strokes(p, c, s, {{{-0.6, 0.16}, {0.6, 0.16}}, {{-0.3, 0.02}, {0, -0.3}, {0.3, 0.02}}}, 1.2 * w, CREAM);
    _strokes(p, c, s, {{{-0.5, 0.46}, {-0.3, 0.46}}, {{-0.1, 0.46}, {0.1, 0.46}}, {{0.3, 0.46}, {0.5, 0.46}}},
             1.6 * w, CREAM);
}

void JhandiSymbols::_spade(QPainter& p, QPointF c, double s, double w, bool detail) {
    _shape(p, _pts(c, s, {{-0.07, 0.3}, {0.07, 0.3}, {0.3, 0.88}, {-0.3, 0.88}}), BLACK, w);
    Shape spade;
    // Takes off the heart's 0.12 offset, flips it and squeezes it to 0.92 of its height. The
    // heart's tip at y = 0.98 becomes the spade's point at -0.91.
    for (const QPointF& q : _heart_pts()) spade.append({q.x(), -(q.y() - 0.12) * 0.92 - 0.12});
    _shape(p, _pts(c, s, spade), BLACK, w);
    if (detail) _strokes(p, c, s, chevrons(-0.5, 0.17, 0.3), 1.2 * w, CREAM);
}

void JhandiSymbols::_club(QPainter& p, QPointF c, double s, double w, bool detail) {
    _shape(p, _pts(c, s, {{-0.07, 0.2}, {0.07, 0.2}, {0.3, 0.9}, {-0.3, 0.9}}), BLACK, w);
    const QPointF lobes[] = {{0, -0.45}, {-0.4, 0.08}, {0.4, 0.08}};
    // The lobes, of radius 0.33, do not quite meet: the top one is 0.664 from each side one. This
    // middle disc overlaps all three and fills the gap.
    _disc(p, c + QPointF(0, -0.05) * s, 0.2 * s, BLACK, w);
    for (const QPointF& lobe : lobes) _disc(p, c + lobe * s, 0.33 * s, BLACK, w);
    if (!detail) return;
    for (const QPointF& lobe : lobes) {
        // Set again for each lobe, since _disc() below leaves its own pen and brush on the
        // painter.
        QPen pen(CREAM, 1.2 * w);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c + lobe * s, 0.2 * s, 0.2 * s);
        _disc(p, c + lobe * s, 0.06 * s, CREAM, w * 0.5, CREAM);
    }
}

void JhandiSymbols::_diamond(QPainter& p, QPointF c, double s, double w, bool detail) {
    const Shape outer{{0, -0.9}, {0.66, 0}, {0, 0.9}, {-0.66, 0}};
    _shape(p, _pts(c, s, outer), RED, w);
    if (!detail) return;
    Shape inner;
    for (const QPointF& q : outer) inner.append(q * 0.7);
    // Repeats the first corner to close the outline, as _strokes() draws open lines.
    inner.append(inner.first());
    QList<Shape> hatch{inner};
    // The line ends sit on the inner diamond, whose half width is about 0.46 and half height 0.63:
    // at y = 0.35 the half width is 0.46 * (1 - 0.556) = 0.20. Changing the 0.7 above means
    // changing both numbers.
    for (double y : {-0.35, 0.35}) hatch.append({{-0.46 * (1 - std::abs(y) / 0.63), y}, {0.46 * (1 - std::abs(y) / 0.63), y}});
    _strokes(p, c, s, hatch, 1.2 * w, CREAM);
    Shape centre;
    for (const QPointF& q : outer) centre.append(q * 0.22);
    _shape(p, _pts(c, s, centre), BLACK, w * 0.6);
}

void JhandiSymbols::_heart(QPainter& p, QPointF c, double s, double w, bool detail) {
    _shape(p, _pts(c, s, _heart_pts()), RED, w);
    // The chevrons start lower than the spade's, at -0.32, as the heart is widest near its top.
    if (detail) _strokes(p, c, s, chevrons(-0.32, 0.17, 0.3), 1.2 * w, CREAM);
}
