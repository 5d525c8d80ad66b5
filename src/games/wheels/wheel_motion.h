#pragma once

#include <functional>

// The motion of a prize wheel with a hinged pointer, without any drawing:
// the idle coast, the spin's wind-up and run-up, the landing curve onto a
// given rotation, and the pointer flicking over the dividers with a rate-
// limited tick. Angles are radians, positive clockwise on screen; a wheel
// view owns one and paints from its fields.
class WheelMotion {
public:
    enum class State { IDLE, SPINNING, LANDING, SEATED };

    static constexpr double SPIN_SPEED = 9.0;   // rad/s
    static constexpr double IDLE_SPEED = 0.12;  // rad/s
    static constexpr double SPIN_UP_TAU = 0.7;  // s
    static constexpr double COAST_TAU = 1.6;    // s
    static constexpr double WINDUP = -1.1;      // rad/s
    static constexpr double OSC = 0.045;        // rad
    // Share of a landing spent travelling; the rest is the settling swing.
    static constexpr double TRAVEL = 0.86;
    static constexpr double SEAT_AT_ONCE_S = 0.05;
    static constexpr double POINTER_LIMIT = 0.5;  // rad
    static constexpr double POINTER_STIFFNESS = 260.0;
    static constexpr double POINTER_DAMPING = 18.0;
    static constexpr double POINTER_KICK = 9.0;
    static constexpr double TICK_COOLDOWN = 0.045;  // s
    // Below these the wheel and its pointer count as at rest (rad/s, rad).
    static constexpr double REST_SPEED = 1e-4;
    static constexpr double POINTER_REST = 1e-5;

    // A landing: from a0 leaving at the start speed, to rest on target.
    struct Landing {
        double a0 = 0.0;
        double m0 = 0.0;    // start speed per unit of normalised travel time
        double dist = 0.0;  // forward travel, whole turns included
        double target = 0.0;
        double seconds = 0.0;
        double elapsed = 0.0;
    };

    explicit WheelMotion(int segments);

    State state = State::IDLE;
    double rotation = 0.0;
    double velocity = 0.0;
    double pointer_angle = 0.0;
    double pointer_speed = 0.0;
    // Dividers crossed so far.
    int ticks = 0;

    // Idle or seated with nothing turning or swinging: each frame looks the same.
    bool at_rest() const;
    // The segment edge index under the pointer.
    int divider_index() const;
    double step_angle() const { return _step; }

    // False (and nothing changes) while spinning or landing.
    bool start_spin(bool reduced_motion);
    // Begins a landing on `to` (any turn of it) over `seconds`.
    void begin_landing(double to, double seconds);
    const Landing& landing() const { return _landing; }
    // Comes to rest on `to`, reduced to 0..2π; crossing there makes no tick.
    void seat(double to);
    // Spinning or landing become idle.
    void stop();

    // One frame: the state's motion, the landing's curve (true when it has
    // just reached its end), the pointer kick with `tick(pitch)` at most
    // every TICK_COOLDOWN, and the pointer's spring.
    bool step(double dt, bool ambient_motion, const std::function<void(double pitch)>& tick);

    // The landing angle at p (0..1) of its time.
    static double landing_angle(const Landing& l, double p);
    static double wrap(double a);

private:
    double _step;
    int _last_divider = 0;
    double _tick_cooldown = 0.0;
    Landing _landing;
};
