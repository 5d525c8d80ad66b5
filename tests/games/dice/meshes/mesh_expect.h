#pragma once

#include <gtest/gtest.h>

#include <QVector3D>

#include <algorithm>

#include "engine/gl/mesh.h"

// Triangles whose vertices do not run clockwise seen from the side their
// normals point to (the renderer's front), and triangles with no area (or
// only a sliver of rounding, whose turn means nothing: a sphere's pole).
struct WindingCount {
    int wrong = 0;
    int flat = 0;
};

inline WindingCount winding_of(const Mesh& mesh, float min_area = 1e-6f) {
    WindingCount c;
    for (int si = 0; si < mesh.surface_count(); ++si) {
        const Mesh::Surface& s = mesh.surface(si);
        for (size_t i = 0; i + 2 < s.positions.size(); i += 3) {
            const QVector3D g =
                QVector3D::crossProduct(s.positions[i + 1] - s.positions[i], s.positions[i + 2] - s.positions[i]);
            if (g.length() < min_area) {
                ++c.flat;
                continue;
            }
            const QVector3D n = s.normals[i] + s.normals[i + 1] + s.normals[i + 2];
            if (QVector3D::dotProduct(g, n) >= 0) ++c.wrong;
        }
    }
    return c;
}

inline ::testing::AssertionResult vectors_near(const QVector3D& a, const QVector3D& b, float eps = 1e-5f) {
    if ((a - b).length() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.z() << ") vs (" << b.x() << ", "
                                         << b.y() << ", " << b.z() << ")";
}

// Vertices of a rounded box of edge 1 that do not lie `radius` out from its
// inner box along a unit normal, or whose tangent is not a unit vector
// across that normal; and the farthest reach from the centre.
struct RoundedBoxCheck {
    int off_surface = 0;
    int bad_tangents = 0;
    float farthest = 0;
};

inline RoundedBoxCheck rounded_box_check(const Mesh& mesh, float radius) {
    RoundedBoxCheck c;
    const float inner = 0.5f - radius;
    for (int si = 0; si < mesh.surface_count(); ++si) {
        const Mesh::Surface& s = mesh.surface(si);
        for (size_t i = 0; i < s.positions.size(); ++i) {
            const QVector3D p = s.positions[i], n = s.normals[i];
            c.farthest = std::max(c.farthest, p.length());
            const QVector3D core(std::clamp(p.x(), -inner, inner), std::clamp(p.y(), -inner, inner),
                                 std::clamp(p.z(), -inner, inner));
            if (std::abs(n.length() - 1.0f) > 1e-5f || (p - (core + n * radius)).length() > 1e-5f) ++c.off_surface;
            const QVector3D t = i < s.tangents.size() ? s.tangents[i].toVector3D() : QVector3D();
            if (std::abs(QVector3D::dotProduct(t, n)) > 1e-4f || std::abs(t.length() - 1.0f) > 1e-4f)
                ++c.bad_tangents;
        }
    }
    return c;
}
