/*
 * Checks where the landed dice gather: cluster_poses places each die in the zone of its face, and
 * slide_pose moves it there. A group of four or more shrinks to 0.68 so that two rows fit its
 * zone, while smaller groups keep their full size.
 */
#include <gtest/gtest.h>

#include "games/dice/motion/pose_expect.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_roll.h"

// Die k takes column k % 3 and row k / 3, so die 4 sits in the middle of the second row. The
// height shrinks with the die, which keeps it resting on the felt, and the top face must still be
// readable from the scaled basis.
TEST(JhandiRollCluster, SixDiceOfOneFaceShrinkIntoTwoRows) {
    const QList<Xform> poses = JhandiRoll::cluster_poses({3, 3, 3, 3, 3, 3});
    const Vec3 zone = DiceRollPlan::ZONES[3];
    const double rows[] = {zone.z + 0.165 + 0.0345, zone.z + 0.165 + 0.5955};
    for (int k = 0; k < 6; ++k) {
        const double x = zone.x + ((k % 3) - 1) * 0.5457;
        EXPECT_TRUE(points_near(poses[k].origin, {x, 0.255, rows[k / 3]}, 1e-4)) << k;
        EXPECT_NEAR(poses[k].basis.size(), 0.68, 1e-12);
        EXPECT_EQ(JhandiDieMesh::top_symbol(poses[k].basis), 3);
    }
}

// Three alike stay at 1.0 and the fourth tips the group to 0.68.
TEST(JhandiRollCluster, ScaleByGroupSize) {
    const struct {
        QList<int> faces;
        double scale;
    } cases[] = {
        {{0, 0, 0, 1, 2, 4}, 1.0},
        {{0, 0, 0, 0, 2, 4}, 0.68},
    };
    for (const auto& c : cases) {
        const QList<Xform> poses = JhandiRoll::cluster_poses(c.faces);
        EXPECT_NEAR(poses[0].basis.size(), c.scale, 1e-12);
        EXPECT_NEAR(poses[0].origin.y, JhandiRoll::REST_Y * c.scale, 1e-12);
        // Full spacing keeps every die unscaled.
        EXPECT_NEAR(JhandiRoll::cluster_poses(c.faces, {}, true)[0].basis.size(), 1.0, 1e-12);
    }
    // Three of a face stay in one row at the band.
    for (const Xform& p : JhandiRoll::cluster_poses({5, 5, 5, 0, 1, 2}).mid(0, 3))
        EXPECT_NEAR(p.origin.z, DiceRollPlan::ZONES[5].z + JhandiRoll::BAND_DZ + 0.5, 1e-12);
}

TEST(JhandiRoll, SlideScalesTheDiceDownOnTheWay) {
    // Five alike shrink and the lone die 5 does not, so one plan shows both cases. Halfway, a
    // shrinking die must lie strictly between 1.0 and 0.68, which rules out a sudden change at
    // either end.
    const JhandiRoll plan({2, 2, 2, 2, 2, 0}, 11);
    const double half = plan.slide_pose(0, JhandiRoll::SLIDE_S / 2).basis.size();
    EXPECT_GT(half, 0.68);
    EXPECT_LT(half, 1.0);
    EXPECT_NEAR(plan.slide_pose(5, JhandiRoll::SLIDE_S / 2).basis.size(), 1.0, 1e-12);
}
