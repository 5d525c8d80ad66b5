// The Titli Sorat screen over a scripted game server: which results the
// chamber reveals and how long, the landing's winner and banner, a void
// mid-show, the chamber's waiting captions, the last result on opening, the
// board and chamber split, the rules footer and the fairness check.
#include "games/kit/screen/number_screen_fixture.h"

#include "core/titli_sorat_rules.h"
#include "games/kit/screen/result_reveal.h"
#include "games/titli_sorat/titli_board.h"
#include "games/titli_sorat/titli_chamber.h"
#include "games/titli_sorat/titli_sorat_screen.h"

namespace {

using State = TitliChamber::State;

// Opens the screen's handlers to the tests, so that results, voids and pending draws can be
// delivered at a chosen moment. Its _on_result takes a raw row and hides the screen's own, passing
// the row through ResultRecord::parse first, so the tests can write results as JSON.
class TitliProbe : public TitliSoratScreen {
public:
    using TitliSoratScreen::_on_pending_result_changed;
    using TitliSoratScreen::_on_round_void;
    void _on_result(const QJsonObject& row, bool live) { TitliSoratScreen::_on_result(ResultRecord::parse(row), live); }
};

class TitliScreenTest : public NumberScreenFixture<TitliProbe> {
protected:
    // The multiplier has to be in r1 before set_round hands the round over; the board's header
    // takes its 11.00 from there.
    void SetUp() override {
        NumberScreenFixture::SetUp();
        r1["details"] = QJsonObject{{TitliSoratRules::DETAILS_KEY, QJsonObject{{"multiplier", "11.00"}}}};
        set_round(r1, r2);
        set_limits("10.00", "10000.00");
    }
    TitliChamber* chamber() const { return screen->chamber(); }
    TitliBoard* board() const { return screen->board(); }
    // Stops half a second after betting closes. The assertion leaves only this helper, not the
    // calling test, and needs the helper to return void.
    void lock_round_1() {
        run(CLOSE_1 + 500);
        ASSERT_EQ(screen->phase, RoundPhase::LOCKED);
    }
    // Seconds from the result to the landing, -1 when it never lands.
    double reveal_seconds(const QJsonObject& row, bool live) {
        const qint64 from = clock->ticks_msec();
        const int before = screen->landings;
        screen->_on_result(row, live);
        // Compares with the count taken before the result, so an earlier landing is not mistaken
        // for this one. The time is read from the fixture's clock, and the -1 after six seconds
        // lets a test state that nothing landed by expecting a value below 0.
        if (!run_until([&] { return screen->landings > before; }, 6000)) return -1;
        return (clock->ticks_msec() - from) / 1000.0;
    }
};

}  // namespace

TEST_F(TitliScreenTest, ALockedRoundsFreshResultRunsTheFullShowThenLightsTheTile) {
    open_screen();
    EXPECT_EQ(board()->header_text(), QString::fromUtf8("CHOOSE YOUR SYMBOLS  ·  WIN PAYS 11.00×"));
    // A winner left over from an earlier round, set by hand to show that locking clears it.
    board()->winning = "cow";
    lock_round_1();
    EXPECT_TRUE(board()->locked);
    EXPECT_TRUE(board()->winning.isEmpty());
    EXPECT_EQ(chamber()->state(), State::LOCKED);
    EXPECT_EQ(chamber()->caption(), "NO MORE BETS");
    run(2000);
    const double s = reveal_seconds(result_row("r1", 1, "kite", server_now()), true);
    EXPECT_NEAR(s, 1.68, 0.1);
    EXPECT_EQ(chamber()->state(), State::LANDED);
    EXPECT_EQ(board()->winning, "kite");
    EXPECT_EQ(screen->banner()->revealed_number, 11);
    EXPECT_EQ(screen->banner()->outcome_text(), "Patang");
    // The same row again is not revealed twice.
    EXPECT_LT(reveal_seconds(result_row("r1", 1, "kite", server_now()), true), 0);
    EXPECT_EQ(screen->landings, 1);
}

TEST_F(TitliScreenTest, LateOrStaleResultsOfTheAwaitedRoundRunTheShortShowOthersOnlyJoinTheStrip) {
    open_screen();
    lock_round_1();
    run(5000);  // more than 3 s after the round ended: late
    // The row is neither live nor fresh, but it belongs to the round the chamber is waiting for,
    // so it still gets a reveal: about 0.58 s in place of the full 1.68 s.
    EXPECT_NEAR(reveal_seconds(result_row("r1", 1, "rose", server_now() - 20000), false), 0.58, 0.1);
    EXPECT_EQ(board()->winning, "rose");
    // Not live and stale, for a round the chamber is not waiting for; and a
    // code that is not one of the twelve ids.
    screen->_on_result(result_row("r0", 0, "sun", server_now() - 20000), false);
    // Live and fresh, so age cannot be what keeps this row out of the chamber.
    screen->_on_result(result_row("r9", 9, "7", server_now()), true);
    EXPECT_NE(chamber()->state(), State::CYCLING);
    // Longer than either show, so a reveal started by mistake would have landed and been counted
    // by now.
    run(2000);
    EXPECT_EQ(screen->landings, 1);
    EXPECT_EQ(board()->winning, "rose");
    EXPECT_EQ(chamber()->shown(), "rose");
}

