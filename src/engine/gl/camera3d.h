#pragma once

#include "engine/gl/pinhole.h"

#include <QMatrix4x4>
#include <QVector3D>

// A perspective camera. The vertical field of view is kept when the view's
// aspect changes; the horizontal one follows. Placed by its axes and position
// or by look-at; it looks along its own -z axis.
class Camera3D {
public:
    void set_fov_degrees(double fov_y) { _fov_y = fov_y; }
    double fov_degrees() const { return _fov_y; }
    void set_near_far(float near_plane, float far_plane);
    float near_plane() const { return _near; }
    float far_plane() const { return _far; }

    // Axes are the camera's x, y, z (orthonormal; the camera looks along -z).
    void set_basis(const QVector3D& x, const QVector3D& y, const QVector3D& z, const QVector3D& pos);
    // Places the camera at eye looking at target; up picks the roll.
    void look_at(const QVector3D& eye, const QVector3D& target, const QVector3D& up = {0, 1, 0});
    // Camera-to-world transform (its rotation part is the basis).
    QMatrix4x4 transform() const;

    QVector3D position() const { return _pos; }
    QVector3D axis_x() const { return _x; }
    QVector3D axis_y() const { return _y; }
    QVector3D axis_z() const { return _z; }

    // The camera as a pinhole for a view of this size.
    Pinhole pinhole(QSize view) const;
    // View pixel of a world point (see Pinhole::project).
    QPointF screen_of(QSize view, const QVector3D& p) const { return pinhole(view).project(view, p); }

private:
    double _fov_y = 40.0;
    float _near = 0.1f;
    float _far = 100.0f;
    QVector3D _pos{0, 0, 0};
    QVector3D _x{1, 0, 0};
    QVector3D _y{0, 1, 0};
    QVector3D _z{0, 0, 1};
};
