/*
 * Drives a stage that draws nothing through shake, die, emphasis and quality calls, then reads
 * back the state it kept and its running count of render requests.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "games/dice/motion/pose_expect.h"
#include "games/lucky_dice/lucky_null_stage.h"

TEST(LuckyNullStage, KeepsWhatItIsToldAndAsksForFramesOnlyOnChange) {
    LuckyNullStage stage;
    const int start = stage.render_requests();
    stage.set_shake({});  // where it is already
    EXPECT_EQ(stage.render_requests(), start);
    stage.set_shake({0.2, 0, -0.1});
    EXPECT_EQ(stage.render_requests(), start + 1);
    EXPECT_TRUE(points_near(stage.shake(), {0.2, 0, -0.1}));

    stage.set_die(2, {1, 2.5, 0}, LuckyStage::basis_for(4, 0.3));
    EXPECT_TRUE(stage.die_shown(2));
    EXPECT_EQ(stage.dice_faces()[2], 4);
    const LuckyStage::DieShadow sh = stage.die_shadow(2);
    EXPECT_TRUE(sh.visible);
    // The die is 2 above its resting height of 0.5, so x is 1 + 0.12 + 0.18 × 2 = 1.48 and z is
    // 0.1 + 0.1 × 2 = 0.3.
    EXPECT_TRUE(points_near(sh.position, {1.48, 0.006, 0.3}, 1e-9));
    // A stray index changes nothing.
    const int before = stage.render_requests();
    stage.set_die(3, {}, Mat3{});
    stage.set_die(-1, {}, Mat3{});
    EXPECT_EQ(stage.render_requests(), before);

    stage.set_emphasis(1);
    EXPECT_DOUBLE_EQ(stage.glow_energy(), 1.8);
    // Levels outside the range land on the nearest end.
    stage.apply_quality(-1);
    EXPECT_EQ(stage.quality(), LuckyStage::LOW);
    EXPECT_FALSE(stage.glow_shown());
    stage.apply_quality(5);
    EXPECT_EQ(stage.quality(), LuckyStage::HIGH);
}
