#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "games/dice/bowl/dice_bowl_stage.h"
#include "games/dice/bowl/dice_table_print.h"
#include "games/dice/motion/dice_roll_plan.h"
#include "games/kit/round/draw_waiters.h"

class TableLayer;

// The betting table of a dice-bowl game: it owns the game's 3D stage, shows
// its picture over the whole table and runs the life of the dice on it
// every clock frame: the resting dice, the shaker covering and shaking, the
// lift-off at a loop boundary of the shake once the server's result is in,
// the throw onto the server's faces, and the pour from the parked shaker
// when nothing covers. It prints the stakes and the recent counts on the
// felt and turns taps into symbols. It decides nothing about money or
// outcomes. BauTable and JhandiTable fill in their shakers.
class DiceBowlTable : public QWidget {
    Q_OBJECT
public:
    enum class State { EMPTY, RESTING, CLOSING, SHAKING, ROLLING };
    using Stakes = DiceTablePrint::Stakes;

    static constexpr double SHRINK_S = 0.4;
    static constexpr int HISTORY = 8;
    static constexpr double AIR_RATTLE_S = 0.22;
    static constexpr double TABLE_RATTLE_S = 0.25;
    static constexpr double FLASH_FADE = 2.5;  // levels per second

    // The game's times, in seconds.
    struct Timing {
        int count = 3;
        double rise_s = 0.6;        // CLOSING ends
        double air_s = 1.2;         // shaking in the air after the rise
        double table_start = 2.15;  // the first loop boundary on the felt
        double loop_s = 0.55;
        double pour_start = 0.75;   // the dice leave, after the jump
        double flight_s = 1.9;
        double beat_s = 0.15;       // between landing and the slide
        double slide_s = 0.65;
    };

    ~DiceBowlTable() override;

    // Set by the game screen; refresh() prints them.
    Stakes staged;
    Stakes placed;
    Stakes settling;
    QList<QList<int>> history{{}, {}, {}, {}, {}, {}};
    QString hint;

    bool locked() const { return _locked; }
    // Betting closed or open; false also clears the shaker off the felt.
    void set_locked(bool on);
    double cover_top() const { return _cover_top; }
    void set_cover_top(double top);

    State state() const { return _state; }
    const QList<int>& faces() const { return _faces; }
    int rolls_completed() const { return _rolls_completed; }
    DiceBowlStage* dice_stage() const { return _stage.get(); }
    const Timing& timing() const { return _timing; }
    const DiceTablePrint::Symbols& symbols() const { return _symbols; }
    int symbol_index(const QString& symbol) const;

    // Shows the faces as resting dice, without animation.
    void show_resting(const QList<int>& faces);
    // The shaker covers the dice and shakes.
    void cover_and_shake(qint64 seed);
    // Throws the dice onto faces (at once when short_roll or with reduced
    // motion) and suspends until this roll lands, a later roll replaces it,
    // or it is cancelled (also by the table going). Each caller resumes
    // exactly once; after any outcome but Landed it must not touch the
    // table, which may be gone.
    QCoro::Task<RollOutcome> roll(QList<int> faces, qint64 seed, bool short_roll = false);
    // Ends the running roll at once.
    void skip();
    // Abandons the cover or the roll; the resting dice come back.
    void cancel();

    QList<int> dice_faces() const { return _stage->dice_faces(); }
    void highlight_winners(const QList<int>& win);
    // The symbol whose zone holds the point (table coordinates), or "".
    QString spot_at(const QPointF& p) const;
    // Whether the table takes the pointer there: inside it, below cover_top.
    bool claims(const QPointF& p) const;
    QPointF chip_anchor(const QString& symbol) const;
    QPointF spot_global_center(const QString& symbol) const;
    QPointF dice_global_center() const;

    void flash(const QString& symbol);
    // Prints the felt again when its inputs changed and feeds the chips.
    void refresh();
    void apply_quality(int q) { _stage->apply_quality(q); }

