#pragma once

#include "engine/seeded_rng.h"
#include "games/kit/round/draw_waiters.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <limits>

#include <qcoro/qcorotask.h>

class QPainter;

// The roulette screen's wheel, a flat wheel seen from above at a slant. The
// rotor turns slowly at rest and spins up when betting closes, the ball
// running against it on the track; land_on brings the ball into a given
// pocket over a given time (a Hermite run, decaying hops, a short settle)
// and seats it exactly there. Pockets follow RouletteLayout's wheel order of
// the current variant. The turning face with its numbers is baked once per
// face size and device scale; a frame only moves angles.
class RouletteWheel : public QWidget {
    Q_OBJECT
public:
    enum class State { IDLE, SPINNING, LANDING, SEATED };

    static constexpr double TILT = 0.72;
    static constexpr double ROTOR = 0.805;
    static constexpr double SINK = 0.035;
    static constexpr double TRACK = 0.875;
    static constexpr double POCKET = 0.622;
    static constexpr double NUMBER_RING = 0.922;
    static constexpr double HEIGHT_PER_R = 2 * TILT + 0.14;
    static constexpr int BOUNCES = 5;
    static constexpr double BOUNCE_HEIGHT = 0.07;
    static constexpr double BOUNCE_START = 0.4;
    static constexpr double SPIN_WHEEL = 2.0;
    static constexpr double IDLE_WHEEL = 0.32;
    static constexpr double SPIN_UP_TAU = 0.8;
    static constexpr double COAST_TAU = 2.6;
    static constexpr double SPIN_BALL = -5.2;
    static constexpr double BALL_LAUNCH_TAU = 0.3;
    static constexpr double NORMAL_LAND_S = 4.2;
    static constexpr double SEAT_AT_ONCE_S = 0.05;
    static constexpr double NO_BALL = -std::numeric_limits<double>::infinity();
    static constexpr int MIN_FACE_PX = 8;

    explicit RouletteWheel(QWidget* parent = nullptr);
    ~RouletteWheel() override;

    State state = State::IDLE;
    double rotation_angle = 0.0;
    double wheel_vel = IDLE_WHEEL;
    double ball_abs_vel = 0.0;
    // Relative to the rotor; the wheel has a ball while above -1000.
    double ball_rel = NO_BALL;
    double ball_radius = TRACK;
    double ball_hop = 0.0;
    int highlight = -1;

    void start_spin();
    // Completes once: Landed when the ball is seated in n, Superseded or
    // Cancelled when a newer landing, cancel() or the wheel's end came
    // first, Refused (at once, nothing changed) when n has no pocket.
    QCoro::Task<RollOutcome> land_on(int n, double seconds = NORMAL_LAND_S);
    void cancel();

    bool has_ball() const { return ball_rel > -1000.0; }
    double ball_angle() const { return rotation_angle + ball_rel; }
    static double pocket_angle(int n);
    double radius() const;
    QPointF center() const;
    QPointF point_at(double angle, double f) const;
    QPointF pocket_point(int n) const;
    QPointF ball_point() const;
    // The bowl's ellipse, its centre in the window's coordinates.
    QRectF bowl_ellipse_global() const;

    // The backward distance the ball travels relative to the rotor to come
    // from r0 to the pocket at target, for a start slope V over `seconds`.
    static double landing_distance(double r0, double target, double v, double seconds);

    // One frame of the rotor and the spinning ball (the clock calls it).
    void step(double dt);

    int generation() const { return _generation; }
    // Diagnostic counters.
    int face_bakes = 0;
    int under_bakes = 0;
    int bounce_sounds = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _seat(int n);
    void _put_ball_on_track();
    double _sink(double f) const;
    int _face_px() const;
    void _ensure_face(double k);
    void _ensure_bowl(double k);
    // The shadow, the bowl's side and the bowl, which never turn, in one
    // picture of the whole view at device scale k.
    void _ensure_under(double k, bool simple);
    // The pictures the ensure_ functions keep, made afresh at device scale k;
    // the face and bowl are null while too small.
    QImage _bake_under(double k, bool simple, const QImage& bowl) const;
    QImage _bake_face(double k) const;
    QImage _bake_bowl(double k) const;
    // What each bake holds: the still layers over the whole view, the face
    // and the bowl about their centre at radius f (r).
    void _paint_under(QPainter& p, bool simple, const QImage& bowl) const;
    void _paint_face(QPainter& p, int f) const;
    void _paint_bowl(QPainter& p, int r) const;
    void _paint_face_art(QPainter& p, double f) const;
    void _paint_bowl_art(QPainter& p, double r) const;
    void _paint_bands(QPainter& p, QPointF c, double rr) const;
    void _paint_turret(QPainter& p, QPointF c, double r) const;
    void _paint_ball(QPainter& p, double r, bool simple) const;
    void _invalidate_bakes();

    int _generation = 0;
    SeededRng _rng{0x52574c};
    QImage _face;
    int _face_for = 0;
    double _face_scale = 0.0;
    bool _face_us = false;
    QImage _bowl;
    int _bowl_for = 0;
    double _bowl_scale = 0.0;
    QImage _under;
    QSize _under_for;
    double _under_scale = 0.0;
    bool _under_simple = false;
};
