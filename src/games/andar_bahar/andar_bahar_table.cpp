/*
 * Paints the felt and runs its motions: the joker's drop and flip, the deal, the clear and the
 * flashes. set_joker, deal and clear_cards only set up state; _on_frame moves it on with the
 * clock, emits matched, deal_finished and cleared at the turning points, and asks for a repaint.
 * Painting reads that state and has two layers: a kept picture of the parts that do not move, and
 * a live layer with deck, cards, texts and chips. Positions come from fixed table coordinates
 * through to_screen, so painting, tapping and the screen's flying pieces agree at any size.
 */
#include "games/andar_bahar/andar_bahar_table.h"

#include "core/andar_bahar_rules.h"
#include "engine/clock.h"
#include "engine/seeded_rng.h"
#include "games/cards/card_atlas.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/kept_paint_cache.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/tint_paint.h"
#include "ui/ui_kit.h"

#include <QJsonObject>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;
const QColor ANDAR_TINT = QColor(0x4f7dff), BAHAR_TINT = QColor(0xff4060);
// Indexed by side_slot(), as are the bottom colours: entry 1 is bahar's and entry 0 serves any
// other side.
const QColor ZONE_TOP[2] = {QColor(0x2f5cf0), QColor(0xe02b44)};
const QColor ZONE_BOTTOM[2] = {QColor(0x0d1d6e), QColor(0x6a0b1b)};
const QColor FELT_TOP = QColor(0x5a1d9e), FELT_BOTTOM = QColor(0x2a0a55);
const QColor SLOT_FILL = QColor(0x2a0b46);
const QColor EDGE_TAN = QColor(0xc9b48a);
const QColor PLAIN_BACK = QColor(0x4a1a86);
const QString NONE = QStringLiteral("\u2014");

double lerp(double a, double b, double t) { return a + (b - a) * t; }
QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }
double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}
int side_slot(const QString& side) { return side == AndarBaharRules::BAHAR ? 1 : 0; }
// Sizes come from the widget's geometry and can fall below one pixel on a tiny table, hence the
// lower bound of 1.
QFont serif(double px) { return UiKit::sized(GameFonts::serif(), std::max(1, int(px))); }
QFont black(double px) { return UiKit::sized(UiKit::black_font(), std::max(1, int(px))); }

// A tilt fixed per card and deal position, the same on every repaint.
double jitter_of(const QString& card, int position) {
    const QByteArray text = (card + QString::number(position)).toUtf8();
    quint32 h = 2166136261u;  // FNV-1a
    for (char c : text) h = (h ^ quint8(c)) * 16777619u;
    // Maps the hash to a tilt in radians from -0.045 to just under 0.045. A remainder of 750 gives
    // 0.25 * 0.09 = 0.0225, a little over one degree.
    return ((h % 1000) / 1000.0 - 0.5) * 0.09;
}

// Replaces each corner by seven points on a quadratic curve whose control point is the corner
// itself, so four corners become 28 points. The result is a plain polygon, which can be scaled,
// shifted and hit-tested like the sharp one.
QPolygonF rounded_poly(const QPolygonF& quad, double radius) {
    QPolygonF out;
    const int n = int(quad.size());
    for (int i = 0; i < n; ++i) {
        const QPointF prev = quad[(i + n - 1) % n], c = quad[i], next = quad[(i + 1) % n];
        const auto toward = [&](QPointF to) {
            const QPointF d = to - c;
            const double len = std::hypot(d.x(), d.y());
            // The curve starts at most half an edge away from the corner, so the curves of two
            // neighbouring corners cannot overlap: a radius of 10 on an edge of 12 becomes 6. An
            // edge without length keeps the corner, which avoids a division by zero.
            return len > 0 ? c + d * (std::min(radius, len / 2) / len) : c;
        };
        const QPointF a = toward(prev), b = toward(next);
        for (int k = 0; k < 7; ++k) {
            const double t = k / 6.0;
            out << (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
        }
    }
    return out;
}

QPolygonF rounded_rect_poly(const QRectF& r, double radius) {
    return rounded_poly(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}), radius);
}

// One cache for the whole program, made on first use. It outlives a single table, so a table
// opened later with the same key can use the picture again.
KeptPaintCache& kept_bake() {
    static KeptPaintCache bake;
    return bake;
}

}  // namespace

AndarBaharTable::AndarBaharTable(QWidget* parent) : QWidget(parent), _bake(kept_bake()) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    // Time moves forward on the felt only through this signal; painting never advances a motion.
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &AndarBaharTable::_on_frame);
    if (Fx* fx = Fx::instance()) {
        connect(fx, &Fx::quality_changed, this, [this]() { rebake(); });
        // The render scale is not part of the key built in paintEvent, so a change of it has to
        // drop the picture by hand.
        connect(fx, &Fx::render_scale_changed, this, [this]() { rebake(); });
    }
}

void AndarBaharTable::set_multipliers(const QMap<QString, QString>& m) {
    // The screen hands these over on each tick, mostly unchanged; the comparison saves a repaint
    // each time.
    if (m == _multipliers) return;
    _multipliers = m;
    update();
}

AndarBaharTable::~AndarBaharTable() { _bake.board_ended(); }

void AndarBaharTable::rebake() {
    // The kept picture goes too: the next paint makes it anew.
    _bake.clear();
    update();
}

// ---------------------------------------------------------------------------
// Geometry

double AndarBaharTable::scale_factor() const {
    // The smaller of the two ratios, so the whole table fits. If the width allows 0.8 and the
    // height 0.6, the scale is 0.6 and to_screen leaves equal margins left and right.
    return std::min(width() / TABLE_SIZE.width(), height() / TABLE_SIZE.height());
}

QPointF AndarBaharTable::to_screen(const QPointF& p) const {
    const double s = scale_factor();
    const QPointF o((width() - TABLE_SIZE.width() * s) / 2, (height() - TABLE_SIZE.height() * s) / 2);
    // TOP_PAD is in table units, so it is added before scaling. Everything placed on the felt has
    // to pass through here, or it drifts off when the widget's shape changes.
    return o + (p + QPointF(0, TOP_PAD)) * s;
}

QRectF AndarBaharTable::to_screen_rect(const QRectF& r) const {
    return QRectF(to_screen(r.topLeft()), r.size() * scale_factor());
}

// Builds the right half from top to bottom and mirrors it about x = 800, giving 2 * (segs + 1)
// points. inset shrinks the oval on all sides, and dy moves it down in table units.
QPolygonF AndarBaharTable::oval(double inset, double dy, int segs) const {
    const double top = OVAL_TOP + inset, bottom = OVAL_BOTTOM - inset;
    const double h = (bottom - top) / 2, cy = (top + bottom) / 2;
    // The half width grows in a straight line from the far edge to the near one, which makes the
    // table look seen from the front.
    const auto half = [&](double y) { return lerp(HALF_FAR - inset, HALF_NEAR - inset, (y - top) / (bottom - top)); };
    QList<QPointF> right;
    for (int k = 0; k <= segs; ++k) {
        const double a = -PI / 2 + PI * k / segs;
        const double y = cy + h * std::sin(a);
        // Puts a round end on a straight middle. At mid-height the cosine is 1 and x lies the full
        // half width from the centre; at the top and bottom it is 0 and x is drawn in by h,
        // leaving a flat edge between the two ends.
        right << QPointF(800 + (half(y) - h + h * std::cos(a)), y);
    }
    QPolygonF out;
    for (const QPointF& p : right) out << to_screen(p + QPointF(0, dy));
    for (int k = int(right.size()) - 1; k >= 0; --k)
        out << to_screen(QPointF(1600 - right[k].x(), right[k].y() + dy));
    return out;
}

