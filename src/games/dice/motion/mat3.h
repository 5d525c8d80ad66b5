#pragma once

#include <cmath>

#include "games/dice/motion/vec3.h"

// A 3x3 rotation-and-scale, stored as its three columns (the images of the
// local x, y and z axes).
struct Mat3 {
    Vec3 c0{1, 0, 0};
    Vec3 c1{0, 1, 0};
    Vec3 c2{0, 0, 1};

    static constexpr Mat3 identity() { return {}; }
    static constexpr Mat3 from_columns(const Vec3& a, const Vec3& b, const Vec3& c) { return {a, b, c}; }
    static Mat3 rx(double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    }
    static Mat3 ry(double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    }
    static Mat3 rz(double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    }

    constexpr Vec3 operator*(const Vec3& p) const { return c0 * p.x + c1 * p.y + c2 * p.z; }
    constexpr Mat3 operator*(const Mat3& o) const { return {*this * o.c0, *this * o.c1, *this * o.c2}; }
    constexpr Mat3 operator*(double k) const { return {c0 * k, c1 * k, c2 * k}; }
    constexpr bool operator==(const Mat3&) const = default;

    constexpr Mat3 transposed() const {
        return {{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}};
    }
    // The uniform size of a rotation-and-scale: the length of its first column.
    double size() const { return c0.length(); }
};
