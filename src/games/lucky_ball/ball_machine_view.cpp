/*
 * Simulates numbered balls in a glass sphere and carries a chosen one through a tube to a holder.
 * Clock frames drive the jet, the physics and the repaints, while land_on times the phases of a
 * draw and ends in _seat, which announces the result. A ball is in the chamber, on the tube
 * (_path_ball) or held (_held). A landing or return stops once _gen has moved past the number it
 * began with. Still scenery sits in cached layers that _layout clears, with the moving parts
 * painted between and over them.
 */
#include "games/lucky_ball/ball_machine_view.h"

#include "core/lucky_ball_rules.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/wheels/ball_textures.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/paint_cache.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using Vec = BallMachineView::Vec;
using Mat = BallMachineView::Mat;

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;

// Motion.
constexpr int SETTLE_STEPS = 240;
constexpr double SETTLE_DT = 1.0 / 60.0;
constexpr quint64 ORIENTATION_SEED = 12;
constexpr quint64 PUT_BACK_SEED = 0x6c62;
constexpr double STEER_PULL = 34.0;
constexpr double STEER_DAMP = 7.0;
constexpr double AIR_DRAG = 0.3;
// The multiple of the outward speed that a wall hit takes away. Above 1 it turns the ball round:
// an outward speed of 3 loses 5.16 and becomes 2.16 inwards, before WALL_KEEP trims it. At 1 the
// ball would only slide along the glass.
constexpr double WALL_BOUNCE = 1.72;
constexpr double WALL_KEEP = 0.985;
constexpr double WALL_CLACK = 2.2;
// Both balls of a pair get this share of their closing speed, so a closing speed of 4 changes by 2
// × 3.7 and they part at 3.4, which is 85 % of it. A share above 1 would add energy at each hit.
constexpr double PAIR_IMPULSE = 0.925;
constexpr double PAIR_CLACK = 2.6;
constexpr double ROLL = 0.7;
constexpr double SPIN_FOLLOW = 10.0;
constexpr double MAX_STEP_DT = 1.0 / 30.0;
// Compared with a squared speed, so it stands for 0.03 model units per second.
constexpr double REST_SPEED2 = 0.0009;
constexpr double JET_RISE = 3.5;
constexpr double JET_FALL = 1.6;
constexpr double CLACK_COOL = 0.07;
// The three shares of a landing's time add up to 0.86, so the ball is seated before the given
// seconds are over. A landing of 5 s steers from 1.5 s, gives up steering at 2.6 s and needs 1.7 s
// for the tube, which seats the ball at 4.3 s at the latest. MIN_TUBE_S takes over below about
// 0.88 s.
constexpr double MIX_SHARE = 0.3;
constexpr double STEER_SHARE = 0.22;
constexpr double TUBE_SHARE = 0.34;
constexpr double MIN_TUBE_S = 0.3;
constexpr double HOP_S = 0.45;
constexpr double SPOT_ON_S = 0.35;
constexpr double SPOT_OFF_S = 0.4;
constexpr double HOP_HEIGHT = 0.18;
constexpr double REENTER = 0.95;
constexpr Vec RETURN_VELOCITY{-0.6, -1.2, 0.3};
constexpr double TUBE_SPACING = 0.02;
constexpr int BEZIER_SAMPLES = 400;
constexpr int FAN_WELL_STEPS = 32;
// Depth shading of a chamber ball in steps of 1/DEPTH_STEPS: the tinted
// textures are kept per ball and step.
constexpr double DEPTH_STEPS = 64.0;
// Names of the tweens run on this view. They differ so that the tube run, the spotlight and the
// hop can overlap, and so that one can be found and stopped without touching the others.
const QString RUN = QStringLiteral("run");
const QString SPOT = QStringLiteral("spot");
const QString HOP = QStringLiteral("hop");

// Look.
const QColor GOLD(0xe9b84a);
const QColor GOLD_LIGHT(0xffe08a);
const QColor GOLD_DARK(0x6b4508);
const QColor BAND_DARK(0x7a5010);
const QColor NIGHT(0x17121f);
const QColor IVORY(0xf7f3ea);

