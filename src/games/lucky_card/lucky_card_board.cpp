/*
 * Lays out, paints and hit-tests a betting board of 12 cards, four suits and three ranks. The
 * rectangles are computed from the widget's current size, narrowing from panel_rect through
 * inner_rect to grid_rect, so painting and taps share one geometry. paintEvent takes the costly
 * artwork from a cache kept under _art_key, then draws highlights, stake outlines and chips over
 * it from the public maps. The owner fills those maps first and calls refresh afterwards. Clock
 * frames age the flashes and ask for a redraw only while something on the board is changing.
 */
#include "games/lucky_card/lucky_card_board.h"

#include "core/lucky_card_rules.h"
#include "core/points.h"
#include "engine/clock.h"
#include "games/cards/lucky_card_art.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/kit/pieces/kept_paint_cache.h"
#include "games/kit/pieces/rounded_rect_points.h"
#include "games/kit/pieces/suit_pips.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using R = LuckyCardRules;

constexpr double PI = std::numbers::pi;
// Width over height, so a height is found by dividing the width by it.
constexpr double CARD_ASPECT = 128.0 / 180.0;
constexpr double ARC_SPAN = 0.95 * PI;
constexpr int MEDALLION_DOTS = 16;
constexpr int RANK_ARC_POINTS = 40;
const QString DASH = QStringLiteral("\u2014");
const QString PLAY = QStringLiteral("Play");

const QColor PANEL_EDGE(0x3b0a45);
const QColor PANEL_TOP(0xc2185b);
const QColor PANEL_BOTTOM(0x4a148c);
const QColor FRAME_DASH(0xffd54f);
const QColor RIM_GOLD(0xffe08a);
const QColor SUIT_RED(0xd81b2c);
const QColor SUIT_BLACK(0x1b1b22);
const QColor MED_BRONZE(0x8a5c0e);
const QColor MED_GOLD(0xf2c14e);
const QColor MED_DEEP(0x4a148c);
const QColor MED_VIOLET(0x7b1fa2);
const QColor PAYS_FILL(0x5b1580);

// Only the alpha is clamped, because it is the one part that callers compute from pulses and
// fades; the three colour parts are passed as constants within 0 to 1.
QColor rgbf(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0)));
}
QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

// Sizes are cut to whole pixels and held at 1 or more, since Qt rejects a font pixel size of zero.
QFont serif(double px) { return UiKit::sized(GameFonts::serif(), std::max(1, int(px))); }
QFont black(double px) { return UiKit::sized(UiKit::black_font(), std::max(1, int(px))); }

Fx* fx() { return Fx::instance(); }
// With no Fx instance the answer is false, so the board gets its full shading.
bool simple_shading() { return fx() && fx()->simple_shading(); }

void glow(QPainter& p, const QRectF& r, const QColor& tint) { TintPaint::glow(p, r, tint); }

// Leaves the painter without a pen and with col as its brush, so code that strokes an outline
// afterwards has to set both again.
void disc(QPainter& p, QPointF c, double r, const QColor& col) {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawEllipse(c, r, r);
}

void round_fill(QPainter& p, const QRectF& r, double radius, const QColor& col) {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawRoundedRect(r, radius, radius);
}

// Dashes along the closed outline, the running dash or gap carried from edge to edge.
void dashed_outline(QPainter& p, const QList<QPointF>& pts, double dash, double width, const QColor& col) {
    // A dash of zero would make every run zero long, and the inner loop would never use up its
    // edge.
    if (pts.size() < 2 || dash <= 0) return;
    p.setPen(QPen(col, width, Qt::SolidLine, Qt::FlatCap));
    const double gap = 0.6 * dash;
    bool drawing = true;
    // What remains of the current dash or gap. With dash 10 the gap is 6: an edge of 25 is drawn
    // from 0 to 10, skipped to 16 and drawn to 25, which leaves 1 of that dash for the next edge.
    double left = dash;
    for (qsizetype i = 0; i < pts.size(); ++i) {
        QPointF a = pts[i];
        // The modulo joins the last point back to the first, which closes the outline.
        const QPointF b = pts[(i + 1) % pts.size()];
        double edge = std::hypot(b.x() - a.x(), b.y() - a.y());
        // The small tolerance absorbs rounding left over from the subtractions, and it skips edges
        // of no length before run / edge could divide by zero.
        while (edge > 1e-9) {
            const double run = std::min(left, edge);
            const QPointF next = a + (b - a) * (run / edge);
            if (drawing) p.drawLine(a, next);
            a = next;
            edge -= run;
            left -= run;
            if (left <= 1e-9) {
                drawing = !drawing;
                left = drawing ? dash : gap;
            }
        }
    }
}

