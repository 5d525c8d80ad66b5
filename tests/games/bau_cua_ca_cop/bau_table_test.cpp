/*
 * Steps a dice-bowl table through shake, lift, pour and landing one frame at a time, checking bowl
 * poses, dice, outcomes, chips and sounds on the way. Several tests cover and shake while betting
 * is locked, then unlock, roll, skip or cancel at a chosen clock time, since the bowl's next move
 * depends on where it is at that moment. A roll's outcome goes to its waiter, and the landings
 * count shows whether a pour landed once, twice or not at all. Expected poses come from BauBowl's
 * own functions, so the checks are about which pose applies and when.
 */
#include <gtest/gtest.h>

#include "games/dice/motion/pose_expect.h"
#include "games/dice/table/dice_table_fixture.h"

namespace {

using State = DiceBowlTable::State;

class BauTableTest : public DiceTableFixture<BauGame> {
protected:
    // A lift under way: the bowl covered, the result came, the lift clock at lift_s.
    void lifting_to(double lift_s) {
        // An ASSERT in this helper returns from the helper alone and the calling test runs on, so
        // both callers check the bowl mode again after unlocking.
        waiting = shaking_with_result();
        ASSERT_TRUE(run_until([&] { return table->bowl_mode() == BauTable::LIFT; }));
        // The clock moves by whole frames, so it stops at lift_s or up to a frame beyond; callers
        // read lift_clock() instead of reusing the number they asked for.
        ASSERT_TRUE(run_until([&] { return table->lift_clock() >= lift_s; }));
    }
    // Cup and plate move separately, so a pose counts as reached only when both match the pair.
    bool bowl_at(const BauBowl::Pair& p) const {
        return poses_near(stage->cup_transform(), p.bowl) && poses_near(stage->plate_transform(), p.plate);
    }
    // Kept on the fixture so a test can still ask for the roll's outcome after lifting_to has
    // returned; it has no value until the roll ends.
    Outcome waiting;
};

TEST_F(BauTableTest, TheJumpFrameShowsTheLiftNotTheLock) {
    waiting = shaking_with_result();
    ASSERT_TRUE(run_until([&] { return table->state() == State::ROLLING; }));
    EXPECT_EQ(table->bowl_mode(), BauTable::LIFT);
    // Lift and roll share their zero at the boundary. The clock is already above zero here because
    // the frame that crosses the boundary carries its remainder over.
    EXPECT_DOUBLE_EQ(table->lift_clock(), table->roll_clock());
    EXPECT_GT(table->roll_clock(), 0);
    EXPECT_TRUE(bowl_at(BauBowl::lift_set(table->lift_clock(), BauBowl::GLIDE_S)));
}

TEST_F(BauTableTest, BettingReopeningMidLift) {
    // Before the glide: the bowl still holds open until 1.5 s, then glides home fast.
    lifting_to(1.2);
    table->set_locked(false);
    EXPECT_EQ(table->bowl_mode(), BauTable::LIFT);
    // Unlocking before the glide keeps the LIFT mode and shortens only the glide to come, so the
    // pose does not jump on the next frame.
    EXPECT_DOUBLE_EQ(table->lift_glide(), BauBowl::FAST_S);
    frame();
    EXPECT_TRUE(bowl_at(BauBowl::lift_set(table->lift_clock(), BauBowl::FAST_S)));
    ASSERT_TRUE(run_until([&] { return table->bowl_mode() == BauTable::PARK; }));
    // The tolerance is one 0.016 s frame and a little more, since PARK is noticed on the first
    // frame at or past the total.
    EXPECT_NEAR(table->lift_clock(), BauBowl::lift_total(BauBowl::FAST_S), 0.017);
    EXPECT_TRUE(bowl_at({BauBowl::park_pose(), BauBowl::plate_park_pose()}));
    // The dice fly on regardless.
    EXPECT_EQ(table->state(), State::ROLLING);
    ASSERT_TRUE(run_until([&] { return waiting->has_value(); }));
    // Comparing an optional with a value is false while it is empty, so this also fails if no
    // outcome came.
    EXPECT_EQ(*waiting, RollOutcome::Landed);

    // During the glide: home from where it is, in 0.3 s.
    TearDown();
    SetUp();
    lifting_to(1.7);
    // The start poses are taken before unlocking, because the way home is interpolated from
    // wherever the bowl is at that moment and not from a fixed pose.
    const Xform from = stage->cup_transform();
    const Xform from_plate = stage->plate_transform();
    table->set_locked(false);
    EXPECT_EQ(table->bowl_mode(), BauTable::HOME);
    frame();
    // One frame into the way home the progress is 0.016 / FAST_S, about 0.053 for a 0.3 s glide.
    // The 300 ms that follow carry it past the end.
    EXPECT_TRUE(bowl_at(BauBowl::toward_park(from, from_plate, 0.016 / BauBowl::FAST_S)));
    advance(300);
    EXPECT_EQ(table->bowl_mode(), BauTable::PARK);
}

TEST_F(BauTableTest, BettingReopeningWhileShaking) {
    // Without a result the table keeps shaking, the bowl goes home.
    table->set_locked(true);
    table->cover_and_shake(SEED);
    // No result has been given yet, so at 1.0 s there is only the covered shake to interrupt.
    run_lock_clock_to(1.0);
    table->set_locked(false);
    EXPECT_EQ(table->bowl_mode(), BauTable::HOME);
    advance(400);
    EXPECT_EQ(table->bowl_mode(), BauTable::PARK);
    // Sending the bowl home does not end the shake: the state stays SHAKING and the dice stay
    // hidden until a roll brings faces.
    EXPECT_EQ(table->state(), State::SHAKING);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stage->die(i).shown);
    // With betting open a new shake must not fetch the bowl from its park, and the roll after it
    // therefore pours from there.
    table->cover_and_shake(SEED + 1);
    EXPECT_EQ(table->bowl_mode(), BauTable::PARK);
    auto out = start_roll(BauGame::faces());
    EXPECT_EQ(table->bowl_mode(), BauTable::PARKPOUR);
    ASSERT_TRUE(run_until([&] { return out->has_value(); }));
    EXPECT_EQ(*out, RollOutcome::Landed);

