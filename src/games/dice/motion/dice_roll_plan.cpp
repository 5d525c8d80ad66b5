/*
 * Works out a whole dice throw in advance, from the launch out to the landing spots and then the
 * slide into the final cluster. build() draws every random value, fixes the start and end poses,
 * and then steps through both phases to record the sideways offsets that keep dice apart, along
 * with the bounce and knock events. pose() and slide_pose() combine closed-form motion with those
 * recorded offsets, so after build() they can be asked for times in any order. The requested face
 * is part of the end pose, and the tumbling is arranged to finish on it.
 */
#include "games/dice/motion/dice_roll_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/seeded_rng.h"

namespace {
constexpr double PI = std::numbers::pi;
// The pass limits bound the push-apart loops, which stop earlier once no pair is too close; a
// crowded layout can reach the limit with some overlap left.
constexpr int MAX_SPREAD_PASSES = 16;
constexpr int MAX_CONTACT_PASSES = 8;
constexpr int MAX_SLIDE_PASSES = 6;
// The least time between two knock events of the same pair, so dice that stay in touch do not
// report one at every sample.
constexpr double KNOCK_SPACING_S = 0.3;

double smoothstep(double a, double b, double x) {
    // Both end tests come before the division, so a equal to b never divides by zero.
    if (x <= a) return 0;
    if (x >= b) return 1;
    const double s = (x - a) / (b - a);
    return s * s * (3 - 2 * s);
}

QPointF limit(const QPointF& v, double cap) {
    const double l = std::hypot(v.x(), v.y());
    return l > cap ? v * (cap / l) : v;
}

// Samples at 0, STEP, ... up to span inclusive.
int sample_count(double span) { return int(std::ceil(span / DiceRollPlan::STEP - 1e-9)) + 1; }

// The unit vector from a to b in the x-z plane, or fallback when they (nearly) coincide.
QPointF apart(const QPointF& a, const QPointF& b, double d, const QPointF& fallback) {
    // At such a small distance the direction is mostly rounding noise, and at zero the division
    // would fail.
    if (d <= 0.01) return fallback;
    return (b - a) / d;
}
}  // namespace

// Exact comparison of doubles, without a tolerance: plans match when their draws and simulated
// offsets are identical.
bool DiceRollPlan::Die::operator==(const Die& o) const {
    return delay == o.delay && contacts == o.contacts && peak == o.peak && roll_axis == o.roll_axis &&
           second_axis == o.second_axis && angles[0] == o.angles[0] && angles[1] == o.angles[1] &&
           rock_axis == o.rock_axis && c0 == o.c0 && c1 == o.c1 && off == o.off && slide_off == o.slide_off;
}

bool DiceRollPlan::operator==(const DiceRollPlan& o) const {
    return faces == o.faces && seed == o.seed && launch == o.launch && reveal == o.reveal && cluster == o.cluster &&
           events == o.events && _dice == o._dice;
}

