/*
 * Supplies what sets this wheel apart from other rules-driven screens: a filled table of texts,
 * timings and keys handed to the base constructor, and the concrete view behind the base's
 * GameView pointer.
 */
#include "games/spin_wheel/spin_wheel_screen.h"

#include "core/spin_wheel_rules.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "games/wheels/spin_wheel_board.h"

SpinWheelScreen::SpinWheelScreen(QWidget* parent)
    : RulesScreen(SpinWheelRules::SLUG, spin_wheel_values(), parent) {}

// Runs while the base constructor's arguments are still being evaluated, so it must rely on
// constants and its local v, not on the screen's own state.
StandardGameScreen::Values SpinWheelScreen::spin_wheel_values() {
    Values v;
    v.title = QStringLiteral("SPIN WHEEL 12");
    v.palette = QStringLiteral("wheel12");
    v.board_style = SpinWheelBoard::WHEEL;
    v.normal_land_s = NORMAL_LAND_S;
    v.late_land_s = LATE_LAND_S;
    v.fresh_ms = FRESH_MS;
    v.drawing_caption = QStringLiteral("spinning");
    v.rules_title = QStringLiteral("Spin Wheel 12 rules");
    v.rules_rows = SpinWheelRules::RULES;
    // Placeholders leave here unfilled; QString::arg replaces the lowest number first, so
    // renumbering them changes which value lands where.
    v.rules_footer = QStringLiteral(
        "Payout (set by the server, stake included): %1. 12 equal segments \u2014 every number has the same chance. "
        "Limits %2 \u2013 %3 per bet. The number is derived from the round's committed seed (%4); the fairness "
        "panel re-derives it on this device. Points are virtual and non-redeemable.");
    v.idle_status = QStringLiteral("Tap numbers to place chips \u00b7 a winning number pays %1 \u00b7 Rules for details");
    // No space precedes %4, so its text must bring its own separator.
    v.history_detail = QStringLiteral("Round #%1  \u00b7  number %2 (%3)%4");
    v.algorithm = SpinWheelRules::ALGORITHM;
    v.key_prefix = QStringLiteral("sw");
    return v;
}

// The cast is unchecked: it holds only while view() is the type _make_view creates.
SpinWheel12View* SpinWheelScreen::wheel() const { return static_cast<SpinWheel12View*>(view()); }

// Created without a parent, so Qt deletes it only once it is given one.
GameView* SpinWheelScreen::_make_view() { return new SpinWheel12View; }
