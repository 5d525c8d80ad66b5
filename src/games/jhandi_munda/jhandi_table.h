#pragma once

#include "games/dice/bowl/dice_bowl_table_of.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_stage.h"

// Jhandi Munda's table: six dice in the leather cup, which follows the roll
// clock through its lift and pour, or pours from its park spot, and glides
// back on a return of its own. Chips, flashes and hover reach the stage in
// one feeding pass at the end of a frame that asked for one, so the stage
// is fed at most once a frame.
class JhandiTable : public DiceBowlTableOf<JhandiStage, JhandiRoll> {
    Q_OBJECT
public:
    static constexpr double BEAT_S = 0.1;
    // The cup pours on this long past the dice leaving before betting may send it back.
    static constexpr double RETURN_AFTER_S = 0.4;

    static constexpr Timing TIMING{JhandiRoll::COUNT,      JhandiCup::RISE_S,       JhandiCup::AIR_S,
                                   JhandiCup::table_start(), JhandiCup::TABLE_LOOP_S, JhandiCup::pour_start(),
                                   JhandiRoll::FLIGHT_S,     BEAT_S,                  JhandiRoll::SLIDE_S};
    // A count of one shows red: a symbol wins on two dice or more.
    static constexpr DiceTablePrint::Geometry PRINT{JhandiRoll::PILL_DZ, 104, 26, 30, 38, 19, 28,
                                                    JhandiRoll::STRIP_DZ, true};

    // The screen passes JhandiStage3D; tests a headless stage.
    explicit JhandiTable(std::unique_ptr<JhandiStage> stage, QWidget* parent = nullptr);
    ~JhandiTable() override;

    bool cup_on() const { return _cup_on; }
    bool returning() const { return _returning; }
    bool return_pending() const { return _return_pending; }
    bool park_pour() const { return _park_pour; }
    // Feeding passes so far.
    int feed_passes() const { return _feed_passes; }

protected:
    std::shared_ptr<const DiceRollPlan> _plan_for(const QList<int>& faces, qint64 seed, RollCase c,
                                                 bool at_once) const override;
    std::shared_ptr<const DiceRollPlan> _park_plan(const QList<int>& faces, qint64 seed) const override;
    Vec3 _chip_point(int i) const override { return JhandiStage::chip_point(i); }
    void _park_shaker() override { stage()->set_cup(JhandiCup::park_pose()); }
    void _on_cover() override;
    bool _covering() const override { return _cup_on; }
    void _pose_lock() override { stage()->set_cup(JhandiCup::lock_pose(_seed, _lock_t)); }
    void _jump_with_shaker(double already) override { _jump(true, already); }
    void _pour_from_park() override { _jump(false, 0); }
    void _before_roll_dice() override;
    void _shaker_step(double d) override;
    void _on_finish() override;
    void _on_show_resting() override;
    void _on_cancel(bool was_active) override;
    void _clear_for_betting() override;
    void _feed_chips() override;
    void _feed_flash(int, double) override;
    void _feed_hover() override;
    void _frame_done(bool flash_ran) override;
    void _on_layout() override { _request_feed(); }

private:
    void _jump(bool with_cup, double already);
    void _start_return();
    void _request_feed() { _feed_due = true; }
    void _feed_stage();

    bool _feed_due = false;
    int _feed_passes = 0;
    bool _cup_on = true;
    bool _returning = false;
    bool _return_pending = false;
    bool _park_pour = false;
    Xform _ret_from;
    double _ret_t = 0;
};
