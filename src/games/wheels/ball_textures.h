#pragma once

#include <QImage>

// The shaded ball every lottery-ball drawing uses (the machine, the board's
// ball cells, the history tokens) and the machine's glass. Each is built once
// on first use, the same image for the life of the process.
class BallTextures {
public:
    BallTextures() = delete;

    static constexpr int BALL_PX = 96;
    static constexpr int GLASS_PX = 192;

    // A white-to-grey shaded sphere, drawn tinted with a ball's colour.
    static const QImage& ball();
    // White highlights as alpha, drawn untinted over a finished ball.
    static const QImage& spec();
    // A glass sphere: clear in the middle, bright bluish at the rim.
    static const QImage& glass();
};