QPolygonF AndarBaharTable::zone_quad(const QString& side) const {
    // Stays empty for a name that is not in ZONES; zone_outline and card_slot rely on that to
    // recognise an unknown side.
    QPolygonF q;
    for (const auto& z : ZONES)
        if (z.first == side)
            for (const QPointF& p : z.second) q << to_screen(p);
    return q;
}

QPolygonF AndarBaharTable::zone_outline(const QString& side) const {
    const QPolygonF q = zone_quad(side);
    if (q.isEmpty()) return q;
    return rounded_poly(q, 0.07 * lane_rect(side).width());
}

QRectF AndarBaharTable::lane_rect(const QString& side) const { return zone_quad(side).boundingRect(); }

QRectF AndarBaharTable::label_rect(const QString& side) const {
    const QRectF l = lane_rect(side);
    // The label ends 6% of the lane's height above its bottom: in a lane 200 high it runs from 140
    // to 188. card_slot keeps the cards above it and chip_anchor sets the stakes beside it.
    return QRectF(l.left() + 0.1 * l.width(), l.bottom() - 0.3 * l.height(), 0.8 * l.width(), 0.24 * l.height());
}

QRectF AndarBaharTable::pill_rect(const QString& side) const {
    const QRectF l = lane_rect(side);
    // Never lower than 22 pixels, so it can still be read and tapped on a small table. The pill
    // hangs below the lane, outside the zone, which is why side_at tests it separately.
    const double h = std::max(22.0, 0.12 * l.height()), w = 0.52 * l.width();
    return QRectF(l.center().x() - w / 2, l.bottom() + 0.3 * h, w, h);
}

QSizeF AndarBaharTable::card_size() const {
    // Andar's lane sets the size for both sides, so cards are equally large wherever they land.
    // The height is held to half the lane's height or 38% of its width, whichever is less.
    const QRectF l = lane_rect(AndarBaharRules::ANDAR);
    const double h = std::min(0.5 * l.height(), 0.38 * l.width());
    return {h * CardAtlas::CW / CardAtlas::CH, h};
}

QSizeF AndarBaharTable::joker_size() const {
    const double h = px(0.9 * CARD_SLOT.height());
    return {h * CardAtlas::CW / CardAtlas::CH, h};
}

QRectF AndarBaharTable::card_slot_rect() const {
    const QSizeF j = joker_size();
    const QPointF c = to_screen(CARD_SLOT.center());
    const double pad = px(SLOT_PAD);
    return QRectF(c.x() - j.width() / 2 - pad, c.y() - j.height() / 2 - pad, j.width() + 2 * pad,
                  j.height() + 2 * pad);
}

AndarBaharTable::DeckGeom AndarBaharTable::_deck_geom() const {
    const QRectF slot = to_screen_rect(DECK_SLOT);
    DeckGeom g;
    g.w = 0.62 * slot.width();
    g.h = g.w * CardAtlas::CH / CardAtlas::CW;
    g.thick = 0.19 * g.w;
    // The face is raised by nearly half the thickness, so that face and edge together sit about in
    // the middle of the slot. thick is that of a full pack; deck_fill scales it for painting.
    g.centre = slot.center() - QPointF(0, 0.45 * g.thick);
    return g;
}

QRectF AndarBaharTable::deck_frame_rect() const {
    const DeckGeom g = _deck_geom();
    const double face_h = g.h * DECK_TILT, pad = px(SLOT_PAD);
    // Uses the full pack's thickness, not the current one: the frame belongs to the kept picture
    // and must not depend on how many cards are out.
    return QRectF(g.centre.x() - g.w / 2 - pad, g.centre.y() - face_h / 2 - pad, g.w + 2 * pad,
                  face_h + g.thick + 2 * pad);
}

QRectF AndarBaharTable::deck_rect() const {
    const QRectF slot = to_screen_rect(DECK_SLOT);
    const double h = 0.82 * slot.height(), w = h * CardAtlas::CW / CardAtlas::CH;
    return QRectF(slot.center().x() - w / 2, slot.center().y() - h / 2, w, h);
}

// The share of the pack still undealt. With the joker and 12 cards out, 52 - 1 - 12 = 39 are left
// and the fill is 0.75.
double AndarBaharTable::deck_fill() const {
    double out = double(_cards.size());
    // During a clear the cards return little by little, so the pack grows again. Halfway through,
    // those 12 cards count as 6 and the fill is 45 / 52, about 0.87.
    if (_clear >= 0) out *= 1 - _clear;
    const double left = 52 - (_joker.isEmpty() ? 0 : 1) - out;
    // The floor of 0.06 keeps a thin pack on the felt even when all the cards are out.
    return std::clamp(left / 52, 0.06, 1.0);
}

QPointF AndarBaharTable::_deck_mouth() const {
    const DeckGeom g = _deck_geom();
    // The point cards leave from and return to. It sinks as the pack gets thinner, by the same
    // amount as the face in _paint_deck; the two must change together or cards would start in the
    // air.
    return g.centre + QPointF(0, (1 - deck_fill()) * g.thick);
}

QSizeF AndarBaharTable::_deck_face() const {
    const DeckGeom g = _deck_geom();
    return {g.w, g.h * DECK_TILT};
}

// The centre of one card in its lane, found by spreading the side's cards over as many overlapping
// rows as needed. The layout depends on the side's count, so a count that changed in mid-deal
// would shift cards already lying there.
QPointF AndarBaharTable::card_slot(const QString& side, int index) const {
    const QRectF lane = lane_rect(side);
    if (lane.isEmpty()) return rect().center();
    const QRectF label = label_rect(side);
    const double left = lane.left() + 0.12 * lane.width(), right = lane.right() - 0.12 * lane.width();
    const double top = lane.top() + 0.06 * lane.height();
    const double bottom = std::max(top + 10, label.top() - 0.02 * lane.height());
    const double tw = right - left, th = bottom - top;
    const QSizeF cs = card_size();
    const double w = cs.width(), h = cs.height();
    const int n = std::max(1, _side_count(side));
    // Cards may overlap until 42% of each one's width shows. With 200 pixels of room and cards 60
    // wide, 140 / 25.2 is 5 whole steps, so 6 cards go in a row and 8 cards need two rows.
    const int per_row = std::max(1, int(std::floor((tw - w) / (0.42 * w))) + 1);
    const int rows = (n + per_row - 1) / per_row;
    const int filled = std::min(n, per_row);
    const int row = index / per_row, column = index % per_row;
    // Few cards lie at most 0.7 of a width apart; a fuller row closes up to fit. In the same
    // example six cards get 140 / 5 = 28 pixels each, and the row fills the 200 exactly.
    const double step = std::min(0.7 * w, (tw - w) / std::max(1, filled - 1));
    const double row_w = w + step * (filled - 1);
    // Rows are placed by the width of a full first row, so a shorter last row starts at the same
    // left edge instead of being centred on its own.
    const double x = left + (tw - row_w) / 2 + w / 2 + column * step;
    const double row_step = rows > 1 ? std::min(0.3 * h, (th - h) / std::max(1, rows - 1)) : 0.0;
    // Centres the block of rows in the free height; when it is higher than the room, it starts at
    // the top.
    const double y0 = top + std::max(0.0, (th - (h + row_step * (rows - 1))) / 2);
    return {x, y0 + h / 2 + row * row_step};
}

QPointF AndarBaharTable::chip_anchor(const QString& side) const {
    const QRectF lane = lane_rect(side), label = label_rect(side);
    // The stakes stand at 13% of the lane for andar and 87% for bahar, away from the name in the
    // middle.
    const double fx = side == AndarBaharRules::BAHAR ? 0.87 : 0.13;
    return {lane.left() + fx * lane.width(), label.center().y() + 0.15 * label.height()};
}

