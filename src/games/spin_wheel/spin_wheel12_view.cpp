/*
 * Turns, lands and paints a wheel of numbers. start_spin() only sets a state that _on_frame()
 * turns into motion; land_on() then drives the angle itself along a timed path until _seat() fixes
 * it, and release() lets the wheel idle again. These steps share rotation_angle, velocity and
 * _state, and a generation counter makes a landing give up once a newer command has come. Painting
 * stacks cached still layers with the parts that move, and the face is baked once as an image and
 * rotated whole. Changes of size, quality or scale go through _repaint_face(), which drops what no
 * longer fits.
 */
#include "games/spin_wheel/spin_wheel12_view.h"

#include "core/spin_wheel_rules.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/kit/pieces/kept_image.h"
#include "games/wheels/wheel_smear.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/tint_paint.h"
#include "ui/device_painter.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The face last baked, kept for the process: a wheel opened again at the
// same size, scale and shading copies it instead of painting it.
KeptImage& kept_face() {
    static KeptImage kept;
    return kept;
}

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;
constexpr double STEP = SpinWheelRules::STEP;
// In radians a second, like velocity. At this speed or below the face is shown sharp.
constexpr double BLUR_SPEED = 2.5;
constexpr double BLUR_LAG = 0.011;
// The blurred face is made again once the speed has drifted this share away
// from the one it was made for: a few pixels of the faint copies at most.
constexpr double BLUR_REBAKE = 0.03;
constexpr double BULB_GLOW_SIDE = 0.14;  // of the radius
constexpr double HUB = 0.17;             // of the radius
constexpr double POINTER_LENGTH = 0.24;  // of the radius
constexpr double POINTER_WIDTH = 0.11;   // of the radius
constexpr double LANDING_PITCH = 0.8;
constexpr int SEGMENT_ARC_POINTS = 13;
constexpr int MINI_ARC_POINTS = 7;
constexpr int WEDGE_ARC_POINTS = 9;
constexpr int MIN_FACE_PX = 8;
constexpr double TEXTURE_SPAN = 300.0;

const QColor GOLD_DEEP(0x8a5c0e);
const QColor GOLD_BRIGHT(0xf2c75a);
const QColor GOLD_MID(0xc9952f);
const QColor GOLD_PALE(0xffe08a);
const QColor GOLD_DARK(0xa87418);
const QColor GOLD_LINE(0xe9b84a);
const QColor BROWN(0x6b4508);
const QColor RUBY(0x7a0f22);
const QColor NUMBER_FACE(0xfff6dc);

