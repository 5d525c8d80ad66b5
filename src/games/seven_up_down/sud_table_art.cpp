/*
 * Paints the table's flat artwork with QPainter, reading everything from a SevenUpDownTable and
 * keeping no state of its own. paint_felt() draws the lasting picture from back to front,
 * paint_plaque() the changing result text, and paint_highlights() and paint_stake_tags() the
 * overlays that follow the round. Sizes derive from the table's scale factor or from the rectangle
 * being filled, so the art scales with the view apart from a few fixed pixel widths. Glows, inner
 * shadows, wood grain and rivets are left out when Fx asks for simple shading.
 */
#include "games/seven_up_down/sud_table_art.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/points.h"
#include "core/seven_up_down_rules.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "services/fx.h"
#include "ui/components/die_3d.h"
#include "ui/components/tint_paint.h"
#include "ui/ui_kit.h"

namespace {

const QColor WALNUT(0x5a2410);
const QColor RIM(0x1a0a04);
const QColor FELT(0x0f5d39);
const QColor FLOOR(0x0a4429);
const QColor DARK_BRONZE(0x4a2c0e);
const QColor BRONZE(0x8a5a22);
const QColor MAROON(0x3a0c14);
const QColor VIOLET(0x2a0d3a);
const QColor DARK_GOLD(0x8a6420);
const QColor LIGHT_GOLD(0xf6dc92);
const QColor CREAM(0xfff6e0);
const QColor WARM(0xffd9a0);

constexpr int NAME_OUTLINE = 8, SEVEN_OUTLINE = 10, MOTTO_OUTLINE = 5, PLAQUE_OUTLINE = 5;
constexpr int RIVETS = 16, GRAIN_LINES = 9;

// With no Fx instance the answer is false, so the full shading is drawn.
bool simple() {
    const Fx* fx = Fx::instance();
    return fx && fx->simple_shading();
}

// Replaces the colour's alpha instead of multiplying it; a colour that was already translucent
// loses its old value.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

// Moves each channel the fraction x of its way to white and keeps alpha. WALNUT's red of 90
// lightened by 0.4 becomes 90 + 165 * 0.4 = 156.
QColor lighten(const QColor& c, double x) {
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * x, c.greenF() + (1 - c.greenF()) * x,
                            c.blueF() + (1 - c.blueF()) * x, c.alphaF());
}

QColor darken(const QColor& c, double x) {
    return QColor::fromRgbF(c.redF() * (1 - x), c.greenF() * (1 - x), c.blueF() * (1 - x), c.alphaF());
}

QFont sized(const QFont& face, int px) {
    QFont f(face);
    f.setPixelSize(std::max(1, px));
    // Qt refuses a pixel size of zero or less, which the floored sizes below can reach on a very
    // small table.
    return f;
}

double width_of(const QFont& f, const QString& text) { return QFontMetricsF(f).horizontalAdvance(text); }

QPainterPath box(const QRectF& r, double radius) {
    QPainterPath path;
    // Callers subtract floored amounts from their radii, so the result may be negative or too
    // large. It is held between square corners and half the shorter side.
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    path.addRoundedRect(r, rad, rad);
    return path;
}

void fill_box(QPainter& p, const QRectF& r, double radius, const QColor& c) { p.fillPath(box(r, radius), c); }

void stroke_box(QPainter& p, const QRectF& r, double radius, const QColor& c, double w) {
    p.strokePath(box(r, radius), QPen(c, w));
}

QRectF grown(const QRectF& r, double d) { return r.adjusted(-d, -d, d, d); }

// Text with its baseline at y, centred on cx.
void text_at(QPainter& p, double cx, double baseline, const QFont& f, const QString& text, const QColor& fill,
             const QColor& outline = Qt::transparent, double outline_px = 0) {
    // The font must carry a pixel size, as those from sized() do; pixelSize() is -1 for a font set
    // in points and would shift the text.
    const double px = f.pixelSize();
    OutlinedText::draw(p, QPointF(cx, baseline - OutlinedText::BASELINE * px), f, text, fill, outline, outline_px);
}

