/*
 * Computes where the bowl and its plate are at a given time, with no stored state, so equal
 * arguments give equal poses. pose() and plate_pose() split the clock at lift_start(): before it
 * the bowl follows the seeded shake and the plate is derived from the bowl; after it lift_set()
 * moves the plate and bowl_on() derives the bowl from that. park_pour_set() is a separate pour
 * beside the park, and toward_park() brings any pair of poses home. The sequences end in exactly
 * park_pose() and plate_park_pose().
 */
#include "games/bau_cua_ca_cop/bau_bowl.h"

#include <cmath>
#include <numbers>

#include "engine/seeded_rng.h"
#include "games/dice/motion/quat.h"
#include "games/dice/motion/shaker_lock_path.h"
#include "games/kit/pieces/motion_curves.h"

namespace {
constexpr double PI = std::numbers::pi;
using C = MotionCurves;

// Lets a t that rounding left a hair short of the total still count as the end.
constexpr double END_SLACK_S = 1e-9;
constexpr Vec3 MOUTH_LOCAL{0, BauBowl::HEIGHT, 0};
// The parked mouth point and the air-shake mouth point.
constexpr Vec3 PARK_MOUTH = BauBowl::PARK + Vec3{0, BauBowl::PARK_SCALE * BauBowl::PLATE_H, 0};
constexpr Vec3 AIR_MOUTH{0, BauBowl::AIR_Y + BauBowl::PLATE_H, BauBowl::AIR_DZ};
// The mouth point of the bowl closed on a plate lying on the felt's centre.
constexpr Vec3 TABLE_MOUTH{0, BauBowl::PLATE_H, 0};

// The height added to the straight line is 0 at e = 0 and e = 1 and peaks at h for e = 0.5, so the
// end points stay exact.
Vec3 arc(const Vec3& a, const Vec3& b, double k, double h) {
    const double e = C::s(k);
    return Vec3::lerp(a, b, e) + Vec3{0, h * std::sin(PI * e), 0};
}

// Glides one pose toward a target: the rotation turns the shorter way, the
// size eases, the origin follows an arc of height h.
Xform glide(const Xform& from, const Xform& to, double k, double h) {
    // Rotation and size are blended apart and multiplied back together; a plain blend of the two
    // matrices would distort the bowl in mid-turn.
    const double e = C::s(k);
    const Quat q = Quat::slerp(Quat::from_matrix(from.basis), Quat::from_matrix(to.basis), e);
    const double size = C::lerp(from.basis.size(), to.basis.size(), e);
    return {q.to_matrix() * size, arc(from.origin, to.origin, k, h)};
}
}  // namespace

double BauBowl::_phase(qint64 seed) {
    // The remainder keeps the phase in [0, 2 PI) in a thousand steps: a remainder of 250 gives PI
    // / 2.
    const quint64 h = SeededRng::hash_text(QStringLiteral("bau-bowl:%1").arg(seed));
    return double(h % 1000) / 1000.0 * 2 * PI;
}

double BauBowl::park_pour_yaw() {
    // Only the ground direction counts: d.x = 5.3 and d.z = -3.2 give about 2.11 radians, measured
    // from +z toward +x.
    const Vec3 d = CENTRE - PARK;
    return std::atan2(d.x, d.z);
}

// Poses the upside-down bowl by its mouth centre. Subtracting the turned and scaled MOUTH_LOCAL
// puts that point exactly on mouth, whatever the tilt or size, so the bowl pivots there and not at
// its foot.
Xform BauBowl::at(const Vec3& mouth, double tilt_x, double tilt_z, double size) {
    const Mat3 r = (Mat3::rx(tilt_x) * Mat3::rz(tilt_z) * Mat3::rx(PI)) * size;
    return {r, mouth - r * MOUTH_LOCAL};
}

Xform BauBowl::set_pose(const Vec3& pos, double yaw, double tip, double scale) {
    // The order matters: the tip is applied first and the yaw then turns the tipped plate, so the
    // yaw chooses the side toward which it leans.
    return {(Mat3::ry(yaw) * Mat3::rx(tip)) * scale, pos};
}