QColor rgbf(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Up-based angle, clockwise on screen.
QPointF dir(double a) { return QPointF(std::sin(a), -std::cos(a)); }

// Brings an angle into one turn from 0 up to TAU. fmod keeps the sign of its input, so -1 stays -1
// and needs a turn added, giving about 5.28.
double wrap(double a) {
    double w = std::fmod(a, TAU);
    if (w < 0) w += TAU;
    return w;
}

void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    if (r <= 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

// A wedge as a polygon: the centre, then points along the arc with both ends included. 13 points
// make 12 chords; fewer than two would divide by zero.
QPolygonF fan(QPointF c, double r, double from, double span, int points) {
    QPolygonF poly;
    poly << c;
    for (int i = 0; i < points; ++i) poly << c + dir(from + span * i / (points - 1)) * r;
    return poly;
}

QFont serif(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

Fx* fx() { return Fx::instance(); }


// Without an Fx instance the view takes full shading here and ambient motion below, so both
// helpers can be called at any time.
bool simple_shading() { return fx() && fx()->simple_shading(); }
bool ambient_motion() { return !fx() || fx()->ambient_motion(); }

void play(const QString& key, double pitch = 1.0) {
    if (Sfx* s = Sfx::instance()) s->play(key, pitch);
}

}  // namespace

SpinWheel12View::SpinWheel12View(QWidget* parent) : GameView(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts from the present angle, so the first frame does not count a divider that was not
    // crossed.
    _last_divider = _divider_index();
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &SpinWheel12View::_on_frame);
    if (Fx* f = fx()) {
        connect(f, &Fx::quality_changed, this, &SpinWheel12View::_repaint_face);
        connect(f, &Fx::render_scale_changed, this, &SpinWheel12View::_repaint_face);
    }
}

SpinWheel12View::~SpinWheel12View() = default;

// A widget of 400 by 300 gives 138. The floor of 10 keeps the geometry positive while a layout
// still has the widget at no size.
double SpinWheel12View::radius() const { return std::max(10.0, 0.46 * std::min(width(), height())); }

QPointF SpinWheel12View::center() const {
    return QPointF(width() / 2.0, height() / 2.0) + QPointF(0, 0.02 * radius());
}

int SpinWheel12View::number_under_pointer() const { return SpinWheelRules::number_at(rotation_angle); }

// Counts the edges between segments that have passed the pointer. Edges lie half a step off the
// segment centres, hence the shift: angle 0 gives 0, half a STEP gives 1 and 1.6 STEP gives 2. The
// angle is not wrapped while the wheel turns, so the index keeps running past a full turn.
int SpinWheel12View::_divider_index() const {
    return static_cast<int>(std::floor((rotation_angle + STEP / 2) / STEP));
}

// ---------------------------------------------------------------------------
// The driving interface

void SpinWheel12View::start_spin() {
    // A landing under way is not broken by a new spin; only cancel() or a later land_on() ends it
    // early.
    if (_state == State::SPINNING || _state == State::LANDING) return;
    ++_generation;
    _state = State::SPINNING;
    _highlight = 0;
    // The speed is held to WINDUP at most, and _on_frame() eases it from there to SPIN_SPEED. With
    // reduced motion the present speed is kept as the start.
    if (!Fx::motion_reduced()) velocity = std::min(velocity, WINDUP);
    play(QStringLiteral("wheel_spin"));
    update();
}

// Steps the wheel from its present angle to the seat of n, once per clock frame. The first TRAVEL
// share of the time is a cubic that leaves at the current speed and arrives at rest; what remains
// is a swing about the target that dies out. A number off the wheel is ignored before anything
// changes. A run that is overtaken ends without seating and so without emitting landed.
QCoro::Task<> SpinWheel12View::land_on(int n, double seconds) {
    if (!SpinWheelRules::is_number(n)) co_return;
    const int gen = ++_generation;
    Clock* clock = Clock::instance();
    // With no frames to wait for, no wish for motion or hardly any time, the wheel goes straight
    // to its seat. The generation has already been raised, so an older landing still stops.
    if (Fx::motion_reduced() || seconds <= SEAT_AT_ONCE_S || !clock) {
        _seat(n);
        co_return;
    }

    _state = State::LANDING;
    _highlight = 0;
    const double a0 = rotation_angle;
    const double travel = TRAVEL * seconds;
    // The start speed per unit of normalised travel time.
    const double s0 = std::max(velocity, 0.0) * travel;
    // The way forward to the seat, less than one turn, so the wheel reaches it without turning
    // back.
    const double base = wrap(SpinWheelRules::rotation_for(n) - a0);
    // Whole turns are chosen to bring the distance near s0 / 2, the length at which the cubic
    // becomes an even slowdown. With s0 = 40 and base = 2, (20 - 2) / 6.28 rounds to 3 turns and
    // dist is about 20.8. Rounding to the nearest turn and taking at least one also keeps s0
    // within three times dist, the limit beyond which the cubic would overshoot and run backwards.
    int turns = std::max(1, static_cast<int>(std::round((s0 / 2 - base) / TAU)));
    if (s0 < 0.5) turns = seconds >= 3.0 ? 2 : 1;
    const double dist = base + turns * TAU;
    const double target = a0 + dist;
    play(QStringLiteral("ball_roll"), LANDING_PITCH);

    // The view can be destroyed while the coroutine waits. The guard is tested after each wake,
    // ahead of _generation, because reading a member of a dead view would be invalid.
    QPointer<SpinWheel12View> self(this);
    const qint64 start = clock->ticks_msec();
    qint64 last = start;
    const double total_ms = seconds * 1000.0;
    double p = 0.0;
    while (p < 1.0) {
        const bool came = co_await clock->next_frame();
        // The clock went first: cancelled, not seated.
        if (!came || !self || _generation != gen) co_return;
        const qint64 now = clock->ticks_msec();
        // Two frames can fall in the same millisecond; the floor keeps the speed computed below
        // finite.
        const double dt = std::max((now - last) / 1000.0, 0.001);
        last = now;
        // Progress comes from elapsed time and not from a count of frames, so slow frames make
        // larger steps but the landing still takes the same time. The cap makes the last step end
        // exactly on 1.
        p = std::min(1.0, (now - start) / total_ms);
        const double previous = rotation_angle;
        if (p < TRAVEL) {
            const double q = p / TRAVEL;
            // A Hermite cubic: at q = 0 it stands at a0 with slope s0, at q = 1 at a0 + dist with
            // slope 0. With s0 = 12 and dist = 10, halfway is 12 * 0.125 + 10 * 0.5 = 6.5 past the
            // start.
            rotation_angle = a0 + s0 * (q * q * q - 2 * q * q + q) + dist * (3 * q * q - 2 * q * q * q);
        } else {
            const double u = (p - TRAVEL) / (1.0 - TRAVEL);
            // One full sine under a falling envelope: it is zero at both ends, so it joins the
            // cubic and finishes on the target. At u = 0.25 the offset is 0.56 OSC, at u = 0.75
            // only 0.06 OSC on the other side.
            rotation_angle = target + OSC * std::sin(TAU * u) * (1 - u) * (1 - u);
        }
        // Measured from the real change of angle, since _on_frame() leaves speed and angle alone
        // during a landing yet reads the speed for the tick's pitch, as the painting does for the
        // blur.
        velocity = (rotation_angle - previous) / dt;
        update();
    }
    _seat(n);
}

void SpinWheel12View::_seat(int n) {
    _state = State::SEATED;
    // Wrapping takes off the turns gathered while spinning. The divider index falls with the
    // angle, which is why it has to be read again below before the next frame compares it.
    rotation_angle = wrap(SpinWheelRules::rotation_for(n));
    velocity = 0.0;
    _highlight = n;
    // Seating itself makes no tick.
    _last_divider = _divider_index();
    play(QStringLiteral("wheel_stop"));
    update();
    // Emitted last, when state, angle and highlight are in place, so a directly connected slot
    // that calls release() or start_spin() finds a seated wheel.
    emit landed(n);
}

// Puts the wheel on a number without motion, sound or the landed signal. It is refused during a
// spin or a landing, which own the angle.
void SpinWheel12View::show_number(int n) {
    if (!SpinWheelRules::is_number(n)) return;
    if (_state != State::IDLE && _state != State::SEATED) return;
    rotation_angle = wrap(SpinWheelRules::rotation_for(n));
    velocity = 0.0;
    _state = State::SEATED;
    _last_divider = _divider_index();
    update();
}

// Only a seated wheel is let go. Its speed is zero at that point, so in the idle state _on_frame()
// builds up the slow drift from rest.
void SpinWheel12View::release() {
    if (_state != State::SEATED) return;
    _state = State::IDLE;
    _highlight = 0;
    update();
}

// The raised generation makes a waiting land_on() return at its next wake. The speed is left as it
// is, so the wheel coasts on in the idle state instead of stopping dead; a seated wheel keeps its
// seat and highlight.
void SpinWheel12View::cancel() {
    ++_generation;
    if (_state == State::LANDING || _state == State::SPINNING) _state = State::IDLE;
    update();
}

// ---------------------------------------------------------------------------
// Every frame

void SpinWheel12View::_on_frame(double dt) {
    _time += dt;
    if (_state == State::SPINNING) {
        // Closes a share of the gap to SPIN_SPEED that depends only on the time passed: about 63 %
        // after one SPIN_UP_TAU and 86 % after two, whatever the frame rate.
        velocity = SPIN_SPEED + (velocity - SPIN_SPEED) * std::exp(-dt / SPIN_UP_TAU);
        rotation_angle += velocity * dt;
    } else if (_state == State::IDLE) {
        const double target = ambient_motion() ? IDLE_SPEED : 0.0;
        velocity = target + (velocity - target) * std::exp(-dt / COAST_TAU);
        // Coasting to a stop ends, or it would be repainted forever for nothing.
        if (target == 0.0 && std::abs(velocity) < REST_SPEED) velocity = 0.0;
        rotation_angle += velocity * dt;
    } else if (_state == State::SEATED) {
        velocity = 0.0;
    }

    // This also runs during a landing, whose angle is set by land_on(), so ticks and pointer need
    // no code there.
    const int divider = _divider_index();
    if (divider != _last_divider) {
        // A fast frame can cross several dividers. Going from 4 to 6 adds two to the count but
        // gives one kick and at most one sound.
        ticks += std::abs(divider - _last_divider);
        _last_divider = divider;
        // The kick has the sign opposite to the turn. The tip hangs below its hinge, so a negative
        // angle swings it to the right, the way the rim moves at the top when the wheel turns
        // clockwise. A wheel almost at rest counts as turning forward.
        _pointer_speed += -POINTER_KICK * (std::abs(velocity) <= 0.001 ? 1.0 : (velocity > 0 ? 1.0 : -1.0));
        _tick_cooldown -= dt;
        if (_tick_cooldown <= 0.0) {
            // Faster turning sounds higher: 5 rad/s gives 1.1, and the ceiling of 1.4 is reached
            // at 12.5 rad/s. The cooldown thins out sounds that would otherwise run together.
            play(QStringLiteral("wheel_tick"), std::clamp(0.9 + 0.04 * std::abs(velocity), 0.9, 1.4));
            _tick_cooldown = TICK_COOLDOWN;
        }
    } else {
        _tick_cooldown -= dt;
    }

    // A damped spring pulling the pointer back to zero. The speed is updated first and the new
    // speed moves the angle, which holds steadier than using the old one.
    _pointer_speed += (-POINTER_STIFFNESS * _pointer_angle - POINTER_DAMPING * _pointer_speed) * dt;
    _pointer_angle = std::clamp(_pointer_angle + _pointer_speed * dt, -POINTER_LIMIT, POINTER_LIMIT);
    // A decaying swing would not reach zero by itself, and any value left over would keep the view
    // repainting.
    if (std::abs(_pointer_angle) < POINTER_REST && std::abs(_pointer_speed) < REST_SPEED) {
        _pointer_angle = 0.0;
        _pointer_speed = 0.0;
    }
    // Only the wheel moves; the rest of the box (its shadow) stays as painted.
    // A wheel at rest without ambient motion looks the same every frame.
    const bool moving = _state == State::SPINNING || velocity != 0.0 || _pointer_angle != 0.0 || _pointer_speed != 0.0;
    if (isVisible() && (moving || _twinkling())) update(_dirty_rect());
}

// Shared by the repaint decision and the bulbs' brightness. Both must use the same test, or bulbs
// would vary without being repainted. A spin twinkles even with ambient motion off.
bool SpinWheel12View::_twinkling() const { return _state == State::SPINNING || ambient_motion(); }

QRect SpinWheel12View::_dirty_rect() const {
    const QPointF c = center();
    const double r = radius();
    // The wheel with its bulb glows, and above it the pointer swinging on
    // its hinge (nothing of it lies farther than 0.4 r from the hinge).
    QRectF box(c.x() - 1.05 * r, c.y() - 1.45 * r, 2.1 * r, 2.5 * r);
    if (!_pending_text.isEmpty()) {
        // Size and place of the pill are worked out as in _paint_pending(); a change there has to
        // be made here too, or part of the pill is left stale.
        const int s = static_cast<int>(std::floor(std::clamp(0.1 * r, 12.0, 22.0)));
        const double tw = QFontMetricsF(UiKit::sized(UiKit::black_font(), s)).horizontalAdvance(_pending_text);
        box |= QRectF(c.x() - (tw + 2 * s) / 2, c.y() + 0.42 * r, tw + 2 * s, 2.0 * s);
    }
    return box.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(rect());
}

// Runs between 0 and 1 about every 1.26 seconds; without ambient motion it holds one fixed value.
double SpinWheel12View::_pulse() const {
    if (!ambient_motion()) return 0.7;
    return 0.5 + 0.5 * std::sin(5.0 * _time);
}

// ---------------------------------------------------------------------------
// The baked face

void SpinWheel12View::resizeEvent(QResizeEvent* event) {
    GameView::resizeEvent(event);
    _repaint_face();
}

void SpinWheel12View::_repaint_face() {
    if (width() < MIN_FACE_PX) return;
    _rim_cache.clear();
    _over_cache.clear();
    _cap_cache.clear();
    _bulb_glow = QImage();
    _pointer = QImage();
    // The face fills the space inside the rim, rounded up to a whole radius, so small changes of
    // size can share one baked face.
    _face_radius = static_cast<int>(std::ceil((1.0 - RIM) * radius()));
    // A layout passing through sizes of the same radius, or a tier that
    // shades the same: the face would come out as it is.
    const bool same = !_face.isNull() && _face_key() == _face_baked;
    if (!same && _baked_at_paint()) {
        // Shown through the stage, the next paint bakes it at the scale it is
        // shown at, once, whatever sizes the layout passes through before.
        _face = QImage();
        _blurred = QImage();
        _face_baked.clear();
    } else if (!same) {
        _bake_face();
    }
    update();
}

// True when the window is embedded in a graphics scene through a proxy. The scale it is shown at
// is then read from the painter in paintEvent().
bool SpinWheel12View::_baked_at_paint() const {
    const QWidget* top = window();
    return PaintCache::keeping() && top && top != this && top->graphicsProxyWidget();
}

// Holds what the baked picture depends on: radius, scale, shading and the grain texture's
// identity. Anything new that alters _paint_face() belongs here as well, or an outdated face would
// be taken for a fitting one.
QString SpinWheel12View::_face_key() const {
    const QImage grain = fx() ? fx()->tex(QStringLiteral("felt_fine")) : QImage();
    return QStringLiteral("%1 %2 %3 %4").arg(_face_radius).arg(_face_scale).arg(simple_shading()).arg(grain.cacheKey());
}

void SpinWheel12View::_bake_face() {
    _blurred = QImage();
    _face = QImage();
    _face_baked.clear();
    if (_face_radius < MIN_FACE_PX) return;
    _face_baked = _face_key();
    // A hit skips the painting and does not count in face_renders.
    if (const QImage kept = kept_face().find(_face_baked); !kept.isNull()) {
        _face = kept;
        return;
    }
    // Whole pixels across, the ratio taken from them so the face fills its square exactly.
    const double side = 2.0 * _face_radius;
    // A radius of 151 at scale 1.25 needs 377.5 pixels and gets 378, so the ratio becomes 378 /
    // 302. The small subtraction stops a rounding error just above a whole number from adding a
    // pixel.
    const double px = std::ceil(side * _face_scale - 1e-6);
    _face = DevicePainter::image(QSizeF(side, side), px / side);
    {
        // The inner scope ends the painter before the image is handed to the store below.
        DevicePainter p(&_face);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        _paint_face(p, _face_radius, simple_shading());
    }
    ++face_renders;
    kept_face().keep(_face_baked, _face);
}

// Picks the picture to rotate: the sharp face when slow or simply shaded, otherwise one with faint
// trailing copies. A blur made at 10 rad/s still serves at 9.8, where the drift of 0.2 is under
// 0.294, but is made again at 9.7. _bake_face() clears it, so it cannot outlive the face it was
// copied from.
const QImage& SpinWheel12View::_turning_face(bool simple) {
    const double speed = std::abs(velocity);
    if (speed <= BLUR_SPEED || simple) return _face;
    const int copies = fx() && fx()->quality >= Fx::HIGH ? 2 : 1;
    if (_blurred.isNull() || _blur_copies != copies ||
        std::abs(velocity - _blur_velocity) > BLUR_REBAKE * speed) {
        // The copies lag behind the face by the same angles wherever it
        // stands, so they are laid over it once, in the face's own frame.
        _blur_velocity = velocity;
        _blur_copies = copies;
        _blurred = _face.copy();
        const double smear = std::clamp(speed / SPIN_SPEED, 0.0, 1.0);
        const double R = _face_radius;
        DevicePainter p(&_blurred);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.translate(R, R);
        for (int k = 0; k < copies; ++k) {
            p.save();
            p.rotate(-velocity * BLUR_LAG * (k + 1) * 180.0 / PI);
            // The first copy gets at most 0.4 and the second 0.25, both fading in with speed up to
            // SPIN_SPEED.
            p.setOpacity((0.4 - 0.15 * k) * smear);
            p.drawImage(QRectF(-R, -R, 2 * R, 2 * R), _face);
            p.restore();
        }
        ++blur_renders;
    }
    return _blurred;
}

// The way taken when paint caches are not kept: the face is drawn directly, with no image between.
// Speed limit, number of copies and smear follow _turning_face(), so the two must be changed
// together.
void SpinWheel12View::_paint_face_straight(QPainter& p, QPointF c, bool simple) {
    const double R = _face_radius;
    const double speed = std::abs(velocity);
    const int copies = speed <= BLUR_SPEED || simple ? 0 : fx() && fx()->quality >= Fx::HIGH ? 2 : 1;
    const double smear = std::clamp(speed / SPIN_SPEED, 0.0, 1.0);
    WheelSmear::paint(p, c, R, rotation_angle, velocity, BLUR_LAG, copies, smear,
                      [&](QPainter& q) { _paint_face(q, R, simple); });
}

// Draws the unrotated face into a square of side 2R. The order matters: numbers lie over the
// wedges, and the divider bars come last to cover the seams between neighbouring wedges.
void SpinWheel12View::_paint_face(QPainter& p, double R, bool simple) {
    const QPointF c(R, R);
    const QImage grain = fx() ? fx()->tex(QStringLiteral("felt_fine")) : QImage();
    for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
        const QColor col = SpinWheelRules::color(n);
        const double from = SpinWheelRules::segment_center(n) - STEP / 2;
        const QPolygonF wedge = fan(c, R, from, STEP, SEGMENT_ARC_POINTS);
        QRadialGradient shade(c, R);
        shade.setColorAt(0.0, UiKit::darkened(col, 0.45));
        shade.setColorAt(1.0, UiKit::lightened(col, 0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(wedge);
        if (!grain.isNull()) {
            QBrush felt(grain);
            // One tile of grain spans 300 units whatever its pixel size, so a 600 pixel texture is
            // scaled by 0.5.
            felt.setTransform(QTransform::fromScale(TEXTURE_SPAN / grain.width(), TEXTURE_SPAN / grain.height()));
            p.save();
            p.setOpacity(0.12);
            p.setBrush(felt);
            p.drawPolygon(wedge);
            p.restore();
        }
        QPainterPath band;
        band.addPolygon(fan(c, 0.96 * R, from, STEP, SEGMENT_ARC_POINTS));
        QPainterPath hole;
        hole.addEllipse(c, 0.86 * R, 0.86 * R);
        p.fillPath(band.subtracted(hole), rgbf(1, 1, 1, 0.08));
    }

    const int size = static_cast<int>(std::floor(0.2 * R));
    const QFont font = serif(size);
    const QColor shadow = rgbf(0, 0, 0, 0.45);
    for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
        const double a = SpinWheelRules::segment_center(n);
        p.save();
        p.translate(c + dir(a) * (0.7 * R));
        // Each number is turned with its segment and so stands upright when that segment is at the
        // top, under the pointer.
        p.rotate(a * 180.0 / PI);
        const QString text = QString::number(n);
        OutlinedText::draw(p, QPointF(0, 2), font, text, shadow, shadow, 5);
        OutlinedText::draw(p, QPointF(0, 1.5), font, text, GOLD_DEEP);
        OutlinedText::draw(p, QPointF(0, 0), font, text, NUMBER_FACE);
        p.restore();
    }

    for (int i = 0; i < SpinWheelRules::SEGMENTS; ++i) {
        // The edges lie half a step before the centres, the same places _divider_index() counts,
        // so a tick falls when a drawn bar passes the pointer.
        const double a = i * STEP - STEP / 2;
        const QPointF d = dir(a);
        const QPointF side(-d.y(), d.x());
        const QPointF in = c + d * (0.2 * R), out = c + d * (0.99 * R);
        p.setPen(QPen(QColor(0x5a3a06), std::max(3.0, 0.028 * R), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(in, out);
        p.setPen(QPen(GOLD_LINE, std::max(1.6, 0.016 * R), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(in, out);
        p.setPen(QPen(rgbf(1, 0.95, 0.75, 0.5), 1.0));
        p.drawLine(in + side * 0.8, out + side * 0.8);
        for (const double at : {0.92, 0.28}) {
            const QPointF s = c + d * (at * R);
            disc(p, s + QPointF(1, 1.5), 0.024 * R, rgbf(0, 0, 0, 0.4));
            disc(p, s, 0.024 * R, GOLD_DEEP);
            disc(p, s, 0.017 * R, GOLD_PALE);
            disc(p, s - QPointF(0.006 * R, 0.006 * R), 0.006 * R, Qt::white);
        }
    }

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD_LINE, std::max(2.0, 0.02 * R)));
    p.drawEllipse(c, 0.2 * R, 0.2 * R);
    if (!simple) {
        p.setPen(QPen(rgbf(0, 0, 0, 0.35), 0.04 * R));
        p.drawEllipse(c, 0.985 * R, 0.985 * R);
    }
}

// ---------------------------------------------------------------------------
// Live drawing

void SpinWheel12View::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const bool simple = simple_shading();
    const QPointF c = center();
    const double r = radius();
    // Baked art follows the scale the view is shown at, so a scaled window
    // copies it pixel for pixel instead of stretching it.
    const bool unbaked = _face.isNull() && _face_radius >= MIN_FACE_PX;
    // A changed scale also drops the glow and pointer pictures, which were made for the old one.
    // The face is baked here too when _repaint_face() left it empty for this moment.
    if (const double k = DevicePainter::uniform_scale_of(p);
        PaintCache::keeping() && k > 0 && (std::abs(k - _face_scale) > 1e-6 || unbaked)) {
        _face_scale = k;
        _bulb_glow = QImage();
        _pointer = QImage();
        _bake_face();
    }
    const QString key = QStringLiteral("%1x%2 %3").arg(width()).arg(height()).arg(simple);
    const QRectF shadow(c + QPointF(0.08 * r, 0.14 * r) - QPointF(1.25 * r, 1.25 * r), QSizeF(2.5 * r, 2.5 * r));
    // Starts 1.02 r from the centre but reaches 1.1 r to the right and below, to take in the rim's
    // offset lower discs, the farthest of which ends at 1.07 r.
    const QRectF wheel(c - QPointF(1.02 * r, 1.02 * r), QSizeF(2.12 * r, 2.12 * r));
    _rim_cache.draw(p, (shadow | wheel).toAlignedRect().intersected(rect()), key,
                    [&](QPainter& q) { _paint_rim(q, c, r, simple); });
    _paint_bulbs(p, c, r, simple);

    if (!PaintCache::keeping() && _face_radius >= MIN_FACE_PX) {
        _paint_face_straight(p, c, simple);
    } else if (!_face.isNull() && _face_radius > 0) {
        p.save();
        p.translate(c);
        p.rotate(rotation_angle * 180.0 / PI);
        p.drawImage(QRectF(-_face_radius, -_face_radius, 2.0 * _face_radius, 2.0 * _face_radius), _turning_face(simple));
        p.restore();
    }
    // Drawn over the face but under gloss and hub, so the wedge's inner point disappears beneath
    // the hub.
    if (_highlight > 0) _paint_highlight(p, c);
    const double hr = HUB * r;
    const QRect hub = QRectF(c - QPointF(1.2 * hr, 1.2 * hr), QSizeF(2.4 * hr, 2.4 * hr)).toAlignedRect();
    _over_cache.draw(p, simple ? hub : hub | _gloss_rect(), key, [&](QPainter& q) {
        if (!simple) _paint_gloss(q, c, r);
        _paint_hub_base(q, c, r);
    });
    _paint_hub_studs(p, c, r);
    _cap_cache.draw(p, QRectF(c - QPointF(0.4 * hr, 0.4 * hr), QSizeF(0.8 * hr, 0.8 * hr)).toAlignedRect(), key,
                    [&](QPainter& q) { _paint_hub_cap(q, c, r); });
    _paint_pointer(p, c, r, simple);
    if (!_pending_text.isEmpty()) _paint_pending(p, c, r);
}

void SpinWheel12View::_paint_gloss(QPainter& p, QPointF c, double r) {
    TintPaint::glow(p, QRectF(c + QPointF(-0.75 * r, -0.8 * r), QSizeF(0.9 * r, 0.7 * r)), rgbf(1, 1, 1, 0.14));
    KitPaint::arc(p, c, 0.8 * r, 1.08 * PI, 1.42 * PI, 24, rgbf(1, 1, 1, 0.12), 0.05 * r);
}

// Has to enclose all that _paint_gloss() draws, as it bounds the cached layer. The arc's outer
// edge reaches 0.825 r from the centre, inside the 0.85 r taken here.
QRect SpinWheel12View::_gloss_rect() const {
    const QPointF c = center();
    const double r = radius();
    const QRectF box(c + QPointF(-0.85 * r, -0.85 * r), c + QPointF(0.17 * r, -0.08 * r));
    return box.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(rect());
}

void SpinWheel12View::_paint_rim(QPainter& p, QPointF c, double r, bool simple) {
    if (!simple) TintPaint::glow(p, QRectF(c + QPointF(0.08 * r, 0.14 * r) - QPointF(1.25 * r, 1.25 * r), QSizeF(2.5 * r, 2.5 * r)),
                                 rgbf(0, 0, 0, 0.75));
    // Discs are laid from large to small, each leaving a ring of the one before. The two offset
    // ones give the rim its thickness, and the last stands 2 units beyond the face as a dark seam.
    disc(p, c + QPointF(0.03 * r, 0.07 * r), r, QColor(0x2a1804));
    disc(p, c + QPointF(0.015 * r, 0.035 * r), r, QColor(0x5a3a0a));
    disc(p, c, r, GOLD_DEEP);
    disc(p, c, 0.985 * r, GOLD_BRIGHT);
    disc(p, c, 0.955 * r, GOLD_MID);
    disc(p, c, 0.93 * r, GOLD_PALE);
    disc(p, c, 0.905 * r, GOLD_DARK);
    disc(p, c, (1.0 - RIM) * r + 2, QColor(0x3d2504));
}

void SpinWheel12View::_paint_bulbs(QPainter& p, QPointF c, double r, bool simple) {
    const bool spinning = _state == State::SPINNING;
    const double f = spinning ? 9.0 : 2.2;
    // The phase step between neighbours: half a cycle makes adjacent bulbs alternate, while 1.3
    // rad sends a wave of light round the rim during a spin.
    const double s = spinning ? 1.3 : PI;
    const double side = BULB_GLOW_SIDE * r;
    const QColor glow = rgbf(1, 0.85, 0.5);
    // The glow is soft: one copy made at the device's scale, put down on
    // whole device pixels at each bulb's strength.
    const double k = DevicePainter::uniform_scale_of(p);
    const bool sprite = !simple && k > 0 && PaintCache::keeping();
    if (sprite && _bulb_glow.isNull()) {
        _bulb_glow = DevicePainter::image(QSizeF(side, side), k);
        DevicePainter q(&_bulb_glow);
        q.setRenderHints(p.renderHints());
        TintPaint::glow(q, QRectF(0, 0, side, side), glow);
    }
    const QTransform device = p.deviceTransform();
    const QTransform to_layout = device.inverted() * p.worldTransform();
    for (int i = 0; i < BULBS; ++i) {
        const QPointF at = c + dir(TAU * i / BULBS) * (0.943 * r);
        // Swings between 0.55 and 1, so a twinkling bulb does not go fully dark.
        const double on = _twinkling() ? 0.55 + 0.45 * (0.5 + 0.5 * std::sin(_time * f + i * s)) : BULB_STEADY;
        const QPointF corner = at - QPointF(side / 2, side / 2);
        if (sprite) {
            const QPointF d = device.map(corner);
            p.save();
            // to_layout cancels the painter's whole transform, leaving only a shift in device
            // pixels. A corner at 10.4, 7.6 lands on 10, 8 and the sprite is copied without
            // resampling.
            p.setWorldTransform(QTransform::fromTranslate(std::round(d.x()), std::round(d.y())) * to_layout);
            p.setOpacity(0.55 * on);
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(_bulb_glow.size())), _bulb_glow);
            p.restore();
        } else if (!simple) {
            TintPaint::glow(p, QRectF(corner, QSizeF(side, side)), KitPaint::with_alpha(glow, 0.55 * on));
        }
        disc(p, at, 0.022 * r, BROWN);
        disc(p, at, 0.017 * r, KitPaint::mix(rgbf(1, 0.96, 0.8), QColor(0xffcf6a), 1.0 - on));
    }
}