// The board's art, kept for the process so that a board opened again copies
// it instead of painting it.
KeptPaintCache& kept_art() {
    // Built at the first call and shared by all boards, so it outlives each of them.
    static KeptPaintCache art;
    return art;
}

}  // namespace

LuckyCardBoard::LuckyCardBoard(QWidget* parent) : QWidget(parent), _static(kept_art()) {
    // Without a Clock the board still paints, but _time stands still and flashes don't fade.
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &LuckyCardBoard::_on_frame);
    if (Fx* f = fx()) {
        connect(f, &Fx::quality_changed, this, &LuckyCardBoard::_rebake);
        connect(f, &Fx::render_scale_changed, this, &LuckyCardBoard::_rebake);
    }
}

// The cache belongs to the process and not to the board, so the board only reports its end.
LuckyCardBoard::~LuckyCardBoard() { _static.board_ended(); }

void LuckyCardBoard::set_multipliers(const QMap<QString, QString>& m) {
    // Setting an equal table costs nothing; a different one changes _art_key, and the next paint
    // then asks the cache for new art.
    if (m == _multipliers) return;
    _multipliers = m;
    _rebake();
}

void LuckyCardBoard::set_limits(qint64 min_cents, qint64 max_cents) {
    const QPair<qint64, qint64> l{min_cents, max_cents};
    if (l == _limits) return;
    _limits = l;
    _rebake();
}

// The stake maps, winning and locked are plain public fields, so a write to them is not noticed
// until this is called. The counter counts these calls, while Qt may merge several update requests
// into one paint.
void LuckyCardBoard::refresh() {
    ++card_layer_paints;
    update();
}

// Starts the flash at full strength, also on a spot that is still fading. At 2.5 per second it is
// gone after 0.4 seconds.
void LuckyCardBoard::flash(const QString& spot) {
    if (!R::is_spot(spot)) return;
    _flashes[spot] = 1.0;
    update();
}

// ---------------------------------------------------------------------------
// Geometry

QRectF LuckyCardBoard::panel_rect() const {
    return QRectF(rect()).adjusted(PANEL_INSET, PANEL_INSET, -PANEL_INSET, -PANEL_INSET);
}

QRectF LuckyCardBoard::inner_rect() const {
    const QRectF p = panel_rect();
    // 4.5% of the shorter side within fixed bounds: a panel of 600 by 400 gets a margin of 18.
    const double in = std::clamp(0.045 * std::min(p.width(), p.height()), 12.0, 24.0);
    return p.adjusted(in, in, -in, -in);
}

double LuckyCardBoard::gap() const { return std::clamp(0.012 * inner_rect().width(), 4.0, 10.0); }
// The share of the height holds only between the bounds: an inner height of 400 gives 80, and from
// 600 upwards the cell stays at 120.
double LuckyCardBoard::suit_h() const { return std::clamp(0.2 * inner_rect().height(), 40.0, 120.0); }
double LuckyCardBoard::caption_h() const { return std::clamp(0.055 * inner_rect().height(), 12.0, 26.0); }
double LuckyCardBoard::rank_w() const { return std::clamp(0.17 * inner_rect().width(), 70.0, 190.0); }

// The grid is what remains once the suit row above, the rank column at the right and the caption
// below are taken off. An inner area of 800 by 500 has a gap of 9.6, a suit row of 100, a rank
// column of 136 and a caption of 26, which leaves 654.4 by 364.4.
QRectF LuckyCardBoard::grid_rect() const {
    const QRectF in = inner_rect();
    const double g = gap();
    return QRectF(in.left(), in.top() + suit_h() + g, in.width() - rank_w() - g,
                  in.height() - suit_h() - g - caption_h());
}

namespace {
// The position found is also the column of a suit or the row of a rank, so the order of those
// lists is the order on the board. An absent entry gives -1.
template <size_t N>
int index_in(const std::array<QString, N>& list, const QString& x) {
    const auto it = std::find(list.begin(), list.end(), x);
    return it == list.end() ? -1 : int(it - list.begin());
}
}  // namespace

QRectF LuckyCardBoard::card_tile(const QString& card) const {
    if (!R::is_card(card)) return {};
    const QRectF grid = grid_rect();
    const double g = gap();
    // Four columns have three gaps between them, and three rows have two. A grid of 654.4 by 364.4
    // with gap 9.6 gives tiles of about 156.4 by 115.1, and column 2 starts 332 from the grid's
    // left.
    const double w = (grid.width() - 3 * g) / 4, h = (grid.height() - 2 * g) / 3;
    const int col = index_in(R::SUITS, R::suit(card)), row = index_in(R::RANKS, R::rank(card));
    return QRectF(grid.left() + col * (w + g), grid.top() + row * (h + g), w, h);
}

