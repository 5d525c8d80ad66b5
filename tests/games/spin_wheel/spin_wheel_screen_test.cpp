// The Spin Wheel screen over a scripted game server: staging, the PLACE
// checks, results on the wheel, settlement, void rounds and the panels.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/spin_wheel_rules.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/kit/screen/status_line.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/wheels/spin_wheel_board.h"
#include "services/fx.h"
#include "services/router.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QApplication>
#include <QRegularExpression>

#include <functional>

namespace {

using State = GameView::State;

// The screen with its hooks reachable, as the round loop calls them.
class ProbeScreen : public SpinWheelScreen {
public:
    using SpinWheelScreen::_on_gullak_reward;
    using SpinWheelScreen::_on_result;
    // Hands a result row over as the round loop does, read once.
    void _on_result(const QJsonObject& row, bool live) { SpinWheelScreen::_on_result(ResultRecord::parse(row), live); }
    using SpinWheelScreen::fairness_rows;
};

// Runs the screen against scripted rounds r1 and r2. Results and settlements are sent by separate
// calls, publish and settle_round, so a test decides which the screen learns first and at what
// point of the spin.
class SpinScreenTest : public NumberScreenFixture<ProbeScreen> {
protected:
    // Both rounds get the multiplier 11.00 on top of what the base set up, and set_round then
    // hands the edited rounds over. The payout texts and the rules footer rely on it.
    void SetUp() override {
        NumberScreenFixture::SetUp();
        r1["details"] = QJsonObject{{"spin_wheel", QJsonObject{{"multiplier", "11.00"}}}};
        r2["details"] = r1["details"];
        set_round(r1, r2);
    }
    // The server moves on to round 2; round 1's result is still to come.
    void advance_to_round_2() {
        // Qt's JSON objects are values and toObject() returns a copy, so the pending status is set
        // on the copy and written back level by level. Editing the copy alone would leave the
        // scripted reply unchanged.
        QJsonObject prev = r1;
        set_round(r2, {}, prev);
        QJsonObject c = current;
        QJsonObject p = c["previous_round"].toObject();
        p["result_status"] = "pending";
        c["previous_round"] = p;
        current = c;
    }
    // The code goes out as text, the form in which the screen reads a drawn number.
    void publish(const QString& round_uuid, qint64 number, int code, qint64 generated_ms) {
        publish_fair(round_uuid, number, QString::number(code), generated_ms);
    }
    void choose(qint64 cents) { sw->choose_chip(cents); }
    void win_settled_during_the_spin();
    SpinWheel12View* wheel() const { return sw->wheel(); }
    // Milliseconds from the wheel starting to land until it seats.
    qint64 landing_ms(qint64 max_ms = 30000) {
        // Gives -1 if either state is not reached, which fails the EXPECT_NEAR checks. The limit
        // holds for each of the two waits, not for both together. Call it before the landing
        // starts: called midway it measures only the rest.
        if (!run_until([&] { return wheel()->state() == State::LANDING; }, max_ms)) return -1;
        const qint64 from = clock->ticks_msec();
        if (!run_until([&] { return wheel()->state() == State::SEATED; }, max_ms)) return -1;
        return clock->ticks_msec() - from;
    }

    // A second name for the fixture's own pointer, not a copy. Resetting sw destroys the fixture's
    // screen, and a screen opened later is seen through both names.
    std::unique_ptr<ProbeScreen>& sw = screen;
};

}  // namespace

TEST_F(SpinScreenTest, ChipsComeFromTheGamesLimitsAndNoneBeforeThem) {
    set_limits("10.00", "10000.00");
    open_screen(false);
    // Without limits there is no chip to stake, so the tap stages nothing and only the toast
    // answers.
    sw->stage_number(7);
    EXPECT_EQ(last_toast(), "Choose a chip first.");
    EXPECT_TRUE(sw->chip_buttons().isEmpty());
    run(300);
    // The chips start at the minimum of 10.00, which is 1000 cents, and none is above the maximum
    // of 10000.00.
    EXPECT_EQ(sw->chip_list(), (QList<qint64>{1000, 5000, 10000, 50000, 100000, 500000}));
    ASSERT_EQ(sw->chip_buttons().size(), 6);
    // The smallest chip is chosen without a tap, so staging works as soon as the limits are in.
    EXPECT_EQ(sw->chosen_chip(), 1000);
    EXPECT_TRUE(sw->chip_buttons().first()->selected());
    EXPECT_EQ(sw->chip_buttons().first()->size(), QSize(62, 72));
    EXPECT_EQ(sw->board()->multiplier(), "11.00");
    EXPECT_EQ(sw->mode_text(), QStringLiteral("FAIR \u00b7 verifiable"));
    EXPECT_EQ(sw->round_label_text(), "Round #1");
}

