/*
 * Creates lights up to a fixed number, each owned through unique_ptr so returned pointers survive
 * growth of the list.
 */
#include "engine/gl/scene3d.h"

DirectionalLight3D* Scene3D::add_directional_light() {
    if (int(_directional.size()) >= MAX_DIRECTIONAL_LIGHTS) return nullptr;
    _directional.push_back(std::make_unique<DirectionalLight3D>());
    return _directional.back().get();
}

PointLight3D* Scene3D::add_point_light() {
    if (_point) return nullptr;
    _point = std::make_unique<PointLight3D>();
    return _point.get();
}
