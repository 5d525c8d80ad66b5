/*
 * Paints a tilted roulette wheel and animates its ball from launch to pocket. A clock signal
 * drives step, which turns the rotor and, during a spin, runs the ball on the track; land_on is a
 * coroutine that takes over the ball's movement while step goes on turning the rotor. The ball's
 * angle is kept relative to the rotor, so a landing can aim at a pocket without knowing how the
 * rotor will slow down. A generation counter tells a suspended landing that a later call has
 * replaced it. Painting lays a kept picture of shadow and bowl, then the kept face turned to the
 * current angle, and draws the lights, turret and ball fresh on top.
 */
#include "games/roulette/roulette_wheel.h"

#include "core/roulette_layout.h"
#include "engine/clock.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/device_painter.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;
constexpr double STOP_SPEED = 0.0005;   // rad/s; below it the rotor stops redrawing
constexpr double CLIMB_SPEED = 0.7;     // radius fractions per second
constexpr double TRAVEL = 0.9;          // share of a landing spent reaching the pocket
constexpr double HOP_DECAY = 0.62;
constexpr double SCATTER = 0.18;
constexpr double BALL_D = 0.058;        // of the radius
constexpr int ELLIPSE_POINTS = 64;
constexpr int BAND_STEPS = 28;
const QColor LABEL(0xf4efe1);
const QColor BOWL_SIDE_DARK(0x1e1007);
const QColor BOWL_SIDE(0x4b2a12);
const QColor GOLD(0xd9b25a);
const QColor GOLD_DARK(0x8a6420);
const QColor POCKET_RED(0xb3122a);
const QColor POCKET_BLACK(0x17171b);
const QColor POCKET_GREEN(0x0e7a40);

double wrap(double a) {
    // fmod keeps the sign of its argument, so a negative angle needs one more turn: -1 becomes
    // about 5.28.
    double w = std::fmod(a, TAU);
    if (w < 0) w += TAU;
    return w;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Expects u in 0..1; the slope is zero at both ends, so a movement eased by it starts and stops
// gently.
double smoothstep(double u) { return u * u * (3.0 - 2.0 * u); }

// Rounds halves away from zero.
double round_away(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

Fx* fx() { return Fx::instance(); }
// Without an Fx instance the wheel uses full shading and, in the next helper, ambient motion.
bool simple_shading() { return fx() && fx()->simple_shading(); }
bool ambient_motion() { return !fx() || fx()->ambient_motion(); }

void play(const QString& key, double pitch = 1.0) {
    if (Sfx* s = Sfx::instance()) s->play(key, pitch);
}

QImage art(const QString& name) { return fx() ? fx()->tex(name) : QImage(); }


QImage device_image(int side, double k) { return DevicePainter::image(QSizeF(side, side), k); }

QColor pocket_color(int n) {
    const QString c = RouletteLayout::color(n);
    if (c == QLatin1String("red")) return POCKET_RED;
    if (c == QLatin1String("green")) return POCKET_GREEN;
    return POCKET_BLACK;
}

// An annular wedge about the origin, angles from the top, clockwise.
QPolygonF wedge(double a0, double a1, double r_in, double r_out, int steps = 4) {
    QPolygonF poly;
    for (int i = 0; i <= steps; ++i) {
        const double a = lerp(a0, a1, double(i) / steps);
        poly << QPointF(std::sin(a) * r_out, -std::cos(a) * r_out);
    }
    // The inner arc runs backwards so that the outline closes without crossing itself.
    for (int i = steps; i >= 0; --i) {
        const double a = lerp(a0, a1, double(i) / steps);
        poly << QPointF(std::sin(a) * r_in, -std::cos(a) * r_in);
    }
    return poly;
}

void fill_ellipse(QPainter& p, QPointF c, double rx, double ry, const QColor& color) {
    QPolygonF poly;
    for (int i = 0; i < ELLIPSE_POINTS; ++i) {
        const double t = TAU * i / ELLIPSE_POINTS;
        poly << c + QPointF(std::cos(t) * rx, std::sin(t) * ry);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly);
}

QFont label_font(double size_basis) {
    // The size follows the given radius within limits: 200 gives 17 px, and very small or large
    // faces stop at 9 and 26.
    return UiKit::sized(UiKit::bold_font(), int(std::clamp(0.085 * size_basis, 9.0, 26.0)));
}

// A label centred on the origin's x, its baseline 0.36 of its size below y.
void draw_label(QPainter& p, const QString& text, double y, const QFont& font) {
    p.setFont(font);
    const QFontMetricsF m(font);
    const double w = m.horizontalAdvance(text);
    // The font must be sized in pixels, because QFont::pixelSize() is -1 for one sized in points
    // and the baseline would be misplaced.
    p.drawText(QPointF(-w / 2.0, y + 0.36 * font.pixelSize()), text);
}

// The wheel plane at an angle: rotate, squash, move to c (sink included).
void to_plane(QPainter& p, QPointF c, double angle) {
    // QPainter applies the last call to the drawn points first. With scale and rotate swapped, the
    // flattened ellipse itself would tumble instead of the face turning inside it.
    p.translate(c);
    p.scale(1.0, RouletteWheel::TILT);
    p.rotate(angle * 180.0 / PI);
}

}  // namespace

RouletteWheel::RouletteWheel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without ambient motion the rotor starts at rest instead of coasting to it.
    if (!ambient_motion()) wheel_vel = 0.0;
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &RouletteWheel::step);
    if (Fx* f = fx()) {
        connect(f, &Fx::render_scale_changed, this, &RouletteWheel::_invalidate_bakes);
        // A repaint is enough here: _ensure_under compares the shading mode with the one its
        // picture was baked for, and the face does not depend on it.
        connect(f, &Fx::quality_changed, this, [this]() { update(); });
    }
}

