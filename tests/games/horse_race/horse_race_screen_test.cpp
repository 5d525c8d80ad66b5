// The Horse Race screen over the scripted game server: groups spread under
// the race's 60-bet limit, the per-horse maximum and the balance; confirm;
// the race started, joined late or skipped by how long ago it was drawn; the
// settlement held until the winner crosses; what the board and the view show
// around a race; the fairness rows, the history detail and the rules.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/horse_race_rules.h"
#include "engine/crypto.h"
#include "engine/stage.h"
#include "games/horse_race/confirm_glow.h"
#include "games/horse_race/gold_title.h"
#include "games/horse_race/horse_card.h"
#include "games/horse_race/horse_cards.h"
#include "games/horse_race/horse_race_screen.h"
#include "games/horse_race/horse_race_view.h"
#include "games/horse_race/stake_badge.h"
#include "games/horse_race/win_burst.h"
#include "games/kit/pieces/gullak_meter.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/screen/result_history_row.h"
#include "support/image_gap.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_label.h"
#include "ui/paint_cache.h"

#include <QJsonArray>
#include <functional>

namespace {

using R = HorseRaceRules;

// Opens the screen's protected handlers to the tests, so a result or a settlement can be handed in
// at a chosen moment instead of waiting for a poll to bring it.
class HrProbe : public HorseRaceScreen {
public:
    using HorseRaceScreen::_history_detail_text;
    void result(const QJsonObject& row, bool live = true) { _on_result(ResultRecord::parse(row), live); }
    void results_history(const QJsonArray& rows) { _on_results_history(rows); }
    // Builds the summary from the round, its number, the stake and the payout, in cents; the other
    // fields keep their defaults.
    void settled(const QString& round_uuid, qint64 number, qint64 stake, qint64 payout) {
        SettlementSummary s;
        s.round_uuid = round_uuid;
        s.round_number = number;
        s.stake_cents = stake;
        s.payout_cents = payout;
        _on_settled(s);
    }
    BalanceChip* chip() const { return _balance; }
};

// Round 1's race: horse 7 first.
const QList<int> ORDER{7, 3, 12, 1, 5, 9, 2, 11, 4, 6, 10, 8};

// Puts the race's pays, timing and limits into the scripted rounds before a screen opens. Times
// such as CLOSE_1 and END_1 are clock ticks, and T0 plus such a tick is the server's time for it.
class HorseRaceScreenTest : public NumberScreenFixture<HrProbe> {
protected:
    // The details go into r1 before set_round hands it to the script. With "horse" at 11.50, a
    // stake of 10 points, or 1000 cents, pays 115.
    void SetUp() override {
        NumberScreenFixture::SetUp();
        r1["details"] = QJsonObject{
            {"horse_race", QJsonObject{{"multipliers", QJsonObject{{"horse", "11.50"}, {"odd", "2"}}},
                                       {"timing", QJsonObject{{"betting", 6}, {"race", 20}, {"result", 5}}}}}};
        set_round(r1, r2);
        // The bet limits come as points in text and work out at 500 and 5000 cents; 5000 is the
        // per-horse maximum that the spread cases run into.
        set_limits("5.00", "50.00");
    }
    // A results row as the server would send it. The outcome, the winner and the order come from
    // the same list, so they cannot disagree, and generated_ms is the time that can date the draw.
    static QJsonObject race_row(const QString& round_uuid, qint64 number, qint64 generated_ms,
                                const QList<int>& order = ORDER) {
        QJsonObject row = result_row(round_uuid, number, QString::number(order.first()), generated_ms);
        row["winner_mode"] = "fair";
        QJsonArray o;
        for (const int n : order) o.append(n);
        row["details"] = QJsonObject{{"horse_race", QJsonObject{{"order", o},
                                                                {"winner", order.first()},
                                                                {"race_seed", "seed-" + round_uuid},
                                                                {"algorithm", R::RESULT_ALGORITHM}}}};
        return row;
    }
    // Puts n bets of 500 cents on r1, going round the twelve horses: index 11 gives horse 12 and
    // index 12 is back at horse 1. It is used to fill up the count towards the 60-bet limit.
    void open_bets(int n) {
        NumberScreenFixture::open_bets(
            n, [](int i) { return R::horse_spot(i % 12 + 1); },
            [](const QString& spot, const QString& key) { return R::build_bet_payload("r1", spot, 500, key); });
    }
    // Runs until the round has drawn and the screen is in its race state.
    void run_to_draw() { run(END_1 - clock->ticks_msec() + 100); }
};

// Writes the expected slip in the form the fixture reports it, so horses({1, 3}, 1000) gives
// "horse:1=1000" and "horse:3=1000".
QStringList horses(std::initializer_list<int> ns, qint64 cents) {
    QStringList out;
    for (const int n : ns) out << QString("horse:%1=%2").arg(n).arg(cents);
    return out;
}

}  // namespace