QString AndarBaharTable::side_at(const QPointF& p) const {
    // A tap counts on the zone's sharp quad or on the pill below it; anywhere else the answer is
    // empty.
    for (const QString& side : AndarBaharRules::SIDES)
        if (zone_quad(side).containsPoint(p, Qt::OddEvenFill) || pill_rect(side).contains(p)) return side;
    return {};
}

QPointF AndarBaharTable::_to_window(QPointF local) const {
    const QWidget* w = window();
    // mapTo takes whole pixels here, so the rounded-off part is added back: 10.4 is mapped as 10
    // and regains its 0.4. When the table is itself the window, the point is already right.
    return w && w != this ? QPointF(mapTo(w, local.toPoint())) + (local - local.toPoint()) : local;
}

QPointF AndarBaharTable::side_global_center(const QString& side) const { return _to_window(chip_anchor(side)); }

// Falls back step by step: the matching card, then the winning side's chip spot, then the middle
// of the widget. Callers get a usable point even after the cards are gone.
QPointF AndarBaharTable::winning_card_global() const {
    for (const DealtCard& c : _cards)
        if (c.winning) return _to_window(card_slot(c.side, c.index));
    if (AndarBaharRules::is_side(winning_side)) return side_global_center(winning_side);
    return _to_window(QPointF(rect().center()));
}

QPointF AndarBaharTable::shoe_global() const { return _to_window(deck_rect().center()); }

// ---------------------------------------------------------------------------
// The round on the felt

void AndarBaharTable::_sound(const QString& key, double pitch) const {
    if (Sfx* sfx = Sfx::instance()) sfx->play(key, pitch);
}

void AndarBaharTable::_later(std::function<void()> fn) {
    // Guards the delayed call: if the table has been destroyed by then, the pointer is null and fn
    // is dropped.
    QPointer<AndarBaharTable> self(this);
    auto guarded = [self, fn = std::move(fn)]() {
        if (self) fn();
    };
    if (Clock* clock = Clock::instance()) clock->call_after(0, this, guarded);
    else QMetaObject::invokeMethod(this, guarded, Qt::QueuedConnection);
}

// _drop and _flip run from 0 to 1, with 1 meaning landed and turned up. Without animation both
// start at their end, so the joker is simply there. The dealt cards are not touched; the caller
// has to clear them first.
void AndarBaharTable::set_joker(const QString& card, const QString& round_uuid, bool animate) {
    _joker = card;
    _joker_round = round_uuid;
    if (!animate || Fx::motion_reduced() || card.isEmpty()) {
        _drop = _flip = 1;
    } else {
        _drop = _flip = 0;
        _sound(QStringLiteral("card_slide"));
    }
    update();
}

// Starts a deal from scratch, whatever the last one left, but keeps the joker. The last published
// card is taken as the match; nothing here compares ranks.
void AndarBaharTable::deal(const QJsonArray& published, const QString& round_uuid, const QString& mode) {
    _cards.clear();
    _queue = published;
    _dealt_round = round_uuid;
    winning_side.clear();
    _match = false;
    _dealing = false;
    _left_deck = 0;
    _deal_clock = 0;
    _side_counts.clear();
    // Counted over the whole deal before the first card leaves, not as cards arrive.
    for (const QJsonValue& v : published) ++_side_counts[v.toObject().value(QStringLiteral("side")).toString()];
    // An empty deal ends here without matched or deal_finished, so a caller must not wait for
    // either after passing no cards.
    if (published.isEmpty()) {
        update();
        return;
    }
    // All cards are put down at once. matched is emitted inside this call and deal_finished
    // afterwards through _later, so a caller must have its own state ready before it calls deal().
    if (mode == QLatin1String("instant") || Fx::motion_reduced()) {
        QMap<QString, int> seen;
        for (int k = 0; k < published.size(); ++k) {
            const QJsonObject o = published[k].toObject();
            DealtCard c;
            c.card = o.value(QStringLiteral("card")).toString();
            c.side = o.value(QStringLiteral("side")).toString();
            c.index = seen[c.side]++;
            c.t = 1;
            c.jitter = jitter_of(c.card, k);
            c.winning = k == published.size() - 1;
            _cards.append(c);
        }
        _left_deck = int(_cards.size());
        _queue = QJsonArray();
        _take_match();
        _later([this]() { emit deal_finished(); });
        update();
        return;
    }
    const bool normal = mode == QLatin1String("normal");
    // Any mode other than "instant" and "normal" gets the short timing.
    _interval = normal ? NORMAL_INTERVAL : SHORT_INTERVAL;
    _travel = normal ? NORMAL_TRAVEL : SHORT_TRAVEL;
    const int n = int(published.size());
    // Long deals are squeezed so the last card leaves within MAX_DEAL_S.
    if (n * _interval > MAX_DEAL_S + 1e-9) {
        // MIN_INTERVAL has the last word, so with very many cards the deal can still take longer
        // than MAX_DEAL_S. The small tolerance in the condition leaves a deal that fits exactly
        // unsqueezed.
        _interval = std::max(MIN_INTERVAL, MAX_DEAL_S / n);
        _travel = std::min(_travel, SPREAD_TRAVEL);
    }
    _dealing = true;
    _sound(QStringLiteral("card_shuffle"));
    // A step of no time: the first card is due at 0 and so leaves within this call instead of on
    // the next frame.
    _on_frame(0);
}

void AndarBaharTable::_take_match() {
    if (_cards.isEmpty()) return;
    const DealtCard& last = _cards.last();
    // Set before the signal goes out, because the screen's handler asks for the winning card's
    // place straight away. For the same reason both callers mark the card as winning first.
    winning_side = last.side;
    _match = true;
    ++deals_completed;
    emit matched(last.side, last.card);
}

// Drops a deal that is still running along with its undealt cards, and emits no matched for it.
// cleared follows in all three branches, and the screen counts on that to free its _busy flag.
void AndarBaharTable::clear_cards(bool animate) {
    _dealing = false;
    _queue = QJsonArray();
    if (_cards.isEmpty() && _joker.isEmpty()) {
        _clear = -1;
        // An empty felt has nothing to move but still answers. The signal is put off so that it
        // does not fire inside the caller's own call.
        _later([this]() { emit cleared(); });
        return;
    }
    if (!animate || Fx::motion_reduced()) {
        _reset();
        update();
        _later([this]() { emit cleared(); });
        return;
    }
    // From 0 the clear runs up to 1 in _on_frame; -1 means none is running, which is why tests
    // elsewhere read _clear >= 0.
    _clear = 0;
    _sound(QStringLiteral("card_slide"), 0.9);
    update();
}

// Empties cards, joker and match but not the stakes: placed, staged and settling are managed by
// the screen and may outlast the cards.
void AndarBaharTable::_reset() {
    _cards.clear();
    _joker.clear();
    _joker_round.clear();
    _dealt_round.clear();
    winning_side.clear();
    _match = false;
    _clear = -1;
    _left_deck = 0;
}

void AndarBaharTable::flash(const QString& side) {
    if (!AndarBaharRules::is_side(side)) return;
    // Starts at full strength and fades in _on_frame; a second flash during the first one begins
    // again at 1.
    _flash[side] = 1.0;
    update();
}

bool AndarBaharTable::_moving() const {
    if (_dealing || _clear >= 0 || _drop < 1 || _flip < 1) return true;
    for (double f : _flash)
        if (f > 0) return true;
    for (const DealtCard& c : _cards)
        if (c.t < 1 || c.land > 0) return true;
    return false;
}

