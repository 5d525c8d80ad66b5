#include <gtest/gtest.h>

#include <cmath>

#include "games/dice/motion/pose_expect.h"
#include "games/lucky_dice/lucky_stage.h"
#include "games/lucky_dice/lucky_table_geometry.h"

using G = LuckyTableGeometry;

TEST(LuckyTableGeometry, DesignToWorldMapping) {
    EXPECT_TRUE(points_near(G::d2w(G::ARENA_C), {0, -0.55, 0}));
    EXPECT_TRUE(points_near(G::d2w({42, 42}), {-13.5357, -0.55, -3.3214}, 1e-4));
    EXPECT_TRUE(points_near(G::d2w({1558, 738}, 2.0), {13.5357, 2.0, 9.1071}, 1e-4));
    // No mirror: design y toward the player is world z toward the player,
    // and one die edge is PPU design units.
    const Vec3 a = G::d2w({300, 500}), b = G::d2w({300 + 56, 500 + 56});
    EXPECT_TRUE(points_near(b - a, {1, 0, 1}));

    const QRectF fr = G::felt_world_rect();
    EXPECT_NEAR(fr.x(), -13.5357, 1e-4);
    EXPECT_NEAR(fr.y(), -3.3214, 1e-4);
    EXPECT_NEAR(fr.width(), 27.0714, 1e-4);
    EXPECT_NEAR(fr.height(), 12.4286, 1e-4);
    // Its far corner is the design felt's far corner mapped.
    const Vec3 far = G::d2w(G::FELT_D.bottomRight());
    EXPECT_NEAR(fr.right(), far.x, 1e-9);
    EXPECT_NEAR(fr.bottom(), far.z, 1e-9);
}

TEST(LuckyTableGeometry, JarFloorAndRestSpots) {
    EXPECT_DOUBLE_EQ(G::FELT_Y + G::BASE_T, G::DOME_C.y);
    for (const Vec3& r : G::REST) {
        EXPECT_DOUBLE_EQ(r.y, G::DOME_C.y + 0.5);
        // Inside the glass with a die's half diagonal to spare.
        EXPECT_LT(std::hypot(r.x - G::DOME_C.x, r.z - G::DOME_C.z) + std::sqrt(0.5), G::DOME_R);
    }
}

TEST(LuckyTableGeometry, BoardsLeanBackOnTheirFootprints) {
    const Xform logo = G::board_transform(0), result = G::board_transform(1);
    EXPECT_TRUE(points_near(logo.origin, {-9.8929, 1.3592, 0.2742}, 1e-4));
    EXPECT_TRUE(points_near(result.origin, {9.8929, 1.3592, 0.3099}, 1e-4));
    for (const Xform& b : {logo, result}) {
        // The face's up axis leans away from the player by the lean; x stays x.
        const Vec3 up = b.basis * Vec3{0, 1, 0};
        EXPECT_NEAR(std::atan2(-up.z, up.y), LuckyStage::BOARD_LEAN, 1e-12);
        EXPECT_TRUE(points_near(b.basis * Vec3{1, 0, 0}, {1, 0, 0}));
        // The bottom edge's midpoint stands 0.22 above the felt.
        const Vec3 foot = b.apply({0, -LuckyStage::BOARD_SIZE.height() / 2, 0});
        EXPECT_NEAR(foot.y, G::FELT_Y + 0.22, 1e-12);
    }
}

TEST(LuckyStageGeometry, RailPointsRingTheFeltAtRailHeight) {
    const QList<Vec3> pts = LuckyStage::rail_points();
    ASSERT_EQ(pts.size(), 28);
    const QRectF fr = G::felt_world_rect();
    const QPointF c = fr.center();
    const double grow = 2 * LuckyStage::RAIL_R;
    for (const Vec3& p : pts) {
        EXPECT_DOUBLE_EQ(p.y, G::FELT_Y + LuckyStage::RAIL_R);
        // On the rounded rectangle grown by 2 RAIL_R: its distance from the
        // nearest corner centre (or straight side) is CORNER + grow.
        const double dx = std::max(0.0, std::abs(p.x - c.x()) - (fr.width() / 2 - LuckyStage::CORNER));
        const double dz = std::max(0.0, std::abs(p.z - c.y()) - (fr.height() / 2 - LuckyStage::CORNER));
        EXPECT_NEAR(std::hypot(dx, dz), LuckyStage::CORNER + grow, 1e-9);
    }
    // The first corner's sweep starts at angle 0 on the near right.
    EXPECT_NEAR(pts[0].x, fr.right() + grow, 1e-9);
    EXPECT_NEAR(pts[0].z, fr.bottom() - LuckyStage::CORNER, 1e-9);
}

TEST(LuckyStageGeometry, DieShadowFollowsHeightAndScale) {
    struct Case {
        Vec3 p;
        double s;
        bool show;
        bool visible;
        Vec3 at;
        double size, alpha;
    };
    const Case cases[] = {
        {{1, 0.5, 2}, 1, true, true, {1.12, 0.006, 2.1}, 1.45, 1},
        {{1, 2.5, 2}, 1, true, true, {1.48, 0.006, 2.3}, 2.35, 1 / 2.6},
        {{0, 0.25, 0}, 0.5, true, true, {0.12, 0.006, 0.1}, 0.725, 1},
        {{0, 0.5, 0}, 1, false, false, {0.12, 0.006, 0.1}, 1.45, 1},
        {{0, 0.5, 0}, 0.05, true, false, {0.12 + 0.18 * 0.475, 0.006, 0.1 + 0.1 * 0.475}, 0.05 * (1.45 + 0.45 * 0.475),
         1 / (1 + 0.8 * 0.475)},
    };
    for (const Case& c : cases) {
        const LuckyStage::DieShadow d = LuckyStage::shadow_for(c.p, Mat3::ry(0.7) * c.s, c.show);
        EXPECT_EQ(d.visible, c.visible);
        EXPECT_TRUE(points_near(d.position, c.at, 1e-9));
        EXPECT_NEAR(d.size, c.size, 1e-9);
        EXPECT_NEAR(d.alpha, c.alpha, 1e-9);
    }
}
