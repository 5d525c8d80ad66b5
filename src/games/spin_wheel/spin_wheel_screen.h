#pragma once

#include "core/spin_wheel_rules.h"
#include "games/wheels/rules_screen.h"

class SpinWheel12View;

// Spin Wheel 12's game screen: the standard game screen with the wheel as
// its view, the board in its "wheel" style and SpinWheelRules.
class SpinWheelScreen : public RulesScreen<SpinWheelRules> {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 4.6;
    static constexpr double LATE_LAND_S = 1.8;
    static constexpr qint64 FRESH_MS = 10000;

    explicit SpinWheelScreen(QWidget* parent = nullptr);

    static Values spin_wheel_values();
    SpinWheel12View* wheel() const;

protected:
    GameView* _make_view() override;
};