TEST_F(HorseRaceScreenTest, GroupsSpreadUnderTheBetLimitTheMaximumAndTheBalance) {
    open_screen();
    // Each row gives the bets already sent, the stakes already staged, the chip, the balance, the
    // tapped spot, then the expected slip and toast. The limit counts sent and staged bets
    // together: with 55 sent and horses 1 and 2 staged, 57 are taken and 3 are left, so 3, 4 and 5
    // get in and 6 is skipped. Horses 1 and 2 still grow, as more on a staged horse is no new bet.
    expect_spreads(
        {
            {"six free horses", 0, {}, 1000, -1, "odd", horses({1, 3, 5, 7, 9, 11}, 1000), ""},
            {"two at the maximum", 0, {{"horse:2", 5000}, {"horse:4", 5000}}, 1000, -1, "even",
             horses({2, 4}, 5000) + horses({6, 8, 10, 12}, 1000), "2 horses already at the maximum bet \u2014 skipped."},
            {"all six at the maximum", 0,
             {{"horse:7", 5000}, {"horse:8", 5000}, {"horse:9", 5000}, {"horse:10", 5000}, {"horse:11", 5000},
              {"horse:12", 5000}},
             1000, -1, "high", horses({7, 8, 9, 10, 11, 12}, 5000), "Maximum bet is 50 points per horse."},
            {"57 counted: only three new horses", 57, {}, 1000, -1, "low", horses({1, 2, 3}, 1000),
             "Bet limit for this race reached \u2014 3 horses skipped."},
            {"54 sent and 3 staged count as 57", 54, {{"horse:7", 1000}, {"horse:8", 1000}, {"horse:9", 1000}}, 1000, -1,
             "low", horses({1, 2, 3}, 1000), "Bet limit for this race reached \u2014 3 horses skipped."},
            {"staked horses take more past the limit", 55, {{"horse:1", 1000}, {"horse:2", 1000}}, 1000, -1, "low",
             horses({1, 2}, 2000) + horses({3, 4, 5}, 1000), "Bet limit for this race reached \u2014 1 horse skipped."},
            {"60 counted: no new horse", 60, {}, 1000, -1, "horse:4", {}, "You can place at most 60 bets in one race."},
            {"a group past the balance", 0, {}, 1000, 5000, "odd", {}, "Not enough points: 6 horses \u00d7 10 needs 60."},
            {"one horse is not held against the balance", 0, {}, 5000, 100, "horse:9", horses({9}, 5000), ""},
            {"not a spot", 0, {}, 1000, -1, "horse:07", {}, ""},
        },
        [this](int n) { open_bets(n); }, [this](const QString& spot) { screen->tap_spot(spot); });
}

// Undo works by tap, not by horse: six stakes placed by one tap go back together.
TEST_F(HorseRaceScreenTest, AGroupTapIsOneUndoStepAndASecondTapStacksOnEachHorse) {
    open_screen();
    screen->choose_chip(1000);
    EXPECT_EQ(screen->tap_spot("even").size(), 6);
    EXPECT_EQ(screen->cards()->badges.value("horse:4")->cents(), 1000);
    EXPECT_EQ(screen->pick_text(),
              "Even \u00b7 10 on each of 6 horses \u00b7 60 \u00b7 the winner pays 115");
    screen->tap_spot("even");
    // The second tap adds to the six stakes in place, so the count stays 6 while each goes from
    // 1000 to 2000 cents.
    EXPECT_EQ(screen->slip->count(), 6);
    EXPECT_EQ(screen->slip->stake_for("horse:12"), 2000);
    // The best single winner: horse 12's stake of 20 at 11.50.
    EXPECT_EQ(screen->potential_text(), "230");
    // The total adds up all six stakes, 6 × 20 = 120, whereas the possible win above counts a
    // single horse, because one horse wins the race.
    EXPECT_EQ(screen->total_bet_text(), "120");
    // The first undo takes back just the second tap: horse 12 is at 1000 again, not gone.
    screen->undo();
    EXPECT_EQ(screen->slip->stake_for("horse:12"), 1000);
    screen->undo();
    EXPECT_TRUE(screen->slip->is_empty());
    EXPECT_EQ(screen->undo_depth(), 0);
    EXPECT_FALSE(screen->undo_button()->isEnabled());

    screen->tap_spot("horse:3");
    EXPECT_EQ(screen->pick_text(), "Horse 3 \u00b7 Sultan \u00b7 10 \u00b7 pays 115 (11.50\u00d7)");
    EXPECT_EQ(screen->status_text(), "Staged 10 \u00b7 not sent yet");
    EXPECT_EQ(screen->confirm_button()->text(), "CONFIRM 10");
    // isVisibleTo asks whether the glow would show with the screen, so the check does not hang on
    // the window really being on display.
    EXPECT_TRUE(screen->findChild<ConfirmGlow*>()->isVisibleTo(screen.get()));
    screen->clear_slip();
    EXPECT_FALSE(screen->findChild<ConfirmGlow*>()->isVisibleTo(screen.get()));
}

