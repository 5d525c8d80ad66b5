#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QPointF>

#include <array>
#include <memory>
#include <vector>

#include "engine/gl/mesh.h"
#include "games/dice/motion/xform.h"

// The procedural builders of the dice stages' round things: tubes swept
// along closed horizontal paths, skirts hanging from them and surfaces of
// revolution. Every triangle runs clockwise seen from the side its normals
// point to (the renderer's front), whichever way a path or profile runs.
class StageMeshes {
public:
    StageMeshes() = delete;

    // Below this an edge counts as having no length (a lathe quad on the axis).
    static constexpr double DEGENERATE = 0.00001;

    // A closed tube of radius r around a closed path of (x, z) points at
    // height y, `sides` vertices around its cross-section; ring vertex 0 is
    // the outermost point (away from the origin), a quarter round is the top.
    // The path must enclose the origin. n * sides * 2 triangles.
    static std::shared_ptr<Mesh> _tube(const QList<QPointF>& path, double r, double y, int sides);
    // A tube along a horizontal circle of radius big at height y, segs points round.
    static std::shared_ptr<Mesh> _tube_ring(double big, double r, double y, int segs, int sides);
    // The path of _tube_ring: segs points (cos a, sin a) * big, a = 2 pi k / segs.
    static QList<QPointF> ring_path(double big, int segs);
    // A skirt from the closed path at height y0 down to y1, its bottom edge
    // drawn in toward the origin to in_x of x and in_z of z; flat-shaded by
    // the direction from the origin to each segment's middle. n * 2 triangles.
    static std::shared_ptr<Mesh> _band(const QList<QPointF>& path, double y0, double y1, double in_x = 0.98,
                                       double in_z = 0.97);
    // A profile of (radius, height) points turned about +y in segs sectors:
    // smooth around the axis, faceted along the profile. The normal of each
    // profile segment is its direction turned a quarter clockwise, so a
    // profile running out along the bottom and up the outside faces out.
    // segs * (count - 1) * 2 triangles, no texture coordinates.
    static std::shared_ptr<Mesh> _lathe(const QList<QPointF>& profile, int segs);

    // Emits the quad p0..p3 (in order around it) as two triangles wound by
    // e1 = p1 - p0, e2 = p2 - p0 against `out` (the normal of p0).
    static void add_quad(Mesh::Surface& s, const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& n,
                         const Vec3& out, const Vec3& e1, const Vec3& e2);
    static void add_quad(Mesh::Surface& s, const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& n,
                         const Vec3& out) {
        add_quad(s, p, n, out, p[1] - p[0], p[2] - p[0]);
    }

    // Instance transforms of a batch: a translation per centre, each turned
    // about the vertical by its yaw in degrees (none when yaws is empty).
    static std::vector<QMatrix4x4> instances(const QList<Vec3>& centres, const QList<double>& yaws_deg = {});

    static QVector3D qv(const Vec3& v) { return {float(v.x), float(v.y), float(v.z)}; }
    // A pose as the renderer's node transform.
    static QMatrix4x4 matrix_of(const Xform& x);
};