// Stroke only, for the shadowed copies under a face.
void outline_at(QPainter& p, double cx, double baseline, const QFont& f, const QString& text, const QColor& c,
                double px) {
    text_at(p, cx, baseline, f, text, Qt::transparent, c, px);
}

// A shadow along the inside of a box, w wide.
void inner_shadow(QPainter& p, const QRectF& r, double radius, double w, double strength) {
    const QPainterPath path = box(r, radius);
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    // Each stroke is centred on the edge and the clip removes its outer half, so the three reach
    // w, 2w/3 and w/3 inwards and pile up at the rim. With w = 22 and strength 0.5 they reach 22,
    // 14.7 and 7.3 pixels, and the darkest part has an alpha of about 0.42, not 0.5.
    for (int i = 3; i >= 1; --i) p.strokePath(path, QPen(alpha(Qt::black, strength / 3), 2 * w * i / 3));
    p.restore();
}

void tiled(QPainter& p, const QRectF& r, const QPainterPath& clip, const QImage& tex, double opacity) {
    // felt_fine() gives a null image when there is no Fx, and the surface then simply stays
    // untextured.
    if (tex.isNull() || r.isEmpty()) return;
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    // Multiplies the painter's current opacity, so a caller that is fading the whole picture fades
    // the texture too.
    p.setOpacity(p.opacity() * opacity);
    p.drawTiledPixmap(r, QPixmap::fromImage(tex));
    p.restore();
}

QImage felt_fine() {
    Fx* fx = Fx::instance();
    return fx ? fx->tex(QStringLiteral("felt_fine")) : QImage();
}

// A pill with fully rounded ends, its text 0.36 size below its middle.
void pill(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border, const QFont& f, const QString& text,
          double text_left, const QColor& ink) {
    fill_box(p, r, r.height() / 2, fill);
    // Pulling the rectangle in by half a pixel keeps the one-pixel border inside r.
    stroke_box(p, r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, border, 1);
    QPainterPath path;
    path.addText(QPointF(r.left() + text_left, r.center().y() + OutlinedText::BASELINE * f.pixelSize()), f, text);
    p.fillPath(path, ink);
}

}  // namespace

// Returns n when the text fits, otherwise a smaller size, taking width to grow in proportion to
// size. Text 300 wide at n = 40 with 240 allowed gives floor(40 * 240 / 300) = 32. Text without
// width keeps n.
int SudTableArt::fitted_size(const QFont& face, const QString& text, int n, double max_width) {
    const double w = width_of(sized(face, n), text);
    if (w <= max_width || w <= 0) return n;
    return std::max(1, int(std::floor(n * max_width / w)));
}

QString SudTableArt::stake_text(const SevenUpDownTable& t, const QString& selection) {
    // The settling stake belongs to the last round and is not counted.
    const qint64 total = t.placed.value(selection, 0) + t.staged.value(selection, 0);
    // An empty string means no stake, and paint_stake_tags() draws no tag for it.
    return total > 0 ? Points::format(total) : QString();
}

// ---- the felt ----

void SudTableArt::paint_felt(QPainter& p, const SevenUpDownTable& t) {
    // The order matters, as later parts cover earlier ones. The parts read geometry, multipliers
    // and shading mode but no stakes or round state, so a stored copy of this picture stays right
    // until one of those changes.
    _paint_frame(p, t);
    _paint_arena(p, t);
    _paint_logo(p, t);
    _paint_plaque_frame(p, t);
    for (const auto& [id, r] : SevenUpDownTable::ZONES) _paint_zone(p, t, id);
}