    // Readable state.
    double lock_clock() const { return _lock_t; }
    double roll_clock() const { return _t; }
    bool result_pending() const { return _pending; }
    bool awaiting_pour() const { return _await_pour; }
    int hover() const { return _hover; }
    // Zone i's running flash, 0 when none runs.
    double flash_level(int i) const { return _flash.value(i, 0.0); }
    int waiting_rolls() const { return _waiters.count(); }
    double px() const { return _px; }
    const DiceRollPlan* roll_plan() const { return _plan.get(); }

signals:
    void spot_pressed(const QString& symbol);
    void landed(const QList<int>& faces);

protected:
    enum class RollCase { PENDING, COVER, PARK };

    DiceBowlTable(std::unique_ptr<DiceBowlStage> stage, const DiceTablePrint::Symbols& symbols,
                  const Timing& timing, const DiceTablePrint::Geometry& print, QWidget* parent);
    // The game's part of the build: the shaker parked, the overlay added.
    // Called by the game's constructor, once the hooks can run.
    void _build();
    // Resumes every suspended roll with Cancelled; the games' destructors
    // call it while their hooks still stand.
    void _end_waits() { _waiters.resume_all(RollOutcome::Cancelled); }

    // The plan of a roll, built before the short test.
    virtual std::shared_ptr<const DiceRollPlan> _plan_for(const QList<int>& faces, qint64 seed, RollCase c,
                                                         bool at_once) const = 0;
    // The plan of a pending result that betting reopened on.
    virtual std::shared_ptr<const DiceRollPlan> _park_plan(const QList<int>& faces, qint64 seed) const = 0;
    virtual QList<Xform> _cluster_poses(const QList<int>& faces) const = 0;
    virtual Vec3 _chip_point(int i) const = 0;
    // The middle of zone i's dice band.
    virtual Vec3 _zone_band(int i) const = 0;
    virtual void _park_shaker() = 0;
    // Shaker hooks of the timeline.
    virtual void _on_cover() = 0;
    virtual bool _covering() const = 0;
    virtual void _pose_lock() = 0;
    // Leaves the shaking loop with the shaker, already seconds past the boundary.
    virtual void _jump_with_shaker(double already) = 0;
    // The roll pours from the park (case c of a roll).
    virtual void _pour_from_park() = 0;
    virtual void _before_roll_dice() {}
    virtual void _shaker_step(double d) = 0;
    virtual void _on_finish() = 0;
    virtual void _on_show_resting() = 0;
    virtual void _on_cancel(bool was_active) = 0;
    virtual void _clear_for_betting() = 0;
    // Feeding the stage what the print Part shows besides the print.
    virtual void _feed_chips() = 0;
    virtual void _feed_flash(int i, double level) = 0;
    virtual void _feed_hover() = 0;
    virtual void _frame_done(bool flash_ran) { (void)flash_ran; }
    virtual void _on_layout() {}

    // The jump's common part: the roll clock starts, the dice take over.
    void _start_rolling(double t0);
    void _finish();
    void _hide_dice();
    void _layout();
    // Every sound of the table goes through here.
    virtual void _play(const QString& key, double pitch = 1.0) const;
    static double _unseeded();
    static bool _reduced_motion();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<DiceBowlStage> _stage;
    const DiceTablePrint::Symbols _symbols;
    const Timing _timing;
    const DiceTablePrint::Geometry _print;
    TableLayer* _picture = nullptr;

    State _state = State::EMPTY;
    QList<int> _faces;
    std::shared_ptr<const DiceRollPlan> _plan;
    int _rolls_completed = 0;
    bool _locked = false;
    double _cover_top = 0;
    double _px = 1.0;
    qint64 _seed = 0;
    double _t = 0;
    double _lock_t = 0;
    QList<Xform> _rest_xf;
    QList<Xform> _from;
    bool _pending = false;
    bool _await_pour = false;
    int _event_i = 0;
    int _hover = -1;
    QMap<int, double> _flash;
    QString _print_sig;

private:
    void _step(double d);
    // True when the frame jumped out of the shaking loop.
    bool _lock_step(double d);
    void _roll_step();
    void _paint_print(QPainter& p) const;
    void _land();

    DrawWaiters _waiters;
};
