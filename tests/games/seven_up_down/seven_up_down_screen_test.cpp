// The 7 Up 7 Down screen over a scripted game server on the headless stage:
// the lock's gather, when a result rolls and how long, the landing's zone
// and banner, a row whose code disagrees with its dice, void mid-roll, the
// rules footer, the fairness rows and the history line.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/seven_up_down_rules.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/screen/result_reveal.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_null_stage.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

namespace {

using State = SevenUpDownTable::State;

// Makes the history text, void and result handlers callable from the tests, and takes results as
// raw JSON so a test can pass the same row objects it scripts for the server.
class SudProbe : public SevenUpDownScreen {
public:
    // The screen gets a factory rather than a finished stage; each call makes a new SudNullStage,
    // which keeps the tests headless.
    SudProbe() : SevenUpDownScreen([] { return std::make_unique<SudNullStage>(); }) {}
    using SevenUpDownScreen::_history_detail_text;
    using SevenUpDownScreen::_on_round_void;
    void _on_result(const QJsonObject& row, bool live) { SevenUpDownScreen::_on_result(ResultRecord::parse(row), live); }
};

class SevenUpDownScreenTest : public NumberScreenFixture<SudProbe> {
protected:
    // The base SetUp runs first, since r1 and r2 belong to it. The multipliers go into r1 before
    // set_round hands the rounds over; a test that edits r1 later has to call set_round again.
    void SetUp() override {
        NumberScreenFixture::SetUp();
        r1["details"] = QJsonObject{{SevenUpDownRules::DETAILS_KEY,
                                     QJsonObject{{"multipliers", QJsonObject{{"down", "2.00"}, {"seven", "5.00"}, {"up", "2.00"}}}}}};
        set_round(r1, r2);
        set_limits("10.00", "5000.00");
    }
    SevenUpDownTable* table() const { return screen->table(); }
    // A fair row of a round with these dice under code (their category by default).
    static QJsonObject dice_row(const QString& round_uuid, qint64 number, int a, int b, qint64 generated_ms,
                                QString code = {}) {
        // An empty code means a consistent row: 3 and 4 add up to 7 and give "seven", 5 and 4 give
        // "up". Passing a code is how a test makes the row contradict its dice.
        if (code.isEmpty()) code = SevenUpDownRules::category(a + b);
        QJsonObject row = result_row(round_uuid, number, code, generated_ms);
        row["winner_mode"] = "fair";
        row["details"] = QJsonObject{
            {SevenUpDownRules::DETAILS_KEY, QJsonObject{{"dice", QJsonArray{a, b}}, {"sum", a + b}}}};
        return row;
    }
    // Stops 500 ms after betting closes. A failed ASSERT in here leaves only this helper, so the
    // calling test would still carry on.
    void lock_round_1() {
        run(CLOSE_1 + 500);
        ASSERT_EQ(screen->phase, RoundPhase::LOCKED);
    }
    // Seconds from the result to the landing, -1 when it never lands.
    double roll_seconds(const QJsonObject& row, bool live) {
        // Time is read from the test clock, so the result is simulated seconds. The landings
        // counter must be 0 on entry: a count left from an earlier roll would end the wait at once
        // and report almost no time.
        const qint64 from = clock->ticks_msec();
        screen->_on_result(row, live);
        if (!run_until([&] { return screen->landings > 0; }, 8000)) return -1;
        return (clock->ticks_msec() - from) / 1000.0;
    }
};

}  // namespace

TEST_F(SevenUpDownScreenTest, TheLockGathersAndASevenLightsLuckySeven) {
    open_screen();
    // Plants a leftover winner, so the empty check after the lock proves that locking clears it.
    table()->winning = "up";
    lock_round_1();
    EXPECT_TRUE(table()->locked);
    EXPECT_TRUE(table()->winning.isEmpty());
    // Half a second after the close the gather may or may not have finished, so both states pass
    // here; a second later only COVERED does.
    EXPECT_TRUE(table()->state() == State::GATHERING || table()->state() == State::COVERED);
    run(1000);
    EXPECT_EQ(table()->state(), State::COVERED);

    run(2000);  // the round has ended: the result comes in fresh
    EXPECT_GT(roll_seconds(dice_row("r1", 1, 3, 4, server_now()), true), 3.3);
    EXPECT_EQ(table()->state(), State::RESTING);
    EXPECT_EQ(table()->dice_faces(), (QList<int>{3, 4}));
    EXPECT_EQ(table()->winning, "seven");
    EXPECT_EQ(screen->banner()->outcome_text(), "Total 7 \u00b7 LUCKY 7");
}