void SudTableArt::_paint_frame(QPainter& p, const SevenUpDownTable& t) {
    const double s = t.scale_factor();
    const QRectF tr = t.table_rect();
    const double R = std::floor(70 * s);
    if (!simple()) TintPaint::glow(p, grown(tr, 40 * s), alpha(Qt::black, 0.7));
    fill_box(p, grown(tr, 4 * s), R + std::floor(6 * s), RIM);
    fill_box(p, tr, R, WALNUT);
    if (!simple()) {
        const QPen grain(alpha(Qt::black, 0.12), std::max(1.0, 1.2 * s));
        // The grain crosses the whole table, but the felt painted further down hides all of it
        // except what lies on the rail.
        p.setPen(grain);
        for (int k = 0; k < GRAIN_LINES; ++k) {
            const double y = tr.top() + (k + 0.5) / GRAIN_LINES * tr.height();
            p.drawLine(QPointF(tr.left() + R / 2, y), QPointF(tr.right() - R / 2, y + 6 * s));
        }
        p.setPen(Qt::NoPen);
    }
    stroke_box(p, tr.adjusted(3 * s, 3 * s, -3 * s, -3 * s), R, alpha(lighten(WALNUT, 0.4), 0.6), std::max(1.0, s));
    fill_box(p, tr.adjusted(34 * s, 34 * s, -34 * s, -34 * s), R - std::floor(30 * s), SevenUpDownTable::GOLD);
    fill_box(p, tr.adjusted(37 * s, 37 * s, -37 * s, -37 * s), R - std::floor(33 * s), darken(WALNUT, 0.3));

    const QRectF felt = tr.adjusted(42 * s, 42 * s, -42 * s, -42 * s);
    const double fr = R - std::floor(36 * s);
    fill_box(p, felt, fr, FELT);
    tiled(p, felt.adjusted(R / 4, R / 4, -R / 4, -R / 4), box(felt, fr), felt_fine(), 0.35);
    if (!simple()) {
        // The warm light's box runs from 0.25 of the felt's height above its top to 0.85 of the
        // way down, so its middle lies 0.3 down and the light seems to come from the far side.
        const QRectF pool(felt.left() + 0.15 * felt.width(), felt.top() - 0.25 * felt.height(), 0.7 * felt.width(),
                          1.1 * felt.height());
        TintPaint::glow(p, pool, alpha(WARM, 0.22));
        inner_shadow(p, felt, fr, std::max(2.0, 14 * s), 0.45);
    }
    stroke_box(p, felt.adjusted(12 * s, 12 * s, -12 * s, -12 * s), fr, alpha(SevenUpDownTable::GOLD, 0.35),
               std::max(1.0, 2 * s));
}

void SudTableArt::_paint_arena(QPainter& p, const SevenUpDownTable& t) {
    const double s = t.scale_factor();
    const QRectF a = t.arena_rect();
    const double r = std::floor(0.32 * a.height());
    // The border again consists of nested fills. At scale 1 the visible bands are 3 of dark
    // bronze, 3 of gold, 4 of bronze and 10 of maroon, the last because the floor begins 6 inside
    // the arena's edge.
    fill_box(p, grown(a, 14 * s), r + std::floor(10 * s), DARK_BRONZE);
    fill_box(p, grown(a, 11 * s), r + std::floor(8 * s), SevenUpDownTable::GOLD);
    fill_box(p, grown(a, 8 * s), r + std::floor(6 * s), BRONZE);
    fill_box(p, grown(a, 4 * s), r + std::floor(4 * s), MAROON);
    const QRectF floor = a.adjusted(6 * s, 6 * s, -6 * s, -6 * s);
    fill_box(p, floor, r, FLOOR);
    tiled(p, a.adjusted(0.3 * r, 0.3 * r, -0.3 * r, -0.3 * r), box(floor, r), felt_fine(), 0.3);
    if (!simple()) {
        inner_shadow(p, floor, r, std::max(3.0, 22 * s), 0.5);
        TintPaint::glow(p, QRectF(a.left() + 0.2 * a.width(), a.top() + 0.05 * a.height(), 0.6 * a.width(),
                                  0.9 * a.height()),
                        alpha(WARM, 0.16));
    }
    const int size = int(std::floor(0.5 * a.height()));
    text_at(p, a.center().x(), a.center().y() + 0.36 * size, sized(GameFonts::serif(), size),
            QStringLiteral("7"), alpha(LIGHT_GOLD, 0.07));
    if (simple()) return;
    for (int k = 0; k < RIVETS; ++k) {
        // Rivets are spread over the straight part of the long sides only, between the rounded
        // corners, at the middle of 16 equal steps.
        const double x = a.left() + r + (a.width() - 2 * r) * (k + 0.5) / RIVETS;
        for (const double y : {a.top() - 8 * s, a.bottom() + 8 * s}) {
            p.setPen(Qt::NoPen);
            p.setBrush(BRONZE);
            p.drawEllipse(QPointF(x, y), 3.2 * s, 3.2 * s);
            p.setBrush(LIGHT_GOLD);
            // The bright disc sits up and to the left and stays within the bronze one: its offset
            // of about 0.85 plus its radius of 2.2 is under 3.2. The bronze left showing at the
            // lower right reads as shade.
            p.drawEllipse(QPointF(x - 0.6 * s, y - 0.6 * s), 2.2 * s, 2.2 * s);
        }
    }
    p.setBrush(Qt::NoBrush);
}

