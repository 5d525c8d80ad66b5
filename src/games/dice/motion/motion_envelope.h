#pragma once

#include <QList>

#include <array>

#include "games/dice/motion/vec3.h"

// The few points that stand for everything a draw moves (shaker and dice) in
// the camera fit: per bucket and per one of DIRECTIONS fixed directions, the
// offered point that reaches farthest along it.
class MotionEnvelope {
public:
    static constexpr int DIRECTIONS = 160;
    static constexpr int BUCKETS = 2;
    static constexpr int SHAKER = 0;
    static constexpr int DICE = 1;

    MotionEnvelope();

    // Each slot takes p when it is empty or p reaches strictly farther along its direction.
    void offer(int bucket, const Vec3& p);
    // The points held, bucket by bucket and slot by slot, each distinct point once.
    QList<Vec3> points() const;

    // 10 rings of 16: theta = pi (a + 0.5) / 10, phi = 2 pi b / 16.
    static const std::array<Vec3, DIRECTIONS>& directions();

private:
    struct Slot {
        bool filled = false;
        Vec3 p;
        double reach = 0;
    };
    std::array<std::array<Slot, DIRECTIONS>, BUCKETS> _slots;
};
