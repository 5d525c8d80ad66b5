/*
 * Samples the cup's two end circles at twelve shared angles and carries each point through the
 * caller's pose into the caller's frame.
 */
#include "games/dice/meshes/leather_cup.h"

#include <cmath>
#include <numbers>

QList<Vec3> LeatherCup::outline_points(const Xform& xf) {
    QList<Vec3> points;
    points.reserve(24);
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * std::numbers::pi * k / 12;
        points.append(xf.apply({std::cos(a) * R_MOUTH, HEIGHT, std::sin(a) * R_MOUTH}));
        points.append(xf.apply({std::cos(a) * R_BASE, 0, std::sin(a) * R_BASE}));
    }
    return points;
}