RouletteWheel::~RouletteWheel() = default;

// ---------------------------------------------------------------------------
// Geometry

double RouletteWheel::radius() const {
    // The tighter of width and height decides, and the floor of 4 px keeps the radius positive
    // when the widget has collapsed.
    return std::max(4.0, std::min(width() / 2.0 - 6.0, (height() - 10.0) / HEIGHT_PER_R));
}

// Sits a little above the middle, as the bowl's side is painted up to 0.13 of the radius below the
// rim.
QPointF RouletteWheel::center() const { return QPointF(width() / 2.0, height() / 2.0 - 0.06 * radius()); }

double RouletteWheel::_sink(double f) const {
    // The depth is zero from the track outwards, full from the pocket ring inwards and linear in
    // between, so a ball rolling in also drops.
    return radius() * SINK * std::clamp((TRACK - f) / (TRACK - POCKET), 0.0, 1.0);
}

QPointF RouletteWheel::point_at(double angle, double f) const {
    const double r = radius();
    // Angle 0 points to the far side and grows clockwise. Depth moves the point straight down the
    // screen, after the tilt has flattened the circle.
    return center() + QPointF(std::sin(angle) * r * f, -std::cos(angle) * r * f * TILT + _sink(f));
}

double RouletteWheel::pocket_angle(int n) { return RouletteLayout::pocket_angle(n); }

// At POCKET the sink is complete, which matches the sunk centre the face is painted around, so the
// point stays on the painted pocket.
QPointF RouletteWheel::pocket_point(int n) const { return point_at(rotation_angle + pocket_angle(n), POCKET); }

QPointF RouletteWheel::ball_point() const { return point_at(ball_angle(), ball_radius); }

QRectF RouletteWheel::bowl_ellipse_global() const {
    const double r = radius();
    // The result is in the coordinates of the top-level window, not of the screen.
    const QPointF c = window() ? QPointF(mapTo(window(), QPoint(0, 0))) + center() : center();
    return QRectF(c.x() - r, c.y() - r * TILT, 2 * r, 2 * r * TILT);
}

int RouletteWheel::_face_px() const { return int(std::ceil(radius() * ROTOR)); }

// ---------------------------------------------------------------------------
// Motion