TEST_F(HorseRaceScreenTest, ConfirmSendsHorseBetsAndRefusesWhatCannotBeSent) {
    open_screen();
    screen->choose_chip(1000);
    // A single horse past the balance is staged, and refused at confirm.
    Wallet::instance()->balance_cents = 500;
    // The chip is 1000 cents against a balance of 500. A single horse is staged all the same; the
    // balance is held against it at confirm, and the refusal leaves the slip as it was.
    screen->tap_spot("horse:5");
    ASSERT_EQ(screen->slip->count(), 1);
    place_now();
    EXPECT_EQ(last_toast(), "Not enough points for these bets.");
    EXPECT_EQ(screen->slip->count(), 1);

    Wallet::instance()->balance_cents = 100000;
    screen->clear_slip();
    screen->tap_spot("high");
    place_now();
    QStringList sent;
    // A group goes out as separate bets of type "horse" with the bare number as the selection; the
    // name of the group does not reach the server. The keys start with "hr-".
    for (const SeenRequest& r : seen)
        if (r.method == "POST" && r.path.endsWith("/bets")) {
            EXPECT_EQ(r.body["bet_type"].toString(), "horse");
            EXPECT_TRUE(r.body["idempotency_key"].toString().startsWith("hr-"));
            sent << r.body["selection"].toString();
        }
    EXPECT_EQ(sent, (QStringList{"7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(last_toast(), "Bets accepted.");
    EXPECT_TRUE(screen->slip->is_empty());
    // The receipt line and the badges are read after a short run, which gives the screen time to
    // take in the accepted bets. The badge on horse 9 then shows the sent stake, since the slip is
    // already empty.
    run(300);
    EXPECT_EQ(screen->receipt_text(), "\u2713 6 bets accepted \u00b7 60");
    EXPECT_EQ(screen->cards()->badges.value("horse:9")->cents(), 1000);

    // Past the close: nothing is staged or sent.
    run(CLOSE_1 - clock->ticks_msec() + 100);
    // Counted before the late tap, repeat and confirm, so the final comparison shows that none of
    // the three sent a bet.
    const int posts = count("POST", "/bets");
    screen->tap_spot("horse:1");
    EXPECT_EQ(last_toast(), "Betting is closed for this race.");
    EXPECT_TRUE(screen->slip->is_empty());
    // Repeat has the six accepted bets to bring back, so this tries a full submission after the
    // close and not just an empty slip.
    screen->repeat_last();
    place_now();
    EXPECT_EQ(last_toast(), "Betting is closed for this race.");
    EXPECT_EQ(count("POST", "/bets"), posts);
}

TEST_F(HorseRaceScreenTest, ARejectedBetStaysStagedAndRepeatRestagesTheWholeSubmission) {
    // Turns down the bet on horse 4 alone with a 422 and a message; the other five take the usual
    // replies, which makes the submission half succeed.
    override_reply = [](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method == "POST" && r.path.endsWith("/bets") && r.body["selection"].toString() == "4")
            return ScriptedReply{422, QJsonObject{{"message", "Horse 4 is scratched."}}};
        return as_usual();
    };
    open_screen();
    screen->choose_chip(1000);
    screen->tap_spot("low");
    place_now();
    // The five accepted bets leave the slip and the refused one stays with its stake, ready to be
    // sent again.
    EXPECT_EQ(staged(), horses({4}, 1000));
    EXPECT_EQ(last_toast(), "Horse 4 is scratched.");
    run(300);
    EXPECT_EQ(screen->status_text(), "\u2715 Horse 4 is scratched.");
    // Horse 4 is still staged at 1000 when the repeat runs and must end at 1000, not 2000: the
    // repeat puts the whole submission back in place and does not stack on what is left.
    screen->repeat_last();
    QStringList have = staged();
    // Both lists are sorted because the order in which the horses are staged again is not part of
    // the check.
    have.sort();
    QStringList want = horses({1, 2, 3, 4, 5, 6}, 1000);
    want.sort();
    EXPECT_EQ(have, want);
}

TEST_F(HorseRaceScreenTest, ARaceStartsWhereItHasGotToOrIsSkippedPastItsWindow) {
    struct Case {
        const char* what;
        const char* round;
        qint64 late_ms;  // since the draw, read from the row's time
        bool shown;
    };
    // Each row is of a round not on screen, so its own time dates the draw.
    const Case cases[] = {
        {"thirty seconds late: past the window", "ra", 30000, false},
        {"ten seconds late: joined in the run", "rb", 10000, true},
        {"on time, replacing the race that runs", "rc", 0, true},
    };
    open_screen();
    // The cases share one screen and their order counts: the skipped race comes first, while
    // nothing runs, so race_round is empty, and the third has the second's race still running to
    // replace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject row = race_row(c.round, 5, server_now() - c.late_ms);
        const int started = screen->races_started;
        screen->result(row);
        // The counter tells a newly started race from one that was already running, which
        // is_racing alone could not do in the third case.
        EXPECT_EQ(screen->races_started, started + (c.shown ? 1 : 0));
        EXPECT_EQ(screen->race_round(), c.shown ? c.round : "");
        screen->history()->sync(QJsonArray{row});
        // The strip keeps the winner back while its race runs.
        EXPECT_EQ(screen->history()->numbers(), c.shown ? QList<int>{} : QList<int>{7});
        if (c.shown) {
            EXPECT_TRUE(screen->view()->is_racing());
            // The view starts at the race's age and not at zero: a row dated 10 s ago puts it 10 s
            // in, give or take 50 ms.
            EXPECT_NEAR(screen->view()->time(), c.late_ms / 1000.0, 0.05);
            EXPECT_EQ(screen->view()->race().run_s, 14.0);
            EXPECT_EQ(screen->view()->race().order, ORDER);
            EXPECT_EQ(screen->view()->horse_name(3), "Sultan");
        }
        // Offered again, the same row is never run twice.
        screen->result(row);
        EXPECT_EQ(screen->races_started, started + (c.shown ? 1 : 0));
    }
    // The stage state is read after a short run, so the screen has gone through further updates
    // and still holds the race.
    run(500);
    EXPECT_EQ(screen->stage_state(), HorseRaceScreen::RACE);
}

TEST_F(HorseRaceScreenTest, OpeningTheScreenDuringTheLastRaceJoinsItAndAfterItShowsTheBoard) {
    struct Case {
        const char* what;
        qint64 since_draw_ms;
        bool joined;
    };
    const Case cases[] = {{"eight seconds in", 8000, true}, {"past its window", 40000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old screen goes before the rounds are rewritten, so what the next one shows comes
        // from this case's script and not from a race left running.
        screen.reset();
        // Round 0 drew since_draw_ms ago; round 1 is open.
        const qint64 drawn = server_now() - c.since_draw_ms;
        const QJsonObject r0 = round_json("r0", 0, "settled", drawn - 20000, drawn - 2000, drawn);
        // Round 1 is built anew around the present time and so has to take over r1's details,
        // where the pays and the timing are.
        QJsonObject open = round_json("r1", 1, "open", server_now() - 1000, server_now() + 20000, server_now() + 22000);
        open["details"] = r1["details"];
        set_round(open, {}, r0);
        set_limits("5.00", "50.00");
        result_rows = QJsonArray{race_row("r0", 0, drawn + 500)};
        // Opening the screen moves the clock too. The expected time is therefore the 8 s since the
        // draw plus the ticks spent since this reading.
        const qint64 opened = clock->ticks_msec();
        open_screen();
        EXPECT_EQ(screen->view()->is_racing(), c.joined);
        EXPECT_EQ(screen->stage_state(), c.joined ? HorseRaceScreen::RACE : HorseRaceScreen::BETTING);
        if (c.joined)
            EXPECT_NEAR(screen->view()->time(), (c.since_draw_ms + clock->ticks_msec() - opened) / 1000.0, 0.5);
        // A joined race keeps its winner out of the strip, so the strip is empty; a race past its
        // window has nothing left to give away and horse 7 is listed at once.
        EXPECT_EQ(screen->history()->numbers(), c.joined ? QList<int>{} : QList<int>{7});
    }
}

TEST_F(HorseRaceScreenTest, ARoundWithoutAKnownEndTimeRunsItsRaceFromTheRowsTime) {
    // Round 0 names no end: the offset comes from the row's time, 3 s ago.
    QJsonObject r0 = round_json("r0", 0, "settled", T0 - 30000, T0 - 12000, -1);
    set_round(r1, r2, r0);
    set_limits("5.00", "50.00");
    result_rows = QJsonArray{race_row("r0", 0, T0 - 3000)};
    open_screen();
    run(200);
    ASSERT_TRUE(screen->view()->is_racing());
    // T0 is the server's time at tick zero. All ticks so far are thus added to the 3 s the row was
    // old at the start.
    EXPECT_NEAR(screen->view()->time(), 3.0 + clock->ticks_msec() / 1000.0, 0.8);
}

// Follows one winning bet of 10 on horse 7 through the draw, the early settlement, the crossing
// and the return to the gates.
TEST_F(HorseRaceScreenTest, AWinIsHeldUntilTheWinnerCrossesThenToldOnce) {
    open_screen();
    screen->choose_chip(1000);
    screen->tap_spot("horse:7");
    place_now();
    Wallet* wallet = Wallet::instance();
    // The clock has to pass the draw before the row is handed in, so the row carries a time that
    // fits round 1's end.
    run_to_draw();
    screen->result(race_row("r1", 1, server_now()));
    ASSERT_TRUE(screen->view()->is_racing());
    run(2000);

    // The server settles long before the horses reach the line.
    wallet->balance_cents = 100000 + 11500;
    // The wallet already holds the 115 won, yet banner, last win and balance line have to stay as
    // they were; each of them would tell the result before the finish.
    screen->settled("r1", 1, 1000, 11500);
    EXPECT_TRUE(screen->holds_settlement());
    EXPECT_FALSE(screen->banner_shown());
    EXPECT_EQ(screen->last_win_text(), "0");
    EXPECT_EQ(screen->settlements_presented, 0);
    // Nor does the status line's balance give the win away.
    EXPECT_EQ(screen->status_text(), "Balance 1,000");

    ASSERT_TRUE(run_until([&] { return screen->crossings == 1; }, 20000));
    // The crossing itself lets the settlement go. The net in the banner is the payout less the
    // stake: 115 − 10 = 105.
    EXPECT_FALSE(screen->holds_settlement());
    EXPECT_EQ(screen->settlements_presented, 1);
    EXPECT_EQ(screen->banner_text(), "Race #1 \u00b7 you won 115.00 (net +105.00)");
    EXPECT_TRUE(screen->banner_shown());
    EXPECT_EQ(screen->last_win_text(), "115");
    EXPECT_EQ(screen->status_text(), "Balance 1,115");
    // The winning horse lights on the board only now.
    EXPECT_FALSE(screen->cards()->rings.value("horse:7")->isHidden());
    // The rings follow what won: horse 7 and the group "odd" that holds it. Horse 3 is odd too,
    // but its ring stays hidden because it did not come first.
    EXPECT_FALSE(screen->cards()->rings.value("odd")->isHidden());
    EXPECT_TRUE(screen->cards()->rings.value("horse:3")->isHidden());
    // The same settlement reported again is not told twice.
    screen->settled("r1", 1, 1000, 11500);
    EXPECT_EQ(screen->settlements_presented, 1);

    // The race runs on after the winner is over the line. When it ends, the round it belonged to
    // is forgotten and the view is back at the gates.
    ASSERT_TRUE(run_until([&] { return !screen->view()->is_racing(); }, 20000));
    EXPECT_TRUE(screen->race_round().isEmpty());
    EXPECT_TRUE(screen->view()->at_gates());
}

TEST_F(HorseRaceScreenTest, ASettlementWithoutARaceOnScreenIsToldAtOnce) {
    struct Case {
        const char* what;
        qint64 payout;
        const char* banner;
    };
    const Case cases[] = {
        {"a loss", 0, "Race #1 \u00b7 no win this time (\u221220.00)"},
        {"a win", 4600, "Race #1 \u00b7 you won 46.00 (net +26.00)"},
    };
    open_screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a round id of its own, "r1-0" and "r1-4600", because a settlement is
        // told once for a round. The win's net is 46 − 20 = 26.
        screen->settled("r1-" + QString::number(c.payout), 1, 2000, c.payout);
        EXPECT_FALSE(screen->holds_settlement());
        EXPECT_EQ(screen->banner_text(), c.banner);
    }
    // The banner goes after its time.
    run(qint64(HorseRaceScreen::BANNER_S * 1000) + 100);
    EXPECT_FALSE(screen->banner_shown());
}

TEST_F(HorseRaceScreenTest, ANewerRaceTellsWhatTheOldOneHeld) {
    open_screen();
    run_to_draw();
    screen->result(race_row("r1", 1, server_now()));
    // A loss is held back just like a win; a payout of zero told early would give away as much.
    screen->settled("r1", 1, 1000, 0);
    ASSERT_TRUE(screen->holds_settlement());
    // Starting the next race releases the held settlement although round 1's winner has not
    // crossed. Were it kept, it would wait for a crossing that no longer comes.
    screen->result(race_row("r2", 2, server_now(), {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(screen->race_round(), "r2");
    EXPECT_FALSE(screen->holds_settlement());
    EXPECT_EQ(screen->settlements_presented, 1);
}

// The stage does not simply follow the round on screen. A race awaited from the previous round
// keeps the board away even when the next round is open for bets.
TEST_F(HorseRaceScreenTest, TheBoardGivesWayToTheRaceAtTheLockAndComesBackAfterIt) {
    open_screen();
    EXPECT_EQ(screen->stage_state(), HorseRaceScreen::BETTING);
    EXPECT_TRUE(screen->cards()->isVisible());
    EXPECT_FALSE(screen->timer_ring()->isVisible());
    EXPECT_EQ(screen->cards()->title_label()->text(), "RACE #1");
    EXPECT_EQ(screen->cards()->headline()->text(), "PLACE YOUR BETS");
    EXPECT_EQ(screen->cards()->sub_label()->text(), "One horse pays 11.50\u00d7 \u00b7 a group bets on each of its 6 horses");
    EXPECT_EQ(screen->lock_text(), "OPEN");

    // 100 ms past the close the round is locked. The stage state changes at once and r1 becomes
    // the round whose race is awaited.
    run(CLOSE_1 - clock->ticks_msec() + 100);
    ASSERT_EQ(screen->phase, RoundPhase::LOCKED);
    EXPECT_EQ(screen->stage_state(), HorseRaceScreen::RACE);
    EXPECT_EQ(screen->awaited_round(), "r1");
    // The widgets are looked at later than the state, since the change from board to race takes
    // some time to play out.
    run(500);
    EXPECT_FALSE(screen->cards()->isVisible());
    EXPECT_TRUE(screen->view()->isVisible());
    EXPECT_TRUE(screen->timer_ring()->isVisible());
    EXPECT_EQ(screen->lock_text(), "LOCKED");

    // The server moves on to a long betting round 2 while round 1's race is
    // still expected: the race stays up until 8 s after round 1's draw.
    const QJsonObject long_r2 = round_json("r2", 2, "open", T0 + END_1, T0 + 40000, T0 + 42000);
    set_round(long_r2, {}, r1);
    run(END_1 + 2000 - clock->ticks_msec());
    ASSERT_EQ(screen->round.uuid, "r2");
    // Bets are accepted and the stage still says RACE: these two are independent, and code that
    // uses one must not take it for the other.
    EXPECT_TRUE(screen->accepts_bets());
    EXPECT_EQ(screen->stage_state(), HorseRaceScreen::RACE);
    // No race was started for r1, so the wait runs out at its limit. The extra 600 ms leave room
    // for the screen to notice, and the next 500 for the board to come back.
    run(END_1 + HorseRaceScreen::AWAIT_RESULT_MS - clock->ticks_msec() + 600);
    EXPECT_TRUE(screen->awaited_round().isEmpty());
    EXPECT_EQ(screen->stage_state(), HorseRaceScreen::BETTING);
    run(500);
    EXPECT_TRUE(screen->cards()->isVisible());
    EXPECT_FALSE(screen->view()->isVisible());
    EXPECT_EQ(screen->cards()->title_label()->text(), "RACE #2");
}

TEST_F(HorseRaceScreenTest, ConnectionLossStaysOnTheBannerUntilItIsBack) {
    open_screen();
    // Status 0 with a connection error stands for a request that got no answer. Just the
    // current-round request fails here; that is enough for the screen to count as disconnected.
    override_reply = [](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.path.endsWith("/current-round")) return ScriptedReply{0, {}, HttpResult::CONNECTION_ERROR};
        return as_usual();
    };
    ASSERT_TRUE(run_until([&] { return !screen->connection_ok; }, 20000));
    EXPECT_TRUE(screen->banner_text().startsWith("Connection lost \u2014 reconnecting\u2026  "));
    // The banner has to outlast these 6 s: it is bound to the connection's state and goes when
    // connection_ok is true again.
    run(6000);
    EXPECT_TRUE(screen->banner_shown());
    EXPECT_EQ(screen->live_text(), "RECONNECTING");
    screen->choose_chip(1000);
    // While the connection is down a tap stages nothing, although the clock alone would still
    // place it somewhere in a round.
    screen->tap_spot("horse:1");
    EXPECT_TRUE(screen->slip->is_empty());
    // An empty function takes the override away, so the following requests get their usual replies
    // and the screen recovers by itself.
    override_reply = nullptr;
    ASSERT_TRUE(run_until([&] { return screen->connection_ok; }, 20000));
    EXPECT_FALSE(screen->banner_shown());
    EXPECT_EQ(screen->live_text(), "LIVE");
}

TEST_F(HorseRaceScreenTest, FairnessHistoryAndRulesSpeakOfHorses) {
    open_screen();
    const QString seed = "horse-race-golden";
    // The expected race is derived from the same server seed, client seed and nonce as go into the
    // record below, so the check passes only if the screen feeds all three to the same rules.
    const R::Derivation d = R::derive(seed, "dev-client", 4);
    QJsonArray order;
    for (const int n : d.order) order.append(n);
    QJsonObject body{{"server_seed_reveal", seed},
                     {"server_seed_hash", Crypto::sha256_hex(seed.toUtf8())},
                     {"client_seed", "dev-client"},
                     {"nonce", 4},
                     {"winner_mode", "fair"},
                     {"winning_outcome", QString::number(d.winner)},
                     {"details", QJsonObject{{"order", order}}}};
    // The record is consistent in itself: the hash is the SHA-256 of the revealed seed's UTF-8
    // bytes, and winner and order come from the derivation above.
    const FairnessCheck check = screen->verify_fairness(FairnessRecord::parse(body));
    EXPECT_TRUE(check.matches_server);
    EXPECT_EQ(check.derived_outcome, QString("Horse %1").arg(d.winner));
    const auto rows = screen->fairness_rows(FairnessRecord::parse(body));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], qMakePair(QString("Derived winner"), QString("Horse %1").arg(d.winner)));
    QStringList joined;
    // The second row lists the full finishing order, first to last, with a middle dot between the
    // numbers.
    for (const int n : d.order) joined << QString::number(n);
    EXPECT_EQ(rows[1].second, joined.join(" \u00b7 "));
    EXPECT_EQ(rows[2].second, "HR12-RS32-v1");
    // Not drawn fairly: nothing to verify, and no rows.
    body["winner_mode"] = "house";
    EXPECT_FALSE(screen->verify_fairness(FairnessRecord::parse(body)).available);
    EXPECT_TRUE(screen->fairness_rows(FairnessRecord::parse(body)).isEmpty());

    // The footer is found by its object name, so renaming that label breaks this check. Its
    // figures come from the round and the limits: 11.50 for a horse and 500 to 5000 cents, written
    // 5 – 50.
    Modal* rules = screen->show_rules();
    ASSERT_NE(rules, nullptr);
    auto* footer = rules->findChild<KitLabel*>("rules_footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->text().startsWith(
        "Payouts (set by the server, stake included): a horse 11.50\u00d7. 12 horses \u2014 every horse has the same "
        "chance. Limits 5 \u2013 50 per bet."))
        << footer->text().toStdString();
    EXPECT_TRUE(footer->text().contains("(HR12-RS32-v1)"));

    // The detail names the first three from the row's order.
    screen->history()->sync(QJsonArray{});
    // Round 0 gets a row with number 41 so that its detail can be looked up. Running to the draw
    // lets the screen load the results, where the order is found.
    result_rows = QJsonArray{race_row("r0", 41, T0 - 60000)};
    run_to_draw();
    HistoryEntry e;
    e.round_number = 41;
    e.round_uuid = "r0";
    e.number = 7;
    EXPECT_EQ(screen->_history_detail_text(e, ""), "Race #41  \u00b7  1st 7 \u00b7 2nd 3 \u00b7 3rd 12");
    // With no row for the id there is no order to read, so the text falls back on the entry's own
    // winning number.
    e.round_uuid = "unknown";
    EXPECT_EQ(screen->_history_detail_text(e, ""), "Race #41  \u00b7  Horse 7");

}