TEST_F(SevenUpDownScreenTest, AFreshResultRollsInFullAndALateOneShort) {
    open_screen();
    lock_round_1();
    // The lock helper already ran 500 ms past the close, so this ends about half a second after
    // round 1 does, early enough for a full roll.
    run(END_1 - CLOSE_1);
    const double fresh = roll_seconds(dice_row("r1", 1, 5, 4, server_now()), true);
    EXPECT_NEAR(fresh, SevenUpDownScreen::NORMAL_ROLL_S, 0.1);
    EXPECT_EQ(table()->winning, "up");

    run(END_2 - END_1 + 3500);  // round 2 ended 3.5 s ago
    // Clears the first landing; otherwise roll_seconds would take it for the second one.
    screen->landings = 0;
    // This row too is stamped with the current time, so the short roll cannot come from an old
    // stamp on the row, only from how late it arrives for its round.
    const double late = roll_seconds(dice_row("r2", 2, 1, 2, server_now()), true);
    EXPECT_NEAR(late, SevenUpDownScreen::LATE_ROLL_S, 0.1);
    EXPECT_EQ(table()->winning, "down");
}

TEST_F(SevenUpDownScreenTest, ARowWhoseCodeDisagreesWithItsDiceIsNeverRolled) {
    open_screen();
    lock_round_1();
    run(END_1 - CLOSE_1);
    // 5 and 3 make 8, which is "up", while the row claims "seven". The history number falls back
    // to 0 for it.
    const QJsonObject bad = dice_row("r1", 1, 5, 3, server_now(), "seven");
    EXPECT_EQ(SevenUpDownRules::history_number(ResultRecord::parse(bad)), 0);
    // A negative time is the helper's -1: eight seconds went by without a landing.
    EXPECT_LT(roll_seconds(bad, true), 0);
    EXPECT_EQ(table()->state(), State::COVERED);
}

TEST_F(SevenUpDownScreenTest, AVoidMidRollLeavesTheCupCoveredAndShowsNothing) {
    open_screen();
    lock_round_1();
    run(END_1 - CLOSE_1);
    screen->_on_result(dice_row("r1", 1, 6, 6, server_now()), true);
    run(1000);
    // The void has to arrive while the dice are moving, or the checks below would say nothing
    // about interrupting a roll.
    ASSERT_EQ(table()->state(), State::ROLLING);
    screen->_on_round_void("r1");
    // Time goes on after the void to show that the landing was dropped and not merely delayed.
    run(4000);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_EQ(table()->state(), State::COVERED);
    EXPECT_TRUE(table()->winning.isEmpty());
}

TEST_F(SevenUpDownScreenTest, RulesFooterNamesEachSelectionsPayOrADash) {
    open_screen();
    Modal* with = screen->show_rules();
    const QString footer = with->findChild<KitLabel*>("rules_footer")->text();
    EXPECT_TRUE(footer.startsWith("Payouts (set by the server, stake included): 7 DOWN 2.00\u00d7, LUCKY 7 5.00\u00d7, "
                                  "7 UP 2.00\u00d7. Of the 36"))
        << footer.toStdString();
    EXPECT_TRUE(footer.contains("(SUD-RS32-v1)"));
    with->close();

    // Without details the round carries no multipliers, so each selection's price must become a
    // dash instead of keeping the earlier one.
    r1.remove("details");
    set_round(r1, r2);
    // Gives the screen time to take in the changed round before the rules are opened again.
    run(3000);
    Modal* without = screen->show_rules();
    EXPECT_TRUE(without->findChild<KitLabel*>("rules_footer")->text().contains(": 7 DOWN \u2014, LUCKY 7 \u2014, 7 UP \u2014."));
}

