#pragma once

#include "games/wheels/game_view.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QString>

class QPainter;

// Spin Wheel 12's wheel: 12 coloured segments in a gold rim with bulbs, a
// hub and a spring-mounted pointer at the top. It turns slowly while idle,
// spins up when betting closes, lands on the number it is given (a cubic
// Hermite from the current speed to rest, then a dying wobble), seats and
// lights that segment. The face, the rim under the bulbs and the gloss over
// the face are baked once per size, quality or device scale, in the device
// pixels they are shown at; bulbs, hub, pointer and the pending pill are
// drawn live.
class SpinWheel12View : public GameView {
    Q_OBJECT
public:
    static constexpr double SPIN_SPEED = 9.0;     // rad/s
    static constexpr double IDLE_SPEED = 0.12;    // rad/s
    static constexpr double SPIN_UP_TAU = 0.7;    // s
    static constexpr double COAST_TAU = 1.6;      // s
    static constexpr double WINDUP = -1.1;        // rad/s
    static constexpr double RIM = 0.115;          // of the radius
    static constexpr double OSC = 0.045;          // rad
    static constexpr double NORMAL_LAND_S = 4.6;
    // Share of a landing spent travelling; the rest is the wobble.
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
    // The bulbs' strength while they do not twinkle: the middle of their swing.
    static constexpr double BULB_STEADY = 0.775;
    static constexpr int BULBS = 24;

    explicit SpinWheel12View(QWidget* parent = nullptr);
    ~SpinWheel12View() override;

    // Radians; positive turns the face clockwise on screen.
    double rotation_angle = 0.0;
    // rad/s.
    double velocity = 0.0;

    void start_spin() override;
    QCoro::Task<> land_on(int n, double seconds = NORMAL_LAND_S) override;
    void show_number(int n) override;
    void release() override;
    void cancel() override;

    QPointF center() const override;
    double radius() const override;
    int number_under_pointer() const;
    double pointer_angle() const { return _pointer_angle; }
    int face_radius() const { return _face_radius; }
    // The baked face's pixels per layout pixel: the scale it was last shown at.
    double face_scale() const { return _face_scale; }
    int generation() const { return _generation; }

    // The miniature wheel of the lobby's thumbnails; keeps no state.
    static void draw_mini(QPainter& p, QPointF c, double r, double rot = 0.0);

    // Diagnostic counters; blur_renders counts bakes of the blurred face.
    int face_renders = 0;
    int blur_renders = 0;
    int ticks = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _on_frame(double dt);
    void _seat(int n);
    int _divider_index() const;
    void _repaint_face();
    void _bake_face();
    QString _face_key() const;
    // In a screen the stage shows: the face is baked by the paint that shows it.
    bool _baked_at_paint() const;
    const QImage& _turning_face(bool simple);
    QRect _dirty_rect() const;
    void _paint_face(QPainter& p, double face_r, bool simple);
    // The face and its smear painted where they are shown, nothing kept.
    void _paint_face_straight(QPainter& p, QPointF c, bool simple);
    void _paint_rim(QPainter& p, QPointF c, double r, bool simple);
    void _paint_bulbs(QPainter& p, QPointF c, double r, bool simple);
    void _paint_gloss(QPainter& p, QPointF c, double r);
    QRect _gloss_rect() const;
    void _paint_highlight(QPainter& p, QPointF c);
    void _paint_hub_base(QPainter& p, QPointF c, double r);
    void _paint_hub_studs(QPainter& p, QPointF c, double r);
    void _paint_hub_cap(QPainter& p, QPointF c, double r);
    void _paint_pointer(QPainter& p, QPointF c, double r, bool simple);
    void _paint_pointer_shape(QPainter& p, double r, bool simple);
    void _paint_pending(QPainter& p, QPointF c, double r);
    double _pulse() const;
    // The bulbs chase while it spins and twinkle with ambient motion.
    bool _twinkling() const;

    int _generation = 0;
    double _pointer_angle = 0.0;
    double _pointer_speed = 0.0;
    int _last_divider = 0;
    double _tick_cooldown = 0.0;
    double _time = 0.0;
    int _face_radius = 0;
    double _face_scale = 1.0;
    QString _face_baked;  // what the face was baked for (_face_key)
    QImage _face;
    // The face with its motion-blur copies already laid over it, so a fast
    // wheel draws one turned image; kept for the speed it was made for.
    QImage _blurred;
    double _blur_velocity = 0.0;
    int _blur_copies = 0;
    // One bulb's glow at full strength, in device pixels.
    QImage _bulb_glow;
    // The pointer in its own frame (the hinge at _pointer_hinge), in device pixels.
    QImage _pointer;
    QPointF _pointer_hinge;
    PaintCache _rim_cache;
    // The gloss with the hub's discs, and the hub's jewel over the turning studs.
    PaintCache _over_cache;
    PaintCache _cap_cache;
};
