#pragma once

// The driver's floor of a 3D stage: the same scene, each surface drawn in
// one flat unlit colour (no lights, textures, shadows or blending), timed in
// the same run as the real one. A stage's frame is held to FLOOR_RATIO times
// its floor at each quality tier.

#include "bench_app.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/node3d.h"

#include <QString>

#include <memory>

namespace bench {

constexpr double FLOOR_RATIO = 2.0;
inline const char* const TIER_NAMES[] = {"low", "medium", "high"};

inline std::shared_ptr<Material> flat_material() { return Material::unlit(QColor(0x80, 0x60, 0x40)); }

// The flat colour with what a surface's material does to its geometry kept:
// a billboard still turns to the camera and a double-sided surface still
// draws its back faces, so the floor covers the same pixels as the frame.
inline std::shared_ptr<Material> flat_like(const std::shared_ptr<Material>& flat, const Material* was) {
    if (!was || (was->billboard == flat->billboard && was->double_sided == flat->double_sided)) return flat;
    auto m = std::make_shared<Material>(*flat);
    m->billboard = was->billboard;
    m->double_sided = was->double_sided;
    return m;
}

// Every surface below the node drawn in the one flat colour, casting and
// taking no shadow (so no shadow map is drawn for an unlit scene).
inline void paint_flat(Node3D* node, const std::shared_ptr<Material>& flat) {
    if (auto* mi = dynamic_cast<MeshInstance3D*>(node); mi && mi->mesh()) {
        mi->set_cast_shadow(false);
        mi->set_receive_shadow(false);
        for (int s = 0; s < mi->mesh()->surface_count(); ++s)
            mi->set_surface_material(s, flat_like(flat, mi->material_for(s).get()));
        mi->set_material(flat_like(flat, mi->material().get()));
    }
    for (const auto& child : node->children()) paint_flat(child.get(), flat);
}

// The line of a stage's frame against its flat floor at one tier.
inline void report_against_floor(const QString& stage, int tier, double median_ms, double flat_ms) {
    std::fprintf(stderr, "%s %s: %.3f ms, flat %.3f ms, %.2fx its floor\n", qPrintable(stage), TIER_NAMES[tier],
                 median_ms, flat_ms, flat_ms > 0 ? median_ms / flat_ms : 0.0);
    report(QStringLiteral("%1_%2_against_flat").arg(stage, QString::fromLatin1(TIER_NAMES[tier])), median_ms,
           FLOOR_RATIO * flat_ms);
}

}  // namespace bench