TEST_F(HorseRaceScreenTest, APortraitScreenStacksThePanelAndKeepsTheRaceShort) {
    // Built by hand and not with open_screen, because the portrait size has to be set before the
    // first show.
    screen = std::make_unique<HrProbe>();
    screen->resize(720, 1280);
    screen->show();
    QApplication::processEvents();
    run(300);
    EXPECT_TRUE(screen->portrait());
    EXPECT_FALSE(screen->gullak_meter()->isVisible());
    QWidget* course = screen->course();
    // The view may be at most nine tenths as high as the course is wide; the extra pixel allows
    // for rounding.
    EXPECT_LE(screen->view()->height(), int(0.9 * course->width()) + 1);
    EXPECT_EQ(screen->view()->width(), course->width());
    // The cards take up the whole course and not just the view's shorter area, so the board and
    // the race overlap and take turns there.
    EXPECT_EQ(screen->cards()->geometry(), course->rect());
}

TEST_F(HorseRaceScreenTest, APortraitBoardHeaderKeepsItsWholeTitleAndClock) {
    // Opened straight in portrait: the header is first laid out for the texts
    // without a round, then takes the round's.
    screen = std::make_unique<HrProbe>();
    screen->resize(720, 1280);
    screen->show();
    QApplication::processEvents();
    run(300);
    ASSERT_EQ(screen->cards()->title_label()->text(), "RACE #1");
    for (const KitLabel* l : {screen->cards()->title_label(), screen->cards()->clock_label()}) {
        SCOPED_TRACE(l->text().toStdString());
        // The size hint is the width the text asks for. A label narrower than that, left from the
        // layout made without a round, would cut off the new text.
        EXPECT_GE(l->width(), l->sizeHint().width());
    }
}

