/*
 * Runs the reveal: symbols slide past ever more slowly until the winner lands, while a plate below
 * carries the caption. reveal() prepares the step times and the symbol order and then waits;
 * _on_frame() walks through them, and _land() or _end_show() wakes the waiting callers with an
 * outcome. One state value decides what paintEvent() draws, what caption() says and which calls
 * are ignored, so a running show is not disturbed by lock() or show_last(). The frame, glow, shade
 * and caption are kept pictures that go stale when _frame_generation rises.
 */
#include "games/titli_sorat/titli_chamber.h"

#include "core/titli_sorat_rules.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/titli_sorat/titli_symbol_art.h"
#include "games/titli_sorat/titli_symbol_fx.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/tint_paint.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor WOOD_DARK(0x2a1408);
const QColor WOOD_MID(0x5a2e12);
const QColor GOLD_DARK(0x8a5c0e);
const QColor GOLD(0xe9b84a);
const QColor TRIM_INNER(0x3a1a0a);
const QColor WINDOW_FILL(0x1c0530);
const QColor PEDESTAL_SHADOW(0x6b4508);
const QColor PEDESTAL_INNER(0xc9952f);
const QColor PLAQUE_TEXT(0xffe08a);
const QColor PLAQUE_FILL(0x2a0d3d);
const QColor PLATE_FILL(0x14081f);
const QColor VOID_PINK(0xff9aa8);

constexpr int MIN_BAKE_PX = 8;
constexpr int RAYS = 12;
// In radians: a ray is 0.18 wide, about 10 degrees, with the next one 30 degrees on.
constexpr double RAY_HALF_ANGLE = 0.09;
constexpr int PEDESTAL_SEGS = 32;
// The show fills at most this share of the time it is given.
constexpr double SHOW_SHARE = 0.8;
// Even a very short show has this many steps, though it may then take longer than the time it was
// given.
constexpr int MIN_STEPS = 4;

QColor rgbf(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
Fx* fx() { return Fx::instance(); }
bool simple_shading() { return fx() && fx()->simple_shading(); }
int quality() { return fx() ? fx()->quality : Fx::HIGH; }

// A shape with its top corners rounded by half its width and 14 px below.
QPainterPath arch(const QRectF& r, double bottom_radius = 14.0) {
    QPainterPath p;
    // The top arcs take half the width, but no more than half the height, so a wide, low shape
    // keeps a flat piece between them. The path runs clockwise from the left edge; in arcTo() a
    // negative sweep is clockwise.
    const double top_r = std::min(r.width() / 2.0, r.height() / 2.0);
    const double br = std::min(bottom_radius, std::min(r.width(), r.height()) / 2.0);
    p.moveTo(r.left(), r.top() + top_r);
    p.arcTo(QRectF(r.left(), r.top(), 2 * top_r, 2 * top_r), 180, -90);
    p.lineTo(r.right() - top_r, r.top());
    p.arcTo(QRectF(r.right() - 2 * top_r, r.top(), 2 * top_r, 2 * top_r), 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(r.left() + br, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * br, 2 * br, 2 * br), 270, -90);
    p.closeSubpath();
    return p;
}

// The share is taken from the width for all four sides, so a square stays square: 0.06 of a 100 px
// square leaves 88.
QRectF shrunk(const QRectF& r, double share) {
    const double d = share * r.width();
    return r.adjusted(d, d, -d, -d);
}

void draw_still(QPainter& p, const QString& id, const QRectF& r, double opacity) {
    const QImage img = TitliSoratRules::texture(id);
    // A missing picture or a fully faded one draws nothing.
    if (img.isNull() || opacity <= 0) return;
    p.setOpacity(opacity);
    p.drawImage(r, img, QRectF(img.rect()));
    p.setOpacity(1.0);
}

}  // namespace

TitliChamber::TitliChamber(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Sounds go through this replaceable function. _play() tests it first, so it may also be set
    // to empty for silence.
    play_sound = [](const QString& key, double pitch) {
        if (Sfx* s = Sfx::instance()) s->play(key, pitch);
    };
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &TitliChamber::_on_frame);
    if (Fx* f = fx()) {
        // The kept pictures are keyed by this counter, so raising it is enough to have them
        // redrawn. The ray image is apart from this: it checks its own length and scale.
        const auto rebake = [this] {
            ++_frame_generation;
            update();
        };
        connect(f, &Fx::quality_changed, this, rebake);
        connect(f, &Fx::render_scale_changed, this, rebake);
    }
}

