/*
 * Rolls three dice on a clock moved by hand and reads back what the roll wrote to its stage:
 * positions, faces, the jar's shake and the glow. A roll may start from an empty table, from
 * resting dice or from the shaking jar, and ends with the given faces on top. Its awaited outcome
 * is stored in a shared slot, which stays empty while the roll runs. Skipping, cancelling,
 * superseding and refusing each fill that slot without waiting for the clock. A generation number
 * tells the current animation from older ones, whose steps must change nothing.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <optional>

#include "games/kit/screen/kit_fixture.h"
#include "games/lucky_dice/lucky_dice_roll.h"
#include "games/lucky_dice/lucky_null_stage.h"
#include "task_runner.h"

namespace {

using State = LuckyDiceRoll::State;
using Outcome = std::shared_ptr<std::optional<RollOutcome>>;

// Records the sounds with the roll's clock, and rolls from a fixed seed.
class RecordingRoll : public LuckyDiceRoll {
public:
    using LuckyDiceRoll::LuckyDiceRoll;
    struct Play {
        QString key;
        double pitch;
        double t;
    };
    QList<Play> plays;
    // Set by a test before it rolls. The same seed repeats the same draws, so a failing case can
    // be run again.
    quint64 seed = 1;

    QStringList keys() const {
        QStringList out;
        for (const Play& p : plays) out << p.key;
        return out;
    }

protected:
    // Replaces the base method without calling it: sounds are only written down, stamped with the
    // roll's own clock.
    void _play(const QString& key, double pitch) override { plays.append({key, pitch, clock()}); }
    quint64 _roll_seed(const QList<int>&) const override { return seed; }
};

class LuckyDiceRollTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        roll = std::make_unique<RecordingRoll>(&stage);
        // The connection belongs to this one roll object. A test that puts a new RecordingRoll in
        // its place gets no more counts in landings and last_landed unless it connects again.
        QObject::connect(roll.get(), &LuckyDiceRoll::landed, [this](const QList<int>& d) {
            ++landings;
            last_landed = d;
        });
    }
    void TearDown() override {
        roll.reset();
        KitFixture::TearDown();
    }

    // Adding 0.5 rounds to the nearest millisecond; plain truncation could turn 0.016 s into 15 ms
    // when the product falls just below 16.
    void frames(double seconds) { clock->advance(qint64(seconds * 1000 + 0.5)); }
    // The slot is shared with the pending task, so the outcome can arrive long after this returns.
    // A roll that ends at once has already filled it.
    Outcome start(const QList<int>& dice, double seconds = LuckyDiceRoll::NORMAL_ROLL_S) {
        auto out = std::make_shared<std::optional<RollOutcome>>();
        detail::store_result(roll->roll(dice, seconds), out);
        return out;
    }
    // The jitter applies to x and z only; the height must match exactly. Callers pass 0 for dice
    // placed directly and REST_JITTER for dice that tumbled there.
    bool stands_at_rest(int i, double jitter) const {
        const Vec3 p = stage.die_position(i), r = LuckyDiceRoll::REST[size_t(i)];
        return std::abs(p.x - r.x) <= jitter + 1e-9 && std::abs(p.z - r.z) <= jitter + 1e-9 &&
               std::abs(p.y - r.y) < 1e-9;
    }

    LuckyNullStage stage;
    std::unique_ptr<RecordingRoll> roll;
    int landings = 0;
    QList<int> last_landed;
};

TEST_F(LuckyDiceRollTest, StatesRunInTheirOrderAndTheDiceShowOnlyWhenPlaced) {
    // Pins the numeric order of the states, so code that compares them with less-than keeps its
    // meaning when a state is added.
    EXPECT_LT(int(State::EMPTY), int(State::RESTING));
    EXPECT_LT(int(State::RESTING), int(State::GATHERING));
    EXPECT_LT(int(State::GATHERING), int(State::COVERED));
    EXPECT_LT(int(State::COVERED), int(State::ROLLING));

    EXPECT_EQ(roll->state(), State::EMPTY);
    // Too few dice, or a face above 6, leaves the table empty.
    roll->show_resting({1, 2});
    roll->show_resting({1, 2, 7});
    EXPECT_EQ(roll->state(), State::EMPTY);
    roll->show_resting({4, 5, 6});
    EXPECT_EQ(roll->state(), State::RESTING);
    EXPECT_EQ(stage.dice_faces(), QList<int>({4, 5, 6}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(stage.die_shown(i));
        EXPECT_TRUE(stands_at_rest(i, 0));
    }
    roll->cover_and_shake();
    EXPECT_EQ(roll->state(), State::COVERED);
    auto out = start({2, 2, 2});
    EXPECT_EQ(roll->state(), State::ROLLING);
    // Neither rests nor covers a rolling table.
    roll->show_resting({1, 1, 1});
    roll->cover_and_shake();
    EXPECT_EQ(roll->state(), State::ROLLING);
    frames(4);
    EXPECT_EQ(*out, RollOutcome::Landed);
    EXPECT_EQ(roll->state(), State::RESTING);
    EXPECT_EQ(roll->faces(), QList<int>({2, 2, 2}));
}

// Any three faces, from rest, from the shaking jar and from the empty table,
// at both lengths, over many seeds: the server's faces end on top, the dice
// on their rest spots.
TEST_F(LuckyDiceRollTest, LandsOnTheServersFacesForManySeeds) {
    int n = 0;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (int c = 1; c <= 6; ++c, ++n) {
                const QList<int> dice{a, b, c};
                // Gives each of the 216 rolls its own seed: 17 for n = 0, 7936 for n = 1.
                roll->seed = quint64(n) * 7919u + 17u;
                // The start goes by n % 3 and the length by n % 4. The two share no factor, so any
                // twelve rolls in a row pair each start with both lengths.
                switch (n % 3) {
                    case 0:
                        roll->cover_and_shake();
                        // Shakes for 0.1 s to about 1.14 s, so the rolls take over the dice at
                        // many different points of their hops.
                        frames(0.1 + 0.037 * (n % 29));
                        break;
                    case 1:
                        roll->show_resting({c, b, a});
                        break;
                    default:
                        // A fresh roll brings back the empty table. It is built before the old one
                        // is destroyed, so both briefly refer to the same stage. The seed set
                        // above belonged to the old object and has to be set again.
                        roll = std::make_unique<RecordingRoll>(&stage);
                        roll->seed = quint64(n) * 7919u + 17u;
                        break;
                }
                const double seconds = n % 4 == 0 ? 1.1 : LuckyDiceRoll::NORMAL_ROLL_S;
                auto out = start(dice, seconds);
                frames(seconds - 0.05);
                ASSERT_FALSE(out->has_value()) << n;
                // The tumble has already brought the faces up; the landing only settles them.
                ASSERT_EQ(roll->dice_faces(), dice) << n;
                std::array<Quat, 3> before;
                for (int i = 0; i < 3; ++i) before[size_t(i)] = roll->orientation(i);
                frames(0.1);
                // The dot product of two unit quaternions is the cosine of half the angle between
                // them, and its sign means nothing since q and -q are the same rotation. So each
                // die may turn at most 0.12 rad, about 7 degrees, across the landing.
                for (int i = 0; i < 3; ++i)
                    ASSERT_GT(std::abs(before[size_t(i)].dot(roll->orientation(i))), std::cos(0.06)) << n;
                ASSERT_EQ(*out, RollOutcome::Landed) << n;
                ASSERT_EQ(roll->dice_faces(), dice) << n;
                ASSERT_EQ(roll->faces(), dice) << n;
                ASSERT_EQ(roll->state(), State::RESTING);
                for (int i = 0; i < 3; ++i) {
                    ASSERT_TRUE(stands_at_rest(i, LuckyDiceRoll::REST_JITTER)) << n << " die " << i;
                    ASSERT_TRUE(stage.die_shown(i));
                }
            }
}

TEST_F(LuckyDiceRollTest, ATapSkipsToTheSameEndAtAnyPoint) {
    for (const double at : {0.02, 0.5, 1.7, 3.3}) {
        roll->cover_and_shake();
        frames(0.4);
        const int before = landings;
        auto out = start({6, 1, 3});
        frames(at);
        ASSERT_FALSE(out->has_value());
        // Drops the sounds made so far, so the list below shows what skip itself plays: the
        // landing alone, not the contacts it jumped over.
        roll->plays.clear();
        const int gen = roll->generation();
        roll->skip();
        // The higher generation makes the steps still due from the skipped animation count as old.
        EXPECT_GT(roll->generation(), gen);
        EXPECT_EQ(*out, RollOutcome::Landed) << at;
        EXPECT_EQ(landings, before + 1);
        EXPECT_EQ(last_landed, QList<int>({6, 1, 3}));
        EXPECT_EQ(roll->keys(), QStringList{"dice_land"});
        EXPECT_EQ(roll->dice_faces(), QList<int>({6, 1, 3}));
        // Nothing of the skipped roll moves the dice afterwards.
        const Vec3 p = stage.die_position(1);
        frames(4);
        EXPECT_EQ(stage.die_position(1), p);
        EXPECT_EQ(landings, before + 1);
        // With nothing rolling, a second skip must not report another landing.
        roll->skip();
        EXPECT_EQ(landings, before + 1);
    }
}

TEST_F(LuckyDiceRollTest, CancelTakesTheDiceBackToShakingAndTheNextRollLands) {
    roll->cover_and_shake();
    auto first = start({5, 5, 2});
    frames(1.0);
    roll->cancel();
    EXPECT_EQ(*first, RollOutcome::Cancelled);
    EXPECT_EQ(roll->state(), State::COVERED);
    const Vec3 p = stage.die_position(0);
    frames(0.3);
    EXPECT_NE(stage.die_position(0), p);  // shaken again
    // With the 0.3 s before, this goes past the 3.6 s at which the cancelled roll would have
    // landed, so a late landing would be counted.
    frames(3.0);
    EXPECT_EQ(landings, 0);

    auto second = start({3, 4, 1});
    frames(3.7);
    EXPECT_EQ(*second, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), QList<int>({3, 4, 1}));
    EXPECT_EQ(landings, 1);
    // Cancel at rest changes nothing.
    roll->cancel();
    EXPECT_EQ(roll->state(), State::RESTING);
}

TEST_F(LuckyDiceRollTest, ANewRollSupersedesTheRunningOneFromWhereTheDiceAre) {
    roll->cover_and_shake();
    auto first = start({1, 1, 1});
    frames(1.0);
    const Vec3 mid = stage.die_position(2);
    auto second = start({6, 6, 5});
    EXPECT_EQ(*first, RollOutcome::Superseded);
    EXPECT_FALSE(second->has_value());
    frames(0.02);
    // The new roll may not jump back to a starting spot: 20 ms later the die is still close to
    // where the old roll had it.
    EXPECT_LT(std::hypot(stage.die_position(2).x - mid.x, stage.die_position(2).z - mid.z), 0.2);
    // A late result's roll lands at once over it.
    auto third = start({2, 3, 4}, 0.0);
    EXPECT_EQ(*second, RollOutcome::Superseded);
    EXPECT_EQ(*third, RollOutcome::Landed);
    // Both superseded rolls ended without a landed signal; only the third sent one.
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(last_landed, QList<int>({2, 3, 4}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(stands_at_rest(i, 0));
}

TEST_F(LuckyDiceRollTest, AnOlderAnimationsStepDoesNothing) {
    auto first = start({2, 5, 6});
    frames(0.5);
    const int old = roll->generation();
    auto second = start({4, 4, 1});
    frames(0.5);
    const Vec3 p = stage.die_position(0);
    const Quat q = roll->orientation(0);
    // Calls the old animation's step by hand. The same progress of 0.9 with the current generation
    // does move the die below, so the stillness here comes from the generation check alone.
    roll->animate(old, 0.9);
    EXPECT_EQ(stage.die_position(0), p);
    EXPECT_EQ(roll->orientation(0), q);
    roll->animate(roll->generation(), 0.9);
    EXPECT_NE(stage.die_position(0), p);

    const int current = roll->generation();
    roll->cancel();
    const Vec3 covered = stage.die_position(0);
    // Cancelling outdates the generation read just before it, so this step may not pull the dice
    // out of the jar again.
    roll->animate(current, 0.6);
    EXPECT_EQ(stage.die_position(0), covered);
    EXPECT_EQ(*second, RollOutcome::Cancelled);
    EXPECT_EQ(landings, 0);
}

TEST_F(LuckyDiceRollTest, RefusedFacesCompleteAtOnceAndChangeNothing) {
    roll->show_resting({1, 2, 3});
    const int gen = roll->generation();
    for (const QList<int>& bad : {QList<int>{1, 2}, QList<int>{1, 2, 3, 4}, QList<int>{0, 2, 3}, QList<int>{1, 7, 3}}) {
        auto out = start(bad);
        EXPECT_EQ(*out, RollOutcome::Refused);
    }
    EXPECT_EQ(roll->state(), State::RESTING);
    EXPECT_EQ(roll->faces(), QList<int>({1, 2, 3}));
    // A refused roll does not even raise the generation, so it could not stop an animation already
    // running.
    EXPECT_EQ(roll->generation(), gen);
}

TEST_F(LuckyDiceRollTest, FromEmptyTheDiceHopOnlyAfterTheFirstContact) {
    const double t0 = roll->clock();
    auto out = start({3, 3, 3});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(stage.die_shown(i));
        EXPECT_TRUE(stands_at_rest(i, 0));
    }
    double high_before = 0, high_after = 0;
    for (double t = 0; t < 3.6; t += 0.016) {
        frames(0.016);
        const double y = stage.die_position(1).y - LuckyDiceRoll::REST_Y;
        // Picks which of the two peaks this frame updates: up to 0.72 s, a fifth of the roll, the
        // first, afterwards the second.
        double& high = roll->clock() - t0 <= 0.2 * 3.6 ? high_before : high_after;
        high = std::max(high, y);
    }
    EXPECT_NEAR(high_before, 0, 1e-9);
    EXPECT_GT(high_after, 0.9);  // the first hop reaches 0.99
    frames(0.1);
    EXPECT_EQ(*out, RollOutcome::Landed);
}

TEST_F(LuckyDiceRollTest, FromTheJarADieFallsToTheFloorAtAFifthOfTheRoll) {
    // Takes the progress from 0 to 1 and the starting height. The die falls from that height to
    // the floor at 0.2, then makes three lower hops that touch down at 0.44, 0.62 and 0.76; the
    // values below are the tops, halfway between the contacts. From then on it lies still,
    // whatever height it began at.
    EXPECT_DOUBLE_EQ(LuckyDiceRoll::bounce_height(0, 2), 2);
    EXPECT_DOUBLE_EQ(LuckyDiceRoll::bounce_height(0.2, 2), 0);
    EXPECT_NEAR(LuckyDiceRoll::bounce_height(0.32, 0), 0.99, 1e-12);
    EXPECT_NEAR(LuckyDiceRoll::bounce_height(0.53, 0), 0.484, 1e-12);
    EXPECT_NEAR(LuckyDiceRoll::bounce_height(0.69, 0), 0.198, 1e-12);
    EXPECT_EQ(LuckyDiceRoll::bounce_height(0.9, 5), 0);

    roll->cover_and_shake();
    // Shake until die 0 hops well above the floor.
    for (int k = 0; k < 400 && stage.die_position(0).y < 1.5; ++k) frames(0.016);
    const double h0 = stage.die_position(0).y - LuckyDiceRoll::REST_Y;
    ASSERT_GT(h0, 0.9);
    const double t0 = roll->clock();
    start({1, 6, 2});
    frames(0.016);
    // After one frame the die has begun to fall but is still near its old height, so the roll
    // takes over without a jump.
    EXPECT_LT(stage.die_position(0).y - LuckyDiceRoll::REST_Y, h0);
    EXPECT_GT(stage.die_position(0).y - LuckyDiceRoll::REST_Y, 0.9 * h0);
    while (roll->clock() - t0 < 0.2 * 3.6 - 0.02) frames(0.016);
    EXPECT_LT(stage.die_position(0).y - LuckyDiceRoll::REST_Y, 0.1 * h0);
}

TEST_F(LuckyDiceRollTest, TheRollsSoundsFallOnItsContacts) {
    roll->show_resting({1, 2, 3});
    roll->plays.clear();
    const double t0 = roll->clock();
    auto out = start({4, 5, 6});
    frames(3.7);
    ASSERT_EQ(*out, RollOutcome::Landed);
    QList<RecordingRoll::Play> seq;
    for (const auto& p : roll->plays)
        if (!(p.key == "dice_hit" && p.pitch == 1.1)) seq << p;  // the knock depends on the draw
    ASSERT_EQ(seq.size(), 7);
    // The times are the floor contacts at 0.2, 0.44, 0.62 and 0.76 of 3.6 s: 0.72, 1.584, 2.232
    // and 2.736, then the landing itself.
    const QList<std::tuple<QString, double, double>> want{
        {"dice_bounce", 0.7, 0},    {"dice_roll", 1.0, 0},      {"dice_hit", 1.0, 0.72},  {"dice_bounce", 1.06, 1.584},
        {"dice_bounce", 1.12, 2.232}, {"dice_bounce", 1.18, 2.736}, {"dice_land", 1.0, 3.6}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(seq[i].key, std::get<0>(want[i])) << i;
        EXPECT_NEAR(seq[i].pitch, std::get<1>(want[i]), 1e-9) << i;
        // A sound comes with a 16 ms frame, so it may be up to one frame away from its exact
        // moment.
        EXPECT_NEAR(seq[i].t - t0, std::get<2>(want[i]), 0.017) << i;
    }
    int knocks = 0;
    for (const auto& p : roll->plays) knocks += p.key == "dice_hit" && p.pitch == 1.1;
    EXPECT_LE(knocks, 1);
}

TEST_F(LuckyDiceRollTest, ShakingSoundsKeepTheirBeatAndASecondCoverAddsNone) {
    roll->cover_and_shake();
    frames(0.45);
    // Falls between two beats: a cover that restarted the shaking would add a dice_shake here and
    // shift the later ones.
    roll->cover_and_shake();
    frames(3.0);
    QList<double> shakes, hits;
    for (const auto& p : roll->plays) {
        if (p.key == "dice_shake") {
            shakes << p.t;
            // The first shake is the cover's own and is left out of the pitch range that holds for
            // the repeated ones.
            if (shakes.size() > 1) {
                EXPECT_GE(p.pitch, 0.95);
                EXPECT_LT(p.pitch, 1.05);
            }
        } else {
            ASSERT_EQ(p.key, "dice_hit");
            EXPECT_GE(p.pitch, 0.9);
            EXPECT_LT(p.pitch, 1.2);
            hits << p.t;
        }
    }
    // The cover's own, then one every 0.9 s.
    ASSERT_EQ(shakes.size(), 4);
    for (int i = 2; i < shakes.size(); ++i) EXPECT_NEAR(shakes[i] - shakes[i - 1], 0.9, 0.017);
    ASSERT_GE(hits.size(), 8);
    for (int i = 1; i < hits.size(); ++i) EXPECT_NEAR(hits[i] - hits[i - 1], 0.37, 0.017);
    // The jar sways and the dice hop inside it, kept apart.
    EXPECT_NE(stage.shake(), Vec3{});
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            const Vec3 pa = stage.die_position(a), pb = stage.die_position(b);
            // Dice a full edge apart in height may be above one another, so the gap on the floor
            // plane only matters for those closer than that.
            if (std::abs(pa.y - pb.y) < 1) EXPECT_GE(std::hypot(pa.x - pb.x, pa.z - pb.z), LuckyDiceRoll::MIN_GAP - 0.01);
        }
}

TEST_F(LuckyDiceRollTest, WithReducedMotionNothingShakesAndARollLandsAtOnce) {
    set_reduced(true);
    roll->show_resting({1, 1, 1});
    // The cover is still accepted with reduced motion, but the dice and the jar must not move.
    roll->cover_and_shake();
    const Vec3 p = stage.die_position(0);
    frames(1.0);
    EXPECT_EQ(stage.die_position(0), p);
    EXPECT_EQ(stage.shake(), Vec3{});
    auto out = start({6, 2, 4});
    EXPECT_EQ(*out, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), QList<int>({6, 2, 4}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(stands_at_rest(i, 0));
    frames(3.0);
    EXPECT_NEAR(stage.glow_energy(), LuckyStage::GLOW_BASE, 1e-9);
}

TEST_F(LuckyDiceRollTest, TheJarJoltsAtTheStartAndGlowsOnceAfterTheLanding) {
    roll->show_resting({1, 2, 3});
    start({3, 2, 1});
    double jolt = 0;
    // 17 frames are 272 ms, by which time the jolt has to be over. It is vertical only, so x stays
    // 0 throughout.
    for (int k = 0; k < 17; ++k) {
        frames(0.016);
        EXPECT_EQ(stage.shake().x, 0);
        jolt = std::max(jolt, std::abs(stage.shake().y));
    }
    EXPECT_GT(jolt, 0.01);
    EXPECT_EQ(stage.shake(), Vec3{});
    // Together with the frames above this is 3.872 s, a little past the landing; the glow's peak
    // must still lie ahead.
    frames(3.6);
    ASSERT_EQ(roll->state(), State::RESTING);
    double peak = 0;
    for (double t = 0; t < 3.0; t += 0.016) {
        frames(0.016);
        peak = std::max(peak, stage.glow_energy());
    }
    EXPECT_NEAR(peak, 2 * LuckyStage::GLOW_BASE, 0.01);
    EXPECT_NEAR(stage.glow_energy(), LuckyStage::GLOW_BASE, 0.01);
}

TEST_F(LuckyDiceRollTest, AWaiterIsToldWhenTheRollGoesOrTheClockStops) {
    auto out = start({1, 2, 3});
    frames(0.5);
    roll.reset();
    EXPECT_EQ(*out, RollOutcome::Cancelled);

    roll = std::make_unique<RecordingRoll>(&stage);
    auto second = start({1, 2, 3});
    // Here the services and the clock go before the roll. The waiter has to be released by that
    // alone, and the roll must still be destroyed cleanly afterwards.
    services.reset();
    clock.reset();
    EXPECT_EQ(*second, RollOutcome::Cancelled);
    roll.reset();
}

TEST_F(LuckyDiceRollTest, SeparationPushesCloseDiceApartInPassOrder) {
    std::array<Vec3, 3> p{{{0, 0.5, 0}, {0.5, 0.5, 0}, {3, 0.5, 0}}};
    EXPECT_TRUE(LuckyDiceRoll::separate(p));
    // The pair ends 0.004 beyond MIN_GAP, not exactly on it. The third die is far enough away to
    // stay where it is.
    EXPECT_NEAR(p[1].x - p[0].x, LuckyDiceRoll::MIN_GAP + 0.004, 1e-9);
    const Vec3 far{3, 0.5, 0};
    EXPECT_EQ(p[2], far);
    // Stacked at one spot they part along +x; a die a full edge higher is left.
    std::array<Vec3, 3> q{{{0, 0.5, 0}, {0, 0.5, 0}, {0.2, 1.6, 0}}};
    EXPECT_TRUE(LuckyDiceRoll::separate(q));
    EXPECT_GT(q[1].x, q[0].x);
    const Vec3 high{0.2, 1.6, 0};
    EXPECT_EQ(q[2], high);
    std::array<Vec3, 3> apart{{{-2, 0.5, 0}, {0, 0.5, 0}, {2, 0.5, 0}}};
    // The return value tells whether anything was moved; dice 2 apart already have their gap.
    EXPECT_FALSE(LuckyDiceRoll::separate(apart));
}

}  // namespace
