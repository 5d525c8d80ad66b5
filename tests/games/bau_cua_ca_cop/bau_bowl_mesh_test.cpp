/*
 * Checks the generated bowl and plate from the curve up: first the wall radius at given heights,
 * then the profiles sampled from it, then the pieces built on those profiles. Expected numbers are
 * written out as literals, so changing a bowl dimension means working them out again. The last two
 * tests find pieces by position in the returned lists, which makes the order of those lists part
 * of what is pinned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_bowl_mesh.h"
#include "games/dice/meshes/mesh_expect.h"

TEST(BauBowlMesh, ProfileRadiusFlaresFromTheFootToTheMouth) {
    // Heights outside the wall are clamped: below the foot's top at 0.14 the radius stays 0.616,
    // and above the mouth at 1.05 it stays 1.28.
    const struct {
        double y, r;
    } cases[] = {{0.0, 0.616}, {0.14, 0.616}, {0.5775, 1.1068}, {0.85, 1.2485}, {1.05, 1.28}, {2.0, 1.28}};
    for (const auto& c : cases) EXPECT_NEAR(BauBowlMesh::_bowl_r(c.y), c.r, 1e-4) << c.y;

    const QList<QPointF> out = BauBowlMesh::_bowl_profile(0);
    // Three foot points come before 14 wall samples, spaced (1.05 - 0.14) / 14 = 0.065 apart, so
    // the first sample is at 0.14 + 0.065 = 0.205.
    ASSERT_EQ(out.size(), 17);
    EXPECT_EQ(out[0], QPointF(0, 0));
    EXPECT_EQ(out[1], QPointF(0.55, 0));
    EXPECT_EQ(out[2], QPointF(0.55, 0.14));
    EXPECT_NEAR(out[3].x(), 0.7312, 1e-4);
    EXPECT_NEAR(out[3].y(), 0.205, 1e-12);
    EXPECT_NEAR(out[16].x(), 1.28, 1e-12);
    EXPECT_NEAR(out[16].y(), 1.05, 1e-12);

    // The inside starts at the floor's centre; samples below the floor are raised to it.
    const QList<QPointF> in = BauBowlMesh::_bowl_profile(BauBowl::WALL);
    ASSERT_EQ(in.size(), 15);
    EXPECT_EQ(in[0], QPointF(0, 0.21));
    // The sample at height 0.205 is lifted to the floor at 0.21 but keeps its own radius less the
    // wall: 0.7312 - 0.07 = 0.6612.
    EXPECT_NEAR(in[1].x(), 0.6612, 1e-4);
    EXPECT_NEAR(in[1].y(), 0.21, 1e-12);
    EXPECT_NEAR(in[2].x(), 0.7456, 1e-4);
    EXPECT_NEAR(in[2].y(), 0.27, 1e-12);
    EXPECT_NEAR(in[14].x(), 1.21, 1e-12);
    for (const QPointF& p : in) EXPECT_GE(p.y(), 0.21 - 1e-12);
}

TEST(BauBowlMesh, BowlAndPlatePieces) {
    const struct {
        QList<MeshPiece> pieces;
        QStringList names, materials;
        QList<int> triangles;
    } cases[] = {
        {BauBowlMesh::bowl(),
         {"outer shell", "inner shell", "mouth rim", "band", "foot ring", "dots"},
         {"lacquer", "inside", "gold", "gold", "gold", "gold"},
         {44 * 16 * 2, 44 * 14 * 2, 44 * 8 * 2, 44 * 8 * 2, 44 * 8 * 2, 6 * 3 * 2}},
        {BauBowlMesh::plate(),
         {"body", "rim", "line"},
         {"porcelain", "gold", "red"},
         {44 * 4 * 2, 44 * 6 * 2, 44 * 4 * 2}},
    };
    for (const auto& c : cases) {
        // The loop indexes all three expectation lists by piece, so a differing count has to stop
        // the test here.
        ASSERT_EQ(c.pieces.size(), c.names.size());
        for (int i = 0; i < c.pieces.size(); ++i) {
            const MeshPiece& p = c.pieces[i];
            SCOPED_TRACE(p.name.toStdString());
            EXPECT_EQ(p.name, c.names[i]);
            EXPECT_EQ(p.material, c.materials[i]);
            EXPECT_EQ(p.mesh->triangle_count(), c.triangles[i]);
            EXPECT_EQ(winding_of(*p.mesh).wrong, 0);
            // Only the instanced details keep their shadows to themselves.
            EXPECT_EQ(p.cast_shadow, !p.batched());
        }
    }
}

TEST(BauBowlMesh, ShellFacesOutLiningFacesInAndTheBowlFitsItsFrame) {
    const QList<MeshPiece> bowl = BauBowlMesh::bowl();
    const Mesh::Surface& outer = bowl[0].mesh->surface(0);
    const Mesh::Surface& inner = bowl[1].mesh->surface(0);
    for (size_t i = 0; i < outer.positions.size(); ++i) {
        const QVector3D p = outer.positions[i], n = outer.normals[i];
        // The cut lies just above the foot's top at 0.14, leaving out the underside and foot,
        // whose normals need not point outward.
        if (p.y() > 0.15f) {  // the wall, outward
            EXPECT_GT(QVector3D::dotProduct(n, QVector3D(p.x(), 0, p.z())), 0);
        }
    }
    for (size_t i = 0; i < inner.positions.size(); ++i) {
        const QVector3D p = inner.positions[i], n = inner.normals[i];
        if (p.y() > 0.22f) {  // the wall, toward the axis
            EXPECT_LT(QVector3D::dotProduct(n, QVector3D(p.x(), 0, p.z())), 0);
        }
        if (std::hypot(p.x(), p.z()) < 0.01f) {  // the floor, up
            EXPECT_GT(n.y(), 0.99f);
        }
    }
    // The bounds reach the full radius on both x and z because 44 segments put 11 in each quarter
    // turn, with vertices on both axes.
    EXPECT_TRUE(vectors_near(bowl[0].mesh->bounds_min(), {-1.28f, 0, -1.28f}, 1e-4f));
    EXPECT_TRUE(vectors_near(bowl[0].mesh->bounds_max(), {1.28f, 1.05f, 1.28f}, 1e-4f));

    // 36 dots round the bowl at 0.55 of its height, 0.01 off the wall.
    const MeshPiece& dots = bowl[5];
    ASSERT_EQ(dots.instances.size(), 36u);
    for (size_t k = 0; k < 36; ++k) {
        const double a = 2 * std::numbers::pi * double(k) / 36;
        const QVector3D c = dots.instances[k].map(QVector3D(0, 0, 0));
        EXPECT_TRUE(vectors_near(c, {float(std::cos(a) * 1.11683), 0.5775f, float(std::sin(a) * 1.11683)}, 1e-4f));
        // An instance moves its dot without turning or stretching this axis, so the dot's size
        // comes from the mesh itself.
        EXPECT_TRUE(vectors_near(dots.instances[k].mapVector({1, 0, 0}), {1, 0, 0}));
    }
    EXPECT_NEAR(dots.mesh->bounds_max().y(), 0.035f, 1e-6f);
}