void RouletteWheel::step(double dt) {
    if (dt <= 0) return;
    const bool spinning = state == State::SPINNING;
    const double target = spinning ? SPIN_WHEEL : (ambient_motion() ? IDLE_WHEEL : 0.0);
    const double tau = spinning ? SPIN_UP_TAU : COAST_TAU;
    // The speed closes in on its target exponentially, about 63% of the gap per tau. Using exp(-dt
    // / tau) makes the result independent of how the time is cut into frames.
    wheel_vel = target + (wheel_vel - target) * std::exp(-dt / tau);
    bool redraw = false;
    if (std::abs(wheel_vel) > STOP_SPEED) {
        rotation_angle = wrap(rotation_angle + wheel_vel * dt);
        redraw = true;
    }
    // During a landing this block is skipped because land_on writes the ball's position itself;
    // the rotor above still turns and carries the ball along.
    if (spinning) {
        ball_abs_vel = SPIN_BALL + (ball_abs_vel - SPIN_BALL) * std::exp(-dt / BALL_LAUNCH_TAU);
        // ball_rel is measured on the rotor, so the rotor's own speed is taken off the ball's.
        ball_rel += (ball_abs_vel - wheel_vel) * dt;
        const double climb = CLIMB_SPEED * dt;
        // Approaches the track from either side, and min and max stop it there instead of letting
        // it overshoot.
        ball_radius = ball_radius < TRACK ? std::min(TRACK, ball_radius + climb) : std::max(TRACK, ball_radius - climb);
        redraw = true;
    }
    if (redraw) update();
}

void RouletteWheel::_put_ball_on_track() {
    ball_rel = _rng.uniform(0.0, TAU);
    ball_radius = TRACK;
    ball_hop = 0.0;
}

void RouletteWheel::start_spin() {
    // Returning before the counter changes keeps a landing in progress valid, so a repeated call
    // does not disturb it.
    if (state == State::SPINNING || state == State::LANDING) return;
    ++_generation;
    state = State::SPINNING;
    highlight = -1;
    // A wheel without a ball gets one already on the track at full speed, with no launch from a
    // pocket.
    if (!has_ball()) {
        _put_ball_on_track();
        ball_abs_vel = SPIN_BALL;
    } else {
        // The ball leaves its pocket at the rotor's speed.
        ball_abs_vel = wheel_vel;
    }
    if (!Fx::motion_reduced()) {
        play(QStringLiteral("wheel_spin"));
        play(QStringLiteral("ball_roll"));
    }
    update();
}

// Picks the signed turn, relative to the rotor, that takes the ball from r0 to the target plus
// some number of whole turns. Negative is the ball's running direction. v is the distance the ball
// would cover in the travel time if it kept its present relative speed.
double RouletteWheel::landing_distance(double r0, double target, double v, double seconds) {
    const double base = target - r0;
    if (v > -0.5) {
        const int turns = seconds >= 3.0 ? 2 : 1;
        // A ball that is hardly moving gives no usable speed to match, so it gets a fixed run of
        // more than one or two turns. With base 1 and 4 seconds, the result is 1 - 3 turns, about
        // -17.85.
        return base - TAU * (std::ceil(base / TAU) + turns);
    }
    // Aims at half of v, the distance an evenly braked ball would cover. With v = -40 and base =
    // 1, k rounds from -3.34 to -3 and the distance is about -17.85, a ratio of 2.24 that the loop
    // accepts.
    double k = round_away((v / 2.0 - base) / TAU);
    for (int i = 0; i < 4; ++i) {
        const double d = base + TAU * k;
        // The distance has to be negative, or the ball would stand still or run backwards; one
        // more turn is added until it is.
        if (d >= -0.01) {
            k -= 1;
            continue;
        }
        const double rho = v / d;
        // With a ratio v / d above 3 the curve in land_on would overshoot the pocket and come
        // back, so 2.8 already asks for another turn. Below 0.8 the ball would visibly speed up
        // first, so a turn is dropped if the distance stays negative.
        if (rho > 2.8) {
            k -= 1;
        } else if (rho < 0.8 && base + TAU * (k + 1) < -0.01) {
            k += 1;
        } else {
            break;
        }
    }
    return base + TAU * k;
}