TEST_F(TitliScreenTest, AVoidMidShowMarksNoWinner) {
    open_screen();
    lock_round_1();
    run(2000);
    screen->_on_result(result_row("r1", 1, "diya", server_now()), true);
    // Well inside the 1.68 s show, so the void arrives while the symbols are still cycling.
    run(300);
    ASSERT_EQ(chamber()->state(), State::CYCLING);
    screen->_on_round_void("r1");
    // Runs past the moment the show would have landed, which proves the landing was cancelled and
    // not merely delayed.
    run(3000);
    EXPECT_EQ(chamber()->state(), State::VOID);
    EXPECT_EQ(chamber()->caption(), "ROUND VOID");
    EXPECT_EQ(screen->landings, 0);
    EXPECT_TRUE(board()->winning.isEmpty());
}

TEST_F(TitliScreenTest, TheChamberTellsADrawStillPendingAndOpensOnTheLastResult) {
    // Published before the screen opens, so that the result is already there for the opening
    // caption.
    publish_fair("r0", 41, "butterfly", server_now() - 60000);
    open_screen();
    EXPECT_EQ(chamber()->state(), State::IDLE);
    EXPECT_EQ(chamber()->caption(), "LAST: TITLI");
    lock_round_1();
    // lock_round_1 stopped at CLOSE_1 + 500, so this ends at END_1 + 1300, well into round 2.
    run(END_1 - CLOSE_1 + 800);  // round 2 begins, round 1's result not in
    ASSERT_EQ(screen->round.uuid, "r2");
    EXPECT_EQ(chamber()->caption(), QString::fromUtf8("DRAWING #1…"));
    screen->_on_pending_result_changed(1);
    EXPECT_EQ(chamber()->caption(), "RESULT PENDING #1");
    // Round 2 is already running, but the chamber still owes round 1 its reveal and must land on
    // it.
    EXPECT_GT(reveal_seconds(result_row("r1", 1, "cow", server_now()), true), 0);
    EXPECT_EQ(chamber()->shown(), "cow");
}

TEST_F(TitliScreenTest, LayoutRulesAndFairness) {
    // Replaces the limits from SetUp with empty strings and the game's own with JSON nulls, so the
    // 10 to 10,000 expected in the footer cannot come from any of these settings.
    set_limits("", "");
    set_game("minimum_bet", QJsonValue());
    set_game("maximum_bet", QJsonValue());
    open_screen();
    const QWidget* body = screen->body();
    const double avail = body->width() - TitliSoratScreen::BODY_SPACING;
    // The chamber takes the smaller of a share of the width and a share of the height. With 1000
    // px available and a body 300 px high that is min(300, 246) = 246. The tolerance of 1 allows
    // for whole-pixel widths.
    EXPECT_NEAR(screen->chamber_box()->width(), std::min(0.3 * avail, 0.82 * body->height()), 1.0);
    EXPECT_LT(screen->chamber_box()->x(), body->width());
    EXPECT_GT(screen->chamber_box()->x(), screen->board_box()->x());
    // Presses over a tile and over the chamber reach them.
    const auto under = [&](QWidget* w, QPointF local) { return screen->childAt(w->mapTo(screen.get(), local.toPoint())); };
    // childAt returns the topmost visible child at the point, so any overlay that would swallow
    // presses shows up here.
    EXPECT_EQ(under(board(), board()->tile_rect("kite").center()), board());
    EXPECT_EQ(under(chamber(), chamber()->symbol_rect().center()), chamber());
    EXPECT_TRUE(screen->rules_footer().contains("Limits 10 \u2013 10,000 per bet"))
        << screen->rules_footer().toStdString();
    EXPECT_TRUE(screen->rules_footer().contains("TS12-RS32-v1"));

    FairnessRecord f;
    f.server_seed_reveal = "seed";
    f.has_reveal = true;
    f.server_seed_hash = "x";
    f.winner_mode = "house";
    f.has_winner_mode = true;
    f.winning_outcome = "kite";
    // A house-mode round is not re-derivable: unavailable, never failed.
    const FairnessCheck house = screen->verify_fairness(f);
    EXPECT_FALSE(house.available);
    EXPECT_TRUE(house.derived_outcome.isEmpty());
    f.winner_mode = "fair";
    // The outcome is computed with the game's own rules, so the record agrees with its seed. The
    // check reports the symbol's label, not its id, hence the label() in the comparison.
    f.winning_outcome = TitliSoratRules::derive("seed", "", 0);
    const FairnessCheck fair = screen->verify_fairness(f);
    EXPECT_TRUE(fair.available);
    EXPECT_EQ(fair.derived_outcome, TitliSoratRules::label(f.winning_outcome));

    // The stored index counts from 0 and the row from 1, so 4 reads as #5.
    f.details = QJsonObject{{"derived_symbol", "butterfly"}, {"index", 4}, {"word", 0}, {"block", 0}};
    const auto rows = screen->fairness_rows(f);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].second, "Titli (#5, word 0 of block 0)");
    EXPECT_EQ(rows[1].second, "TS12-RS32-v1");
    // With the other keys absent the index reads as #0, which no real symbol has, and word and
    // block as question marks.
    f.details = QJsonObject{{"derived_symbol", "kite"}};
    EXPECT_EQ(screen->fairness_rows(f)[0].second, "Patang (#0, word ? of block ?)");
}

TEST_F(TitliScreenTest, LeavingMidShowCancelsTheChamberAndResumesNothing) {
    open_screen();
    lock_round_1();
    run(2000);
    screen->_on_result(result_row("r1", 1, "ball", server_now()), true);
    run(200);
    ASSERT_EQ(chamber()->state(), State::CYCLING);
    // Called directly in mid-show: the chamber must fall back from cycling to the locked state it
    // held before the result.
    screen->_exit_tree();
    EXPECT_EQ(chamber()->state(), State::LOCKED);
    run(3000);
    EXPECT_EQ(screen->landings, 0);
    // The clock runs on after the screen is destroyed, so a callback still bound to it would come
    // to light here.
    screen.reset();
    run(100);
}
