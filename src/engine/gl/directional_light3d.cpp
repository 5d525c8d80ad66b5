/*
 * Keeps the light's direction at unit length; a null vector leaves the former one in place.
 */
#include "engine/gl/directional_light3d.h"

#include <QMatrix4x4>

void DirectionalLight3D::set_direction(const QVector3D& d) {
    if (!d.isNull()) _direction = d.normalized();
}

void DirectionalLight3D::set_rotation_degrees(float x_degrees, float y_degrees) {
    QMatrix4x4 r;
    r.rotate(y_degrees, 0, 1, 0);
    // QMatrix4x4 multiplies on the right, so this later call turns the vector first.
    r.rotate(x_degrees, 1, 0, 0);
    set_direction(r.map(QVector3D(0, 0, -1)));
}