QCoro::Task<RollOutcome> RouletteWheel::land_on(int n, double seconds) {
    // Numbers that have no pocket on the current wheel are refused before the counter changes, so
    // a landing under way continues.
    if (RouletteLayout::pocket_index(n) < 0) co_return RollOutcome::Refused;
    // Any landing still suspended sees the new value on its next frame and ends as Superseded.
    const int gen = ++_generation;
    Clock* clock = Clock::instance();
    // With reduced motion, a very short duration or no clock to wait on, the ball goes straight to
    // its pocket and the coroutine finishes without suspending.
    if (Fx::motion_reduced() || seconds <= SEAT_AT_ONCE_S || !clock) {
        _seat(n);
        co_return RollOutcome::Landed;
    }

    const bool was_spinning = state == State::SPINNING;
    state = State::LANDING;
    highlight = -1;
    if (!has_ball()) _put_ball_on_track();
    // Unless a spin was running, the ball is given full track speed here, including when this
    // landing replaces an earlier one.
    if (!was_spinning) {
        ball_abs_vel = SPIN_BALL;
        play(QStringLiteral("ball_roll"));
    }
    const double r0 = ball_rel;
    const double travel = TRAVEL * seconds;
    // The speeds are read once. Later changes in the rotor's speed cannot spoil the aim, since
    // both the start and the target are angles on the rotor.
    const double v = (ball_abs_vel - wheel_vel) * travel;
    const double d = landing_distance(r0, pocket_angle(n), v, seconds);
    const double rho0 = ball_radius;
    const int hops = BOUNCES + (_rng.randf() < 0.5 ? 0 : 1);
    const double scatter = _rng.uniform(-SCATTER, SCATTER);
    int bounces = 0;

    // The widget may be destroyed while the coroutine is suspended, so self has to be tested after
    // each wait before a member is touched.
    QPointer<RouletteWheel> self(this);
    const qint64 start = clock->ticks_msec();
    const double total_ms = seconds * 1000.0;
    double p = 0.0;
    while (p < 1.0) {
        const bool came = co_await clock->next_frame();
        if (!came || !self) co_return RollOutcome::Cancelled;
        if (_generation != gen) co_return RollOutcome::Superseded;
        // Progress comes from the clock's time rather than a count of frames, so a slow frame rate
        // makes the steps larger but not the landing longer. The cap at 1 lets the last pass reach
        // the end exactly.
        p = std::min(1.0, (clock->ticks_msec() - start) / total_ms);
        const double q = std::clamp(p / TRAVEL, 0.0, 1.0);
        // A cubic that leaves r0 with the ball's present relative speed and arrives at r0 + d with
        // none, so there is no jerk when the landing takes over. At q = 1 the v term vanishes and
        // just d remains.
        const double base = r0 + v * (q * q * q - 2 * q * q + q) + d * (3 * q * q - 2 * q * q * q);
        if (p < BOUNCE_START) {
            ball_hop = 0.0;
            // Blends from the radius the ball had to the track, completing the blend at p = 1/6,
            // while the track position itself drifts slightly inward.
            ball_radius = lerp(rho0, TRACK - 0.04 * p, std::min(1.0, 6.0 * p));
            ball_rel = base;
        } else if (p < TRAVEL) {
            const double u = (p - BOUNCE_START) / (TRAVEL - BOUNCE_START);
            // The whole part of phi numbers the hop and the fraction is the place within it. Hops
            // end at whole values, where the sine and so the lift is zero.
            const double phi = u * hops;
            const int k = int(std::floor(phi));
            const double f = phi - k;
            // Each hop keeps 62% of the one before, so the third starts from about 0.38, and a
            // second factor lowers them further as the stage goes on.
            const double decay = std::pow(HOP_DECAY, k) * (1.0 - 0.6 * u);
            const double lift = std::sin(PI * f);
            ball_hop = lift * BOUNCE_HEIGHT * decay;
            ball_radius = lerp(TRACK - 0.02, POCKET, smoothstep(u)) + lift * 0.05 * decay * (k % 2 == 0 ? 1.0 : -0.6);
            // The sideways wobble fades to nothing at u = 1, so the ball enters the last stage
            // exactly on its path to the pocket.
            ball_rel = base + std::sin(PI * phi) * scatter * (1 - u) * (1 - u) * 0.5;
            // One sound as each hop comes down; a hop no frame saw end sounds late.
            if ((k + 1 > bounces && f > 0.95) || k > bounces) {
                // At k = 0 and f = 0.96 the count becomes 1, which keeps the same hop from
                // sounding again. If frames skip from f = 0.9 to the next hop, k = 1 exceeds the
                // count of 0 and the sound is played then.
                bounces = std::max(bounces, k) + (f > 0.95 ? 1 : 0);
                ++bounce_sounds;
                play(QStringLiteral("ball_bounce"), 0.95 + 0.07 * bounces);
            }
        } else {
            // The angle is already final here, as q is held at 1. The ball just rocks in its
            // pocket for three half waves that fade out, which joins _seat without a jump.
            const double w = (p - TRAVEL) / (1.0 - TRAVEL);
            ball_radius = POCKET + std::sin(3 * PI * w) * 0.008 * (1 - w);
            ball_hop = std::abs(std::sin(3 * PI * w)) * BOUNCE_HEIGHT * 0.12 * (1 - w);
            ball_rel = base;
        }
        update();
    }
    _seat(n);
    co_return RollOutcome::Landed;
}