void DiceRollPlan::build(const QList<int>& faces_in, qint64 seed_in, const Setup& s) {
    faces = faces_in;
    seed = seed_in;
    _count = s.count;
    _die = s.die;
    _rest_y = s.rest_y;
    _flight_s = s.flight_s;
    _first_fall_linear = s.first_fall_linear;
    _start_scale = s.start_scale;
    _min_gap = s.min_gap;
    _slide_s = s.slide_s;
    _slide_stagger = s.slide_stagger;
    _slide_gap = s.slide_gap;
    _radius = s.radius;
    // The random stream depends on s.seed_text alone; seed_in is just stored. Each draw moves the
    // stream on, so adding, removing or reordering draws changes everything drawn after it.
    SeededRng rng(SeededRng::hash_text(s.seed_text));

    const double lim_x = TABLE_W / 2 - 1.1 * _die;
    const double lim_z = TABLE_D / 2 - 1.1 * _die;
    QList<Vec3> spots;
    for (int i = 0; i < _count; ++i) {
        // land_k sets how far from the pour point toward its target a die lands: 0 is the pour
        // point, 1 the target, before the scatter.
        Vec3 p = Vec3::lerp(s.pour_point, s.targets[i].origin, s.land_k);
        p.x += rng.uniform(-0.25, 0.25);
        p.z += rng.uniform(-0.2, 0.2);
        if (s.clamp_landing) {
            p.x = std::clamp(p.x, -lim_x, lim_x);
            p.z = std::clamp(p.z, -lim_z, lim_z);
        }
        p.y = _rest_y;
        spots.append(p);
    }
    // Spaced a little wider than the _min_gap kept in flight, so that dice at their landing spots
    // do not push each other.
    spread(spots, _min_gap + 0.1);

    // Slots: the leftmost landing die leaves from the left end, so paths do not cross.
    QList<int> by_key(_count);
    for (int i = 0; i < _count; ++i) by_key[i] = i;
    std::stable_sort(by_key.begin(), by_key.end(),
                     [&](int a, int b) { return s.slot_key(spots[a]) < s.slot_key(spots[b]); });
    // The inverse of by_key: a sorted order {2, 0, 1} gives slot {1, 2, 0}, so die 2 takes the
    // first start position.
    QList<int> slot(_count);
    for (int k = 0; k < _count; ++k) slot[by_key[k]] = k;

    QList<int> order(_count);
    for (int i = 0; i < _count; ++i) order[i] = i;
    // Shuffles the launch order, which is independent of the start slots; rank then holds each
    // die's turn.
    for (int k = _count - 1; k >= 1; --k) std::swap(order[k], order[rng.range(0, k)]);
    QList<int> rank(_count);
    for (int k = 0; k < _count; ++k) rank[order[k]] = k;

    _dice.resize(_count);
    for (int i = 0; i < _count; ++i) {
        Die& d = _dice[i];
        const Vec3 start = s.start_by_slot[slot[i]];
        // Each draw has its own statement because C++ does not fix the order in which function
        // arguments are evaluated.
        const double ex = rng.uniform(-PI, PI);
        const double ey = rng.uniform(-PI, PI);
        const double ez = rng.uniform(-PI, PI);
        const Quat q = Quat::from_euler_xyz(ex, ey, ez);
        launch.append({q.to_matrix(), start});
        reveal.append({s.basis_for(faces[i], rng.uniform(-0.1, 0.1)), spots[i]});
        // Stored as a fraction of the flight, not in seconds. It must stay below 1, since
        // _progress divides by 1 - delay.
        d.delay = (s.delay_gap * rank[i] + rng.uniform(0, s.delay_jitter)) / _flight_s;
        // Contacts are moments in the die's own 0..1 progress and must keep rising, as _base_pos
        // divides by their differences. Two neighbours can each shift by 0.03, so the first three
        // need more than 0.06 between them.
        for (int k = 0; k < 3; ++k) d.contacts[k] = s.contacts[k] + rng.uniform(-0.03, 0.03);
        d.contacts[3] = s.contacts[3];
        d.peak = rng.uniform(0, 0.02);
        const Vec3 travel = spots[i] - start;
        // Travel crossed with up is the horizontal axis across the path. For travel along +x it is
        // +z, about which a forward roll is a negative turn, hence the minus sign on roll.
        d.roll_axis = Vec3{travel.x, 0, travel.z}.cross({0, 1, 0}).normalized({1, 0, 0});
        const double ax = rng.uniform(-1, 1);
        const double ay = rng.uniform(-1, 1);
        const double az = rng.uniform(-1, 1);
        d.second_axis = Vec3{ax, ay, az}.normalized({0, 1, 0});
        const double roll = -rng.uniform(3, 5) * PI;
        const double second = rng.uniform(1, 2.2) * PI;
        const double sign = rng.uniform(0, 1) < 0.5 ? 1.0 : -1.0;
        d.angles[0] = roll;
        d.angles[1] = second * sign;
        const double rx = rng.uniform(-1, 1);
        const double rz = rng.uniform(-1, 1);
        d.rock_axis = Vec3{rx, 0, rz}.normalized({1, 0, 0});
        // Cancels the spin at progress 0, so that c0 times that spin is exactly the launch
        // orientation. _spin reads the axes and angles of this die, so they must be set first.
        d.c0 = q * _spin(i, 0).conjugate();
        d.c1 = Quat::from_matrix(reveal[i].basis);
    }

    // The cluster is laid out from the spread landing spots. The simulations come last because
    // they read the poses and the per-die values filled in above.
    cluster = s.cluster_for(spots);
    _simulate_contacts();
    _simulate_slide();
}