QRectF LuckyCardBoard::suit_rect(const QString& suit) const {
    const int col = index_in(R::SUITS, suit);
    if (col < 0) return {};
    const QRectF grid = grid_rect();
    const double g = gap();
    // The same column width as in card_tile; if the two formulas differed, the suit cells would no
    // longer line up with the cards below them.
    const double w = (grid.width() - 3 * g) / 4;
    return QRectF(grid.left() + col * (w + g), inner_rect().top(), w, suit_h());
}

QRectF LuckyCardBoard::rank_rect(const QString& rank) const {
    const int row = index_in(R::RANKS, rank);
    if (row < 0) return {};
    const QRectF grid = grid_rect();
    const double g = gap();
    // Must match the row height in card_tile, so that each rank cell stays level with its row of
    // cards.
    const double h = (grid.height() - 2 * g) / 3;
    return QRectF(grid.right() + g, grid.top() + row * (h + g), rank_w(), h);
}

// Fills the corner above the rank column and beside the suit row, which no spot uses.
QRectF LuckyCardBoard::pays_rect() const {
    return QRectF(grid_rect().right() + gap(), inner_rect().top(), rank_w(), suit_h());
}

QRectF LuckyCardBoard::spot_rect(const QString& spot) const {
    if (!R::is_spot(spot)) return {};
    const R::Spot s = R::parse_spot(spot);
    if (s.type == QLatin1String("card")) return card_tile(s.selection);
    // A suit spot's selection is a value of SUIT_IDS, while suit_rect wants the key, hence the
    // backward lookup.
    if (s.type == QLatin1String("suit")) return suit_rect(R::SUIT_IDS.key(s.selection));
    return rank_rect(s.selection);
}

QRectF LuckyCardBoard::face_rect(const QString& card) const {
    const QRectF t = card_tile(card);
    if (t.isEmpty()) return {};
    // The face is limited by 90% of the tile's height or half its width, whichever is tighter. In
    // a tile of 156.4 by 115.1 the height allows 73.6 and the width 78.2, so the face is 73.6 wide
    // and 103.6 high. Its centre lies left of the tile's middle, which leaves room for chips at
    // the right.
    const double w = std::min(0.9 * t.height() * CARD_ASPECT, 0.5 * t.width());
    const double h = w / CARD_ASPECT;
    return QRectF(art_center_x(t) - w / 2, t.top() + 0.02 * t.height(), w, h);
}

QRectF LuckyCardBoard::card_ribbon(const QString& card) const {
    const QRectF t = card_tile(card);
    const QRectF f = face_rect(card);
    if (t.isEmpty()) return {};
    const double h = std::clamp(0.17 * t.height(), 10.0, 30.0);
    const double w = std::min(1.4 * f.width(), 0.62 * t.width());
    // The ribbon overlaps the face's lower edge by 55% of its own height, unless that would push
    // it out of the tile. In a tile 115.1 high the first bound puts its top at 95.1 and the second
    // at 94.5, so here the tile's edge decides.
    const double top = std::min(f.bottom() - 0.55 * h, t.bottom() - h - 1);
    return QRectF(f.center().x() - w / 2, top, w, h);
}

QPair<QPointF, double> LuckyCardBoard::medallion(const QString& rank) const {
    const QRectF r = rank_rect(rank);
    // In a rank cell of 136 by 115.1 the height allows 42.6 and the width 40.8, so the radius is
    // 40.8. An unknown rank has an empty cell and gets radius 0.
    const double rad = std::min(0.37 * r.height(), 0.3 * r.width());
    return {QPointF(art_center_x(r), r.top() + 0.03 * r.height() + rad), rad};
}

double LuckyCardBoard::chip_width(const QString& spot) const {
    const QRectF r = spot_rect(spot);
    return std::clamp(std::min(0.2 * r.width(), 0.42 * r.height()), 14.0, 38.0);
}

QPointF LuckyCardBoard::chip_anchor(const QString& spot) const {
    const QRectF r = spot_rect(spot);
    const double w = chip_width(spot);
    if (R::parse_spot(spot).type == QLatin1String("card")) {
        const QRectF f = face_rect(R::parse_spot(spot).selection);
        // Halfway between the face and the tile's right edge, so that the stack covers as little
        // of the card as it can.
        return QPointF((f.right() + r.right()) / 2, r.center().y() + 0.25 * w);
    }
    return QPointF(r.right() - 0.14 * r.width(), r.center().y() + 0.2 * w);
}

QPointF LuckyCardBoard::spot_global_center(const QString& spot) const {
    const R::Spot s = R::parse_spot(spot);
    const QPointF local =
        s.type == QLatin1String("card") ? face_rect(s.selection).center() : spot_rect(spot).center();
    const QWidget* w = window();
    // When the board is itself the window there is nothing to map, and the local point is already
    // the answer.
    return w && w != this ? QPointF(mapTo(w, local)) : local;
}

