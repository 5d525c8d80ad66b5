/*
 * Keeps a camera's axes, position and depth range and gives them out as a matrix or a Pinhole;
 * look_at works out the axes and stores them through set_basis.
 */
#include "engine/gl/camera3d.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

void Camera3D::set_near_far(float near_plane, float far_plane) {
    // A near plane at or behind the eye, or a far plane before it, has no depth range.
    _near = std::max(near_plane, 1e-4f);
    // Measured from the clamped near, so this comes second: 0 and 0 become 0.0001 and 0.0001001.
    _far = std::max(far_plane, _near * 1.001f);
}

void Camera3D::set_basis(const QVector3D& x, const QVector3D& y, const QVector3D& z, const QVector3D& pos) {
    _x = x;
    _y = y;
    _z = z;
    _pos = pos;
}

void Camera3D::look_at(const QVector3D& eye, const QVector3D& target, const QVector3D& up) {
    QVector3D z = (eye - target).normalized();
    if (z.isNull()) z = {0, 0, 1};
    QVector3D x = QVector3D::crossProduct(up, z).normalized();
    // An up along z gives a null cross product. Looking straight down with up (0, 1, 0), z is (0,
    // 1, 0) and x becomes (-1, 0, 0).
    if (x.isNull()) x = QVector3D::crossProduct(QVector3D(0, 0, 1), z).normalized();
    if (x.isNull()) x = {1, 0, 0};
    set_basis(x, QVector3D::crossProduct(z, x), z, eye);
}

QMatrix4x4 Camera3D::transform() const {
    return QMatrix4x4(_x.x(), _y.x(), _z.x(), _pos.x(),
                      _x.y(), _y.y(), _z.y(), _pos.y(),
                      _x.z(), _y.z(), _z.z(), _pos.z(),
                      0, 0, 0, 1);
}

Pinhole Camera3D::pinhole(QSize view) const {
    Pinhole p;
    p.pos = _pos;
    p.x = _x;
    p.y = _y;
    p.z = _z;
    p.t = float(std::tan(qDegreesToRadians(_fov_y) / 2.0));
    p.aspect = Pinhole::aspect_of(view);
    return p;
}
