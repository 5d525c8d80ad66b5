#pragma once

#include <array>

#include "games/dice/motion/mat3.h"

// A symbol die's face table and the orientations it implies. Each entry holds
// the face's outward normal n and its art axes u (right) and v (down), with
// u = n x v so the art is never mirrored.
struct DieFace {
    Vec3 n;
    Vec3 u;
    Vec3 v;
};
using DieFaceTable = std::array<DieFace, 6>;

class DieFaces {
public:
    static constexpr Vec3 UP{0, 1, 0};

    // Face i (clamped to 0..5) on top with its art upright for a viewer on
    // the +z side, then turned by yaw about the vertical.
    static Mat3 basis_for(const DieFaceTable& table, int i, double yaw = 0.0);
    // The face whose normal under b points most nearly along dir; a tie goes
    // to the lower index.
    static int facing_symbol(const DieFaceTable& table, const Mat3& b, const Vec3& dir);
    static int top_symbol(const DieFaceTable& table, const Mat3& b) { return facing_symbol(table, b, UP); }
};