// A caller still waiting for a show is resumed, Cancelled, by the waiter list.
TitliChamber::~TitliChamber() = default;

// Step times grow by a fixed factor, so the reel slows down. The loop goes on while the next step
// still fits in 80% of the time or there are too few steps. For 2 s the limit is 1.6: fourteen
// steps add up to 1.46, a fifteenth would make 1.68, so it stops at fourteen. The tiny tolerance
// keeps rounding from dropping a step that fits exactly.
QList<double> TitliChamber::schedule(double seconds) {
    const bool normal = seconds >= 1.5;
    double d = normal ? 0.045 : 0.035;
    const double growth = normal ? 1.12 : 1.2;
    QList<double> steps;
    double total = 0.0;
    do {
        steps.append(d);
        total += d;
        d *= growth;
    } while (total + d <= SHOW_SHARE * seconds + 1e-12 || steps.size() < MIN_STEPS);
    return steps;
}

// Walks the symbols in their fixed order so that the last entry is the winner. Winner index 2 with
// five steps gives 10, 11, 0, 1, 2. In C++ the remainder of a negative number is negative, so n is
// added and the remainder taken again. An unknown winner gives an empty list.
QList<QString> TitliChamber::sequence(const QString& winner, int steps) {
    const int w = TitliSoratRules::index_of(winner);
    QList<QString> out;
    if (w < 0) return out;
    const int n = TitliSoratRules::COUNT;
    for (int k = 0; k < steps; ++k) out.append(TitliSoratRules::IDS[size_t((((w - (steps - 1) + k) % n) + n) % n)]);
    return out;
}

// symbol is a reference, and the coroutine can outlive what it refers to, so it is used only
// before the wait. An unknown symbol is refused before anything changes, and a show already
// running goes on.
QCoro::Task<RollOutcome> TitliChamber::reveal(const QString& symbol, double seconds) {
    if (!TitliSoratRules::is_symbol(symbol)) co_return RollOutcome::Refused;
    ++_generation;
    _pending_text.clear();
    // Whoever waited on an earlier show goes on without a landing.
    _waiters.resume_all(RollOutcome::Superseded);
    // Nothing waits on this path: the old schedule is emptied, the symbol lands at once with its
    // sound, and the result is returned directly.
    if (Fx::motion_reduced() || seconds <= INSTANT_S) {
        _steps.clear();
        _sequence.clear();
        _land(symbol);
        co_return RollOutcome::Landed;
    }
    // schedule() gives at least MIN_STEPS entries, and the sequence gets one symbol for each, so
    // _step can index both lists.
    _steps = schedule(seconds);
    _sequence = sequence(symbol, int(_steps.size()));
    _step = 0;
    _step_time = 0.0;
    _state = State::CYCLING;
    // The first symbol's tick is played here because _on_frame() ticks only when it moves on to
    // another symbol.
    _play(QStringLiteral("reveal_tick"), 1.0);
    update();
    // Nothing of this chamber is touched after the wait: it may be gone.
    co_return co_await _waiters.wait();
}

// Does nothing during a show, which ends in LANDED by itself. From any other state it takes over,
// and the last symbol stays, drawn faded.
void TitliChamber::lock() {
    if (_state == State::CYCLING) return;
    _state = State::LOCKED;
    update();
}

// Also leads out of LOCKED, LANDED and VOID back to IDLE. A pending text stays and goes before the
// "LAST:" caption.
void TitliChamber::show_last(const QString& symbol) {
    if (_state == State::CYCLING || !TitliSoratRules::is_symbol(symbol)) return;
    _shown = symbol;
    _state = State::IDLE;
    update();
}

// Overrides any state, a running show included. The state is set before the waiters are woken, so
// they already find VOID.
void TitliChamber::show_void() {
    ++_generation;
    _state = State::VOID;
    _end_show(RollOutcome::Cancelled);
    update();
}

// A show in progress stops without a landing and leaves LOCKED behind; other states stay as they
// are. Callers still waiting get Cancelled in both cases.
void TitliChamber::cancel() {
    ++_generation;
    if (_state == State::CYCLING) _state = State::LOCKED;
    _end_show(RollOutcome::Cancelled);
    update();
}

