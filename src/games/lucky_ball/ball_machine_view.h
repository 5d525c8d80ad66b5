#pragma once

#include "engine/seeded_rng.h"
#include "games/wheels/ball_textures.h"
#include "games/wheels/game_view.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QHash>
#include <QRectF>
#include <QStaticText>
#include <QVector3D>

#include <array>

class QPainter;

// The Zediz 12 Eduv lottery machine: twelve balls simulated as rigid
// spheres in a glass sphere on a gold pedestal, mixed by an air jet, and a
// tube from the top right of the sphere over to a holder cup. When it is
// told a number it steers that ball to the tube's mouth, carries it along
// the tube and seats it in the holder under a spotlight. It never decides a
// number. Base, pedestal, glass and tube are painted once per layout, in the
// device pixels they are shown at; the motor, the balls and the holder are
// drawn live over them.
class BallMachineView : public GameView {
    Q_OBJECT
public:
    // A point or direction of model space: the sphere's centre at the
    // origin, radius 1, x right, y up, z toward the viewer.
    struct Vec {
        double x = 0, y = 0, z = 0;
    };
    // A rotation; columns are the ball's axes, the third the way its number faces.
    using Mat = std::array<std::array<double, 3>, 3>;

    static constexpr int BALLS = 12;
    static constexpr double BALL_R = 0.165;
    static constexpr double INNER = 1.0 - BALL_R - 0.03;
    static constexpr double GRAVITY = 3.4;
    static constexpr double JET = 16.0;
    static constexpr double PERSPECTIVE = 0.1;
    static constexpr Vec INLET{0.38, 0.66, 0.0};
    static constexpr double CAPTURE_DIST = 0.12;
    // Flat model coordinates (y down) of a seated ball's centre.
    static constexpr QPointF HOLDER{1.45, 0.52};
    // How far above the holder the result token turns, in glass radii.
    static constexpr double TOKEN_TURN_RISE = 0.55;
    static constexpr QRectF BOUNDS{-1.12, -1.45, 2.92, 3.5};
    static constexpr double RETURN_S = 0.6;
    static constexpr double NORMAL_LAND_S = 5.0;
    static constexpr double SEAT_AT_ONCE_S = 0.05;
    static constexpr int BALL_TEX = BallTextures::BALL_PX;
    static constexpr int GLASS_TEX = BallTextures::GLASS_PX;
    static constexpr int MIN_PAINT_PX = 8;

    explicit BallMachineView(QWidget* parent = nullptr);
    ~BallMachineView() override;

    // A white-to-grey shaded sphere, drawn tinted with a ball's colour.
    static const QImage& ball_texture();
    // White highlights as alpha, drawn untinted over a finished ball.
    static const QImage& spec_texture();
    // The sphere's glass: clear in the middle, bright bluish at the rim.
    static const QImage& glass_texture();
    // The machine in miniature for thumbnails: the sphere centred at c with
    // radius r. Reads no state and uses no texture.
    static void draw_mini(QPainter& p, QPointF c, double r);

    void start_spin() override;
    QCoro::Task<> land_on(int n, double seconds = NORMAL_LAND_S) override;
    void show_number(int n) override;
    void release() override;
    void cancel() override;

    QPointF center() const override { return _c; }
    double radius() const override { return _r; }
    QPointF holder_point() const { return _m2s(HOLDER); }
    // The result token leaves from the holder.
    QPointF token_point() const override { return holder_point(); }
    // Straight above the holder, outside the glass: a token turning inside
    // it would read as the drawn ball back among the others.
    QPointF token_turn_point() const override { return holder_point() - QPointF(0, TOKEN_TURN_RISE * _r); }

    int held_number() const { return _held; }
    QList<int> chamber_numbers() const;
    QList<QVector3D> chamber_positions() const;
    int tube_number() const { return _path_ball; }
    double tube_place() const { return _path_u; }
    int steered_number() const { return _steer; }
    double jet() const { return _jet; }
    double jet_target() const { return _jet_target; }
    double spotlight() const { return _spot; }
    double hop() const { return _hold_bounce; }
    int generation() const { return _gen; }
    // A point along the tube, 0 at the mouth to 1 at the holder (flat model space).
    QPointF tube_point(double u) const;
    double tube_length() const { return _tube_len; }

    // Diagnostic counters; static_paints counts layers painted anew for a
    // change of what they show (layout, quality).
    int extractions = 0;
    int static_paints = 0;
    int clacks = 0;
    int returns = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Ball {
        Vec p, v, w;
        Mat rot;
        bool in_chamber = true;
    };

    // Model.
    void _reset_balls();
    void _build_tube();
    void _step(double dt, bool sound);
    void _clack(double strength);
    void _on_frame(double delta);
    void _capture(int i);
    void _return_held(int g);
    void _put_back_instantly();
    void _reenter(int number, Vec v);
    void _seat(int n);
    void _hold(int n);
    void _stop_animation();
    void _set_spot(double to, double seconds);

    // Drawing.
    void _layout();
    void _paint_back(QPainter& p) const;
    void _paint_view(QPainter& p);
    void _paint_front(QPainter& p) const;
    void _paint_top(QPainter& p) const;
    void _draw_tube(QPainter& p, bool simple) const;
    void _draw_motor(QPainter& p, bool simple);
    void _draw_gear(QPainter& p, QPointF at, double g, double turn, const QColor& color) const;
    void _draw_bulbs(QPainter& p, int step, bool simple) const;
    void _draw_fan(QPainter& p);
    void _draw_number(QPainter& p, int n, int size, QPointF at, const QColor& ink) const;
    void _draw_balls(QPainter& p) const;
    QRect _area(QRectF model) const;
    void _draw_ball(QPainter& p, int i, QPointF centre, double rho, double depth) const;
    void _draw_pending(QPainter& p) const;
    void _band(QPainter& p, const QPolygonF& a, const QPolygonF& b, double x0, double width) const;
    QPolygonF _ellipse(QPointF c, double rx, double ry, int segs, double a0, double a1) const;
    QPointF _m2s(QPointF q) const { return _c + q * _r; }
    QPointF _proj(const Vec& p) const;
    int _chase_step() const;

    std::array<Ball, BALLS> _balls{};
    int _held = 0;
    int _path_ball = 0;
    double _path_u = 0.0;
    double _hold_bounce = 0.0;
    double _jet = 0.0;
    double _jet_target = 0.0;
    double _gear = 0.0;
    double _fan = 0.0;
    double _spot = 0.0;
    int _steer = 0;
    int _gen = 0;
    double _time = 0.0;
    double _clack_cool = 0.0;
    mutable int _last_bulb_step = -1;
    // Clock ticks of the last capture: the tube run starts there.
    qint64 _capture_ms = 0;
    SeededRng _rng;

    QList<QPointF> _tube;
    QList<double> _tube_at;
    double _tube_len = 0.0;

    QPointF _c;
    double _r = 10.0;
    // Raised by every layout; the layers' key.
    int _layout_generation = 0;
    PaintCache _back_layer;
    PaintCache _front_layer;
    // The row of motor bulbs in each of its three chase patterns.
    std::array<PaintCache, 3> _bulb_rows;
    // The fan's hub and rim, over its turning blades.
    PaintCache _fan_top;
    // Laid-out ball numbers by number and pixel size.
    mutable QHash<int, QStaticText> _numbers;
    mutable QHash<int, double> _ascents;
    // A chamber ball's tinted texture by depth step and ball.
    mutable QHash<int, QImage> _bodies;
};