// Spots are separated by gaps, so at most one matches in a normal layout. A point in a gap, in the
// margin or on the pays panel gives an empty string.
QString LuckyCardBoard::spot_at(QPointF p) const {
    for (const QString& spot : R::all_spots())
        if (spot_rect(spot).contains(p)) return spot;
    return {};
}

bool LuckyCardBoard::spot_is_winning(const QString& spot) const {
    // An empty winning means that no card has landed, so it is ruled out before the rules are
    // asked.
    return !winning.isEmpty() && R::spot_wins(spot, winning);
}

QString LuckyCardBoard::short_multiplier(const QString& text) {
    if (text.endsWith(QLatin1String(".00"))) return text.chopped(3);
    // The test for a point keeps "10" from turning into "1"; "2.50" becomes "2.5" and "11.05"
    // stays as it is.
    if (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0'))) return text.chopped(1);
    return text;
}

LuckyCardBoard::ArcLayout LuckyCardBoard::arc_layout(const QList<double>& advances, double radius) {
    ArcLayout out;
    if (advances.isEmpty() || radius <= 0) return out;
    double total = 0;
    for (const double a : advances) total += a;
    // Arc length over radius is the angle in radians. Three advances of 10 on radius 20 span 1.5,
    // which puts the centres at -0.5, 0 and 0.5 with scale 1. On radius 5 they would span 6, so
    // the scale drops to about 0.497 and the centres move to about -0.995, 0 and 0.995.
    double span = total / radius;
    if (span > ARC_SPAN) {
        out.scale = ARC_SPAN / span;
        span = ARC_SPAN;
    }
    double run = 0;
    for (const double a : advances) {
        out.angles << -span / 2 + (run + a / 2) * out.scale / radius;
        run += a;
    }
    return out;
}

void LuckyCardBoard::_gradient(QPainter& p, const QRectF& r, double radius, const QColor& top,
                               const QColor& bottom) {
    LuckyCardArt::gradient(p, r, radius, top, bottom);
}

// ---------------------------------------------------------------------------
// Input and time

void LuckyCardBoard::mousePressEvent(QMouseEvent* event) {
    // Accepted even where no spot is hit, so that the press does not travel on to the parent
    // widget. A spot is also reported while locked is set, because locked only darkens the board
    // here.
    event->accept();
    if (!UiKit::is_tap(event)) return;
    const QString spot = spot_at(event->position());
    if (!spot.isEmpty()) emit spot_pressed(spot);
}

void LuckyCardBoard::_on_frame(double dt) {
    _time += dt;
    // Read before the loop removes anything, so the frame in which the last flash ends still
    // counts as flashing.
    const bool flashing = !_flashes.isEmpty();
    for (auto it = _flashes.begin(); it != _flashes.end();) {
        it.value() -= FLASH_DECAY * dt;
        // erase returns the next entry, so the iterator moves on by itself only when nothing was
        // removed. At 60 frames a second each step takes off about 0.042, and a flash lasts about
        // 24 frames.
        if (it.value() <= 0.0) it = _flashes.erase(it);
        else ++it;
    }
    // With ambient motion off _pulse returns a fixed value, so a winning spot needs no redraw on
    // each frame.
    const bool pulsing = !winning.isEmpty() && fx() && fx()->ambient_motion();
    // One more redraw after the last flash ends.
    if ((flashing || _was_flashing || pulsing) && isVisible()) update();
    _was_flashing = flashing;
}

double LuckyCardBoard::_pulse() const {
    if (fx() && !fx()->ambient_motion()) return 0.7;
    // Swings between 0 and 1 about once every 1.26 seconds, which is 2π / 5.
    return 0.5 + 0.5 * std::sin(5.0 * _time);
}

// ---------------------------------------------------------------------------
// The baked art

void LuckyCardBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _rebake();
}

void LuckyCardBoard::_rebake() {
    // The art's key names what it shows; a change asks for it anew.
    update();
}

// Whatever _paint_static depends on has to appear in this key, or the cache would hand back art
// made for other values. QMap walks its keys in sorted order, so equal tables give equal text. An
// example is "800x600|0|card=11.00|100-50000".
QString LuckyCardBoard::_art_key() const {
    QStringList pays;
    for (auto it = _multipliers.cbegin(); it != _multipliers.cend(); ++it) pays << it.key() + '=' + it.value();
    return QStringLiteral("%1x%2|%3|%4|%5-%6")
        .arg(width())
        .arg(height())
        .arg(int(simple_shading()))
        .arg(pays.join(','))
        .arg(_limits.first)
        .arg(_limits.second);
}

