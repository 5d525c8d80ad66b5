// The staking controller on its own, with no widget: staging and the slip's
// controls, the check before PLACE, the orders a PLACE sends, how a
// submission's answer reads and the placed look across a round change.

#include "games/kit/round/staking_controller.h"

#include "core/idempotency.h"

#include <gtest/gtest.h>

#include <functional>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// StakingController, outside the unnamed one. A failed comparison then prints text, kind and
// seconds instead of raw bytes.
void PrintTo(const StakingController::Notice& n, std::ostream* os) {
    *os << '{' << n.text.toStdString() << " | " << n.kind.toStdString() << " | " << n.seconds << '}';
}

namespace {

using Rows = QList<BetSlip::Row>;
using Notice = StakingController::Notice;

// An empty notice means there is nothing to tell the player. Steps that succeed are compared with
// it.
const Notice NONE;
// The seconds are left at their default, so a warning from the controller equals this only if it
// does not set a duration of its own.
Notice warn(const QString& text) { return {text, QStringLiteral("warn")}; }

// Stands in for the game's body builder and notes each call. The returned function keeps a pointer
// to this object, so it must outlive the controller and must not be moved.
struct Payloads {
    QList<QStringList> calls;
    StakingController::PayloadBuilder builder() {
        return [this](const QString& round_uuid, const QString& spot, qint64 cents, const QString& key) {
            calls.append({round_uuid, spot, QString::number(cents), key});
            return QJsonObject{{"round_uuid", round_uuid}, {"spot", spot}, {"cents", cents}, {"key", key}};
        };
    }
};

class StakingControllerTest : public ::testing::Test {
protected:
    // Declared before the controller, because members are built in this order and destroyed in
    // reverse. The builder's pointer therefore stays valid for the controller's whole life.
    Payloads payloads;
    StakingController c{payloads.builder()};

    Rows slip() const { return c.slip()->entries(); }
    // Stakes each spot with the chip given, expecting it staged.
    void stake(qint64 chip, std::initializer_list<const char*> spots, qint64 max = 0) {
        c.choose_chip(chip);
        // A failed ASSERT leaves only this helper; the calling test goes on. A maximum of 0 means
        // no limit.
        for (const char* s : spots) ASSERT_EQ(c.stage(s, max), NONE) << s;
    }
};

// A PLACE whose bets were all taken.
void submit_all(StakingController& c) {
    // begin_submit and finish_submit belong together: between them the controller counts as
    // submitting. Naming all staged spots as sent leaves none of them refused.
    const auto sub = c.begin_submit("r1", "tkd");
    SubmitSummary all;
    all.accepted = int(sub.staged.size());
    for (const auto& r : sub.staged) all.sent_spots << r.spot;
    c.finish_submit(sub, all);
}

// Each case runs its steps on a fresh controller and reads the slip and
// the undo depth after; every step's notice is checked on the way.
struct Step {
    std::function<Notice(StakingController&)> run;
    Notice expect;
};
Step choose(qint64 cents) { return {[cents](StakingController& c) { c.choose_chip(cents); return Notice{}; }, NONE}; }
Step stage(const char* spot, Notice expect = NONE, qint64 max = 0) {
    return {[spot, max](StakingController& c) { return c.stage(spot, max); }, expect};
}
Step undo(bool took = true) {
    // undo answers with a bool, so a wrong answer is turned into a notice with text, which then
    // differs from the expected empty one and fails the step.
    return {[took](StakingController& c) {
                return c.undo() == took ? Notice{} : Notice{QStringLiteral("undo answered wrongly"), {}};
            },
            NONE};
}
Step clear() { return {[](StakingController& c) { c.clear(); return Notice{}; }, NONE}; }
Step repeat(Notice expect = NONE) { return {[](StakingController& c) { return c.repeat_last(); }, expect}; }
Step twice(Notice expect = NONE, qint64 max = 0) {
    return {[max](StakingController& c) { return c.double_slip(max); }, expect};
}
Step submit() {
    return {[](StakingController& c) {
                submit_all(c);
                return Notice{};
            },
            NONE};
}

// The rows are compared in order, so a case also checks that a spot keeps the place where it was
// first staged.
struct SlipCase {
    const char* name;
    QList<Step> steps;
    Rows slip;
    int undo_depth;
};

}  // namespace

