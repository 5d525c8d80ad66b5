/*
 * Runs and paints one numbered ball button with its staged and placed chip stacks. Setters and
 * animations change the state, then call _wake() for clock frames and _redraw() for a repaint.
 * _redraw() compares the string from _look() with the last one shown and emits redrawn only when
 * they differ, so that string must cover whatever the painting reads. paint_tile() serves both the
 * tile's own paintEvent and a caller that paints the tile from outside. It keeps the whole picture
 * under that look, while _paint_now() keeps smaller layers under narrower keys.
 */
#include "games/ten_ka_dam/number_tile.h"

#include "engine/clock.h"
#include "games/kit/pieces/chip_art.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr double DIM_DARKEN = 0.35;
constexpr double CHIP_W = 0.4;        // × D
constexpr double STACK_OFFSET = 0.3;  // × D either side of the centre line
// The painted ball of the texture is a little inside its square.
constexpr double BALL_BODY = 0.485;   // radius × D

const QColor RESULT_GLOW = QColor::fromRgbF(1.0f, 0.84f, 0.35f, 0.85f);
const QColor SPOT_GLOW = QColor::fromRgbF(1.0f, 0.96f, 0.85f, 0.55f);
const QColor CONFIRM_RING = QColor::fromRgbF(1.0f, 0.86f, 0.4f);
const QColor REJECT_RING = QColor(0xf43f5e);
const QColor WIN_RING = QColor::fromRgbF(1.0f, 0.9f, 0.55f, 0.9f);
const QColor STAGED_PILL = QColor::fromRgbF(0.1f, 0.1f, 0.18f, 0.85f);
const QColor PLACED_PILL = QColor(0x0f5132);

// Scales red, green and blue by k and leaves alpha alone, so 0.5 halves the brightness without
// making the colour more transparent.
QColor times(const QColor& c, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return QColor::fromRgbF(float(c.redF() * k), float(c.greenF() * k), float(c.blueF() * k), c.alphaF());
}

// Fx::instance() may be null, so the helpers below fall back: durations stay as given, there is no
// ambient motion, and shading is full.
Fx* fx() { return Fx::instance(); }
double dur(double s) { return fx() ? fx()->dur(s) : s; }
bool ambient() { return fx() && fx()->ambient_motion(); }
bool simple() { return fx() && fx()->simple_shading(); }

// A closed polygon of n points on an ellipse, filled.
void ellipse_polygon(QPainter& p, QPointF c, double rx, double ry, int n, const QColor& color) {
    QPolygonF poly;
    for (int i = 0; i < n; ++i) {
        const double a = TAU * i / n;
        poly << c + QPointF(std::cos(a) * rx, std::sin(a) * ry);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly);
}

}  // namespace

NumberTile::NumberTile(int n, QWidget* parent) : QAbstractButton(parent), number(n) {
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
    setMinimumSize(MIN_W, MIN_H);
    setAttribute(Qt::WA_NoSystemBackground);
    setText(QString::number(n));
    connect(this, &QAbstractButton::pressed, this,
            [this]() { _pop_to(PRESS_POP, PRESS_S, QEasingCurve::OutQuad); });
    connect(this, &QAbstractButton::released, this, [this]() {
        // A result ball rests enlarged; a press on it returns there.
        const double rest = spot && spot_final ? RESULT_REST : 1.0;
        _pop_to(rest, PRESS_S, QEasingCurve::OutQuad);
    });
}

NumberTile::~NumberTile() {
    if (_frame) disconnect(_frame);
}

QSize NumberTile::sizeHint() const { return {MIN_W, MIN_H}; }
QSize NumberTile::minimumSizeHint() const { return {MIN_W, MIN_H}; }

// The smaller of the two limits wins, so the ball stays round and never gets wider than the tile.
// The height it leaves lies below it, because ball_center() puts the ball against the top edge.
double NumberTile::ball_diameter() const { return std::min<double>(width(), BALL_OF_HEIGHT * height()); }

QPointF NumberTile::ball_center() const { return {width() / 2.0, ball_diameter() / 2.0}; }

// The foot of the staged stack, at the height of the ball's lowest point. A tile 120 wide with a
// ball of 100 gives x = 60 - 30 = 30 and y = 100, the same point _paint_stacks() works out from
// the centre.
QPointF NumberTile::staged_base() const {
    const double d = ball_diameter();
    return {width() / 2.0 - STACK_OFFSET * d, d};
}

