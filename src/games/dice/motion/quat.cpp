/*
 * Converts rotations between axis-angle, Euler, matrix and quaternion form, and composes and
 * blends them. A product applies its right factor first, and to_matrix() expects unit length,
 * which the factories give up to rounding.
 */
#include "games/dice/motion/quat.h"

#include <algorithm>
#include <cmath>

Quat Quat::from_axis_angle(const Vec3& axis, double angle) {
    // A near-zero axis becomes x, so the angle still takes effect, about x.
    const Vec3 a = axis.normalized({1, 0, 0});
    const double s = std::sin(angle / 2);
    return {std::cos(angle / 2), a.x * s, a.y * s, a.z * s};
}

Quat Quat::from_matrix(const Mat3& raw) {
    const Mat3 m{raw.c0.normalized({1, 0, 0}), raw.c1.normalized({0, 1, 0}), raw.c2.normalized({0, 0, 1})};
    // Element (row r, column c) of m.
    const double m00 = m.c0.x, m01 = m.c1.x, m02 = m.c2.x;
    const double m10 = m.c0.y, m11 = m.c1.y, m12 = m.c2.y;
    const double m20 = m.c0.z, m21 = m.c1.z, m22 = m.c2.z;
    const double trace = m00 + m11 + m22;
    Quat q;
    // The trace is 4w² - 1, so a positive one means |w| > 0.5 and a divisor s = 4|w| above 2.
    // Otherwise the largest diagonal element picks the component to divide by, which keeps s away
    // from zero. A half turn about x has the diagonal 1, -1, -1: s = 4 and q = (0, 1, 0, 0).
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s};
    }
    return q.normalized();
}

Quat Quat::from_euler_xyz(double ax, double ay, double az) {
    return from_axis_angle({0, 0, 1}, az) * from_axis_angle({0, 1, 0}, ay) * from_axis_angle({1, 0, 0}, ax);
}

Quat Quat::slerp(const Quat& a, const Quat& b_in, double k) {
    if (k <= 0) return a;
    if (k >= 1) return b_in;
    Quat b = b_in;
    double d = a.dot(b);
    // q and -q are the same rotation, so negating b changes only which way round the blend goes.
    if (d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    double ka = 1 - k, kb = k;
    // Near d = 1 sin(theta) approaches zero and cannot be divided by; the linear weights are close
    // enough there, and normalized() restores the unit length.
    if (d < 0.9995) {
        const double theta = std::acos(std::clamp(d, -1.0, 1.0));
        const double s = std::sin(theta);
        ka = std::sin((1 - k) * theta) / s;
        kb = std::sin(k * theta) / s;
    }
    return Quat{a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb}.normalized();
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

Quat Quat::normalized() const {
    const double l = std::sqrt(dot(*this));
    if (l < 1e-12) return {};
    return {w / l, x / l, y / l, z / l};
}

Mat3 Quat::to_matrix() const {
    const double xx = x * x, yy = y * y, zz = z * z;
    const double xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
            {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
            {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
}
