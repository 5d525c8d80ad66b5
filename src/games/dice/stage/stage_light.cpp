/*
 * Copies the description onto a light the scene creates, or passes on null when it creates none.
 */
#include "games/dice/stage/stage_light.h"

#include "engine/gl/scene3d.h"

DirectionalLight3D* StageLight::add_to(Scene3D& scene) const {
    DirectionalLight3D* l = scene.add_directional_light();
    if (!l) return nullptr;
    l->color = color;
    l->energy = energy;
    l->set_rotation_degrees(pitch, turn);
    return l;
}
