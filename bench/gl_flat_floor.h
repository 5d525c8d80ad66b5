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

// Every surface below the node drawn with one material.
inline void paint_flat(Node3D* node, const std::shared_ptr<Material>& flat) {
    if (auto* mi = dynamic_cast<MeshInstance3D*>(node); mi && mi->mesh()) {
        mi->set_material(flat);
        for (int s = 0; s < mi->mesh()->surface_count(); ++s) mi->set_surface_material(s, flat);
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