// A spotlit or highlighted ball ignores the shade, so it keeps full light while the shade is
// lowered.
double NumberTile::lit() const { return (spot || highlight) ? 1.0 : shade; }

int NumberTile::overhang() const {
    // The widest reach: a result halo of 1.5 × 1.35 D, a confirm ring at
    // 0.75 D when popped to 1.16.
    return int(std::ceil(0.5 * ball_diameter())) + 4;
}

// With self painting off, paintEvent() draws nothing and the tile shows only where someone else
// calls paint_tile(), prompted by redrawn.
void NumberTile::set_self_paint(bool on) {
    _self_paint = on;
    update();
}

// --- state ---

void NumberTile::set_state(qint64 staged, qint64 placed, bool is_highlight, bool is_dimmed) {
    if (staged == staged_cents && placed == placed_cents && is_highlight == highlight && is_dimmed == dimmed) return;
    staged_cents = staged;
    placed_cents = placed;
    highlight = is_highlight;
    dimmed = is_dimmed;
    _wake();
    _redraw();
}

void NumberTile::set_pending(bool on) {
    if (on == pending) return;
    pending = on;
    _wake();
    _redraw();
}

void NumberTile::set_spot(bool on, bool final) {
    // A final flag without a spot counts as no spot at all, so spot_final is never true while spot
    // is false.
    const bool as_final = on && final;
    // Repeating the current state must not get past here, or the bookkeeping below would run again
    // for nothing.
    if (on == spot && as_final == spot_final) return;
    const bool was_final = spot && spot_final;
    spot = on;
    spot_final = as_final;
    if (!on) {
        // The running pop has to stop before the size is reset, or its next step would overwrite
        // the 1.0.
        if (_pop_tween) _pop_tween->stop();
        _set_pop(1.0);
    } else if (as_final && !was_final) {
        QPointer<NumberTile> self(this);
        // Two stages: overshoot to RESULT_POP, then settle at RESULT_REST. The state is looked at
        // again between them, since the result may have been cleared while the first stage ran.
        _pop_to(RESULT_POP, RESULT_POP_S, QEasingCurve::OutBack, [self]() {
            if (self && self->spot && self->spot_final)
                self->_pop_to(RESULT_REST, RESULT_REST_S, QEasingCurve::InOutQuad);
        });
    }
    _wake();
    _redraw();
}

void NumberTile::set_shade(double value) {
    // Clamped before the comparison, so 1.2 on a fully lit tile counts as 1.0 and causes no
    // redraw.
    value = std::clamp(value, 0.0, 1.0);
    if (value == shade) return;
    shade = value;
    _redraw();
}

// --- animations ---

void NumberTile::bounce() {
    QPointer<NumberTile> self(this);
    _pop_to(BOUNCE_POP, BOUNCE_UP_S, QEasingCurve::OutQuad, [self]() {
        if (!self) return;
        // The resting size is read once the peak is reached, so a ball that became the result on
        // the way up comes down to its enlarged size.
        const double rest = self->spot && self->spot_final ? RESULT_REST : 1.0;
        self->_pop_to(rest, BOUNCE_DOWN_S, QEasingCurve::OutBack);
    });
}

void NumberTile::confirm() {
    ++confirms;
    // One signed value carries both flashes: 1 fading to 0 is a confirm, -1 rising to 0 a reject.
    // The later call replaces the earlier flash.
    _flash = 1.0;
    bounce();
    _wake();
    _redraw();
}

void NumberTile::reject() {
    ++rejects;
    // A second shake would start from the first one's offset and end there.
    if (fx() && !Tween::find(this, QStringLiteral("mv_shake"))) fx()->shake(this, SHAKE_PX, SHAKE_S);
    _flash = -1.0;
    _wake();
    _redraw();
}

void NumberTile::nudge(double peak, double seconds) {
    const double rest = spot && spot_final ? RESULT_REST : 1.0;
    QPointer<NumberTile> self(this);
    // The time is split 0.4 up and 0.6 back: a nudge of 1 s peaks after 0.4 s, before dur()
    // adjusts the two parts.
    _pop_to(peak, 0.4 * seconds, QEasingCurve::InOutQuad, [self, rest, seconds]() {
        if (self) self->_pop_to(rest, 0.6 * seconds, QEasingCurve::OutBack);
    });
}