void LuckyCardBoard::paintEvent(QPaintEvent*) {
    if (width() < MIN_BAKE_PX || height() < MIN_BAKE_PX) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const bool simple = simple_shading();
    _static.draw(p, rect(), _art_key(), [this](QPainter& q) {
        // This runs only when the cache wants the picture painted. The painter it gets is not the
        // widget's own, so the render hints are set on it again.
        ++bakes;
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        _paint_static(q);
    });
    // The live layers go from back to front: highlights and the lock shade first, then the
    // outlines, then the chips, which therefore stay bright on a locked board.
    _paint_highlights(p, simple);
    _paint_card_layer(p);
    _paint_chip_layer(p);
}

void LuckyCardBoard::_paint_static(QPainter& p) {
    const bool simple = simple_shading();
    // The panel comes first because it fills the area on which the other parts are painted.
    _paint_panel(p, simple);
    _paint_cards(p, simple);
    _paint_suits(p, simple);
    _paint_ranks(p, simple);
    _paint_pays(p, simple);
    _paint_caption(p);
}

void LuckyCardBoard::_paint_panel(QPainter& p, bool simple) {
    const QRectF panel = panel_rect();
    const double shorter = std::min(panel.width(), panel.height());
    const double rad = 0.05 * shorter;
    if (!simple) {
        const double grow = 0.05 * panel.width();
        TintPaint::glow(p, panel.adjusted(-grow, -grow, grow, grow), rgbf(0, 0, 0, 0.7));
    }
    // The gradient is inset by 2, so this darker shape stays visible as a thin rim around it.
    round_fill(p, panel, rad + 3, PANEL_EDGE);
    _gradient(p, panel.adjusted(2, 2, -2, -2), rad + 1, PANEL_TOP, PANEL_BOTTOM);
    if (!simple) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(panel, rad, rad);
        // The clip holds the colour glows inside the rounded corners; restore removes it before
        // the dashed frame is drawn.
        p.setClipPath(clip);
        const double w = panel.width(), h = panel.height();
        glow(p, QRectF(panel.left() + 0.05 * w, panel.top() - 0.15 * h, 0.75 * w, 0.9 * h), rgbf(1, 0.55, 0.8, 0.28));
        glow(p, QRectF(panel.left() + 0.45 * w, panel.top() + 0.35 * h, 0.6 * w, 0.7 * h), rgbf(0.55, 0.3, 1.0, 0.22));
        p.setPen(QPen(rgbf(0, 0, 0, 0.3), 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(panel.adjusted(3, 3, -3, -3), rad, rad);
        p.restore();
    }
    const double inset = std::clamp(0.02 * shorter, 5.0, 11.0);
    const double line = std::clamp(0.005 * panel.height(), 1.6, 3.0);
    const double dash = std::clamp(0.022 * panel.height(), 7.0, 16.0);
    dashed_outline(p, rounded_rect_points(panel.adjusted(inset, inset, -inset, -inset), rad, 6), dash, line,
                   FRAME_DASH);
}

void LuckyCardBoard::_paint_cards(QPainter& p, bool simple) {
    for (const QString& card : R::CARDS) {
        const QRectF face = LuckyCardArt::card_rect(face_rect(card));
        if (!simple) round_fill(p, face.translated(2, 3), 0.1 * face.width(), rgbf(0, 0, 0, 0.4));
        LuckyCardArt::draw_court(p, face, card);
        // Drawn after the face because it lies across the card's lower edge.
        LuckyCardArt::draw_ribbon(p, card_ribbon(card), PLAY, simple);
    }
}

void LuckyCardBoard::_paint_suits(QPainter& p, bool simple) {
    for (const QString& suit : R::SUITS) {
        const QRectF r = suit_rect(suit);
        const double ribbon_h = std::clamp(0.2 * r.height(), 10.0, 26.0);
        // The symbol gets the height left by the ribbon and 6 pixels of spacing. A cell of 156.4
        // by 100 has a ribbon of 20 and a symbol of 74, which spans 2 to 76, with the ribbon from
        // 79 to 99.
        const double size = std::min(r.height() - ribbon_h - 6, 0.62 * r.width());
        if (size <= 0) continue;
        const QPointF c(art_center_x(r), r.top() + 2 + size / 2);
        const bool red = suit == QLatin1String("H") || suit == QLatin1String("D");
        // A copy 8% larger goes underneath, so its gold shows around the symbol as a rim.
        SuitPips::draw(p, suit, c + QPointF(0, 0.03 * size), 1.08 * size, RIM_GOLD);
        SuitPips::draw(p, suit, c, size, red ? SUIT_RED : SUIT_BLACK);
        // A soft white gloss over the symbol's upper left.
        if (!simple)
            glow(p, QRectF(c.x() - 0.42 * size, c.y() - 0.44 * size, 0.5 * size, 0.44 * size), rgbf(1, 1, 1, 0.45));
        const double px = std::clamp(0.27 * size, 9.0, 30.0);
        const double shift = suit == QLatin1String("H") ? -0.02 : suit == QLatin1String("D") ? 0.04 : 0.02;
        OutlinedText::draw(p, c + QPointF(0, shift * size), serif(px), PLAY,
                           red ? QColor(Qt::white) : FRAME_DASH, rgbf(0, 0, 0, 0.55), 3.0);
        // The width follows the symbol but is never above 62% of the cell: for a symbol of 74 in a
        // cell 156.4 wide, 99.9 is wanted and 97 is given.
        const double w = std::min(0.62 * r.width(), std::max(1.35 * size, 0.5 * r.width()));
        LuckyCardArt::draw_ribbon(p, QRectF(c.x() - w / 2, r.bottom() - 1 - ribbon_h, w, ribbon_h),
                                  QStringLiteral("All ") + R::SUIT_NAMES.value(suit), simple);
    }
}

void LuckyCardBoard::_paint_ranks(QPainter& p, bool simple) {
    for (const QString& rank : R::RANKS) {
        const QRectF rr = rank_rect(rank);
        const auto [m, rad] = medallion(rank);
        if (rad <= 0) continue;
        if (!simple) glow(p, QRectF(m.x() - 1.5 * rad, m.y() - 1.5 * rad, 3 * rad, 3 * rad), rgbf(0, 0, 0, 0.45));
        // Each smaller disc covers the middle of the one before, which leaves rings: bronze
        // outside 0.95 of the radius and gold from there in to 0.82.
        disc(p, m, rad, MED_BRONZE);
        disc(p, m, 0.95 * rad, MED_GOLD);
        disc(p, m, 0.82 * rad, MED_DEEP);
        // Raised by 0.1, this disc reaches up to 0.8 of the radius, so more of the deep colour is
        // left showing below it than above, as a shadow.
        disc(p, m - QPointF(0, 0.1 * rad), 0.7 * rad, MED_VIOLET);
        if (!simple) {
            p.save();
            // Clipping to the upper half turns the pale disc into a half-moon of gloss.
            p.setClipRect(QRectF(m.x() - rad, m.y() - rad, 2 * rad, rad));
            disc(p, m, 0.8 * rad, rgbf(1, 0.8, 1, 0.25));
            p.restore();
        }
        for (int i = 0; i < MEDALLION_DOTS; ++i) {
            const double a = 2 * PI * i / MEDALLION_DOTS;
            // 0.885 is midway between 0.82 and 0.95, so the dots run along the middle of the gold
            // ring.
            disc(p, m + QPointF(std::cos(a), std::sin(a)) * 0.885 * rad, std::max(0.8, 0.03 * rad), GOLD_LIGHT);
        }
        const double px = std::clamp(0.95 * rad, 12.0, 70.0);
        OutlinedText::draw(p, m + QPointF(0, 0.22 * rad), serif(px), rank, FRAME_DASH, rgbf(0.15, 0, 0.25, 0.8),
                           4.0);

        // "ALL JACKS" along the top of a circle of 0.6 R.
        const QString words = QStringLiteral("ALL ") + R::RANK_PLURAL.value(rank).toUpper();
        const double fpx = std::clamp(0.2 * rad, 7.0, 16.0);
        const QFont font = black(fpx);
        const QFontMetricsF fm(font);
        QList<double> adv;
        // Each advance includes a little letter spacing, 8% of the font size, since the characters
        // are placed one by one.
        for (const QChar ch : words) adv << fm.horizontalAdvance(ch) + 0.08 * fpx;
        const ArcLayout arc = arc_layout(adv, 0.6 * rad);
        p.setFont(font);
        p.setPen(GOLD_LIGHT);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const double a = arc.angles[i];
            // Saved and restored for each character, as the moves and turns would otherwise add up
            // from one letter to the next.
            p.save();
            // Angle 0 points straight up and y grows downwards, hence sine for x and minus cosine
            // for y.
            p.translate(m + QPointF(std::sin(a), -std::cos(a)) * 0.6 * rad);
            p.rotate(a * 180.0 / PI);
            p.scale(arc.scale, arc.scale);
            const double cw = fm.horizontalAdvance(words[i]);
            // Centred on the character's own width, without the added spacing. The drop of 0.36 of
            // the font size brings the middle of the capitals roughly onto the arc.
            p.drawText(QPointF(-cw / 2, 0.36 * fpx), QString(words[i]));
            p.restore();
        }
        const double rh = std::clamp(0.18 * rr.height(), 10.0, 30.0);
        const double rw = std::min(1.9 * rad, 0.66 * rr.width());
        // The ribbon crosses the medallion's lower part but is lifted where it would leave the
        // rank cell.
        const double top = std::min(m.y() + 0.78 * rad, rr.bottom() - rh - 1);
        LuckyCardArt::draw_ribbon(p, QRectF(m.x() - rw / 2, top, rw, rh), PLAY, simple);
    }
}