// One step of all motions. The order matters: a finished clear returns early, and new cards are
// dealt before the flight step, so a card already moves in the frame it leaves.
void AndarBaharTable::_on_frame(double dt) {
    // Taken before the step. In the frame where a motion ends _moving() is already false, and
    // without this the final position would not be painted.
    const bool was_moving = _moving();
    _time += dt;
    for (double& f : _flash) f = std::max(0.0, f - FLASH_FADE * dt);
    // The flip waits until the drop is complete, so the joker lands face down and then turns.
    if (_drop < 1) {
        _drop = std::min(1.0, _drop + dt / JOKER_DROP_S);
        if (_drop >= 1) _sound(QStringLiteral("card_flip"));
    } else if (_flip < 1) {
        _flip = std::min(1.0, _flip + dt / JOKER_FLIP_S);
    }
    if (_clear >= 0) {
        _clear += dt / CLEAR_S;
        if (_clear >= 1) {
            // Reset before the signal, so that a handler finds an empty felt and can set the next
            // joker at once. Nothing below may run afterwards, as the cards are gone.
            _reset();
            update();
            emit cleared();
            return;
        }
    }
    if (_dealing) {
        _deal_clock += dt;
        // A loop rather than a test, as one long frame can make several cards due: with an
        // interval of 0.3, a clock at 0.6 has released cards 0, 1 and 2. The tolerance absorbs
        // rounding in the product.
        while (_left_deck < _queue.size() && _deal_clock + 1e-9 >= _left_deck * _interval) {
            const QJsonObject o = _queue[_left_deck].toObject();
            DealtCard c;
            c.card = o.value(QStringLiteral("card")).toString();
            c.side = o.value(QStringLiteral("side")).toString();
            c.index = 0;
            // The card's place on its own side is the number of cards already dealt there; each
            // comparison adds 0 or 1.
            for (const DealtCard& other : _cards) c.index += other.side == c.side;
            c.jitter = jitter_of(c.card, _left_deck);
            _cards.append(c);
            ++_left_deck;
            // Varies the pitch from 0.95 to just under 1.1 in a repeatable way: the first card
            // gives 37, hence about 1.006.
            _sound(QStringLiteral("card_slide"), 0.95 + 0.15 * ((_left_deck * 37) % 100) / 100.0);
        }
    }
    for (int i = 0; i < _cards.size(); ++i) {
        DealtCard& c = _cards[i];
        if (c.t < 1) {
            c.t = std::min(1.0, c.t + dt / _travel);
            if (c.t >= 1) {
                // Starts the bounce, which fades from the next frame on and enlarges the card
                // briefly when painted.
                c.land = 1;
                ++cards_landed;
                _sound(QStringLiteral("card_land"), 0.9 + 0.2 * ((i * 53) % 100) / 100.0);
                // Only the landing of the very last card, with none left to deal, completes the
                // deal. Cards leave in order and fly equally long, so the others are down by then.
                if (_dealing && _left_deck >= _queue.size() && i == _cards.size() - 1) {
                    // The mark and _dealing must be settled before _take_match emits its signal:
                    // its receivers ask where the winning card lies and may ask whether a deal is
                    // running.
                    c.winning = true;
                    _dealing = false;
                    _take_match();
                    _sound(QStringLiteral("impact"));
                    QPointer<AndarBaharTable> self(this);
                    if (Clock* clock = Clock::instance())
                        clock->call_after(FINISH_DELAY_MS, this, [self]() {
                            if (self) emit self->deal_finished();
                        });
                    else
                        _later([this]() { emit deal_finished(); });
                }
            }
        } else if (c.land > 0) {
            c.land = std::max(0.0, c.land - BOUNCE_FADE * dt);
        }
    }
    const Fx* fx = Fx::instance();
    // A still felt without ambient motion is not repainted at all; with ambient motion it is
    // repainted on each frame for the pulses and the gleam.
    if (was_moving || _moving() || (fx && fx->ambient_motion())) update();
}

// ---------------------------------------------------------------------------
// Input

void AndarBaharTable::mousePressEvent(QMouseEvent* event) {
    // Accepted even when it is no tap, so the press does not travel on to the parent widget.
    event->accept();
    if (!UiKit::is_tap(event)) return;
    const QString side = side_at(event->position());
    // locked is not consulted here and changes only the painting: the signal goes out in any
    // phase, and its receiver decides whether the stake is taken.
    if (!side.isEmpty()) emit side_pressed(side);
}

void AndarBaharTable::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------
// Painting

void AndarBaharTable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (width() >= MIN_BAKE && height() >= MIN_BAKE) {
        const Fx* fx = Fx::instance();
        QStringList pays;
        // The key names what the picture was made from: size, shading, whether the card atlas was
        // there, and the multipliers. A change in any of them gives a new key and so a new
        // picture; a new input to the static painting has to be added here as well.
        for (auto it = _multipliers.cbegin(); it != _multipliers.cend(); ++it) pays << it.key() + '=' + it.value();
        const QString key = QStringLiteral("%1x%2|q%3|a%4|%5")
                                .arg(width())
                                .arg(height())
                                .arg(fx && fx->simple_shading() ? 0 : 1)
                                .arg(CardAtlas::texture().isNull() ? 0 : 1)
                                .arg(pays.join(','));
        _bake.draw(p, rect(), key, [this](QPainter& q) {
            ++_static_renders;
            _paint_static(q);
        });
    }
    _paint_live(p);
}

// Paints what stays the same from round to round, from the bottom layer up. Anything that depends
// on cards, stakes or locked belongs in _paint_live, as this picture is not made again when they
// change. The antialiasing is set here because the cache calls this with a painter of its own.
void AndarBaharTable::_paint_static(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    _paint_table(p);
    for (const QString& side : AndarBaharRules::SIDES) _paint_zone(p, side);
    _paint_slot(p, deck_frame_rect());
    _paint_slot(p, card_slot_rect());
    _paint_ribbon(p);
    _paint_title(p);
}