    // A result waiting for its boundary pours from the park once the bowl is there.
    TearDown();
    SetUp();
    auto pending = shaking_with_result();
    table->set_locked(false);
    // Unlocking starts the pending roll at once, but the pour itself waits for the bowl, which is
    // what awaiting_pour() tells apart from a running pour.
    EXPECT_EQ(table->state(), State::ROLLING);
    EXPECT_TRUE(table->awaiting_pour());
    // The 0.4 s limit leaves room for the fast glide home and little else, so a pour that waited
    // for the old boundary would fail here.
    ASSERT_TRUE(run_until([&] { return table->bowl_mode() == BauTable::PARKPOUR; }, 0.4));
    EXPECT_FALSE(table->awaiting_pour());
    ASSERT_TRUE(run_until([&] { return pending->has_value(); }));
    EXPECT_EQ(*pending, RollOutcome::Landed);
    // The result must land once, though it was handed from the lift to the park pour on the way.
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(stage->dice_faces(), BauGame::faces());
}

TEST_F(BauTableTest, RollWhileTheBowlGlidesHome) {
    table->show_resting(BauGame::other_faces());
    table->set_locked(true);
    table->cover_and_shake(SEED);
    run_lock_clock_to(1.0);
    // Cancelling first drops the shake, so the unlock only has a bowl to send home and the next
    // roll finds it in HOME.
    table->cancel();
    table->set_locked(false);
    ASSERT_EQ(table->bowl_mode(), BauTable::HOME);
    auto out = start_roll(BauGame::faces());
    EXPECT_TRUE(table->awaiting_pour());
    // Hidden dice and a held roll clock until the bowl parks; then the whole timeline.
    double waited = 0;
    // The cap of one second ends the loop if the bowl never parks; the check after it then reports
    // the long wait.
    while (table->awaiting_pour() && waited < 1) {
        frame();
        waited += 0.016;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(stage->die(i).shown);
    }
    EXPECT_LE(waited, BauBowl::FAST_S + 0.017);
    double rolled = 0;
    // Time is counted from the moment the pour starts. Had the roll clock run during the wait,
    // this would come out short of ROLL_S by up to the length of the glide.
    while (!out->has_value() && rolled < 10) {
        frame();
        rolled += 0.016;
    }
    EXPECT_NEAR(rolled, BauGame::ROLL_S, 0.033);

    // Skip while a park pour waits for the bowl: no pour follows.
    table->set_locked(true);
    table->cover_and_shake(SEED);
    run_lock_clock_to(1.0);
    table->cancel();
    table->set_locked(false);
    auto skipped = start_roll(BauGame::other_faces());
    ASSERT_TRUE(table->awaiting_pour());
    // The first roll of this test has landed already, so the later checks compare with this count
    // and not with zero.
    const int before = landings;
    table->skip();
    EXPECT_EQ(*skipped, RollOutcome::Landed);
    EXPECT_EQ(landings, before + 1);
    // Two seconds is well past the glide home, so a pour still queued after the skip would start
    // and show up in the mode or the count.
    advance(2000);
    EXPECT_EQ(table->bowl_mode(), BauTable::PARK);
    EXPECT_EQ(landings, before + 1);
    EXPECT_EQ(stage->dice_faces(), BauGame::other_faces());

    // Cancel there: no pour either, and the waiter is told.
    table->set_locked(true);
    table->cover_and_shake(SEED);
    run_lock_clock_to(1.0);
    table->cancel();
    table->set_locked(false);
    auto cancelled = start_roll(BauGame::faces());
    ASSERT_TRUE(table->awaiting_pour());
    table->cancel();
    // The waiter hears of the cancel at once, without a further frame.
    EXPECT_EQ(*cancelled, RollOutcome::Cancelled);
    advance(2000);
    EXPECT_EQ(table->bowl_mode(), BauTable::PARK);
    EXPECT_EQ(table->state(), State::RESTING);
    EXPECT_EQ(landings, before + 1);
    // The faces are those the skipped roll left: a cancelled roll must not put its own on the
    // table.
    EXPECT_EQ(stage->dice_faces(), BauGame::other_faces());
}

