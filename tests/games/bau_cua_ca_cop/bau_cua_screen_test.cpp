// The Bau Cua Ca Cop screen over a scripted game server on the headless
// stage: staging refused while closed, the keys, the bet bodies, chips staged
// while a submission runs, the throw's cases, void and leaving mid-throw,
// the status line and the rules and fairness panels.

#include "games/dice/bowl/dice_screen_fixture.h"

#include "core/bau_cua_rules.h"
#include "games/bau_cua_ca_cop/bau_cua_screen.h"
#include "games/bau_cua_ca_cop/bau_null_stage.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QRegularExpression>

namespace {

class BauProbe : public BauCuaScreen {
public:
    // The screen takes a factory rather than a finished stage, so each probe builds a BauNullStage
    // of its own.
    BauProbe() : BauCuaScreen([] { return std::make_unique<BauNullStage>(); }) {}
    using BauCuaScreen::_on_result;
    using BauCuaScreen::_on_round_void;
    // Takes the raw row as the server sends it and parses it first, so a test can pass the output
    // of dice_row directly. Without the using-declaration above, this overload would hide the base
    // class's own.
    void _on_result(const QJsonObject& row, bool live) { BauCuaScreen::_on_result(ResultRecord::parse(row), live); }
};

class BauCuaScreenTest : public DiceScreenFixture<BauProbe> {
protected:
    void SetUp() override {
        DiceScreenFixture::SetUp();
        // The multipliers go into r1 after the base SetUp and before set_round hands the round
        // over. The winnings shown in the status line and the rules footer both rest on 2.00, 3.00
        // and 4.00.
        r1 = with_multipliers(r1, g(), {{"m1", "2.00"}, {"m2", "3.00"}, {"m3", "4.00"}});
        set_round(r1, r2);
        // Limits are decimal strings in points, while chips and the slip count hundredths: "10.00"
        // here is 1000 there.
        set_limits("10.00", "5000.00");
    }
    static const DiceBowl::Game& g() { return BauCuaRules::game(); }
    DiceBowlTable* table() const { return screen->table(); }
    qint64 staged_total() const { return screen->slip->total(); }
    // Round 1 closed; the bowl covers it.
    void lock_round_1() {
        run(CLOSE_1 + 500);
        // An ASSERT inside a helper ends only the helper. If the lock fails, the failure is
        // recorded but the calling test still runs on.
        ASSERT_EQ(screen->phase, RoundPhase::LOCKED);
    }
};

TEST_F(BauCuaScreenTest, ATapOrKeyWhileBettingIsClosedStagesNothingAndSaysSo) {
    open_screen();
    // The chip is chosen while betting is still open, so the closed round is the only reason left
    // for the refusal below.
    screen->choose_chip(1000);
    lock_round_1();
    screen->stage_symbol("deer");
    key(Qt::Key_2, false, "2");
    EXPECT_EQ(staged_total(), 0);
    // The second refusal is answered by the toast still showing.
    EXPECT_EQ(toasts_with("Betting is closed for this round."), 1);
    EXPECT_FALSE(screen->place_button()->isEnabled());
}

TEST_F(BauCuaScreenTest, HoldingADigitStagesOneChipAndOtherKeysPassOn) {
    open_screen();
    screen->choose_chip(1000);
    key(Qt::Key_1, false, "1");
    // The flag marks an auto-repeat, as a held key sends it. Repeats stage nothing, so three
    // events leave one chip of 1000 and not 3000.
    key(Qt::Key_1, true, "1");
    key(Qt::Key_1, true, "1");
    EXPECT_EQ(screen->slip->stake_for("deer"), 1000);
    EXPECT_EQ(staged_total(), 1000);
    EXPECT_EQ(screen->total_text(), Points::format(1000));
    EXPECT_EQ(screen->place_button()->text(), "PLACE " + Points::format(1000));
    // The digits follow the symbol order, from 1 for the deer to 6 for the shrimp. A 7 has no
    // symbol and changes nothing.
    key(Qt::Key_6, false, "6");
    EXPECT_EQ(screen->slip->stake_for("shrimp"), 1000);
    // Backspace takes back the last chip, here the shrimp's, and leaves the deer's 1000. Delete
    // further down clears the whole slip.
    key(Qt::Key_Backspace);
    EXPECT_EQ(screen->slip->stake_for("shrimp"), 0);
    key(Qt::Key_7, false, "7");
    EXPECT_EQ(staged_total(), 1000);
    key(Qt::Key_Delete);
    EXPECT_EQ(staged_total(), 0);
}

TEST_F(BauCuaScreenTest, PlacingSendsOneBodyPerSymbolWithTheGamesKeysAndTwoDecimalAmounts) {
    open_screen();
    screen->choose_chip(1000);
    key(Qt::Key_1, false, "1");
    screen->choose_chip(5000);
    key(Qt::Key_4, false, "4");
    // Staged is 10 + 50. The best throw is three fish, 50 × 4.00 = 200; two fish and a deer would
    // bring only 150 + 20 = 170.
    EXPECT_EQ(screen->status_text(), QString("Staged 60 (not sent) \u00b7 up to 200"));
    key(Qt::Key_Return);
    // Both conditions are needed: the flag alone would not show that a body had been sent for each
    // symbol.
    run_until([&] { return !screen->staking()->submitting() && bet_bodies().size() == 2; }, 10000);
    run(300);
    const QList<QJsonObject> bodies = bet_bodies();
    ASSERT_EQ(bodies.size(), 2);
    const QRegularExpression key_re("^bc-[0-9a-f]{24}$");
    EXPECT_TRUE(key_re.match(bodies[0]["idempotency_key"].toString()).hasMatch());
    EXPECT_TRUE(key_re.match(bodies[1]["idempotency_key"].toString()).hasMatch());
    EXPECT_EQ(bodies[0]["selection"].toString(), "deer");
    EXPECT_EQ(bodies[1]["selection"].toString(), "fish");
    EXPECT_EQ(bodies[0]["amount"].toString(), "10.00");
    EXPECT_EQ(bodies[1]["amount"].toString(), "50.00");
    EXPECT_EQ(bodies[0]["bet_type"].toString(), "symbol");
    EXPECT_EQ(toasts_with("Bets placed."), 1);
    EXPECT_EQ(staged_total(), 0);
}

TEST_F(BauCuaScreenTest, ChipsStagedWhilePlacingStayStaged) {
    bool held = true;
    // Withholds only the answer to the bet, so every other request is still served. The variable
    // is captured by reference, so clearing it later changes what this same handler replies.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (held && r.method == "POST" && r.path.endsWith("/bets")) return hold();
        return as_usual();
    };
    open_screen();
    screen->choose_chip(1000);
    screen->stage_symbol("crab");
    auto done = std::make_shared<bool>(false);
    // The screen and the flag are parameters, not captures: a coroutine copies its parameters into
    // its frame, while captures would die with this temporary lambda at the end of the statement.
    // The flag is shared so that it outlives the test body if an assertion leaves early.
    [](BauProbe* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await s->place_symbols();
        *d = true;
    }(screen.get(), done);
    run_until([&] { return bet_bodies().size() == 1; }, 5000);
    EXPECT_EQ(screen->place_button()->text(), QString("PLACING\u2026"));
    // The crab now holds 2000, of which 1000 is on its way. Success must take off only the amount
    // sent, not the whole symbol, so 1000 stays on the crab and the gourd is untouched.
    screen->stage_symbol("crab");
    screen->stage_symbol("gourd");
    held = false;
    run_until([&] { return *done; }, 30000);
    ASSERT_TRUE(*done);
    EXPECT_EQ(screen->slip->stake_for("crab"), 1000);
    EXPECT_EQ(screen->slip->stake_for("gourd"), 1000);
    // The late chips wait for another placing; finishing the first submission does not send them.
    EXPECT_EQ(bet_bodies().size(), 1);
}