// One pop runs at a time, and a new one starts from the size the ball has now, so an interrupted
// pop carries on without a jump. From 1.0 to 1.2, k = 0.5 gives 1.1; a curve that overshoots takes
// k past 1 and the size past its target.
void NumberTile::_pop_to(double target, double seconds, const QEasingCurve& curve, std::function<void()> then) {
    if (_pop_tween) _pop_tween->stop();
    const double from = _pop;
    QPointer<NumberTile> self(this);
    _pop_tween = Tween::run(
        this, dur(seconds), curve,
        [self, from, target](double k) {
            if (self) self->_set_pop(from + (target - from) * k);
        },
        std::move(then));
}

void NumberTile::_set_pop(double v) {
    if (v == _pop) return;
    _pop = v;
    _redraw();
}

// A pulse needs ambient motion, but a flash asks for frames regardless, as it has to decay back to
// zero.
bool NumberTile::_wants_frames() const {
    return ((highlight || spot || pending) && ambient()) || _flash != 0.0;
}

// May be called after any change of state: it connects at most once, and only when something
// moves. _on_frame() drops the connection again.
void NumberTile::_wake() {
    if (_frame || !_wants_frames()) return;
    if (Clock* c = Clock::instance()) _frame = connect(c, &Clock::frame, this, &NumberTile::_on_frame);
}

void NumberTile::_on_frame(double dt) {
    if (ambient()) _phase = std::fmod(_phase + PULSE_RATE * dt, TAU);
    // Both branches clamp at zero, so the flash ends on exactly 0.0, the value _wants_frames()
    // tests for, and cannot swing over into the other kind.
    if (_flash > 0.0) _flash = std::max(0.0, _flash - FLASH_DECAY * dt);
    else if (_flash < 0.0) _flash = std::min(0.0, _flash + FLASH_DECAY * dt);
    // Redrawn before the connection is dropped, so the last frame shows the tile with its flash
    // gone.
    _redraw();
    if (!_wants_frames()) {
        disconnect(_frame);
        _frame = {};
    }
}

void NumberTile::_redraw() {
    ++redraws;
    // A pulse's phase moves on every frame but shows only in some looks.
    const QString look = _look();
    if (look == _shown_look) return;
    _shown_look = look;
    if (_self_paint) update();
    emit redrawn();
}

// --- painting ---

void NumberTile::paintEvent(QPaintEvent*) {
    if (!_self_paint) return;
    QPainter p(this);
    paint_tile(p);
}

void NumberTile::paint_tile(QPainter& p) {
    // A tile without a size yet has no ball, and every measure in the painting is a multiple of
    // the diameter.
    if (ball_diameter() <= 0) return;
    _picture.draw(p, paint_area(), _look(), [this](QPainter& q) { _paint_now(q); });
}

// The key for both the repaint test and the kept picture. Something newly painted from a state
// missing here would stay stale on screen. The flags are packed as bits: a final spot alone gives
// 4 + 8 = 12.
QString NumberTile::_look() const {
    const bool plain = simple();
    const bool result = (spot && spot_final) || highlight;
    // The pulse shows in a result's halo and in a pending staged stack only.
    const bool pulses = (!plain && result) || (staged_cents > 0 && pending);
    return QStringLiteral("%1x%2:%3:%4:%5:%6:%7:%8:%9:%10:%11")
        .arg(width())
        .arg(height())
        .arg(lit(), 0, 'g', 12)
        .arg(int(dimmed) | int(pending) << 1 | int(spot) << 2 | int(spot_final) << 3 | int(highlight) << 4 |
             int(plain) << 5)
        .arg(_pop, 0, 'g', 12)
        .arg(_flash, 0, 'g', 12)
        .arg(pulses ? _phase : 0.0, 0, 'g', 12)
        .arg(staged_cents)
        .arg(placed_cents)
        .arg(number)
        .arg(fx() ? qint64(fx()->ball_tex(number).cacheKey()) : 0);
}