// The last entry is the winner, so skipping changes the time of the result but not the result. The
// waiting caller gets Landed, as after a full show.
void TitliChamber::skip() {
    if (_state != State::CYCLING || _sequence.isEmpty()) return;
    ++_generation;
    _land(_sequence.last());
}

// The text shows only in IDLE and LOCKED, and reveal() clears it.
void TitliChamber::set_pending_text(const QString& text) {
    if (text == _pending_text) return;
    _pending_text = text;
    update();
}

void TitliChamber::_land(const QString& symbol) {
    // symbol may refer to an entry of _sequence, so it has to be copied before _end_show() empties
    // that list.
    _shown = symbol;
    _state = State::LANDED;
    _since_land = 0.0;
    _play(QStringLiteral("reveal_land"), 1.0);
    update();
    // Kept as the last step: a caller woken by it finds the state, symbol and time of the landing
    // complete.
    _end_show(RollOutcome::Landed);
}

// The schedule is cleared before the waiters wake. In the other order, a caller that starts a new
// reveal() on waking could have its new steps wiped.
void TitliChamber::_end_show(RollOutcome outcome) {
    _steps.clear();
    _sequence.clear();
    _step = 0;
    _step_time = 0.0;
    _waiters.resume_all(outcome);
}

void TitliChamber::_play(const QString& key, double pitch) {
    if (play_sound) play_sound(key, pitch);
}

bool TitliChamber::_animate_landed() const { return quality() != Fx::LOW && !Fx::motion_reduced(); }

void TitliChamber::_on_frame(double dt) {
    _clock += dt;
    if (_state == State::CYCLING && !_steps.isEmpty()) {
        const int n = int(_steps.size());
        _step_time += dt;
        // A long frame can cover several steps, and the time left over is carried along. With
        // steps of 0.045 and 0.0504 s, a frame of 0.1 s moves on by two, plays two ticks and keeps
        // 0.0046 s.
        while (_step < n - 1 && _step_time >= _steps[_step]) {
            _step_time -= _steps[_step];
            ++_step;
            // The pitch falls as the reel slows: with 14 steps from about 1.21 at step 1 to 0.79
            // at step 13.
            _play(QStringLiteral("reveal_tick"), std::clamp(1.25 - 0.5 * _step / n, 0.7, 1.3));
        }
        // The winner stays in view for its own, longest step before it lands. Landing empties the
        // lists and has already asked for a repaint, so the frame ends here.
        if (_step == n - 1 && _step_time >= _steps[_step]) {
            _land(_sequence.last());
            return;
        }
        // The caption does not change while symbols run, so the window is the only part to
        // repaint.
        update(window_rect().toAlignedRect());
    } else if (_state == State::LANDED) {
        _since_land += dt;
        // The rays, the glow and the bouncing symbol stay within this square.
        const QRectF s = symbol_rect();
        // The glow is the widest of the three: 1.8 times the symbol's side, so 0.9 to each side of
        // the centre, against 0.75 for the rays and 0.64 for the bounce at its peak. The 2 px
        // allow for soft edges.
        const double half = 0.9 * s.width() + 2;
        if (_animate_landed() && isVisible())
            update(QRectF(s.center() - QPointF(half, half), QSizeF(2 * half, 2 * half)).toAlignedRect());
    }
}

// ---------------------------------------------------------------------------
// Geometry

QRectF TitliChamber::frame_rect() const {
    // The width is capped at 0.78 of the height, so a wide widget gets a centred frame. At 400 x
    // 400 the frame is 312 wide and starts at x = 44.
    const double fw = std::min(double(width()), 0.78 * height());
    return QRectF((width() - fw) / 2.0, 2, fw, height() - 4);
}

QRectF TitliChamber::window_rect() const {
    // The window ends 20% of the frame's height above the bottom and caption_rect() begins at 19%,
    // so a gap of 1% stays between them. Change the two together.
    const QRectF f = frame_rect();
    const double m = 0.08 * f.width();
    return QRectF(f.left() + m, f.top() + 1.6 * m, f.width() - 2 * m, f.height() - 1.6 * m - 0.2 * f.height());
}

QRectF TitliChamber::symbol_rect() const {
    const QRectF w = window_rect();
    // The square ends at 0.16 + 0.66 = 0.82 of the window's height at the lowest, which leaves
    // room for the pedestal below it.
    const double side = std::min(0.74 * w.width(), 0.66 * w.height());
    return QRectF(w.center().x() - side / 2, w.top() + 0.16 * w.height(), side, side);
}