TEST_F(BauTableTest, SecondRollRestartsThePark) {
    table->show_resting(BauGame::other_faces());
    auto first = start_roll(BauGame::faces());
    advance(600);
    ASSERT_EQ(table->bowl_mode(), BauTable::PARKPOUR);
    auto second = start_roll(BauGame::other_faces());
    EXPECT_EQ(*first, RollOutcome::Superseded);
    // The mode is PARKPOUR before and after the second roll, so only the clock back at zero and
    // the first pose show that the pour restarted.
    EXPECT_EQ(table->lift_clock(), 0);
    EXPECT_TRUE(bowl_at(BauBowl::park_pour_set(0)));
    ASSERT_TRUE(run_until([&] { return second->has_value(); }));
    // The superseded roll reports to its waiter but does not count as a landing.
    EXPECT_EQ(landings, 1);
}

TEST_F(BauTableTest, ShortRollSnapsAndSendsTheBowlHome) {
    auto pending = shaking_with_result();
    // The short roll finishes inside the call, so the outcomes can be read without running a
    // frame.
    auto snap = start_roll(BauGame::other_faces(), true);
    EXPECT_EQ(*pending, RollOutcome::Superseded);
    EXPECT_EQ(*snap, RollOutcome::Landed);
    EXPECT_EQ(table->state(), State::RESTING);
    EXPECT_EQ(table->bowl_mode(), BauTable::HOME);
    EXPECT_EQ(stage->dice_faces(), BauGame::other_faces());
    // Positions alone are compared with the plan's resting cluster; the faces are checked
    // separately above.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(points_near(stage->die(i).transform.origin, table->plan()->cluster[i].origin));

    set_reduced(true);
    // Under reduced motion an ordinary roll, without the short flag, finishes inside the call as
    // well.
    auto reduced = start_roll(BauGame::faces());
    EXPECT_EQ(*reduced, RollOutcome::Landed);
    EXPECT_EQ(landings, 2);
}

// Records the sounds instead of playing them.
class RecordingTable : public BauTable {
public:
    using BauTable::BauTable;
    // Clock and state are stored with each sound, so the test can sort the sounds by phase
    // afterwards.
    struct Play {
        QString key;
        double pitch;
        double lock_t;
        State state;
    };
    // Mutable because _play is const and still has to append.
    mutable QList<Play> plays;

protected:
    void _play(const QString& key, double pitch) const override { plays.append({key, pitch, lock_clock(), state()}); }
};