TEST_F(BauCuaScreenTest, BelowTheMinimumPlacingSaysPerSymbol) {
    open_screen();
    screen->choose_chip(1000);
    screen->stage_symbol("deer");
    // The chip is staged while 10 is still allowed; only then does the minimum rise to 20. The run
    // that follows gives the screen time to learn the new limit, and the refusal then comes before
    // any request is made.
    set_limits("20.00", "5000.00");
    run(4000);
    key(Qt::Key_Return);
    run(500);
    EXPECT_EQ(last_toast(), "Minimum bet is " + Points::format(2000) + " points per symbol.");
    EXPECT_TRUE(bet_bodies().isEmpty());
}

TEST_F(BauCuaScreenTest, OpenedWhileTheRoundDrawsTheBowlCoversAtOnce) {
    r1["status"] = "result_pending";
    r1["bet_closes_at"] = IsoTime::to_iso(T0 - 1500);
    r1["ends_at"] = IsoTime::to_iso(T0 - 500);
    // The changed round must be in place before the screen opens, because the case tested is the
    // first round it sees being already closed and ended.
    set_round(r1, r2);
    open_screen();
    EXPECT_EQ(screen->phase, RoundPhase::DRAWING);
    // Either state will do: the cover may have finished closing and begun to shake by the time the
    // screen has opened.
    EXPECT_TRUE(table()->state() == DiceBowlTable::State::CLOSING ||
                table()->state() == DiceBowlTable::State::SHAKING);
    EXPECT_TRUE(table()->locked());
}