QRectF TitliChamber::caption_rect() const {
    const QRectF f = frame_rect();
    return QRectF(f.left() + 0.08 * f.width(), f.bottom() - 0.19 * f.height(), 0.84 * f.width(), 0.15 * f.height());
}

QPointF TitliChamber::symbol_global_center() const {
    const QPointF local = symbol_rect().center();
    const QWidget* w = window();
    return w && w != this ? QPointF(mapTo(w, local)) : local;
}

// ---------------------------------------------------------------------------
// Input

void TitliChamber::mousePressEvent(QMouseEvent* event) {
    // The chamber takes all pointer input over its area.
    event->accept();
    // A tap during a show skips to its end; in other states the press is taken without effect.
    if (_state == State::CYCLING && UiKit::is_tap(event)) skip();
}

void TitliChamber::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TitliChamber::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The kept pictures were laid out for the old size. No update() is needed, as Qt repaints a
    // resized widget.
    ++_frame_generation;
}

// ---------------------------------------------------------------------------
// Captions

QString TitliChamber::caption() const {
    switch (_state) {
    case State::CYCLING: return QStringLiteral("REVEALING\u2026");
    case State::LANDED: return TitliSoratRules::label(_shown).toUpper();
    case State::VOID: return QStringLiteral("ROUND VOID");
    case State::IDLE:
    case State::LOCKED: break;
    }
    // Only IDLE and LOCKED get this far, and the order is the priority: pending text, then the
    // lock, then the last result, then the invitation to bet.
    if (!_pending_text.isEmpty()) return _pending_text;
    if (_state == State::LOCKED) return QStringLiteral("NO MORE BETS");
    if (!_shown.isEmpty()) return QStringLiteral("LAST: ") + TitliSoratRules::label(_shown).toUpper();
    return QStringLiteral("PLACE YOUR BETS");
}

QString TitliChamber::sub_caption() const {
    if (_state == State::LANDED) return TitliSoratRules::hindi(_shown);
    if (_state == State::VOID) return QStringLiteral("no result");
    return {};
}

// Lays out the first character and looks at the glyphs found for it. If no font has the letter the
// line is left out, so no row of empty boxes appears.
bool TitliChamber::sub_caption_drawn() const {
    const QString sub = sub_caption();
    if (sub.isEmpty()) return false;
    // The heavy font with the fonts that stand in for it: a glyph index of 0
    // is the missing-glyph box.
    QTextLayout layout(sub.left(1), UiKit::black_font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs)
        for (quint32 g : run.glyphIndexes())
            if (g == 0) return false;
    return true;
}

void TitliChamber::_paint_caption(QPainter& p, const QString& text, const QString& sub, const QColor& color) {
    const QRectF c = caption_rect();
    if (c.width() <= 0 || c.height() <= 0 || text.isEmpty()) return;
    // The outlined text is kept: outlining it costs more than the rest of a
    // frame. The outline and a script's marks may reach past the plate.
    const double m = 0.5 * c.height() + 6;
    // Text, second line, colour and frame generation are all that the picture depends on, so an
    // unchanged caption is not outlined again.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(text, sub).arg(color.rgba()).arg(_frame_generation);
    const auto hints = p.renderHints();
    _caption.draw(p, c.adjusted(-8, -m, 8, m).toAlignedRect(), key, [&](QPainter& q) {
        q.setRenderHints(hints);
        _draw_caption(q, text, sub, color);
    });
}