void RouletteWheel::_seat(int n) {
    state = State::SEATED;
    // The landing may have ended several whole turns away; storing the pocket's own angle leaves
    // the ball where it is seen and keeps the number small.
    ball_rel = wrap(pocket_angle(n));
    rotation_angle = wrap(rotation_angle);
    ball_radius = POCKET;
    ball_hop = 0.0;
    highlight = n;
    play(QStringLiteral("ball_bounce"), 1.0);
    update();
}

void RouletteWheel::cancel() {
    // A landing in progress returns Superseded at its next frame, not Cancelled. The ball keeps
    // its place, and a seated wheel stays seated.
    ++_generation;
    if (state == State::SPINNING || state == State::LANDING) state = State::IDLE;
    update();
}

// ---------------------------------------------------------------------------
// Bakes

void RouletteWheel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No picture is marked stale here, because the _ensure methods compare sizes at the next
    // paint.
    update();
}

void RouletteWheel::_invalidate_bakes() {
    // These values match no size a picture is kept for, so the next paint bakes again. The old
    // images are not dropped and can still be shown if the wheel is too small for a new one.
    _face_for = 0;
    _bowl_for = 0;
    _under_for = QSize();
    update();
}

void RouletteWheel::_ensure_under(double k, bool simple) {
    if (!_under.isNull() && _under_for == size() && _under_scale == k && _under_simple == simple) return;
    // The bowl is painted into this layer, so it has to be current before the layer is baked.
    _ensure_bowl(k);
    _under = _bake_under(k, simple, _bowl);
    _under_for = size();
    _under_scale = k;
    _under_simple = simple;
    ++under_bakes;
}

QImage RouletteWheel::_bake_under(double k, bool simple, const QImage& bowl) const {
    QImage img = DevicePainter::image(QSizeF(size()), k);
    DevicePainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    _paint_under(p, simple, bowl);
    return img;
}

void RouletteWheel::_paint_under(QPainter& p, bool simple, const QImage& bowl) const {
    const double r = radius();
    const QPointF c = center();
    if (!simple) {
        // The box reaches further below the centre than above it, so the shadow shows mainly on
        // the near side.
        const QRectF shadow(c.x() - 1.2 * r, c.y() - 0.8 * TILT * r, 2.4 * r, 2.3 * TILT * r);
        QRadialGradient g(QPointF(0.5, 0.5), 0.5);
        // Object mode stretches the gradient over the shape's box, which turns the round falloff
        // into an ellipse that fits the shadow.
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, 0.65f));
        g.setColorAt(0.35, QColor::fromRgbF(0, 0, 0, 0.36f));
        g.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(shadow);
    }
    // The lower, darker ellipse goes first, and the next layers cover its upper part. What remains
    // visible is a crescent on the near side that reads as the bowl's thickness.
    fill_ellipse(p, c + QPointF(0, 0.13 * r), r, TILT * r, BOWL_SIDE_DARK);
    fill_ellipse(p, c + QPointF(0, 0.07 * r), 0.998 * r, 0.998 * TILT * r, BOWL_SIDE);
    // A radius too small for a bowl picture gives a null image, and the sides are then painted
    // alone.
    if (!bowl.isNull()) {
        p.save();
        to_plane(p, c, 0.0);
        p.drawImage(QRectF(-r, -r, 2 * r, 2 * r), bowl);
        p.restore();
    }
}

void RouletteWheel::_ensure_face(double k) {
    const int f = _face_px();
    // Too small for a face: keep the last one.
    if (f < MIN_FACE_PX) return;
    const bool us = RouletteLayout::american();
    // The variant belongs to the key, because switching it changes the pockets while size and
    // scale may stay the same.
    if (!_face.isNull() && f == _face_for && k == _face_scale && us == _face_us) return;
    _face = _bake_face(k);
    _face_for = f;
    _face_scale = k;
    _face_us = us;
    ++face_bakes;
}

