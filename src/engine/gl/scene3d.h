#pragma once

#include "engine/gl/camera3d.h"
#include "engine/gl/directional_light3d.h"
#include "engine/gl/node3d.h"
#include "engine/gl/point_light3d.h"

#include <QColor>

#include <memory>
#include <vector>

// One 3D world: the node tree, its camera, its lights (ambient, up to three
// directional lights and one point light). The background is always
// cleared to transparent so the 2D view behind shows through.
class Scene3D {
public:
    static constexpr int MAX_DIRECTIONAL_LIGHTS = 3;

    Node3D* root() { return &_root; }
    const Node3D* root() const { return &_root; }
    Camera3D* camera() { return &_camera; }
    const Camera3D* camera() const { return &_camera; }

    QColor ambient_color = Qt::white;
    float ambient_energy = 0.0f;

    // Null once three exist.
    DirectionalLight3D* add_directional_light();
    const std::vector<std::unique_ptr<DirectionalLight3D>>& directional_lights() const { return _directional; }
    // Null once the point light exists.
    PointLight3D* add_point_light();
    PointLight3D* point_light() const { return _point.get(); }

private:
    Node3D _root;
    Camera3D _camera;
    std::vector<std::unique_ptr<DirectionalLight3D>> _directional;
    std::unique_ptr<PointLight3D> _point;
};