TEST_F(StakingControllerTest, StagingAndTheSlipControls) {
    const Notice no_repeat{QStringLiteral("No previous bets to repeat."), QStringLiteral("info")};
    // Amounts are held in cents and shown as points, 100 to one, so a maximum of 1500 reads "15
    // points" in the cases below.
    const Notice over_max = warn("Doubling would exceed the maximum bet.");
    // Undo goes by taps, not by spots: 1000 and 5000 on 3, then 5000 on 4, are three steps, and
    // one undo leaves 3 at 6000 with two steps. Doubling is all or nothing: with a maximum of
    // 10000, 3 could go to 2000, but 4 would reach 12000, so both stakes and both steps stay as
    // they were. Doubling 5000 to exactly 10000 is allowed.
    const QList<SlipCase> cases{
        {"no chip chosen stages nothing", {stage("3", warn("Choose a chip first."))}, {}, 0},
        {"the slip's maximum refuses and keeps the stake",
         {choose(1000), stage("3", NONE, 1500), stage("3", warn("Maximum bet is 15 points per spot."), 1500)},
         {{"3", 1000}},
         1},
        {"undo takes back the last chip first",
         {choose(1000), stage("3"), choose(5000), stage("3"), stage("4"), undo()},
         {{"3", 6000}},
         2},
        {"undo down to nothing, then has nothing to take",
         {choose(1000), stage("3"), stage("4"), undo(), undo(), undo(false)},
         {},
         0},
        {"clear drops the slip and the steps", {choose(1000), stage("3"), stage("4"), clear()}, {}, 0},
        {"repeat before any PLACE", {choose(1000), stage("3"), repeat(no_repeat)}, {{"3", 1000}}, 1},
        {"repeat loads what was last sent, not what was staged since",
         {choose(1000), stage("3"), stage("4"), stage("3"), submit(), stage("9"), repeat()},
         {{"3", 2000}, {"4", 1000}},
         0},
        {"double keeps the order and drops the steps",
         {choose(5000), stage("4"), choose(1000), stage("3"), twice()},
         {{"4", 10000}, {"3", 2000}},
         0},
        {"double up to exactly the maximum",
         {choose(5000), stage("4"), twice(NONE, 10000)},
         {{"4", 10000}},
         0},
        {"double over the maximum changes nothing",
         {choose(1000), stage("3"), choose(6000), stage("4"), twice(over_max, 10000)},
         {{"3", 1000}, {"4", 6000}},
         2},
        {"double of an empty slip says nothing", {choose(1000), twice(NONE, 10000)}, {}, 0},
    };
    for (const SlipCase& k : cases) {
        SCOPED_TRACE(k.name);
        Payloads p;
        StakingController c(p.builder());
        // Steps are expected, not asserted, so after a wrong notice the case still runs to its end
        // and shows the slip it produced.
        for (int i = 0; i < k.steps.size(); ++i) EXPECT_EQ(k.steps[i].run(c), k.steps[i].expect) << "step " << i;
        EXPECT_EQ(c.slip()->entries(), k.slip);
        EXPECT_EQ(c.undo_depth(), k.undo_depth);
    }
}