Xform BauBowl::bowl_on(const Xform& plate, double open) {
    // In the plate's frame the foot is at 0.09 + 1.05 = 1.14 and the mouth comes down to 0.09, the
    // plate's top. Multiplying by plate at the end hands on its position, tip and scale.
    Xform local{Mat3::rx(PI), {0, PLATE_H + HEIGHT, 0}};
    if (open > 0) {
        // Opens on the hinge at the rim's far point, parallel to x.
        const Vec3 hinge{0, PLATE_H, -R_MOUTH};
        const Mat3 r = Mat3::rx(-open);
        // Moving the origin by hinge - r * hinge leaves the hinge point itself in place while the
        // rest turns about it.
        local = Xform{r, hinge - r * hinge} * local;
    }
    return plate * local;
}

Xform BauBowl::plate_park_pose() { return {Mat3::identity() * PARK_SCALE, PARK}; }

Xform BauBowl::park_pose() { return bowl_on(plate_park_pose()); }

// The inverse of bowl_on() for a closed bowl: it undoes the turnover and sets the plate's top
// centre on the mouth. An opened bowl would give a plate tilted along with it.
Xform BauBowl::_plate_under(const Xform& bowl) {
    const Vec3 m = bowl.apply(MOUTH_LOCAL);
    const Mat3 r = bowl.basis * Mat3::rx(PI);
    return {r, m - r * Vec3{0, PLATE_H, 0}};
}

Xform BauBowl::lock_pose(qint64 seed, double t) {
    if (t <= 0) return park_pose();
    if (t < RISE_S) {
        const double k = t / RISE_S;
        // PARK_MOUTH is the mouth centre of park_pose(), 0.3 * 0.09 above PARK, so the rise sets
        // out from where the parked bowl stands.
        return at(arc(PARK_MOUTH, AIR_MOUTH, k, 0.8), 0, 0, C::lerp(PARK_SCALE, 1, C::s(k)));
    }
    // The path works with mouth points at full size; the callbacks turn each into a bowl pose and
    // give it the outline of the plate carried beneath.
    static constexpr ShakerLockPath PATH{RISE_S, AIR_S, DROP_S, TABLE_LOOP_S, AIR_MOUTH, TABLE_MOUTH, 0.5, 0.3};
    return PATH.pose(
        t, _phase(seed), [](const Vec3& m, double tx, double tz) { return at(m, tx, tz); },
        [](const Xform& bowl) { return plate_outline(_plate_under(bowl)); });
}

Xform BauBowl::plate_lock_pose(qint64 seed, double t) {
    if (t <= 0) return plate_park_pose();
    return _plate_under(lock_pose(seed, t));
}

Xform BauBowl::pour_plate_pose() { return set_pose(POUR_POS, 0, TIP); }

// t counts from lift_start(), not from the start of the shake. Each step subtracts its length
// before the next test: t = 0.65 leaves 0.35 after the lift and 0.1 after the tip, half-way
// through the opening. Here glide is a length in seconds and hides the helper function of that
// name.
BauBowl::Pair BauBowl::lift_set(double t, double glide) {
    // The steps' sums round differently from a caller's 1.5 + glide.
    if (t >= lift_total(glide) - END_SLACK_S) return {park_pose(), plate_park_pose()};
    if (t < LIFT_S) {
        const Xform plate = set_pose(Vec3::lerp(CENTRE, POUR_POS, C::c(t / LIFT_S)));
        return {bowl_on(plate), plate};
    }
    t -= LIFT_S;
    if (t < TIP_S) {
        const Xform plate = set_pose(POUR_POS, 0, TIP * C::s(t / TIP_S));
        return {bowl_on(plate), plate};
    }
    t -= TIP_S;
    if (t < OPEN_S) {
        const Xform plate = pour_plate_pose();
        return {bowl_on(plate, OPEN * C::s(t / OPEN_S)), plate};
    }
    t -= OPEN_S;
    if (t < HOLD_S) {
        const Xform plate = pour_plate_pose();
        return {bowl_on(plate, OPEN), plate};
    }
    t -= HOLD_S;
    // A glide of zero or less must not be divided by; it counts as finished and gives the park
    // poses.
    const double g = glide > 0 ? std::clamp(t / glide, 0.0, 1.0) : 1.0;
    if (g >= 1) return {park_pose(), plate_park_pose()};
    const double e = C::s(g);
    const Xform plate = set_pose(arc(POUR_POS, PARK, g, 0.3), 0, TIP * (1 - e), C::lerp(1, PARK_SCALE, e));
    return {bowl_on(plate, OPEN * (1 - C::s(0, 0.4, g))), plate};
}

