#pragma once

#include <QList>

#include "games/dice/motion/xform.h"

// The leather dice cup's shape, shared by every game that shakes one: upright
// in its own frame, the closed base's centre at the origin, the open mouth
// HEIGHT above it. The point order of outline_points is relied on by callers.
class LeatherCup {
public:
    static constexpr double R_MOUTH = 1.04;
    static constexpr double R_BASE = 0.84;
    static constexpr double HEIGHT = 1.0;
    static constexpr double WALL = 0.075;

    // 24 points, mouth and base alternating, a = 2 pi k / 12 from local +x toward +z.
    static QList<Vec3> outline_points(const Xform& xf);
};