// The screens refresh Undo when the slip tells them it changed, so every
// change must already find the undo steps as they will stand.
TEST_F(StakingControllerTest, TheSlipsWatchersFindTheUndoStepsAlreadyInPlace) {
    struct Case {
        const char* name;
        QList<Step> before;
        std::function<void(StakingController&)> act;
        // The length matters as much as the values: one entry stands for one change signal, and an
        // empty list says that the slip raised none.
        QList<int> seen;  // the undo depth at each change the act raised
    };
    // The notice is dropped here, since these cases look only at the signals. A refused chip shows
    // as a missing entry.
    const auto stage_on = [](const char* spot, qint64 max = 0) {
        return [spot, max](StakingController& c) { c.stage(spot, max); };
    };
    // A spread signals once for each spot it stakes but adds one step, so three spots give 1, 1,
    // 1. With 2 already at its maximum, only 1 and 3 signal, both at depth 2. For the undone
    // spread, two signals at depth 1 and one at 2 are followed by a single 1, as undo takes back
    // only the last chip. Clear, Repeat and x2 change the whole slip in one signal, with the steps
    // already at 0.
    const QList<Case> cases{
        {"the first chip of a slip", {choose(1000)}, stage_on("3"), {1}},
        {"a chip on a staged spot", {choose(1000), stage("3")}, stage_on("3"), {2}},
        {"the first chip after Repeat", {choose(1000), stage("3"), submit(), repeat()}, stage_on("4"), {1}},
        {"the first chip after x2", {choose(1000), stage("3"), twice()}, stage_on("3"), {1}},
        {"the first chip after Clear", {choose(1000), stage("3"), clear()}, stage_on("3"), {1}},
        {"one tap over three spots is one step throughout", {choose(1000)},
         [](StakingController& c) { c.stage_each({"1", "2", "3"}, 0); }, {1, 1, 1}},
        {"a spread that only part fits", {choose(1000), stage("2", NONE, 1000)},
         [](StakingController& c) { c.stage_each({"1", "2", "3"}, 1000); }, {2, 2}},
        {"a refused chip raises nothing", {choose(1000), stage("3", NONE, 1000)}, stage_on("3", 1000), {}},
        {"undo of the last chip", {choose(1000), stage("3")}, [](StakingController& c) { c.undo(); }, {0}},
        {"undo of a spread", {choose(1000)},
         [](StakingController& c) {
             c.stage_each({"1", "2"}, 0);
             c.stage("3", 0);
             c.undo();
         },
         {1, 1, 2, 1}},
        {"clear", {choose(1000), stage("3")}, [](StakingController& c) { c.clear(); }, {0}},
        {"repeat", {choose(1000), stage("3"), submit(), stage("4")}, [](StakingController& c) { c.repeat_last(); },
         {0}},
        {"x2", {choose(1000), stage("3")}, [](StakingController& c) { c.double_slip(0); }, {0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Payloads p;
        StakingController c(p.builder());
        // The preparation is asserted, because a case that starts from the wrong slip would say
        // nothing about the signals.
        for (const Step& s : k.before) ASSERT_EQ(s.run(c), s.expect);
        QList<int> seen;
        // Connected only after the preparing steps, so their signals are not counted. The depth is
        // read inside the signal, which catches steps that are updated only after the slip has
        // announced its change.
        QObject::connect(c.slip(), &BetSlip::changed, &c, [&] { seen << c.undo_depth(); });
        k.act(c);
        EXPECT_EQ(seen, k.seen);
    }
}

TEST_F(StakingControllerTest, TheChosenChipStaysWhileOfferedElseTheFirst) {
    EXPECT_EQ(c.needs_chip(), warn("Choose a chip first."));
    c.set_chip_values({1000, 5000, 10000});
    EXPECT_EQ(c.chosen_chip(), 1000);
    EXPECT_EQ(c.needs_chip(), NONE);
    c.choose_chip(10000);
    // 10000 moves from third to second place and stays chosen, so the choice follows the value and
    // not the position.
    c.set_chip_values({5000, 10000, 50000});
    EXPECT_EQ(c.chosen_chip(), 10000);
    // The chosen value is no longer offered, so the first one takes over. An empty offer leaves 0,
    // the same as no chip chosen.
    c.set_chip_values({20000, 50000});
    EXPECT_EQ(c.chosen_chip(), 20000);
    c.set_chip_values({});
    EXPECT_EQ(c.chosen_chip(), 0);
    EXPECT_TRUE(c.chip_values().isEmpty());
}

TEST_F(StakingControllerTest, TheCheckBeforePlace) {
    using State = StakingController::PlaceState;
    // In order: the engine is sending, betting is open, the minimum stake and the balance, both in
    // cents. A minimum of 0 or a balance of -1 means not known, and that check is then skipped.
    const State open{false, true, 1000, 50000};
    struct Case {
        const char* name;
        qint64 staked;  // on one spot; 0 leaves the slip empty
        State state;
        // Three answers have to be told apart: no value lets the PLACE go, an empty notice stops
        // it silently, and a notice with text stops it and tells the player why.
        std::optional<Notice> expect;
    };
    // The order of the checks shows where two reasons apply: a stake of 500 in a closed round is
    // told about the closing, not the minimum. The balance may be used up entirely, so 50000 of
    // 50000 goes and 60000 does not.
    const QList<Case> cases{
        {"goes", 1000, open, std::nullopt},
        {"an empty slip, silently", 0, open, Notice{}},
        {"the engine still sending, silently", 1000, {true, true, 1000, 50000}, Notice{}},
        {"closed", 1000, {false, false, 1000, 50000}, warn("Betting is closed for this round.")},
        {"closed is told before the minimum", 500, {false, false, 1000, 50000},
         warn("Betting is closed for this round.")},
        {"below the minimum", 500, open, warn("Minimum bet is 10 points per number.")},
        {"no minimum known", 500, {false, true, 0, 50000}, std::nullopt},
        {"more than the balance", 60000, open, warn("Not enough points for these bets.")},
        {"exactly the balance", 50000, open, std::nullopt},
        {"the balance unknown", 60000, {false, true, 1000, -1}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Payloads p;
        StakingController c(p.builder());
        if (k.staked > 0) {
            // The stake is placed as one chip of that size, so the total and the amount on the
            // spot are the same and a single number drives both limits.
            c.choose_chip(k.staked);
            ASSERT_EQ(c.stage("5", 0), NONE);
        }
        EXPECT_EQ(c.refusal(k.state), k.expect);
    }

    // While a PLACE of this controller runs, another waits silently.
    stake(1000, {"5"});
    const auto sub = c.begin_submit("r1", "tkd");
    EXPECT_TRUE(c.submitting());
    // Staging still works while a submission runs. Only the next PLACE has to wait, even though
    // the open state passed in would allow it.
    stake(1000, {"6"});
    EXPECT_EQ(c.refusal(open), Notice{});
    // An empty summary must end the submission too, otherwise the controller would refuse each
    // later PLACE silently.
    c.finish_submit(sub, {});
    EXPECT_FALSE(c.submitting());
    EXPECT_EQ(c.refusal(open), std::nullopt);
}

TEST_F(StakingControllerTest, EachOrderCarriesItsOwnKeyAndTheRound) {
    // Builds a slip whose rows differ from the taps: 3 reaches 2000, the undo takes it back to
    // 1000, and 7 is added with another chip. The orders must follow the three rows, not the five
    // actions.
    stake(1000, {"3", "11", "3"});
    c.undo();
    stake(5000, {"7"});
    const auto sub = c.begin_submit("round-9", "tkd");

    EXPECT_EQ(sub.staged, (Rows{{"3", 1000}, {"11", 1000}, {"7", 5000}}));
    // Asserted because the loop below indexes three orders.
    ASSERT_EQ(sub.orders.size(), 3);
    QStringList keys;
    for (int i = 0; i < 3; ++i) {
        const BetOrder& o = sub.orders[i];
        SCOPED_TRACE(o.spot.toStdString());
        EXPECT_EQ(o.spot, sub.staged[i].spot);
        EXPECT_EQ(o.cents, sub.staged[i].cents);
        EXPECT_EQ(o.round_uuid, "round-9");
        // The prefix is the second argument of begin_submit, so a key shows which game sent it.
        EXPECT_TRUE(o.key.startsWith("tkd-")) << o.key.toStdString();
        EXPECT_TRUE(Idempotency::is_valid(o.key));
        // The game built the body from the same round, spot, stake and key.
        EXPECT_EQ(o.payload,
                  (QJsonObject{{"round_uuid", "round-9"}, {"spot", o.spot}, {"cents", o.cents}, {"key", o.key}}));
        keys << o.key;
    }
    // Keys must differ within one PLACE, since two orders sharing a key could not be told apart.
    // If two were equal, fewer than 3 would remain here.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 3);
    // One call for each order: staging and undo must not build any bodies.
    EXPECT_EQ(payloads.calls.size(), 3);

    // The slip is untouched (the round engine takes the stakes off); the
    // steps are gone and Repeat now means these rows.
    EXPECT_EQ(slip(), sub.staged);
    EXPECT_EQ(c.undo_depth(), 0);
    EXPECT_TRUE(c.has_last_submitted());
    EXPECT_TRUE(c.submitting());
}

TEST_F(StakingControllerTest, WhatASubmissionLeftRefusedAndHowItReads) {
    const QString closed = QStringLiteral("Betting closed");
    struct Case {
        const char* name;
        SubmitSummary summary;
        QStringList refused;
        Notice notice;
    };
    // Refused spots are the staged ones missing from the sent spots, listed in slip order. "all
    // taken" names them in a different order, so they are matched by spot and not by position. A
    // message wins over success: with two taken and one refused, the notice is the error, shown
    // for 3.5 seconds. Without a message, the number accepted chooses between "Bet" and "Bets".
    const QList<Case> cases{
        {"one taken", {1, 0, 0, {}, {"3"}, false}, {"4", "8"}, {"Bet placed.", "success"}},
        {"all taken", {3, 0, 0, {}, {"4", "8", "3"}, false}, {}, {"Bets placed.", "success"}},
        {"one refused", {2, 1, 0, closed, {"3", "8"}, false}, {"4"}, {closed, "error", 3.5}},
        {"unclear bets block it", {0, 0, 2, "Earlier bets unclear", {}, true}, {"3", "4", "8"},
         {"Earlier bets unclear", "warn", 3.5}},
        {"nothing sent and nothing to say", {0, 0, 0, {}, {}, false}, {"3", "4", "8"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Payloads p;
        StakingController c(p.builder());
        c.choose_chip(1000);
        // The same three spots are staged in each case, so the refused lists can be read against
        // 3, 4, 8.
        for (const char* s : {"3", "4", "8"}) c.stage(s, 0);
        const auto sub = c.begin_submit("r1", "sw");
        const auto out = c.finish_submit(sub, k.summary);
        EXPECT_EQ(out.refused, k.refused);
        EXPECT_EQ(out.notice, k.notice);
        EXPECT_FALSE(c.submitting());
    }
}

TEST_F(StakingControllerTest, ThePlacedLookAcrossARoundChange) {
    // Sets only spot, stake and state, the fields these cases vary; the rest keep their defaults.
    auto entry = [](const char* spot, qint64 cents, LedgerEntry::State state) {
        LedgerEntry e;
        e.spot = spot;
        e.cents = cents;
        e.state = state;
        return e;
    };
    const LedgerEntry::State ok = LedgerEntry::State::ACCEPTED;
    // One entry for each kind of state. Only accepted and won bets count as placed, so 4, 5 and 6
    // are absent from the first look.
    QList<LedgerEntry> r1{entry("3", 1000, ok), entry("10", 500, LedgerEntry::State::WON), entry("4", 700, LedgerEntry::State::SENDING),
                          entry("5", 800, LedgerEntry::State::UNKNOWN), entry("6", 900, LedgerEntry::State::REJECTED)};

    // The first look at a round is a new round, with nothing grown.
    auto look = c.look_placed("r1", r1);
    EXPECT_TRUE(look.new_round);
    EXPECT_EQ(look.placed, (QMap<QString, qint64>{{"3", 1000}, {"10", 500}}));
    EXPECT_TRUE(look.grew.isEmpty());

    // Unchanged: nothing grew. Then the sending bet lands and another adds on 3.
    look = c.look_placed("r1", r1);
    EXPECT_FALSE(look.new_round);
    EXPECT_TRUE(look.grew.isEmpty());
    // Index 2 is the bet on 4 that was still sending. Once accepted it goes from nothing to 700,
    // while the added bet takes 3 from 1000 to 2000, the sum of both entries. 10 stays at 500 and
    // is not listed as grown.
    r1[2].state = ok;
    r1.append(entry("3", 1000, ok));
    look = c.look_placed("r1", r1);
    EXPECT_FALSE(look.new_round);
    EXPECT_EQ(look.placed, (QMap<QString, qint64>{{"3", 2000}, {"10", 500}, {"4", 700}}));
    EXPECT_EQ(look.grew, (QStringList{"3", "4"}));

    // The next round's bets are not growth, however they compare.
    look = c.look_placed("r2", {entry("3", 5000, ok), entry("7", 100, ok)});
    EXPECT_TRUE(look.new_round);
    EXPECT_TRUE(look.grew.isEmpty());
    // Within r2 the comparison starts from its own first look, so only the newly added 8 has
    // grown.
    look = c.look_placed("r2", {entry("3", 5000, ok), entry("7", 100, ok), entry("8", 100, ok)});
    EXPECT_EQ(look.grew, QStringList{"8"});

    // No round at all is a round of its own.
    look = c.look_placed(QString(), {});
    EXPECT_TRUE(look.new_round);
    EXPECT_TRUE(look.placed.isEmpty());
}
