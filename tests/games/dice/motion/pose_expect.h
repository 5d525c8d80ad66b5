/*
 * Measures how far two poses or points are apart and wraps the outcome in a gtest AssertionResult,
 * so that a failed EXPECT_TRUE prints the values involved.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "games/dice/motion/xform.h"

// Pose comparisons within rounding, with a readable failure.
inline double pose_distance(const Xform& a, const Xform& b) {
    // The three basis columns and the origin feed one worst component, so a single eps bounds both
    // turn and position.
    const Vec3 d[4] = {a.basis.c0 - b.basis.c0, a.basis.c1 - b.basis.c1, a.basis.c2 - b.basis.c2, a.origin - b.origin};
    double worst = 0;
    for (const Vec3& v : d) worst = std::max({worst, std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    return worst;
}

// The default only absorbs rounding; callers checking a pose still in motion pass a wider eps.
inline ::testing::AssertionResult poses_near(const Xform& a, const Xform& b, double eps = 1e-9) {
    const double d = pose_distance(a, b);
    if (d <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "poses differ by " << d << " (origin " << a.origin.x << ", " << a.origin.y
                                         << ", " << a.origin.z << " vs " << b.origin.x << ", " << b.origin.y << ", "
                                         << b.origin.z << ")";
}

// Each axis is tested on its own, so a difference of eps on all three still passes.
inline ::testing::AssertionResult points_near(const Vec3& a, const Vec3& b, double eps = 1e-9) {
    const Vec3 d = a - b;
    if (std::abs(d.x) <= eps && std::abs(d.y) <= eps && std::abs(d.z) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
