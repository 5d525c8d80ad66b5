#pragma once

#include "core/ping_pong_animals.h"
#include "games/wheels/rules_screen.h"

class PingPongStage;

// Ping Pong's game screen: the standard game screen with the reveal stage as
// its view, the board in its "animal" style, the painted jungle behind it and
// PingPongAnimals as its rules.
class PingPongScreen : public RulesScreen<PingPongAnimals> {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 5.0;
    static constexpr double LATE_LAND_S = 1.8;
    static constexpr qint64 FRESH_MS = 10000;
    static constexpr double VIEW_SHARE = 0.4;

    explicit PingPongScreen(QWidget* parent = nullptr);

    static Values ping_pong_values();
    PingPongStage* stage() const;

protected:
    void _build_game_ui() override;
    GameView* _make_view() override;
    QWidget* _make_backdrop() override;
};
