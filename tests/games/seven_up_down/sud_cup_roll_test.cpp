/*
 * Drives a cup-and-dice roll frame by frame on the fixture's manual clock and checks its states,
 * poses, sounds and outcomes. The roll under test uses the table's real gather and pour functions,
 * but takes its draws from a seed the test sets and records sounds in a list. start() returns a
 * shared holder that stays empty until that roll lands, is skipped, cancelled, superseded or
 * refused, so a test advances frames and then reads it. A test that wants the dice to come out of
 * a covered cup calls cover() before start(); a roll also starts from rest or from an empty table.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <optional>

#include "games/kit/screen/kit_fixture.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_cup_roll.h"
#include "task_runner.h"

namespace {

using State = SudCupRoll::State;
using Outcome = std::shared_ptr<std::optional<RollOutcome>>;

struct Sound {
    QString key;
    double pitch;
};

// The roll with its sounds recorded and its draws seeded by the test.
class RecordedRoll : public SudCupRoll {
public:
    using SudCupRoll::SudCupRoll;
    // _roll_seed returns this whatever the dice are, so set it before start() to choose a roll's
    // draws.
    quint64 seed = 1;
    QList<Sound> sounds;
    QStringList keys() const {
        QStringList out;
        for (const Sound& s : sounds) out << s.key;
        return out;
    }

protected:
    void _play(const QString& key, double pitch) override { sounds.append({key, pitch}); }
    quint64 _roll_seed(const QList<int>&) const override { return seed; }
    // Constant, so that nothing drawing on it varies between runs and pitches can be compared
    // exactly.
    double _noise() override { return 0.5; }
};

// The table's own gather path and pour curve.
SudCupRoll::Paths table_paths() { return {&SevenUpDownTable::gather_pose, &SevenUpDownTable::cup_motion}; }

class SudCupRollTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        roll = std::make_unique<RecordedRoll>(table_paths());
        // The signal also comes while the state stays the same, so only a state that differs from
        // the last is kept. The initial EMPTY is not recorded, because nothing is added until the
        // first signal.
        QObject::connect(roll.get(), &SudCupRoll::changed, [this] {
            if (states.isEmpty() || states.last() != roll->state()) states.append(roll->state());
        });
    }
    // The roll goes first, while everything the base fixture provides is still there. A test may
    // have reset it already; a second reset does nothing.
    void TearDown() override {
        roll.reset();
        KitFixture::TearDown();
    }

    // The holder is shared because the outcome may arrive many frames after this returns, or while
    // the roll is being destroyed.
    Outcome start(const QList<int>& dice, double seconds = SudCupRoll::NORMAL_ROLL_S) {
        auto out = std::make_shared<std::optional<RollOutcome>>();
        detail::store_result(roll->roll(dice, seconds), out);
        return out;
    }
    void frame() { clock->advance(Clock::FRAME_MS); }
    // Stops on the first frame at or past u, so progress may overshoot by a frame. It also stops
    // when the roll ends, and the 1000-frame cap keeps a stuck roll from hanging the test.
    void run_to_progress(double u) {
        for (int n = 0; n < 1000 && roll->state() == State::ROLLING && roll->progress() < u; ++n) frame();
    }
    void run_s(double s) {
        for (double t = 0; t < s; t += Clock::FRAME_MS / 1000.0) frame();
    }
    // The extra 0.05 s carries the clock past the gather's last frame. A failed ASSERT here leaves
    // only this helper: the calling test goes on.
    void cover() {
        roll->cover_and_shake();
        run_s(SudCupRoll::GATHER_S + 0.05);
        ASSERT_EQ(roll->state(), State::COVERED);
    }

    std::unique_ptr<RecordedRoll> roll;
    QList<State> states;
};

}  // namespace

// Every pair of values, from the cover and from rest, over several draws:
// the dice land on the asked values, and on the way neither shows before it
// leaves the cup or rises above its fall or its first hop.
TEST_F(SudCupRollTest, LandsOnTheAskedValuesForEveryPairAndManySeeds) {
    QSignalSpy landed(roll.get(), &SudCupRoll::landed);
    int n = 0;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (quint64 seed : {1ull, 77ull, 90210ull}) {
                const QList<int> dice{a, b};
                // a * 6 + b runs from 7 to 42, a span smaller than 37, so no two of the 108 rolls
                // share a seed. The first is 1 * 37 + 7 = 44.
                roll->seed = seed * 37 + quint64(a * 6 + b);
                // Odd rolls start from the cover and even ones from the last landing. With three
                // seeds per pair, (1, 1) gets cover, rest, cover and (1, 2) gets rest, cover,
                // rest, so every pair is tried both ways.
                if (++n % 2) cover();
                const Outcome out = start(dice);
                ASSERT_EQ(roll->state(), State::ROLLING);
                // The bound turns a roll that never ends into a failure below: an empty outcome
                // does not equal Landed.
                for (int f = 0; f < 400 && roll->state() == State::ROLLING; ++f) {
                    const double u = roll->progress();
                    for (int i = 0; i < 2; ++i) {
                        if (u < SudCupRoll::POUR[size_t(i)]) {
                            EXPECT_FALSE(roll->die_shown(i)) << u;
                        }
                        // Until the first contact the ceiling is 62, the height the pour curve
                        // lifts the cup to; after it the limit is 93. CONTACTS[0] switches the
                        // limit for both dice.
                        EXPECT_LE(roll->die(i).height, u < SudCupRoll::CONTACTS[0] ? 62 + 1e-9 : 93 + 1e-9) << u;
                    }
                    // From here on the values must already be the asked ones, so a die cannot
                    // change its face late in the roll.
                    if (u >= SudCupRoll::SPIN_END) {
                        EXPECT_EQ(roll->dice_faces(), dice) << u;
                    }
                    frame();
                }
                ASSERT_EQ(*out, RollOutcome::Landed) << a << b << seed;
                EXPECT_EQ(roll->state(), State::RESTING);
                EXPECT_EQ(roll->dice_faces(), dice);
                EXPECT_EQ(roll->faces(), dice);
                // Each roll's signal is taken out here, so the spy is empty after the loops only
                // if every roll emitted landed exactly once.
                EXPECT_EQ(landed.takeLast().at(0).value<QList<int>>(), dice);
                for (int i = 0; i < 2; ++i) {
                    EXPECT_TRUE(roll->die_shown(i));
                    EXPECT_EQ(roll->die(i).height, 0);
                    EXPECT_EQ(roll->die(i).scale, 1);
                    const QPointF off = roll->die(i).position - SudCupRoll::REST[size_t(i)];
                    // A full roll ends at a drawn spot near the rest point, not on it: up to 20
                    // units away across and 14 down.
                    EXPECT_LE(std::abs(off.x()), 20);
                    EXPECT_LE(std::abs(off.y()), 14);
                }
                EXPECT_EQ(roll->cup().position, SudCupRoll::CUP_PARK);
                EXPECT_EQ(roll->cup().tilt, 0);
            }
    EXPECT_TRUE(landed.isEmpty());
}

TEST_F(SudCupRollTest, StatesRunInOrderWithTheirSounds) {
    roll->show_resting({2, 5});
    cover();
    EXPECT_EQ(roll->keys(), QStringList{"dice_shake"});
    // Gathered, the dice sit under the cup at the cover point, hidden.
    EXPECT_EQ(roll->die(0).position, SudCupRoll::CUP_COVER + QPointF(-20, 0));
    EXPECT_EQ(roll->die(1).position, SudCupRoll::CUP_COVER + QPointF(20, 0));
    EXPECT_FALSE(roll->die_shown(0));
    roll->sounds.clear();
    run_s(2.0);
    // Shaking: the cup rocks and rattles every 0.9 s of the clock.
    EXPECT_NE(roll->cup().shake, 0);
    // 0.11 is also the shake used in the table's motion envelope, which the camera is fitted to,
    // so a wider rock could leave the fitted view.
    EXPECT_LE(std::abs(roll->cup().shake), 0.11);
    // 2.0 s holds two intervals of 0.9 s with 0.2 s to spare, hence two more rattles.
    EXPECT_EQ(roll->keys(), (QStringList{"dice_shake", "dice_shake"}));
    EXPECT_EQ(roll->sounds[0].pitch, 1.0);

    roll->sounds.clear();
    roll->seed = 5;
    const Outcome out = start({3, 4});
    while (roll->state() == State::ROLLING) frame();
    ASSERT_EQ(*out, RollOutcome::Landed);
    EXPECT_EQ(states, (QList<State>{State::RESTING, State::GATHERING, State::COVERED, State::ROLLING, State::RESTING}));
    // One set of contact sounds per roll, each die's pour once, one landing.
    QList<Sound> s = roll->sounds;
    // The knock between the dice depends on the draws, so it is taken out before the fixed list is
    // compared. The expected hits have pitches 1.0 and 1.15, so this filter cannot remove them.
    s.removeIf([](const Sound& x) { return x.key == "dice_hit" && x.pitch == 1.1; });
    const QList<std::pair<QString, double>> want{{"dice_shake", 0.9},  {"dice_roll", 1.0},    {"dice_roll", 1.08},
                                                 {"dice_hit", 1.0},    {"dice_bounce", 1.06}, {"dice_hit", 1.15},
                                                 {"dice_bounce", 1.12}, {"dice_bounce", 1.18}, {"dice_land", 1.0}};
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(s.size(), want.size()) << roll->keys().join(' ').toStdString();
    for (int i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].key, want[i].first) << i;
        EXPECT_NEAR(s[i].pitch, want[i].second, 1e-12) << i;
    }
    EXPECT_LE(roll->sounds.size() - s.size(), 1);  // the knock, at most once
    EXPECT_EQ(roll->cup().shake, 0);
}

TEST_F(SudCupRollTest, ATapSkipLandsAtTheDrawnRestAtOnce) {
    cover();
    roll->sounds.clear();
    const Outcome out = start({6, 1});
    run_to_progress(0.45);
    roll->skip();
    ASSERT_EQ(*out, RollOutcome::Landed);
    EXPECT_EQ(roll->state(), State::RESTING);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{6, 1}));
    EXPECT_EQ(roll->keys().count("dice_land"), 1);
    // Another second of frames must not move the die or add a sound, which shows that the skipped
    // animation has really stopped.
    const auto before = roll->die(0).position;
    roll->sounds.clear();
    run_s(1.0);
    EXPECT_EQ(roll->die(0).position, before);
    EXPECT_TRUE(roll->sounds.isEmpty());
    // Nothing to skip at rest.
    roll->skip();
    EXPECT_TRUE(roll->sounds.isEmpty());
}

TEST_F(SudCupRollTest, CancelLeavesAGatherOrARollCoveredAndOtherStatesAlone) {
    roll->cover_and_shake();
    run_s(0.2);
    roll->cancel();
    EXPECT_EQ(roll->state(), State::COVERED);
    run_s(1.0);  // the gather's end never comes
    EXPECT_EQ(roll->state(), State::COVERED);

    const Outcome out = start({4, 4});
    run_to_progress(0.5);
    roll->cancel();
    ASSERT_EQ(*out, RollOutcome::Cancelled);
    EXPECT_EQ(roll->state(), State::COVERED);
    EXPECT_FALSE(roll->die_shown(0));
    // The next roll lands within the same 4.0 s, so the cancelled one would have had time to
    // finish if it were still running.
    run_s(4.0);
    EXPECT_EQ(roll->state(), State::COVERED);

    // A roll after the cancel still lands on its own values.
    const Outcome again = start({1, 6});
    run_s(4.0);
    ASSERT_EQ(*again, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{1, 6}));

    // With no gather or roll under way, cancel leaves the state as it is, both at rest and on an
    // empty table.
    roll->cancel();
    EXPECT_EQ(roll->state(), State::RESTING);
    auto empty = std::make_unique<RecordedRoll>(table_paths());
    empty->cancel();
    EXPECT_EQ(empty->state(), State::EMPTY);
}

TEST_F(SudCupRollTest, AnOlderAnimationsStepDoesNothing) {
    cover();
    const Outcome first = start({2, 2});
    const int old = roll->generation();
    run_to_progress(0.3);
    const Outcome second = start({5, 3});
    ASSERT_EQ(*first, RollOutcome::Superseded);
    run_to_progress(0.1);
    const QPointF die0 = roll->die(0).position;
    const SudCupRoll::Cup cup = roll->cup();
    // Calls the step directly with the first roll's generation, as a late frame would. At 0.95 it
    // would visibly move a roll that is only about 0.1 along, so unchanged poses mean it was
    // dropped.
    roll->animate(old, 0.95);
    EXPECT_EQ(roll->die(0).position, die0);
    EXPECT_EQ(roll->cup().lift, cup.lift);
    EXPECT_LT(roll->progress(), 0.2);
    run_s(4.0);
    ASSERT_EQ(*second, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{5, 3}));

    // A gather stopped by show_resting never turns to COVERED.
    roll->cover_and_shake();
    const int gather = roll->generation();
    roll->show_resting({1, 2});
    // Progress 1 is the gather's end, the step that would turn the state to COVERED; its
    // generation is out of date by now.
    roll->animate(gather, 1);
    run_s(1.0);
    EXPECT_EQ(roll->state(), State::RESTING);
    EXPECT_EQ(roll->cup().position, SudCupRoll::CUP_PARK);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{1, 2}));
}

TEST_F(SudCupRollTest, RefusedValuesChangeNothing) {
    roll->show_resting({3, 3});
    const SudCupRoll::Die d0 = roll->die(0);
    // A value below 1, a value above 6, too few dice and too many. Each is refused within start(),
    // before any frame runs.
    for (const QList<int>& bad : {QList<int>{0, 3}, QList<int>{7, 1}, QList<int>{2}, QList<int>{1, 2, 3}}) {
        const Outcome out = start(bad);
        ASSERT_EQ(*out, RollOutcome::Refused);
        EXPECT_EQ(roll->state(), State::RESTING);
        EXPECT_EQ(roll->faces(), (QList<int>{3, 3}));
        EXPECT_EQ(roll->die(0).position, d0.position);
    }
    EXPECT_TRUE(roll->sounds.isEmpty());
    roll->show_resting({4});
    EXPECT_EQ(roll->faces(), (QList<int>{3, 3}));
}

// Reduced motion, or a roll of 0.05 s or less, lands at the rest points at
// once with only the landing sound; also when it replaces a roll half done,
// whose draws must not place these dice.
TEST_F(SudCupRollTest, AnImmediateRollLandsAtOnceOnItsOwnValues) {
    cover();
    const Outcome running = start({3, 4});
    run_to_progress(0.6);
    roll->sounds.clear();
    // 0.05 s is the longest duration that still lands at once, so this checks the limit itself.
    const Outcome now = start({6, 6}, 0.05);
    ASSERT_EQ(*running, RollOutcome::Superseded);
    ASSERT_EQ(*now, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{6, 6}));
    // Exactly the rest point, without the offset a full roll draws, so nothing of the replaced
    // roll's landing spot is left.
    EXPECT_EQ(roll->die(0).position, SudCupRoll::REST[0]);
    EXPECT_EQ(roll->die(1).position, SudCupRoll::REST[1]);
    EXPECT_EQ(roll->keys(), QStringList{"dice_land"});

    set_reduced(true);
    roll->sounds.clear();
    roll->cover_and_shake();
    EXPECT_EQ(roll->state(), State::COVERED);
    EXPECT_EQ(roll->cup().position, SudCupRoll::CUP_COVER);
    // Without reduced motion these 2.0 s would rock the cup and add rattles; here only the single
    // shake sound of the cover is heard.
    run_s(2.0);
    EXPECT_EQ(roll->cup().shake, 0);
    EXPECT_EQ(roll->keys(), QStringList{"dice_shake"});
    const Outcome reduced = start({2, 5});
    ASSERT_EQ(*reduced, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{2, 5}));
}

TEST_F(SudCupRollTest, CoverIsIgnoredWhileBusyAndRestingIsIgnoredWhileRolling) {
    roll->cover_and_shake();
    // An unchanged generation shows that the repeated call started no new animation, first during
    // the gather and then once covered.
    const int g = roll->generation();
    roll->cover_and_shake();
    EXPECT_EQ(roll->generation(), g);
    run_s(1.0);
    roll->cover_and_shake();
    EXPECT_EQ(roll->generation(), g);
    const Outcome out = start({5, 5});
    run_to_progress(0.3);
    roll->cover_and_shake();
    roll->show_resting({1, 1});
    EXPECT_EQ(roll->state(), State::ROLLING);
    run_s(4.0);
    ASSERT_EQ(*out, RollOutcome::Landed);
    EXPECT_EQ(roll->dice_faces(), (QList<int>{5, 5}));
}

// A caller waiting on a roll that goes is told once, and never resumed into it.
TEST_F(SudCupRollTest, ARollThatGoesCancelsItsWaiterOnce) {
    const Outcome out = start({2, 3});
    run_to_progress(0.2);
    roll.reset();
    // Checked before the double dereference below, which would be undefined on an empty optional.
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(**out, RollOutcome::Cancelled);
    // Frames go on after the roll is destroyed, so a callback still registered for it would run
    // here. run_s uses only the clock, so it needs no roll.
    run_s(0.5);
}
