/*
 * Builds triangle-list meshes and the data derived from them: tangents and cached bounds. A
 * primitive creates a mesh with one surface, passes its faces to add_quad, which settles the
 * winding and appends vertices through add_vertex, and ends with generate_tangents, which needs
 * positions, normals and coordinates in place. A revision counter ties the steps together: handing
 * out a writable surface or recomputing tangents raises it, and the bounds are worked out again
 * once it or the vertex count has moved. Triangles share no vertices, so smoothness between them
 * rests on vertices with equal values.
 */
#include "engine/gl/mesh.h"

#include "engine/gl/gl_context.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr float PI = 3.14159265358979f;

// Compared exactly, float by float: position, normal and coordinate must all agree for two
// vertices to count as one. At a sphere's seam u is 1 on one side and 0 on the other, so tangents
// are not averaged across it.
struct VertexKey {
    std::array<float, 8> v;
    bool operator==(const VertexKey& o) const { return v == o.v; }
};

size_t qHash(const VertexKey& k, size_t seed = 0) {
    return qHashRange(k.v.begin(), k.v.end(), seed);
}

// Emits the quad a, b, c, d (in order around it) as two triangles that run
// clockwise seen from the side `out` points to.
void add_quad(Mesh::Surface& s, const std::array<QVector3D, 4>& p, const std::array<QVector3D, 4>& n,
              const std::array<QVector2D, 4>& uv, const QVector3D& out) {
    // The diagonals' cross product has the orientation of (b - a) x (c - a) and
    // stays usable when one edge has no length (a quad touching an axis or pole);
    // it points against `out` when a, b, c run clockwise seen from out.
    const QVector3D geo = QVector3D::crossProduct(p[2] - p[0], p[3] - p[1]);
    // For plane(2, 2) the diagonals are (2, 0, 2) and (-2, 0, 2), their cross product is (0, -8,
    // 0) and its dot with +y is -8: the corners already run clockwise and keep their order.
    // Otherwise each triangle has its last two corners swapped.
    const bool clockwise = QVector3D::dotProduct(geo, out) < 0;
    const std::array<int, 6> order = clockwise ? std::array<int, 6>{0, 1, 2, 0, 2, 3}
                                               : std::array<int, 6>{0, 2, 1, 0, 3, 2};
    for (int i : order) s.add_vertex(p[size_t(i)], n[size_t(i)], uv[size_t(i)]);
}

}  // namespace

void Mesh::Surface::add_vertex(const QVector3D& p, const QVector3D& n, const QVector2D& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    // A placeholder that keeps tangents as long as positions, since generate_tangents writes them
    // by index.
    tangents.push_back({1, 0, 0, 1});
}

Mesh::Mesh() : _id(GlContext::next_resource_id()) {}

Mesh::~Mesh() { GlContext::forget(_id); }

// The reference points into a vector, so another add_surface may move the surfaces and leave it
// dangling: finish one surface before starting the next.
Mesh::Surface& Mesh::add_surface() {
    ++_revision;
    _surfaces.emplace_back();
    return _surfaces.back();
}

// Counts as a change even if the caller writes nothing. The index is not checked.
Mesh::Surface& Mesh::surface_mut(int i) {
    ++_revision;
    return _surfaces[size_t(i)];
}

int Mesh::triangle_count() const {
    int n = 0;
    for (const Surface& s : _surfaces) n += s.vertex_count() / 3;
    return n;
}

