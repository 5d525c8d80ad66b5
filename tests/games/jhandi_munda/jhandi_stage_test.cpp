/*
 * Checks the stage without drawing: the camera fit that keeps the cup in view, the mapping between
 * table points and pixels, and the state kept for dice and zones. The fit works from an envelope
 * of points that the motion reaches and must give the same pose for the same size. Dice and zone
 * marks are set through the stage and read back as the values to be shown.
 */
#include <gtest/gtest.h>

#include "engine/gl/camera3d.h"
#include "games/dice/motion/pose_expect.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_null_stage.h"
#include "games/jhandi_munda/jhandi_roll.h"

TEST(JhandiStageFit, DeterministicWithinLimitsOnItsOwnEnvelope) {
    const QList<Vec3>& env = JhandiStage::motion_envelope();
    // Comparing addresses shows that the envelope is one shared list and is not built again on
    // each call.
    EXPECT_EQ(&env, &JhandiStage::motion_envelope());
    EXPECT_LE(env.size(), 320);
    // The cup parks beyond the right end of the table.
    double max_x = 0;
    for (const Vec3& p : env) max_x = std::max(max_x, p.x);
    // Strictly beyond the park's centre, because the cup's own radius reaches further out.
    EXPECT_GT(max_x, JhandiCup::PARK.x);

    // From a portrait view to a strip ten times as wide as it is high, where a fit on height or
    // width alone would lose the cup.
    const QSize sizes[] = {{1280, 560}, {1920, 1080}, {720, 800}, {3000, 300}};
    for (QSize s : sizes) {
        JhandiNullStage a, b;
        a.set_size(s);
        b.set_size(s);
        EXPECT_EQ(a.fit().pose(), b.fit().pose());
        EXPECT_GE(a.fit().pose().fov, 10.0);
        EXPECT_LE(a.fit().pose().fov, 75.0);
        // The cup at its park pose stays in view.
        for (const Vec3& p : JhandiCup::outline_points(JhandiCup::park_pose())) {
            const QPointF px = a.screen_of(p);
            EXPECT_GE(px.x(), 0);
            EXPECT_LE(px.x(), s.width());
            EXPECT_GE(px.y(), 0);
            EXPECT_LE(px.y(), s.height());
        }
    }
    // Each game fits on its own envelope.
    JhandiNullStage jhandi;
    Camera3D cam;
    StageCameraFit bau_like(&JhandiStage::motion_envelope, &cam);
    // Placed by hand on a bare camera. Neither side is given a size, so the envelope is what has
    // to match.
    bau_like._place_camera();
    EXPECT_EQ(jhandi.fit().pose(), bau_like.pose());
}

TEST(JhandiNullStage, BuildProjectionAndChipPoints) {
    JhandiNullStage stage;
    EXPECT_EQ(stage.dice_faces(), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(poses_near(stage.cup_transform(), JhandiCup::pose(0, 0.0)));
    EXPECT_TRUE(points_near(JhandiStage::chip_point(0), {-3.24 + JhandiStage::CHIP_DX, 0, -1.375 + JhandiStage::CHIP_DZ}, 1e-12));
    const Vec3 p{0.5, 0.3, 1.0};
    EXPECT_EQ(stage.screen_of(p), stage.camera()->screen_of(stage.size(), QVector3D(0.5f, 0.3f, 1.0f)));
    // A round trip: each zone's centre is projected to the screen and the hit test must find the
    // same zone again.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stage.zone_at(stage.screen_of(JhandiRoll::ZONES[size_t(i)])), i);
}

TEST(JhandiNullStage, DieEdgeKeepsThePoseScale) {
    JhandiNullStage stage;
    // The small clusters show smaller dice: the pose's scale counts.
    stage.set_die(2, {JhandiDieMesh::basis_for(4) * JhandiRoll::CLUSTER_SMALL, {0, JhandiRoll::REST_Y, 0}});
    // The scale is taken from the length of the basis, so the edge is DIE times CLUSTER_SMALL,
    // while the face is still read as 4.
    EXPECT_NEAR(stage.die(2).edge, JhandiRoll::DIE * JhandiRoll::CLUSTER_SMALL, 1e-12);
    EXPECT_EQ(stage.dice_faces()[2], 4);
    EXPECT_NEAR(stage.die(2).shadow.alpha, 1.0, 1e-12);
}

TEST(JhandiNullStage, ZoneMarksIgnoreZonesOutsideTheTable) {
    JhandiNullStage stage;
    // Indices 6, -1 and 9 lie outside the six zones and must be dropped without touching a
    // neighbour.
    stage.set_chips(6, 100);
    stage.set_chips(-1, 100);
    stage.set_zone_flash(9, 1.0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stage.zone(i).chips, 0);
    stage.set_chips(1, 250, 0.8);
    EXPECT_EQ(stage.zone(1).chips, 250);
    EXPECT_DOUBLE_EQ(stage.zone(1).chip_alpha, 0.8);
    stage.set_zone_flash(3, 1.0);
    EXPECT_TRUE(stage.zone(3).fill);
    // The fill's opacity is a quarter of the flash strength, and a strength as faint as 0.01
    // switches the fill off.
    EXPECT_DOUBLE_EQ(stage.zone(3).fill_alpha, 0.25);
    stage.set_zone_flash(3, 0.01);
    EXPECT_FALSE(stage.zone(3).fill);
}