void TitliChamber::_draw_caption(QPainter& p, const QString& text, const QString& sub, const QColor& color) {
    const QRectF c = caption_rect();
    const bool with_sub = !sub.isEmpty() && sub_caption_drawn();
    // The size follows the second line's text, the position below whether that line can be drawn.
    // On a plate 59.4 px high that means 24 px for a single caption and 21 px with a second line.
    double px = std::floor(c.height() * (sub.isEmpty() ? 0.42 : 0.36));
    QFont font = UiKit::sized(GameFonts::serif(), std::max(1, int(px)));
    double tw = QFontMetricsF(font).horizontalAdvance(text);
    if (tw > 0.9 * c.width()) {
        px = std::max(1.0, std::floor(px * 0.9 * c.width() / tw));
        font = UiKit::sized(GameFonts::serif(), int(px));
        tw = QFontMetricsF(font).horizontalAdvance(text);
    }
    // The point is a baseline, and 0.36 of the size below the centre puts capitals about
    // mid-height. A second line lifts it: at 21 px the baseline goes from 7.6 px below the centre
    // to 1.9 px above.
    const double base = c.center().y() + 0.36 * px - (with_sub ? 0.45 * px : 0.0);
    QPainterPath path;
    path.addText(QPointF(c.center().x() - tw / 2, base), font, text);
    // The stroke comes first, so the fill covers the half of the 5 px line that lies inside the
    // letters and 2.5 px remain as the outline.
    p.strokePath(path, QPen(rgbf(0, 0, 0, 0.55), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, color);
    if (!with_sub) return;
    const int spx = std::max(1, int(std::floor(0.62 * px)));
    const QFont small = UiKit::sized(UiKit::black_font(), spx);
    const double sw = QFontMetricsF(small).horizontalAdvance(sub);
    p.setFont(small);
    p.setPen(rgbf(1, 1, 1, 0.75));
    p.drawText(QPointF(c.center().x() - sw / 2, base + 1.4 * spx), sub);
}

// ---------------------------------------------------------------------------
// Painting

void TitliChamber::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto hints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;
    p.setRenderHints(hints);
    if (width() >= MIN_BAKE_PX && height() >= MIN_BAKE_PX)
        _frame.draw(p, rect(), QString::number(_frame_generation), [&](QPainter& q) {
            q.setRenderHints(hints);
            _paint_frame(q);
        });
    const QRectF s = symbol_rect();
    const bool simple = simple_shading();
    switch (_state) {
    case State::CYCLING: {
        if (_sequence.isEmpty()) break;
        const int n = int(_sequence.size());
        const bool last = _step >= n - 1;
        // Progress through the current step, from 0 to 1. The last symbol has nothing to make way
        // for and stands still until it lands.
        const double p_in = last ? 0.0 : std::clamp(_step_time / _steps.value(_step, 1.0), 0.0, 1.0);
        const double slide = 0.35 * s.height();
        const QRectF in = shrunk(s, 0.06);
        p.save();
        p.setClipRect(window_rect(), Qt::IntersectClip);
        // The old symbol slides down and fades from 0.7 to 0.14 while the next comes from above
        // and rises from 0 to 0.7. Halfway they stand at 0.42 and 0.35. The newcomer ends just
        // where, and as strong as, the next step draws it at its start, so the change shows no
        // jump.
        draw_still(p, _sequence[_step], in.translated(0, p_in * slide), 0.7 * (1 - 0.8 * p_in));
        if (!last) draw_still(p, _sequence[_step + 1], in.translated(0, -(1 - p_in) * slide), 0.7 * p_in);
        // The caption lies outside the window, so the clip has to go before it is drawn.
        p.restore();
        _paint_caption(p, caption(), {}, GOLD_LIGHT);
        break;
    }
    case State::LANDED: {
        const bool animate = _animate_landed();
        // A damped swing: the symbol lands at 1.28 times its size, dips to about 0.90 after 0.17 s
        // and has settled within a second.
        const double b = animate ? 1 + 0.28 * std::exp(-6 * _since_land) * std::cos(18 * _since_land) : 1.0;
        if (!simple) {
            const QPointF c = s.center();
            _paint_rays(p, c, 0.75 * s.width());
            const QSizeF gs = s.size() * 1.8;
            const QRectF glow(c - QPointF(gs.width() / 2, gs.height() / 2), gs);
            // The glow does not change with time, so it is kept, while the rays beneath and the
            // symbol above move in each frame.
            _glow.draw(p, glow.toAlignedRect(), QString::number(_frame_generation), [&](QPainter& q) {
                q.setRenderHints(hints);
                TintPaint::glow(q, glow, rgbf(1, 0.8, 0.4, 0.45));
            });
        }
        const QPointF c = s.center();
        const QRectF scaled(c.x() - s.width() * b / 2, c.y() - s.height() * b / 2, s.width() * b, s.height() * b);
        TitliSymbolFx::draw(p, _shown, scaled, _clock, quality());
        _paint_caption(p, caption(), sub_caption(), GOLD_LIGHT);
        break;
    }
    case State::VOID: _paint_caption(p, caption(), sub_caption(), VOID_PINK); break;
    case State::IDLE:
    case State::LOCKED: {
        if (!_shown.isEmpty())
            draw_still(p, _shown, shrunk(s, 0.10), _state == State::LOCKED || !_pending_text.isEmpty() ? 0.55 : 1.0);
        // The same test by which caption() arrives at its "LAST:" line, which is shown in paler
        // white. A change to the order there has to be followed here.
        const bool last_line = _pending_text.isEmpty() && _state == State::IDLE && !_shown.isEmpty();
        _paint_caption(p, caption(), {}, last_line ? rgbf(1, 1, 1, 0.8) : GOLD_LIGHT);
        break;
    }
    }
    if (!simple) {
        const QRectF w = window_rect();
        // An 8 px pen on a path 4 px in darkens just the window's inner edge. Drawn after the
        // symbols, it lies over those that slide past.
        _shade.draw(p, w.toAlignedRect(), QString::number(_frame_generation), [&](QPainter& q) {
            q.setRenderHints(hints);
            q.setPen(QPen(rgbf(0, 0, 0, 0.35), 8));
            q.setBrush(Qt::NoBrush);
            q.drawPath(arch(w.adjusted(4, 4, -4, -4), 10));
        });
    }
}