void Mesh::generate_tangents() {
    ++_revision;
    for (Surface& s : _surfaces) {
        // Whole triangles only: one or two leftover vertices add nothing to the sums, though they
        // still get a tangent below.
        const size_t count = s.positions.size() / 3 * 3;
        std::vector<QVector3D> tan(s.positions.size()), bit(s.positions.size());
        for (size_t i = 0; i < count; i += 3) {
            const QVector3D e1 = s.positions[i + 1] - s.positions[i];
            const QVector3D e2 = s.positions[i + 2] - s.positions[i];
            const QVector2D d1 = s.uvs[i + 1] - s.uvs[i];
            const QVector2D d2 = s.uvs[i + 2] - s.uvs[i];
            // Solves e1 = t * d1.x + b * d1.y, and likewise for e2, for the directions in which u
            // and v grow. With e1 (2, 0, 0), e2 (0, 0, 2), d1 (1, 0) and d2 (0, 1), det is 1, t is
            // (2, 0, 0) and b is (0, 0, 2).
            const float det = d1.x() * d2.y() - d2.x() * d1.y();
            // Coordinates that span no area give no direction, and dividing by such a det would
            // swamp the sums of the neighbouring triangles.
            if (std::abs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            const QVector3D t = (e1 * d2.y() - e2 * d1.y()) * r;
            const QVector3D b = (e2 * d1.x() - e1 * d2.x()) * r;
            // Added without normalising, so a triangle with its texture stretched further weighs
            // more in the average.
            for (size_t k = 0; k < 3; ++k) {
                tan[i + k] += t;
                bit[i + k] += b;
            }
        }
        // Sum over the copies of one smooth vertex.
        QHash<VertexKey, std::pair<QVector3D, QVector3D>> shared;
        auto key_of = [&](size_t i) {
            const QVector3D& p = s.positions[i];
            const QVector3D& n = s.normals[i];
            const QVector2D& uv = s.uvs[i];
            return VertexKey{{p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), uv.x(), uv.y()}};
        };
        // All copies must be summed before any total is read, hence a loop of its own.
        for (size_t i = 0; i < s.positions.size(); ++i) {
            auto& acc = shared[key_of(i)];
            acc.first += tan[i];
            acc.second += bit[i];
        }
        for (size_t i = 0; i < s.positions.size(); ++i) {
            const auto& acc = shared[key_of(i)];
            const QVector3D n = s.normals[i];
            // Removes the part of the sum that lies along the normal, which is exact only for
            // normals of unit length.
            QVector3D t = (acc.first - n * QVector3D::dotProduct(n, acc.first)).normalized();
            if (t.isNull()) {
                // No usable coordinates: any direction across the normal.
                t = QVector3D::crossProduct(n, std::abs(n.y()) < 0.99f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0))
                        .normalized();
            }
            // The sign tells whether the bitangent runs with cross(n, t) or against it. On plane,
            // n is +y and t is +x, so the cross product is -z while v runs along +z: w is -1.
            const float w = QVector3D::dotProduct(QVector3D::crossProduct(n, t), acc.second) < 0 ? -1.0f : 1.0f;
            s.tangents[i] = QVector4D(t, w);
        }
    }
}

void Mesh::_update_bounds() const {
    // Asked for every frame for every node showing the mesh: worked out
    // again only when it changed.
    size_t vertices = 0;
    for (const Surface& s : _surfaces) vertices += s.positions.size();
    // The count catches vertices appended through a reference after the bounds were taken, which
    // raises no revision. Positions moved in place need surface_mut to be noticed. The first call
    // gets past this test because the stored revision starts at 0 and _revision at 1.
    if (_bounds_revision == _revision && _bounds_vertices == vertices) return;
    _bounds_revision = _revision;
    _bounds_vertices = vertices;
    constexpr float inf = std::numeric_limits<float>::infinity();
    QVector3D lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (const Surface& s : _surfaces)
        for (const QVector3D& p : s.positions) {
            lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
            hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
        }
    // With no vertices lo and hi are still infinite, so zeros are stored instead.
    _lo = vertices ? lo : QVector3D();
    _hi = vertices ? hi : QVector3D();
}

QVector3D Mesh::bounds_min() const {
    _update_bounds();
    return _lo;
}

QVector3D Mesh::bounds_max() const {
    _update_bounds();
    return _hi;
}

