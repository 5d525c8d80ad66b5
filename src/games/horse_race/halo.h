#pragma once

#include "games/horse_race/button_overlay.h"

// The selection glow around a board button: a gold band 10 px wide and a
// light line on the outline; with ambient motion it pulses 1 -> 0.45 -> 1.
class Halo : public ButtonOverlay {
    Q_OBJECT
public:
    static constexpr int MARGIN = 10;
    static constexpr double PULSE_S = 0.75;

    // radius: the corner radius of the button's outline.
    Halo(QWidget* target, double radius, QWidget* parent);

    void set_shown(bool on);
    // Restarts the pulse (after a quality change).
    void resync();
    double level() const { return _level; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _on_frame(double dt);

    double _radius;
    double _phase = 0.0;
    double _level = 1.0;
};
