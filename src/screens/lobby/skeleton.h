#pragma once

#include "screens/lobby/lobby_screen.h"

#include <QWidget>

// A placeholder tile while the game list loads: a faint box with a light
// band sweeping across it.
class LobbyScreen::Skeleton : public QWidget {
    Q_OBJECT
public:
    // Phase per second; it wraps at 2, so one sweep takes 1.67 s.
    static constexpr double SPEED = 1.2;

    explicit Skeleton(QWidget* parent = nullptr);

    double phase() const { return _phase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _phase = 0.0;
};