std::shared_ptr<Mesh> Mesh::plane(float w, float d) {
    auto m = std::make_shared<Mesh>();
    Surface& s = m->add_surface();
    const float hw = w / 2, hd = d / 2;
    const QVector3D up(0, 1, 0);
    add_quad(s, {QVector3D(-hw, 0, -hd), QVector3D(hw, 0, -hd), QVector3D(hw, 0, hd), QVector3D(-hw, 0, hd)},
             {up, up, up, up}, {QVector2D(0, 0), QVector2D(1, 0), QVector2D(1, 1), QVector2D(0, 1)}, up);
    m->generate_tangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::quad(float w, float h, const QVector3D& offset) {
    auto m = std::make_shared<Mesh>();
    Surface& s = m->add_surface();
    const float hw = w / 2, hh = h / 2;
    const QVector3D f(0, 0, 1);
    add_quad(s,
             {offset + QVector3D(-hw, hh, 0), offset + QVector3D(hw, hh, 0), offset + QVector3D(hw, -hh, 0),
              offset + QVector3D(-hw, -hh, 0)},
             {f, f, f, f}, {QVector2D(0, 0), QVector2D(1, 0), QVector2D(1, 1), QVector2D(0, 1)}, f);
    m->generate_tangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::box(const QVector3D& size) {
    auto m = std::make_shared<Mesh>();
    Surface& s = m->add_surface();
    const QVector3D h = size / 2;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            QVector3D n;
            n[axis] = float(sign);
            // Crossing +y with n gives zero on the top and bottom faces, so those take +x for u.
            const QVector3D u = axis == 1 ? QVector3D(1, 0, 0) : QVector3D::crossProduct(QVector3D(0, 1, 0), n);
            const QVector3D v = QVector3D::crossProduct(n, u);
            std::array<QVector3D, 4> p;
            const std::array<QVector2D, 4> uv{QVector2D(0, 0), QVector2D(1, 0), QVector2D(1, 1), QVector2D(0, 1)};
            for (int k = 0; k < 4; ++k) {
                const float a = uv[size_t(k)].x() * 2 - 1, b = uv[size_t(k)].y() * 2 - 1;
                // The product with h is per component. For size (2, 4, 6) the +x face has u = -z
                // and v = +y, so its first corner is (1, 1, 1) * (1, 2, 3) = (1, 2, 3).
                p[size_t(k)] = (n + u * a - v * b) * h;
            }
            add_quad(s, p, {n, n, n, n}, uv, n);
        }
    }
    m->generate_tangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    auto m = std::make_shared<Mesh>();
    Surface& s = m->add_surface();
    auto at = [&](int seg, int ring) {
        const float th = PI * float(ring) / float(rings);
        const float ph = 2 * PI * float(seg) / float(segments);
        return QVector3D(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
    };
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < segments; ++k) {
            // Points of the unit sphere, serving as normals and, scaled, as positions. At a pole
            // two corners coincide and one of the quad's triangles has no area. k + 1 is not
            // wrapped, so u reaches 1 at the seam instead of jumping back to 0.
            const std::array<QVector3D, 4> n{at(k, r), at(k + 1, r), at(k + 1, r + 1), at(k, r + 1)};
            const std::array<QVector2D, 4> uv{
                QVector2D(float(k) / segments, float(r) / rings), QVector2D(float(k + 1) / segments, float(r) / rings),
                QVector2D(float(k + 1) / segments, float(r + 1) / rings),
                QVector2D(float(k) / segments, float(r + 1) / rings)};
            std::array<QVector3D, 4> p;
            for (size_t i = 0; i < 4; ++i) p[i] = n[i] * radius;
            add_quad(s, p, n, uv, (n[0] + n[1] + n[2] + n[3]).normalized());
        }
    }
    m->generate_tangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::rounded_cube(float radius, int steps) {
    // Keeps inner from going negative, which would hand std::clamp reversed bounds below.
    radius = std::clamp(radius, 0.0f, 0.5f);
    steps = std::max(1, steps);
    auto m = std::make_shared<Mesh>();
    Surface& s = m->add_surface();
    const float inner = 0.5f - radius;
    const std::array<QVector3D, 6> normals{QVector3D(1, 0, 0),  QVector3D(-1, 0, 0), QVector3D(0, 1, 0),
                                           QVector3D(0, -1, 0), QVector3D(0, 0, 1),  QVector3D(0, 0, -1)};
    for (int face = 0; face < 6; ++face) {
        const QVector3D n = normals[size_t(face)];
        // u to the picture's right, v down it, seen from outside.
        const QVector3D v = std::abs(n.y()) > 0.5f ? QVector3D(0, 0, n.y()) : QVector3D(0, -1, 0);
        const QVector3D u = QVector3D::crossProduct(v, n);
        const float cx = float(face % 3), cy = float(face / 3);
        auto vertex = [&](int j, int k, QVector3D& pos, QVector3D& nor, QVector2D& uv) {
            const float a = -1 + 2 * float(k) / steps, b = -1 + 2 * float(j) / steps;
            const QVector3D p = (n + u * a + v * b) * 0.5f;
            // The nearest point of an inner cube; the surface lies radius away from it. With
            // radius 0.1, p = (0.5, 0, 0.5) gives core (0.4, 0, 0.4) and a position near (0.471,
            // 0, 0.471). Radius 0.5 shrinks the inner cube to a point and yields a sphere.
            const QVector3D core(std::clamp(p.x(), -inner, inner), std::clamp(p.y(), -inner, inner),
                                 std::clamp(p.z(), -inner, inner));
            const QVector3D d = p - core;
            // At radius 0 p and core coincide, leaving no direction to normalise, so the face's
            // own normal stands in.
            nor = d.length() > 1e-5f ? d.normalized() : n;
            pos = core + nor * radius;
            // The middle of face 4 (a = b = 0, cell 1, 1) lands at (1.5 / 3, 1.5 / 2) = (0.5,
            // 0.75).
            uv = QVector2D((cx + (a + 1) / 2) / 3, (cy + (b + 1) / 2) / 2);
        };
        for (int j = 0; j < steps; ++j) {
            for (int k = 0; k < steps; ++k) {
                std::array<QVector3D, 4> p, nn;
                std::array<QVector2D, 4> uv;
                vertex(j, k, p[0], nn[0], uv[0]);
                vertex(j, k + 1, p[1], nn[1], uv[1]);
                vertex(j + 1, k + 1, p[2], nn[2], uv[2]);
                vertex(j + 1, k, p[3], nn[3], uv[3]);
                add_quad(s, p, nn, uv, n);
            }
        }
    }
    m->generate_tangents();
    return m;
}