void SudTableArt::_paint_logo(QPainter& p, const SevenUpDownTable& t) {
    const double s = t.scale_factor();
    const QRectF L = t.to_screen_rect(SevenUpDownTable::LOGO);
    const QPointF c = L.center();
    constexpr double DEG = 180.0 / 3.14159265358979323846;
    QMatrix4x4 five = Die3D::basis_for(5, 0.4);
    // rotate() takes degrees, so 0.35 radians becomes about 20. It multiplies on the right, which
    // means this tilt acts in the die's own axes before the basis turns it to the view.
    five.rotate(float(0.35 * DEG), 1, 0, 0);
    QMatrix4x4 two = Die3D::basis_for(2, -0.5);
    two.rotate(float(0.3 * DEG), 0, 0, -1);
    Die3D::draw(p, c + QPointF(-0.17 * L.width(), -0.13 * L.height()), 70 * s, five, 1);
    Die3D::draw(p, c + QPointF(0.19 * L.width(), -0.1 * L.height()), 70 * s, two, 1);

    const int size = int(std::floor(0.5 * L.height()));
    const QFont big = sized(GameFonts::serif(), size);
    const double base = c.y() + 0.2 * size;
    const QString seven = QStringLiteral("7");
    // Three copies give the digit its raised look: a soft black outline 4 lower, a dark gold body
    // 3 lower and the bright face on top. They must be drawn in this order.
    outline_at(p, c.x(), base + 4 * s, big, seven, alpha(Qt::black, 0.55), std::floor(SEVEN_OUTLINE * s));
    text_at(p, c.x(), base + 3 * s, big, seven, DARK_GOLD);
    text_at(p, c.x(), base, big, seven, LIGHT_GOLD);

    const int m = int(std::floor(0.11 * L.height()));
    const QFont motto = sized(GameFonts::serif(), m);
    text_at(p, c.x(), L.bottom() - 0.4 * m, motto, QStringLiteral("UP  \u00b7  DOWN"), SevenUpDownTable::GOLD,
            alpha(Qt::black, 0.5), std::floor(MOTTO_OUTLINE * s));
}

// Draws the empty plaque only. The result lines change during play and come from paint_plaque(),
// which uses the same rectangle.
void SudTableArt::_paint_plaque_frame(QPainter& p, const SevenUpDownTable& t) {
    const double s = t.scale_factor();
    const QRectF P = t.to_screen_rect(SevenUpDownTable::PLAQUE);
    const double q = std::floor(0.12 * P.height());
    if (!simple()) TintPaint::glow(p, grown(P, 0.12 * P.width()), alpha(Qt::black, 0.55));
    fill_box(p, grown(P, 5 * s), q + std::floor(4 * s), BRONZE);
    fill_box(p, grown(P, 3 * s), q + std::floor(2 * s), SevenUpDownTable::GOLD);
    fill_box(p, P, q, VIOLET);
    stroke_box(p, P.adjusted(7 * s, 7 * s, -7 * s, -7 * s), q, alpha(SevenUpDownTable::GOLD, 0.35),
               std::max(1.0, 2 * s));
    const int size = int(std::floor(0.075 * P.height()));
    text_at(p, P.center().x(), P.top() + 1.9 * size, sized(UiKit::black_font(), size), QStringLiteral("RESULT"),
            alpha(SevenUpDownTable::GOLD, 0.7));
}

