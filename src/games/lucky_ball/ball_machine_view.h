#pragma once

#include <QImage>

// The Zediz 12 Eduv ball machine. For now the two ball textures that every
// lottery ball of the app is drawn with; the machine view comes with the game.
class BallMachineView {
public:
    static constexpr int BALL_TEX = 96;

    // A white-to-grey shaded sphere, drawn tinted with a ball's colour.
    static const QImage& ball_texture();
    // White highlights as alpha, drawn untinted over a finished ball.
    static const QImage& spec_texture();
};
