#pragma once

#include "engine/gl/node3d.h"

#include <memory>
#include <vector>

class Material;
class Mesh;

// A node that draws a mesh: one material for every surface, or one per
// surface. Given instance transforms it becomes an instanced batch that
// draws the mesh once per transform (relative to the node) in one call.
class MeshInstance3D : public Node3D {
public:
    MeshInstance3D() = default;
    MeshInstance3D(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    void set_mesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }

    void set_material(std::shared_ptr<Material> material) { _material = std::move(material); }
    const std::shared_ptr<Material>& material() const { return _material; }
    // A surface's own material, taking precedence over set_material.
    void set_surface_material(int surface, std::shared_ptr<Material> material);
    // What surface i is drawn with (null: the renderer's default white).
    std::shared_ptr<Material> material_for(int surface) const;

    void set_cast_shadow(bool on) { _cast_shadow = on; }
    bool cast_shadow() const { return _cast_shadow; }
    void set_receive_shadow(bool on) { _receive_shadow = on; }
    bool receive_shadow() const { return _receive_shadow; }

    // Makes the node a batch of these instances; an empty list draws nothing.
    void set_instances(std::vector<QMatrix4x4> transforms);
    // Back to drawing the mesh once at the node.
    void clear_instances();
    bool batched() const { return _batched; }
    const std::vector<QMatrix4x4>& instances() const { return _instances; }
    quint64 instances_revision() const { return _instances_revision; }

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    std::vector<std::shared_ptr<Material>> _surface_materials;
    bool _cast_shadow = true;
    bool _receive_shadow = true;
    bool _batched = false;
    std::vector<QMatrix4x4> _instances;
    quint64 _instances_revision = 1;
};
