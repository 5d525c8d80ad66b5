#pragma once

#include <cmath>

// A point or direction in table space, in doubles so that seeded motion is
// the same on every build (the 3D stage converts to its float types).
struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(const Vec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
    // The unit vector, or fallback when this is (nearly) zero.
    Vec3 normalized(const Vec3& fallback) const {
        const double l = length();
        return l > 1e-12 ? Vec3{x / l, y / l, z / l} : fallback;
    }
    Vec3 normalized() const { return normalized(Vec3{0, 0, 0}); }

    static constexpr Vec3 lerp(const Vec3& a, const Vec3& b, double k) { return a + (b - a) * k; }
};
