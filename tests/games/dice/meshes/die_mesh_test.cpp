#include <gtest/gtest.h>

#include <QVector2D>

#include <algorithm>
#include <cmath>

#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/dice/meshes/die_mesh.h"
#include "games/dice/meshes/mesh_expect.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"

namespace {

QVector3D qv(const Vec3& v) { return {float(v.x), float(v.y), float(v.z)}; }

struct Table {
    const char* name;
    const DieFaceTable* faces;
    std::shared_ptr<Mesh> (*mesh)();
};
const Table TABLES[] = {{"bau", &BauDieMesh::FACES, &BauDieMesh::mesh},
                        {"jhandi", &JhandiDieMesh::FACES, &JhandiDieMesh::mesh}};

// The texture coordinate of face's vertex nearest p (vertices are emitted face by face).
QVector2D uv_at(const Mesh& m, int face, const QVector3D& p) {
    const Mesh::Surface& s = m.surface(0);
    const size_t per_face = s.positions.size() / 6, first = per_face * size_t(face);
    size_t best = first;
    for (size_t i = first; i < first + per_face; ++i)
        if ((s.positions[i] - p).lengthSquared() < (s.positions[best] - p).lengthSquared()) best = i;
    return s.uvs[best];
}

}  // namespace

TEST(DieMesh, RoundedBoxOfEdgeOneWoundOutward) {
    for (const Table& t : TABLES) {
        SCOPED_TRACE(t.name);
        const auto mesh = t.mesh();
        ASSERT_EQ(mesh->surface_count(), 1);
        EXPECT_EQ(mesh->triangle_count(), 3072);
        EXPECT_TRUE(vectors_near(mesh->bounds_min(), {-0.5f, -0.5f, -0.5f}));
        EXPECT_TRUE(vectors_near(mesh->bounds_max(), {0.5f, 0.5f, 0.5f}));
        const WindingCount w = winding_of(*mesh, 1e-12f);
        EXPECT_EQ(w.wrong, 0);
        EXPECT_EQ(w.flat, 0);

        // A face's middle lies 0.5 from the centre, an edge's outermost point
        // 0.3 sqrt 2 + 0.2 and a corner's 0.3 sqrt 3 + 0.2, the farthest of all.
        const Mesh::Surface& s = mesh->surface(0);
        int middles = 0, edge_points = 0;
        for (size_t i = 0; i < s.positions.size(); ++i) {
            const QVector3D p = s.positions[i];
            if (vectors_near(p, {0, 0, 0.5f}) || vectors_near(p, {-0.5f, 0, 0})) ++middles;
            if (std::abs(p.z()) < 1e-6f && std::abs(p.x() - p.y()) < 1e-6f && p.x() > 0) {
                EXPECT_NEAR(p.length(), 0.3f * std::sqrt(2.0f) + 0.2f, 1e-5f);
                ++edge_points;
            }
        }
        EXPECT_GT(middles, 0);
        EXPECT_GT(edge_points, 0);
        // Normals are unit and point away from the inner box, 0.2 from it;
        // tangents lie across the normal.
        const RoundedBoxCheck box = rounded_box_check(*mesh, 0.2f);
        EXPECT_EQ(box.off_surface, 0);
        EXPECT_EQ(box.bad_tangents, 0);
        EXPECT_NEAR(box.farthest, 0.3f * std::sqrt(3.0f) + 0.2f, 1e-5f);
    }
}

TEST(DieMesh, EachFaceFillsItsAtlasCellUprightForThePlayer) {
    for (const Table& t : TABLES) {
        SCOPED_TRACE(t.name);
        const auto mesh = t.mesh();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const DieFace& f = (*t.faces)[size_t(i)];
            const QRectF cell = DieMesh::cell_uv(i);
            // The face's middle at the cell's centre, its corners at the cell's corners.
            const QVector2D mid = uv_at(*mesh, i, qv(f.n * 0.5));
            EXPECT_NEAR(mid.x(), cell.center().x(), 1e-6);
            EXPECT_NEAR(mid.y(), cell.center().y(), 1e-6);
            // Grid corner (u = -1, v = -1) of the face, on the rounded corner.
            const QVector2D top_left = uv_at(*mesh, i, qv((f.n * 0.3 + f.u * -0.3 + f.v * -0.3) +
                                                       (f.n + f.u * -1 + f.v * -1).normalized() * 0.2));
            EXPECT_NEAR(top_left.x(), cell.left(), 1e-6);
            EXPECT_NEAR(top_left.y(), cell.top(), 1e-6);

            // With the face on top (basis_for), the picture's right is the
            // player's right (+x) and its top the far side (-z): never mirrored.
            const Mat3 b = DieFaces::basis_for(*t.faces, i);
            const Mat3 inv = b.transposed();
            const QVector2D right = uv_at(*mesh, i, qv(inv * Vec3{0.25, 0.5, 0}));
            const QVector2D far = uv_at(*mesh, i, qv(inv * Vec3{0, 0.5, -0.25}));
            EXPECT_GT(right.x(), mid.x());
            EXPECT_NEAR(right.y(), mid.y(), 1e-6);
            EXPECT_LT(far.y(), mid.y());
            EXPECT_NEAR(far.x(), mid.x(), 1e-6);
        }
    }
}

TEST(DieMesh, KeptPerTableContents) {
    EXPECT_EQ(BauDieMesh::mesh(), BauDieMesh::mesh());
    EXPECT_NE(BauDieMesh::mesh(), JhandiDieMesh::mesh());
    // An equal table held elsewhere gets the same mesh; another table its own.
    const DieFaceTable copy = JhandiDieMesh::FACES;
    EXPECT_EQ(JhandiDieMesh::mesh_for(copy), JhandiDieMesh::mesh());
    DieFaceTable pips = JhandiDieMesh::FACES;
    std::swap(pips[0], pips[3]);
    const auto other = JhandiDieMesh::mesh_for(pips);
    EXPECT_NE(other, JhandiDieMesh::mesh());
    EXPECT_EQ(JhandiDieMesh::mesh_for(pips), other);
    EXPECT_NE(DieMesh::build(BauDieMesh::FACES), BauDieMesh::mesh());
}