// Pushes every pair that is too close apart in x and z, each die by half the shortfall plus 0.01.
// With gap 1 and distance 0.6 each moves 0.21, leaving 1.02.
void DiceRollPlan::spread(QList<Vec3>& spots, double gap) const {
    const double lim_x = TABLE_W / 2 - 1.1 * _die;
    const double lim_z = TABLE_D / 2 - 1.1 * _die;
    auto clamp_spot = [&](Vec3& p) {
        p.x = std::clamp(p.x, -lim_x, lim_x);
        p.z = std::clamp(p.z, -lim_z, lim_z);
    };
    for (int pass = 0; pass < MAX_SPREAD_PASSES; ++pass) {
        bool moved = false;
        for (int a = 0; a < spots.size(); ++a) {
            for (int b = a + 1; b < spots.size(); ++b) {
                const QPointF pa(spots[a].x, spots[a].z), pb(spots[b].x, spots[b].z);
                const double d = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
                if (d >= gap) continue;
                const QPointF n = apart(pa, pb, d, {1, 0});
                const double push = (gap - d) / 2 + 0.01;
                spots[a].x -= n.x() * push;
                spots[a].z -= n.y() * push;
                spots[b].x += n.x() * push;
                spots[b].z += n.y() * push;
                // Clamping can undo part of a push at the table's edge, and a push can crowd a
                // third die, so the pairs are checked again in the next pass.
                clamp_spot(spots[a]);
                clamp_spot(spots[b]);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

// Turns flight time into the die's own progress: 0 until its delay, 1 at the end of the flight.
// With delay 0.2, half the flight gives (0.5 - 0.2) / 0.8 = 0.375.
double DiceRollPlan::_progress(int i, double t) const {
    const double d = _dice[i].delay;
    return std::clamp((t / _flight_s - d) / (1 - d), 0.0, 1.0);
}

bool DiceRollPlan::revealed(int i, double t) const { return t >= _dice[i].delay * _flight_s; }

Vec3 DiceRollPlan::_base_pos(int i, double x) const {
    const Die& d = _dice[i];
    const Vec3 start = launch[i].origin;
    const Vec3 land = reveal[i].origin;
    const double h = std::clamp(x / d.contacts[3], 0.0, 1.0);
    // Sideways travel starts fast and slows to a stop at the last contact, across all the bounces.
    Vec3 p = Vec3::lerp(start, land, 1 - std::pow(1 - h, 2.2));
    const double amps[4] = {0, 0.75 * _die, 0.3 * _die, 0.1 * _die};
    if (x <= d.contacts[0]) {
        const double k = x / d.contacts[0];
        // At k = 1 the height is exactly _rest_y whatever the mix of linear and quadratic fall, so
        // the first bounce joins on without a jump.
        p.y = start.y + (_rest_y - start.y) * (_first_fall_linear * k + (1 - _first_fall_linear) * k * k) +
              d.peak * 4 * k * (1 - k);
        return p;
    }
    p.y = _rest_y;
    for (int m = 1; m <= 3; ++m) {
        if (x <= d.contacts[m]) {
            const double s = (x - d.contacts[m - 1]) / (d.contacts[m] - d.contacts[m - 1]);
            // The factor 4s(1 - s) is 0 at both contacts and 1 midway, so each hop peaks at its
            // own amplitude; after the last contact the height stays at _rest_y.
            p.y = _rest_y + amps[m] * 4 * s * (1 - s);
            break;
        }
    }
    return p;
}

Quat DiceRollPlan::_spin(int i, double x) const {
    const Die& d = _dice[i];
    // The share of the tumble still to come, from 1 at the start to 0 at SPIN_END. Without the min
    // the base would turn negative later, and pow would give NaN.
    const double k = std::pow(1 - std::min(x / SPIN_END, 1.0), 2.2);
    return Quat::from_axis_angle(d.roll_axis, d.angles[0] * k) * Quat::from_axis_angle(d.second_axis, d.angles[1] * k);
}

Mat3 DiceRollPlan::_rotation(int i, double x) const {
    const Die& d = _dice[i];
    if (x < SPIN_END) {
        // The carrier blends from c0 to c1 while the spin dies away, so the product reaches c1,
        // the requested face, at SPIN_END.
        const Quat carrier = Quat::slerp(d.c0, d.c1, smoothstep(0.04, SPIN_END, x));
        return (carrier * _spin(i, x)).normalized().to_matrix();
    }
    const double r = (x - SPIN_END) / (1 - SPIN_END);
    // A small fading wobble of less than 0.08 radians; it is zero at both ends, so the die neither
    // jumps at SPIN_END nor ends tilted.
    const double rock = 0.08 * std::sin(2 * PI * r) * std::pow(1 - r, 1.5);
    return (Quat::from_axis_angle(d.rock_axis, rock) * d.c1).normalized().to_matrix();
}

// Grows the die from _start_scale to full size at its first contact. With a start scale of 0.4,
// halfway there gives 0.4 + 0.6 * 0.75 = 0.85.
double DiceRollPlan::scale_at(int i, double t) const {
    const double x = _progress(i, t);
    const double c0 = _dice[i].contacts[0];
    if (x >= c0) return 1;
    const double k = 1 - x / c0;
    return _start_scale + (1 - _start_scale) * (1 - k * k);
}

// The height of the centre when the rounded cube touches the table: the inner cube's reach along
// the vertical plus the rounding radius. With radius 0.2 a flat die needs 0.5 of its edge, one
// balanced on an edge about 0.3 * 1.414 + 0.2 = 0.62. The basis must be unscaled.
double DiceRollPlan::support(const Mat3& b) const {
    return ((0.5 - _radius) * (std::abs(b.c0.y) + std::abs(b.c1.y) + std::abs(b.c2.y)) + _radius) * _die;
}

Vec3 DiceRollPlan::on_felt(const Vec3& p, double scale) const {
    const double h = 0.75 * _die * scale;
    return {std::clamp(p.x, -(TABLE_W / 2 - h), TABLE_W / 2 - h), p.y,
            std::clamp(p.z, -(TABLE_D / 2 - h), TABLE_D / 2 - h)};
}

Vec3 DiceRollPlan::_supported(const Vec3& p, const Mat3& basis, double scale) const {
    const double sup = support(basis) * scale;
    // The correction for tilt is full at rest height and gone 0.6 of a die above it, so it does
    // not disturb high flight; the max still keeps the die from sinking into the table.
    const double fade = std::clamp(1 - (p.y - _rest_y) / (0.6 * _die), 0.0, 1.0);
    return {p.x, std::max(p.y + (sup - _rest_y) * fade, sup), p.z};
}

QPointF DiceRollPlan::_sample(const QList<QPointF>& samples, double t) {
    if (samples.isEmpty()) return {};
    const double at = std::clamp(t / STEP, 0.0, double(samples.size() - 1));
    // Time is clamped to the recorded range; on the last sample lo equals hi and f is 0, so
    // nothing is read past the end.
    const int lo = int(std::floor(at));
    const int hi = std::min(lo + 1, int(samples.size()) - 1);
    const double f = at - lo;
    return samples[lo] * (1 - f) + samples[hi] * f;
}

Xform DiceRollPlan::pose(int i, double t) const {
    // Returns the stored pose itself, so the landing is exact and free of rounding from the
    // formulas.
    if (t >= _flight_s) return reveal[i];
    const double x = _progress(i, t);
    const Mat3 basis = _rotation(i, x);
    Vec3 p = _base_pos(i, x);
    const QPointF off = _sample(_dice[i].off, t);
    p.x += off.x();
    p.z += off.y();
    const double scale = scale_at(i, t);
    // Applied only from the first contact on, so a start position beyond the table's edge is left
    // alone.
    if (x >= _dice[i].contacts[0]) p = on_felt(p, scale);
    return {basis, _supported(p, basis, scale)};
}

void DiceRollPlan::_simulate_contacts() {
    for (int i = 0; i < _count; ++i) {
        // Inverts _progress to get the time of each contact: delay 0.2 and contact 0.5 give 0.2 +
        // 0.5 * 0.8 = 0.6 of the flight.
        const Die& d = _dice[i];
        for (double c : d.contacts)
            events.append({(d.delay + c * (1 - d.delay)) * _flight_s, Event::Kind::Bounce, i, -1});
    }
    QList<QPointF> a(_count), v(_count);
    // Starting at -1 lets the first knock of a pair pass the spacing test even at time 0.
    QList<double> last_knock(_count * _count, -1.0);
    QList<Vec3> base(_count), test(_count);
    QList<double> x(_count);
    const int samples = sample_count(_flight_s);
    for (int s = 0; s < samples; ++s) {
        const double t = s * STEP;
        const double u = t / _flight_s;
        // The weight of the offsets falls to 0 by 90% of the flight, so every die still ends on
        // its planned spot.
        const double w = 1 - smoothstep(0.6, 0.9, u);
        const double cap = 0.3 + 0.8 * w;
        for (int i = 0; i < _count; ++i) {
            v[i] *= 0.9;
            a[i] = limit(a[i] * 0.99 + v[i] * STEP, cap);
            x[i] = _progress(i, t);
            base[i] = _supported(_base_pos(i, x[i]), _rotation(i, x[i]), scale_at(i, t));
            test[i] = base[i] + Vec3{a[i].x() * w, 0, a[i].y() * w};
            if (x[i] >= _dice[i].contacts[0]) test[i] = on_felt(test[i], scale_at(i, t));
        }
        // Offsets are multiplied by w when applied, so pushes are divided by it to have their full
        // effect; the lower bound of 0.25 limits that boost to four times.
        const double k = 1 / std::max(w, 0.25);
        for (int pass = 0; pass < MAX_CONTACT_PASSES; ++pass) {
            bool pushed = false;
            for (int ia = 0; ia < _count; ++ia) {
                for (int ib = ia + 1; ib < _count; ++ib) {
                    // Dice take part only after 60% of their first fall, so those waiting or just
                    // leaving are not pushed.
                    if (x[ia] < 0.6 * _dice[ia].contacts[0] || x[ib] < 0.6 * _dice[ib].contacts[0]) continue;
                    const QPointF pa(test[ia].x, test[ia].z), pb(test[ib].x, test[ib].z);
                    const double d = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
                    // Nearly a die's height apart, one die passes over the other without contact.
                    if (d >= _min_gap || std::abs(test[ia].y - test[ib].y) > 0.95 * _die) continue;
                    const QPointF n = apart(pa, pb, d, {1, 0});
                    const double push = (_min_gap - d) / 2 + 0.002;
                    a[ia] = limit(a[ia] - n * push * k, cap);
                    a[ib] = limit(a[ib] + n * push * k, cap);
                    test[ia] = base[ia] + Vec3{a[ia].x() * w, 0, a[ia].y() * w};
                    test[ib] = base[ib] + Vec3{a[ib].x() * w, 0, a[ib].y() * w};
                    // The kick is given in the first pass alone; repeated passes over one sample
                    // would add it again.
                    if (pass == 0 && u < 0.65) {
                        v[ia] -= n * 0.6;
                        v[ib] += n * 0.6;
                    }
                    double& last = last_knock[ia * _count + ib];
                    if (u > 0.15 && t - last > KNOCK_SPACING_S) {
                        last = t;
                        events.append({t, Event::Kind::Knock, ia, ib});
                    }
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
        // One entry per sample, already weighted, so _sample can find it by time and pose() can
        // add it as it is.
        for (int i = 0; i < _count; ++i) _dice[i].off.append(a[i] * w);
    }
    // Bounces were appended die by die before the knocks, so the list has to be put in time order.
    std::stable_sort(events.begin(), events.end(), [](const Event& l, const Event& r) { return l.t < r.t; });
}

double DiceRollPlan::_slide_e(int i, double t) const {
    const double span = _slide_s - _slide_stagger * (_count - 1);
    return smoothstep(0, 1, std::clamp((t - _slide_stagger * i) / span, 0.0, 1.0));
}

void DiceRollPlan::_simulate_slide() {
    QList<QPointF> a(_count);
    QList<double> cluster_scale(_count);
    for (int i = 0; i < _count; ++i) cluster_scale[i] = cluster[i].basis.size();
    const int samples = sample_count(_slide_s);
    for (int s = 0; s < samples; ++s) {
        const double t = s * STEP;
        const double w = 1 - smoothstep(0.7, 1.0, t / _slide_s);
        QList<QPointF> base(_count);
        QList<double> size(_count);
        for (int i = 0; i < _count; ++i) {
            const double e = _slide_e(i, t);
            const Vec3 p = Vec3::lerp(reveal[i].origin, cluster[i].origin, e);
            base[i] = {p.x, p.z};
            size[i] = 1 + (cluster_scale[i] - 1) * e;
        }
        // Once the weight is nearly 0 a push would hardly show, so the passes are skipped and the
        // dice settle into the cluster.
        for (int pass = 0; pass < MAX_SLIDE_PASSES && w >= 0.02; ++pass) {
            bool pushed = false;
            for (int ia = 0; ia < _count; ++ia) {
                for (int ib = ia + 1; ib < _count; ++ib) {
                    const QPointF pa = base[ia] + a[ia] * w, pb = base[ib] + a[ib] * w;
                    // The required distance follows the mean size of the two dice as they scale
                    // toward the cluster.
                    const double gap = _slide_gap * (size[ia] + size[ib]) / 2;
                    const double d = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
                    if (d >= gap) continue;
                    const QPointF n = apart(pa, pb, d, {0, 1});
                    const double push = (gap - d) / 2 / std::max(w, 0.2) + 0.002;
                    a[ia] -= n * push;
                    a[ib] += n * push;
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
        for (int i = 0; i < _count; ++i) _dice[i].slide_off.append(a[i] * w);
    }
}

Xform DiceRollPlan::slide_pose(int i, double t) const {
    if (t >= _slide_s) return cluster[i];
    const double e = _slide_e(i, t);
    const Quat q = Quat::slerp(Quat::from_matrix(reveal[i].basis), Quat::from_matrix(cluster[i].basis), e);
    // Size is blended apart from the rotation and multiplied back in, since a unit quaternion
    // carries no scale.
    const double size = reveal[i].basis.size() + (cluster[i].basis.size() - reveal[i].basis.size()) * e;
    Vec3 p = Vec3::lerp(reveal[i].origin, cluster[i].origin, e);
    const QPointF off = _sample(_dice[i].slide_off, t);
    p.x += off.x();
    p.z += off.y();
    return {q.to_matrix() * size, p};
}

QList<int> DiceRollPlan::counts(const QList<int>& faces) {
    // Values outside 0..5 are not counted here, whereas cluster_places clamps them into the
    // nearest group: a 7 is skipped here but placed with the fives there.
    QList<int> n(6, 0);
    for (int f : faces)
        if (f >= 0 && f < 6) ++n[f];
    return n;
}

QList<DiceRollPlan::ClusterPlace> DiceRollPlan::cluster_places(const QList<int>& faces, const QList<Vec3>& from) {
    QList<ClusterPlace> places(faces.size());
    // Positions are used only when there is one per face; otherwise each group keeps its input
    // order.
    const bool ordered = from.size() == faces.size();
    for (int f = 0; f < 6; ++f) {
        QList<int> group;
        for (int i = 0; i < faces.size(); ++i)
            if (std::clamp(faces[i], 0, 5) == f) group.append(i);
        if (group.isEmpty()) continue;
        if (ordered) {
            auto by_x = [&](int l, int r) { return from[l].x < from[r].x; };
            if (group.size() > 3) {
                // More than three dice form two rows: the three with the smallest z come first,
                // then each row is sorted by x. Of five dice, places 0 to 2 are the first row and
                // 3 and 4 the second.
                std::stable_sort(group.begin(), group.end(), [&](int l, int r) { return from[l].z < from[r].z; });
                std::stable_sort(group.begin(), group.begin() + 3, by_x);
                std::stable_sort(group.begin() + 3, group.end(), by_x);
            } else {
                std::stable_sort(group.begin(), group.end(), by_x);
            }
        }
        for (int k = 0; k < group.size(); ++k) places[group[k]] = {int(group.size()), k};
    }
    return places;
}