void LuckyCardBoard::_paint_pays(QPainter& p, bool simple) {
    const QRectF r = pays_rect();
    if (r.width() <= 0 || r.height() <= 0) return;
    const double rad = 0.12 * std::min(r.width(), r.height());
    p.setPen(QPen(FRAME_DASH, 1));
    p.setBrush(PAYS_FILL);
    p.drawRoundedRect(r, rad, rad);
    if (!simple) {
        const QRectF gloss = r.adjusted(2, 2, -2, 0);
        round_fill(p, QRectF(gloss.left(), gloss.top(), gloss.width(), 0.4 * r.height()), rad,
                   rgbf(1, 1, 1, 0.07));
    }
    const QString card = _multipliers.value(QStringLiteral("card"));
    // A limit of zero or less counts as not set and shows a dash.
    const auto limit = [](qint64 c) { return c > 0 ? Points::format(c) : DASH; };
    // The order matters: the first two rows get the colours for limits, and the dividing line
    // below is placed after exactly two rows.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("MIN"), limit(_limits.first)},
        {QStringLiteral("MAX"), limit(_limits.second)},
        {QStringLiteral("CARD"), card.isEmpty() ? DASH : short_multiplier(card) + QStringLiteral("\u00d7")},
        {QStringLiteral("SUIT"), QStringLiteral("3 cards")},
        {QStringLiteral("RANK"), QStringLiteral("4 cards")},
    };
    // Five rows share the height less 3 pixels at the top and bottom: a panel 100 high gives rows
    // of 18.8 and text of about 12.4 pixels.
    const double row_h = (r.height() - 6) / 5;
    const double px = std::clamp(0.66 * row_h, 7.0, 16.0);
    const QFont font = black(px);
    const QFontMetricsF fm(font);
    p.setFont(font);
    for (int i = 0; i < rows.size(); ++i) {
        const double base = r.top() + 3 + (i + 0.5) * row_h + 0.36 * px;
        const bool limit_row = i < 2;
        p.setPen(limit_row ? FRAME_DASH : rgbf(1, 1, 1, 0.8));
        p.drawText(QPointF(r.left() + 8, base), rows[i].first);
        p.setPen(limit_row ? QColor(Qt::white) : RIM_GOLD);
        p.drawText(QPointF(r.right() - 8 - fm.horizontalAdvance(rows[i].second), base), rows[i].second);
    }
    const double y = r.top() + 3 + 2 * row_h;
    p.setPen(QPen(rgbf(1, 0.85, 0.4, 0.35), 1));
    p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
}

