/*
 * Computes the cup's place and tilt for any moment, with no stored state. pose() covers the whole
 * round: it hands the time before lift_start() to lock_pose() and the rest, counted from zero
 * again, to lift_pose(). The park pour and the return have their own clocks. The keyframes built
 * here go through at(), which places the cup by its mouth.
 */
#include "games/jhandi_munda/jhandi_cup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/seeded_rng.h"
#include "games/dice/motion/shaker_lock_path.h"
#include "games/kit/pieces/motion_curves.h"

namespace {
constexpr double PI = std::numbers::pi;
using C = MotionCurves;

constexpr Vec3 MOUTH_LOCAL{0, JhandiCup::HEIGHT, 0};
constexpr Vec3 AIR_MOUTH{0, JhandiCup::AIR_Y, JhandiCup::AIR_DZ};
constexpr Vec3 PARK_POUR_MOUTH = JhandiCup::PARK + Vec3{0, JhandiCup::PARK_POUR_RAISE, 0};

// The hump 4e(1 - e) is 0 at both ends and 1 at e = 0.5, so h = 0.4 raises the middle of the path
// by 1.1 * 0.4 = 0.44.
Vec3 arc(const Vec3& a, const Vec3& b, double k, double h) {
    const double e = C::s(k);
    return Vec3::lerp(a, b, e) + Vec3{0, JhandiCup::ARC_H * h * 4 * e * (1 - e), 0};
}
}  // namespace

// The same seed gives the same angle, so a round's motion can be repeated. A remainder of 250
// becomes a quarter turn.
double JhandiCup::_phase(qint64 seed) {
    const quint64 h = SeededRng::hash_text(QStringLiteral("jhandi-cup:%1").arg(seed));
    return double(h % 1000) / 1000.0 * 2 * PI;
}

// The half turn puts the cup mouth down at zero tilt. Subtracting the rotated and scaled mouth
// offset keeps the mouth's centre exactly on the given point, whatever the tilt or size.
Xform JhandiCup::at(const Vec3& mouth, double tilt_x, double tilt_z, double size) {
    const Mat3 r = (Mat3::rx(tilt_x) * Mat3::rz(tilt_z) * Mat3::rx(PI)) * size;
    return {r, mouth - r * MOUTH_LOCAL};
}

Xform JhandiCup::park_pose() { return at(PARK); }

Xform JhandiCup::pose(qint64 seed, double t) {
    if (t <= 0 || t >= TOTAL_S) return park_pose();
    if (t < lift_start()) return lock_pose(seed, t);
    // At t = 4.0 the lift clock reads 0.55: the 0.35 s lift is over and the tip is 0.2 s into its
    // 0.25 s.
    return lift_pose(seed, t - lift_start());
}

Xform JhandiCup::lock_pose(qint64 seed, double t) {
    if (t <= 0) return park_pose();
    if (t < RISE_S) return at(arc(PARK, AIR_MOUTH, t / RISE_S, 0.4));
    static constexpr ShakerLockPath PATH{RISE_S, AIR_S, DROP_S, TABLE_LOOP_S, AIR_MOUTH, CENTRE, 0.55, 0.32};
    return PATH.pose(
        t, _phase(seed), [](const Vec3& m, double tx, double tz) { return at(m, tx, tz); }, outline_points);
}

Xform JhandiCup::pour_pose() { return at(POUR_MOUTH, -TIP); }

Xform JhandiCup::lift_pose(qint64, double t) {
    if (t < LIFT_S) return at(Vec3::lerp(CENTRE, POUR_MOUTH, C::c(t / LIFT_S)));
    // Each finished stage is taken off t, so every later test compares with that stage's own
    // length.
    t -= LIFT_S;
    if (t < TIP_S) return at(POUR_MOUTH, -TIP * C::s(t / TIP_S));
    t -= TIP_S;
    if (t < POUR_HOLD) return pour_pose();
    const double k = std::clamp((t - POUR_HOLD) / GLIDE_S, 0.0, 1.0);
    if (k >= 1) return park_pose();
    return at(arc(POUR_MOUTH, PARK, k, 0.4), -TIP * (1 - C::s(0, 0.6, k)));
}

// Tips about z, where the pour over the table tips about x.
Xform JhandiCup::park_pour_pose() { return at(PARK_POUR_MOUTH, 0, -TIP); }

Xform JhandiCup::park_pour_at(double t) {
    if (t <= 0) return park_pose();
    if (t < LIFT_S) return at(Vec3::lerp(PARK, PARK_POUR_MOUTH, C::s(t / LIFT_S)));
    t -= LIFT_S;
    if (t < TIP_S) return at(PARK_POUR_MOUTH, 0, -TIP * C::s(t / TIP_S));
    t -= TIP_S;
    if (t < POUR_HOLD) return park_pour_pose();
    const double raw = std::clamp((t - POUR_HOLD) / PARK_POUR_DOWN_S, 0.0, 1.0);
    if (raw >= 1) return park_pose();
    const double k = C::s(raw);
    return at(Vec3::lerp(PARK_POUR_MOUTH, PARK, k), 0, -TIP * (1 - k));
}

Xform JhandiCup::return_pose(const Xform& from, double t) {
    const double k = std::clamp(t / RETURN_S, 0.0, 1.0);
    if (k >= 1) return park_pose();
    // Only the mouth's position is taken from the starting pose; its tilt and size are not carried
    // into the arc.
    return at(arc(from.apply(MOUTH_LOCAL), PARK, k, 0.5));
}
