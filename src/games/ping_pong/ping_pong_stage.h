#pragma once

#include "engine/seeded_rng.h"
#include "games/ping_pong/leaf_shape.h"
#include "games/ping_pong/light_rays.h"
#include "games/wheels/game_view.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <qcoro/qcorotask.h>

class AnimalReveal;
class OpaqueClaim;
class QPainter;
class StageLayer;

// Ping Pong's result view: a lit jungle clearing under a golden arch with a
// pedestal. While the draw is awaited a golden medallion flickers through
// the animals; given the server's number it slows down onto it, gives way to
// the animal's entrance and call, and a number plaque and a name plate
// appear. It decides nothing: it shows the number it is given.
class PingPongStage : public GameView {
    Q_OBJECT
public:
    // The stage's own names for the view states.
    static constexpr State IDLE = State::IDLE;
    static constexpr State WAITING = State::SPINNING;
    static constexpr State REVEALING = State::LANDING;
    static constexpr State SHOWN = State::SEATED;

    static constexpr double INTRO_S = 0.55;
    static constexpr double FREE_STEP_S = 0.09;
    static constexpr double FIRST_STEP_S = 0.4;
    static constexpr double MEDALLION_IN_S = 0.35;
    static constexpr double MEDALLION_LAND_S = 0.25;
    static constexpr double MEDALLION_OUT_S = 0.25;
    static constexpr double PLAQUE_IN_S = 0.35;
    static constexpr double PLAQUE_OUT_S = 0.25;
    static constexpr double FLASH_S = 0.6;
    static constexpr double TICK_COOLDOWN_S = 0.06;
    static constexpr double AT_ONCE_S = 0.05;
    // Landings this long or longer hold 0.5 s and play the entrance.
    static constexpr double FULL_LANDING_S = 2.5;
    static constexpr double CALL_WAIT_S = 8.0;
    static constexpr double FIRST_STEP = 0.07;
    static constexpr double STEP_GROWTH = 1.16;
    static constexpr double LAST_STEP_MIN = 0.12;
    static constexpr double DEFAULT_LAND_S = 5.0;
    static constexpr quint64 LEAF_SEED = 12;
    static constexpr int BACK_LEAVES = 9;

    static inline const QColor GOLD = QColor(0xc9a24a);
    static inline const QColor GOLD_LIGHT = QColor(0xf3d98b);
    static inline const QColor GOLD_DARK = QColor(0x6b4c12);
    static inline const QColor EMERALD_DEEP = QColor(0x04120c);

    explicit PingPongStage(QWidget* parent = nullptr);
    ~PingPongStage() override;

    int number = 0;
    int cycle_number = 0;
    AnimalReveal* performer = nullptr;
    int static_paints = 0;
    int reveals = 0;

    void start_suspense();
    QCoro::Task<> land_on(int n, double seconds = DEFAULT_LAND_S) override;
    void show_number(int n) override;
    void release() override;
    QCoro::Task<int> reveal(int n, bool skip_entrance = false);
    void clear();
    void cancel() override;

    // The standard screen starts the draw through the wheel's name.
    void start_spin() override { start_suspense(); }
    QPointF center() const override;
    double radius() const override;
    // The number badge, where the result token takes off.
    QPointF token_point() const override;

    // The landing's step lengths for a landing of that many seconds.
    static QList<double> landing_steps(double seconds);

    // Readable animated values, for tests.
    double medallion() const { return _medallion; }
    double flash() const { return _flash; }
    double intro() const { return _intro; }
    double plaque() const { return _plaque; }
    bool free_flicker() const { return _free_on; }
    int generation() const { return _generation; }

    // The front layer's picture, for screenshots and the bench. Still and
    // slow parts come from pictures kept in the painter's device pixels.
    void paint_front(QPainter& p) const;
    // The back layer's picture, from the picture kept for the painter.
    void paint_back(QPainter& p) const;
    // Diagnostic counters: fills of the kept rays and leaf pictures.
    int ray_fills() const { return _rays.fills; }
    int leaf_renders() const;

signals:
    void revealed(int number);
    void finished(int number);
    void cycled(int number);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _on_frame(double dt);
    void _switch_medallion(int k);
    int _random_other(int avoid = 0);
    void _animate(const char* name, double* value, double to, double seconds, int curve);
    void _stop_animation(const char* name);
    void _stop_animations();
    void _layout_leaves();
    void _repaint_back();
    void _paint_back(QPainter& p, double w, double h, bool simple) const;
    void _paint_leaves(QPainter& p, double w, double h, bool ambient) const;
    void _paint_plaque(QPainter& p, double w, double h) const;
    void _paint_pending(QPainter& p, double w, double h) const;
    void _redraw_front();

    struct BackLeaf {
        double x, y, angle, length, width, curve, shade;
    };
    struct FrontLeaf {
        double x, y, angle, length, width, curve, phase;
    };

    StageLayer* _back = nullptr;
    StageLayer* _front = nullptr;
    // The back layer's sky covers it: on whole device pixels the jungle under it is not painted.
    OpaqueClaim* _back_claim = nullptr;
    // Pictures kept in device pixels: the still back layer, the rays, each
    // front leaf, the plaque's badge and name plate, the pending card.
    mutable PaintCache _back_cache;
    mutable LightRays _rays;
    mutable PaintCache _leaf_caches[4];
    mutable PaintCache _badge_cache;
    mutable PaintCache _plate_cache;
    mutable PaintCache _pending_cache;
    QList<BackLeaf> _back_leaves;
    int _generation = 0;
    double _t = 0.0;
    double _tick_cooldown = 0.0;
    double _free_countdown = 0.0;
    bool _free_on = false;
    double _medallion = 0.0;
    double _flash = 0.0;
    double _intro = 0.0;
    double _plaque = 0.0;
    SeededRng _rng;
};
