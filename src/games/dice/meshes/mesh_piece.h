#pragma once

#include <QMatrix4x4>
#include <QString>

#include <memory>
#include <vector>

#include "engine/gl/mesh.h"

// One drawn part of a built object: its mesh, the material it takes (by the
// name its stage gives that material) and, for a batch of small details, the
// transform of every instance relative to the object.
struct MeshPiece {
    QString name;
    QString material;
    std::shared_ptr<Mesh> mesh;
    std::vector<QMatrix4x4> instances;  // empty: drawn once
    bool cast_shadow = true;

    bool batched() const { return !instances.empty(); }
};