QImage RouletteWheel::_bake_face(double k) const {
    const int f = _face_px();
    if (f < MIN_FACE_PX) return {};
    QImage img = device_image(2 * f, k);
    DevicePainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Puts the origin in the middle of the square, where the face's painting and its rotation
    // expect it.
    p.translate(f, f);
    _paint_face(p, f);
    return img;
}

void RouletteWheel::_paint_face(QPainter& p, int f) const {
    const QImage img = art(RouletteLayout::american() ? QStringLiteral("roulette_wheel_us") : QStringLiteral("roulette_wheel"));
    if (!img.isNull())
        p.drawImage(QRectF(-f, -f, 2 * f, 2 * f), img);
    else
        _paint_face_art(p, f);
    const QList<int>& order = RouletteLayout::wheel();
    const int count = int(order.size());
    const QFont font = label_font(f);
    p.setPen(LABEL);
    // The numerals go over the loaded picture and the painted one alike. Label i stands i / count
    // of a turn from the top, so on 37 pockets neighbours are about 9.73 degrees apart.
    for (int i = 0; i < count; ++i) {
        p.save();
        p.rotate(360.0 * i / count);
        draw_label(p, RouletteLayout::code(order[i]), -f * NUMBER_RING, font);
        p.restore();
    }
}

// The painted face: the number ring, the pockets between their frets and the cone.
void RouletteWheel::_paint_face_art(QPainter& p, double f) const {
    const QList<int>& order = RouletteLayout::wheel();
    const int count = int(order.size());
    const double step = TAU / count;
    const double ring_in = 0.85 * f;
    const double pocket_in = 0.69 * f;
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD_DARK);
    p.drawEllipse(QPointF(0, 0), f, f);
    for (int i = 0; i < count; ++i) {
        const double a = step * i;
        const QColor c = pocket_color(order[i]);
        p.setBrush(c);
        // The wedge reaches half a step to either side of the pocket's angle, which centres it
        // under its numeral; the frets below therefore stand at i + 0.5.
        p.drawPolygon(wedge(a - step / 2, a + step / 2, ring_in, f * 0.995));
        p.setBrush(c.darker(170));
        p.drawPolygon(wedge(a - step / 2, a + step / 2, pocket_in, ring_in));
    }
    // Frets between the pockets and the rings' gold edges.
    QPen fret(GOLD, std::max(1.0, 0.012 * f));
    p.setPen(fret);
    for (int i = 0; i < count; ++i) {
        const double a = step * (i + 0.5);
        p.drawLine(QPointF(std::sin(a), -std::cos(a)) * pocket_in, QPointF(std::sin(a), -std::cos(a)) * f * 0.995);
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), ring_in, ring_in);
    p.drawEllipse(QPointF(0, 0), f * 0.99, f * 0.99);
    // The cone, lit from the far left.
    QRadialGradient cone(QPointF(-0.2 * pocket_in, -0.25 * pocket_in), pocket_in * 1.1);
    cone.setColorAt(0.0, QColor(0x9a5a2a));
    cone.setColorAt(0.6, QColor(0x5e3316));
    cone.setColorAt(1.0, QColor(0x2f170a));
    p.setPen(QPen(GOLD, std::max(1.0, 0.015 * f)));
    p.setBrush(cone);
    p.drawEllipse(QPointF(0, 0), pocket_in, pocket_in);
    p.setPen(QPen(QColor(255, 220, 150, 60), std::max(1.0, 0.01 * f)));
    p.setBrush(Qt::NoBrush);
    // These lines use the same angles as the turret's arms, so the two turn together.
    for (int i = 0; i < 4; ++i) {
        const double a = PI / 4 + i * PI / 2;
        p.drawLine(QPointF(std::sin(a), -std::cos(a)) * 0.2 * f, QPointF(std::sin(a), -std::cos(a)) * pocket_in * 0.95);
    }
}

void RouletteWheel::_ensure_bowl(double k) {
    const int r = int(std::ceil(radius()));
    if (r < MIN_FACE_PX) return;
    if (!_bowl.isNull() && r == _bowl_for && k == _bowl_scale) return;
    _bowl = _bake_bowl(k);
    _bowl_for = r;
    _bowl_scale = k;
}

QImage RouletteWheel::_bake_bowl(double k) const {
    const int r = int(std::ceil(radius()));
    if (r < MIN_FACE_PX) return {};
    QImage img = device_image(2 * r, k);
    DevicePainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r, r);
    _paint_bowl(p, r);
    return img;
}