TEST_F(BauCuaScreenTest, AnElevenSecondOldResultThatNothingCoversIsNotThrown) {
    open_screen();
    // The row belongs to an earlier round, while round 1 is still open for bets and so no bowl
    // covers the dice. It counts as old although it is delivered as live.
    const QJsonObject row = dice_row(g(), "r0", 7, {"deer", "fish", "fish"}, server_now() - 11000);
    screen->_on_result(row, true);
    run(500);
    EXPECT_EQ(table()->waiting_rolls(), 0);
    EXPECT_NE(table()->state(), DiceBowlTable::State::ROLLING);
    EXPECT_EQ(screen->landings, 0);
    // A reserved row would be held back in the history for a landing. No throw comes here, so a
    // reservation would never be released.
    EXPECT_FALSE(screen->history()->is_reserved(ResultHistoryRow::key_of(row)));
}

TEST_F(BauCuaScreenTest, AFreshCoveredResultLandsOnTheServersFacesOnce) {
    open_screen();
    lock_round_1();
    const QJsonObject row = dice_row(g(), "r1", 1, {"deer", "fish", "fish"}, server_now());
    screen->_on_result(row, true);
    // The same result may arrive twice; the second delivery must not start another throw.
    screen->_on_result(row, true);
    run_until([&] { return screen->landings > 0; }, 15000);
    // The extra time would let a wrongly queued second throw land and raise the counts. The faces
    // are symbol indexes: deer is 0 and fish is 3.
    run(1000);
    EXPECT_EQ(screen->landings, 1);
    EXPECT_EQ(table()->faces(), (QList<int>{0, 3, 3}));
    EXPECT_EQ(table()->rolls_completed(), 1);
}

TEST_F(BauCuaScreenTest, AVoidMidThrowPresentsNothing) {
    open_screen();
    lock_round_1();
    screen->_on_result(dice_row(g(), "r1", 1, {"crab", "crab", "gourd"}, server_now()), true);
    run(200);
    // Proves that the throw is really under way; otherwise the void would have nothing to cancel
    // and the checks below would pass for nothing.
    ASSERT_EQ(table()->waiting_rolls(), 1);
    screen->_on_round_void("r1");
    run(6000);
    EXPECT_EQ(table()->waiting_rolls(), 0);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_EQ(screen->flights_started, 0);
    EXPECT_EQ(screen->banner()->presents, 0);
}

TEST_F(BauCuaScreenTest, LeavingMidThrowResumesTheThrowWithoutTouchingTheScreen) {
    open_screen();
    lock_round_1();
    screen->_on_result(dice_row(g(), "r1", 1, {"crab", "crab", "gourd"}, server_now()), true);
    run(200);
    ASSERT_EQ(table()->waiting_rolls(), 1);
    // Going, the screen first runs its exit; looked at between the two: the
    // throw's wait ends at once, and the rest of the throw's time brings no
    // landing, banner or token.
    screen->_exit_tree();
    EXPECT_EQ(table()->waiting_rolls(), 0);
    // Either state counts as at rest; only a throw still in motion would be wrong.
    const auto idle = [&] {
        const DiceBowlTable::State st = table()->state();
        return st == DiceBowlTable::State::EMPTY || st == DiceBowlTable::State::RESTING;
    };
    EXPECT_TRUE(idle());
    run(6000);
    EXPECT_TRUE(idle());
    EXPECT_EQ(table()->rolls_completed(), 0);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_EQ(screen->flights_started, 0);
    EXPECT_EQ(screen->banner()->presents, 0);
    // The rest of the going touches nothing freed (the sanitizers watch).
    screen.reset();
    // Keeps time running after the screen is destroyed, so that timers or coroutines left behind
    // would get their turn.
    run(3000);
}

TEST_F(BauCuaScreenTest, RulesPanelListsThePayoutsAndLimits) {
    open_screen();
    Modal* rules = screen->show_rules();
    auto* footer = rules->findChild<KitLabel*>("rules_footer");
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->text().contains(QString("1 die 2.00\u00d7, 2 dice 3.00\u00d7, 3 dice 4.00\u00d7")));
    EXPECT_TRUE(footer->text().contains(QString("Limits 10 \u2013 5,000 per bet")) ||
                footer->text().contains("Limits " + Points::format(1000) + " \u2013 " + Points::format(500000)));
    rules->close();
}

TEST_F(BauCuaScreenTest, FairnessNamesTheDerivedDiceAndShowsTheServersDiceRows) {
    open_screen();
    FairnessRecord f;
    f.details = QJsonObject{{"dice", QJsonArray{"deer", "fish", "fish"}}};
    const QList<QPair<QString, QString>> rows = screen->fairness_rows(f);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].second, QString("Deer \u00b7 Fish \u00b7 Fish"));
    EXPECT_EQ(rows[1].second, BauCuaRules::ALGORITHM);
    // A round has three dice. With only two named, the record gives no rows at all rather than a
    // partial list, and verification is not offered.
    f.details = QJsonObject{{"dice", QJsonArray{"deer", "fish"}}};
    EXPECT_TRUE(screen->fairness_rows(f).isEmpty());
    EXPECT_FALSE(screen->verify_fairness(f).available);
}

}  // namespace
