#pragma once

#include <QColor>

class DirectionalLight3D;
class Scene3D;

// A directional light of a 3D stage as the stages write them down: colour,
// strength and its rotation in degrees, about x (pitch) then about y (turn).
struct StageLight {
    QColor color;
    float energy = 1.0f;
    float pitch = 0.0f;
    float turn = 0.0f;

    // Adds the light to the scene (null once the scene has all it can hold).
    DirectionalLight3D* add_to(Scene3D& scene) const;
};
