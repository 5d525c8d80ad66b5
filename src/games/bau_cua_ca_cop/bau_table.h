/*
 * Declares the table's modes, timing and print layout, and the hooks through which the base class
 * steers the bowl. The hooks change _mode, and _shaker_step then moves the matching clock: _lift_t
 * for LIFT and PARKPOUR, _home_t for HOME. PARK and LOCK have no clock there; _pose_lock places
 * the covered bowl from _lock_t.
 */
#pragma once

#include <QString>

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_stage.h"
#include "games/dice/bowl/dice_bowl_table_of.h"

// Bau Cua Ca Cop's table: three dice under the lacquered bowl, which covers
// them closed on its plate, lifts off and opens to pour, and glides to its
// park spot on its own clocks; chips, flashes and hover go to the stage
// directly.
class BauTable : public DiceBowlTableOf<BauStage, BauRoll> {
    Q_OBJECT
public:
    static constexpr double BEAT_S = 0.15;
    // The mode names are compared by value and handed out by bowl_mode().
    static inline const QString PARK = QStringLiteral("park");
    static inline const QString LOCK = QStringLiteral("lock");
    static inline const QString LIFT = QStringLiteral("lift");
    static inline const QString PARKPOUR = QStringLiteral("parkpour");
    static inline const QString HOME = QStringLiteral("home");

    static constexpr Timing TIMING{BauRoll::COUNT,      BauBowl::RISE_S,    BauBowl::AIR_S,
                                   BauBowl::table_start(), BauBowl::TABLE_LOOP_S, BauBowl::pour_start(),
                                   BauRoll::FLIGHT_S,     BEAT_S,             BauRoll::SLIDE_S};
    static constexpr DiceTablePrint::Geometry PRINT{BauRoll::PILL_DZ, 96, 22, 28, BauRoll::PILL_PX, 16, 24,
                                                    BauRoll::STRIP_DZ, false};

    // The screen passes BauStage3D; tests a headless stage.
    explicit BauTable(std::unique_ptr<BauStage> stage, QWidget* parent = nullptr);
    ~BauTable() override;

    const QString& bowl_mode() const { return _mode; }
    // Seconds into the lift or the park pour, which share this clock; each start sets it anew.
    double lift_clock() const { return _lift_t; }
    double lift_glide() const { return _lift_glide; }

protected:
    std::shared_ptr<const DiceRollPlan> _plan_for(const QList<int>& faces, qint64 seed, RollCase c,
                                                 bool at_once) const override;
    std::shared_ptr<const DiceRollPlan> _park_plan(const QList<int>& faces, qint64 seed) const override;
    Vec3 _chip_point(int i) const override { return BauStage::chip_position(i); }
    void _park_shaker() override;
    // Covering just switches the mode; the bowl moves when _pose_lock is called.
    void _on_cover() override { _mode = LOCK; }
    bool _covering() const override { return _mode == LOCK; }
    void _pose_lock() override;
    void _jump_with_shaker(double already) override;
    void _pour_from_park() override;
    void _shaker_step(double d) override;
    void _on_finish() override;
    void _on_show_resting() override;
    void _on_cancel(bool was_active) override;
    void _clear_for_betting() override;
    void _feed_chips() override;
    void _feed_flash(int i, double level) override { stage()->set_flash(i, level); }
    void _feed_hover() override { stage()->set_hover(_hover); }

private:
    void _go_home();
    void _set(const BauBowl::Pair& pair) { stage()->set_cup(pair.bowl, pair.plate); }

    // Starting parked makes _go_home do nothing until a cover or lift has begun.
    QString _mode = PARK;
    double _lift_t = 0;
    // Part of the lift's total length, so changing it midway also moves the moment of parking.
    double _lift_glide = BauBowl::GLIDE_S;
    // Bowl and plate as they stood when the glide home began; toward_park blends from these.
    BauBowl::Pair _home_from;
    double _home_t = 0;
    // Divides _home_t to give the glide's progress, so it must stay above zero.
    double _home_s = BauBowl::FAST_S;
};
