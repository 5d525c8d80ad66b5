/*
 * Converts world points to view pixels and pixels back to rays, and builds the matching OpenGL
 * matrices. A point passes through to_camera, ndc_of_camera and then project, which scales to
 * pixels. The axes must stay orthonormal, because dot products stand in for an inverse.
 */
#include "engine/gl/pinhole.h"

#include <algorithm>

float Pinhole::aspect_of(QSize view) {
    return float(view.width()) / float(std::max(1, view.height()));
}

QVector3D Pinhole::to_camera(const QVector3D& p) const {
    const QVector3D d = p - pos;
    return {QVector3D::dotProduct(d, x), QVector3D::dotProduct(d, y), QVector3D::dotProduct(d, z)};
}

QPointF Pinhole::ndc_of_camera(const QVector3D& l) const {
    const double depth = -double(l.z());
    return {(double(l.x()) / depth) / (double(t) * aspect), (double(l.y()) / depth) / double(t)};
}

QPointF Pinhole::project(QSize view, const QVector3D& p) const {
    const QPointF n = ndc_of_camera(to_camera(p));
    return {(n.x() + 1.0) / 2.0 * view.width(), (1.0 - n.y()) / 2.0 * view.height()};
}

// Has length 1 along -z, so pos plus the ray times a depth gives the point at that depth. The
// middle of the view, pixel (200, 100) of 400x200, gives exactly -z.
QVector3D Pinhole::ray(QSize view, QPointF pixel) const {
    const float nx = float(2.0 * pixel.x() / std::max(1, view.width()) - 1.0);
    const float ny = float(1.0 - 2.0 * pixel.y() / std::max(1, view.height()));
    return x * (nx * t * aspect) + y * (ny * t) - z;
}

QMatrix4x4 Pinhole::projection_matrix(float near_plane, float far_plane) const {
    // Clip x / w = l.x / (-l.z * t * aspect): exactly ndc_of_camera.
    const float sx = 1.0f / (t * aspect);
    const float sy = 1.0f / t;
    // Puts l.z = -near_plane at -1 after the divide and -far_plane at 1, so the two must differ.
    const float a = -(far_plane + near_plane) / (far_plane - near_plane);
    const float b = -2.0f * far_plane * near_plane / (far_plane - near_plane);
    return QMatrix4x4(sx, 0, 0, 0,
                      0, sy, 0, 0,
                      0, 0, a, b,
                      0, 0, -1, 0);
}

QMatrix4x4 Pinhole::view_matrix() const {
    return QMatrix4x4(x.x(), x.y(), x.z(), -QVector3D::dotProduct(x, pos),
                      y.x(), y.y(), y.z(), -QVector3D::dotProduct(y, pos),
                      z.x(), z.y(), z.z(), -QVector3D::dotProduct(z, pos),
                      0, 0, 0, 1);
}