TEST_F(SevenUpDownScreenTest, FairnessRowsAndTheHistoryLine) {
    // Must be set before the screen opens: this row supplies both the dice resting on the table at
    // the start and those in the history line.
    result_rows = QJsonArray{dice_row("r0", 41, 2, 5, T0 - 30000)};
    open_screen();
    auto record = [](const QJsonArray& dice) {
        return FairnessRecord::parse(QJsonObject{
            {"details", QJsonObject{{"dice", dice}, {"sum", 9}, {"derived_category", "up"}}}});
    };
    const QList<QPair<QString, QString>> rows = screen->fairness_rows(record({4, 5}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QPair<QString, QString>{"Dice", "4 + 5 = 9"}));
    EXPECT_EQ(rows[1], (QPair<QString, QString>{"Category", "7 UP"}));
    EXPECT_EQ(rows[2], (QPair<QString, QString>{"Algorithm", "SUD-RS32-v1"}));
    // Three dice are not a valid throw, so there are no rows at all, not even the algorithm.
    EXPECT_TRUE(screen->fairness_rows(record({4, 5, 1})).isEmpty());

    HistoryEntry e;
    e.round_number = 41;
    e.round_uuid = "r0";
    // The entry holds only the round's number and uuid; 2 + 5 is found through the result row of
    // r0.
    EXPECT_EQ(screen->_history_detail_text(e, QString()), "Round #41  \u00b7  2 + 5 = 7  \u00b7  LUCKY 7");
    // The newest result lies on the table from the start.
    EXPECT_EQ(table()->state(), State::RESTING);
    EXPECT_EQ(table()->faces(), (QList<int>{2, 5}));
}

// The win bursts and the token's flight start on the layers of the screen
// itself, so their points are the screen's, wherever its window sits.
TEST_F(SevenUpDownScreenTest, EffectPointsAreTheScreensOwnWhereverTheWindowSits) {
    open_screen();
    screen->move(400, 250);
    run(100);
    // If the screen sat at the global origin, both coordinate systems would agree and the checks
    // below could not tell them apart.
    ASSERT_NE(screen->mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
    for (const QString& zone : SevenUpDownRules::SELECTIONS) {
        SCOPED_TRACE(zone.toStdString());
        EXPECT_EQ(table()->zone_global_center(zone), table()->mapTo(screen.get(), table()->zone_rect(zone).center()));
    }
    const QPointF dice = table()->dice_global_center();
    EXPECT_TRUE(QRectF(table()->mapTo(screen.get(), QPointF(0, 0)), QSizeF(table()->size())).contains(dice))
        << dice.x() << "," << dice.y();
}

// PLACE takes the sent stakes off the slip at once; until the server
// answers they stay on the table, and what it refuses comes back as staged.
TEST_F(SevenUpDownScreenTest, ChipsOnTheirWayStayOnTheTableUntilAnswered) {
    open_screen();
    bool held = true;
    // Only bet posts are touched. They hang while held is true; after that "down" is refused with
    // 422 and the rest are answered as usual.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method != "POST" || !r.path.endsWith("/bets")) return as_usual();
        if (held) return hold();
        if (r.body["bet_type"].toString() == "down")
            return ScriptedReply{422, QJsonObject{{"message", "Over the limit for this selection."}}};
        return as_usual();
    };
    screen->choose_chip(screen->chip_list().first());
    screen->stage_selection("up");
    screen->stage_selection("down");
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing because its closure is gone after this statement while the
    // coroutine is still suspended; parameters live on in the coroutine's frame. The shared flag
    // also outlives an early return from the test.
    [](SudProbe* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await s->place_selections();
        *d = true;
    }(screen.get(), done);
    run(300);
    ASSERT_TRUE(screen->placing);
    EXPECT_EQ(table()->staged, (QMap<QString, qint64>{{"down", 1000}, {"up", 1000}}));
    EXPECT_TRUE(table()->placed.isEmpty());
    // Chips staged meanwhile join them on the table.
    screen->stage_selection("seven");
    screen->stage_selection("seven");
    // One tap stakes 1000, so the two on "seven" make 2000, shown beside the two stakes still
    // awaiting an answer.
    EXPECT_EQ(table()->staged, (QMap<QString, qint64>{{"down", 1000}, {"seven", 2000}, {"up", 1000}}));

    held = false;
    ASSERT_TRUE(run_until([&] { return *done; }, 30000));
    // The accepted "up" moves to placed. The refused "down" returns as staged, next to "seven",
    // which was staged after the bets were sent.
    EXPECT_EQ(table()->placed, (QMap<QString, qint64>{{"up", 1000}}));
    EXPECT_EQ(table()->staged, (QMap<QString, qint64>{{"down", 1000}, {"seven", 2000}}));
}
