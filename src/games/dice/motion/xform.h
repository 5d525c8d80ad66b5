#pragma once

#include "games/dice/motion/mat3.h"

// A pose: maps a local point p to basis * p + origin.
struct Xform {
    Mat3 basis;
    Vec3 origin;

    constexpr Vec3 apply(const Vec3& p) const { return basis * p + origin; }
    // this after inner: (this * inner)(p) = this(inner(p)).
    constexpr Xform operator*(const Xform& inner) const {
        return {basis * inner.basis, apply(inner.origin)};
    }
    constexpr bool operator==(const Xform&) const = default;
};
