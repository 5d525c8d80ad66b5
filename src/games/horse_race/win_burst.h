#pragma once

#include "games/horse_race/button_overlay.h"

// The winner marking around a board button: rays, a gold glow band, a light
// outline and a "WIN" pill across the top.
class WinBurst : public ButtonOverlay {
    Q_OBJECT
public:
    static constexpr int MARGIN = 12;
    static constexpr int RAYS = 16;

    WinBurst(QWidget* target, double radius, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _radius;
};
