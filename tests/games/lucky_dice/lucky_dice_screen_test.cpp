// The Lucky 3 Dice screen over a scripted game server on the headless stage:
// when a result rolls and how long, the landing's lit spots and banner, void
// and leaving mid-roll, the history line, the rules footer and the fairness
// check and rows.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/lucky_dice_rules.h"
#include "engine/gl/texture.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_null_stage.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QMouseEvent>
#include <QRegularExpression>

namespace {

using State = LuckyDiceTable::State;

// The real screen running on a LuckyNullStage, with its handlers for results, history and voids
// made public so that a test can deliver a server event at an exact moment instead of waiting for
// a poll.
class LuckyProbe : public LuckyDiceScreen {
public:
    LuckyProbe() : LuckyDiceScreen([] { return std::make_unique<LuckyNullStage>(); }) {}
    using LuckyDiceScreen::_on_result;
    using LuckyDiceScreen::_on_results_history;
    using LuckyDiceScreen::_on_round_void;
    // Takes the raw JSON row and parses it with ResultRecord first. The using line above keeps the
    // inherited overload visible; without it this one would hide it.
    void _on_result(const QJsonObject& row, bool live) { LuckyDiceScreen::_on_result(ResultRecord::parse(row), live); }
};

class LuckyDiceScreenTest : public NumberScreenFixture<LuckyProbe> {
protected:
    // The base SetUp runs first, and only then is r1 given its details and handed over with r2.
    // Six spots get a multiplier and the other totals get none, which the rules footer test relies
    // on for its dashes. The keys here are spelled total_11, while the spots are spelled total:11.
    void SetUp() override {
        NumberScreenFixture::SetUp();
        QJsonObject m{{"small", "2.00"}, {"big", "2.00"}, {"odd", "2.00"}, {"even", "2.00"}, {"total_11", "7.00"},
                      {"total_12", "7.50"}};
        r1["details"] = QJsonObject{{LuckyDiceRules::DETAILS_KEY, QJsonObject{{"multipliers", m}}}};
        set_round(r1, r2);
        // A minimum of 10.00 is 1000 cents, so the 1000 chip used in the placing test meets it
        // exactly.
        set_limits("10.00", "5000.00");
    }
    LuckyDiceTable* table() const { return screen->table(); }
    // A fair row of a round with these dice.
    static QJsonObject dice_row(const QString& round_uuid, qint64 number, const QList<int>& dice, qint64 generated_ms) {
        // The outcome code and the details come from the same dice, so the row agrees with itself:
        // {2, 3, 6} carries the sum 11. The list must hold at least three dice, as they are read
        // by index.
        QJsonObject row = result_row(round_uuid, number, LuckyDiceRules::code_of(dice), generated_ms);
        row["winner_mode"] = "fair";
        row["details"] = QJsonObject{
            {LuckyDiceRules::DETAILS_KEY, QJsonObject{{"dice", QJsonArray{dice[0], dice[1], dice[2]}},
                                                      {"sum", dice[0] + dice[1] + dice[2]}}}};
        return row;
    }
    void place_spots_now() {
        // The flag is shared, not a local taken by reference: if the wait below times out, the
        // coroutine may still be suspended when this helper returns and would write to it later.
        // For the same reason the lambda captures nothing and takes both values as parameters,
        // which are kept in the coroutine's frame, while the lambda itself is gone after this
        // statement.
        auto done = std::make_shared<bool>(false);
        [](LuckyProbe* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            co_await s->place_spots();
            *d = true;
        }(screen.get(), done);
        ASSERT_TRUE(run_until([&] { return *done; }, 30000));
        run(300);
    }
    void lock_round_1() {
        run(CLOSE_1 + 500);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(screen->phase, RoundPhase::LOCKED);
    }
    // Seconds from the result to the landing.
    double roll_seconds(const QJsonObject& row, bool live) {
        const qint64 from = clock->ticks_msec();
        screen->_on_result(row, live);
        // The count is not reset here, so this measures only the first landing of a test. Without
        // a landing within 8000 ms it returns -1, which fails the callers' comparison with a roll
        // time.
        if (!run_until([&] { return screen->landings > 0; }, 8000)) return -1;
        return (clock->ticks_msec() - from) / 1000.0;
    }
};

TEST_F(LuckyDiceScreenTest, BettingClosedShakesTheJarOnceAndPutsOutTheLitSpots) {
    open_screen();
    EXPECT_EQ(table()->state(), State::EMPTY);
    // Lit by hand, so that the empty list expected after the lock proves a clearing and not just a
    // table that never had a winner.
    table()->winning = {"big"};
    lock_round_1();
    EXPECT_EQ(table()->state(), State::COVERED);
    EXPECT_TRUE(table()->locked());
    EXPECT_TRUE(table()->winning.isEmpty());
    run(1000);
    EXPECT_EQ(table()->state(), State::COVERED);
}

// The jar stays covered until its late result rolls; the plaque says "NO
// MORE BETS" only while betting is closed, never through the next round's.
TEST_F(LuckyDiceScreenTest, ThePlaqueTellsTheBettingOfTheRoundOnShow) {
    open_screen();
    // The board breaks its text over several lines; joining them with spaces lets "PLACE YOUR" and
    // "BETS" be compared as one sentence.
    auto plaque = [&] {
        QStringList lines;
        for (const LuckyTablePrint::Line& l : LuckyTablePrint::result_lines(table()->board())) lines << l.text;
        return lines.join(' ');
    };
    EXPECT_EQ(plaque(), "PLACE YOUR BETS");
    lock_round_1();
    EXPECT_EQ(plaque(), "NO MORE BETS");
    // Round 2 opens with round 1's result not in yet.
    ASSERT_TRUE(run_until([&] { return screen->round.uuid == "r2" && screen->phase == RoundPhase::BETTING; }, 8000));
    // The state is the same as under "NO MORE BETS", so the new text below can only follow from
    // the betting phase.
    ASSERT_EQ(table()->state(), State::COVERED);
    EXPECT_EQ(plaque(), "PLACE YOUR BETS");
    // The board the stage shows is the one told.
    const auto* stage = static_cast<LuckyNullStage*>(table()->stage());
    EXPECT_EQ(stage->board_texture(1)->image(), LuckyTablePrint::paint_result_board(table()->board()));
}

TEST_F(LuckyDiceScreenTest, AFreshResultOfTheLockedRoundRollsInItsTimeAndLightsItsWinners) {
    open_screen();
    lock_round_1();
    const QJsonObject row = dice_row("r1", 1, {2, 3, 6}, server_now());
    const double s = roll_seconds(row, true);
    EXPECT_NEAR(s, LuckyDiceScreen::NORMAL_ROLL_S, 0.05);
    // The same row delivered again must neither roll nor land a second time; the half second after
    // it gives a wrong repeat time to begin, and the count must stay at 1.
    screen->_on_result(row, true);  // once per key
    run(500);
    EXPECT_EQ(screen->landings, 1);
    EXPECT_EQ(table()->faces(), (QList<int>{2, 3, 6}));
    EXPECT_EQ(table()->dice_faces(), (QList<int>{2, 3, 6}));
    // 2 + 3 + 6 = 11, which is big, odd and its own total.
    EXPECT_EQ(table()->winning, (QStringList{"big", "odd", "total:11"}));
    EXPECT_EQ(screen->banner()->revealed_number, 11);
}

TEST_F(LuckyDiceScreenTest, ALateOrStaleResultRollsShortAndAnOldUnwaitedOneNotAtAll) {
    open_screen();
    // Not locked here, generated 11 s ago: only the strip.
    const QJsonObject old = dice_row("r0", 7, {1, 1, 2}, server_now() - 11000);
    screen->_on_result(old, true);
    run(500);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_NE(table()->state(), State::ROLLING);
    // A row that goes to the strip without a roll must not leave its key reserved there.
    EXPECT_FALSE(screen->history()->is_reserved(ResultHistoryRow::key_of(old)));

    lock_round_1();
    // The locked round's result, stale by the server clock: rolled, short.
    const double s = roll_seconds(dice_row("r1", 1, {4, 4, 4}, server_now() - 12000), true);
    EXPECT_NEAR(s, LuckyDiceScreen::LATE_ROLL_S, 0.05);
    // A triple lights only its total.
    EXPECT_EQ(table()->winning, QStringList{"total:12"});
}

TEST_F(LuckyDiceScreenTest, ATapOnTheJarSkipsTheRollAndTheLandingFollows) {
    open_screen();
    lock_round_1();
    screen->_on_result(dice_row("r1", 1, {5, 6, 1}, server_now()), true);
    run(500);
    // The press only counts as a skip while the roll is running, so the test stops here if it is
    // not.
    ASSERT_EQ(table()->state(), State::ROLLING);
    const QPointF jar = table()->arena_rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, jar, table()->mapToGlobal(jar), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, and no time is run afterwards: the landing
    // has to happen within the press itself.
    QCoreApplication::sendEvent(table(), &press);
    EXPECT_EQ(screen->landings, 1);
    EXPECT_EQ(table()->faces(), (QList<int>{5, 6, 1}));
    EXPECT_EQ(table()->winning, (QStringList{"big", "even", "total:12"}));
}

TEST_F(LuckyDiceScreenTest, AVoidMidRollPresentsNothingAndTheDiceShakeOn) {
    open_screen();
    lock_round_1();
    screen->_on_result(dice_row("r1", 1, {3, 3, 5}, server_now()), true);
    run(500);
    ASSERT_EQ(table()->state(), State::ROLLING);
    screen->_on_round_void("r1");
    // The table goes back to the covered jar, not to an empty or resting one.
    EXPECT_EQ(table()->state(), State::COVERED);
    // Time enough for a landing that was wrongly left pending to show up in the counts below.
    run(5000);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_EQ(screen->flights_started, 0);
    EXPECT_EQ(screen->banner()->presents, 0);
    EXPECT_TRUE(table()->winning.isEmpty());
}

TEST_F(LuckyDiceScreenTest, LeavingMidRollEndsTheRollWithoutTouchingTheScreen) {
    open_screen();
    lock_round_1();
    screen->_on_result(dice_row("r1", 1, {3, 3, 5}, server_now()), true);
    run(500);
    ASSERT_EQ(table()->dice()->waiting_rolls(), 1);
    ASSERT_EQ(table()->state(), State::ROLLING);
    // Going, the screen first runs its exit; looked at between the two: the
    // roll's wait ends at once, and the rest of the roll's time lights no
    // spot and brings no landing, banner or token.
    screen->_exit_tree();
    // Nothing runs between the exit and this check, so the wait must be ended by _exit_tree itself
    // and not by a later event.
    EXPECT_EQ(table()->dice()->waiting_rolls(), 0);
    EXPECT_NE(table()->state(), State::ROLLING);
    run(6000);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_EQ(screen->flights_started, 0);
    EXPECT_EQ(screen->banner()->presents, 0);
    EXPECT_TRUE(table()->winning.isEmpty());
    // The rest of the going touches nothing freed (the sanitizers watch).
    screen.reset();
    run(4000);
}

TEST_F(LuckyDiceScreenTest, TheNewestResultRestsOnAnEmptyTableAndARowThatFailsItsCheckIsIgnored) {
    QJsonObject bad = dice_row("r0", 7, {1, 2, 3}, server_now() - 20000);
    // The outcome code now disagrees with the dice 1, 2, 3 in the row's own details.
    bad["winning_outcome"] = QJsonObject{{"code", "1-2-4"}};
    // The rows are set before the screen opens, newest first. The older 6, 6, 5 is a good row, so
    // an empty table shows that there is no falling back to it.
    result_rows = QJsonArray{bad, dice_row("rm", 6, {6, 6, 5}, server_now() - 40000)};
    open_screen();
    run(1000);
    // Only the newest row is tried, and it fails: nothing rests.
    EXPECT_EQ(table()->state(), State::EMPTY);
    result_rows = QJsonArray{dice_row("r0", 7, {1, 2, 3}, server_now() - 20000)};
    // Handed over directly, so the result does not depend on when the next history request would
    // come.
    screen->_on_results_history(result_rows);
    EXPECT_EQ(table()->state(), State::RESTING);
    EXPECT_EQ(table()->faces(), (QList<int>{1, 2, 3}));
}

TEST_F(LuckyDiceScreenTest, PlacingSendsLuckyBodiesAndSaysItsMinimumPerBet) {
    open_screen();
    screen->choose_chip(1000);
    screen->stage_spot("total:11");
    screen->stage_spot("nope");
    screen->stage_spot("small");
    // The unknown spot "nope" is dropped, leaving two stakes of 10, hence "Staged 20" below.
    EXPECT_EQ(screen->slip->entries().size(), 2);
    EXPECT_TRUE(screen->status_text().startsWith("Staged 20"));
    place_spots_now();
    int bodies = 0;
    const QRegularExpression key_re("^l3d-[0-9a-f]{24}$");
    for (const SeenRequest& r : seen)
        if (r.method == "POST" && r.path.endsWith("/bets")) {
            ++bodies;
            EXPECT_TRUE(key_re.match(r.body["idempotency_key"].toString()).hasMatch());
        }
    // One request for each staged spot, not one for the whole slip.
    EXPECT_EQ(bodies, 2);

    // Staged while the minimum is still 10, so the stake of 10 is accepted here and is refused
    // only on placing, once the minimum has risen to 50.
    screen->stage_spot("even");
    set_limits("50.00", "5000.00");
    // The new limit reaches the screen only after some time; placing before that would still be
    // judged by the old one.
    ASSERT_TRUE(run_until([&] { return screen->min_cents == 5000; }, 4000));
    place_spots_now();
    EXPECT_EQ(last_toast(), "Minimum bet is 50 points per bet.");
}

TEST_F(LuckyDiceScreenTest, HistoryLineNamesTheDiceAndTheEvenMoneyWinsOrTriple) {
    result_rows = QJsonArray{dice_row("r0", 41, {4, 4, 4}, server_now() - 20000),
                             dice_row("rm", 40, {2, 3, 6}, server_now() - 50000)};
    open_screen();
    HistoryEntry e;
    // The entry is given only a number and a round id, so the dice in the line have to come from
    // the result rows loaded on opening.
    e.round_number = 41;
    e.round_uuid = "r0";
    screen->show_history_detail(e);
    EXPECT_TRUE(screen->detail_text().startsWith(QString("Round #41  \u00b7  4 \u00b7 4 \u00b7 4 = 12  \u00b7  TRIPLE")))
        << screen->detail_text().toStdString();
    e.round_number = 40;
    e.round_uuid = "rm";
    screen->show_history_detail(e);
    EXPECT_TRUE(screen->detail_text().startsWith(QString("Round #40  \u00b7  2 \u00b7 3 \u00b7 6 = 11  \u00b7  BIG ODD")))
        << screen->detail_text().toStdString();
}

TEST_F(LuckyDiceScreenTest, RulesFooterListsEverySpotsPayOrADash) {
    open_screen();
    Modal* rules = screen->show_rules();
    auto* footer = rules->findChild<KitLabel*>("rules_footer");
    ASSERT_TRUE(footer);
    // SMALL to EVEN, 11 and 12 have pays from SetUp; totals 3 and 13 have none and must show a
    // dash instead of vanishing.
    const QString t = footer->text();
    EXPECT_TRUE(t.startsWith(QString("Payouts (set by the server, stake included): SMALL 2.00\u00d7, BIG 2.00\u00d7, "
                                     "ODD 2.00\u00d7, EVEN 2.00\u00d7, Total 3 \u2014, ")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QString("Total 11 7.00\u00d7, Total 12 7.50\u00d7, Total 13 \u2014")));
    EXPECT_TRUE(t.contains("(L3D-RS32-v1)"));
    rules->close();
}

TEST_F(LuckyDiceScreenTest, FairnessNamesTheDerivedDiceAndShowsTheServersDiceRows) {
    open_screen();
    FairnessRecord f;
    // Here the dice sit directly in the details, not under DETAILS_KEY as in a result row.
    f.details = QJsonObject{{"dice", QJsonArray{2, 3, 6}}, {"sum", 11}};
    const QList<QPair<QString, QString>> rows = screen->fairness_rows(f);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], qMakePair(QString("Dice"), QString("2 \u00b7 3 \u00b7 6 = 11")));
    EXPECT_EQ(rows[1], qMakePair(QString("Algorithm"), QString("L3D-RS32-v1")));
    // With two dice the whole list is empty: the algorithm row is left out too.
    f.details = QJsonObject{{"dice", QJsonArray{2, 3}}};
    EXPECT_TRUE(screen->fairness_rows(f).isEmpty());

    // An unrevealed or house-mode round is unavailable: no outcome, no commitment claim.
    f.server_seed_reveal = "abc";
    // Seed and hash are both filled in, so a blank seed is not what makes the check unavailable.
    f.server_seed_hash = "not-it";
    f.has_winner_mode = true;
    f.winner_mode = "house";
    const FairnessCheck house = screen->verify_fairness(f);
    EXPECT_FALSE(house.available);
    EXPECT_FALSE(house.commitment_ok);
    EXPECT_TRUE(house.derived_outcome.isEmpty());
}

}  // namespace