TEST_F(HorseRaceScreenTest, TheGroupPickLineTellsTheStakesItHolds) {
    struct Case {
        const char* what;
        int sent_before;  // bets of the round already counted
        QStringList taps;
        QString pick;
    };
    // The winning figure is the best single horse's stake at 11.50. In the second case two taps
    // put 20 on horse 1 and the group adds 10 to each: 30 + 5 × 10 = 80 in all, and 30 × 11.50 =
    // 345, worded "up to" because the stakes differ. In the third, 57 counted bets leave room for
    // 3 horses.
    const Case cases[] = {
        {"the same chip on all six", 0, {"odd"}, "Odd \u00b7 10 on each of 6 horses \u00b7 60 \u00b7 the winner pays 115"},
        {"one horse staked before the group", 0, {"horse:1", "horse:1", "odd"},
         "Odd \u00b7 80 in all on 6 horses \u00b7 the winner pays up to 345"},
        {"three horses left out at the bet limit", 57, {"low"},
         R::spot_label("low") + " \u00b7 10 on each of 3 horses \u00b7 30 \u00b7 the winner pays 115"},
    };
    open_screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slip is emptied for each case, but bets already sent keep counting for the round.
        // The case that sends 57 is therefore the last; before the others it would use up their
        // room.
        screen->clear_slip();
        if (c.sent_before > 0) open_bets(c.sent_before);
        screen->choose_chip(1000);
        for (const QString& spot : c.taps) screen->tap_spot(spot);
        EXPECT_EQ(screen->pick_text(), c.pick);
    }
}