void RouletteWheel::_paint_bowl(QPainter& p, int r) const {
    const QImage img = art(QStringLiteral("roulette_bowl"));
    if (!img.isNull())
        p.drawImage(QRectF(-r, -r, 2 * r, 2 * r), img);
    else
        _paint_bowl_art(p, r);
}

// The painted bowl: a wooden rim, the ball track and the dark gap to the rotor.
void RouletteWheel::_paint_bowl_art(QPainter& p, double r) const {
    QRadialGradient wood(QPointF(0, 0), r);
    // Stops are fractions of the radius, so using ROTOR and TRACK keeps the shading lined up with
    // the rotor's edge and the ball's path if those constants change.
    wood.setColorAt(ROTOR, QColor(0x2a1408));
    wood.setColorAt(0.84, QColor(0x3a1f0e));
    wood.setColorAt(TRACK, QColor(0x6d4322));
    wood.setColorAt(0.93, QColor(0x8a5a30));
    wood.setColorAt(0.975, QColor(0x5a3415));
    wood.setColorAt(1.0, QColor(0x2a1408));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD, std::max(1.0, 0.012 * r)));
    p.drawEllipse(QPointF(0, 0), r * 0.985, r * 0.985);
    p.setPen(QPen(QColor(255, 230, 180, 70), std::max(1.0, 0.008 * r)));
    p.drawEllipse(QPointF(0, 0), r * (TRACK + 0.045), r * (TRACK + 0.045));
}

// ---------------------------------------------------------------------------
// Painting

void RouletteWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double k = DevicePainter::scale_of(p);
    const double r = radius();
    const QPointF c = center();
    const double rr = r * ROTOR;
    const bool simple = simple_shading();

    // With kept pictures off, every layer is baked afresh for this paint at
    // the scale the painter asks for and dropped after it: the same pictures
    // through the same path, so a kept layer that went stale or was baked at
    // another scale shows against them. (Painting the labels straight under
    // the tilt rasterises them differently from a turned picture of them.)
    const bool keep = PaintCache::keeping();
    QImage fresh_under, fresh_face;
    if (keep) {
        _ensure_under(k, simple);
        _ensure_face(k);
    } else {
        fresh_under = _bake_under(k, simple, _bake_bowl(k));
        fresh_face = _bake_face(k);
    }
    p.drawImage(QPointF(0, 0), keep ? _under : fresh_under);
    const QPointF sunk = c + QPointF(0, r * SINK);
    // When a fresh face is too small to bake, the last kept one is used, just as _ensure_face does
    // with keeping on.
    if (const QImage& face = keep || fresh_face.isNull() ? _face : fresh_face; !face.isNull()) {
        p.save();
        to_plane(p, sunk, rotation_angle);
        p.drawImage(QRectF(-rr, -rr, 2 * rr, 2 * rr), face);
        p.restore();
    }
    // Drawn at every paint instead of being baked into the face, because light and shade must stay
    // put while the face turns beneath them.
    if (!simple) _paint_bands(p, sunk, rr);

    // The pocket is looked up again, since the variant may have changed after the ball was seated:
    // a highlighted 00 has no place on a single-zero wheel.
    if (state == State::SEATED && highlight >= 0 && RouletteLayout::pocket_index(highlight) >= 0) {
        const QPointF at = pocket_point(highlight);
        if (!simple) {
            const QRectF box(at.x() - 0.22 * r, at.y() - 0.22 * TILT * r, 0.44 * r, 0.44 * TILT * r);
            QRadialGradient glow(QPointF(0.5, 0.5), 0.5);
            glow.setCoordinateMode(QGradient::ObjectMode);
            glow.setColorAt(0.0, QColor::fromRgbF(1, 0.9f, 0.6f, 0.65f));
            glow.setColorAt(1.0, QColor::fromRgbF(1, 0.9f, 0.6f, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(box);
        }
        p.save();
        // Adding the pocket's angle brings it to the top of the plane, where draw_label writes, so
        // the gold numeral lands on the baked one.
        to_plane(p, sunk, rotation_angle + pocket_angle(highlight));
        p.setPen(UiKit::GOLD_2);
        draw_label(p, RouletteLayout::code(highlight), -rr * NUMBER_RING, label_font(rr));
        p.restore();
    }
    _paint_turret(p, sunk, r);
    // The ball comes last and so passes in front of the turret.
    if (has_ball()) _paint_ball(p, r, simple);
}

void RouletteWheel::_paint_bands(QPainter& p, QPointF c, double rr) const {
    auto band = [&](double from, double to, double radius, double width, const QColor& color) {
        QPainterPath path;
        for (int i = 0; i <= BAND_STEPS; ++i) {
            // The limits are in half turns, with y growing downwards: 1.08 to 1.92 is the far arc,
            // which gets the shade, and 0.15 to 0.85 the near arc, which gets the light.
            const double t = lerp(from, to, double(i) / BAND_STEPS) * PI;
            const QPointF pt = c + QPointF(std::cos(t) * radius, std::sin(t) * radius * TILT);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, std::max(1.0, width), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    };
    band(1.08, 1.92, 1.005 * rr, 0.06 * rr, QColor::fromRgbF(0, 0, 0, 0.42f));
    band(0.15, 0.85, rr, 0.012 * rr, QColor::fromRgbF(1, 0.92f, 0.7f, 0.18f));
}

void RouletteWheel::_paint_turret(QPainter& p, QPointF c, double r) const {
    const double s = std::max(2.0, 0.018 * r);
    const double stem = 0.11 * r;
    const QPointF top = c - QPointF(0, stem);
    auto arm = [&](int k) {
        const double a = rotation_angle + PI / 4 + k * PI / 2;
        // The arms turn in a plane parallel to the wheel, so their vertical reach is flattened by
        // the same tilt.
        const QPointF end = top + QPointF(std::sin(a) * 0.16 * r, -std::cos(a) * 0.16 * r * TILT);
        p.setPen(QPen(GOLD, std::max(1.0, 0.6 * s), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(top, end);
        p.setPen(Qt::NoPen);
        p.setBrush(GOLD);
        p.drawEllipse(end, 1.5 * s, 1.5 * s);
    };
    // Arms pointing away from the viewer go behind the stem.
    auto away = [&](int k) { return std::cos(rotation_angle + PI / 4 + k * PI / 2) > 0; };
    for (int k = 0; k < 4; ++k)
        if (away(k)) arm(k);
    QLinearGradient g(c.x() - 1.4 * s, 0, c.x() + 1.4 * s, 0);
    g.setColorAt(0.0, GOLD_DARK);
    g.setColorAt(0.45, QColor(0xffe3a0));
    g.setColorAt(1.0, GOLD_DARK);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(c.x() - 1.4 * s, top.y(), 2.8 * s, stem));
    p.setBrush(GOLD);
    p.drawEllipse(c, 0.045 * r, 0.045 * r * TILT);
    // Arms towards the viewer follow the stem so that they cover it.
    for (int k = 0; k < 4; ++k)
        if (!away(k)) arm(k);
    p.setBrush(QColor(0xffe3a0));
    p.drawEllipse(top, 0.03 * r, 0.03 * r);
}

void RouletteWheel::_paint_ball(QPainter& p, double r, bool simple) const {
    const double d = BALL_D * r;
    const QPointF at = ball_point();
    if (!simple) {
        // The higher the ball, the smaller and fainter its shadow: at a full hop the factor is
        // 0.55, which also brings the opacity down from 0.6 to 0.33.
        const double k = 1.0 - 0.45 * std::clamp(ball_hop / BOUNCE_HEIGHT, 0.0, 1.0);
        const QRectF shadow(at.x() - 0.95 * d * k, at.y() - 0.05 * d, 1.9 * d * k, 0.85 * d * k);
        QRadialGradient g(QPointF(0.5, 0.5), 0.5);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, float(0.6 * k)));
        g.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(shadow);
    }
    // Just the ball is lifted by the hop; the shadow stays at the track point, and the gap between
    // them makes the height visible. ball_hop is a fraction of the radius, hence the product.
    const QPointF c = at - QPointF(0, 0.3 * d + ball_hop * r);
    const QRectF box(c.x() - d / 2, c.y() - d / 2, d, d);
    const QImage img = art(QStringLiteral("roulette_ball"));
    if (!img.isNull()) {
        p.drawImage(box, img);
        return;
    }
    QRadialGradient g(QPointF(0.35, 0.3), 0.75);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(0.55, QColor(0xe6e6ea));
    g.setColorAt(1.0, QColor(0x8c8c96));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(box);
}