void AndarBaharTable::_paint_table(QPainter& p) {
    const Fx* fx = Fx::instance();
    const bool rich = !(fx && fx->simple_shading());
    const double s = scale_factor();
    const QPolygonF outer = oval(0);
    if (rich) {
        const QRectF b = outer.boundingRect();
        const QRectF shadow(b.center().x() - 0.55 * b.width(), b.top() + 0.3 * b.height() + 0.025 * b.height(),
                            1.1 * b.width(), 0.95 * b.height());
        TintPaint::glow(p, shadow, QColor::fromRgbF(0, 0, 0, 0.75f));
    }
    p.setPen(Qt::NoPen);
    // The apron is drawn from its lowest step upwards, each step covering most of the one before
    // and being lighter: red goes from 0.14 at the bottom to about 0.29 at the top.
    for (int k = 6; k >= 1; --k) {
        const double t = k / 6.0;
        p.setBrush(QColor::fromRgbF(float(0.32 - 0.18 * t), float(0.19 - 0.12 * t), float(0.1 - 0.07 * t)));
        p.drawPolygon(oval(0, APRON * k / 6.0));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(GOLD, 0.35), std::max(1.0, 1.2 * s)));
    p.drawPolygon(oval(0, APRON));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a3210));
    p.drawPolygon(outer);
    const QColor rim[2] = {QColor(0xc99a3c), QColor(0x8d6420)};
    const double insets[6] = {0, 3, 8, 14, 20, 27};
    // Each ring is a smaller filled oval over the last one, so only a narrow band of each stays
    // visible. Drawn the other way round, the outer ones would cover the rest.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i == 5 ? QColor(0xe9c46a) : rim[i % 2]);
        p.drawPolygon(oval(insets[i]));
    }
    const QPolygonF felt = oval(RIM);
    const QRectF fb = felt.boundingRect();
    QLinearGradient g(fb.topLeft(), fb.bottomLeft());
    g.setColorAt(0, FELT_TOP);
    g.setColorAt(1, FELT_BOTTOM);
    p.setBrush(g);
    p.drawPolygon(felt);
    if (Fx* f = Fx::instance()) {
        const QImage tex = f->tex(QStringLiteral("felt_fine"));
        if (!tex.isNull()) {
            QPainterPath clip;
            clip.addPolygon(felt);
            p.save();
            // Without the clip the texture would fill the felt's bounding rectangle, rim and
            // corners included.
            p.setClipPath(clip);
            p.setOpacity(0.28);
            QBrush b(TintPaint::tinted(tex, QColor(0xc9b2ff)));
            // One tile covers 380 pixels whatever the image's size; an image 190 wide is scaled by
            // 2.
            b.setTransform(QTransform::fromScale(380.0 / std::max(1, tex.width()), 380.0 / std::max(1, tex.height())));
            p.fillRect(fb, b);
            p.restore();
        }
    }
    if (rich) {
        QRadialGradient spot(fb.center(), 0.45 * fb.width());
        spot.setColorAt(0, QColor::fromRgbF(0.8f, 0.7f, 1.0f, 0.16f));
        spot.setColorAt(1, QColor::fromRgbF(0.8f, 0.7f, 1.0f, 0));
        p.setBrush(spot);
        p.drawPolygon(felt);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.28f), px(10)));
        p.drawPolygon(oval(RIM + 5));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD, 1.6));
    p.drawPolygon(felt);
    p.setPen(QPen(alpha(GOLD, 0.25), 1.0));
    p.drawPolygon(oval(RIM + 16));
    // Twenty lamps around the rim.
    const QPolygonF ring = oval(0.48 * RIM, 0, 9);
    const int lamps = 20;
    double total = 0;
    QList<double> lengths;
    // Measures every edge, the closing one included, so the lamps are spaced by distance along the
    // rim and not by the polygon's points, which lie unevenly.
    for (int i = 0; i < ring.size(); ++i) {
        const QLineF l(ring[i], ring[(i + 1) % ring.size()]);
        lengths << l.length();
        total += l.length();
    }
    for (int k = 0; k < lamps; ++k) {
        // The lamp's distance along the ring, from which whole edges are taken off until the rest
        // fits. With edges of 10 and 20, a distance of 25 leaves 15 on the second edge and the
        // lamp stands at 0.75 of it. The bound on i keeps rounding from running past the last
        // edge.
        double d = total * k / lamps;
        int i = 0;
        while (i < lengths.size() - 1 && d > lengths[i]) d -= lengths[i++];
        const QPointF c = QLineF(ring[i], ring[(i + 1) % ring.size()]).pointAt(lengths[i] > 0 ? d / lengths[i] : 0);
        if (rich) TintPaint::glow(p, QRectF(c.x() - px(30), c.y() - px(30), px(60), px(60)), QColor(255, 200, 110, 150));
        p.setPen(Qt::NoPen);
        const QColor tones[3] = {QColor(0x7a5220), QColor(0xe8c476), QColor(0xfff8e6)};
        const double radii[3] = {8, 6.5, 4};
        for (int j = 0; j < 3; ++j) {
            p.setBrush(tones[j]);
            p.drawEllipse(c, px(radii[j]), px(radii[j]));
        }
    }
}

void AndarBaharTable::_paint_zone(QPainter& p, const QString& side) {
    const Fx* fx = Fx::instance();
    const bool rich = !(fx && fx->simple_shading());
    const int i = side_slot(side);
    const QPolygonF outline = zone_outline(side);
    const QRectF lane = lane_rect(side);
    if (rich) TintPaint::glow(p, lane.adjusted(-0.12 * lane.width(), -0.12 * lane.height(), 0.12 * lane.width(),
                                               0.12 * lane.height()),
                              alpha(ZONE_TOP[i], 0.45));
    QLinearGradient g(lane.topLeft(), lane.bottomLeft());
    g.setColorAt(0, ZONE_TOP[i]);
    g.setColorAt(1, ZONE_BOTTOM[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(outline);
    if (rich) {
        QLinearGradient sheen(lane.topLeft(), QPointF(lane.left(), lane.center().y()));
        sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.18f));
        sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        p.setBrush(sheen);
        p.drawPolygon(outline);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.55f), 4));
    p.drawPolygon(outline);
    p.setPen(QPen(UiKit::lightened(ZONE_TOP[i], 0.55), 2.2));
    p.drawPolygon(outline);
    // A faint inner line toward the zone's middle.
    QPolygonF inner;
    const QPointF c = lane.center();
    // Comes to 0.96 for any lane at least one pixel wide, so the inner line is the outline shrunk
    // about its centre.
    const double k = 1 - 2 * 0.02 * lane.width() / std::max(1.0, lane.width());
    for (const QPointF& pt : outline) inner << c + (pt - c) * k;
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    p.drawPolygon(inner);

    const QRectF label = label_rect(side);
    const QString name = side.toUpper();
    // The name starts at 80% of the label's height and is made smaller until it takes at most 58%
    // of the label's width or the size reaches 10. That keeps it in the middle of the lane,
    // leaving the ends to the chips.
    double size = 0.8 * label.height();
    QFont f = serif(size);
    while (size > 10 && QFontMetricsF(f).horizontalAdvance(name) > 0.58 * label.width()) f = serif(--size);
    p.setFont(f);
    const QFontMetricsF fm(f);
    // Text is placed by its baseline, not its top. With an ascent of 30 and a descent of 10 the
    // baseline goes 10 below the centre, and the letters appear centred.
    const QPointF at(label.center().x() - fm.horizontalAdvance(name) / 2,
                     label.center().y() + (fm.ascent() - fm.descent()) / 2);
    p.setPen(QColor::fromRgbF(0, 0, 0, 0.5f));
    p.drawText(at + QPointF(0, std::max(1.0, 0.06 * size)), name);
    QPainterPath text;
    text.addText(at, f, name);
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.35f), std::max(1.0, 0.08 * size)));
    p.setBrush(QColor(0xfdf7ec));
    p.drawPath(text);
}

void AndarBaharTable::_paint_slot(QPainter& p, const QRectF& r) {
    const double radius = 0.09 * r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(SLOT_FILL);
    p.drawRoundedRect(r, radius, radius);
    QLinearGradient shade(r.topLeft(), QPointF(r.left(), r.top() + 0.25 * r.height()));
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.45f));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xe8d49a), 2));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(alpha(GOLD, 0.3), 1));
    p.drawRoundedRect(r.adjusted(5, 5, -5, -5), std::max(0.0, radius - 4), std::max(0.0, radius - 4));
}

void AndarBaharTable::_paint_ribbon(QPainter& p) {
    const QRectF r = game_label_rect();
    const double notch = 0.45 * r.height();
    QPolygonF banner({r.topLeft(), r.topRight(), QPointF(r.right() - notch, r.center().y()), r.bottomRight(),
                      r.bottomLeft(), QPointF(r.left() + notch, r.center().y())});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a1170));
    p.drawPolygon(banner);
    const QRectF band = r.adjusted(0.12 * r.width(), 0.1 * r.height(), -0.12 * r.width(), -0.1 * r.height());
    p.setBrush(QColor(0x5b22a8));
    p.setPen(QPen(GOLD, 1.2));
    p.drawRect(band);
    p.setFont(serif(0.5 * r.height()));
    p.setPen(GOLD);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("GAME CARD"));
}

