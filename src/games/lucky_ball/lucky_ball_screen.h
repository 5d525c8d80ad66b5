#pragma once

#include "core/lucky_ball_rules.h"
#include "games/wheels/rules_screen.h"

class BallMachineView;

// Zediz 12 Eduv's game screen: the standard game screen with the ball
// machine as its view, the board in its "ball" style and LuckyBallRules.
class LuckyBallScreen : public RulesScreen<LuckyBallRules> {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 5.0;
    static constexpr double LATE_LAND_S = 1.8;
    static constexpr qint64 FRESH_MS = 10000;

    explicit LuckyBallScreen(QWidget* parent = nullptr);

    static Values lucky_ball_values();
    BallMachineView* machine() const;

protected:
    GameView* _make_view() override;
};
