#include "horse_pose.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TAU = 2.0 * M_PI;

double lerp(double a, double b, double w) { return a + (b - a) * w; }
double smooth(double w) { return w * w * (3.0 - 2.0 * w); }
double frac(double x) { return x - std::floor(x); }

QPointF bezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double s) {
    const double u = 1.0 - s;
    return p0 * (u * u * u) + p1 * (3 * u * u * s) + p2 * (3 * u * s * s) + p3 * (s * s * s);
}

// One leg over the stride: planted and sliding back for `duty` of the
// cycle from its footfall at `start`, then lifted and carried forward.
struct Stride {
    double root_x;       // x the stride is centred on
    double reach;        // footfall ahead of root_x
    double push;         // lift-off behind root_x
    QPointF lift;        // first swing control point, relative to lift-off
    QPointF carry;       // second swing control point, relative to footfall
    double stance_angle; // pastern at footfall
    double fold_angle;   // pastern at the middle of the swing
};

void place(HorsePose& p, int leg, const Stride& s, double phase, double start, double duty) {
    const double u = frac(phase - start);
    const double g = HorsePose::GROUND;
    if (u < duty) {
        const double w = u / duty;
        p.hoof[leg] = QPointF(lerp(s.root_x + s.reach, s.root_x - s.push, w), g);
        // The fetlock sinks at mid-stance and the hoof rolls over its toe at the end.
        p.pastern[leg] = s.stance_angle - 0.35 * std::sin(M_PI * w) + (w > 0.8 ? (w - 0.8) * 2.5 : 0.0);
        return;
    }
    const double w = (u - duty) / (1.0 - duty);
    const QPointF off(s.root_x - s.push, g);
    const QPointF on(s.root_x + s.reach, g);
    p.hoof[leg] = bezier(off, off + s.lift, on + s.carry, on, smooth(w));
    p.pastern[leg] = lerp(s.fold_angle, s.stance_angle, smooth(std::clamp(2.0 * w - 0.6, 0.0, 1.0))) +
                     (w < 0.3 ? (0.3 - w) * 2.0 : 0.0);
}

}  // namespace

HorsePose HorsePose::standing(double t) {
    HorsePose p;
    const double a = TAU * t;
    p.bob = 1.5 * std::sin(a);
    p.pitch = 0.0;
    p.neck = -0.95 + 0.05 * std::sin(a);
    p.head = 1.30 + 0.06 * std::sin(a + 0.8);
    p.ears = 0.15 + 0.15 * std::sin(a * 2.0);
    p.tail_lift = 0.05;
    p.tail_wave = 0.6 * std::sin(a);
    p.hoof = {QPointF(238, GROUND), QPointF(575, GROUND), QPointF(262, GROUND), QPointF(552, GROUND)};
    p.pastern = {1.15, 1.2, 1.15, 1.2};
    p.crouch = 0.25;
    p.hands = 0.0;
    p.rider_bob = 0.0;
    return p;
}

HorsePose HorsePose::gallop(double t, double drive) {
    HorsePose p;
    const double a = TAU * t;
    const double reach = 1.0 + 0.18 * drive;
    // The body is lowest while the forelegs carry it and rises into the suspension.
    p.bob = 9.0 * std::cos(a - TAU * 0.48);
    p.pitch = 0.035 * std::sin(a - TAU * 0.10);
    p.neck = -0.52 + 0.10 * drive * -1.0 + 0.09 * std::cos(a - TAU * 0.95);
    p.head = 1.02 + 0.08 * std::cos(a - TAU * 0.55);
    p.ears = 0.55 + 0.35 * drive;
    p.tail_lift = 0.85 + 0.1 * drive;
    p.tail_wave = std::sin(a);
    const Stride fore{548, 118 * reach, 112 * reach, QPointF(10, -150), QPointF(95, -125), 1.10, 3.6};
    const Stride hind{252, 92 * reach, 160 * reach, QPointF(-25, -95), QPointF(70, -85), 1.05, 2.6};
    // Four-beat gallop on the near lead: far hind, near hind, far fore, near fore.
    const double duty = 0.30;
    place(p, FAR_HIND, Stride{hind.root_x - 14, hind.reach, hind.push, hind.lift, hind.carry, hind.stance_angle,
                              hind.fold_angle},
          t, 0.00, duty);
    place(p, NEAR_HIND, hind, t, 0.10, duty);
    place(p, FAR_FORE, Stride{fore.root_x + 16, fore.reach, fore.push, fore.lift, fore.carry, fore.stance_angle,
                              fore.fold_angle},
          t, 0.30, duty);
    place(p, NEAR_FORE, fore, t, 0.40, duty);
    p.crouch = 1.0 + 0.3 * drive;
    // Hands follow the horse's head; when driving they push out and back each stride.
    p.hands = 6.0 * std::cos(a - TAU * 0.55) + drive * 14.0 * std::sin(a - TAU * 0.2);
    p.rider_bob = -0.6 * p.bob;
    return p;
}

HorsePose HorsePose::mix(const HorsePose& a, const HorsePose& b, double w) {
    HorsePose p;
    p.bob = lerp(a.bob, b.bob, w);
    p.pitch = lerp(a.pitch, b.pitch, w);
    p.neck = lerp(a.neck, b.neck, w);
    p.head = lerp(a.head, b.head, w);
    p.ears = lerp(a.ears, b.ears, w);
    p.tail_lift = lerp(a.tail_lift, b.tail_lift, w);
    p.tail_wave = lerp(a.tail_wave, b.tail_wave, w);
    for (int i = 0; i < 4; ++i) {
        p.hoof[i] = a.hoof[i] + (b.hoof[i] - a.hoof[i]) * w;
        p.pastern[i] = lerp(a.pastern[i], b.pastern[i], w);
    }
    p.crouch = lerp(a.crouch, b.crouch, w);
    p.hands = lerp(a.hands, b.hands, w);
    p.rider_bob = lerp(a.rider_bob, b.rider_bob, w);
    return p;
}

HorsePose HorsePose::of(const QString& anim, int i, int n) {
    const double t = n > 0 ? static_cast<double>(i) / n : 0.0;
    if (anim == QLatin1String("idle")) return standing(t);
    if (anim == QLatin1String("run")) return gallop(t, 0.0);
    if (anim == QLatin1String("speedrun")) return gallop(t, 1.0);
    // The start: from the stand, the horse sits back, lifts its forehand and
    // breaks into the gallop, ending in a stride of the run.
    const double w = n > 1 ? static_cast<double>(i) / (n - 1) : 1.0;
    HorsePose p = mix(standing(0.0), gallop(0.12 + 0.85 * w, 0.0), smooth(std::min(1.0, w * 1.25)));
    p.pitch -= 0.09 * std::sin(M_PI * std::min(1.0, w * 1.4));
    p.bob += 10.0 * std::sin(M_PI * std::min(1.0, w * 1.4));
    return p;
}