void AndarBaharTable::_paint_title(QPainter& p) {
    const QRectF area = to_screen_rect(TITLE_AREA);
    // The plaque's unit: the title area counts as 540 units wide, so borders, crown and gems scale
    // together with it.
    const double u = area.width() / 540.0;
    const QPointF c(area.center().x(), area.top() + 0.62 * area.height());
    const double w = 0.96 * area.width(), h = 0.64 * area.height();
    const Fx* fx = Fx::instance();
    const bool rich = !(fx && fx->simple_shading());
    // Five aces fanned up behind the plaque.
    const char* aces[5] = {"AC", "AH", "AD", "AD", "AC"};
    // The cards turn about a point well below the plaque, which spreads them like a held fan. The
    // steps of 0.2 radians run from about -23 to 23 degrees, with the middle card upright.
    const QPointF pivot = c + QPointF(0, 0.9 * h);
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(pivot);
        p.rotate((i - 2) * 0.2 * 180 / PI);
        const double cw = 82 * u, ch = 1.42 * cw;
        CardAtlas::draw_card_simple(p, QRectF(-cw / 2, -0.9 * h - 0.55 * h - ch / 2, cw, ch),
                                    QString::fromLatin1(aces[i]));
        p.restore();
    }
    const double cut = 0.5 * h;
    QPolygonF hex({QPointF(c.x() - w / 2, c.y()), QPointF(c.x() - w / 2 + cut, c.y() - h / 2),
                   QPointF(c.x() + w / 2 - cut, c.y() - h / 2), QPointF(c.x() + w / 2, c.y()),
                   QPointF(c.x() + w / 2 - cut, c.y() + h / 2), QPointF(c.x() - w / 2 + cut, c.y() + h / 2)});
    const auto shrunk = [&](double d) {
        QPolygonF q;
        // Width and height are scaled separately, so the outer edges move in by d on both axes. At
        // 500 by 100, a d of 10 gives factors of 0.96 and 0.8; one shared factor would make the
        // border uneven.
        const double kx = (w - 2 * d) / w, ky = (h - 2 * d) / h;
        for (const QPointF& pt : hex) q << QPointF(c.x() + (pt.x() - c.x()) * kx, c.y() + (pt.y() - c.y()) * ky);
        return q;
    };
    if (rich) TintPaint::glow(p, QRectF(c.x() - 0.6 * w, c.y() - 0.8 * h, 1.2 * w, 1.6 * h), QColor(150, 80, 255, 110));
    p.setPen(Qt::NoPen);
    const QColor layers[5] = {QColor(0x1a0830), QColor(0xe9c46a), QColor(0x9c7426), QColor(0x2c0c55), QColor(0x2c0c55)};
    const double depth[5] = {0, 2.5, 5, 7.5, 7.5};
    // Painted from the largest to the smallest, so each layer leaves a thin border of the one
    // beneath.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(layers[i]);
        p.drawPolygon(shrunk(depth[i] * u));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD, std::max(1.0, 1.0 * u)));
    p.drawPolygon(shrunk(11 * u));
    // Sparkles at fixed places.
    SeededRng rng(7);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const QPointF at(area.left() + rng.randf() * area.width(), area.top() + rng.randf() * area.height() * 0.9);
        const double r = (2 + 3 * rng.randf()) * u;
        p.setBrush(QColor::fromRgbF(1, 0.95f, 0.8f, float(0.5 + 0.4 * rng.randf())));
        p.drawPolygon(QPolygonF({at + QPointF(0, -r), at + QPointF(0.25 * r, 0), at + QPointF(0, r),
                                 at + QPointF(-0.25 * r, 0)}));
        p.drawPolygon(QPolygonF({at + QPointF(-r, 0), at + QPointF(0, 0.25 * r), at + QPointF(r, 0),
                                 at + QPointF(0, -0.25 * r)}));
    }
    for (int sgn : {-1, 1}) {
        const QPointF j(c.x() + sgn * (w / 2 - 0.55 * cut), c.y());
        p.setBrush(QColor(0xc1121f));
        p.setPen(QPen(GOLD, std::max(1.0, u)));
        p.drawEllipse(j, 6 * u, 6 * u);
    }
    // A crown on the top edge and a point under the bottom.
    const double cr = 34 * u, top = c.y() - h / 2;
    p.setBrush(GOLD);
    p.setPen(QPen(QColor(0x6e4f14), std::max(1.0, 0.8 * u)));
    p.drawPolygon(QPolygonF({QPointF(c.x() - cr, top + 2 * u), QPointF(c.x() - cr, top - 14 * u),
                             QPointF(c.x() - cr / 2, top - 6 * u), QPointF(c.x(), top - 20 * u),
                             QPointF(c.x() + cr / 2, top - 6 * u), QPointF(c.x() + cr, top - 14 * u),
                             QPointF(c.x() + cr, top + 2 * u)}));
    p.drawPolygon(QPolygonF({QPointF(c.x() - 8 * u, c.y() + h / 2 - 1), QPointF(c.x() + 8 * u, c.y() + h / 2 - 1),
                             QPointF(c.x(), c.y() + h / 2 + 10 * u)}));
    const auto word = [&](const QString& text, double size, const QColor& fill, double baseline) {
        const QFont f = serif(size);
        const double tw = QFontMetricsF(f).horizontalAdvance(text);
        const QPointF at(c.x() - tw / 2, baseline);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
        QPainterPath shadow;
        shadow.addText(at + QPointF(0, 0.06 * size), f, text);
        p.drawPath(shadow);
        QPainterPath path;
        path.addText(at, f, text);
        p.setPen(QPen(QColor(0x1a0830), std::max(1.0, 0.07 * size)));
        p.setBrush(fill);
        p.drawPath(path);
    };
    word(QStringLiteral("ANDAR"), 0.46 * h, QColor(0xf3cf6b), c.y() - 0.04 * h);
    word(QStringLiteral("BAHAR"), 0.36 * h, QColor(0xdfe3ea), c.y() + 0.36 * h);
}

// Marks a card or slot as the match. tilt is in radians like a card's jitter, so the ring can lie
// at the same angle; the line is drawn at twice the glow's opacity, up to 1.
void AndarBaharTable::_glow_ring(QPainter& p, QPointF c, QSizeF s, double tilt, const QColor& col,
                                 double opacity) const {
    const Fx* fx = Fx::instance();
    p.save();
    p.translate(c);
    p.rotate(tilt * 180 / PI);
    if (!(fx && fx->simple_shading()))
        TintPaint::glow(p, QRectF(-0.9 * s.width(), -0.9 * s.height(), 1.8 * s.width(), 1.8 * s.height()),
                        alpha(col, opacity));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(col, std::min(1.0, 2 * opacity)), 2));
    p.drawRoundedRect(QRectF(-s.width() / 2 - 4, -s.height() / 2 - 4, s.width() + 8, s.height() + 8), 9, 9);
    p.restore();
}