TEST_F(SpinScreenTest, StagingUndoDoubleAndClearStayOnTheDevice) {
    open_screen();
    choose(5000);
    // Only 1 to 12 can be staged, so 0 and 13 are dropped. Two chips on 7 and one on 12 make 100 +
    // 50 = 150.
    for (int n : {7, 7, 12, 0, 13}) sw->stage_number(n);
    EXPECT_EQ(sw->slip->stake_for("number:7"), 10000);
    EXPECT_EQ(sw->slip->stake_for("number:12"), 5000);
    EXPECT_EQ(sw->slip->count(), 2);
    EXPECT_EQ(sw->board()->staged, (QMap<int, qint64>{{7, 10000}, {12, 5000}}));
    EXPECT_EQ(sw->total_text(), "150");
    EXPECT_EQ(sw->status_text(), "Staged 150 (not sent)");
    // Staging sends no request and writes nothing to the ledger; both wait for PLACE.
    EXPECT_EQ(count("POST", "/bets"), 0);
    EXPECT_EQ(sw->ledger->size(), 0);
    EXPECT_EQ(sw->place_button()->text(), "PLACE 150");
    EXPECT_TRUE(sw->place_button()->isEnabled());

    // Undo takes the chip off 12, although 0 and 13 were tapped after it: a dropped tap leaves no
    // undo step.
    sw->undo();
    EXPECT_EQ(sw->slip->stake_for("number:12"), 0);
    EXPECT_EQ(sw->slip->count(), 1);
    sw->double_slip();
    EXPECT_EQ(sw->slip->stake_for("number:7"), 20000);
    // Doubling cannot be undone, and it also ends the undo of the chips staged before it.
    EXPECT_FALSE(sw->undo_button()->isEnabled());
    sw->clear_slip();
    EXPECT_TRUE(sw->slip->is_empty());
    EXPECT_EQ(sw->place_button()->text(), "PLACE BET");
    EXPECT_FALSE(sw->place_button()->isEnabled());
    EXPECT_EQ(sw->status_text(),
              QStringLiteral("Tap numbers to place chips \u00b7 a winning number pays 11.00\u00d7 stake \u00b7 Rules for details"));

    // Repeat goes by bets that were sent, so chips staged and then cleared give it nothing.
    sw->repeat_last();
    EXPECT_EQ(last_toast(), "No previous bets to repeat.");
}

TEST_F(SpinScreenTest, DoublingPastTheMaximumChangesNothing) {
    open_screen();  // maximum 500.00 a spot
    choose(10000);
    sw->stage_number(3);
    choose(50000);
    sw->stage_number(9);
    // Doubling is all or nothing. 3 could go from 100 to 200, but 9 would go from 500 to 1000,
    // past the maximum of 500, so neither changes.
    sw->double_slip();
    EXPECT_EQ(last_toast(), "Doubling would exceed the maximum bet.");
    EXPECT_EQ(sw->slip->stake_for("number:3"), 10000);
    EXPECT_EQ(sw->slip->stake_for("number:9"), 50000);
    // A refused doubling keeps the undo steps, one for each of the two chips, where a successful
    // one drops them.
    EXPECT_EQ(sw->undo_depth(), 2);
    // Staging past it is refused too.
    sw->stage_number(9);
    EXPECT_EQ(last_toast(), "Maximum bet is 500 points per spot.");
    EXPECT_EQ(sw->slip->stake_for("number:9"), 50000);
}

TEST_F(SpinScreenTest, PlaceChecksInOrderClosedThenMinimumThenBalance) {
    open_screen();
    // Empty slip: nothing at all.
    place_now();
    EXPECT_TRUE(toasts().isEmpty());

    // Below the minimum and above the balance at once: the minimum speaks first.
    choose(50000);
    // Three chips of 500 come to 1500 points, more than the balance covers.
    for (int n : {1, 2, 3}) sw->stage_number(n);
    // Added to the slip directly, since no chip is as small as 50 cents and a tap could not stage
    // it.
    sw->slip->add("number:4", 50);
    place_now();
    EXPECT_EQ(last_toast(), "Minimum bet is 1 points per number.");
    // With the small stake gone, only the balance stands in the way and its message gets its turn.
    sw->slip->remove("number:4");
    place_now();
    EXPECT_EQ(last_toast(), "Not enough points for these bets.");
    EXPECT_EQ(toasts().last().kind, "warn");

    // Once betting has closed, that is all PLACE says.
    sw->slip->add("number:4", 50);
    // The small stake is back, so all three reasons hold at once and the closed round has to be
    // the one told.
    run_until([&] { return !sw->accepts_bets(); }, 10000);
    place_now();
    EXPECT_EQ(last_toast(), "Betting is closed for this round.");
    // No refused press reached the server.
    EXPECT_EQ(count("POST", "/bets"), 0);
}