QRect NumberTile::paint_area() const {
    const double d = ball_diameter();
    const QPointF c = ball_center();
    // A pop below 1 must not shrink the area, since the halos and stacks are painted unscaled.
    const double pop = std::max(1.0, _pop);
    // Ball, rings (a confirm ring widens to 0.75 D) and halos (a result's
    // reaches 0.75 × 1.35 D).
    double reach = (_flash != 0.0 ? 0.75 : 0.53) * d * pop + 3.0;
    // Halos stay outside the pop's scaling, so their reach is half their painted side: 1.7 D gives
    // 0.85 and 1.44 D gives 0.72. Change these together with the sizes in _paint_now().
    if (!simple()) {
        if ((spot && spot_final) || highlight) reach = std::max(reach, 1.0125 * d);
        else if (spot) reach = std::max(reach, 0.85 * d);
        else if (staged_cents > 0) reach = std::max(reach, 0.72 * d);
    }
    QRectF area(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach);
    // The floor shadow.
    area = area.united(QRectF(c.x() - 0.56 * d, c.y() + 0.3 * d, 1.12 * d, 0.4 * d));
    // The stacks, their shadows and their pills above them.
    if (staged_cents > 0 || placed_cents > 0) {
        // The pills have a fixed text size, so a small ball needs a margin in pixels: D = 100
        // gives max(55, 30 + 40) = 70 to either side.
        const double side = std::max(0.55 * d, STACK_OFFSET * d + 40.0);
        area = area.united(QRectF(c.x() - side, c.y() - 0.5 * d - 40.0, 2 * side, 1.1 * d + 44.0));
    }
    return area.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void NumberTile::_paint_now(QPainter& p) {
    const double d = ball_diameter();
    ++paints;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QPointF c = ball_center();
    const double light = lit();
    // The two dimmings multiply: a shade of 0.55 on a dimmed tile gives 0.55 × 0.65 = 0.3575, and
    // the black disc below is laid on at the remaining 0.6425.
    const double tint = dimmed ? light * (1.0 - DIM_DARKEN) : light;
    const double pulse = 0.5 + 0.5 * std::sin(_phase);
    const bool plain = simple();
    const bool result = (spot && spot_final) || highlight;

    // Floor shadow and halo.
    const int halo = plain ? 0 : result ? 1 : spot ? 2 : staged_cents > 0 ? 3 : 0;
    // Only these halos breathe. For the others the key holds 0 in place of the pulse, so the
    // moving phase doesn't spoil a still picture.
    const bool halo_pulses = halo == 1 || (halo == 3 && pending);
    const QString under_look = QStringLiteral("%1x%2:%3:%4:%5")
                                   .arg(width())
                                   .arg(height())
                                   .arg(int(plain))
                                   .arg(halo)
                                   .arg(halo_pulses ? pulse : 0.0, 0, 'g', 12);
    _under.draw(p, paint_area(), under_look, [&](QPainter& q) {
        if (plain)
            ellipse_polygon(q, c + QPointF(0, 0.46 * d), 0.42 * d, 0.1 * d, 20, QColor::fromRgbF(0, 0, 0, 0.35f));
        else
            TintPaint::glow(q, QRectF(c.x() - 0.56 * d, c.y() + 0.3 * d, 1.12 * d, 0.36 * d),
                            QColor::fromRgbF(0, 0, 0, 0.6f));
        auto glow = [&](double side, const QColor& color) {
            TintPaint::glow(q, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), color);
        };
        // The side runs from 1.8 D to 2.025 D with the pulse; half of the widest is the 1.0125 D
        // that paint_area() allows.
        if (halo == 1) glow(1.5 * (1.2 + 0.15 * pulse) * d, RESULT_GLOW);
        else if (halo == 2) glow(1.7 * d, SPOT_GLOW);
        else if (halo == 3)
            glow(1.44 * d, QColor::fromRgbF(1.0f, 0.8f, 0.3f, float(0.32 + (pending ? 0.2 * pulse : 0.0))));
    });

    // Ball, number and rings, scaled by the pop about the ball's centre.
    p.save();
    // Moving the centre to the origin and back keeps it fixed while scaling: with the centre at x
    // = 50, a pop of 1.16 takes an edge at 100 to 108.
    p.translate(c);
    p.scale(_pop, _pop);
    p.translate(-c);
    const QRectF ball(c.x() - d / 2, c.y() - d / 2, d, d);
    const QImage tex = fx() ? fx()->ball_tex(number) : QImage();
    if (!tex.isNull()) {
        _ball.draw(p, ball.toAlignedRect(), QStringLiteral("%1:%2").arg(qint64(tex.cacheKey())).arg(d, 0, 'g', 12),
                   [&](QPainter& q) { q.drawImage(ball, tex); });
    } else {
        // Without a texture the ball is a flat coloured disc with a white middle for the number.
        const UiKit::BallColors bc = UiKit::ball_colors(number);
        KitPaint::disc(p, c, BALL_BODY * d, bc.mid);
        KitPaint::disc(p, c, 0.27 * d, Qt::white);
    }
    // The shade changes on every frame of a dim; the disc is kept and faded.
    if (tint < 1.0) {
        const double r = BALL_BODY * d;
        _shade.draw_faded(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-1, -1, 1, 1),
                          QStringLiteral("%1,%2:%3").arg(c.x(), 0, 'g', 12).arg(c.y(), 0, 'g', 12).arg(r, 0, 'g', 12),
                          1.0 - tint, [&](QPainter& q) { KitPaint::disc(q, c, r, Qt::black); });
    }

    const QString digits = QString::number(number);
    // Two digits get a smaller font to fit: D = 100 gives 34 px for 7 and 28 px for 10. The floor
    // of 1 matters because a pixel size must be above zero.
    const int px = std::max(1, int((digits.size() == 1 ? 0.34 : 0.28) * d));
    const QFont font = UiKit::sized(UiKit::black_font(), px);
    p.setFont(font);
    // The digits are drawn over the black disc, so they take the light through their own colour.
    p.setPen(times(UiKit::darkened(UiKit::ball_colors(number).dark, 0.35), light));
    const double tw = QFontMetricsF(font).horizontalAdvance(digits);
    p.drawText(QPointF(c.x() - tw / 2, c.y() + 0.36 * px), digits);

    // The confirm ring widens as it fades: 0.5 D at a flash of 1, 0.625 D at 0.5, nearly 0.75 D at
    // the end. The reject ring keeps its size and only fades.
    if (_flash > 0.0)
        KitPaint::circle(p, c, d * (0.5 + 0.25 * (1.0 - _flash)), 48, KitPaint::with_alpha(CONFIRM_RING, _flash), 4);
    else if (_flash < 0.0)
        KitPaint::circle(p, c, 0.52 * d, 48, KitPaint::with_alpha(REJECT_RING, -_flash), 4);
    if (result) KitPaint::circle(p, c, 0.53 * d, 64, WIN_RING, 3);
    p.restore();

    if (staged_cents > 0 || placed_cents > 0) {
        // The stacks lie outside the pop and the shade, so neither appears in their key, and a
        // popping or dimming ball leaves it unchanged.
        const QString stacks_look = QStringLiteral("%1x%2:%3:%4:%5")
                                        .arg(width())
                                        .arg(height())
                                        .arg(staged_cents)
                                        .arg(placed_cents)
                                        .arg(pending ? pulse : 0.0, 0, 'g', 12);
        _stacks.draw(p, paint_area(), stacks_look, [&](QPainter& q) { _paint_stacks(q, c, d, pulse); });
    }
    p.restore();
}

