/*
 * Checks where the dice come to rest and how a planned throw agrees with those places.
 * cluster_offsets spreads the dice that share a zone, cluster_poses adds the offsets to the zone's
 * place and turns the right faces up, and a BauRoll plan must end on those same poses.
 */
#include <gtest/gtest.h>

#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/dice/motion/pose_expect.h"

TEST(BauRollCluster, Offsets) {
    const double dx = BauRoll::CLUSTER_DX, dz = BauRoll::CLUSTER_DZ;
    const struct {
        int n;
        QList<QPointF> places;
    } cases[] = {
        {1, {{0, 0.5}}},
        {2, {{-dx / 2, 0.5}, {dx / 2, 0.5}}},
        {3, {{-dx, 0.5}, {0, 0.5}, {dx, 0.5}}},
        {4, {{-dx, -dz / 2}, {0, -dz / 2}, {dx, -dz / 2}, {0, dz / 2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(BauRoll::cluster_offsets(c.n), c.places) << c.n;
}

TEST(BauRollCluster, ThreeDiceOfTheDeer) {
    const QList<Xform> poses = BauRoll::cluster_poses({0, 0, 0});
    // The zone centre -3.24 is moved 0.16 toward the middle to -3.08, and the outer dice lie 0.798
    // to either side. The depth is -1.375 - 0.12 + 0.5 = -0.995.
    const double xs[] = {-3.878, -3.08, -2.282};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(points_near(poses[k].origin, {xs[k], BauRoll::REST_Y, -0.995}, 1e-9)) << k;
        EXPECT_EQ(poses[k].basis, BauDieMesh::basis_for(0, 0));
    }
}

TEST(BauRollCluster, SingleDiceSitInTheirZonesMovedTowardTheCentre) {
    const QList<Xform> poses = BauRoll::cluster_poses({2, 1, 3});
    EXPECT_TRUE(points_near(poses[0].origin, {3.24 - 0.16, BauRoll::REST_Y, -1.375 - 0.12 + 0.5}));
    EXPECT_TRUE(points_near(poses[1].origin, {0, BauRoll::REST_Y, -1.375 - 0.12 + 0.5}));
    EXPECT_TRUE(points_near(poses[2].origin, {-3.24 + 0.16, BauRoll::REST_Y, 1.375 - 0.12 + 0.5}));
}

TEST(BauRollCluster, FromPointsDecideTheLeftToRightPlaces) {
    // Die 0 is furthest right, die 2 furthest left: their places swap.
    const QList<Vec3> from{{2, 0, 0}, {0, 0, 0}, {-2, 0, 0}};
    const QList<Xform> poses = BauRoll::cluster_poses({5, 5, 5}, from);
    EXPECT_GT(poses[0].origin.x, poses[1].origin.x);
    EXPECT_GT(poses[1].origin.x, poses[2].origin.x);
    // A list of the wrong length is ignored.
    EXPECT_EQ(BauRoll::cluster_poses({5, 5, 5}, {{2, 0, 0}}), BauRoll::cluster_poses({5, 5, 5}));
}

TEST(BauRoll, PlanHoldsItsSampleTables) {
    const BauRoll plan({1, 1, 4}, 3);
    EXPECT_EQ(plan.faces, QList<int>({1, 1, 4}));
    // The resting places are worked out from where the dice lie at the reveal, so that equal faces
    // keep their left-to-right order and their paths do not cross on the way to the cluster.
    EXPECT_EQ(plan.cluster, BauRoll::cluster_poses({1, 1, 4}, {plan.reveal[0].origin, plan.reveal[1].origin,
                                                                plan.reveal[2].origin}));
    // Dice leave one after another from left to right along the lip of the tipped plate.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(plan.launch[i].origin.z, BauBowl::pour_plate_pose().apply(
        {0, BauBowl::PLATE_H, BauBowl::LIP_Z}).z, 1e-9);
}