void TitliChamber::_fill_rays(QPainter& p, const QPointF& c, double len, double angle) const {
    // All twelve rays in one fill: one gradient fades each from its centre.
    QPainterPath rays;
    rays.setFillRule(Qt::WindingFill);
    for (int i = 0; i < RAYS; ++i) {
        const double a = angle + i * 2 * std::numbers::pi / RAYS;
        rays.addPolygon(QPolygonF{c, c + QPointF(std::cos(a - RAY_HALF_ANGLE), std::sin(a - RAY_HALF_ANGLE)) * len,
                                  c + QPointF(std::cos(a + RAY_HALF_ANGLE), std::sin(a + RAY_HALF_ANGLE)) * len});
        rays.closeSubpath();
    }
    QRadialGradient g(c, len);
    g.setColorAt(0.0, rgbf(1, 0.82, 0.4, 0.35));
    g.setColorAt(1.0, rgbf(1, 0.82, 0.4, 0.0));
    p.fillPath(rays, g);
}

// The star is filled once, unturned, into an image, and that image is then rotated for each frame.
// _clock * 0.5 is half a radian a second.
void TitliChamber::_paint_rays(QPainter& p, const QPointF& c, double len) {
    const double angle = _clock * 0.5;
    const QTransform device = p.deviceTransform();
    const double scale = device.m11();
    // An image made for one scale fits only a painter that scales both axes alike without turning.
    // In the other cases, or when nothing is to be kept, the rays are filled directly.
    if (!PaintCache::keeping() || device.type() > QTransform::TxScale || scale <= 0 || device.m22() != scale ||
        len <= 0) {
        _fill_rays(p, c, len, angle);
        return;
    }
    if (_ray_star.isNull() || len != _ray_len || scale != _ray_scale) {
        // The star's full width in device pixels with 4 to spare for soft edges: length 137 at
        // scale 2 gives 552.
        const int side = int(std::ceil(2 * len * scale)) + 4;
        _ray_star = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        _ray_star.fill(Qt::transparent);
        QPainter q(&_ray_star);
        q.setRenderHints(p.renderHints());
        q.translate(side / 2.0, side / 2.0);
        q.scale(scale, scale);
        _fill_rays(q, QPointF(0, 0), len, 0.0);
        _ray_len = len;
        _ray_scale = scale;
    }
    // The twelve rays repeat every twelfth of a turn.
    const double period = 2 * std::numbers::pi / RAYS;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(c);
    // Only the angle within one period matters: 1.0 radian leaves 0.476, drawn as 27.3 degrees,
    // and the picture is the same.
    p.rotate(std::fmod(angle, period) * 180.0 / std::numbers::pi);
    // The image is already in device pixels, so the painter's own scale is undone to keep it from
    // being enlarged twice.
    p.scale(1.0 / scale, 1.0 / scale);
    p.drawImage(QPointF(-_ray_star.width() / 2.0, -_ray_star.height() / 2.0), _ray_star);
    p.restore();
}

