/*
 * Moves a wheel and its pointer forward one time step at a time. start_spin and begin_landing only
 * set up the motion; step then turns the wheel by the rule of the current state, compares the
 * divider index with the last one seen, and passes any crossing on to the pointer's spring. step
 * never changes the state: after it returns true the wheel stays in LANDING until seat, stop or
 * another landing is called.
 */
#include "games/wheels/wheel_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double TAU = 2.0 * std::numbers::pi;
// A start speed this small counts as starting from rest.
constexpr double FROM_REST = 0.5;
constexpr double LONG_LANDING_S = 3.0;
}  // namespace

WheelMotion::WheelMotion(int segments) : _step(TAU / std::max(1, segments)) { _last_divider = divider_index(); }

// fmod keeps the sign of its input, so -1 stays -1 and is then lifted by a full turn to about
// 5.28.
double WheelMotion::wrap(double a) {
    double w = std::fmod(a, TAU);
    if (w < 0) w += TAU;
    return w;
}

// The half step puts the edges midway around angle 0: with 8 segments, index 0 covers -22.5 up to
// 22.5 degrees. It keeps growing over whole turns, as step leaves rotation unwrapped.
int WheelMotion::divider_index() const { return int(std::floor((rotation + _step / 2) / _step)); }

bool WheelMotion::start_spin(bool reduced_motion) {
    if (state == State::SPINNING || state == State::LANDING) return false;
    state = State::SPINNING;
    // The smaller value wins, so a wheel idling at 0.12 is thrown to -1.1 and swings back before
    // it runs up.
    if (!reduced_motion) velocity = std::min(velocity, WINDUP);
    return true;
}

void WheelMotion::begin_landing(double to, double seconds) {
    Landing l;
    l.a0 = rotation;
    l.seconds = seconds;
    l.m0 = std::max(velocity, 0.0) * TRAVEL * seconds;
    const double base = wrap(to - l.a0);
    // With the travel near m0 / 2 the deceleration is even.
    int turns = std::max(1, int(std::lround((l.m0 / 2 - base) / TAU)));
    if (l.m0 < FROM_REST) turns = seconds >= LONG_LANDING_S ? 2 : 1;
    // At 9 rad/s over 5 s, m0 is 38.7; with a base of 1, (19.35 - 1) / TAU rounds to 3 turns and
    // dist is about 19.85.
    l.dist = base + turns * TAU;
    l.target = l.a0 + l.dist;
    _landing = l;
    state = State::LANDING;
}

double WheelMotion::landing_angle(const Landing& l, double p) {
    p = std::clamp(p, 0.0, 1.0);
    if (p < TRAVEL) {
        const double q = p / TRAVEL;
        // A cubic that leaves a0 with slope m0 and reaches a0 + dist with slope 0, so the spin
        // hands over without a jump in speed.
        return l.a0 + l.m0 * (q * q * q - 2 * q * q + q) + l.dist * (3 * q * q - 2 * q * q * q);
    }
    const double u = (p - TRAVEL) / (1.0 - TRAVEL);
    return l.target + OSC * std::sin(TAU * u) * (1 - u) * (1 - u);
}

void WheelMotion::seat(double to) {
    state = State::SEATED;
    rotation = wrap(to);
    velocity = 0.0;
    _last_divider = divider_index();
}

void WheelMotion::stop() {
    if (state == State::SPINNING || state == State::LANDING) state = State::IDLE;
}

bool WheelMotion::step(double dt, bool ambient_motion, const std::function<void(double)>& tick) {
    bool landed = false;
    if (state == State::SPINNING) {
        // The exponential makes the speed independent of how time is cut into frames; after 0.7 s
        // about 37% of the gap is left.
        velocity = SPIN_SPEED + (velocity - SPIN_SPEED) * std::exp(-dt / SPIN_UP_TAU);
        rotation += velocity * dt;
    } else if (state == State::IDLE) {
        const double target = ambient_motion ? IDLE_SPEED : 0.0;
        velocity = target + (velocity - target) * std::exp(-dt / COAST_TAU);
        // Coasting to a stop ends, or the wheel would be repainted forever for nothing.
        if (target == 0.0 && std::abs(velocity) < REST_SPEED) velocity = 0.0;
        rotation += velocity * dt;
    } else if (state == State::SEATED) {
        velocity = 0.0;
    } else {
        _landing.elapsed += dt;
        const double p = _landing.seconds > 0 ? _landing.elapsed / _landing.seconds : 1.0;
        const double before = rotation;
        rotation = landing_angle(_landing, p);
        velocity = (rotation - before) / std::max(dt, 0.001);
        landed = p >= 1.0;
    }

    const int divider = divider_index();
    if (divider != _last_divider) {
        // A long frame can cross several dividers: all are counted, but they give one kick and at
        // most one tick.
        ticks += std::abs(divider - _last_divider);
        _last_divider = divider;
        pointer_speed -= POINTER_KICK * (std::abs(velocity) <= 0.001 || velocity > 0 ? 1.0 : -1.0);
        _tick_cooldown -= dt;
        if (_tick_cooldown <= 0.0) {
            if (tick) tick(std::clamp(0.9 + 0.04 * std::abs(velocity), 0.9, 1.4));
            _tick_cooldown = TICK_COOLDOWN;
        }
    } else {
        _tick_cooldown -= dt;
    }
    pointer_speed += (-POINTER_STIFFNESS * pointer_angle - POINTER_DAMPING * pointer_speed) * dt;
    pointer_angle = std::clamp(pointer_angle + pointer_speed * dt, -POINTER_LIMIT, POINTER_LIMIT);
    if (std::abs(pointer_angle) < POINTER_REST && std::abs(pointer_speed) < REST_SPEED) {
        pointer_angle = 0.0;
        pointer_speed = 0.0;
    }
    return landed;
}

bool WheelMotion::at_rest() const {
    return (state == State::IDLE || state == State::SEATED) && velocity == 0.0 && pointer_angle == 0.0 &&
           pointer_speed == 0.0;
}
