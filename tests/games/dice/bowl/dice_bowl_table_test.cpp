/*
 * Steps the bowl table through its states for both games and checks the state, the events and the
 * outcome after each act. Typed tests run every body once per game, with TypeParam supplying the
 * faces and timings. Most tests bring the table to a known state, call start_roll and then advance
 * frames until a condition holds. The handle start_roll returns stays empty while the roll waits
 * and later holds one outcome, and landings counts the landed events separately. The fixture's
 * table, stage and counters carry over from step to step within a test, so order matters wherever
 * no rebuild stands between.
 */
#include <gtest/gtest.h>

#include "games/dice/table/dice_table_fixture.h"

namespace {

template <class Game>
class DiceBowlTableTest : public DiceTableFixture<Game> {};

using Games = ::testing::Types<BauGame, JhandiGame>;
// googletest appends the returned name to the suite, giving for example
// DiceBowlTableTest/Bau.TransitionTable, instead of a bare index.
class GameNames {
public:
    template <class T>
    static std::string GetName(int) {
        // Any type other than BauGame gets "Jhandi", so another entry in Games needs its own
        // branch here to keep the names distinct.
        return std::is_same_v<T, BauGame> ? "Bau" : "Jhandi";
    }
};
TYPED_TEST_SUITE(DiceBowlTableTest, Games, GameNames);

// Each row sets up a state, performs one act and compares the resulting state and the landings
// that act alone caused. Rows that run no frames in their trigger also prove that the change
// happens inside the call itself.
TYPED_TEST(DiceBowlTableTest, TransitionTable) {
    using State = DiceBowlTable::State;
    using Self = std::remove_pointer_t<decltype(this)>;
    struct Case {
        const char* name;
        std::function<void(Self&)> before;
        std::function<void(Self&)> trigger;
        State expect;
        int landings;  // landed events the trigger fires
    };
    const QList<int> f = TypeParam::faces();
    auto resting = [f](Self& s) { s.table->show_resting(f); };
    // Dice must rest on the table first, because cancelling later returns to RESTING with dice and
    // to EMPTY without them. The lock keeps the table in its covered phase, where a result has to
    // wait.
    auto closing = [f](Self& s) {
        s.table->show_resting(f);
        s.table->set_locked(true);
        s.table->cover_and_shake(s.SEED);
    };
    // Builds on closing and runs frames until the bowl has risen, so a change to the closing steps
    // also moves the start of every shaking row.
    auto shaking = [closing](Self& s) {
        closing(s);
        s.run_until([&] { return s.table->state() == State::SHAKING; });
    };
    // The table is left unlocked here, so the roll pours at once. On a locked table the same call
    // would stop in CLOSING, as the "resting locked, roll covers" row shows.
    auto rolling = [f](Self& s) {
        s.table->show_resting(f);
        s.start_roll(f);
    };
    // Compare neighbouring rows when changing a rule. A running roll ignores show_resting and
    // cover_and_shake, while closing and shaking give way to show_resting. Both skip and cancel
    // take a running roll to RESTING, but only skip fires a landing. A short roll, the one with
    // true as its second argument, lands within the call from EMPTY or SHAKING. The last row
    // passes two faces, a count that fits neither game, and the resting dice stay.
    const std::vector<Case> cases = {
        {"empty, show_resting", [](Self&) {}, resting, State::RESTING, 0},
        {"closing, show_resting", closing, resting, State::RESTING, 0},
        {"shaking, show_resting", shaking, resting, State::RESTING, 0},
        {"rolling, show_resting ignored", rolling, resting, State::ROLLING, 0},
        {"empty, cover", [](Self&) {}, [](Self& s) { s.table->cover_and_shake(s.SEED); }, State::CLOSING, 0},
        {"resting, cover", resting, [](Self& s) { s.table->cover_and_shake(s.SEED); }, State::CLOSING, 0},
        {"rolling, cover ignored", rolling, [](Self& s) { s.table->cover_and_shake(s.SEED); }, State::ROLLING, 0},
        {"closing, rise ends", closing,
         [](Self& s) { s.run_until([&] { return s.table->lock_clock() >= s.table->timing().rise_s; }); },
         State::SHAKING, 0},
        {"shaking, result at a boundary", shaking,
         [f](Self& s) {
             // The result alone leaves the table in SHAKING, so frames have to run until the
             // boundary lets it go.
             s.start_roll(f);
             s.run_until([&] { return s.table->state() != State::SHAKING; });
         },
         State::ROLLING, 0},
        {"empty, short roll", [](Self&) {}, [f](Self& s) { s.start_roll(f, true); }, State::RESTING, 1},
        {"shaking, short roll", shaking, [f](Self& s) { s.start_roll(f, true); }, State::RESTING, 1},
        {"resting locked, roll covers", [f](Self& s) { s.table->show_resting(f); s.table->set_locked(true); },
         [f](Self& s) { s.start_roll(f); }, State::CLOSING, 0},
        {"closing, roll waits", closing, [f](Self& s) { s.start_roll(f); }, State::CLOSING, 0},
        {"shaking, roll waits", shaking, [f](Self& s) { s.start_roll(f); }, State::SHAKING, 0},
        {"resting open, park pour", resting, [f](Self& s) { s.start_roll(f); }, State::ROLLING, 0},
        {"rolling, roll again", rolling, [f](Self& s) { s.start_roll(TypeParam::other_faces()); }, State::ROLLING, 0},
        {"rolling, timeline ends", rolling,
         [](Self& s) { s.run_until([&] { return s.table->state() != State::ROLLING; }); }, State::RESTING, 1},
        {"rolling, skip", rolling, [](Self& s) { s.table->skip(); }, State::RESTING, 1},
        {"resting, skip ignored", resting, [](Self& s) { s.table->skip(); }, State::RESTING, 0},
        {"closing, cancel with dice", closing, [](Self& s) { s.table->cancel(); }, State::RESTING, 0},
        {"closing, cancel without dice",
         [](Self& s) { s.table->set_locked(true); s.table->cover_and_shake(s.SEED); },
         [](Self& s) { s.table->cancel(); }, State::EMPTY, 0},
        {"rolling, cancel", rolling, [](Self& s) { s.table->cancel(); }, State::RESTING, 0},
        {"shaking, betting reopens", shaking, [](Self& s) { s.table->set_locked(false); }, State::SHAKING, 0},
        {"shaking with a result, betting reopens", shaking,
         [f](Self& s) {
             // The result must be there before betting reopens. Without one, reopening leaves the
             // table SHAKING, as the row above shows; with one it moves to ROLLING in the same
             // call, without waiting for a boundary.
             s.start_roll(f);
             s.table->set_locked(false);
         },
         State::ROLLING, 0},
        {"two faces refused", resting, [](Self& s) { s.start_roll({1, 2}); }, State::RESTING, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest has already run SetUp for this test, so the fixture is torn down before it is
        // built again. Each row then starts on a fresh table, and the last one is left for the
        // framework's own TearDown.
        this->TearDown();
        this->SetUp();
        c.before(*this);
        // Taken after the setup, so a landing during before would not count towards the row.
        const int before = this->landings;
        c.trigger(*this);
        EXPECT_EQ(this->table->state(), c.expect);
        EXPECT_EQ(this->landings - before, c.landings);
    }
}

TYPED_TEST(DiceBowlTableTest, ResultsLiftOffAtTheNextLoopBoundary) {
    // Lock clock times at which the result comes in, each paired by index with the expected
    // lift-off in LIFT_OFFS.
    const double arrivals[3] = {1.0, 2.5, 3.3};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(arrivals[k]);
        this->TearDown();
        this->SetUp();
        this->table->set_locked(true);
        this->table->cover_and_shake(this->SEED);
        // The result has to arrive at this moment of the shake, since the arrival time decides
        // which boundary comes next.
        this->run_lock_clock_to(arrivals[k]);
        const auto out = this->start_roll(TypeParam::faces());
        ASSERT_TRUE(this->run_until([&] { return this->table->state() == DiceBowlTable::State::ROLLING; }));
        // In the jump's frame the roll clock holds the time already spent past the boundary.
        EXPECT_NEAR(this->table->lock_clock() - this->table->roll_clock(), TypeParam::LIFT_OFFS[k], 1e-9);
        // The roll starts with the overshoot rather than at zero, and a frame can pass a boundary
        // by less than its own length: with 16 ms frames the clock reads under 0.016.
        EXPECT_LT(this->table->roll_clock(), Clock::FRAME_MS / 1000.0);
        // Lift-off is not the end of the wait; the outcome arrives only when the dice have landed.
        EXPECT_FALSE(out->has_value());
        ASSERT_TRUE(this->run_until([&] { return out->has_value(); }));
        EXPECT_EQ(**out, RollOutcome::Landed);
        EXPECT_EQ(this->table->faces(), TypeParam::faces());
        EXPECT_EQ(this->stage->dice_faces(), TypeParam::faces());
    }
}

TYPED_TEST(DiceBowlTableTest, ParkPourTimeline) {
    this->table->show_resting(TypeParam::other_faces());
    const auto out = this->start_roll(TypeParam::faces());
    ASSERT_EQ(this->table->state(), DiceBowlTable::State::ROLLING);
    double t = 0;
    bool seen = false;
    // The ten second limit keeps a roll that never finishes from hanging the test; the has_value
    // check below then fails instead.
    while (!out->has_value() && t < 10) {
        this->frame();
        t += Clock::FRAME_MS / 1000.0;
        bool any = false;
        for (int i = 0; i < TypeParam::faces().size(); ++i) any = any || this->stage->die(i).shown;
        // Only the first frame that shows a die is measured, and the faces to come do not matter
        // for it.
        if (!seen && any) {
            seen = true;
            // The small slack absorbs rounding from adding up many frame lengths.
            EXPECT_GE(t, TypeParam::POUR_S - 1e-9);
            // 0.02 allows for the jitter and 0.017 for one frame, because a die can only be seen
            // to appear at a frame's end.
            EXPECT_LT(t, TypeParam::POUR_S + 0.02 + 0.017);  // a die's start jitters by up to 0.02 s
        }
    }
    EXPECT_TRUE(seen);
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(**out, RollOutcome::Landed);
    EXPECT_NEAR(t, TypeParam::ROLL_S, 0.017);
    EXPECT_EQ(this->landings, 1);
    EXPECT_EQ(this->table->rolls_completed(), 1);
}

// Runs on one table without a rebuild, so the landing counts are totals: 0 after the cancel, then
// 1 once the short roll lands. The handles hold optionals, and an empty optional equals no
// outcome, so a roll still waiting fails its comparison.
TYPED_TEST(DiceBowlTableTest, EveryWaiterResumesOnce) {
    using State = DiceBowlTable::State;
    // Cancel: the waiting roll resumes with Cancelled, no landing.
    auto a = this->shaking_with_result();
    // The newer roll takes the place of the older one, which must be told at once and not left
    // waiting.
    auto b = this->start_roll(TypeParam::faces());
    EXPECT_EQ(*a, RollOutcome::Superseded);
    this->table->cancel();
    EXPECT_EQ(*b, RollOutcome::Cancelled);
    EXPECT_EQ(this->table->waiting_rolls(), 0);
    EXPECT_EQ(this->landings, 0);

    // Dice shown at rest over a waiting result replace it.
    auto c = this->shaking_with_result();
    this->table->show_resting(TypeParam::other_faces());
    EXPECT_EQ(*c, RollOutcome::Superseded);
    EXPECT_EQ(this->table->state(), State::RESTING);

    // A short roll tells the earlier waiter first, then lands at once.
    auto d = this->start_roll(TypeParam::faces());
    auto e = this->start_roll(TypeParam::other_faces(), true);
    EXPECT_EQ(*d, RollOutcome::Superseded);
    EXPECT_EQ(*e, RollOutcome::Landed);
    EXPECT_EQ(this->landings, 1);

    // Wrong faces change nothing and wait for nothing.
    auto f = this->start_roll({1});
    EXPECT_EQ(*f, RollOutcome::Refused);

    // The table going resumes whoever still waits.
    auto g = this->shaking_with_result();
    // Without a pending wait here, the check after the delete would prove nothing about
    // destruction.
    ASSERT_FALSE(g->has_value());
    // The outcome handle outlives the table, so it can still be read afterwards. The fixture's
    // pointers are cleared so that nothing uses the deleted objects.
    delete this->table;
    this->table = nullptr;
    this->stage = nullptr;
    EXPECT_EQ(*g, RollOutcome::Cancelled);
}

TYPED_TEST(DiceBowlTableTest, ClockGoingEndsTheWaits) {
    auto a = this->shaking_with_result();
    ASSERT_FALSE(a->has_value());
    // Unlike the step above, the table is not deleted here. With no clock left to bring another
    // frame, the wait has to end as Cancelled.
    this->services.reset();
    this->clock.reset();
    EXPECT_EQ(*a, RollOutcome::Cancelled);
}

TYPED_TEST(DiceBowlTableTest, RefreshPrintsOnlyWhatChanged) {
    // Paints made during setup are unknown, so the counts are relative to this one.
    const int base = this->stage->print_paints();
    this->table->staged = {{this->table->symbols()[1], 1500}};
    // Two refreshes after one change must add one paint: the second finds nothing new. The hint
    // and a single history entry are tracked in the same way.
    this->table->refresh();
    this->table->refresh();
    EXPECT_EQ(this->stage->print_paints(), base + 1);
    this->table->hint = QStringLiteral("2× – 4×");
    this->table->refresh();
    EXPECT_EQ(this->stage->print_paints(), base + 2);
    this->table->history[2] = {1, 0, 2};
    this->table->refresh();
    this->table->refresh();
    EXPECT_EQ(this->stage->print_paints(), base + 3);
}

TYPED_TEST(DiceBowlTableTest, FlashFadesInPointFourSeconds) {
    const QString sym = this->table->symbols()[3];
    this->table->flash(sym);
    EXPECT_DOUBLE_EQ(this->table->flash_level(3), 1.0);
    // The level falls by 1 / 0.4 = 2.5 per second, so 0.208 s leaves 1 - 0.52 = 0.48.
    this->advance(208);  // 13 frames
    EXPECT_NEAR(this->table->flash_level(3), 1.0 - 2.5 * 0.208, 1e-9);
    // A second flash restarts from full and does not add to what is left.
    this->table->flash(sym);
    EXPECT_DOUBLE_EQ(this->table->flash_level(3), 1.0);
    // Past 0.4 s the plain formula gives 1 - 2.5 * 0.416 = -0.04, so the exact zero also checks
    // the clamp.
    this->advance(416);
    EXPECT_EQ(this->table->flash_level(3), 0.0);
    // A name that is no symbol lights none of the six zones.
    this->table->flash(QStringLiteral("dragon"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(this->table->flash_level(i), 0.0);
}

TYPED_TEST(DiceBowlTableTest, PointerAndTaps) {
    QStringList pressed;
    QObject::connect(this->table, &DiceBowlTable::spot_pressed, [&](const QString& s) { pressed << s; });
    const QPointF z4 = this->zone_centre(4);
    EXPECT_EQ(this->table->spot_at(z4), this->table->symbols()[4]);
    EXPECT_EQ(this->table->spot_at(QPointF(2, 2)), QString());

    // Above the band the history strip covers, the table takes nothing,
    // not even a point of a zone.
    const double cover = 0.85 * this->table->height();  // more than the camera can frame below
    this->table->set_cover_top(cover);
    double top = 1e9;
    // The outline is in stage pixels; dividing by px() brings it to the table's own units, in
    // which the cover is set.
    for (const QPointF& c : this->stage->zone_outline(4)) top = std::min(top, c.y() / this->table->px());
    // Part of zone 4 must reach above the cover line, or the midpoint taken next would not be a
    // covered point of the zone.
    ASSERT_LT(top, cover - 2);
    const QPointF covered(this->zone_centre(4).x(), (top + cover) / 2);
    // spot_at ignores the cover, so the point still names its symbol; claims and the tap are what
    // respect it.
    ASSERT_EQ(this->table->spot_at(covered), this->table->symbols()[4]);
    EXPECT_FALSE(this->table->claims(covered));
    this->tap(covered);
    EXPECT_TRUE(pressed.isEmpty());
    // The cover is lifted again so that it cannot swallow the taps and moves below.
    this->table->set_cover_top(0);

    // Hover follows the pointer while betting is open, never while locked.
    this->move(this->zone_centre(4));
    EXPECT_EQ(this->table->hover(), 4);
    this->table->set_locked(true);
    this->move(this->zone_centre(1));
    EXPECT_EQ(this->table->hover(), -1);

    // A tap on a zone fires while locked too; off the zones it ends a running roll.
    this->tap(this->zone_centre(1));
    // The list holds exactly this press, so neither the covered tap nor the hover moves added one.
    EXPECT_EQ(pressed, QStringList{this->table->symbols()[1]});
    this->table->set_locked(false);
    this->table->show_resting(TypeParam::other_faces());
    this->start_roll(TypeParam::faces());
    // The lower left corner lies off the zones, so the tap ends the roll as skip does, with a
    // landing.
    this->tap(QPointF(2, this->table->height() - 2));
    EXPECT_EQ(this->table->state(), DiceBowlTable::State::RESTING);
    EXPECT_EQ(this->landings, 1);
}

TYPED_TEST(DiceBowlTableTest, Anchors) {
    const QPointF centre(this->table->width() / 2.0, this->table->height() / 2.0);
    EXPECT_EQ(this->table->chip_anchor(QStringLiteral("dragon")), centre);
    this->table->move(40, 30);
    // The global centre includes the table's position while chip_anchor does not, so the offset is
    // taken off below before asking spot_at.
    EXPECT_EQ(this->table->spot_global_center(QStringLiteral("dragon")), centre + QPointF(40, 30));
    // A zone's anchors lie inside the zone.
    for (int i = 0; i < 6; ++i) {
        const QString sym = this->table->symbols()[i];
        EXPECT_EQ(this->table->spot_at(this->table->chip_anchor(sym)), sym);
        EXPECT_EQ(this->table->spot_at(this->table->spot_global_center(sym) - QPointF(40, 30)), sym);
    }
}

}  // namespace
