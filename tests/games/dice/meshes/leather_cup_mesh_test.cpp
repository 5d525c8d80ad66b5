/*
 * Checks the geometry of the leather dice cup: its four pieces in their fixed order, the placement
 * of the stitch instances, and that each call returns new meshes. The tests address pieces by
 * index, so reordering what LeatherCupMesh::cup returns breaks them even if the shapes stay the
 * same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "games/dice/meshes/leather_cup.h"
#include "games/dice/meshes/leather_cup_mesh.h"
#include "games/dice/meshes/mesh_expect.h"

TEST(LeatherCupMesh, PiecesAndTheirSizes) {
    const QList<MeshPiece> cup = LeatherCupMesh::cup();
    const QStringList names{"shell", "lining", "rim", "stitches"}, materials{"leather", "felt", "leather", "tan"};
    // Segments round the cup times quads along the profile times two triangles, so the rim has 40
    // * 8 * 2 = 640. The stitches count one box of 12, however many instances are drawn.
    const QList<int> triangles{40 * 2 * 2, 40 * 2 * 2, 40 * 8 * 2, 12};
    ASSERT_EQ(cup.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(cup[i].name, names[i]);
        EXPECT_EQ(cup[i].material, materials[i]);
        EXPECT_EQ(cup[i].mesh->triangle_count(), triangles[i]);
        EXPECT_EQ(winding_of(*cup[i].mesh).wrong, 0);
        EXPECT_EQ(cup[i].cast_shadow, i != 3);
    }
    // The rolled rim rises to 1.056 and reaches out to 1.059 (its 8 sides include the top and the outermost point).
    EXPECT_NEAR(cup[2].mesh->bounds_max().y(), 1.05625f, 1e-5f);
    EXPECT_NEAR(cup[2].mesh->bounds_max().x(), 1.05875f, 1e-5f);
    EXPECT_TRUE(vectors_near(cup[0].mesh->bounds_max(), {1.04f, 1.0f, 1.04f}, 1e-5f));
    // The lining's floor faces up at the wall's thickness.
    EXPECT_NEAR(cup[1].mesh->bounds_min().y(), 0.075f, 1e-6f);
}

TEST(LeatherCupMesh, StitchesRunAlongTheShellJustOutsideIt) {
    const MeshPiece stitches = LeatherCupMesh::cup()[3];
    ASSERT_EQ(stitches.instances.size(), 88u);
    // A line of slope 0.2 through radius 1.04 at height 1, the shell's bounds, gives 1.0 and 0.872
    // at these heights; both rings sit 0.012 beyond it.
    const double radius[] = {1.012, 0.884}, height[] = {0.8, 0.16};
    for (int ring = 0; ring < 2; ++ring) {
        for (int k = 0; k < 44; ++k) {
            // Instances run ring by ring, the upper first: ring 1, k = 3 is instance 47.
            const QMatrix4x4& m = stitches.instances[size_t(ring * 44 + k)];
            const double a = 2 * std::numbers::pi * k / 44;
            const QVector3D out(float(std::cos(a)), 0, float(std::sin(a)));
            const QVector3D centre = out * float(radius[ring]) + QVector3D(0, float(height[ring]), 0);
            EXPECT_TRUE(vectors_near(m.map(QVector3D()), centre));
            // The long side (x) along the circle, the thin side (z) outward.
            EXPECT_NEAR(std::abs(QVector3D::dotProduct(m.mapVector({1, 0, 0}), out)), 0.0f, 1e-5f);
            // Unlike the long side, which may run either way round, this direction is signed: a
            // stitch turned inward fails.
            EXPECT_TRUE(vectors_near(m.mapVector({0, 0, 1}), out));
        }
    }
    EXPECT_TRUE(vectors_near(stitches.mesh->bounds_max(), {0.045f, 0.015f, 0.0125f}));
}

TEST(LeatherCupMesh, EveryCallBuildsItsOwnMeshes) {
    const QList<MeshPiece> a = LeatherCupMesh::cup(), b = LeatherCupMesh::cup();
    // Compares pointers, not shapes; both lists stay alive, so no address can be reused.
    for (int i = 0; i < a.size(); ++i) EXPECT_NE(a[i].mesh, b[i].mesh);
}