Xform BauBowl::lift_pose(qint64, double t, double glide) { return lift_set(t, glide).bowl; }

Xform BauBowl::plate_lift_pose(qint64, double t, double glide) { return lift_set(t, glide).plate; }

Xform BauBowl::park_pour_plate_pose() {
    return set_pose(PARK + Vec3{0, PARK_POUR_RISE, 0}, park_pour_yaw(), TIP, PARK_POUR_SCALE);
}

// Runs the steps of lift_set() beside the park, at 0.55 size and with the plate turned by psi. It
// takes 1.95 s, and a t outside that span gives the park poses.
BauBowl::Pair BauBowl::park_pour_set(double t) {
    const double psi = park_pour_yaw();
    const Xform target = park_pour_plate_pose();
    if (t <= 0 || t >= park_pour_total() - END_SLACK_S) return {park_pose(), plate_park_pose()};
    if (t < LIFT_S) {
        const double k = C::s(t / LIFT_S);
        const Xform plate = set_pose(Vec3::lerp(PARK, target.origin, k), psi * k, 0,
                                     C::lerp(PARK_SCALE, PARK_POUR_SCALE, k));
        return {bowl_on(plate), plate};
    }
    t -= LIFT_S;
    if (t < TIP_S) {
        const Xform plate = set_pose(target.origin, psi, TIP * C::s(t / TIP_S), PARK_POUR_SCALE);
        return {bowl_on(plate), plate};
    }
    t -= TIP_S;
    if (t < OPEN_S) return {bowl_on(target, OPEN * C::s(t / OPEN_S)), target};
    t -= OPEN_S;
    if (t < HOLD_S) return {bowl_on(target, OPEN), target};
    t -= HOLD_S;
    const double k = std::clamp(t / PARK_RETURN_S, 0.0, 1.0);
    if (k >= 1) return {park_pose(), plate_park_pose()};
    const double e = C::s(k);
    const Xform plate = set_pose(Vec3::lerp(target.origin, PARK, e), psi * (1 - e), TIP * (1 - e),
                                 C::lerp(PARK_POUR_SCALE, PARK_SCALE, e));
    return {bowl_on(plate, OPEN * (1 - C::s(0, 0.5, k))), plate};
}

BauBowl::Pair BauBowl::toward_park(const Xform& bowl, const Xform& plate, double k) {
    if (k >= 1) return {park_pose(), plate_park_pose()};
    // The two glide independently, so the start need not have the bowl seated on the plate; the
    // bowl's higher arc carries it over.
    return {glide(bowl, park_pose(), k, 0.25), glide(plate, plate_park_pose(), k, 0.1)};
}

Xform BauBowl::pose(qint64 seed, double t) {
    if (t <= 0) return park_pose();
    if (t < lift_start()) return lock_pose(seed, t);
    // With lift_start() at 3.25, t = 4.5 asks for 1.25 s into the lift, which is 0.5 s into the
    // hold.
    return lift_set(t - lift_start()).bowl;
}

Xform BauBowl::plate_pose(qint64 seed, double t) {
    if (t <= 0) return plate_park_pose();
    if (t < lift_start()) return plate_lock_pose(seed, t);
    return lift_set(t - lift_start()).plate;
}

// Returns 24 transformed points, a mouth and a foot point in turn for every 30 degrees.
QList<Vec3> BauBowl::outline_points(const Xform& xf) {
    QList<Vec3> points;
    points.reserve(24);
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * PI * k / 12;
        points.append(xf.apply({std::cos(a) * R_MOUTH, HEIGHT, std::sin(a) * R_MOUTH}));
        points.append(xf.apply({std::cos(a) * R_FOOT, 0, std::sin(a) * R_FOOT}));
    }
    return points;
}

// The lower ring also uses the full R_PLATE, although the mesh narrows to 0.72 of it at the
// bottom, so the points bound the plate's body as a plain cylinder.
QList<Vec3> BauBowl::plate_outline(const Xform& xf) {
    QList<Vec3> points;
    points.reserve(24);
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * PI * k / 12;
        points.append(xf.apply({std::cos(a) * R_PLATE, 0, std::sin(a) * R_PLATE}));
        points.append(xf.apply({std::cos(a) * R_PLATE, PLATE_H, std::sin(a) * R_PLATE}));
    }
    return points;
}