TEST_F(SpinScreenTest, PlaceSendsOneKeyedOrderPerNumberAndOnlyOnce) {
    open_screen();
    choose(1000);
    for (int n : {2, 5, 11}) sw->stage_number(n);
    bool hold_posts = true;
    // Holding back the answers to the POSTs keeps the first place() running, which gives the
    // second press something to collide with.
    override_reply = [&](const SeenRequest& r) {
        return r.method == "POST" && hold_posts ? hold() : as_usual();
    };
    auto done = std::make_shared<bool>(false);
    // The lambda takes what it needs as parameters, not captures. Parameters are copied into the
    // coroutine's frame and last across co_await, while captures would go with the temporary
    // lambda at the end of this statement. The shared flag likewise stays valid for as long as
    // either side holds it.
    [](ProbeScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await s->place();
        *d = true;
    }(sw.get(), done);
    run(200);
    EXPECT_EQ(sw->place_button()->text(), QStringLiteral("PLACING\u2026"));
    EXPECT_FALSE(sw->place_button()->isEnabled());
    // A QCoro task starts when it is called, so this press really runs although its task is
    // dropped.
    sw->place();  // a second press while the first runs
    run(200);
    hold_posts = false;
    run_until([&] { return *done; }, 20000);
    ASSERT_TRUE(*done);

    QSet<QString> keys;
    // The form is "sw-" followed by 24 lowercase hex digits.
    const QRegularExpression form("^sw-[0-9a-f]{24}$");
    for (const SeenRequest& r : seen) {
        if (r.method != "POST") continue;
        const QString key = r.body["idempotency_key"].toString();
        EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
        EXPECT_EQ(r.body["bet_type"].toString(), "single_number");
        EXPECT_EQ(r.body["amount"].toString(), "10.00");
        keys.insert(key);
    }
    // Keys are counted, not requests: a bet sent again under its own key is still one order. Three
    // numbers give three keys, and the three debits show that the second press cost nothing.
    EXPECT_EQ(keys.size(), 3);
    EXPECT_EQ(debits, 3);
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(sw->slip->is_empty());
    EXPECT_EQ(sw->board()->placed, (QMap<int, qint64>{{2, 1000}, {5, 1000}, {11, 1000}}));
    // The confirmation effect plays once per bet, not once per press.
    EXPECT_EQ(sw->confirm_fx_count, 3);
    EXPECT_EQ(sw->status_text(), QStringLiteral("3 bets placed \u00b7 30 \u2713"));
    EXPECT_TRUE(sw->repeat_button()->isEnabled());

    // Placing emptied the slip; Repeat fills it again with the same three stakes.
    sw->repeat_last();
    EXPECT_EQ(sw->slip->stake_for("number:5"), 1000);
    EXPECT_EQ(sw->slip->count(), 3);
}