void LuckyCardBoard::_paint_caption(QPainter& p) {
    const QRectF g = grid_rect();
    const double px = std::clamp(0.7 * caption_h(), 9.0, 18.0);
    const QFont font = serif(px);
    const QString text = QStringLiteral("Place Your Chips");
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    const double baseline = g.bottom() + caption_h() / 2 + 0.36 * px;
    p.save();
    // The origin moves to the middle of the baseline first, so the slant leaves the baseline in
    // place and the text stays centred under the grid.
    p.translate(g.center().x(), baseline);
    // Slanted like italics: shifted right by 0.22 of the height above the baseline.
    p.shear(-0.22, 0);
    p.setFont(font);
    p.setPen(GOLD_LIGHT);
    p.drawText(QPointF(-tw / 2, 0), text);
    p.restore();
}

// ---------------------------------------------------------------------------
// What is drawn live

void LuckyCardBoard::_paint_highlights(QPainter& p, bool simple) {
    const double pulse = _pulse();
    for (const QString& spot : R::all_spots()) {
        const QRectF r = spot_rect(spot);
        const double rad = 0.14 * std::min(r.width(), r.height());
        // Set again for each spot, because round_fill leaves a solid brush that would fill the
        // next outline.
        p.setBrush(Qt::NoBrush);
        if (spot_is_winning(spot)) {
            if (!simple) {
                const double alphas[] = {0.28, 0.20, 0.12};
                // Three strokes, each 3 wide, lie 3, 6 and 9 pixels outside the spot and grow
                // fainter outwards, so they read as a glow. The pulse moves the innermost alpha
                // between 0.168 and 0.28.
                for (int k = 0; k < 3; ++k) {
                    const double out = 3.0 * (k + 1);
                    p.setPen(QPen(rgbf(1, 0.85, 0.35, alphas[k] * (0.6 + 0.4 * pulse)), 3));
                    p.drawRoundedRect(r.adjusted(-out, -out, out, out), rad + out, rad + out);
                }
            }
            p.setPen(QPen(GOLD_LIGHT, 3));
            p.drawRoundedRect(r, rad, rad);
        }
        const double f = _flashes.value(spot, 0.0);
        // A fresh flash whitens the spot by 16%, falling to nothing with its level.
        if (f > 0) round_fill(p, r, rad, rgbf(1, 1, 1, 0.16 * f));
        if (locked) round_fill(p, r, rad, rgbf(0, 0, 0, 0.25));
    }
}