void SpinWheel12View::_paint_highlight(QPainter& p, QPointF c) {
    const double pulse = _pulse();
    const double from = SpinWheelRules::segment_center(_highlight) - STEP / 2;
    p.save();
    p.translate(c);
    p.rotate(rotation_angle * 180.0 / PI);
    const QPolygonF wedge = fan(QPointF(0, 0), 0.97 * _face_radius, from, STEP, WEDGE_ARC_POINTS);
    // The fill's opacity moves between 0.18 and 0.30 with the pulse.
    p.setBrush(rgbf(1, 0.95, 0.7, 0.18 + 0.12 * pulse));
    p.setPen(QPen(rgbf(1, 0.9, 0.5, 0.9), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(wedge);
    p.restore();
}

// The hub in three coats: the still discs, the studs that turn with the
// wheel, and the still jewel with its glint (the studs touch neither).
void SpinWheel12View::_paint_hub_base(QPainter& p, QPointF c, double r) {
    const double hr = HUB * r;
    disc(p, c + QPointF(0.06 * hr, 0.12 * hr), 1.08 * hr, rgbf(0, 0, 0, 0.45));
    disc(p, c, 1.06 * hr, BROWN);
    disc(p, c, hr, GOLD_LINE);
    disc(p, c, 0.82 * hr, GOLD_PALE);
    disc(p, c, 0.62 * hr, GOLD_MID);
}

void SpinWheel12View::_paint_hub_studs(QPainter& p, QPointF c, double r) {
    const double hr = HUB * r;
    // The studs cover 0.67 to 0.79 of the hub's radius, within the pale ring from 0.62 to 0.82.
    for (int i = 0; i < 8; ++i) disc(p, c + dir(rotation_angle + TAU * i / 8) * (0.73 * hr), 0.06 * hr, GOLD_DEEP);
}

void SpinWheel12View::_paint_hub_cap(QPainter& p, QPointF c, double r) {
    const double hr = HUB * r;
    disc(p, c, 0.38 * hr, RUBY);
    disc(p, c + QPointF(-0.1 * hr, -0.12 * hr), 0.12 * hr, rgbf(1, 1, 1, 0.55));
}

void SpinWheel12View::_paint_pointer(QPainter& p, QPointF c, double r, bool simple) {
    const QPointF hinge = c + QPointF(0, -1.02 * r);
    const double k = DevicePainter::uniform_scale_of(p);
    if (k <= 0 || !PaintCache::keeping()) {
        p.save();
        p.translate(hinge);
        p.rotate(_pointer_angle * 180.0 / PI);
        _paint_pointer_shape(p, r, simple);
        p.restore();
        return;
    }
    // Painted once in its own frame and swung as a picture on its hinge.
    const double L = POINTER_LENGTH * r, W = POINTER_WIDTH * r;
    // Leaves 0.1 W around the shadow glow of _paint_pointer_shape(), the widest thing in the
    // picture; a larger glow would be cut off at the edge.
    const QRectF frame(-1.7 * W, -0.7 * W, 3.4 * W, L + 1.6 * W);
    if (_pointer.isNull()) {
        _pointer = DevicePainter::image(frame.size(), k);
        _pointer_hinge = -frame.topLeft();
        DevicePainter q(&_pointer);
        q.setRenderHints(p.renderHints());
        q.translate(_pointer_hinge);
        _paint_pointer_shape(q, r, simple);
    }
    p.save();
    p.translate(hinge);
    p.rotate(_pointer_angle * 180.0 / PI);
    // The size comes from the picture's own pixels, which are whole numbers, and not from the
    // frame, so it is not stretched by a fraction.
    p.drawImage(QRectF(frame.topLeft(), QSizeF(_pointer.size()) / _pointer.devicePixelRatio()), _pointer);
    p.restore();
}

// Drawn with the hinge at the origin and the tip at (0, L), so the caller only has to move and
// rotate the painter.
void SpinWheel12View::_paint_pointer_shape(QPainter& p, double r, bool simple) {
    const double L = POINTER_LENGTH * r, W = POINTER_WIDTH * r;
    p.save();
    if (!simple) TintPaint::glow(p, QRectF(-1.6 * W, -0.6 * W, 3.2 * W, L + 1.4 * W), rgbf(0, 0, 0, 0.5));
    const QPolygonF body{QPointF(-W, 0), QPointF(W, 0), QPointF(0.55 * W, 0.55 * L), QPointF(0, L),
                         QPointF(-0.55 * W, 0.55 * L)};
    p.setPen(Qt::NoPen);
    p.setBrush(BROWN);
    p.drawPolygon(body);
    const QPolygonF inner{QPointF(-0.8 * W, 0.12 * W), QPointF(0.8 * W, 0.12 * W), QPointF(0.42 * W, 0.55 * L),
                          QPointF(0, 0.9 * L), QPointF(-0.42 * W, 0.55 * L)};
    // The corner colours blended across the face: light on the left, deep at the tip.
    QLinearGradient across(QPointF(-0.8 * W, 0), QPointF(0.8 * W, 0));
    across.setColorAt(0.0, QColor(0xfff0b0));
    across.setColorAt(0.3, GOLD_PALE);
    across.setColorAt(0.75, QColor(0xd9a62e));
    across.setColorAt(1.0, GOLD_DARK);
    p.setBrush(across);
    p.drawPolygon(inner);
    QLinearGradient down(QPointF(0, 0.4 * L), QPointF(0, 0.9 * L));
    down.setColorAt(0.0, KitPaint::with_alpha(GOLD_DEEP, 0.0));
    down.setColorAt(1.0, KitPaint::with_alpha(GOLD_DEEP, 0.85));
    p.setBrush(down);
    p.drawPolygon(inner);
    disc(p, QPointF(0, 0.45 * W), 0.32 * W, RUBY);
    disc(p, QPointF(-0.1 * W, 0.35 * W), 0.1 * W, rgbf(1, 1, 1, 0.6));
    disc(p, QPointF(0, 0), 0.42 * W, GOLD_DEEP);
    disc(p, QPointF(0, 0), 0.3 * W, GOLD_PALE);
    p.restore();
}

void SpinWheel12View::_paint_pending(QPainter& p, QPointF c, double r) {
    // A radius of 150 gives 15 and a pill 30 high; from 220 on the size stays at 22. The same
    // value pads the text on both sides.
    const int s = static_cast<int>(std::floor(std::clamp(0.1 * r, 12.0, 22.0)));
    const QFont font = UiKit::sized(UiKit::black_font(), s);
    const double tw = QFontMetricsF(font).horizontalAdvance(_pending_text);
    const QRectF pill(c.x() - (tw + 2 * s) / 2, c.y() + 0.42 * r, tw + 2 * s, 2.0 * s);
    p.setPen(QPen(GOLD_LINE, 2));
    p.setBrush(rgbf(0.05, 0.02, 0.1, 0.85));
    p.drawRoundedRect(pill.adjusted(1, 1, -1, -1), s, s);
    p.setFont(font);
    p.setPen(GOLD_PALE);
    p.drawText(QPointF(pill.x() + s, pill.center().y() + OutlinedText::BASELINE * s), _pending_text);
}

// A small plain wheel drawn directly, with no baked image. rot, in radians, turns the segments
// while the pointer stays at the top.
void SpinWheel12View::draw_mini(QPainter& p, QPointF c, double r, double rot) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, c + QPointF(0.04 * r, 0.08 * r), 1.02 * r, rgbf(0, 0, 0, 0.45));
    disc(p, c, r, GOLD_DEEP);
    disc(p, c, 0.96 * r, GOLD_BRIGHT);
    for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
        const double from = SpinWheelRules::segment_center(n) - STEP / 2 + rot;
        p.setPen(Qt::NoPen);
        p.setBrush(SpinWheelRules::color(n));
        p.drawPolygon(fan(c, 0.86 * r, from, STEP, MINI_ARC_POINTS));
        p.setPen(QPen(GOLD_LINE, std::max(1.0, 0.025 * r)));
        p.drawLine(c, c + dir(from) * (0.86 * r));
    }
    disc(p, c, 0.18 * r, GOLD_LINE);
    disc(p, c, 0.1 * r, RUBY);
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD_PALE);
    p.drawPolygon(QPolygonF{c + QPointF(-0.12 * r, -1.06 * r), c + QPointF(0.12 * r, -1.06 * r), c + QPointF(0, -0.8 * r)});
    p.restore();
}
