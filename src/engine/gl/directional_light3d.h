#pragma once

#include <QColor>
#include <QVector3D>

// A light from infinitely far away, shining along `direction`. It may cast
// the scene's one directional shadow map.
class DirectionalLight3D {
public:
    QColor color = Qt::white;
    float energy = 1.0f;
    bool visible = true;

    // Orthographic shadow map: depth bias (world units), blur (the edge's
    // softness, in texels of a map that would span the whole shadow distance)
    // and the distance from the camera up to which shadows are drawn.
    bool shadow = false;
    float shadow_bias = 0.04f;
    float shadow_blur = 1.0f;
    float shadow_max_distance = 40.0f;

    void set_direction(const QVector3D& d);
    QVector3D direction() const { return _direction; }
    // Rotation in degrees: about x first, then about y; the light shines along
    // its own -z axis. (-60, -30) shines along (0.25, -0.866, -0.433).
    void set_rotation_degrees(float x_degrees, float y_degrees);

private:
    QVector3D _direction{0, -1, 0};
};
