#pragma once

#include <algorithm>

// The easing curves every keyframed shaker and die motion is written with.
class MotionCurves {
public:
    // 3x^2 - 2x^3 with x clamped to [0, 1].
    static constexpr double s(double x) {
        x = std::clamp(x, 0.0, 1.0);
        return x * x * (3 - 2 * x);
    }
    static constexpr double s(double a, double b, double x) { return s((x - a) / (b - a)); }
    // Ease-out cubic, 1 - (1 - x)^3 with x clamped.
    static constexpr double c(double x) {
        x = 1 - std::clamp(x, 0.0, 1.0);
        return 1 - x * x * x;
    }
    static constexpr double lerp(double a, double b, double e) { return a + (b - a) * e; }
};
