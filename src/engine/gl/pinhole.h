#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector3D>

// The perspective camera model shared by the 3D renderer and the tables' 2D
// logic: a camera at `pos` whose axes are the columns x, y, z of an orthonormal
// basis, looking along -z, with `t` the tangent of half the vertical field of
// view. The renderer's projection matrix is built from the same lens scales,
// so points a table projects here line up with the rendered image.
struct Pinhole {
    QVector3D pos;
    QVector3D x{1, 0, 0};
    QVector3D y{0, 1, 0};
    QVector3D z{0, 0, 1};
    float t = 1.0f;
    float aspect = 1.0f;

    // aspect of a view, with a height of 0 counting as 1 pixel.
    static float aspect_of(QSize view);

    // p in camera space (camera at the origin, looking along -z).
    QVector3D to_camera(const QVector3D& p) const;
    // Normalised device x, y of a camera-space point in front of the camera:
    // ((l.x / -l.z) / (t * aspect), (l.y / -l.z) / t). The one projection formula.
    QPointF ndc_of_camera(const QVector3D& l) const;
    // View pixel (origin top left, y down) of a world point in front of the camera.
    QPointF project(QSize view, const QVector3D& p) const;
    // World direction of the ray through a view pixel (not normalised).
    QVector3D ray(QSize view, QPointF pixel) const;

    // OpenGL clip-space projection whose x and y equal ndc_of_camera after the
    // perspective divide, with depth mapped from near..far to -1..1.
    QMatrix4x4 projection_matrix(float near_plane, float far_plane) const;
    // World to camera space, as a matrix.
    QMatrix4x4 view_matrix() const;
};
