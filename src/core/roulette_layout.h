#pragma once

#include <QString>

// Roulette pockets: their codes and colours. The table layout and the bet
// kinds join this class with the roulette screen.
class RouletteLayout {
public:
    RouletteLayout() = delete;

    static constexpr int DOUBLE_ZERO = 37;

    // "00" for 37, else the decimal text.
    static QString code(int n);
    // "green" for 0 and 37, "red" for the red numbers, "black" otherwise.
    static QString color(int n);
};