void TitliChamber::_paint_frame(QPainter& p) {
    const bool simple = simple_shading();
    const QRectF f = frame_rect();
    const double fw = f.width();
    if (!simple) {
        const double g = 0.12 * fw;
        TintPaint::glow(p, f.adjusted(-g, -g, g, g), rgbf(0, 0, 0, 0.75));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(WOOD_DARK);
    p.drawPath(arch(f));
    p.setBrush(WOOD_MID);
    p.drawPath(arch(f.adjusted(3, 3, -3, -3)));
    // The arches are filled from the outside in and leave rings: 3 px of dark wood, lighter wood
    // up to t, 2 px of dark gold, 3 px of gold, then the inner trim. A frame 312 wide has t =
    // 12.5.
    const double t = 0.04 * fw;
    p.setBrush(GOLD_DARK);
    p.drawPath(arch(f.adjusted(t, t, -t, -t)));
    p.setBrush(GOLD);
    p.drawPath(arch(f.adjusted(t + 2, t + 2, -t - 2, -t - 2)));
    p.setBrush(TRIM_INNER);
    p.drawPath(arch(f.adjusted(t + 5, t + 5, -t - 5, -t - 5)));

    const QRectF w = window_rect();
    if (!simple) {
        const QSizeF gs = w.size() * 1.2;
        TintPaint::glow(p, QRectF(w.center() - QPointF(gs.width() / 2, gs.height() / 2), gs), rgbf(0.55, 0.2, 0.9, 0.35));
    }
    p.setBrush(GOLD);
    p.drawPath(arch(w, 10));
    QLinearGradient deep(w.topLeft(), w.bottomLeft());
    deep.setColorAt(0.0, WINDOW_FILL.lighter(140));
    deep.setColorAt(1.0, WINDOW_FILL);
    p.setBrush(deep);
    p.drawPath(arch(w.adjusted(3, 3, -3, -3), 8));

    // The pedestal the symbol stands on.
    const QRectF s = symbol_rect();
    // The pedestal's centre sits just above the symbol's lower edge, so the symbol, painted later,
    // seems to stand on it.
    const QPointF base(s.center().x(), s.bottom() - 0.02 * s.height());
    p.setBrush(PEDESTAL_SHADOW);
    p.drawPolygon(QPolygonF(TitliSymbolArt::ell(base + QPointF(0, 6), 0.46 * s.width(), 0.09 * s.width(), PEDESTAL_SEGS)));
    p.setBrush(GOLD);
    p.drawPolygon(QPolygonF(TitliSymbolArt::ell(base, 0.46 * s.width(), 0.09 * s.width(), PEDESTAL_SEGS)));
    p.setBrush(PEDESTAL_INNER);
    p.drawPolygon(QPolygonF(TitliSymbolArt::ell(base - QPointF(0, 1), 0.4 * s.width(), 0.065 * s.width(), PEDESTAL_SEGS)));

    // The plaque over the window.
    const int px = int(std::clamp(0.065 * fw, 11.0, 20.0));
    const QFont serif = UiKit::sized(GameFonts::serif(), px);
    const QString title = QStringLiteral("ROYAL REVEAL");
    const double tw = QFontMetricsF(serif).horizontalAdvance(title);
    // The plaque starts 1.9 text sizes above the window and is 1.6 high, so it ends 0.3 above it:
    // 6 px at a text size of 20.
    const QRectF plaque(f.center().x() - (tw + 2 * px) / 2, w.top() - 1.9 * px, tw + 2 * px, 1.6 * px);
    p.setPen(QPen(GOLD, 2));
    p.setBrush(PLAQUE_FILL);
    p.drawRoundedRect(plaque, plaque.height() / 2, plaque.height() / 2);
    p.setFont(serif);
    p.setPen(PLAQUE_TEXT);
    p.drawText(QPointF(plaque.center().x() - tw / 2, plaque.center().y() + 0.36 * px), title);

    // The caption plate.
    const QRectF c = caption_rect();
    // Only the empty plate belongs to the frame; its text changes with the state and is laid over
    // it by _paint_caption().
    const double cr = 0.3 * c.height();
    p.setPen(QPen(GOLD, 2));
    p.setBrush(PLATE_FILL);
    p.drawRoundedRect(c, cr, cr);
    p.setPen(QPen(rgbf(0.91, 0.72, 0.29, 0.3), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(c.adjusted(4, 4, -4, -4), std::max(0.0, cr - 4), std::max(0.0, cr - 4));
}