void SudTableArt::_paint_zone(QPainter& p, const SevenUpDownTable& t, const QString& selection) {
    const double s = t.scale_factor();
    const QRectF Z = t.zone_rect(selection);
    const double q = std::floor(0.14 * Z.height());
    // A selection without a colour of its own falls back to grey.
    const QColor C = SevenUpDownRules::COLORS.value(selection, SevenUpDownRules::GREY);
    fill_box(p, Z.translated(3 * s, 6 * s), q, alpha(Qt::black, 0.45));
    fill_box(p, Z, q, BRONZE);
    const QRectF inset = Z.adjusted(4 * s, 4 * s, -4 * s, -4 * s);
    const double qi = q - std::floor(3 * s);
    fill_box(p, inset, qi, darken(C, 0.45));

    // The face's colour runs from light at the top to dark at the bottom.
    QLinearGradient shade(inset.topLeft(), inset.bottomLeft());
    shade.setColorAt(0, lighten(C, 0.15));
    shade.setColorAt(1, darken(C, 0.35));
    QPainterPath face;
    face.addPolygon(QPolygonF(SevenUpDownTable::rounded_rect_points(inset, qi, 5)));
    face.closeSubpath();
    p.fillPath(face, shade);
    if (!simple()) {
        TintPaint::glow(p, QRectF(inset.left() + 0.1 * inset.width(), inset.top() - 0.3 * inset.height(),
                                  0.8 * inset.width(), 0.8 * inset.height()),
                        alpha(Qt::white, 0.12));
    }
    stroke_box(p, Z, q, SevenUpDownTable::GOLD, std::max(2.0, 4 * s));
    stroke_box(p, Z.adjusted(10 * s, 10 * s, -10 * s, -10 * s), q - std::floor(8 * s), alpha(Qt::white, 0.35), 2 * s);

    const QRectF B = t.label_rect(selection);
    const QString name = SevenUpDownRules::LABELS.value(selection);
    // Long names shrink to stay within 1.05 of the label's width. The lines below hang from this
    // name's baseline, so they move up with it when it shrinks.
    const int n = fitted_size(GameFonts::serif(), name, int(std::floor(0.24 * Z.height())), 1.05 * B.width());
    const QFont name_font = sized(GameFonts::serif(), n);
    const double base = B.top() + 0.95 * n;
    const double cx = B.center().x();
    outline_at(p, cx, base + 3 * s, name_font, name, alpha(Qt::black, 0.5), std::floor(NAME_OUTLINE * s));
    text_at(p, cx, base + 2 * s, name_font, name, DARK_GOLD);
    text_at(p, cx, base, name_font, name, selection == QLatin1String("seven") ? CREAM : LIGHT_GOLD);

    const int m = int(std::floor(0.1 * Z.height()));
    text_at(p, cx, base + 1.7 * m, sized(UiKit::black_font(), m),
            QStringLiteral("TOTAL ") + SevenUpDownRules::RANGES.value(selection), alpha(Qt::white, 0.85));

    const QString pays = t.multipliers().value(selection);
    // The payout pill is the last thing drawn, so this return skips nothing else; anything added
    // for every zone has to go above it.
    if (pays.isEmpty()) return;
    const QString text = QStringLiteral("PAYS %1\u00d7").arg(pays);
    const int pp = fitted_size(UiKit::black_font(), text, int(std::floor(0.095 * Z.height())), 0.9 * Z.width());
    const QFont pf = sized(UiKit::black_font(), pp);
    // Adds 0.8 of the text size on each side, matching the left offset given to pill(). At size 20
    // a text 100 wide gets a pill 132 wide and starts 16 in.
    const double w = width_of(pf, text) + 1.6 * pp;
    const QRectF r(cx - w / 2, base + 2.6 * m, w, 1.7 * pp);
    pill(p, r, alpha(Qt::black, 0.4), alpha(SevenUpDownTable::GOLD, 0.7), pf, text, 0.8 * pp,
         SevenUpDownTable::GOLD_LIGHT);
}

// ---- the plaque ----

