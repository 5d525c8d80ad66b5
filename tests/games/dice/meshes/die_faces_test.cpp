#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/dice/motion/pose_expect.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"

namespace {
const double YAWS[] = {0.0, 0.1, -0.1, 0.7, std::numbers::pi / 2, -2.5, std::numbers::pi, 6.0};
const DieFaceTable* const TABLES[] = {&BauDieMesh::FACES, &JhandiDieMesh::FACES};
}  // namespace

TEST(DieFaces, TablesAreRightHandedSoArtIsNeverMirrored) {
    for (const DieFaceTable* table : TABLES)
        for (const DieFace& f : *table) EXPECT_EQ(f.u, f.n.cross(f.v));
}

TEST(DieFaces, BasisForPutsTheFaceOnTopAtEveryYaw) {
    for (const DieFaceTable* table : TABLES) {
        for (int i = 0; i < 6; ++i) {
            for (double yaw : YAWS) {
                const Mat3 b = DieFaces::basis_for(*table, i, yaw);
                EXPECT_EQ(DieFaces::top_symbol(*table, b), i) << "face " << i << " yaw " << yaw;
                EXPECT_TRUE(points_near(b * (*table)[i].n, {0, 1, 0}));
            }
            // At yaw 0 the art is upright for the player: its right is +x, its down +z.
            const Mat3 b = DieFaces::basis_for(*table, i);
            EXPECT_TRUE(points_near(b * (*table)[i].u, {1, 0, 0}));
            EXPECT_TRUE(points_near(b * (*table)[i].v, {0, 0, 1}));
        }
    }
    EXPECT_EQ(BauDieMesh::basis_for(9), BauDieMesh::basis_for(5));
    EXPECT_EQ(JhandiDieMesh::basis_for(-2), JhandiDieMesh::basis_for(0));
}

TEST(DieFaces, FacingSymbol) {
    // Bau Cua: the die in its own frame shows face 0 (+x) to the right and face 4 (+z) to the player.
    EXPECT_EQ(BauDieMesh::facing_symbol(Mat3::identity(), {1, 0, 0}), 0);
    EXPECT_EQ(BauDieMesh::facing_symbol(Mat3::identity(), {0, 0, 1}), 4);
    EXPECT_EQ(JhandiDieMesh::facing_symbol(Mat3::identity(), {0, 0, 1}), 1);
    EXPECT_EQ(JhandiDieMesh::top_symbol(Mat3::identity()), 5);
    // A tie goes to the lower face: between +x (0) and +y (1) for Bau Cua.
    EXPECT_EQ(BauDieMesh::facing_symbol(Mat3::identity(), Vec3{1, 1, 0}.normalized()), 0);
    // Opposite faces.
    const int bau_opposite[] = {3, 2, 1, 0, 5, 4};
    const int jhandi_opposite[] = {3, 4, 5, 0, 1, 2};
    for (int i = 0; i < 6; ++i) {
        const Mat3 b = BauDieMesh::basis_for(i);
        EXPECT_EQ(BauDieMesh::facing_symbol(b, {0, -1, 0}), bau_opposite[i]);
        const Mat3 j = JhandiDieMesh::basis_for(i);
        EXPECT_EQ(JhandiDieMesh::facing_symbol(j, {0, -1, 0}), jhandi_opposite[i]);
    }
}

TEST(DieFaces, CellOf) {
    const QPoint cells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(BauDieMesh::cell_of(i), cells[i]);
        EXPECT_EQ(JhandiDieMesh::cell_of(i), cells[i]);
    }
}
