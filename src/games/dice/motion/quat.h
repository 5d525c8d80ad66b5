#pragma once

#include "games/dice/motion/mat3.h"

// A rotation as a unit quaternion (w, x, y, z), in doubles.
struct Quat {
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static Quat from_axis_angle(const Vec3& axis, double angle);
    // The rotation of an orthonormal basis (any scale is removed first).
    static Quat from_matrix(const Mat3& m);
    // Rotation about x first, then y, then z (intrinsic order z * y * x).
    static Quat from_euler_xyz(double ax, double ay, double az);
    // Along the shorter arc; exactly a at k = 0 and b at k = 1.
    static Quat slerp(const Quat& a, const Quat& b, double k);

    Quat operator*(const Quat& o) const;
    Quat conjugate() const { return {w, -x, -y, -z}; }
    Quat normalized() const;
    Mat3 to_matrix() const;
    double dot(const Quat& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    bool operator==(const Quat&) const = default;
};
