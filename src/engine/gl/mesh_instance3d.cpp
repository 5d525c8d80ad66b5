/*
 * Resolves which material a surface is drawn with and switches the node between a single mesh and
 * a batch.
 */
#include "engine/gl/mesh_instance3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"

MeshInstance3D::MeshInstance3D(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : _mesh(std::move(mesh)), _material(std::move(material)) {}

void MeshInstance3D::set_surface_material(int surface, std::shared_ptr<Material> material) {
    if (surface < 0) return;
    // Slots skipped over are filled with null, which material_for treats as unset; storing null
    // therefore brings back the node's common material.
    if (size_t(surface) >= _surface_materials.size()) _surface_materials.resize(size_t(surface) + 1);
    _surface_materials[size_t(surface)] = std::move(material);
}

std::shared_ptr<Material> MeshInstance3D::material_for(int surface) const {
    if (surface >= 0 && size_t(surface) < _surface_materials.size() && _surface_materials[size_t(surface)])
        return _surface_materials[size_t(surface)];
    return _material;
}

void MeshInstance3D::set_instances(std::vector<QMatrix4x4> transforms) {
    _instances = std::move(transforms);
    // Kept apart from the list, since an empty batch must differ from no batch.
    _batched = true;
    ++_instances_revision;
}

void MeshInstance3D::clear_instances() {
    _instances.clear();
    _batched = false;
    ++_instances_revision;
}