QColor rgbf(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

QColor scaled(const QColor& c, double k) { return rgbf(c.redF() * k, c.greenF() * k, c.blueF() * k, c.alphaF()); }

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// --- vectors ---
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
// A zero vector stays zero instead of dividing by zero.
Vec normalised(Vec a) {
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : Vec{};
}

Mat identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// Rotation by angle about the unit axis (Rodrigues).
Mat rotation(Vec axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

Mat multiply(const Mat& a, const Mat& b) {
    Mat m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return m;
}

Vec column(const Mat& m, int j) { return {m[0][j], m[1][j], m[2][j]}; }

void set_column(Mat& m, int j, Vec v) {
    m[0][j] = v.x;
    m[1][j] = v.y;
    m[2][j] = v.z;
}

// Gram-Schmidt on the columns, so rounding never skews the ball.
Mat orthonormalised(const Mat& m) {
    const Vec x = normalised(column(m, 0));
    Vec y = column(m, 1);
    y = normalised(y - x * dot(x, y));
    const Vec z{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    Mat out{};
    set_column(out, 0, x);
    set_column(out, 1, y);
    set_column(out, 2, z);
    return out;
}

// The image multiplied by an opaque colour, alpha kept, premultiplied.
QImage tinted(const QImage& img, const QColor& rgb) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(out.rect(), QColor(rgb.rgb()));
    // Multiply leaves transparent pixels coloured; take the alpha back.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, img);
    return out;
}

// --- services ---
Fx* fx() { return Fx::instance(); }
// Without an Fx service the view uses full shading, ambient motion and the finer physics steps.
bool simple_shading() { return fx() && fx()->simple_shading(); }
bool ambient_motion() { return !fx() || fx()->ambient_motion(); }
bool low_quality() { return fx() && fx()->quality <= Fx::LOW; }

void play(const QString& key, double pitch = 1.0) {
    if (Sfx* s = Sfx::instance()) s->play(key, pitch);
}

// The shared glow texture stretched over rect and tinted: far cheaper per
// frame than painting a radial gradient.
void soft_glow(QPainter& p, const QRectF& rect, const QColor& color) {
    if (Fx* f = fx())
        TintPaint::image(p, rect, f->glow(), color);
    else
        TintPaint::glow(p, rect, color);
}

QFont serif(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

// One frame, or the rest of the time to `until` when that is shorter.
QCoro::Task<> step_toward(Clock* clock, qint64 until) {
    // Does not promise to reach `until`: it may return after a single frame, so callers loop on
    // the clock. When the instant has already passed, the wait is zero.
    const qint64 left = until - clock->ticks_msec();
    if (left > Clock::FRAME_MS) {
        co_await clock->next_frame();
        co_return;
    }
    const double wait_s = double(std::max<qint64>(0, left)) / 1000.0;
    co_await clock->sleep(wait_s);
}

// --- the tube: a cubic Bezier spline through five points (flat model space) ---
struct TubeKnot {
    QPointF at, in, out;
};
// In and out are handle offsets from the knot, not points. Y grows downwards here, while the
// physics has y upwards. The path starts inside the unit sphere, at about 0.76 from its centre,
// leaves it once over the top right and comes down at x = 1.45.
const std::array<TubeKnot, 5> TUBE{{
    {{0.38, -0.66}, {0, 0}, {0, 0}},
    {{0.68, -1.12}, {-0.12, 0.14}, {0.14, -0.13}},
    {{1.2, -1.2}, {-0.22, 0}, {0.18, 0}},
    {{1.45, -0.86}, {0, -0.2}, {0, 0.2}},
    {{1.45, 0.52}, {0, 0}, {0, 0}},
}};

QPointF bezier(QPointF a, QPointF b, QPointF c, QPointF d, double t) {
    const double u = 1.0 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// A vector too short to have a direction counts as pointing right, so that the normals built from
// it stay finite.
QPointF unit(QPointF v) {
    const double l = std::hypot(v.x(), v.y());
    return l > 1e-9 ? v / l : QPointF(1, 0);
}

// Screen-left of a direction (y down).
QPointF left_of(QPointF dir) { return {dir.y(), -dir.x()}; }

void line(QPainter& p, const QPolygonF& pts, const QColor& color, double width) {
    if (pts.size() < 2) return;
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(pts);
}

void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    if (r <= 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

void fill(QPainter& p, const QPolygonF& poly, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPolygon(poly);
}

// A polygon whose colour runs from top at its highest point to bottom at its lowest.
void grad_poly(QPainter& p, const QPolygonF& poly, const QColor& top, const QColor& bottom) {
    const QRectF box = poly.boundingRect();
    QLinearGradient g(QPointF(0, box.top()), QPointF(0, box.top() + std::max(1.0, box.height())));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    fill(p, poly, g);
}

// A trapezoid with horizontal top and bottom edges (top-left, top-right,
// bottom-right, bottom-left) shaded between its four corner colours.
void corner_quad(QPainter& p, const std::array<QPointF, 4>& q, const std::array<QColor, 4>& c) {
    const QPolygonF poly{q[0], q[1], q[2], q[3]};
    const QRect box = poly.boundingRect().toAlignedRect();
    if (box.width() <= 0 || box.height() <= 0) return;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Two axes of shading cannot be had from one linear gradient, so the patch is filled in rows
    // one device pixel high, each with its own gradient between the edge colours at that height.
    QImage patch(box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    patch.setDevicePixelRatio(dpr);
    patch.fill(Qt::transparent);
    {
        QPainter q2(&patch);
        q2.translate(-box.topLeft());
        const double top = q[0].y(), bottom = q[3].y();
        const double span = std::max(1e-6, bottom - top);
        const int rows = int(std::ceil(box.height() * dpr));
        for (int row = 0; row < rows; ++row) {
            const double y = box.top() + (row + 0.5) / dpr;
            const double t = std::clamp((y - top) / span, 0.0, 1.0);
            const double xl = q[0].x() + (q[3].x() - q[0].x()) * t;
            const double xr = q[1].x() + (q[2].x() - q[1].x()) * t;
            QLinearGradient g(QPointF(xl, 0), QPointF(std::max(xr, xl + 1e-3), 0));
            g.setColorAt(0, KitPaint::mix(c[0], c[3], t));
            g.setColorAt(1, KitPaint::mix(c[1], c[2], t));
            q2.fillRect(QRectF(box.left(), box.top() + row / dpr, box.width(), 1.0 / dpr), g);
        }
    }
    // Antialiased outline: keep the patch only inside the trapezoid. The mask
    // covers the whole patch, so everything outside it is cleared too.
    QImage mask(patch.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(dpr);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.translate(-box.topLeft());
        fill(m, poly, Qt::black);
    }
    {
        QPainter q2(&patch);
        q2.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q2.drawImage(0, 0, mask);
    }
    p.drawImage(QRectF(box), patch);
}

}  // namespace

// ---------------------------------------------------------------------------
// Textures and the miniature

const QImage& BallMachineView::ball_texture() { return BallTextures::ball(); }

const QImage& BallMachineView::spec_texture() { return BallTextures::spec(); }

const QImage& BallMachineView::glass_texture() { return BallTextures::glass(); }

void BallMachineView::draw_mini(QPainter& p, QPointF c, double r) {
    auto at = [&](double x, double y) { return c + QPointF(x, y) * r; };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    fill(p, QPolygonF{at(-0.45, 0.9), at(0.45, 0.9), at(0.8, 1.45), at(-0.8, 1.45)}, QColor(0xc8922c));
    p.fillRect(QRectF(at(-0.95, 1.42), QSizeF(1.9 * r, 0.18 * r)), NIGHT);
    disc(p, c, r, rgbf(0.12, 0.05, 0.22, 0.6));
    static constexpr std::array<QPointF, 7> BALL_AT{{
        {-0.45, 0.55}, {0.05, 0.62}, {0.5, 0.5}, {-0.2, 0.25}, {0.3, 0.15}, {-0.5, -0.1}, {0.1, -0.35},
    }};
    // Takes every second number: k from 0 to 5 gives 1, 3, 5, 7, 9 and 11, and k = 6 wraps round
    // to 1.
    for (int k = 0; k < int(BALL_AT.size()); ++k) {
        const QPointF b = at(BALL_AT[size_t(k)].x(), BALL_AT[size_t(k)].y());
        disc(p, b, 0.2 * r, LuckyBallRules::color(2 * k % 12 + 1));
        disc(p, b + QPointF(0.02, 0) * r, 0.09 * r, IVORY);
        disc(p, b + QPointF(-0.07, -0.08) * r, 0.05 * r, rgbf(1, 1, 1, 0.8));
    }
    KitPaint::circle(p, c, r, 40, rgbf(0.92, 0.97, 1.0, 0.8), std::max(1.5, 0.04 * r));
    KitPaint::arc(p, c, 0.82 * r, 1.08 * PI, 1.38 * PI, 10, rgbf(1, 1, 1, 0.55), std::max(1.5, 0.07 * r));
    p.fillRect(QRectF(at(-0.55, 0.86), QSizeF(1.1 * r, 0.12 * r)), GOLD_LIGHT);
    p.restore();
}

// ---------------------------------------------------------------------------
// Start

BallMachineView::BallMachineView(QWidget* parent) : GameView(parent), _rng(PUT_BACK_SEED) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    BallTextures::ball();
    _build_tube();
    _reset_balls();
    _layout();
    // The physics, the jet and the chase lights move only through this signal. A view built before
    // there is a Clock therefore stays still, and land_on and _return_held have their own instant
    // paths for a missing clock.
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &BallMachineView::_on_frame);
    if (Fx* f = fx()) {
        // The cached layers have the shading and the render scale painted into them, so a change
        // of either has to go through _layout, which clears them.
        connect(f, &Fx::quality_changed, this, &BallMachineView::_layout);
        connect(f, &Fx::render_scale_changed, this, &BallMachineView::_layout);
    }
}

BallMachineView::~BallMachineView() = default;

void BallMachineView::_build_tube() {
    // Dense samples of each stretch, then points every TUBE_SPACING along them.
    QList<QPointF> dense;
    // Four stretches of 400 samples after the first point make 1601 dense points. Equal steps of
    // the Bezier parameter are not equal distances, hence the second pass, which walks the samples
    // and cuts them at equal lengths. Without it the ball would speed up and slow down with the
    // curve's handles.
    dense.append(TUBE[0].at);
    for (size_t k = 0; k + 1 < TUBE.size(); ++k) {
        const QPointF a = TUBE[k].at, d = TUBE[k + 1].at;
        const QPointF b = a + TUBE[k].out, c = d + TUBE[k + 1].in;
        for (int s = 1; s <= BEZIER_SAMPLES; ++s) dense.append(bezier(a, b, c, d, double(s) / BEZIER_SAMPLES));
    }
    _tube.clear();
    _tube.append(dense.first());
    // Walked is the length up to the start of the current segment and next the length at which the
    // following point is due. With walked 0.015, a segment of 0.01 and next 0.02, the point lies
    // half way along the segment.
    double walked = 0.0, next = TUBE_SPACING;
    for (int i = 1; i < dense.size(); ++i) {
        const double seg = distance(dense[i - 1], dense[i]);
        while (seg > 0 && walked + seg >= next) {
            const double t = (next - walked) / seg;
            _tube.append(dense[i - 1] + (dense[i] - dense[i - 1]) * t);
            next += TUBE_SPACING;
        }
        walked += seg;
    }
    // The length is seldom a whole number of spacings, so the true end point is added, with a
    // shorter last segment.
    if (distance(_tube.last(), dense.last()) > 1e-6) _tube.append(dense.last());
    _tube_at.clear();
    _tube_at.append(0.0);
    // Running length at each point of _tube, index for index, which tube_point searches. The two
    // lists have to be rebuilt together.
    for (int i = 1; i < _tube.size(); ++i) _tube_at.append(_tube_at.last() + distance(_tube[i - 1], _tube[i]));
    _tube_len = _tube_at.last();
}

QPointF BallMachineView::tube_point(double u) const {
    if (_tube.isEmpty()) return HOLDER;
    // U is a fraction of the tube's length, 0 at the inlet end and 1 at the holder end; values
    // outside are clamped.
    const double d = std::clamp(u, 0.0, 1.0) * _tube_len;
    const auto it = std::lower_bound(_tube_at.begin(), _tube_at.end(), d);
    // The found index is the upper end of a segment. At u = 0 the search returns index 0, which
    // has no predecessor, so it is raised to 1 and the interpolation gives the first point.
    const int i = std::clamp(int(it - _tube_at.begin()), 1, int(_tube.size()) - 1);
    const double seg = _tube_at[i] - _tube_at[i - 1];
    const double t = seg > 0 ? std::clamp((d - _tube_at[i - 1]) / seg, 0.0, 1.0) : 0.0;
    return _tube[i - 1] + (_tube[i] - _tube[i - 1]) * t;
}

void BallMachineView::_reset_balls() {
    // The fixed seed gives the same starting orientations in each view. The draws below are
    // separate statements because the order in which a call's arguments are evaluated is not
    // fixed, and another order would change the sequence.
    SeededRng rng(ORIENTATION_SEED);
    for (int i = 0; i < BALLS; ++i) {
        const double a = TAU * i / BALLS;
        Ball& b = _balls[size_t(i)];
        // A ring of radius 0.45 with heights cycling through -0.2, 0.05 and 0.3, so that
        // neighbours do not start at one level.
        b.p = {0.45 * std::cos(a), -0.2 + 0.25 * (i % 3), 0.45 * std::sin(a)};
        b.v = b.w = {};
        b.in_chamber = true;
        const double u1 = rng.uniform(-1, 1);
        const double u2 = rng.uniform(-1, 1);
        const double u3 = rng.uniform(-1.2, 1.2);
        b.rot = rotation(normalised({u1, u2, 1.0}), u3);
    }
    // Runs 240 steps of 1/60 s, four simulated seconds, before anything is shown, so the balls are
    // first seen lying in a heap and not hanging in the ring. It is silent, as the knocks belong
    // to no visible motion.
    for (int s = 0; s < SETTLE_STEPS; ++s) _step(SETTLE_DT, false);
}

// ---------------------------------------------------------------------------
// Physics

void BallMachineView::_step(double dt, bool sound) {
    // The exponential makes the drag independent of the step count: two half steps slow a ball
    // exactly as much as one whole step.
    const double drag = std::exp(-AIR_DRAG * dt);
    for (int i = 0; i < BALLS; ++i) {
        Ball& b = _balls[size_t(i)];
        if (!b.in_chamber) continue;
        Vec a;
        if (_steer == i + 1) {
            // A damped spring to the inlet. The steered ball feels neither gravity nor the jet,
            // which could otherwise hold it away from the inlet, but it still collides with the
            // glass and the other balls.
            a = (INLET - b.p) * STEER_PULL - b.v * STEER_DAMP;
        } else {
            a = {0, -GRAVITY, 0};
            if (_jet > 0.001) {
                // The jet lifts harder near the floor: at a height of -0.5 low is 0.7 and the lift
                // factor 1.05, while from 0.2 upwards it falls to 0.35.
                const double low = std::clamp(0.2 - b.p.y, 0.0, 1.0);
                const double ph = 1.7 * i;
                a.y += JET * _jet * (0.35 + low);
                // The sine and cosine shake the ball, with a phase of its own taken from its index
                // so that the heap does not sway as one. The terms in z and x are at right angles
                // to the position and stir the balls round the vertical axis.
                a.x += _jet * (6.0 * std::sin(8.1 * _time + ph) - 4.2 * b.p.z);
                a.z += _jet * (6.0 * std::cos(7.3 * _time + 1.3 * ph) + 4.2 * b.p.x);
            }
        }
        // The velocity is updated first and the position then uses the new one, which keeps the
        // bouncing steadier than moving with the old velocity.
        b.v = (b.v + a * dt) * drag;
        b.p = b.p + b.v * dt;

        const double d = length(b.p);
        if (d > INNER) {
            const Vec n = b.p * (1.0 / d);
            // The ball is put back on the wall even when it is already moving inwards; only an
            // outward speed is reflected. Reflecting an inward one would push the ball out again.
            b.p = n * INNER;
            const double vn = dot(b.v, n);
            if (vn > 0) {
                b.v = (b.v - n * (WALL_BOUNCE * vn)) * WALL_KEEP;
                if (sound && vn > WALL_CLACK) _clack(vn);
            }
        }
    }

    const double touch = 2.0 * BALL_R;
    for (int i = 0; i < BALLS; ++i) {
        Ball& bi = _balls[size_t(i)];
        if (!bi.in_chamber) continue;
        for (int j = i + 1; j < BALLS; ++j) {
            Ball& bj = _balls[size_t(j)];
            if (!bj.in_chamber) continue;
            const Vec d = bj.p - bi.p;
            const double dist = length(d);
            // Two centres at practically the same point have no direction to be pushed in, so the
            // pair is left until their motion separates them.
            if (dist >= touch || dist < 0.00001) continue;
            const Vec n = d * (1.0 / dist);
            // Half of the overlap for each ball: centres 0.02 too close move 0.01 apiece. The
            // velocities change only if the two are still approaching, so balls already parting
            // are not struck again.
            const double push = (touch - dist) / 2.0;
            bi.p = bi.p - n * push;
            bj.p = bj.p + n * push;
            const double rv = dot(bj.v - bi.v, n);
            if (rv < 0) {
                const double impulse = -PAIR_IMPULSE * rv;
                bi.v = bi.v - n * impulse;
                bj.v = bj.v + n * impulse;
                if (sound && -rv > PAIR_CLACK) _clack(-rv);
            }
        }
    }

    // The share of the gap to the target spin closed in this step, about 0.17 at 1/60 s. The cap
    // at 1 keeps a long step from overshooting the target.
    const double follow = std::min(1.0, SPIN_FOLLOW * dt);
    for (Ball& b : _balls) {
        if (!b.in_chamber) continue;
        const double d = length(b.p);
        // The pushes between pairs may have moved a ball through the glass after the wall check,
        // so the position is clamped once more. The velocity is left for the next step's wall
        // check. This also bounds z, on which the depth shading relies.
        if (d > INNER) b.p = b.p * (INNER / d);
        const Vec target = Vec{b.v.x + b.v.z, b.v.y, -b.v.x} * (ROLL / BALL_R);
        b.w = b.w + (target - b.w) * follow;
        // Multiplying from the left turns the ball about fixed axes and not about its own tilted
        // ones. Turns below the threshold are skipped, which saves the work for balls at rest.
        const double turn = length(b.w) * dt;
        if (turn > 0.0001) b.rot = orthonormalised(multiply(rotation(normalised(b.w), turn), b.rot));
    }
}

void BallMachineView::_clack(double strength) {
    // Walls and pairs share one cool-down of 0.07 s, run down in _on_frame, so a crowded frame
    // gives one knock instead of a burst.
    if (_clack_cool > 0) return;
    _clack_cool = CLACK_COOL;
    ++clacks;
    // Harder hits sound higher: a strength of 4 plays at 1.1, and from 12 upwards the pitch stays
    // at 1.5.
    play(QStringLiteral("ball_bounce"), std::clamp(0.9 + 0.05 * strength, 0.9, 1.5));
}

void BallMachineView::_on_frame(double delta) {
    _time += delta;
    _clack_cool -= delta;
    if (_jet < _jet_target)
        _jet = std::min(_jet_target, _jet + JET_RISE * delta);
    else
        _jet = std::max(_jet_target, _jet - JET_FALL * delta);
    // Outside a draw the gears run at half the jet's speed as it dies down; the constant part
    // keeps them creeping even with no jet.
    const bool drawing = _state == State::SPINNING || _state == State::LANDING;
    const double motor = drawing ? _jet : _jet / 2.0;
    _gear += delta * (0.25 + 7.0 * motor);
    _fan += delta * (0.4 + 40.0 * _jet);

    // Decides whether the physics runs at all. Once the jet is off, nothing is steered and no
    // chamber ball is above the resting speed, the steps stop and the heap lies still without
    // cost.
    bool moving = _jet > 0.001 || _steer != 0;
    for (const Ball& b : _balls)
        if (!moving && b.in_chamber && dot(b.v, b.v) > REST_SPEED2) moving = true;
    if (moving) {
        const int steps = low_quality() ? 1 : 2;
        // A long frame is capped, so a hitch of 0.1 s advances the balls by only 1/30 s. They fall
        // behind real time instead of jumping through one another or the glass. The jet and the
        // gears above still use the full delta.
        const double dt = std::min(delta, MAX_STEP_DT) / steps;
        for (int s = 0; s < steps; ++s) _step(dt, true);
        // Checked after the steps, once per frame. The capture clears _steer and sets _path_ball,
        // which is how the loop waiting in land_on learns of it.
        if (_steer != 0) {
            const Ball& b = _balls[size_t(_steer - 1)];
            if (b.in_chamber && length(b.p - INLET) < CAPTURE_DIST) _capture(_steer - 1);
        }
    }

    // The hop and spotlight tweens only store their values; their repaints come from here. If
    // nothing moves and no spotlight is lit, the view repaints only when the idle lights are due
    // to advance, about three times a second.
    const bool animating = moving || _path_ball != 0 || _hold_bounce > 0 || (_spot > 0 && _spot < 1) || drawing;
    if (animating || _spot > 0)
        update();
    else if (ambient_motion() && int(3 * _time) != _last_bulb_step)
        update();
}

// Takes ball i, counted from 0, out of the physics and puts it at the start of the tube.
// _path_ball is counted from 1 because 0 stands for none. The instant is stored since land_on
// times the run from the capture, not from its own next wake-up.
void BallMachineView::_capture(int i) {
    _steer = 0;
    _balls[size_t(i)].in_chamber = false;
    _path_ball = i + 1;
    _path_u = 0.0;
    _capture_ms = Clock::instance() ? Clock::instance()->ticks_msec() : 0;
    ++extractions;
    play(QStringLiteral("ball_bounce"), 1.3);
}

// ---------------------------------------------------------------------------
// The driving interface

void BallMachineView::start_spin() {
    // A second call during a draw is ignored, so it cannot raise _gen and cut off a landing that
    // is under way.
    if (_state == State::SPINNING || _state == State::LANDING) return;
    const int g = ++_gen;
    _state = State::SPINNING;
    _highlight = 0;
    // Comes after the new generation number, which the return's callbacks compare against. The jet
    // then runs until a landing, an instant seating or cancel turns it off.
    _return_held(g);
    _jet_target = 1.0;
    play(QStringLiteral("wheel_spin"), 0.85);
    update();
}

void BallMachineView::_return_held(int g) {
    if (_held == 0) return;
    const int ball = _held;
    ++returns;
    // The ball moves from the holder to the far end of the tube, so that it is drawn once and by
    // the path code from here on.
    _held = 0;
    _set_spot(0.0, 0.0);
    // A ball left on the tube by anything else goes back first.
    if (_path_ball != 0) _reenter(_path_ball, {});
    _path_ball = ball;
    _path_u = 1.0;
    // With the ball already registered as _path_ball, the instant path finds it and puts it back
    // in the chamber.
    if (Fx::motion_reduced() || !Clock::instance()) {
        _put_back_instantly();
        return;
    }
    _stop_animation();
    QPointer<BallMachineView> self(this);
    Tween::run_named(
        RUN, this, RETURN_S, QEasingCurve::InSine,
        [self, g, ball](double k) {
            // Both checks matter: the view may be gone, and a later call may have put this ball
            // back or sent another one along the tube. Writing _path_u then would move the wrong
            // ball.
            if (!self || self->_gen != g || self->_path_ball != ball) return;
            self->_path_u = 1.0 - k;
            self->update();
        },
        [self, g, ball]() {
            if (!self || self->_gen != g || self->_path_ball != ball) return;
            self->_path_ball = 0;
            self->_reenter(ball, RETURN_VELOCITY);
            self->update();
        });
}

// A coroutine that may outlive the view. After each wait it checks self before it touches a
// member, and then _gen, so a newer landing or cancel makes it return without seating or a signal.
// A number outside the game's range changes nothing, not even _gen.
QCoro::Task<> BallMachineView::land_on(int n, double seconds) {
    if (!LuckyBallRules::is_number(n)) co_return;
    const int g = ++_gen;
    _stop_animation();
    Clock* clock = Clock::instance();
    // The instant path goes through the same _seat as the full one, so landed is emitted here too.
    if (Fx::motion_reduced() || seconds <= SEAT_AT_ONCE_S || !clock) {
        _seat(n);
        co_return;
    }

    _state = State::LANDING;
    _highlight = 0;
    _set_spot(0.0, 0.0);
    // Ball n itself may still be in the holder or on the tube from an earlier draw; it has to be
    // in the chamber before it can be steered out. The generation and the tween were dealt with
    // first, so no old callback moves it again.
    _put_back_instantly();
    _jet_target = 1.0;
    update();
    QPointer<BallMachineView> self(this);

    // Each phase ends at its own instant: frames carry the motion, and a
    // short timer takes the last part of a frame so the phases never stretch.
    const qint64 start = clock->ticks_msec();
    const qint64 steer_at = start + std::llround(MIX_SHARE * seconds * 1000.0);
    while (clock->ticks_msec() < steer_at) {
        co_await step_toward(clock, steer_at);
        if (!self || _gen != g) co_return;
    }

    // Steering to the inlet; taken at once when it is too slow.
    _steer = n;
    // Counted from the planned start of steering and not from the moment the loop woke, so a late
    // frame does not lengthen the whole landing.
    const qint64 give_up_at = steer_at + std::llround(STEER_SHARE * seconds * 1000.0);
    while (_path_ball != n && clock->ticks_msec() < give_up_at) {
        co_await step_toward(clock, give_up_at);
        if (!self || _gen != g) co_return;
    }
    // The neighbours can keep the ball from the inlet. It is then captured from wherever it is, so
    // the landing ends in time and always with n.
    if (_path_ball != n) _capture(n - 1);
    _jet_target = 0.0;

    // Along the tube, from the moment of the capture.
    const qint64 run_ms = std::llround(std::max(MIN_TUBE_S, TUBE_SHARE * seconds) * 1000.0);
    // An early capture seats the ball early. In a landing of 5 s, a capture at 2.0 s seats it at
    // 3.7 s.
    const qint64 seat_at = _capture_ms + run_ms;
    play(QStringLiteral("ball_roll"), 1.1);
    for (;;) {
        const qint64 now = clock->ticks_msec();
        const double k = std::clamp(double(now - _capture_ms) / double(run_ms), 0.0, 1.0);
        // Starts and ends gently: a quarter of the time covers about 15 % of the tube, and half of
        // the time covers half of it.
        _path_u = 0.5 - 0.5 * std::cos(PI * k);
        update();
        // Tested after _path_u is written, so the ball has reached the end of the tube before it
        // is handed to the holder.
        if (now >= seat_at) break;
        co_await step_toward(clock, seat_at);
        if (!self || _gen != g) co_return;
    }
    _seat(n);
}

// Makes n the one ball outside the chamber. It changes neither _state nor _steer, which is left to
// the callers.
void BallMachineView::_hold(int n) {
    // Puts back both the held ball and the one on the tube if either is another number. Should n
    // be one of them, it goes back as well and is taken out again just below.
    if ((_held != 0 && _held != n) || (_path_ball != 0 && _path_ball != n)) _put_back_instantly();
    Ball& b = _balls[size_t(n - 1)];
    b.in_chamber = false;
    b.v = b.w = {};
    // Without rotation the plate with the number faces the viewer.
    b.rot = identity();
    if (_path_ball == n) _path_ball = 0;
    _held = n;
}

void BallMachineView::_seat(int n) {
    _hold(n);
    _steer = 0;
    _jet_target = 0.0;
    _state = State::SEATED;
    _highlight = n;
    // Runs from 1 down to 0. Being above 0 is also what keeps _on_frame repainting during the hop.
    _hold_bounce = 1.0;
    Fx* f = fx();
    if (!Fx::motion_reduced() && Clock::instance()) {
        QPointer<BallMachineView> self(this);
        Tween::run_named(HOP, this, HOP_S, QEasingCurve::Linear, [self](double k) {
            if (self) self->_hold_bounce = 1.0 - k;
        });
        _set_spot(1.0, SPOT_ON_S);
        if (f) {
            f->burst(this, holder_point(), QStringLiteral("sparks"), 20);
            f->burst(this, holder_point(), QStringLiteral("gold"), 16);
        }
    } else {
        _hold_bounce = 0.0;
        _set_spot(1.0, 0.0);
    }
    play(QStringLiteral("wheel_stop"));
    update();
    // Emitted last, when the state, the held ball and the highlight are settled, so a slot may
    // start the next spin at once. Nothing here touches the view after it.
    emit landed(n);
}

// Puts a known result in the holder quietly, with no hop, spotlight, sound or signal. It is
// ignored during a draw, which would otherwise lose its ball.
void BallMachineView::show_number(int n) {
    if (!LuckyBallRules::is_number(n)) return;
    if (_state != State::IDLE && _state != State::SEATED) return;
    _hold(n);
    _state = State::SEATED;
    update();
}

// Ends the display of the result but leaves the ball in the holder. The next start_spin sends it
// back through the tube.
void BallMachineView::release() {
    if (_state != State::SEATED) return;
    _state = State::IDLE;
    _highlight = 0;
    _set_spot(0.0, SPOT_OFF_S);
    update();
}

void BallMachineView::cancel() {
    // A landing that is waiting sees the new number when it wakes and returns without emitting
    // landed.
    ++_gen;
    _stop_animation();
    _steer = 0;
    _jet_target = 0.0;
    // A held ball stays where it is when the tube is empty. Otherwise both go back, since the call
    // below clears the holder too.
    if (_path_ball != 0) _put_back_instantly();
    if (_state == State::LANDING || _state == State::SPINNING) _state = State::IDLE;
    update();
}

void BallMachineView::_put_back_instantly() {
    // The list holds copies of both numbers, so _reenter can clear _path_ball during the loop
    // without the second ball being missed.
    for (const int n : {_held, _path_ball}) {
        if (n == 0) continue;
        // Two balls put back in one call start at the same point, where the pair check cannot tell
        // them apart; their different sideways speeds separate them.
        const double x = _rng.uniform(-0.4, 0.4);
        const double z = _rng.uniform(-0.4, 0.4);
        _reenter(n, {x, -0.5, z});
    }
    _held = 0;
    _path_ball = 0;
    _set_spot(0.0, 0.0);
}

// Places the ball just inside the inlet with the given velocity and hands it back to the physics.
// It clears _path_ball but not _held, which the callers have to reset themselves.
void BallMachineView::_reenter(int number, Vec v) {
    Ball& b = _balls[size_t(number - 1)];
    b.p = INLET * REENTER;
    b.v = v;
    b.in_chamber = true;
    if (_path_ball == number) _path_ball = 0;
}

void BallMachineView::_stop_animation() {
    if (Tween* t = Tween::find(this, RUN)) t->stop();
}

void BallMachineView::_set_spot(double to, double seconds) {
    // A fade still running would go on writing _spot over the new value, so it is stopped even
    // when the change is immediate.
    if (Tween* t = Tween::find(this, SPOT)) t->stop();
    if (seconds <= 0 || !Clock::instance() || std::abs(_spot - to) < 1e-9) {
        _spot = to;
        return;
    }
    // Starts from the present brightness, so a fade reversed half way does not jump.
    const double from = _spot;
    QPointer<BallMachineView> self(this);
    Tween::run_named(SPOT, this, seconds, QEasingCurve::Linear, [self, from, to](double k) {
        if (self) self->_spot = from + (to - from) * k;
    });
}

QList<int> BallMachineView::chamber_numbers() const {
    QList<int> out;
    for (int i = 0; i < BALLS; ++i)
        if (_balls[size_t(i)].in_chamber) out.append(i + 1);
    return out;
}

// In the same order as chamber_numbers, so the two lists match index for index.
QList<QVector3D> BallMachineView::chamber_positions() const {
    QList<QVector3D> out;
    for (const Ball& b : _balls)
        if (b.in_chamber) out.append(QVector3D(float(b.p.x), float(b.p.y), float(b.p.z)));
    return out;
}

// ---------------------------------------------------------------------------
// Layout and layers

void BallMachineView::resizeEvent(QResizeEvent* event) {
    GameView::resizeEvent(event);
    _layout();
}

void BallMachineView::_layout() {
    const double w = width(), h = height();
    // Pixels per model unit, which is also the sphere's radius on the screen. The tighter of the
    // two directions decides, and the floor of 10 keeps the scale positive for an empty widget.
    _r = std::max(10.0, std::min(w / BOUNDS.width(), h / BOUNDS.height()));
    // The pixel of the model's origin. It puts the left edge of BOUNDS at half of the spare width
    // and the top edge at half of the spare height, which centres the machine.
    _c = QPointF((w - BOUNDS.width() * _r) / 2.0 - BOUNDS.left() * _r, (h - BOUNDS.height() * _r) / 2.0 - BOUNDS.top() * _r);
    // The number serves as the key of the cached layers, so pictures made for an earlier size or
    // shading are not reused. The tinted ball bodies in _bodies are kept, as they depend on the
    // ball and its shade and not on the size.
    ++_layout_generation;
    for (PaintCache* layer : {&_back_layer, &_front_layer, &_fan_top}) layer->clear();
    for (PaintCache& row : _bulb_rows) row.clear();
    _numbers.clear();
    _ascents.clear();
    // The layers are painted on the next paint, at the scale they are shown at.
    if (width() >= MIN_PAINT_PX && height() > 0) static_paints += 2;
    update();
}

// Three pixels are added on each side so that line widths and soft edges are not cut off, then the
// area is limited to the widget.
QRect BallMachineView::_area(QRectF model) const {
    const QRectF px(_m2s(model.topLeft()), _m2s(model.bottomRight()));
    return px.toAlignedRect().adjusted(-3, -3, 3, 3).intersected(rect());
}

QPointF BallMachineView::_proj(const Vec& p) const {
    // Y is flipped from the physics' upward axis to the screen's, and a ball nearer to the viewer
    // is moved outwards from the centre.
    return _c + QPointF(p.x, -p.y) * (_r * (1.0 + p.z * PERSPECTIVE));
}

QPolygonF BallMachineView::_ellipse(QPointF c, double rx, double ry, int segs, double a0, double a1) const {
    QPolygonF out;
    // A full ellipse omits the repeated closing point, while an arc includes both ends: 24
    // segments give 24 points or 25. With y downwards, 0 to PI is the lower, front half and PI to
    // TAU the back one.
    const bool whole = std::abs(a1 - a0 - TAU) < 1e-9;
    const int points = whole ? segs : segs + 1;
    for (int k = 0; k < points; ++k) {
        const double a = a0 + (a1 - a0) * k / segs;
        out.append(_m2s(c + QPointF(rx * std::cos(a), ry * std::sin(a))));
    }
    return out;
}

void BallMachineView::_band(QPainter& p, const QPolygonF& a, const QPolygonF& b, double x0, double width) const {
    // The corner colours depend on x alone, so one horizontal gradient draws every quad.
    QPolygonF poly = a;
    // The second edge is added backwards so that the outline runs round the band instead of
    // crossing itself.
    for (auto it = b.crbegin(); it != b.crend(); ++it) poly.append(*it);
    const double x_px = _c.x() + x0 * _r, w_px = std::max(1.0, width * _r);
    QLinearGradient g(QPointF(x_px, 0), QPointF(x_px + w_px, 0));
    constexpr int STOPS = 20;
    for (int s = 0; s <= STOPS; ++s) {
        const double f = double(s) / STOPS;
        // Brightest at 30 % of the width, as if lit from the left: the left end is mixed about 55
        // % towards the dark colour and the right end fully.
        g.setColorAt(f, KitPaint::mix(GOLD_LIGHT, BAND_DARK, std::pow(std::abs(f - 0.3) / 0.7, 0.7)));
    }
    fill(p, poly, g);
}

void BallMachineView::_paint_back(QPainter& p) const {
    const double r = _r;
    const bool simple = simple_shading();
    auto m = [&](double x, double y) { return _m2s(QPointF(x, y)); };
    auto rect = [&](double x, double y, double w, double h) { return QRectF(m(x, y), QSizeF(w * r, h * r)); };

    if (!simple) soft_glow(p, rect(-1.25, 1.55, 3.1, 0.55), rgbf(0, 0, 0, 0.7));

    // Plinth.
    QPolygonF side = _ellipse({0, 1.6}, 1.02, 0.16, 24, PI, TAU);
    // The back half of the upper ellipse runs left to right and the front half of the lower one
    // right to left, so together they close the outline of the plinth's side.
    side += _ellipse({0, 1.84}, 1.02, 0.16, 24, 0, PI);
    grad_poly(p, side, QColor(0x2a2333), QColor(0x07060a));
    const QPolygonF top = _ellipse({0, 1.6}, 1.02, 0.16, 40, 0, TAU);
    p.setPen(QPen(GOLD, std::max(1.5, 0.018 * r)));
    p.setBrush(NIGHT);
    p.drawPolygon(top);
    line(p, _ellipse({0, 1.80}, 1.02, 0.16, 24, 0, PI), KitPaint::with_alpha(GOLD, 0.8), std::max(1.0, 0.012 * r));

    // Pedestal.
    corner_quad(p, {m(-0.5, 0.96), m(0.5, 0.96), m(0.86, 1.6), m(-0.86, 1.6)},
                {QColor(0xc8922c), QColor(0x6b4508), QColor(0x4a2e05), QColor(0xf2c75a)});
    const std::array<std::pair<double, double>, 2> sheens{{{-0.22, 0.12}, {0.12, 0.05}}};
    const std::array<double, 2> sheen_alpha{0.35, 0.2};
    for (size_t k = 0; k < sheens.size(); ++k) {
        const auto [x0, w] = sheens[k];
        // The sheen widens by 1.7 on the way down, close to the pedestal's own flare from 0.5 to
        // 0.86, so it follows the slanted sides. The strip from -0.22 to -0.10 ends at -0.37 to
        // -0.17.
        fill(p, QPolygonF{m(x0, 0.97), m(x0 + w, 0.97), m(1.7 * (x0 + w), 1.6), m(1.7 * x0, 1.6)},
             rgbf(1, 0.95, 0.7, sheen_alpha[k]));
    }
    line(p, QPolygonF{m(-0.5, 0.96), m(-0.86, 1.6)}, GOLD_LIGHT, std::max(1.0, 0.012 * r));
    line(p, QPolygonF{m(0.5, 0.96), m(0.86, 1.6)}, GOLD_DARK, std::max(1.0, 0.012 * r));
    disc(p, m(0, 1.3), 0.2 * r, GOLD_DARK);
    disc(p, m(0, 1.3), 0.18 * r, QColor(0x120c18));

    // Holder: foot, post and the back of the cup.
    const QPointF foot(1.45, 1.72);
    p.setPen(QPen(GOLD, std::max(1.0, 0.014 * r)));
    p.setBrush(NIGHT);
    p.drawPolygon(_ellipse(foot, 0.26, 0.07, 24, 0, TAU));
    const QPointF hp = HOLDER;
    corner_quad(p, {_m2s(hp + QPointF(-0.05, 0.22)), _m2s(hp + QPointF(0.05, 0.22)), _m2s(foot + QPointF(0.06, 0)),
                    _m2s(foot + QPointF(-0.06, 0))},
                {QColor(0xf2c75a), QColor(0x6b4508), QColor(0x4a2e05), QColor(0xc8922c)});
    const QPointF cup = hp + QPointF(0, 0.9 * BALL_R);
    fill(p, _ellipse(cup, 0.22, 0.075, 24, 0, TAU), QColor(0x2a1c06));
    line(p, _ellipse(cup, 0.22, 0.075, 12, PI, TAU), GOLD_DARK, std::max(1.5, 0.02 * r));

    // The sphere's back.
    disc(p, _c, r, rgbf(0.12, 0.05, 0.22, 0.35));
    if (!simple) soft_glow(p, rect(-0.7, -0.2, 1.4, 1.1), rgbf(0.55, 0.3, 0.9, 0.18));
    KitPaint::arc(p, _c, 0.985 * r, 1.05 * PI, 1.95 * PI, 32, rgbf(1, 1, 1, 0.12), std::max(1.0, 0.012 * r));
    const QPointF inlet = m(INLET.x, -INLET.y);
    disc(p, inlet, 1.25 * BALL_R * r, rgbf(0.85, 0.9, 1.0, 0.08));
    KitPaint::circle(p, inlet, 1.25 * BALL_R * r, 24, rgbf(0.85, 0.92, 1.0, 0.35), std::max(1.0, 0.01 * r));

    // The still parts of the motor and the fan, which the live drawing only
    // ever lays its moving parts beside: the ring around the gears (their
    // teeth end inside it) and the fan's well.
    KitPaint::circle(p, m(0, 1.3), 0.19 * r, 40, GOLD_LIGHT, std::max(1.0, 0.012 * r));
    fill(p, _ellipse({0, 0.84}, 0.42, 0.1, FAN_WELL_STEPS, 0, TAU), QColor(0x0b0810));
}

void BallMachineView::_paint_front(QPainter& p) const {
    const double r = _r;
    const bool simple = simple_shading();
    auto m = [&](double x, double y) { return _m2s(QPointF(x, y)); };

    if (!simple)
        p.drawImage(QRectF(_c.x() - r, _c.y() - r, 2 * r, 2 * r), glass_texture());
    else
        KitPaint::circle(p, _c, 0.97 * r, 48, rgbf(0.86, 0.92, 1.0, 0.25), std::max(2.0, 0.05 * r));
    KitPaint::circle(p, _c, r, 64, rgbf(0.92, 0.97, 1.0, 0.75), std::max(1.5, 0.014 * r));
    KitPaint::arc(p, _c, 0.86 * r, 1.08 * PI, 1.38 * PI, 16, rgbf(1, 1, 1, 0.5), std::max(2.0, 0.05 * r));
    KitPaint::arc(p, _c, 0.78 * r, 1.12 * PI, 1.3 * PI, 12, rgbf(1, 1, 1, 0.22), std::max(1.0, 0.025 * r));
    KitPaint::arc(p, _c, 0.9 * r, 0.08 * PI, 0.28 * PI, 12, rgbf(1, 1, 1, 0.22), std::max(1.0, 0.02 * r));
    if (!simple) soft_glow(p, QRectF(m(-0.62, -0.72), QSizeF(0.3 * r, 0.2 * r)), rgbf(1, 1, 1, 0.55));

    // Collar and rivets.
    const QPolygonF upper = _ellipse({0, 0.93}, 0.56, 0.12, 32, 0, PI);
    const QPolygonF lower = _ellipse({0, 0.93 + 0.08}, 0.52, 0.12, 32, 0, PI);
    _band(p, upper, lower, -0.56, 1.12);
    line(p, upper, GOLD_LIGHT, std::max(1.5, 0.016 * r));
    for (int k = 0; k < 7; ++k) {
        const double a = 0.35 + k * (PI - 0.7) / 6.0;
        disc(p, m(0.54 * std::cos(a), 0.93 + 0.12 * std::sin(a) + 0.045), 0.013 * r, GOLD_DARK);
    }

    _draw_tube(p, simple);
}

void BallMachineView::_draw_tube(QPainter& p, bool simple) const {
    const double r = _r;
    const double w = 2.5 * BALL_R * r;
    const double cut = HOLDER.y() - 1.6 * BALL_R;
    // Hides the part of the tube within the sphere and the part just above the holder, though the
    // ball's path covers both. The path leaves the sphere only once, so the points that remain
    // form one unbroken line.
    auto visible = [&](QPointF q) { return std::hypot(q.x(), q.y()) >= 0.99 && q.y() < cut; };
    QPolygonF pts;
    for (const QPointF& q : _tube)
        if (visible(q)) pts.append(_m2s(q));
    if (pts.size() < 2) return;

    auto normal_at = [&](int i) {
        // At the ends the missing neighbour is replaced by the point itself, which gives a
        // one-sided direction.
        const QPointF a = pts[std::max(0, i - 1)], b = pts[std::min(int(pts.size()) - 1, i + 1)];
        return left_of(unit(b - a));
    };
    auto offset = [&](double by) {
        QPolygonF out;
        for (int i = 0; i < pts.size(); ++i) out.append(pts[i] + normal_at(i) * by);
        return out;
    };

    // The layers go from a dark, wider outline to a faint filling, then the two walls. The tube is
    // 2.5 ball radii wide, which leaves a quarter of a radius on either side of a passing ball.
    line(p, pts, rgbf(0.06, 0.04, 0.1, 0.35), w + 4);
    line(p, pts, rgbf(0.8, 0.88, 1.0, 0.12), w);
    line(p, offset(w / 2), rgbf(0.92, 0.97, 1.0, 0.55), std::max(1.0, 0.01 * r));
    line(p, offset(-w / 2), rgbf(0.92, 0.97, 1.0, 0.4), std::max(1.0, 0.01 * r));
    if (!simple) line(p, offset(0.45 * w / 2), rgbf(1, 1, 1, 0.3), std::max(1.0, 0.018 * r));

    for (const double at : {0.09, 0.42, 0.68, 0.86}) {
        const QPointF q = tube_point(at);
        if (!visible(q)) continue;
        const QPointF c = _m2s(q);
        // The direction comes from two nearby points on the path, so each clamp lies across the
        // tube even on a bend.
        const QPointF ahead = _m2s(tube_point(at + 0.01)), behind = _m2s(tube_point(at - 0.01));
        const QPointF dir = unit(ahead - behind);
        const QPointF n = left_of(dir);
        const QPolygonF bar{c + n * (0.56 * w), c - n * (0.56 * w)};
        line(p, bar, QColor(0x4a4f5a), std::max(3.0, 0.055 * r));
        line(p, bar, QColor(0xaeb5c0), std::max(2.0, 0.038 * r));
        line(p, bar.translated(-dir * (0.008 * r)), rgbf(1, 1, 1, 0.7), std::max(1.0, 0.01 * r));
    }

    const QPointF end = pts.last();
    const QPointF n = left_of(unit(pts.last() - pts[pts.size() - 2]));
    const QPolygonF cap{end + n * (0.6 * w), end - n * (0.6 * w)};
    line(p, cap, GOLD_DARK, std::max(3.0, 0.07 * r));
    line(p, cap, GOLD, std::max(2.0, 0.045 * r));
}

// ---------------------------------------------------------------------------
// Live drawing

void BallMachineView::paintEvent(QPaintEvent*) {
    if (width() < MIN_PAINT_PX) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QString key = QString::number(_layout_generation);
    constexpr auto hints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;
    // Base to the floor shadow's edge.
    _back_layer.draw(p, _area(QRectF(QPointF(-1.3, -1.05), QPointF(1.9, 2.15))), key, [this](QPainter& q) {
        q.setRenderHints(hints);
        _paint_back(q);
    });
    // The order gives the depth: the balls lie over the back layer and under the glass and collar,
    // while _paint_top puts the travelling and the held ball over the front layer.
    _paint_view(p);
    // The sphere and the collar, and the tube over to the holder.
    QRectF front(QPointF(-1.05, -1.05), QPointF(1.05, 1.15));
    // The rectangle has to take in the tube with its clamps and end cap, because the layer holds
    // no more than the area it is given.
    for (const QPointF& at : _tube) front |= QRectF(at - QPointF(0.3, 0.3), QSizeF(0.6, 0.6));
    _front_layer.draw(p, _area(front), key, [this](QPainter& q) {
        q.setRenderHints(hints);
        _paint_front(q);
    });
    _paint_top(p);
    _last_bulb_step = int(3 * _time);
}

int BallMachineView::_chase_step() const {
    const bool drawing = _state == State::SPINNING || _state == State::LANDING;
    // The idle rate has to agree with the factor 3 in _on_frame and paintEvent, which decides when
    // an idle view repaints. A faster rate here would skip lights.
    return int(_time * (drawing ? 14.0 : 3.0));
}

void BallMachineView::_paint_view(QPainter& p) {
    const bool simple = simple_shading();
    _draw_motor(p, simple);
    _draw_fan(p);
    _draw_balls(p);
}

void BallMachineView::_draw_motor(QPainter& p, bool simple) {
    const double r = _r;
    // Three patterns in all: each kept as a picture.
    const int c = _chase_step() % 3;
    _bulb_rows[size_t(c)].draw(p, _area(QRectF(QPointF(-1.1, 1.68), QPointF(1.1, 2.0))), QString::number(_layout_generation),
                               [&](QPainter& q) {
                                   q.setRenderHints(p.renderHints());
                                   _draw_bulbs(q, c, simple);
                               });
    const QPointF hub(0, 1.3);
    _draw_gear(p, hub, 0.15, _gear, QColor(0xd9a640));
    // Turns against the large gear and faster, as the smaller of a meshing pair does. Its centre
    // is 0.125 from the hub, so its tips reach 0.185 and stay inside the still ring at 0.19.
    _draw_gear(p, hub + QPointF(0.11, -0.06), 0.06, -2.4 * _gear, QColor(0xa77a26));
    if (!simple) KitPaint::arc(p, _m2s(hub), 0.16 * r, 1.1 * PI, 1.45 * PI, 10, rgbf(1, 1, 1, 0.35), std::max(1.0, 0.02 * r));
}

void BallMachineView::_draw_bulbs(QPainter& p, int c, bool simple) const {
    const double r = _r;
    for (int k = 0; k < 9; ++k) {
        const double a = 0.18 + k * (PI - 0.36) / 8.0;
        const QPointF at = _m2s(QPointF(0.98 * std::cos(a), 1.74 + 0.15 * std::sin(a)));
        // Three of the nine bulbs are lit: numbers 0, 3 and 6 for c = 0, then 2, 5 and 8, then 1,
        // 4 and 7. The light thus moves one bulb to the right per step, and the fourth step
        // repeats the first.
        const bool lit = (k + c) % 3 == 0;
        if (lit && !simple) {
            const double s = 0.18 * r;
            soft_glow(p, QRectF(at - QPointF(s / 2, s / 2), QSizeF(s, s)), rgbf(1, 0.85, 0.4, 0.8));
        }
        disc(p, at, 0.028 * r, lit ? QColor(0xfff1b0) : QColor(0x8a6a2a));
    }
}

void BallMachineView::_draw_gear(QPainter& p, QPointF at, double g, double turn, const QColor& color) const {
    constexpr int POINTS = 40;
    QPolygonF poly;
    for (int k = 0; k < POINTS; ++k) {
        const double a = turn + TAU * k / POINTS;
        // Two points at the tip and two at the root make one tooth, so 40 points give ten teeth.
        const double d = k % 4 <= 1 ? g : 0.8 * g;
        poly.append(_m2s(at + QPointF(d * std::cos(a), d * std::sin(a))));
    }
    fill(p, poly, color);
    disc(p, _m2s(at), 0.35 * g * _r, UiKit::darkened(color, 0.45));
    disc(p, _m2s(at), 0.15 * g * _r, UiKit::lightened(color, 0.3));
}

void BallMachineView::_draw_fan(QPainter& p) {
    const double r = _r;
    const QPointF c(0, 0.84);
    // Has to be the same ellipse that _paint_back fills, or the rim drawn below would part from
    // the dark well.
    const QPolygonF well = _ellipse(c, 0.42, 0.1, FAN_WELL_STEPS, 0, TAU);
    // The well itself is still and lies under nothing live: the back layer has it.
    // The blades in one call; where they cross, the hub covers them.
    std::array<QLineF, 6> blades;
    for (int k = 0; k < 6; ++k) {
        const double a = _fan + TAU * k / 6.0;
        blades[size_t(k)] = QLineF(_m2s(c), _m2s(c + QPointF(0.38 * std::cos(a), 0.085 * std::sin(a))));
    }
    p.setPen(QPen(rgbf(0.7, 0.62, 0.45, 0.6), std::max(1.0, 0.03 * r), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLines(blades.data(), int(blades.size()));
    // The hub and the rim do not turn.
    _fan_top.draw(p, _area(QRectF(QPointF(-0.46, 0.72), QPointF(0.46, 0.96))), QString::number(_layout_generation),
                  [&](QPainter& q) {
                      q.setRenderHints(p.renderHints());
                      disc(q, _m2s(c), 0.05 * r, GOLD);
                      q.setPen(QPen(KitPaint::with_alpha(GOLD, 0.8), std::max(1.0, 0.012 * r)));
                      q.setBrush(Qt::NoBrush);
                      q.drawPolygon(well);
                  });
}

void BallMachineView::_draw_balls(QPainter& p) const {
    std::array<int, BALLS> order{};
    int count = 0;
    for (int i = 0; i < BALLS; ++i)
        if (_balls[size_t(i)].in_chamber) order[size_t(count++)] = i;
    // Farthest first, so nearer balls cover those behind. Only the first count entries are filled
    // in, and the sort must not go past them.
    std::sort(order.begin(), order.begin() + count,
              [&](int a, int b) { return _balls[size_t(a)].p.z < _balls[size_t(b)].p.z; });
    const double r = _r;
    for (int k = 0; k < count; ++k) {
        const int i = order[size_t(k)];
        const Vec& pos = _balls[size_t(i)].p;
        const double scale = 1.0 + 0.1 * pos.z;
        const QPointF centre = _proj(pos);
        const double rho = BALL_R * r * scale;
        // Height over the floor, 0 at the bottom and 1 from 0.6 upwards. The shadow fades with it,
        // so a ball 0.3 up casts one at half strength.
        const double h = std::clamp((pos.y + INNER) / 0.6, 0.0, 1.0);
        if (h < 0.98) {
            const double s = 2.3 * BALL_R * r * scale;
            const double top = _c.y() + 0.8 * r + 0.08 * r * pos.z - 0.16 * s;
            soft_glow(p, QRectF(centre.x() - s / 2, top, s, 0.32 * s), rgbf(0, 0, 0, 0.6 * (1.0 - h)));
        }
        // A ball at the very back is drawn at 0.89 of its brightness. The front half of the sphere
        // would exceed 1 and is capped.
        _draw_ball(p, i, centre, rho, std::min(1.0, 1.0 + 0.11 * pos.z / INNER));
    }
}

void BallMachineView::_draw_ball(QPainter& p, int i, QPointF centre, double rho, double depth) const {
    const QColor col = LuckyBallRules::color(i + 1);
    const QRectF square(centre.x() - rho, centre.y() - rho, 2 * rho, 2 * rho);
    // Darker at the back: the colour scaled by the depth.
    const int level = int(std::round(std::clamp(depth, 0.0, 1.0) * DEPTH_STEPS));
    // A depth of 0.89 rounds to level 57, so the chamber uses levels 57 to 64 and at most eight
    // pictures per ball. The key stays unique as long as the ball index is below 16.
    const int key = level * 16 + i;
    const QColor shade = scaled(col, level / DEPTH_STEPS);
    if (!PaintCache::keeping()) {
        const QImage fresh = tinted(ball_texture(), shade);
        p.drawImage(square, fresh, QRectF(fresh.rect()));
    } else {
        auto body = _bodies.find(key);
        if (body == _bodies.end()) body = _bodies.insert(key, tinted(ball_texture(), shade));
        p.drawImage(square, *body, QRectF(body->rect()));
    }

    // The plate with the number sits where the ball's own z axis meets its surface. Z.z tells how
    // far it faces the viewer: 1 is straight on, and below 0.12 the plate is not drawn.
    const Vec z = column(_balls[size_t(i)].rot, 2);
    if (z.z > 0.12) {
        const QPointF o = QPointF(z.x, -z.y) * (0.62 * rho);
        const double plate_r = 0.52 * rho;
        // Turns the painter so that x points from the ball's centre to the plate. A tilted disc
        // looks narrower in just that direction, so only the x radius shrinks; at z.z = 0.8 it is
        // 0.8 of the y radius. Near the centre the direction is undefined and any angle would do.
        const double turn = std::hypot(o.x(), o.y()) > 0.001 ? std::atan2(o.y(), o.x()) : 0.0;
        const double face = smoothstep(0.12, 0.42, z.z);
        const QColor plate = KitPaint::mix(scaled(col, depth), scaled(rgbf(0.97, 0.96, 0.93), depth), face);
        p.save();
        p.translate(centre + o);
        p.rotate(turn * 180.0 / PI);
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawEllipse(QPointF(), plate_r * std::max(0.15, z.z), plate_r);
        p.restore();
        // The number fades in between 0.45 and 0.75 and is drawn after the painter is restored, so
        // it stays upright however the ball has rolled.
        if (z.z > 0.45) {
            const int n = i + 1;
            const int size = n <= 9 ? int(std::max(6.0, 1.25 * plate_r)) : int(std::max(6.0, plate_r));
            _draw_number(p, n, size, centre + o,
                         KitPaint::with_alpha(LuckyBallRules::ink(n), std::clamp((z.z - 0.45) / 0.3, 0.0, 1.0)));
        }
    }
    TintPaint::image(p, square, spec_texture(), rgbf(1, 1, 1, 0.95));
}

// Plain glyphs rather than a text path, laid out once per number and size:
// twelve of these every frame.
void BallMachineView::_draw_number(QPainter& p, int n, int size, QPointF at, const QColor& ink) const {
    const QFont font = serif(size);
    // Unique as long as n is below 16. The font comes from the size alone, so the two together
    // identify the laid-out text.
    const int key = size * 16 + n;
    auto it = _numbers.find(key);
    if (it == _numbers.end()) {
        QStaticText text(QString::number(n));
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font);
        it = _numbers.insert(key, text);
    }
    // The static text's top left; the baseline sits BASELINE × size below the centre.
    auto ascent = _ascents.find(size);
    if (ascent == _ascents.end()) ascent = _ascents.insert(size, QFontMetricsF(font).ascent());
    p.setFont(font);
    p.setPen(ink);
    p.drawStaticText(QPointF(at.x() - it->size().width() / 2.0, at.y() + OutlinedText::BASELINE * size - *ascent), *it);
}

void BallMachineView::_paint_top(QPainter& p) const {
    const double r = _r;
    const bool simple = simple_shading();
    // Painted over the finished tube, at full brightness and without the chamber's perspective, as
    // is the held ball, so nothing changes in its look when it passes into the holder.
    if (_path_ball != 0) _draw_ball(p, _path_ball - 1, _m2s(tube_point(_path_u)), BALL_R * r, 1.0);

    const QPointF hp = holder_point();
    const QPointF cup = HOLDER + QPointF(0, 0.9 * BALL_R);
    if (_spot > 0) {
        // The beam begins at the widget's top edge when the holder is too near to it for the full
        // length.
        const double top_y = std::max(0.0, hp.y() - 1.9 * r);
        const QPointF cup_px = _m2s(cup);
        const double bottom_y = cup_px.y() + 0.02 * r;
        const QPolygonF beam{QPointF(hp.x() - 0.06 * r, top_y), QPointF(hp.x() + 0.06 * r, top_y),
                             QPointF(hp.x() + 0.34 * r, bottom_y), QPointF(hp.x() - 0.34 * r, bottom_y)};
        grad_poly(p, beam, rgbf(1, 0.93, 0.7, 0), rgbf(1, 0.9, 0.6, 0.28 * _spot));
        if (!simple) {
            const double s = 0.9 * r;
            soft_glow(p, QRectF(hp - QPointF(s / 2, s / 2), QSizeF(s, s)), rgbf(1, 0.85, 0.45, 0.55 * _spot));
        }
    }
    if (_held != 0) {
        const double b = _hold_bounce;
        // As b falls from 1 to 0 the sine gives two hops and the factor b lowers the second: 0.135
        // model units at b = 0.75 and 0.045 at b = 0.25. At both ends the lift is zero, so the
        // ball starts and finishes in the cup.
        const double lift = std::abs(std::sin(TAU * b)) * b * HOP_HEIGHT;
        _draw_ball(p, _held - 1, hp - QPointF(0, lift * r), BALL_R * r, 1.0);
    }
    // The front of the cup comes after the ball, so the ball looks set into it and not in front of
    // it.
    const QPolygonF lip = _ellipse(cup, 0.22, 0.075, 24, 0, PI);
    _band(p, lip, _ellipse(cup + QPointF(0, 0.06), 0.2, 0.07, 24, 0, PI), cup.x() - 0.22, 0.44);
    line(p, lip, GOLD_LIGHT, std::max(1.0, 0.014 * r));

    if (!_pending_text.isEmpty()) _draw_pending(p);
}

void BallMachineView::_draw_pending(QPainter& p) const {
    const int px = int(std::clamp(0.13 * _r, 11.0, 22.0));
    const QFont font = serif(px);
    const double t = QFontMetricsF(font).horizontalAdvance(_pending_text);
    const QPointF anchor = _m2s(QPointF(0, 0.42));
    // The box leaves 0.8 of the text size on either side of the text and is centred on the anchor,
    // so it grows evenly with a longer text.
    const QRectF box(anchor - QPointF(t / 2 + 0.8 * px, 1.1 * px), QSizeF(t + 1.6 * px, 1.7 * px));
    UiKit::box(rgbf(0.05, 0.02, 0.1, 0.85), int(0.6 * px), GOLD, 1, 0).paint(p, box);
    p.setFont(font);
    p.setPen(GOLD_LIGHT);
    p.drawText(QPointF(anchor.x() - t / 2, anchor.y() + 0.05 * px), _pending_text);
}
