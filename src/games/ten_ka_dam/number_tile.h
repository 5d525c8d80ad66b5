#pragma once

#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QPainter;
class Tween;

// One numbered ball of the 10 Ka Dam table: a flat button the player stakes
// chips on. Under its ball it shows the staged and the placed chips as two
// small stacks; it pulses while a submission runs, flashes gold when a bet on
// it is confirmed and red when one is refused, and lights up as the winner.
// The table sets its light level; the screen sets its state after every
// change of the slip, the ledger, the round or the results.
class NumberTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int MIN_W = 96;
    static constexpr int MIN_H = 108;
    // Ball diameter = min(width, BALL_OF_HEIGHT × height).
    static constexpr double BALL_OF_HEIGHT = 0.88;

    static constexpr double PRESS_POP = 0.94;
    static constexpr double PRESS_S = 0.07;
    static constexpr double BOUNCE_POP = 1.1;
    static constexpr double BOUNCE_UP_S = 0.08;
    static constexpr double BOUNCE_DOWN_S = 0.22;
    static constexpr double RESULT_POP = 1.16;
    static constexpr double RESULT_POP_S = 0.16;
    static constexpr double RESULT_REST = 1.08;
    static constexpr double RESULT_REST_S = 0.25;
    static constexpr double SHAKE_PX = 7.0;
    static constexpr double SHAKE_S = 0.32;
    static constexpr double PULSE_RATE = 3.0;  // radians per second
    static constexpr double FLASH_DECAY = 1.8; // per second
    static constexpr int STACK_CHIPS = 5;
    static constexpr int PILL_PX = 13;
    static constexpr double PILL_GAP = 8.0;

    explicit NumberTile(int number, QWidget* parent = nullptr);
    ~NumberTile() override;

    const int number;
    qint64 staged_cents = 0;
    qint64 placed_cents = 0;
    bool highlight = false;
    bool dimmed = false;
    bool pending = false;
    bool spot = false;
    bool spot_final = false;
    double shade = 1.0;

    double pop() const { return _pop; }
    double flash() const { return _flash; }
    double phase() const { return _phase; }
    // Whether the per-frame work is running.
    bool animating() const { return bool(_frame); }

    // Redraws only when something changed.
    void set_state(qint64 staged, qint64 placed, bool is_highlight, bool is_dimmed);
    void set_pending(bool on);
    void set_spot(bool on, bool final = false);
    void set_shade(double value);

    // A chip was staged on it.
    void bounce();
    // A bet on it was accepted.
    void confirm();
    // Staging or sending on it was refused.
    void reject();

    double ball_diameter() const;
    QPointF ball_center() const;
    // Where a staged chip lands: the foot of the staged stack.
    QPointF staged_base() const;
    // The light the ball is drawn with: 1 when spotlighted or the winner.
    double lit() const;

    // Paints the whole tile (shadow, halo, ball, rings, stacks) with p in the
    // tile's coordinates; halos and pops reach past its edges, so on a table
    // the table's art layer calls this and the tile itself paints nothing.
    // The picture is kept in device pixels while the tile's look stays.
    void paint_tile(QPainter& p);
    // Where paint_tile may paint in its present look, in tile coordinates.
    QRect paint_area() const;
    // How far past each edge paint_tile may reach.
    int overhang() const;
    // Off: the tile asks its table to repaint it instead of painting itself.
    void set_self_paint(bool on);
    bool self_paint() const { return _self_paint; }
    // A lose pop: up to peak and back within seconds.
    void nudge(double peak, double seconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Diagnostic counters.
    int redraws = 0;
    int paints = 0;
    int confirms = 0;
    int rejects = 0;

signals:
    // The tile's look changed (the table's art layer repaints it).
    void redrawn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _redraw();
    void _pop_to(double target, double seconds, const QEasingCurve& curve, std::function<void()> then = {});
    void _set_pop(double v);
    void _wake();
    void _on_frame(double dt);
    bool _wants_frames() const;
    void _paint_stacks(QPainter& p, QPointF c, double d, double pulse) const;
    void _paint_now(QPainter& p);
    // Everything the picture depends on.
    QString _look() const;

    bool _self_paint = true;
    double _pop = 1.0;
    double _flash = 0.0;
    double _phase = 0.0;
    QPointer<Tween> _pop_tween;
    QMetaObject::Connection _frame;
    // A look new on two paints running (a dimming table, a pulse, a pop) is
    // painted straight from its parts instead of being kept for one frame.
    PaintCache _picture{PaintCache::Keep::UNLESS_CHANGING};
    // The parts of the picture the light level does not change, kept so a
    // dimming table makes each tile's picture from copies: the floor shadow
    // and halo, the resampled ball texture, the chip stacks.
    PaintCache _under;
    PaintCache _ball;
    // The ball's shade, one disc copied at the shade's strength.
    PaintCache _shade;
    PaintCache _stacks;
    // The look last announced: a frame that leaves it asks for no repaint.
    QString _shown_look;
};