void NumberTile::_paint_stacks(QPainter& p, QPointF c, double d, double pulse) const {
    const double foot = c.y() + 0.5 * d;
    const double w = CHIP_W * d;
    const double pill_half = 0.75 * PILL_PX;
    if (staged_cents > 0) {
        // A pending stack breathes between 0.7 and 1.0; one that isn't pending stays at 0.85, the
        // middle of that range.
        const double alpha = 0.7 + (pending ? 0.3 * pulse : 0.15);
        const double top = ChipArt::draw_stack(p, QPointF(c.x() - STACK_OFFSET * d, foot), w, staged_cents, alpha,
                                               STACK_CHIPS);
        // The pill hangs from the top that draw_stack() reports, so it rises with the height of
        // the stack.
        ChipArt::draw_amount(p, QPointF(c.x() - STACK_OFFSET * d, top - PILL_GAP - pill_half), staged_cents,
                             STAGED_PILL, UiKit::GOLD_2, PILL_PX);
    }
    if (placed_cents > 0) {
        const double top =
            ChipArt::draw_stack(p, QPointF(c.x() + STACK_OFFSET * d, foot), w, placed_cents, 1.0, STACK_CHIPS);
        ChipArt::draw_amount(p, QPointF(c.x() + STACK_OFFSET * d, top - PILL_GAP - pill_half), placed_cents,
                             PLACED_PILL, Qt::white, PILL_PX);
    }
}