void LuckyCardBoard::_paint_card_layer(QPainter& p) {
    const QColor col = rgbf(1, 0.9, 0.45, 0.95);
    for (const QString& spot : R::all_spots()) {
        // Chips in settling don't count here, so a spot that holds nothing else gets no outline.
        if (staged.value(spot, 0) + placed.value(spot, 0) <= 0) continue;
        const R::Spot s = R::parse_spot(spot);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (s.type == QLatin1String("card")) {
            // Open at the bottom, where the ribbon sits.
            const QRectF f = LuckyCardArt::card_rect(face_rect(s.selection)).adjusted(-2, -2, 2, 2);
            const double y = card_ribbon(s.selection).top();
            p.drawPolyline(QPolygonF{QPointF(f.left(), y), f.topLeft(), f.topRight(), QPointF(f.right(), y)});
        } else if (s.type == QLatin1String("rank")) {
            const auto [m, rad] = medallion(s.selection);
            QPolygonF arc;
            for (int i = 0; i < RANK_ARC_POINTS; ++i) {
                // Runs from 144 to 396 degrees, clockwise on screen from the lower left over the
                // top to the lower right. The open 108 degrees at the bottom leave room for the
                // ribbon. Dividing by one less than the number of points makes the last one land
                // on the end.
                const double a = 0.8 * PI + 1.4 * PI * i / (RANK_ARC_POINTS - 1);
                arc << m + QPointF(std::cos(a), std::sin(a)) * (rad + 3);
            }
            p.drawPolyline(arc);
        } else {
            const QRectF r = spot_rect(spot).adjusted(1, 1, -1, -1);
            const double rad = 0.2 * r.height();
            p.setBrush(rgbf(1, 0.9, 0.45, 0.08));
            p.setPen(QPen(rgbf(1, 0.9, 0.45, 0.7), 1));
            p.drawRoundedRect(r, rad, rad);
        }
    }
}

void LuckyCardBoard::_paint_chip_layer(QPainter& p) {
    const QStringList& spots = R::all_spots();
    for (int i = 0; i < spots.size(); ++i) {
        const QString& spot = spots[i];
        const double w = chip_width(spot);
        const QPointF b = chip_anchor(spot);
        const qint64 settle = settling.value(spot, 0), put = placed.value(spot, 0), stage = staged.value(spot, 0);
        // Drawn first, smaller and shifted to the lower right, so the placed and staged stacks lie
        // over it.
        if (settle > 0) ChipArt::draw_casino_stack(p, b + QPointF(0.35 * w, 0.2 * w), 0.85 * w, settle, 1.0, 4, 7 * i + 3);
        if (put > 0) ChipArt::draw_casino_stack(p, b, w, put, 1.0, 5, 7 * i);
        // Staged chips move to the lower left only when placed chips already stand on the anchor,
        // so that both stacks can be seen.
        if (stage > 0)
            ChipArt::draw_casino_stack(p, put > 0 ? b + QPointF(-0.2 * w, 0.25 * w) : b, w, stage, 0.72, 5, 7 * i + 1);
        // The amount tag covers placed and staged chips together; settling chips alone get none.
        if (put + stage <= 0) continue;
        const QRectF r = spot_rect(spot);
        const double px = std::clamp(0.13 * r.height(), 9.0, 14.0);
        const QFont font = black(px);
        const QString text = Points::format(put + stage);
        const double tw = QFontMetricsF(font).horizontalAdvance(text);
        const double tag_w = tw + 12, tag_h = 1.6 * px;
        // Keeps the tag 2 pixels inside the spot at either side. In a spot narrower than the tag
        // the right bound would fall below the left one, which std::clamp does not allow, so the
        // inner max raises it and the tag starts at the left.
        const double x = std::clamp(b.x() - tag_w / 2, r.left() + 2, std::max(r.left() + 2, r.right() - tw - 14));
        const QRectF tag(x, r.top() + 3, tag_w, tag_h);
        p.setPen(QPen(rgbf(1, 0.85, 0.45, 0.6), 1));
        p.setBrush(rgbf(0, 0, 0, 0.62));
        p.drawRoundedRect(tag, tag_h / 2, tag_h / 2);
        p.setFont(font);
        p.setPen(GOLD_LIGHT);
        p.drawText(QPointF(tag.left() + 6, tag.center().y() + 0.36 * px), text);
    }
}