TEST_F(SpinScreenTest, WhatIsStagedWhilePlacingRunsStaysStaged) {
    // A long round, so that every case places in it.
    r1 = round_json("r1", 1, "open", T0 - 2000, T0 + 120000, T0 + 122000);
    // The new r1 lost the details given in SetUp, so the multiplier is taken over from r2, which
    // still has them.
    r1["details"] = r2["details"];
    set_round(r1);
    using Rows = QList<BetSlip::Row>;
    struct Case {
        const char* what;
        std::function<void(ProbeScreen*)> meanwhile;
        Rows after;
    };
    // In each case a bet of 50 on 7 is already on its way when the action runs. The rows are what
    // the slip must hold afterwards, both during the sending and once the bet is answered.
    const Case cases[] = {
        {"more chips",
         [](ProbeScreen* s) {
             s->choose_chip(5000);
             s->stage_number(7);
             s->choose_chip(1000);
             s->stage_number(3);
         },
         Rows{{"number:7", 5000}, {"number:3", 1000}}},
        {"x2 doubles only the new chips",
         [](ProbeScreen* s) {
             // Only the new chip is doubled, from 10 to 20. The 50 being sent on the same number
             // is not part of the slip.
             s->choose_chip(1000);
             s->stage_number(7);
             s->double_slip();
         },
         Rows{{"number:7", 2000}}},
        {"Repeat stages what is being sent again",
         [](ProbeScreen* s) { s->repeat_last(); }, Rows{{"number:7", 5000}}},
        {"Undo takes back only a new chip",
         [](ProbeScreen* s) {
             s->choose_chip(5000);
             s->stage_number(7);
             s->choose_chip(1000);
             s->stage_number(3);
             // Takes back the 10 on 3. The new 50 on 7 stays, and the bet on its way is out of
             // reach.
             s->undo();
         },
         Rows{{"number:7", 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_screen();
        // The cases share round r1 and its ledger, which outlives each screen, so the bets pile
        // up. In the third case two are there already and the board must show 3 × 50 = 150 on 7.
        const qsizetype bets_before = sw->ledger->for_round("r1").size();
        choose(5000);
        sw->stage_number(7);
        bool held = true;
        override_reply = [&](const SeenRequest& r) { return held && r.method == "POST" ? hold() : as_usual(); };
        auto done = std::make_shared<bool>(false);
        [](ProbeScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            co_await s->place();
            *d = true;
        }(sw.get(), done);
        // Time for the POST to go out and be held, so that the action falls in the middle of the
        // sending.
        run(200);
        ASSERT_EQ(sw->place_button()->text(), QStringLiteral("PLACING\u2026"));
        // What is being sent is off the slip from the start.
        EXPECT_TRUE(sw->slip->is_empty());
        c.meanwhile(sw.get());
        const Rows meanwhile = sw->slip->entries();
        EXPECT_EQ(meanwhile, c.after);
        if (!meanwhile.isEmpty()) {
            EXPECT_TRUE(sw->status_text().endsWith(
                QStringLiteral("Staged %1 (not sent)").arg(Points::format(sw->slip->total()))))
                << sw->status_text().toStdString();
        }
        held = false;
        ASSERT_TRUE(run_until([&] { return *done; }, 20000));
        EXPECT_EQ(last_toast(), "Bet placed.");
        // One bet of 50 on 7 went out; the rest is still staged.
        const QList<LedgerEntry> bets = sw->ledger->for_round("r1");
        ASSERT_EQ(bets.size(), bets_before + 1);
        EXPECT_EQ(sw->slip->entries(), c.after);
        EXPECT_EQ(sw->board()->placed.value(7), 5000 * (bets_before + 1));
        // The reply function refers to held, which ends with this pass of the loop, so it is
        // dropped before the next screen can send anything.
        override_reply = nullptr;
        // The old screen goes first, so the next case starts with an empty slip and a fresh undo
        // history.
        sw.reset();
    }
}

// While PLACE runs, the status tells what is on its way apart from what was
// staged meanwhile, and a bet counts as placed only once it is answered.
TEST_F(SpinScreenTest, TheStatusTellsWhatIsBeingSentApartFromWhatIsStagedMeanwhile) {
    r1 = round_json("r1", 1, "open", T0 - 2000, T0 + 120000, T0 + 122000);
    r1["details"] = r2["details"];
    set_round(r1);
    open_screen();
    choose(5000);
    sw->stage_number(7);
    choose(1000);
    sw->stage_number(3);
    // The selections whose bets are still unanswered. Taking one out lets that bet alone be
    // answered, so the two can finish at different times.
    QSet<QString> held{"7", "3"};
    override_reply = [&](const SeenRequest& r) {
        return r.method == "POST" && held.contains(r.body["selection"].toString()) ? hold() : as_usual();
    };
    auto done = std::make_shared<bool>(false);
    [](ProbeScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await s->place();
        *d = true;
    }(sw.get(), done);

    struct Step {
        const char* what;
        std::function<void()> act;
        QString status;
    };
    // The steps build on each other and must run in this order. 50 on 7 and 10 on 3 make "Sending
    // 60"; once 3 is answered, 10 counts as placed and 50 is still being sent. The 10 staged on 5
    // stays apart throughout.
    const Step steps[] = {
        {"both bets out", [&] {}, QStringLiteral("Sending 60\u2026")},
        {"a chip staged meanwhile", [&] { sw->stage_number(5); },
         QStringLiteral("Sending 60\u2026\nStaged 10 (not sent)")},
        {"the bet on 3 answered", [&] { held.remove("3"); },
         QStringLiteral("1 bet placed \u00b7 10 \u2713\nSending 50\u2026\nStaged 10 (not sent)")},
        {"the bet on 7 answered", [&] { held.clear(); },
         QStringLiteral("2 bets placed \u00b7 60 \u2713\nStaged 10 (not sent)")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        run(300);
        EXPECT_EQ(sw->status_text().toStdString(), step.status.toStdString());
    }
    ASSERT_TRUE(run_until([&] { return *done; }, 20000));
    // The end of place() itself changes nothing in the text.
    EXPECT_EQ(sw->status_text(), QStringLiteral("2 bets placed \u00b7 60 \u2713\nStaged 10 (not sent)"));
    override_reply = nullptr;
}

// Round 1 is won on 5, and its settlement comes in while the wheel still turns.
void SpinScreenTest::win_settled_during_the_spin() {
    open_screen();
    choose(1000);
    sw->stage_number(5);
    place_now();
    // Round 1 must be past its end before the script moves on to round 2 and gives out the result.
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    publish("r1", 1, 5, server_now());
    settle_round("r1", "5");
    // The screen knows of the win from here on, whether or not it shows it.
    ASSERT_TRUE(run_until([&] { return sw->last_win_cents > 0; }, 10000));
    // Were the wheel seated already, the tests that build on this would pass without any waiting
    // to prove, so the helper fails instead.
    ASSERT_NE(wheel()->state(), State::SEATED);
}

TEST_F(SpinScreenTest, TheWinBoxWaitsForTheWheelToLand) {
    // A failed ASSERT only leaves the helper it stands in. This wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(win_settled_during_the_spin());
    EXPECT_EQ(sw->banner()->sub_text(), ResultReveal::CHECKING);
    // The win is already in last_win_cents, yet the box still shows 0, since a figure here would
    // give the result away before the wheel does.
    EXPECT_EQ(sw->last_win_box()->amount_text(), "0");
    ASSERT_TRUE(run_until([&] { return sw->banner()->outcome_text().startsWith("You won"); }, 10000));
    EXPECT_EQ(wheel()->state(), State::SEATED);
    // The win is told without the stake: 10 at 11.00× pays 110, less the 10 staked makes 100.
    EXPECT_EQ(sw->last_win_box()->amount_text(), "100");
}

TEST_F(SpinScreenTest, WithTheBannerDismissedTheWinStillWaitsForTheLanding) {
    ASSERT_NO_FATAL_FAILURE(win_settled_during_the_spin());
    sw->stage_number(3);  // a chip for the next round dismisses the banner
    ASSERT_TRUE(run_until([&] { return !sw->banner()->isVisible(); }, 2000));
    // Checked again because the banner took some time to go, and the 0 below counts only while the
    // wheel is still turning.
    ASSERT_NE(wheel()->state(), State::SEATED);
    EXPECT_EQ(sw->last_win_box()->amount_text(), "0");
    // Landed, the banner comes back and tells the win; the box with it.
    ASSERT_TRUE(run_until([&] { return sw->banner()->outcome_text().startsWith("You won"); }, 10000));
    EXPECT_EQ(sw->last_win_box()->amount_text(), "100");
}

TEST_F(SpinScreenTest, ABlockedSubmissionKeepsEveryStakeAndWarns) {
    open_screen();
    // A bet of this round whose fate the server never tells.
    const QString stuck = Idempotency::new_key("sw");
    // The payload carries the same key as the ledger entry, so the scripted server can tell this
    // bet's requests from all others.
    const QJsonObject body = SpinWheelRules::build_bet_payload("r1", 1, 1000, stuck);
    sw->ledger->add_intent(SLUG, "r1", "number:1", 1000, body);
    sw->ledger->mark_unknown(stuck);
    // Only the stuck bet gets the 500. The bets on 4 and 8 would be answered as usual if they were
    // sent, so it is the screen that holds them back.
    override_reply = [&](const SeenRequest& r) {
        if (r.method == "POST" && r.body["idempotency_key"].toString() == stuck)
            return std::optional<ScriptedReply>(ScriptedReply{500, QJsonObject{{"message", "Server Error"}}});
        return as_usual();
    };
    choose(1000);
    sw->stage_number(4);
    sw->stage_number(8);
    // Taken before the press, so the difference counts this press alone: one rejection for each of
    // the two stakes kept.
    const int rejected_before = sw->reject_fx_count;
    place_now();
    EXPECT_EQ(sw->slip->stake_for("number:4"), 1000);
    EXPECT_EQ(sw->slip->stake_for("number:8"), 1000);
    EXPECT_EQ(sw->reject_fx_count - rejected_before, 2);
    EXPECT_EQ(last_toast(), GameSceneBase::CHECKING_BET_MESSAGE);
    EXPECT_EQ(toasts().last().kind, "warn");
    // Each POST that went out carries the stuck key, so the open bet was asked about again and
    // neither new stake was sent.
    for (const SeenRequest& r : seen) {
        if (r.method == "POST") {
            EXPECT_EQ(r.body["idempotency_key"].toString(), stuck);
        }
    }
}

TEST_F(SpinScreenTest, TheWheelSpinsAtCloseAndLandsOnTheServersNumber) {
    open_screen();
    EXPECT_EQ(wheel()->state(), State::IDLE);
    // The spin starts at the close of betting, before any result is known.
    run_until([&] { return sw->phase == RoundPhase::LOCKED; }, 10000);
    EXPECT_EQ(wheel()->state(), State::SPINNING);
    EXPECT_EQ(sw->locked_round(), "r1");
    EXPECT_TRUE(sw->board()->locked);
    EXPECT_EQ(sw->timer_ring()->caption(), "draw in");

    // The result comes 600 ms after the round's end, early enough for the full landing of about
    // 4600 ms.
    run_until([&] { return clock->ticks_msec() >= END_1 + 600; });
    advance_to_round_2();
    publish("r1", 1, 9, server_now());
    const qint64 ms = landing_ms();
    EXPECT_NEAR(ms, 4600, 50);
    // The highlight is what the view marks, the pointer check is where the wheel really stands;
    // both must name the 9.
    EXPECT_EQ(wheel()->highlight(), 9);
    EXPECT_EQ(wheel()->number_under_pointer(), 9);
    EXPECT_EQ(sw->board()->winning, 9);
    EXPECT_EQ(sw->landings, 1);
    EXPECT_EQ(sw->banner()->revealed_number, 9);
    EXPECT_EQ(sw->flights_started, 1);
    // The strip holds the result back until its token lands.
    run(3000);
    // The newest result comes first. On an empty strip value(0) gives 0, so a missing token fails
    // the check without reading out of range.
    EXPECT_EQ(sw->history()->numbers().value(0), 9);
}

TEST_F(SpinScreenTest, ALateResultLandsShort) {
    open_screen();
    run_until([&] { return sw->phase == RoundPhase::LOCKED; }, 10000);
    // Here 4 seconds have passed since the round's end, and the landing is cut to about 1800 ms.
    run_until([&] { return clock->ticks_msec() >= END_1 + 4000; });
    advance_to_round_2();
    publish("r1", 1, 3, server_now());
    EXPECT_NEAR(landing_ms(), 1800, 50);
    EXPECT_EQ(wheel()->highlight(), 3);
}

TEST_F(SpinScreenTest, ResultsAnimateOnceAndOnlyWhenFreshOrAwaited) {
    open_screen();
    run_until([&] { return sw->phase == RoundPhase::LOCKED; }, 10000);
    // Not live, generated long ago, but the wheel is spinning for it: it lands, short.
    const QJsonObject mine = result_row("r1", 1, "4", server_now() - 60000);
    // The wheel waits for r1, and that alone is enough to animate a row a minute old and not
    // marked live.
    sw->_on_result(mine, false);
    EXPECT_NEAR(landing_ms(), 1800, 50);
    EXPECT_EQ(wheel()->highlight(), 4);

    // An old result of another round is not replayed.
    sw->_on_result(result_row("r0", 0, "6", server_now() - 60000), true);
    // A code that is not a number 1..12 is ignored.
    sw->_on_result(result_row("rx", 9, "13", server_now()), true);
    // Text that is not a number is dropped just like the 13 above, without moving the wheel.
    sw->_on_result(result_row("ry", 9, "seven", server_now()), true);
    // The same result again animates nothing.
    sw->_on_result(mine, true);
    EXPECT_EQ(wheel()->state(), State::SEATED);
    EXPECT_EQ(wheel()->highlight(), 4);
    // Longer than a full landing of 4600 ms, so any of the rows above that had started one would
    // have raised the count by now.
    run(6000);
    EXPECT_EQ(sw->landings, 1);
}

TEST_F(SpinScreenTest, APendingResultShowsOnTheWheelAndTheRoundLabel) {
    // Round 42 is past its end but has no result, while round 43 already takes bets. The screen
    // opens into this and has to tell the two apart.
    QJsonObject prev = round_json("r42", 42, "bet_locked", T0 - 30000, T0 - 12000, T0 - 3000);
    QJsonObject cur = round_json("r43", 43, "open", T0 - 3000, T0 + 20000, T0 + 25000);
    set_round(cur, {}, prev);
    QJsonObject p = current["previous_round"].toObject();
    p["result_status"] = "pending";
    current["previous_round"] = p;
    open_screen();
    run(500);
    EXPECT_EQ(wheel()->pending_text(), QStringLiteral("RESULT PENDING \u00b7 #42"));
    EXPECT_EQ(sw->round_label_text(), QStringLiteral("Round #43  \u00b7  #42 result pending\u2026"));
    // The pending note does not set the wheel turning: the round now on screen is still open for
    // bets.
    EXPECT_EQ(wheel()->state(), State::IDLE);

    publish("r42", 42, 12, server_now());
    // The note and the addition to the round label go as soon as the result of round 42 is in.
    run_until([&] { return wheel()->pending_text().isEmpty(); }, 5000);
    EXPECT_EQ(wheel()->pending_text(), "");
    EXPECT_EQ(sw->round_label_text(), "Round #43");
}

TEST_F(SpinScreenTest, LosingStacksGoToTheHouseAndWinningOnesToTheBalance) {
    open_screen();
    choose(1000);
    sw->stage_number(5);
    place_now();
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    run(600);
    // Round 2 takes new chips while round 1's stay on the board.
    EXPECT_EQ(sw->board()->settling, (QMap<int, qint64>{{5, 1000}}));
    EXPECT_TRUE(sw->accepts_bets());
    sw->stage_number(6);
    EXPECT_EQ(sw->board()->staged, (QMap<int, qint64>{{6, 1000}}));

    publish("r1", 1, 2, server_now());
    settle_round("r1", "2");
    // Called for the wait only: it returns once the wheel is seated, and the stacks are cleared by
    // then.
    landing_ms();
    // One stack lay on the board, the losing one on 5, so one is collected.
    EXPECT_EQ(sw->chips_collected, 1);
    EXPECT_TRUE(sw->board()->settling.isEmpty());
    run_until([&] { return sw->last_win_cents == 0 && !sw->banner()->isVisible(); }, 15000);
    // Coins fly for a win only; a loss spawns none.
    EXPECT_EQ(sw->coins_spawned, 0);
}

TEST_F(SpinScreenTest, AWinShowsOnTheBannerAndFliesCoins) {
    open_screen();
    choose(1000);
    sw->stage_number(5);
    place_now();
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    publish("r1", 1, 5, server_now());
    settle_round("r1", "5");
    landing_ms();
    ASSERT_TRUE(run_until([&] { return sw->last_win_cents > 0; }, 10000));
    // 10 staged at 11.00× pays 110; without the stake the win is 100, or 10000 cents.
    EXPECT_EQ(sw->last_win_cents, 10000);
    EXPECT_TRUE(sw->banner()->outcome_text().startsWith("You won"));
    EXPECT_GT(sw->coins_spawned, 0);
    // A winning stack is collected too and leaves the board, just as a losing one does.
    EXPECT_EQ(sw->chips_collected, 1);
    EXPECT_TRUE(sw->board()->settling.isEmpty());
}

TEST_F(SpinScreenTest, ASettlementAfterTheBannerHasGoneIsToldByAToast) {
    open_screen();
    choose(1000);
    sw->stage_number(7);
    place_now();
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    // Only the result is given out. The settlement is held back, so the banner has no outcome to
    // tell.
    publish("r1", 1, 2, server_now());
    landing_ms();
    // The banner waits 12 s for the settlement, then goes.
    ASSERT_TRUE(run_until([&] { return !sw->banner()->isVisible(); }, 20000));
    // Settled only now that the banner is gone, which leaves the toast as the place to tell it.
    settle_round("r1", "2");
    ASSERT_TRUE(run_until([&] { return last_toast().startsWith("Round #1"); }, 20000));
    // The amount is the 10.00 staked and lost, written with a true minus sign.
    EXPECT_EQ(last_toast(), QStringLiteral("Round #1: no win (\u221210.00)"));
    EXPECT_EQ(toasts().last().kind, "info");
}

TEST_F(SpinScreenTest, AVoidRoundStopsTheWheelAndShowsOnEveryPoll) {
    // The draw is moved out to 40 seconds, so the round stays locked, with no result due, while
    // the void comes in.
    r1 = round_json("r1", 1, "open", T0 - 2000, T0 + CLOSE_1, T0 + 40000);
    set_round(r1);
    open_screen();
    run_until([&] { return sw->phase == RoundPhase::LOCKED; }, 10000);
    ASSERT_EQ(wheel()->state(), State::SPINNING);
    r1["status"] = "void";
    set_round(r1);
    run(1200);
    EXPECT_EQ(wheel()->state(), State::IDLE);
    EXPECT_TRUE(sw->banner()->isVisible());
    EXPECT_EQ(sw->banner()->title_text(), "ROUND VOID");
    // The title alone could be left over from the first showing. A generation that has grown
    // proves the banner was shown anew by a later poll.
    const quint64 gen = sw->banner()->generation();
    run(3000);
    EXPECT_GT(sw->banner()->generation(), gen);
    EXPECT_EQ(sw->banner()->title_text(), "ROUND VOID");
}

TEST_F(SpinScreenTest, AGullakDistributionPlaysOnce) {
    open_screen();
    const QJsonObject payload{{"round_uuid", "r1"},         {"distributed_at", "2024-03-09T10:00:00Z"},
                              {"total_pool", "500.00"},     {"eligible_players", 3},
                              {"round_number", 1},          {"player_reward", "120.00"}};
    sw->_on_gullak_reward(payload);
    // The same distribution delivered twice counts once: neither a second animation nor a place in
    // the queue.
    sw->_on_gullak_reward(payload);
    EXPECT_EQ(sw->gullak_animations, 1);
    EXPECT_TRUE(sw->gullak_burst()->playing());
    EXPECT_EQ(sw->gullak_burst()->queued(), 0);
    QJsonObject others = payload;
    // Without a player_reward, and with a new time, this is another distribution that brought this
    // player nothing. It gets the burst but not the reward animation.
    others.remove("player_reward");
    others["distributed_at"] = "2024-03-09T10:05:00Z";
    sw->_on_gullak_reward(others);
    EXPECT_EQ(sw->gullak_bursts, 1);
    EXPECT_EQ(sw->gullak_animations, 1);
    // The first burst is still playing, so this one waits its turn.
    EXPECT_EQ(sw->gullak_burst()->queued(), 1);
}

TEST_F(SpinScreenTest, FairnessRowsAndTheRoundTheButtonOpens) {
    open_screen();
    // The server may send these values as numbers or as strings, and both must give the same row.
    // The first set names no algorithm and falls back to the screen's own name for it.
    for (const QJsonObject& details :
         {QJsonObject{{"derived_number", 7}, {"word", 0}, {"block", 0}},
          QJsonObject{{"derived_number", "7"}, {"word", "0"}, {"block", "0"}, {"algorithm", "SERVER-ALG"}}}) {
        const auto rows = sw->fairness_rows(FairnessRecord::parse({{"details", details}}));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].first, "Derived number");
        EXPECT_EQ(rows[0].second, "7 (word 0 of block 0)");
        EXPECT_EQ(rows[1].second, details.contains("algorithm") ? "SERVER-ALG" : "SW12-RS32-v1");
    }
    // A missing word or block shows as a question mark, and the number is still told.
    EXPECT_EQ(sw->fairness_rows(FairnessRecord::parse({{"details", QJsonObject{{"derived_number", 3}}}}))[0].second,
              "3 (word ? of block ?)");
    // Details that are not an object give no rows at all.
    EXPECT_TRUE(sw->fairness_rows(FairnessRecord::parse({{"details", "x"}})).isEmpty());

    // While betting, the newest result's round: the current seed is still secret.
    EXPECT_EQ(sw->fairness_round(), "r1");
    publish("r0", 0, 4, server_now() - 30000);
    sw->results = result_rows;
    EXPECT_EQ(sw->fairness_round(), "r0");

    Modal* rules = sw->open_rules();
    ASSERT_NE(rules, nullptr);
    auto* footer = rules->findChild<KitLabel*>("rules_footer");
    ASSERT_NE(footer, nullptr);
    // The footer is put together from the round's multiplier and the game's limits, not from fixed
    // text.
    EXPECT_TRUE(footer->text().startsWith("Payout (set by the server, stake included): 11.00\u00d7 stake."));
    EXPECT_TRUE(footer->text().contains(QStringLiteral("Limits 1 \u2013 500 per bet")));
    EXPECT_TRUE(footer->text().contains("(SW12-RS32-v1)"));
}

TEST_F(SpinScreenTest, TheViewBoxTakesItsShareWithoutSqueezingTheBoard) {
    open_screen();
    QWidget* body = sw->body();
    enum Bound { SHARE, HEIGHT, COLUMN };
    struct Case {
        QSize screen;
        Bound bound;
    };
    // Each window size makes another of the three bounds the smallest, so every rule is seen to
    // decide once.
    for (const Case c : {Case{QSize(1280, 1000), SHARE}, Case{QSize(1280, 520), HEIGHT}, Case{QSize(900, 900), COLUMN}}) {
        sw->resize(c.screen);
        // The new size reaches the children only when the layout events have run, so measuring
        // comes after this.
        QApplication::processEvents();
        const int right_min = sw->right_column()->minimumSizeHint().width();
        const double available = body->width() - StandardGameScreen::BODY_SPACING;
        // The box takes 48% of the free width, but no more than 1.08 times the body's height and
        // no more than the right column can spare. With a body 500 high, the second bound is 540.
        const double bounds[] = {0.48 * available, 1.08 * body->height(), available - right_min};
        const double want = std::max(0.0, std::min({bounds[0], bounds[1], bounds[2]}));
        // Packs both sizes into one number for the failure message: 1280 by 520 reads 12800520.
        SCOPED_TRACE(c.screen.width() * 10000 + c.screen.height());
        // min returns one of the bounds unchanged, so an exact comparison works here. It fails if
        // a layout change lets another bound decide, which would leave the intended one untested.
        EXPECT_EQ(want, bounds[c.bound]);
        EXPECT_EQ(sw->view_box()->width(), int(want));
        EXPECT_GE(sw->right_column()->width(), right_min);
    }
}

TEST_F(SpinScreenTest, TheBottomBarKeepsTheStatusReadableAt1280) {
    open_screen();
    QApplication::processEvents();
    auto* status = sw->findChild<StatusLine*>();
    ASSERT_NE(status, nullptr);
    // The buttons give up their padding first; the status keeps two short lines' worth.
    EXPECT_GE(status->width(), StatusLine::MIN_WIDTH);
    for (GlossButton* b : {sw->undo_button(), sw->clear_button(), sw->repeat_button(), sw->double_button()})
        EXPECT_GE(b->width(), 72) << b->text().toStdString();
    EXPECT_GE(sw->place_button()->width(), 180);
    const QWidget* bar = sw->place_button()->parentWidget();
    // Both values are in the bar's own coordinates, so this shows that PLACE is not pushed past
    // the right edge.
    EXPECT_LE(sw->place_button()->geometry().right(), bar->width());
    const QStringList shown = status->shown_lines();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.size(), 3);
    // Wrapping may spread the text over lines, but the first line shown must still be the
    // beginning of the status.
    EXPECT_TRUE(sw->status_text().startsWith(shown.first())) << shown.first().toStdString();
}

TEST_F(SpinScreenTest, AHistoryDetailStaysThreeAndAHalfSecondsAfterTheLastTap) {
    open_screen();
    HistoryEntry e;
    e.number = 5;
    e.round_number = 12;
    sw->show_history_detail(e);
    EXPECT_EQ(sw->detail_text(), QStringLiteral("Round #12  \u00b7  number 5 (red)"));
    EXPECT_EQ(sw->detail_color(), UiKit::GOLD_2);
    // The second tap comes at 2 seconds and starts the time afresh. At 4 seconds the detail is
    // still there, only 2 seconds after that tap; another 1.6 seconds make 3.6, past the limit of
    // 3.5, and it is gone.
    run(2000);
    e.number = 8;
    sw->show_history_detail(e);
    run(2000);
    EXPECT_EQ(sw->detail_text(), QStringLiteral("Round #12  \u00b7  number 8 (purple)"));
    run(1600);
    EXPECT_EQ(sw->detail_text(), "");
    // The colour goes back along with the text, so the gold does not linger on the empty line.
    EXPECT_EQ(sw->detail_color(), UiKit::MUTED);
}

TEST_F(SpinScreenTest, ALostConnectionShowsTheBannerAndBlocksPlace) {
    open_screen();
    choose(1000);
    // With a chip staged, PLACE would be enabled, so finding it disabled below is due to the
    // connection.
    sw->stage_number(3);
    override_reply = [&](const SeenRequest& r) {
        // Only the poll for the current round fails. That alone counts as a lost connection, even
        // though other requests are still answered.
        if (r.path.endsWith("/current-round"))
            return std::optional<ScriptedReply>(ScriptedReply{503, QJsonObject{{"message", "Service Unavailable"}}});
        return as_usual();
    };
    run_until([&] { return !sw->connection_ok; }, 10000);
    EXPECT_TRUE(sw->connection_banner_shown());
    EXPECT_TRUE(sw->connection_text().startsWith(QStringLiteral("Connection lost \u2014 reconnecting\u2026  ")));
    EXPECT_EQ(sw->live_text(), "RECONNECTING");
    EXPECT_FALSE(sw->place_button()->isEnabled());
    override_reply = nullptr;
    // Nothing is pressed to reconnect: the screen keeps polling, and a good answer brings it back
    // to LIVE.
    run_until([&] { return sw->connection_ok; }, 20000);
    EXPECT_FALSE(sw->connection_banner_shown());
    EXPECT_EQ(sw->live_text(), "LIVE");
}