// A later race, won by horse 3.
const QList<int> R1_ORDER{3, 7, 12, 1, 5, 9, 2, 11, 4, 6, 10, 8};

// The fairness button and the strip must agree: a running race may not be given away by offering
// its own round for verification.
TEST_F(HorseRaceScreenTest, FairnessKeepsTheRunningRaceBackAsTheStripDoes) {
    struct Case {
        const char* what;
        qint64 ends_ms;       // round 1's draw, after the case starts
        bool earlier_result;  // a race already in the strip
    };
    const Case cases[] = {
        {"drawn in its lock", CLOSE_1 + 1000, true},
        {"drawn as the next round opens", END_1, true},
        {"no earlier race", CLOSE_1 + 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.reset();
        // The clock has moved on since the previous case, so the rounds of each case are laid out
        // from the present time and not from T0.
        const qint64 t = server_now();
        QJsonObject one = round_json("r1", 1, "open", t - 2000, t + CLOSE_1, t + c.ends_ms);
        one["details"] = r1["details"];
        // Round 2 opens at round 1's end at the earliest, and bets long.
        const qint64 opens = c.ends_ms == END_1 ? END_1 : 40000;
        set_round(one, round_json("r2", 2, "open", t + opens, t + 60000, t + 61000));
        set_limits("5.00", "50.00");
        result_rows = c.earlier_result ? QJsonArray{race_row("r0", 0, t - 60000)} : QJsonArray{};
        open_screen();
        // Before any result the round on screen is offered, its seed still secret.
        EXPECT_EQ(screen->fairness_round(), c.earlier_result ? "r0" : "r1");

        // The newest row goes in front. It is dated at the draw, which is still to come, so the
        // following wait has to carry the clock up to the race.
        result_rows.prepend(race_row("r1", 1, t + c.ends_ms, R1_ORDER));
        ASSERT_TRUE(run_until([&] { return screen->view()->is_racing(); }, 20000));
        ASSERT_EQ(screen->race_round(), "r1");
        run(3000);
        // Mid-race the button offers what the strip shows, never the race's own round.
        EXPECT_EQ(screen->fairness_round(), c.earlier_result ? "r0" : "");
        EXPECT_EQ(screen->history()->numbers(), c.earlier_result ? QList<int>{7} : QList<int>{});
        // With nothing to offer, opening fairness must not bring up a dialog.
        screen->open_fairness();
        if (!c.earlier_result) EXPECT_EQ(screen->fairness_dialog(), nullptr);

        // The end of the race lifts the restriction, and the round just run is offered in all the
        // cases, with or without an earlier result.
        ASSERT_TRUE(run_until([&] { return !screen->view()->is_racing(); }, 40000));
        EXPECT_EQ(screen->fairness_round(), "r1");
    }
}

TEST_F(HorseRaceScreenTest, ARaceDrawnInItsLockIsRunWhenItsRowCameBeforeItWasAwaited) {
    // The screen opens 2 s after round 1 was drawn in its lock: the first
    // results load brings its row before anything awaits it.
    const QJsonObject drawn = round_json("r1", 1, "settled", T0 - 30000, T0 - 3000, T0 - 2000);
    QJsonObject one = drawn;
    one["details"] = r1["details"];
    // Round 2 is merely scheduled, 20 s ahead. The settled round 1 is therefore still the current
    // one when the screen opens, and no change of round brings its race up.
    set_round(one, round_json("r2", 2, "scheduled", T0 + 20000, T0 + 50000, T0 + 51000));
    set_limits("5.00", "50.00");
    result_rows = QJsonArray{race_row("r1", 1, T0 - 2000, R1_ORDER), race_row("r0", 0, T0 - 60000)};
    const qint64 opened = clock->ticks_msec();
    open_screen();
    run(200);
    ASSERT_TRUE(screen->view()->is_racing());
    EXPECT_EQ(screen->race_round(), "r1");
    // The race is joined at 2 s plus what opening and running took, even though its row arrived
    // with the first load and not as news.
    EXPECT_NEAR(screen->view()->time(), 2.0 + (clock->ticks_msec() - opened) / 1000.0, 0.5);
    EXPECT_EQ(screen->stage_state(), HorseRaceScreen::RACE);
    // Its winner stays out of the strip while it runs.
    EXPECT_EQ(screen->history()->numbers(), QList<int>{7});
}

// Tapped in the lobby, the screen is built under the router's opaque fade and
// takes in the race, its pays and the chips before the fade lifts: the first
// frame that shows it is the first that paints the cards' faces, and the
// board keeps its size as the answers come, so no face is painted twice.
TEST_F(HorseRaceScreenTest, OpenedFromTheLobbyEachCardFaceIsPaintedOnceAsItFirstShows) {
    // Pictures kept from an earlier test would let the cards copy their faces, and the counts
    // below would be 0 where 1 is expected.
    HorseCards::drop_kept_pictures();
    Router* router = Router::instance();
    router->stage()->resize(Router::LANDSCAPE_SIZE);
    router->stage()->show();
    router->open_game(R::SLUG);
    HorseRaceScreen* shown = nullptr;
    // One pass is one frame: the replies are delivered, the clock moves a frame on, then events
    // and painting are handled. The loop stops at the first frame where the fade lets anything
    // through, 60 frames at most.
    for (int f = 0; f < 60 && !shown; ++f) {
        pump();
        clock->advance(Clock::FRAME_MS);
        QApplication::processEvents();
        auto* s = qobject_cast<HorseRaceScreen*>(router->current_screen());
        if (s && router->fade_alpha() < 1.0) shown = s;
    }
    ASSERT_NE(shown, nullptr);
    HorseCards* board = shown->cards();
    // Without the open round and its pays at this point, the faces would have to be painted again
    // when those came, so the counts are not worth reading if this fails.
    ASSERT_TRUE(board->card(1)->isEnabled()) << "the race is open when it first shows";
    EXPECT_EQ(board->card(1)->pay(), QStringLiteral("11.50\u00d7"));
    // Kept to compare after the fade. A card that changes size needs a new face, so a steady size
    // is what keeps the count at 1.
    const QSize card = board->card(1)->size();
    for (int n = 1; n <= R::HORSES; ++n) EXPECT_EQ(board->card(n)->face_paints, 1) << n;
    EXPECT_EQ(board->background_paints, 1);

    // Through the fade-in and the first answers after it.
    for (int f = 0; f < 40; ++f) {
        pump();
        clock->advance(Clock::FRAME_MS);
        QApplication::processEvents();
    }
    // Makes sure the 40 frames took in the whole fade; otherwise the counts below would be read
    // too early to mean much.
    ASSERT_DOUBLE_EQ(router->fade_alpha(), 0.0);
    EXPECT_EQ(board->card(1)->size(), card);
    for (int n = 1; n <= R::HORSES; ++n) EXPECT_EQ(board->card(n)->face_paints, 1) << n;
    EXPECT_EQ(board->background_paints, 1);
}

// A board opened again copies the faces and background the first one painted,
// and shows what painting them straight shows.
TEST_F(HorseRaceScreenTest, OpenedAgainTheBoardCopiesWhatTheFirstOpeningPainted) {
    // Phones and low quality keep nothing past the board.
    config()->desktop_edition = true;
    services->fx()->set_quality(Fx::HIGH);
    // The first opening has to start with nothing kept, so what the second one copies is what the
    // first one painted in this test.
    HorseCards::drop_kept_pictures();
    Router* router = Router::instance();
    router->stage()->resize(Router::LANDSCAPE_SIZE);
    router->stage()->show();
    // Runs at most n frames and asks before each one whether it is done, so a condition that
    // already holds costs no frame.
    auto frames = [&](int n, const std::function<bool()>& done) {
        for (int f = 0; f < n && !done(); ++f) {
            pump();
            clock->advance(Clock::FRAME_MS);
            QApplication::processEvents();
        }
    };
    // Returns the screen once it is current and the fade is over, or null if that takes more than
    // 120 frames.
    auto open = [&]() -> HorseRaceScreen* {
        router->open_game(R::SLUG);
        HorseRaceScreen* shown = nullptr;
        frames(120, [&] {
            shown = qobject_cast<HorseRaceScreen*>(router->current_screen());
            return shown && router->fade_alpha() <= 0.0;
        });
        return shown && router->fade_alpha() <= 0.0 ? shown : nullptr;
    };
    HorseRaceScreen* first = open();
    ASSERT_NE(first, nullptr);
    router->go(QStringLiteral("lobby"));
    // The first screen has to be gone before the game is opened again; otherwise the second
    // opening could hand back the same board and its counts.
    frames(120, [&] { return !qobject_cast<HorseRaceScreen*>(router->current_screen()) && router->fade_alpha() <= 0.0; });
    ASSERT_EQ(qobject_cast<HorseRaceScreen*>(router->current_screen()), nullptr);

    HorseRaceScreen* again = open();
    ASSERT_NE(again, nullptr);
    HorseCards* board = again->cards();
    for (int n = 1; n <= R::HORSES; ++n) {
        // A count of 0 on a new board means that the face was copied, because the card counts its
        // own paintings from zero.
        EXPECT_EQ(board->card(n)->face_paints, 0) << n;
        EXPECT_EQ(board->card(n)->thumbnail_loads, 0) << n;  // a copied face needs no thumbnail
    }
    EXPECT_EQ(board->background_paints, 0);
    for (int n = 1; n <= R::HORSES; ++n) {
        HorseCard* card = board->card(n);
        const QImage kept = card->grab().toImage();
        // With keeping switched off the second grab has to paint the face from scratch. The switch
        // is shared by all cards, so it goes back on before the next one is grabbed.
        PaintCache::set_keeping(false);
        const QImage straight = card->grab().toImage();
        PaintCache::set_keeping(true);
        // Text edges come out a few levels apart between the stage and a
        // grab; a stale face (another name, pay or state) is far off.
        EXPECT_LE(max_channel_gap(kept, straight), 32) << n;
    }
}

// The bars around the board hold their heights while the game's mode and
// limits are still unknown, so the cards keep their size (and their kept
// faces) when the first answers fill the bars in.
TEST_F(HorseRaceScreenTest, TheBoardKeepsItsSizeAsTheFirstAnswersFillTheBarsIn) {
    // Opened without the first answers, so the layout is measured while the limits are still
    // unknown.
    open_screen(false);
    QApplication::processEvents();
    const QSize before = screen->cards()->card(1)->size();
    // Guards the comparison at the end: two empty sizes would be equal and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    run(300);
    QApplication::processEvents();
    // The chips come from the limits. Their presence shows that the bars have been filled in by
    // now, so the equal size is a result and not just a layout that has not changed yet.
    ASSERT_FALSE(screen->chip_list().isEmpty()) << "the limits came";
    EXPECT_EQ(screen->cards()->card(1)->size(), before);
}
