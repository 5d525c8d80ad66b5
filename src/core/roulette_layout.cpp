#include "core/roulette_layout.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, 18> REDS{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
}

QString RouletteLayout::code(int n) { return n == DOUBLE_ZERO ? QStringLiteral("00") : QString::number(n); }

QString RouletteLayout::color(int n) {
    if (n == 0 || n == DOUBLE_ZERO) return QStringLiteral("green");
    if (std::find(REDS.begin(), REDS.end(), n) != REDS.end()) return QStringLiteral("red");
    return QStringLiteral("black");
}
