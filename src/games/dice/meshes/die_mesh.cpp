/*
 * Builds a rounded die as one textured surface and keeps one mesh per face table. build() lays a
 * grid over each face, pulls its points onto the rounded cube and maps them to that face's cell of
 * a shared image, the same cell cell_uv() reports; mesh_for() wraps it with a lookup by the
 * table's full contents.
 */
#include "games/dice/meshes/die_mesh.h"

#include <QHash>
#include <QString>

#include <algorithm>

namespace {

// 17 significant digits identify a double exactly, so tables that differ in one component get
// different keys.
QString key_of(const DieFaceTable& table) {
    QString key;
    for (const DieFace& f : table)
        for (const Vec3& a : {f.n, f.u, f.v})
            key += QString::number(a.x, 'g', 17) + ',' + QString::number(a.y, 'g', 17) + ',' +
                   QString::number(a.z, 'g', 17) + ';';
    return key;
}

}  // namespace

QRectF DieMesh::cell_uv(int i) {
    const QPoint c = cell_of(i);
    return {double(c.x()) / COLS, double(c.y()) / ROWS, 1.0 / COLS, 1.0 / ROWS};
}

std::shared_ptr<Mesh> DieMesh::build(const DieFaceTable& table, double radius, std::span<const double> grid) {
    // Built in the doubled cube [-1, 1]^3 and halved at the end.
    const double inner = 1 - 2 * radius;
    const int squares = int(grid.size()) - 1;
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    // Two triangles per square and three vertices each, with none shared: four squares a side make
    // 576.
    s.positions.reserve(size_t(6 * squares * squares * 2) * 3);
    for (int face = 0; face < 6; ++face) {
        const DieFace& f = table[size_t(face)];
        const QPoint cell = cell_of(face);
        struct Vertex {
            Vec3 pos, nor;
            QVector2D uv;
        };
        auto vertex = [&](int j, int k) {
            const double gj = grid[size_t(j)], gk = grid[size_t(k)];
            const Vec3 p = f.n + f.u * gk + f.v * gj;
            const Vec3 core{std::clamp(p.x, -inner, inner), std::clamp(p.y, -inner, inner),
                            std::clamp(p.z, -inner, inner)};
            // With radius 0.1, inner is 0.8: a mid-face point (1, 0, 0) stays put, while the
            // corner (1, 1, 1) is pulled to about 0.915 on each axis before halving.
            const Vec3 d = p - core;
            // With a radius of 0 the core equals the point and leaves no direction, so the face
            // normal stands in.
            const Vec3 nor = d.length() <= 0.0001 ? f.n : d.normalized();
            return Vertex{(core + nor * (2 * radius)) * 0.5, nor,
                          QVector2D(float((cell.x() + (gk + 1) / 2) / COLS), float((cell.y() + (gj + 1) / 2) / ROWS))};
        };
        for (int j = 0; j < squares; ++j) {
            for (int k = 0; k < squares; ++k) {
                const std::array<Vertex, 4> q{vertex(j, k), vertex(j, k + 1), vertex(j + 1, k + 1), vertex(j + 1, k)};
                // Split along q0-q2, each triangle clockwise seen from outside.
                const bool keep = (q[1].pos - q[0].pos).cross(q[2].pos - q[0].pos).dot(f.n) < 0;
                const std::array<int, 6> order = keep ? std::array<int, 6>{0, 1, 2, 0, 2, 3}
                                                      : std::array<int, 6>{0, 2, 1, 0, 3, 2};
                for (int i : order) {
                    const Vertex& v = q[size_t(i)];
                    s.add_vertex({float(v.pos.x), float(v.pos.y), float(v.pos.z)},
                                 {float(v.nor.x), float(v.nor.y), float(v.nor.z)}, v.uv);
                }
            }
        }
    }
    mesh->generate_tangents();
    return mesh;
}

std::shared_ptr<Mesh> DieMesh::mesh_for(const DieFaceTable& table) {
    // Process-wide, main thread only; the meshes are never changed after building.
    static QHash<QString, std::shared_ptr<Mesh>> kept;
    // The key covers the table alone, which is enough because build() runs here with its default
    // radius and grid.
    const QString key = key_of(table);
    auto it = kept.find(key);
    if (it == kept.end()) it = kept.insert(key, build(table));
    return *it;
}