// Paints one card centred on c, at any stage of a flight. flip goes from 0, back up, to 1, face
// up; lift raises the card above its shadow in pixels; tilt is in radians.
void AndarBaharTable::_draw_card(QPainter& p, QPointF c, double w, double h, double tilt, double flip,
                                 double opacity, const QString& card, double lift) const {
    if (w <= 0 || h <= 0 || opacity <= 0) return;
    const Fx* fx = Fx::instance();
    // Turning is shown by narrowing the card: at a flip of 0.25 it is 0.71 of its width, and at
    // 0.5 it would vanish. The picture changes from back to face at exactly that narrowest point,
    // so the swap does not show. The floor of 0.04 keeps the scale from reaching zero.
    const double squash = std::max(0.04, std::abs(std::cos(PI * flip)));
    const bool face = flip >= 0.5;
    p.save();
    // Multiplied with the painter's own opacity, so a fade already set by the caller still counts.
    p.setOpacity(p.opacity() * opacity);
    if (!(fx && fx->simple_shading())) {
        // The higher the card, the wider and fainter its shadow. A lift of 0.6 of the height
        // doubles the spread and halves the opacity from 0.5 to 0.25.
        const double spread = 1 + lift / std::max(1.0, 0.6 * h);
        const QPointF sc = c + QPointF(4, 6 + 0.4 * lift);
        const double sw = 1.1 * w * squash * spread, sh = 1.1 * h * spread;
        TintPaint::glow(p, QRectF(sc.x() - sw / 2, sc.y() - sh / 2, sw, sh),
                        QColor::fromRgbF(0, 0, 0, float(0.5 / spread)));
    }
    p.translate(c - QPointF(0, lift));
    p.rotate(tilt * 180 / PI);
    p.scale(squash, 1);
    const QRectF r(-w / 2, -h / 2, w, h);
    const double radius = 0.07 * w;
    p.setPen(Qt::NoPen);
    p.setBrush(EDGE_TAN);
    p.drawRoundedRect(r.translated(1, 2.5), radius, radius);
    const QImage atlas = CardAtlas::texture();
    if (!atlas.isNull()) {
        const QRect src = face ? CardAtlas::region(card) : CardAtlas::back_region();
        // The cell holds the card inset by 2 pixels; cut just the card.
        const QRectF cut = QRectF(src).adjusted(2, 2, -2, -2);
        CardAtlas::draw(p, r, face ? card : QString(), cut);
    } else if (face) {
        p.setBrush(CardAtlas::STOCK);
        p.setPen(QPen(CardAtlas::STOCK_EDGE, 1));
        p.drawRoundedRect(r, radius, radius);
    } else {
        p.setBrush(PLAIN_BACK);
        p.setPen(QPen(GOLD, 1.5));
        p.drawRoundedRect(r, radius, radius);
    }
    p.restore();
}

void AndarBaharTable::_paint_deck(QPainter& p) {
    const Fx* fx = Fx::instance();
    const bool rich = !(fx && fx->simple_shading());
    const DeckGeom g = _deck_geom();
    const double fill = deck_fill();
    const double thick = fill * g.thick;
    // The face comes down by just what the edge loses, so the foot of the pack stays in place
    // while cards leave.
    const double sink = (1 - fill) * g.thick;
    const QSizeF face = _deck_face();
    const QRectF top(g.centre.x() - face.width() / 2, g.centre.y() + sink - face.height() / 2, face.width(),
                     face.height());
    const QPolygonF face_poly = rounded_rect_poly(top, 0.08 * g.w);
    if (rich)
        TintPaint::glow(p, top.adjusted(-0.3 * g.w, -0.2 * g.w, 0.3 * g.w, thick + 0.3 * g.w),
                        QColor::fromRgbF(0, 0, 0, 0.55f));
    // About one layer for each 1.5 pixels of edge: 15 pixels give 10 layers. The limits keep a
    // thin pack visible and a thick one cheap to paint.
    const int layers = std::clamp(int(thick / 1.5), 2, 16);
    p.setPen(Qt::NoPen);
    for (int k = layers; k >= 1; --k) {
        const double dy = thick * k / layers;
        const double dark = 0.25 * k / layers;
        // The two alternating tones make the single cards in the edge visible; dark adds shade
        // toward the bottom.
        const double tone = k % 2 ? 0.96 : 0.9;
        p.setBrush(QColor::fromRgbF(float(tone - dark), float(tone - 0.03 - dark), float(tone - 0.1 - dark)));
        p.drawPolygon(face_poly.translated(0, dy));
    }
    p.setPen(QPen(QColor::fromRgbF(0.2f, 0.15f, 0.1f, 0.5f), 1));
    p.drawLine(QPointF(top.left() + 0.08 * g.w, top.bottom() + thick), QPointF(top.right() - 0.08 * g.w, top.bottom() + thick));
    const QImage atlas = CardAtlas::texture();
    QPainterPath clip;
    clip.addPolygon(face_poly);
    p.save();
    p.setClipPath(clip);
    if (!atlas.isNull()) CardAtlas::draw(p, top, QString(), QRectF(CardAtlas::back_region()).adjusted(8, 8, -8, -8));
    else p.fillRect(top, PLAIN_BACK);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 0.95f, 0.85f, 0.55f), 1));
    p.drawPolygon(face_poly);
    if (rich) {
        QLinearGradient sheen(top.topLeft(), top.bottomRight());
        sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.14f));
        sheen.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        p.drawPolygon(face_poly);
    }
}

// Part of the live layer, as its wording, its border and the strength of its text change with
// locked.
void AndarBaharTable::_paint_pill(QPainter& p, const QString& side) {
    const QRectF r = pill_rect(side);
    const QColor tint = side == AndarBaharRules::BAHAR ? BAHAR_TINT : ANDAR_TINT;
    p.setBrush(QColor::fromRgbF(0.05f, 0.02f, 0.1f, 0.85f));
    p.setPen(QPen(alpha(tint, locked ? 0.35 : 0.8), 1.5));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QString m = _multipliers.value(side);
    const QString text = (locked ? QStringLiteral("NO MORE BETS") : QStringLiteral("BET HERE")) +
                         QStringLiteral("  \u00b7  PAYS ") + (m.isEmpty() ? NONE : m + QStringLiteral("\u00d7"));
    // The pill is sized by the lane; a long pays text gets a smaller face
    // rather than being cut at the pill's ends.
    double font_px = std::clamp(r.height() / 2, 11.0, 16.0);
    while (font_px > 7 && QFontMetricsF(black(font_px)).horizontalAdvance(text) > r.width() - r.height() * 0.6)
        font_px -= 1;
    p.setFont(black(font_px));
    p.setPen(alpha(GOLD_LIGHT, locked ? 0.55 : 0.9));
    p.drawText(r, Qt::AlignCenter, text);
}

void AndarBaharTable::_paint_caption(QPainter& p) {
    const bool pending = !pending_text.isEmpty();
    // A pending result takes precedence even over locked; a locked table without one has no
    // caption at all.
    const QString text = pending ? pending_text : locked ? QString() : QStringLiteral("PLACE YOUR BET");
    if (text.isEmpty()) return;
    QRectF r = to_screen_rect(PLACE_PILL);
    const QFont f = black(std::clamp(0.42 * r.height(), 10.0, 17.0));
    const double tw = QFontMetricsF(f).horizontalAdvance(text) + 28;
    // The pill widens about its centre when the text needs more room, as the longer pending text
    // may.
    if (tw > r.width()) r = QRectF(r.center().x() - tw / 2, r.top(), tw, r.height());
    p.setBrush(QColor::fromRgbF(0.05f, 0.02f, 0.1f, 0.85f));
    p.setPen(QPen(alpha(GOLD, 0.7), 1.5));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(f);
    p.setPen(pending ? UiKit::GOLD_2 : GOLD_LIGHT);
    p.drawText(r, Qt::AlignCenter, text);
}

