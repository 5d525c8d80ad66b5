/*
 * Moves the cup through cover, shake, pour and return, and feeds chips, flashes and hover to the
 * stage. _cup_on means the cup follows the roll clock, _park_pour that it pours from its park, and
 * _returning that it glides back on its own clock, _ret_t. Changes only mark a feed as due, and
 * _frame_done() carries it out.
 */
#include "games/jhandi_munda/jhandi_table.h"

#include "core/jhandi_munda_rules.h"

JhandiTable::JhandiTable(std::unique_ptr<JhandiStage> stage, QWidget* parent)
    : DiceBowlTableOf(std::move(stage), JhandiMundaRules::SYMBOLS, TIMING, PRINT, parent) {
    _build();
}

// Ends the waits while this class's overrides can still be reached; in a base destructor they no
// longer could.
JhandiTable::~JhandiTable() { _end_waits(); }

std::shared_ptr<const DiceRollPlan> JhandiTable::_plan_for(const QList<int>& faces, qint64 seed, RollCase c,
                                                          bool) const {
    if (c == RollCase::PARK) return _park_plan(faces, seed);
    return std::make_shared<const JhandiRoll>(faces, seed, JhandiCup::pour_pose());
}

std::shared_ptr<const DiceRollPlan> JhandiTable::_park_plan(const QList<int>& faces, qint64 seed) const {
    return std::make_shared<const JhandiRoll>(faces, seed, JhandiCup::park_pour_pose());
}

void JhandiTable::_on_cover() {
    _cup_on = true;
    _returning = false;
}

void JhandiTable::_jump(bool with_cup, double already) {
    _cup_on = with_cup;
    _park_pour = !with_cup;
    _return_pending = false;
    // A park pour waits, on a negative roll clock, for the cup to reach the park.
    const double t0 = !with_cup && _returning ? -(JhandiCup::RETURN_S - _ret_t) : already;
    _start_rolling(t0);
}

void JhandiTable::_start_return() {
    _return_pending = false;
    _cup_on = false;
    _returning = true;
    // Starts from the cup's present pose, so the glide begins without a jump.
    _ret_from = stage()->cup_transform();
    _ret_t = 0;
}

void JhandiTable::_before_roll_dice() {
    // Checked first: _start_return() clears _cup_on, so the lift pose below does not overwrite the
    // glide in the same step.
    if (_return_pending && _t >= JhandiCup::pour_start() + RETURN_AFTER_S) _start_return();
    if (_cup_on)
        stage()->set_cup(JhandiCup::lift_pose(_seed, _t));
    else if (_park_pour && !_returning && _t >= 0)
        stage()->set_cup(JhandiCup::park_pour_at(_t));
}

void JhandiTable::_shaker_step(double d) {
    if (!_returning) return;
    _ret_t += d;
    stage()->set_cup(JhandiCup::return_pose(_ret_from, _ret_t));
    if (_ret_t >= JhandiCup::RETURN_S) _returning = false;
}

void JhandiTable::_on_finish() {
    _park_pour = false;
    _return_pending = false;
    // A cup still gliding is left to _shaker_step(), which brings it home.
    if (!_returning) stage()->set_cup(JhandiCup::park_pose());
}

void JhandiTable::_on_show_resting() {
    _returning = false;
    stage()->set_cup(JhandiCup::park_pose());
}

void JhandiTable::_on_cancel(bool was_active) {
    if (!was_active) return;
    _park_pour = false;
    _return_pending = false;
    if (!_returning) stage()->set_cup(JhandiCup::park_pose());
}

void JhandiTable::_clear_for_betting() {
    const bool active = _state == State::CLOSING || _state == State::SHAKING || _state == State::ROLLING;
    // A pour under way is allowed to run on, and _before_roll_dice() starts the return later. In
    // the other active phases the cup turns back at once.
    if (_state == State::ROLLING && _cup_on && _t < JhandiCup::pour_start() + RETURN_AFTER_S)
        _return_pending = true;
    else if (active && _cup_on)
        _start_return();
    if (_pending) {
        // The result is never lost: it pours from the park once the cup is back.
        _plan = _park_plan(_faces, _seed);
        // Must follow the return: _jump() reads _returning and _ret_t to make the dice wait, and
        // drops a return still pending.
        _jump(false, 0);
    }
}

void JhandiTable::_feed_chips() { _request_feed(); }

void JhandiTable::_feed_flash(int, double) { _request_feed(); }

void JhandiTable::_feed_hover() { _request_feed(); }

void JhandiTable::_frame_done(bool flash_ran) {
    // The flashes as they were at the frame's start: the frame in which the
    // last one reaches 0 still feeds, and switches its fill off.
    if (flash_ran || _hover >= 0) _request_feed();
    if (_feed_due) _feed_stage();
}

void JhandiTable::_feed_stage() {
    JhandiStage* s = stage();
    // Without a camera the request stays due, so a later frame tries again.
    if (!s->camera()) return;
    _feed_due = false;
    ++_feed_passes;
    for (int i = 0; i < 6; ++i) {
        const QString& sym = symbols()[size_t(i)];
        s->set_chips(i, DiceTablePrint::amount(sym, staged, placed, settling),
                     DiceTablePrint::chip_alpha(sym, placed, settling));
        s->set_zone_flash(i, flash_level(i));
    }
    s->set_hover(_hover);
}
