/*
 * Thins a stream of offered points down to the outermost ones of each bucket. offer() updates the
 * slots in place, and points() reads them without clearing, so later offers go on from the same
 * state.
 */
#include "games/dice/motion/motion_envelope.h"

#include <cmath>
#include <numbers>

MotionEnvelope::MotionEnvelope() = default;

const std::array<Vec3, MotionEnvelope::DIRECTIONS>& MotionEnvelope::directions() {
    static const std::array<Vec3, DIRECTIONS> dirs = [] {
        std::array<Vec3, DIRECTIONS> d;
        constexpr double pi = std::numbers::pi;
        for (int a = 0; a < 10; ++a) {
            for (int b = 0; b < 16; ++b) {
                const double th = pi * (a + 0.5) / 10, ph = 2 * pi * b / 16;
                // The half step keeps the rings off the poles: the first lies 9 degrees from +y.
                // The last slot is 9 * 16 + 15 = 159.
                d[size_t(a * 16 + b)] = {std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            }
        }
        return d;
    }();
    return dirs;
}

void MotionEnvelope::offer(int bucket, const Vec3& p) {
    const auto& dirs = directions();
    auto& row = _slots[size_t(bucket)];
    for (size_t i = 0; i < dirs.size(); ++i) {
        const double reach = p.dot(dirs[i]);
        if (!row[i].filled || reach > row[i].reach) row[i] = {true, p, reach};
    }
}

QList<Vec3> MotionEnvelope::points() const {
    QList<Vec3> out;
    for (const auto& row : _slots)
        for (const Slot& s : row)
            if (s.filled && !out.contains(s.p)) out.append(s.p);
    return out;
}