// Paints what can change from frame to frame over the kept table. Later parts cover earlier ones:
// zone lights, deck, pills and caption, then the joker, the resting cards, the moving cards and
// finally the chips.
void AndarBaharTable::_paint_live(QPainter& p) {
    const Fx* fx = Fx::instance();
    const bool rich = !(fx && fx->simple_shading());
    const bool ambient = fx && fx->ambient_motion();
    p.setRenderHint(QPainter::Antialiasing);
    for (const QString& side : AndarBaharRules::SIDES) {
        const QPolygonF outline = zone_outline(side);
        const QRectF lane = lane_rect(side);
        if (_match && side == winning_side) {
            // Without ambient motion the felt is not repainted steadily, so the highlight takes a
            // fixed strength instead of stopping at a random point of its pulse.
            const double pulse = ambient ? 0.5 + 0.5 * std::sin(5 * _time) : 0.7;
            if (rich)
                TintPaint::glow(p, lane.adjusted(-0.12 * lane.width(), -0.12 * lane.width(), 0.12 * lane.width(),
                                                 0.12 * lane.width()),
                                QColor::fromRgbF(1, 0.85f, 0.5f, float(0.3 + 0.15 * pulse)));
            p.setPen(QPen(GOLD_LIGHT, 3));
            p.setBrush(QColor::fromRgbF(1, 0.95f, 0.8f, float(0.1 + 0.05 * pulse)));
            p.drawPolygon(outline);
        }
        const double f = _flash.value(side, 0.0);
        p.setPen(Qt::NoPen);
        if (f > 0) {
            p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.16 * f)));
            p.drawPolygon(outline);
        }
        if (locked) {
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.16f));
            p.drawPolygon(outline);
        }
    }
    if (ambient && rich) {
        const double cycle = std::fmod(_time, 4.0);
        // The gleam crosses in the first 1.2 of every 4 seconds. Its strength follows half a sine
        // wave, so it begins and ends at nothing and does not pop in.
        if (cycle < 1.2) {
            const double g = cycle / 1.2;
            const QRectF d = deck_rect();
            const double w = 0.35 * d.width(), h = 0.5 * w;
            const double x = d.left() + lerp(-0.2, 0.8, g) * d.width();
            TintPaint::glow(p, QRectF(x, d.center().y() - h / 2, w, h),
                            QColor::fromRgbF(1, 0.9f, 0.7f, float(0.22 * std::sin(PI * g))));
        }
    }
    _paint_deck(p);
    for (const QString& side : AndarBaharRules::SIDES) _paint_pill(p, side);
    _paint_caption(p);

    const double fade = _clear >= 0 ? 1 - _clear : 1.0;
    const QPointF mouth = _deck_mouth();
    const QSizeF deck_face = _deck_face();
    if (!_joker.isEmpty()) {
        const QPointF slot = card_slot_rect().center();
        const QSizeF js = joker_size();
        // The arc is zero at both ends, so the joker starts exactly at the pack and ends exactly
        // in its slot.
        const QPointF pos = lerp(mouth, slot, _drop) - QPointF(0, std::sin(PI * _drop) * 0.25 * js.height());
        // The size changes from the flat face of the pack to an upright card within the first 70%
        // of the drop.
        const double k = smoothstep(0, 0.7, _drop);
        const double w = lerp(deck_face.width(), js.width(), k), h = lerp(deck_face.height(), js.height(), k);
        const double flip = _drop < 1 ? 0.0 : _flip;
        if (_match) _glow_ring(p, slot, js, 0, GOLD_LIGHT, 0.45 * fade);
        _draw_card(p, pos, w, h, 0, flip, fade, _joker, 0);
    }
    const QSizeF cs = card_size();
    const QRectF tr = table_rect();
    // Cards at rest on a side do not move until the next clear: they are
    // kept as one picture per side, and only cards in flight, bouncing or
    // marked winning are painted each frame.
    QList<bool> kept(_cards.size(), false);
    // During a clear all cards move and fade, so none can be taken from a kept picture.
    if (_clear < 0) {
        const QString quality = fx && fx->simple_shading() ? QStringLiteral("0") : QStringLiteral("1");
        const QString atlas = CardAtlas::texture().isNull() ? QStringLiteral("0") : QStringLiteral("1");
        for (int k = 0; k < int(AndarBaharRules::SIDES.size()); ++k) {
            const QString& side = AndarBaharRules::SIDES[std::size_t(k)];
            QList<int> resting;
            for (int i = 0; i < _cards.size(); ++i) {
                const DealtCard& c = _cards[i];
                if (c.side != side) continue;
                // Stops at the first card that is not at rest, instead of skipping it, so the kept
                // cards are always the first ones of that side. The key below names only their
                // number, and 4 must mean the same four cards each time.
                if (c.t < 1 || c.land > 0 || c.winning) break;
                resting << i;
            }
            if (resting.isEmpty()) continue;
            for (int i : resting) kept[i] = true;
            const QRectF lane = lane_rect(side);
            // Wider than the lane on all sides, to leave room for tilted cards and their shadows.
            const QRect area = lane.adjusted(-0.15 * lane.width(), -0.15 * lane.height(), 0.15 * lane.width(),
                                             0.15 * lane.height())
                                   .toAlignedRect();
            // Holds what the resting picture depends on. One more card at rest changes the count
            // and so makes the picture anew; a new round does the same through its id.
            const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6x%7")
                                    .arg(_dealt_round, side)
                                    .arg(resting.size())
                                    .arg(quality, atlas)
                                    .arg(width())
                                    .arg(height());
            _rest[k].draw(p, area, key, [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing);
                q.setRenderHint(QPainter::SmoothPixmapTransform);
                for (int i : resting) {
                    const DealtCard& c = _cards[i];
                    _draw_card(q, card_slot(c.side, c.index), cs.width(), cs.height(), c.jitter, 1, 1, c.card, 0);
                }
            });
        }
    }
    for (int i = 0; i < _cards.size(); ++i) {
        if (kept[i]) continue;
        const DealtCard& c = _cards[i];
        const QPointF place = card_slot(c.side, c.index);
        // Fast at first and slowing toward the end: halfway through the flight time the card has e
        // = 0.875 behind it.
        const double e = 1 - std::pow(1 - c.t, 3);
        const QPointF control = (mouth + place) / 2 - QPointF(0, std::min(0.18 * tr.height(), 90.0));
        // Two nested blends give a quadratic curve from the pack to the card's place, bent upwards
        // by the control point above the middle.
        QPointF pos = lerp(lerp(mouth, control, e), lerp(control, place, e), e);
        // While clearing, the card goes back toward the pack, slowly at first: at half time it has
        // gone 0.8 * 0.25 = 0.2 of the way. It stops at 0.8 of the way, by which time fade has
        // made it invisible.
        if (_clear >= 0) pos += (mouth - place) * 0.8 * _clear * _clear;
        const double lift = std::sin(PI * c.t) * 0.2 * cs.height();
        const double k = smoothstep(0, 0.6, c.t);
        const double grow = 1 + 0.07 * c.land;
        const double w = lerp(deck_face.width(), cs.width(), k) * grow;
        const double h = lerp(deck_face.height(), cs.height(), k) * grow;
        // The card turns over between 30% and 80% of its flight, so it is face up before it lands.
        const double flip = smoothstep(0.3, 0.8, c.t);
        if (c.winning && _match)
            _glow_ring(p, place, cs, c.jitter, GOLD_LIGHT,
                       (ambient ? 0.55 + 0.25 * std::sin(6 * _time) : 0.7) * fade);
        // The tilt grows with e, so a card leaves the pack straight and reaches its own angle on
        // landing.
        _draw_card(p, pos, w, h, c.jitter * e, flip, fade, c.card, lift);
    }
    const double chip_w = std::clamp(0.62 * cs.width(), 26.0, 54.0);
    // Each side uses three seeds in a row, 1 to 3 and then 4 to 6. They advance whether or not a
    // stack is there, so a new stake on one side does not change the seeds of the other stacks.
    int seed = 1;
    for (const QString& side : AndarBaharRules::SIDES) {
        const QPointF a = chip_anchor(side);
        // Settling stakes stand to the right of the anchor and placed ones on it. Staged chips go
        // to the left only if there are placed ones, so stakes of different standing do not hide
        // each other.
        if (settling.value(side) > 0)
            ChipArt::draw_casino_stack(p, a + QPointF(0.75 * chip_w, 0), chip_w, settling.value(side), 1.0, 5, seed);
        if (placed.value(side) > 0) ChipArt::draw_casino_stack(p, a, chip_w, placed.value(side), 1.0, 5, seed + 1);
        if (staged.value(side) > 0) {
            const QPointF at = placed.value(side) > 0 ? a - QPointF(0.75 * chip_w, 0) : a;
            ChipArt::draw_casino_stack(p, at, chip_w, staged.value(side), 0.72, 5, seed + 2);
        }
        seed += 3;
    }
}
