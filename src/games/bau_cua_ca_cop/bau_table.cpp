/*
 * Drives the bowl and plate through park, cover, lift, park pour and the glide home, and picks the
 * roll plan that fits the place the dice pour from. The current mode decides what each
 * _shaker_step does; LIFT, PARKPOUR and HOME end in _park_shaker once their clock runs out. A pour
 * asked for while the bowl is away is remembered in _await_pour and starts when the glide home
 * arrives.
 */
#include "games/bau_cua_ca_cop/bau_table.h"

#include "core/bau_cua_rules.h"

BauTable::BauTable(std::unique_ptr<BauStage> stage, QWidget* parent)
    : DiceBowlTableOf(std::move(stage), BauCuaRules::SYMBOLS, TIMING, PRINT, parent) {
    // Run here and not in the base constructor, so virtual calls it makes reach this class's
    // overrides.
    _build();
}

// Done while this class's overrides still exist; in a base destructor, virtual calls would miss
// them.
BauTable::~BauTable() { _end_waits(); }

std::shared_ptr<const DiceRollPlan> BauTable::_plan_for(const QList<int>& faces, qint64 seed, RollCase c,
                                                       bool at_once) const {
    if (c == RollCase::PARK && !at_once) return _park_plan(faces, seed);
    return std::make_shared<const BauRoll>(faces, seed);
}

std::shared_ptr<const DiceRollPlan> BauTable::_park_plan(const QList<int>& faces, qint64 seed) const {
    return std::make_shared<const BauRoll>(faces, seed, BauBowl::park_pour_plate_pose(), BauBowl::PARK_POUR_SCALE);
}

void BauTable::_park_shaker() {
    _mode = PARK;
    stage()->set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
}

void BauTable::_pose_lock() {
    stage()->set_cup(BauBowl::lock_pose(_seed, _lock_t), BauBowl::plate_lock_pose(_seed, _lock_t));
}

void BauTable::_jump_with_shaker(double already) {
    _mode = LIFT;
    _lift_t = already;
    _lift_glide = _locked ? BauBowl::GLIDE_S : BauBowl::FAST_S;
    _set(BauBowl::lift_set(already, _lift_glide));
    _start_rolling(already);
}

void BauTable::_pour_from_park() {
    _start_rolling(0);
    if (_mode == LOCK || _mode == LIFT) _go_home();
    if (_mode == HOME) {
        _await_pour = true;
        return;
    }
    // Parked, or a park pour already running: it starts again from the park.
    _await_pour = false;
    _mode = PARKPOUR;
    _lift_t = 0;
    _set(BauBowl::park_pour_set(0));
}

// Starts from the pose on stage, so breaking off a lift midway causes no jump.
void BauTable::_go_home() {
    if (_mode == PARK) return;
    _home_from = {stage()->cup_transform(), stage()->plate_transform()};
    _home_t = 0;
    _home_s = BauBowl::FAST_S;
    _mode = HOME;
}

void BauTable::_shaker_step(double d) {
    if (_mode == LIFT) {
        _lift_t += d;
        _set(BauBowl::lift_set(_lift_t, _lift_glide));
        if (_lift_t >= BauBowl::lift_total(_lift_glide)) _park_shaker();
    } else if (_mode == PARKPOUR) {
        _lift_t += d;
        _set(BauBowl::park_pour_set(_lift_t));
        if (_lift_t >= BauBowl::park_pour_total()) _park_shaker();
    } else if (_mode == HOME) {
        _home_t += d;
        _set(BauBowl::toward_park(_home_from.bowl, _home_from.plate, _home_t / _home_s));
        if (_home_t >= _home_s) {
            // Parking must come first: _pour_from_park would find HOME and go on waiting.
            _park_shaker();
            if (_await_pour) _pour_from_park();
        }
    }
}

void BauTable::_on_finish() {
    if (_mode == LOCK) _go_home();
}

void BauTable::_on_show_resting() {
    if (_mode == LOCK) _go_home();
}

void BauTable::_on_cancel(bool) {
    if (_mode != PARK) _go_home();
}

void BauTable::_clear_for_betting() {
    if (_mode == LOCK) {
        _go_home();
        if (_pending) {
            // The result is never lost: it pours from the park once the bowl is there.
            _plan = _park_plan(_faces, _seed);
            _pour_from_park();
        }
    } else if (_mode == LIFT) {
        // Up to the end of the hold a shorter glide is enough; later the lift is dropped for a
        // glide from the current pose.
        if (_lift_t < BauBowl::pour_start() + BauBowl::HOLD_S)
            _lift_glide = BauBowl::FAST_S;
        else
            _go_home();
    }
}

void BauTable::_feed_chips() {
    // The index s names both the symbol and its chip stack.
    for (int s = 0; s < 6; ++s) {
        const QString& sym = symbols()[size_t(s)];
        stage()->set_chip_stack(s, DiceTablePrint::amount(sym, staged, placed, settling),
                                DiceTablePrint::chip_alpha(sym, placed, settling));
    }
}
