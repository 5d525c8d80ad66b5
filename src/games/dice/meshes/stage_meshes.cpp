/*
 * Generates triangle surfaces from paths and profiles, and converts poses and instance placements
 * into matrices. The surface builders compute corner positions and normals for one quad at a time
 * and leave the triangle order to add_quad, so none of them depends on the direction its input
 * runs in. Vertices are emitted per triangle without an index, and nothing is kept between calls.
 */
#include "games/dice/meshes/stage_meshes.h"

#include <cmath>
#include <numbers>

namespace {

constexpr Vec3 UP{0, 1, 0};

Vec3 flat(const QPointF& p, double y) { return {p.x(), y, p.y()}; }

}  // namespace

void StageMeshes::add_quad(Mesh::Surface& s, const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& n,
                           const Vec3& out, const Vec3& e1, const Vec3& e2) {
    // (e1 x e2) against the normal: p0, p1, p2 already run clockwise seen from out.
    const bool clockwise = e1.cross(e2).dot(out) < 0;
    static constexpr std::array<int, 6> KEEP{0, 1, 2, 0, 2, 3};
    static constexpr std::array<int, 6> FLIP{0, 2, 1, 0, 3, 2};
    for (int i : clockwise ? KEEP : FLIP) s.add_vertex(qv(p[size_t(i)]), qv(n[size_t(i)]));
}

std::shared_ptr<Mesh> StageMeshes::_tube(const QList<QPointF>& path, double r, double y, int sides) {
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    const int n = int(path.size());
    // Too few points or sides give a mesh with one empty surface, not a null pointer.
    if (n < 2 || sides < 1) return mesh;
    QList<Vec3> out(n);
    for (int k = 0; k < n; ++k) {
        const Vec3 p = flat(path[k], 0);
        // The direction at a point is taken between its two neighbours, wrapping at the ends, so
        // the closed path has no seam.
        const Vec3 t = (flat(path[(k + 1) % n], 0) - flat(path[(k + n - 1) % n], 0)).normalized();
        Vec3 o{t.z, 0, -t.x};
        // The sideways vector may point either way depending on the path's direction; it is
        // flipped to point away from the origin, which holds only for a path around the origin.
        if (o.dot(p) < 0) o = -o;
        out[k] = o;
    }
    auto normal = [&](int k, int j) {
        // The modulo makes the last column reuse angle 0 exactly, so the tube closes without a
        // crack; k % n does the same along the path.
        const double b = 2 * std::numbers::pi * (j % sides) / sides;
        return (out[k % n] * std::cos(b) + UP * std::sin(b)).normalized();
    };
    auto position = [&](int k, int j) { return flat(path[k % n], y) + normal(k, j) * r; };
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < sides; ++j) {
            const std::array<std::pair<int, int>, 4> at{{{k, j}, {k + 1, j}, {k + 1, j + 1}, {k, j + 1}}};
            std::array<Vec3, 4> p, m;
            for (size_t i = 0; i < 4; ++i) {
                p[i] = position(at[i].first, at[i].second);
                m[i] = normal(at[i].first, at[i].second);
            }
            add_quad(s, p, m, m[0]);
        }
    }
    return mesh;
}

QList<QPointF> StageMeshes::ring_path(double big, int segs) {
    QList<QPointF> path;
    path.reserve(segs);
    for (int k = 0; k < segs; ++k) {
        // The end point at a full turn is left out, because the users of a closed path join its
        // last point to its first.
        const double a = 2 * std::numbers::pi * k / segs;
        path.append({std::cos(a) * big, std::sin(a) * big});
    }
    return path;
}

std::shared_ptr<Mesh> StageMeshes::_tube_ring(double big, double r, double y, int segs, int sides) {
    return _tube(ring_path(big, segs), r, y, sides);
}

std::shared_ptr<Mesh> StageMeshes::_band(const QList<QPointF>& path, double y0, double y1, double in_x,
                                         double in_z) {
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    const int n = int(path.size());
    for (int k = 0; k < n; ++k) {
        const QPointF a = path[k], b = path[(k + 1) % n];
        const std::array<Vec3, 4> p{flat(a, y0), flat(b, y0), Vec3{in_x * b.x(), y1, in_z * b.y()},
                                    Vec3{in_x * a.x(), y1, in_z * a.y()}};
        // One normal for the whole face: from the centre toward the segment's middle.
        const Vec3 m = Vec3{a.x() + b.x(), 0, a.y() + b.y()}.normalized();
        add_quad(s, p, {m, m, m, m}, m);
    }
    return mesh;
}

std::shared_ptr<Mesh> StageMeshes::_lathe(const QList<QPointF>& profile, int segs) {
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    for (int k = 0; k < segs; ++k) {
        const double a0 = 2 * std::numbers::pi * k / segs;
        const double a1 = 2 * std::numbers::pi * (k + 1) / segs;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        for (int j = 0; j + 1 < profile.size(); ++j) {
            const QPointF p = profile[j], q = profile[j + 1];
            const QPointF d = q - p;
            const double len = std::hypot(d.x(), d.y());
            // For a segment running straight out, d = (1, 0) gives the normal (0, -1), facing
            // down; one running straight up, d = (0, 1), gives (1, 0), facing away from the axis.
            const double nr = len > 0 ? d.y() / len : 0, ny = len > 0 ? -d.x() / len : 0;
            const std::array<Vec3, 4> c{Vec3{c0 * p.x(), p.y(), s0 * p.x()}, Vec3{c1 * p.x(), p.y(), s1 * p.x()},
                                        Vec3{c1 * q.x(), q.y(), s1 * q.x()}, Vec3{c0 * q.x(), q.y(), s0 * q.x()}};
            const Vec3 n0 = Vec3{c0 * nr, ny, s0 * nr}.normalized(), n1 = Vec3{c1 * nr, ny, s1 * nr}.normalized();
            Vec3 e1 = c[1] - c[0], e2 = c[2] - c[0];
            // With p on the axis c[0] and c[1] coincide, so the cross product would be zero and
            // the winding undecided. Corners 1, 2 and 3 turn the same way round as the whole quad
            // and replace them.
            if (e1.length() < DEGENERATE) {
                // p lies on the axis: the first edge has no length.
                e1 = c[2] - c[1];
                e2 = c[3] - c[1];
            }
            add_quad(s, c, {n0, n1, n1, n0}, n0, e1, e2);
        }
    }
    return mesh;
}

std::vector<QMatrix4x4> StageMeshes::instances(const QList<Vec3>& centres, const QList<double>& yaws_deg) {
    std::vector<QMatrix4x4> out;
    out.reserve(size_t(centres.size()));
    for (int i = 0; i < centres.size(); ++i) {
        QMatrix4x4 m;
        // Translating before rotating makes each instance turn about its own centre; the other
        // order would swing it around the origin.
        m.translate(qv(centres[i]));
        if (i < yaws_deg.size()) m.rotate(float(yaws_deg[i]), 0, 1, 0);
        out.push_back(m);
    }
    return out;
}

QMatrix4x4 StageMeshes::matrix_of(const Xform& x) {
    const Mat3& b = x.basis;
    // The constructor takes its values row by row, so the basis columns are written across the
    // rows, with the origin as the last column.
    return QMatrix4x4(float(b.c0.x), float(b.c1.x), float(b.c2.x), float(x.origin.x),
                      float(b.c0.y), float(b.c1.y), float(b.c2.y), float(x.origin.y),
                      float(b.c0.z), float(b.c1.z), float(b.c2.z), float(x.origin.z),
                      0, 0, 0, 1);
}