void SudTableArt::paint_plaque(QPainter& p, const SevenUpDownTable& t) {
    const QRectF P = t.to_screen_rect(SevenUpDownTable::PLAQUE);
    const int u = int(std::floor(0.13 * P.height()));
    // The list is a local copy whose sizes are overwritten by the fitted ones. All lines must be
    // fitted before the first is drawn, because the block is centred by its total height.
    QList<SevenUpDownTable::PlaqueLine> lines =
        SevenUpDownTable::plaque_lines(t.pending_text(), t.state(), t.faces(), t.winning, u);
    const QFont& face = GameFonts::serif();
    double height = 0;
    for (SevenUpDownTable::PlaqueLine& l : lines) {
        l.size = fitted_size(face, l.text, l.size, 0.86 * P.width());
        height += 1.25 * l.size;
    }
    if (lines.isEmpty()) return;
    // Half the block's height above the centre, plus a small shift down, plus one text size,
    // because text is placed by its baseline and not by its top.
    double base = P.center().y() - height / 2 + 0.06 * P.height() + lines.first().size;
    for (int i = 0; i < lines.size(); ++i) {
        const SevenUpDownTable::PlaqueLine& l = lines[i];
        text_at(p, P.center().x(), base, sized(face, l.size), l.text, l.color, alpha(Qt::black, 0.5), PLAQUE_OUTLINE);
        // Steps by a quarter of this line's size plus the full size of the next. After a line of
        // 40, one of 20 has its baseline 10 + 20 = 30 lower.
        if (i + 1 < lines.size()) base += 0.25 * l.size + lines[i + 1].size;
    }
}

// ---- overlays ----

void SudTableArt::paint_highlights(QPainter& p, const SevenUpDownTable& t) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const Fx* fx = Fx::instance();
    for (const auto& [id, r] : SevenUpDownTable::ZONES) {
        // The corner ratio of 0.14 is the one _paint_zone() uses; change both together or the
        // highlight will no longer follow the painted corners.
        const QPolygonF outline = t.zone_outline(r, 0.14 * r.height());
        QPolygonF closed = outline;
        // drawPolyline() does not join the last point to the first, so the first is repeated to
        // draw the closing side.
        if (!closed.isEmpty()) closed.append(closed.first());
        QPainterPath area;
        area.addPolygon(outline);
        area.closeSubpath();
        if (id == t.winning) {
            // Swings between 0 and 1 with the table's clock, or stands at 0.7 when Fx has ambient
            // motion off. The glow's alpha then runs from 0.25 to 0.45, or holds at 0.39.
            const double pulse = fx && !fx->ambient_motion() ? 0.7 : 0.5 + 0.5 * std::sin(5 * t.clock());
            if (!simple()) {
                p.setPen(QPen(alpha(QColor(0xffc84a), 0.25 + 0.2 * pulse), 18 * t.scale_factor(), Qt::SolidLine,
                              Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(closed);
            }
            p.fillPath(area, alpha(QColor(0xfff0b0), 0.1 + 0.1 * pulse));
            p.setPen(QPen(SevenUpDownTable::GOLD_LIGHT, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(closed);
            p.setPen(Qt::NoPen);
        }
        const double f = t.flash_level(id);
        if (f > 0) p.fillPath(area, alpha(Qt::white, 0.16 * f));
        // Laid on last, so locking dims every zone, including the winner's glow and any flash.
        if (t.locked) p.fillPath(area, alpha(Qt::black, 0.22));
    }
}

void SudTableArt::paint_stake_tags(QPainter& p, const SevenUpDownTable& t) {
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& [id, r] : SevenUpDownTable::ZONES) {
        const QString text = stake_text(t, id);
        if (text.isEmpty()) continue;
        const QRectF Z = t.zone_rect(id);
        // Tag text follows the zone's height but stays between 11 and 18 pixels: a zone 100 high
        // gives 11 instead of 9, one 150 high gives 13, and one 250 high gives 18.
        const int size = int(std::floor(std::clamp(0.09 * Z.height(), 11.0, 18.0)));
        const QFont f = sized(UiKit::black_font(), size);
        // The extra 14 is 7 pixels on either side of the text, matching the offset passed to
        // pill(). The tag sits in the zone's lower left corner.
        const QRectF tag(Z.left() + 0.05 * Z.width(), Z.bottom() - 1.8 * size - 0.06 * Z.height(),
                         width_of(f, text) + 14, 1.7 * size);
        pill(p, tag, alpha(Qt::black, 0.6), alpha(SevenUpDownTable::GOLD, 0.6), f, text, 7,
             SevenUpDownTable::GOLD_LIGHT);
    }
}