TEST_F(BauTableTest, SoundsOnTheLockClockAndTheFlight) {
    auto* t = new RecordingTable(std::make_unique<BauNullStage>(), window.get());
    t->set_locked(true);
    t->cover_and_shake(SEED);
    ASSERT_EQ(t->plays.size(), 1);
    EXPECT_EQ(t->plays[0].key, "dice_shake");
    while (t->lock_clock() < 3.0) frame();
    QList<double> air, table_hits, lands;
    // The first entry is the dice_shake already checked. The rest are sorted by key, and hits by
    // lock time, since air and table rattles share one key and differ in pitch range and spacing.
    for (const auto& p : t->plays.mid(1)) {
        if (p.key == "dice_land") {
            lands << p.lock_t;
        } else {
            ASSERT_EQ(p.key, "dice_hit");
            if (p.lock_t < BauBowl::RISE_S + BauBowl::AIR_S) {
                EXPECT_GE(p.pitch, 0.9);
                EXPECT_LT(p.pitch, 1.2);
                air << p.lock_t;
            } else {
                EXPECT_GE(p.pitch, 0.8);
                EXPECT_LT(p.pitch, 1.0);
                table_hits << p.lock_t;
            }
        }
    }
    ASSERT_EQ(lands.size(), 1);
    EXPECT_NEAR(lands[0], BauBowl::table_start(), 0.017);
    ASSERT_GE(air.size(), 5);
    EXPECT_GE(air.first(), BauBowl::RISE_S);
    // A sound plays on the first frame at or after it is due, so a gap may be off by about a
    // frame.
    for (int i = 1; i < air.size(); ++i) EXPECT_NEAR(air[i] - air[i - 1], DiceBowlTable::AIR_RATTLE_S, 0.017);
    ASSERT_GE(table_hits.size(), 3);
    for (int i = 1; i < table_hits.size(); ++i)
        EXPECT_NEAR(table_hits[i] - table_hits[i - 1], DiceBowlTable::TABLE_RATTLE_S, 0.017);

    // From the jump on, the plan's events in order and no rattle.
    t->plays.clear();
    auto out = std::make_shared<std::optional<RollOutcome>>();
    detail::store_result(t->roll(BauGame::faces(), SEED), out);
    while (!out->has_value()) frame();
    QStringList want;
    for (const auto& e : t->plan()->events)
        want << (e.kind == DiceRollPlan::Event::Kind::Knock ? QStringLiteral("dice_hit") : QStringLiteral("dice_bounce"));
    QStringList got;
    for (const auto& p : t->plays) {
        // The roll waits for its boundary and the table rattles on meanwhile; those sounds are not
        // among the plan's events.
        if (p.state == State::SHAKING) continue;  // rattle until the boundary
        got << p.key;
    }
    // Without this, a plan with no events and a silent table would pass as equal.
    EXPECT_FALSE(want.isEmpty());
    EXPECT_EQ(got, want);
}

TEST_F(BauTableTest, ChipsGoToTheStage) {
    // Staged, placed and settling chips of one symbol add up in its zone: gourd has 1500 staged
    // and 100 settling, so zone 1 shows 1600.
    table->staged = {{QStringLiteral("gourd"), 1500}};
    table->placed = {{QStringLiteral("fish"), 200}};
    table->settling = {{QStringLiteral("gourd"), 100}, {QStringLiteral("crab"), 300}};
    table->refresh();
    EXPECT_EQ(stage->zone(1).chips, 1600);
    EXPECT_DOUBLE_EQ(stage->zone(1).chip_alpha, 1.0);
    EXPECT_EQ(stage->zone(3).chips, 200);
    EXPECT_EQ(stage->zone(4).chips, 300);
    table->settling.clear();
    table->refresh();
    EXPECT_EQ(stage->zone(1).chips, 1500);
    // With the settling 100 gone, gourd holds only staged chips and its stack turns translucent at
    // 0.8; any settling chips made it opaque.
    EXPECT_DOUBLE_EQ(stage->zone(1).chip_alpha, 0.8);
    EXPECT_EQ(stage->zone(4).chips, 0);

    table->flash(QStringLiteral("deer"));
    EXPECT_NEAR(stage->zone(0).flash_alpha, BauStage::FLASH_ALPHA, 1e-9);
    table->highlight_winners({0});
    // Half a second outlasts the flash, while the winner's frame stays until it is taken away.
    advance(500);
    EXPECT_FALSE(stage->zone(0).flash);
    EXPECT_TRUE(stage->zone(0).frame);
}

}  // namespace
