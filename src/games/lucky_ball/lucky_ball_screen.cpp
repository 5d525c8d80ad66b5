/*
 * Feeds the shared rules screen with the texts, timings, palette and board style of the 12-ball
 * game, and gives it a BallMachineView to show the draw.
 */
#include "games/lucky_ball/lucky_ball_screen.h"

#include "core/lucky_ball_rules.h"
#include "games/lucky_ball/ball_machine_view.h"
#include "games/wheels/spin_wheel_board.h"

// The values are gathered before the base class exists, which is why lucky_ball_values is static
// and touches no member of the object.
LuckyBallScreen::LuckyBallScreen(QWidget* parent)
    : RulesScreen(LuckyBallRules::SLUG, lucky_ball_values(), parent) {}

StandardGameScreen::Values LuckyBallScreen::lucky_ball_values() {
    Values v;
    v.title = QStringLiteral("ZEDIZ 12 EDUV");
    v.palette = QStringLiteral("ball12");
    v.board_style = SpinWheelBoard::BALL;
    v.normal_land_s = NORMAL_LAND_S;
    v.late_land_s = LATE_LAND_S;
    v.fresh_ms = FRESH_MS;
    v.drawing_caption = QStringLiteral("mixing");
    v.rules_title = QStringLiteral("Zediz 12 Eduv Machine rules");
    v.rules_rows = LuckyBallRules::RULES;
    v.rules_width = 820;
    // The %1 to %4 marks stay unfilled here; only the wording is fixed at this point.
    v.rules_footer = QStringLiteral(
        "Payout (set by the server, stake included): %1. 12 balls \u2014 every ball has exactly the same chance "
        "(1 in 12). Limits %2 \u2013 %3 per bet. The ball is derived from the round's committed seed (%4); the "
        "fairness panel re-derives it on this device. Points are virtual and non-redeemable.");
    v.idle_status = QStringLiteral("Tap balls to place chips \u00b7 the drawn ball pays %1 \u00b7 Rules for details");
    v.history_detail = QStringLiteral("Round #%1  \u00b7  ball %2 (%3)%4");
    v.algorithm = LuckyBallRules::ALGORITHM;
    // The same request-key prefix as Spin Wheel 12.
    v.key_prefix = QStringLiteral("sw");
    return v;
}

// The cast is unchecked and rests on _make_view creating nothing but a BallMachineView.
BallMachineView* LuckyBallScreen::machine() const { return static_cast<BallMachineView*>(view()); }

GameView* LuckyBallScreen::_make_view() { return new BallMachineView; }
