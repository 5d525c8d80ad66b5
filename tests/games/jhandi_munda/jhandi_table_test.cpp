/*
 * Runs the table with its stage frame by frame and checks how the roll clock drives the cup. A
 * locked table shakes; once a result is there it rolls, and the outcome is filled when the dice
 * land or the roll is cancelled. Unlocking in the middle sends the cup home by a route that
 * depends on how far the pour has come. Another test counts how often the stage is fed.
 */
#include <gtest/gtest.h>

#include "games/dice/motion/pose_expect.h"
#include "games/dice/table/dice_table_fixture.h"

namespace {

using State = DiceBowlTable::State;

class JhandiTableTest : public DiceTableFixture<JhandiGame> {
protected:
    // Brings the table to a given moment of the lift. The clock is polled once per frame, so it
    // may be slightly past roll_s on return; tests read roll_clock() and do not assume the value.
    void lifting_to(double roll_s) {
        waiting = shaking_with_result();
        ASSERT_TRUE(run_until([&] { return table->state() == State::ROLLING; }));
        ASSERT_TRUE(run_until([&] { return table->roll_clock() >= roll_s; }));
    }
    // Kept by the fixture so that a test can still watch the outcome after lifting_to returns.
    Outcome waiting;
};

TEST_F(JhandiTableTest, TheCupFollowsTheRollClock) {
    lifting_to(0.3);
    EXPECT_TRUE(table->cup_on());
    EXPECT_TRUE(poses_near(stage->cup_transform(), JhandiCup::lift_pose(SEED, table->roll_clock())));
    ASSERT_TRUE(run_until([&] { return waiting->has_value(); }));
    EXPECT_TRUE(poses_near(stage->cup_transform(), JhandiCup::park_pose()));
    EXPECT_EQ(stage->dice_faces(), JhandiGame::faces());
}

TEST_F(JhandiTableTest, BettingReopeningMidLift) {
    // Before 1.0 s the cup pours on, then returns.
    lifting_to(0.8);
    table->set_locked(false);
    EXPECT_TRUE(table->return_pending());
    EXPECT_TRUE(table->cup_on());
    ASSERT_TRUE(run_until([&] { return table->returning(); }));
    EXPECT_GE(table->roll_clock(), JhandiCup::pour_start() + JhandiTable::RETURN_AFTER_S);
    // The return begins on the first frame at or after its time, so it can be late by one 0.016 s
    // frame.
    EXPECT_LT(table->roll_clock(), JhandiCup::pour_start() + JhandiTable::RETURN_AFTER_S + 0.017);
    advance(400);
    EXPECT_FALSE(table->returning());
    // At the end of a return the starting pose no longer matters, so an identity transform serves
    // as the start.
    EXPECT_TRUE(poses_near(stage->cup_transform(), JhandiCup::return_pose(Xform{}, JhandiCup::RETURN_S), 1e-6));
    ASSERT_TRUE(run_until([&] { return waiting->has_value(); }));
    // The early reopening changes the cup's way home but does not cancel the roll.
    EXPECT_EQ(*waiting, RollOutcome::Landed);

    // Later it returns at once from where it is.
    TearDown();
    SetUp();
    lifting_to(1.5);
    // Taken before unlocking, since the return is measured from the pose the cup had at that
    // moment.
    const Xform from = stage->cup_transform();
    table->set_locked(false);
    EXPECT_TRUE(table->returning());
    EXPECT_FALSE(table->cup_on());
    frame();
    EXPECT_TRUE(poses_near(stage->cup_transform(), JhandiCup::return_pose(from, 0.016)));
}

TEST_F(JhandiTableTest, PendingResultPoursFromTheParkAfterTheReturn) {
    auto pending = shaking_with_result();
    table->set_locked(false);
    EXPECT_EQ(table->state(), State::ROLLING);
    EXPECT_TRUE(table->returning());
    EXPECT_TRUE(table->park_pour());
    // The clock starts below zero and reaches 0 just as the cup is back, so the pour's timeline
    // needs no shift of its own.
    EXPECT_DOUBLE_EQ(table->roll_clock(), -JhandiCup::RETURN_S);
    // The pour starts when the cup is back: the whole timeline after the return.
    double t = 0;
    while (!pending->has_value() && t < 10) {
        frame();
        t += 0.016;
    }
    EXPECT_NEAR(t, JhandiCup::RETURN_S + JhandiGame::ROLL_S, 0.017);
    EXPECT_EQ(*pending, RollOutcome::Landed);
    EXPECT_EQ(stage->dice_faces(), JhandiGame::faces());
}

TEST_F(JhandiTableTest, TheStageIsFedAtMostOncePerFrame) {
    advance(32);
    // The two frames before this let the first feeds pass, so that the count starts from a table
    // at rest.
    const int idle = table->feed_passes();
    advance(160);
    EXPECT_EQ(table->feed_passes(), idle);  // nothing flashes, nothing hovered

    table->staged = {{QStringLiteral("pan"), 500}};
    table->placed = {{QStringLiteral("et"), 700}};
    table->refresh();
    table->refresh();
    table->flash(QStringLiteral("pan"));
    frame();
    // Two refreshes and a flash only mark the table as changed; the next frame feeds the stage
    // once for all of them.
    EXPECT_EQ(table->feed_passes(), idle + 1);
    EXPECT_EQ(stage->zone(2).chips, 500);
    // Staged chips show at 0.8 and placed ones at full strength; pan is zone 2 and et is zone 5.
    EXPECT_DOUBLE_EQ(stage->zone(2).chip_alpha, 0.8);
    EXPECT_DOUBLE_EQ(stage->zone(5).chip_alpha, 1.0);
    EXPECT_TRUE(stage->zone(2).fill);

    // One pass a frame while the flash runs, including the frame it ends in:
    // 0.4 s is 25 frames, the first counted above.
    const int flashing = table->feed_passes();
    advance(480);
    // 480 ms are 30 frames, but the flash has only 24 of its 25 left, so the last 6 frames add
    // nothing.
    EXPECT_EQ(table->feed_passes(), flashing + 24);
    EXPECT_FALSE(stage->zone(2).fill);
    const int done = table->feed_passes();
    advance(160);
    EXPECT_EQ(table->feed_passes(), done);

    // Hover: one pass for the change, then one a frame while it lasts.
    move(zone_centre(3));
    frame();
    EXPECT_TRUE(stage->zone(3).hover);
    const int hovering = table->feed_passes();
    advance(160);
    // 160 ms at 16 ms a frame are 10 frames, each with one pass.
    EXPECT_EQ(table->feed_passes(), hovering + 10);
}

TEST_F(JhandiTableTest, CancelParksTheCup) {
    auto pending = shaking_with_result();
    table->cancel();
    // Read without running a frame: cancel fills the outcome, parks the cup and hides the dice
    // before it returns.
    EXPECT_EQ(*pending, RollOutcome::Cancelled);
    EXPECT_EQ(table->state(), State::EMPTY);
    EXPECT_TRUE(poses_near(stage->cup_transform(), JhandiCup::park_pose()));
    for (int i = 0; i < JhandiRoll::COUNT; ++i) EXPECT_FALSE(stage->die(i).shown);
}

}  // namespace
