// The 10 Ka Dam screen over a scripted game server: chips from the limits,
// staging on the tiles, PLACE, the banner-driven reveal on the table, the
// side list, settlement, void rounds and the connection.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/ten_ka_dam_rules.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/ten_ka_dam/ka_dam_table.h"
#include "games/ten_ka_dam/number_tile.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/tween.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// The screen with its hooks reachable, as the round loop calls them.
class ProbeScreen : public TenKaDamScreen {
public:
    using TenKaDamScreen::_on_phase_changed;
    using TenKaDamScreen::_on_result;
    // Hands a result row over as the round loop does, read once.
    void _on_result(const QJsonObject& row, bool live) { TenKaDamScreen::_on_result(ResultRecord::parse(row), live); }
};

// A file-level list because qInstallMessageHandler() takes a plain function pointer, which cannot
// capture the running test. It outlives each test and each case, so a reader clears it first.
QStringList g_console;
// Keeps debug messages only. Warnings and the other kinds are dropped while this handler is
// installed, so it should stay in place no longer than the calls being watched.
void keep_console(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg) g_console << text;
}

// Runs the ten-number screen against the scripted server at a flat 9x. Rounds are moved through
// move_round(), not set_round() directly, or the multiplier set in SetUp() would be lost on the
// way.
class TenKaDamScreenTest : public NumberScreenFixture<ProbeScreen> {
protected:
    void SetUp() override {
        NumberScreenFixture::SetUp();
        set_game("flat_multiplier", "9.000000");
    }
    // set_round() resets the game object; keep this game's multiplier.
    void move_round(const QJsonObject& r, const QJsonObject& next = {}, const QJsonObject& previous = {}) {
        // A copy by value, taken before set_round() replaces the object and written back
        // afterwards. Whatever multiplier the test chose last, or the lack of one, therefore
        // survives the move.
        const QJsonObject g = current["game"].toObject();
        set_round(r, next, previous);
        current["game"] = g;
    }
    // The server moves on to round 2; round 1's result is still to come.
    void advance_to_round_2() {
        move_round(r2, {}, r1);
        // toObject() returns a copy, so changing the status in p alone would not reach the
        // scripted reply. The changed object has to be stored in current again.
        QJsonObject p = current["previous_round"].toObject();
        p["result_status"] = "pending";
        current["previous_round"] = p;
    }
    void publish(const QString& round_uuid, qint64 number, const QString& code, qint64 generated_ms) {
        publish_fair(round_uuid, number, code, generated_ms);
    }
    NumberTile* tile(int n) const { return tk->tile(n); }
    ResultReveal* banner() const { return tk->banner(); }
    KaDamTable* table() const { return tk->table(); }
    // Stakes one chip on n and places it in round 1.
    void bet_on(int n, qint64 cents) {
        // Call this with an empty slip: the check wants the singular "Bet placed.", while a slip
        // with two numbers is answered by "Bets placed.". A failed ASSERT here leaves only this
        // helper, and the calling test runs on.
        tk->choose_chip(cents);
        tk->stage_number(n);
        place_now();
        ASSERT_EQ(last_toast(), "Bet placed.");
    }
    // Every number the banner raises, in order, with whether it was final.
    void record_cycles() {
        // The banner is also the connection's context object, so the connection ends with the
        // banner. Call this once per screen, since a second connection would record each number
        // twice. The list keeps growing until a test clears it.
        QObject::connect(banner(), &ResultReveal::cycle, banner(),
                         [this](int n, bool final) { cycles.append({n, final}); });
    }

    // A reference to the fixture's own pointer, not a second owner. tk.reset() destroys the
    // fixture's screen, and the next open_screen() is seen through the same name.
    std::unique_ptr<ProbeScreen>& tk = screen;
    QList<QPair<int, bool>> cycles;
};

}  // namespace

// Limits arrive as point strings and chips are in cents. A minimum of 25.00 makes 2500 the first
// chip in place of 1000, and a maximum of 1000.00 ends the row at 100000, leaving out the 500000
// chip.
TEST_F(TenKaDamScreenTest, ChipsComeFromTheLimitsAndNoneBeforeThem) {
    struct Case {
        QString min, max;
        QList<qint64> chips;
        QString limits;
    };
    const Case cases[] = {
        {"10.00", "10000.00", {1000, 5000, 10000, 50000, 100000, 500000}, QStringLiteral("10\u201310,000")},
        {"25.00", "100000.00", {2500, 5000, 10000, 50000, 100000, 500000}, QStringLiteral("25\u2013100,000")},
        {"25.00", "1000.00", {2500, 5000, 10000, 50000, 100000}, QStringLiteral("25\u20131,000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min.toStdString() + ".." + c.max.toStdString());
        set_limits(c.min, c.max);
        // Opened without waiting for the first reply, so the checks up to run(300) see the screen
        // before it knows any limits.
        open_screen(false);
        // Before the first reply there are no limits, so no chips.
        tk->stage_number(7);
        EXPECT_EQ(last_toast(), "Choose a chip first.");
        EXPECT_TRUE(tk->chip_buttons().isEmpty());
        EXPECT_TRUE(tk->slip->is_empty());
        run(300);
        EXPECT_EQ(tk->chip_list(), c.chips);
        ASSERT_EQ(tk->chip_buttons().size(), c.chips.size());
        // The smallest chip is chosen by itself once the limits are in, so a player can stage
        // without picking one.
        EXPECT_EQ(tk->chosen_chip(), c.chips.first());
        EXPECT_TRUE(tk->chip_buttons().first()->selected());
        EXPECT_EQ(tk->info_text(), QStringLiteral("Winning number pays 9\u00d7 stake. Limits %1 per number. Virtual "
                                                  "points, not redeemable.")
                                       .arg(c.limits));
        // The next case changes the limits and needs a screen that has not yet seen any, or its
        // checks for missing chips would fail.
        tk.reset();
    }
}

// A fraction of zeros is dropped (9.000000 shows as 9), a longer one is cut to two decimals
// (9.500000 shows as 9.50), and a short one stays as sent (9.5). The return uses the value, not
// the text: 10 points at 9.5 pay 95 under either spelling.
TEST_F(TenKaDamScreenTest, TheInfoLineTheFeltAndTheReturnsFollowTheMultiplier) {
    const QString felt_pays = QStringLiteral("10 KA DAM  \u00b7  WINNING NUMBER PAYS %1\u00d7");
    const QString limits = QStringLiteral("Limits 1\u2013500 per number. Virtual points, not redeemable.");
    struct Case {
        QJsonValue multiplier;
        QString info;    // the whole info line
        QString felt;    // the whole felt mark
        QString totals;  // after a 10-point bet
    };
    const Case cases[] = {
        {"9.000000", "Winning number pays 9\u00d7 stake. " + limits, felt_pays.arg("9"), "Placed 10 \u00b7 win pays 90"},
        {"9.500000", "Winning number pays 9.50\u00d7 stake. " + limits, felt_pays.arg("9.50"),
         "Placed 10 \u00b7 win pays 95"},
        {"9.5", "Winning number pays 9.5\u00d7 stake. " + limits, felt_pays.arg("9.5"), "Placed 10 \u00b7 win pays 95"},
        {"8.00", "Winning number pays 8\u00d7 stake. " + limits, felt_pays.arg("8"), "Placed 10 \u00b7 win pays 80"},
        // Without a multiplier nothing states a payout: no 0x, no usual 9x.
        {QJsonValue::Undefined, limits, "10 KA DAM", "Placed 10"},
        {"0", limits, "10 KA DAM", "Placed 10"},
    };
    int round_number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier.toString().toStdString());
        // A round of its own each time: the ledger outlives the screen.
        ++round_number;
        move_round(round_json(QStringLiteral("m%1").arg(round_number), round_number, "open", T0 - 2000, T0 + CLOSE_1,
                              T0 + END_1));
        // move_round() has just carried over the multiplier of the case before, and this replaces
        // it. Storing an undefined value in a QJsonObject removes the key, which is how a reply
        // without any multiplier is made.
        set_game("flat_multiplier", c.multiplier);
        open_screen();
        EXPECT_EQ(tk->info_text(), c.info);
        EXPECT_EQ(table()->felt_mark_text(), c.felt);
        // The same 10-point bet in each case, so only the multiplier can change the totals line.
        bet_on(7, 1000);
        EXPECT_EQ(tk->totals_text(), c.totals);
        tk.reset();
    }
}

TEST_F(TenKaDamScreenTest, WithTheRoundUnknownNoTextStatesItsValues) {
    // The server is down from the start: no limits, no multiplier.
    override_reply = [](const SeenRequest&) { return ScriptedReply{503, QJsonObject{{"message", "Down."}}}; };
    open_screen();
    run(3000);
    // Guards the checks below: they mean something only if no round has reached the screen after
    // three seconds of failing replies.
    ASSERT_TRUE(tk->round.is_empty());
    EXPECT_EQ(tk->info_text(), "Virtual points, not redeemable.");
    EXPECT_EQ(table()->felt_mark_text(), "10 KA DAM");
    EXPECT_TRUE(tk->chip_buttons().isEmpty());

    // It comes back: the texts take the round's values.
    override_reply = nullptr;
    // The screen is not opened again. Its own polling has to find the server back, and the wait
    // ends as soon as a round is held.
    ASSERT_TRUE(run_until([&] { return !tk->round.is_empty(); }, 30000));
    EXPECT_EQ(tk->info_text(), "Winning number pays 9\u00d7 stake. Limits 1\u2013500 per number. Virtual points, not "
                               "redeemable.");
    EXPECT_EQ(table()->felt_mark_text(), "10 KA DAM  \u00b7  WINNING NUMBER PAYS 9\u00d7");
}

TEST_F(TenKaDamScreenTest, WinPaysIsTheBestSingleNumbersReturn) {
    open_screen();
    // Two bets on 7 and one on 3: only one number can win.
    bet_on(7, 1000);
    // bet_on() left the 10-point chip chosen and an empty slip. The two taps that follow stage 50
    // each on 7 and 3, which makes 60 on 7 in all.
    tk->choose_chip(5000);
    tk->stage_number(7);
    tk->stage_number(3);
    place_now();
    ASSERT_EQ(last_toast(), "Bets placed.");
    // 7 returns 9 x (10 + 50) = 540, 3 returns 9 x 50 = 450; never both.
    EXPECT_EQ(tk->totals_text(), "Placed 110 \u00b7 win pays 540");
}

TEST_F(TenKaDamScreenTest, TapsStageChipsOnTheTilesAndNothingIsSent) {
    open_screen();
    tk->choose_chip(5000);
    // 0 and 11 lie outside the ten numbers and are ignored without a trace: the slip holds two
    // numbers, and flights and undo steps both count three, one for each valid tap.
    for (int n : {7, 7, 3, 0, 11}) tk->stage_number(n);
    EXPECT_EQ(tk->slip->stake_for("7"), 10000);
    EXPECT_EQ(tk->slip->stake_for("3"), 5000);
    EXPECT_EQ(tk->slip->count(), 2);
    EXPECT_EQ(tile(7)->staged_cents, 10000);
    EXPECT_EQ(tile(3)->staged_cents, 5000);
    EXPECT_EQ(tile(4)->staged_cents, 0);
    EXPECT_EQ(tk->chip_flights, 3);
    EXPECT_EQ(tk->undo_depth(), 3);
    EXPECT_EQ(tk->total_text(), "150");
    EXPECT_EQ(tk->totals_text(), "Staged 150 (not sent)");
    // The side list is about bets that were sent, so 150 staged points still leave it at its empty
    // row.
    EXPECT_EQ(tk->side_rows(), (QList<QStringList>{{"No bets yet"}}));
    EXPECT_EQ(tk->place_button()->text(), "PLACE 150");
    EXPECT_TRUE(tk->place_button()->isEnabled());
    EXPECT_EQ(count("POST", "/bets"), 0);
    EXPECT_EQ(tk->ledger->size(), 0);
    // A tapped ball bounces.
    run(40);
    EXPECT_GT(tile(3)->pop(), 1.0);

    // Undo takes back the last valid tap, the one on 3, and leaves both taps on 7. Doubling then
    // turns the 10000 on 7 into 20000.
    tk->undo();
    EXPECT_EQ(tk->slip->stake_for("3"), 0);
    EXPECT_EQ(tile(3)->staged_cents, 0);
    tk->double_slip();
    EXPECT_EQ(tk->slip->stake_for("7"), 20000);
    EXPECT_EQ(tile(7)->staged_cents, 20000);
    // Doubling leaves nothing to undo, even though the two earlier taps on 7 had not been taken
    // back.
    EXPECT_FALSE(tk->undo_button()->isEnabled());
    tk->clear_slip();
    EXPECT_TRUE(tk->slip->is_empty());
    EXPECT_EQ(tile(7)->staged_cents, 0);
    EXPECT_EQ(tk->totals_text(), "");
    EXPECT_EQ(tk->place_button()->text(), "PLACE BET");
    EXPECT_FALSE(tk->place_button()->isEnabled());
    // Nothing was placed in this test, and staged chips that were cleared do not count as bets to
    // repeat.
    tk->repeat_last();
    EXPECT_EQ(last_toast(), "No previous bets to repeat.");
}

TEST_F(TenKaDamScreenTest, StagingPastTheMaximumShakesTheTile) {
    open_screen();  // at most 500.00 a number
    tk->choose_chip(50000);
    // The first tap reaches the maximum of 50000 cents exactly and is accepted. The second would
    // make 100000 and is refused whole, so the stake stays at 50000.
    tk->stage_number(9);
    // Read before the refused tap, because the shake moves the tile itself. The later comparison
    // shows that it ends where it began.
    const QPoint home = tile(9)->pos();
    tk->stage_number(9);
    // Looked up by name before the clock runs, as the tween exists only while the shake lasts.
    EXPECT_NE(Tween::find(tile(9), QStringLiteral("mv_shake")), nullptr);
    EXPECT_EQ(last_toast(), "Maximum bet is 500 points per spot.");
    EXPECT_EQ(toasts().last().kind, "warn");
    EXPECT_EQ(tk->slip->stake_for("9"), 50000);
    EXPECT_EQ(tile(9)->rejects, 1);
    // The sign of the flash tells its kind: below zero for a refusal, above zero for a
    // confirmation.
    EXPECT_LT(tile(9)->flash(), 0.0);
    run(700);
    EXPECT_EQ(tile(9)->pos(), home);
    EXPECT_EQ(tile(9)->flash(), 0.0);
    EXPECT_FALSE(tile(9)->animating());
}

TEST_F(TenKaDamScreenTest, OnlyDeveloperBuildsWithTheTraceSwitchOnTraceTaps) {
    struct Case {
        bool developer;
        bool switch_on;
    };
    // Each condition is switched off once while the other holds, so a trace that depended on only
    // one of them would be caught.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "developer " << c.developer << " switch " << c.switch_on);
        const bool traced = c.developer && c.switch_on;
        BuildFeatures features;
        if (c.developer) features = dev_features();
        // The screen goes before the services it works with are replaced, so that it never runs on
        // half of an old set. The new set then needs its preference and token set again before the
        // screen opens.
        tk.reset();
        make_services(features);
        config()->set_pref("perf_overlay", c.switch_on);
        api()->token = QStringLiteral("token-1");
        open_screen();
        g_console.clear();
        // Installed around the three calls only. Debug output from building the services and
        // opening the screen is not recorded, and later failures print through the previous
        // handler again.
        const QtMessageHandler before = qInstallMessageHandler(keep_console);
        tk->choose_chip(1000);
        tk->stage_number(4);
        tk->stage_number(10);
        qInstallMessageHandler(before);
        // Only lines that begin with the trace word count, so other debug output during the taps
        // does not break the comparison. The chip in a trace is in cents, 1000 for 10 points.
        const QStringList traces = g_console.filter(QRegularExpression("^TVINPUT "));
        if (traced) {
            const int betting = int(tk->phase);
            EXPECT_EQ(betting, 2);
            EXPECT_EQ(traces, (QStringList{QStringLiteral("TVINPUT number 4 chip 1000 phase %1").arg(betting),
                                           QStringLiteral("TVINPUT number 10 chip 1000 phase %1").arg(betting)}));
        } else {
            EXPECT_TRUE(traces.isEmpty());
        }
        // Tracing only reports: the same two taps are staged with and without it.
        EXPECT_EQ(tk->slip->count(), 2);
    }
}

// Follows two bets from the press to different ends: both are held, then 7 is accepted and 3
// refused. Tiles, slip, side list and totals must each tell the two apart.
TEST_F(TenKaDamScreenTest, PlaceSendsKeyedBodiesAndTheTilesFollowTheServer) {
    open_screen();
    tk->choose_chip(1000);
    tk->stage_number(7);
    tk->stage_number(3);
    bool hold_posts = true;
    // The flag is captured by reference, so clearing it below changes the replies from then on.
    // Both bets are unanswered until then; afterwards 3 gets a 422 and the rest is answered as
    // usual.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method != "POST" || !r.path.endsWith("/bets")) return as_usual();
        if (hold_posts) return hold();
        if (r.body["selection"].toString() == "3")
            return ScriptedReply{422, QJsonObject{{"message", "Number 3 is closed."}}};
        return as_usual();
    };
    auto done = std::make_shared<bool>(false);
    // The screen and the flag are parameters, not captures. A coroutine copies its parameters into
    // its frame, whereas captures live in the lambda object, which is gone after this statement
    // while the coroutine still waits.
    [](ProbeScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await s->place();
        *d = true;
    }(tk.get(), done);
    run(200);
    // The staged tiles pulse while the bets are out.
    EXPECT_TRUE(tile(7)->pending);
    EXPECT_TRUE(tile(3)->pending);
    EXPECT_FALSE(tile(5)->pending);
    EXPECT_EQ(tk->place_button()->text(), QStringLiteral("PLACING\u2026"));
    // Bets on their way are listed, and counted as placed.
    QList<QStringList> sending = tk->side_rows();
    // Sorted because the order of the rows is not what is tested here.
    std::sort(sending.begin(), sending.end());
    EXPECT_EQ(sending, (QList<QStringList>{{"No. 3", "10", QStringLiteral("\u2026")},
                                           {"No. 7", "10", QStringLiteral("\u2026")}}));
    // Only one of 7 and 3 can win: the most the round pays is one of them.
    EXPECT_EQ(tk->totals_text(), QStringLiteral("Placed 20 \u00b7 win pays 90\nSending 20\u2026"));
    // Must have no effect: the checks below find only two distinct keys and one debit, which a
    // second sending would have raised.
    tk->place();  // a second press while the first runs
    hold_posts = false;
    ASSERT_TRUE(run_until([&] { return *done; }, 20000));
    run(300);

    const QRegularExpression form("^tkd-[0-9a-f]{24}$");
    // A set, so a request seen again under the same key counts once. Two keys for two numbers mean
    // that each bet has its own key and that no bet went out under a second one.
    QSet<QString> keys;
    for (const SeenRequest& r : seen) {
        if (r.method != "POST") continue;
        EXPECT_TRUE(form.match(r.body["idempotency_key"].toString()).hasMatch());
        EXPECT_EQ(r.body["bet_type"].toString(), "single_number");
        // The body carries the stake as points with two decimals, so the 1000-cent chip goes out
        // as "10.00".
        EXPECT_EQ(r.body["amount"].toString(), "10.00");
        EXPECT_EQ(r.body["round_uuid"].toString(), "r1");
        keys.insert(r.body["idempotency_key"].toString());
    }
    EXPECT_EQ(keys.size(), 2);
    EXPECT_EQ(debits, 1);
    EXPECT_FALSE(tile(7)->pending);
    EXPECT_FALSE(tile(3)->pending);
    // The accepted number flashes gold once the ledger has it; the refused one shakes.
    EXPECT_EQ(tile(7)->confirms, 1);
    EXPECT_EQ(tile(7)->placed_cents, 1000);
    EXPECT_EQ(tile(7)->staged_cents, 0);
    EXPECT_EQ(tile(3)->rejects, 1);
    EXPECT_EQ(tile(3)->confirms, 0);
    EXPECT_EQ(tile(3)->placed_cents, 0);
    // A refused stake goes back to being staged on both tile and slip, so the player can send it
    // again without tapping it anew.
    EXPECT_EQ(tile(3)->staged_cents, 1000);
    EXPECT_EQ(tk->slip->stake_for("3"), 1000);
    EXPECT_EQ(tk->reject_fx_count, 1);
    EXPECT_EQ(tk->confirm_fx_count, 1);

    QList<QStringList> rows = tk->side_rows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<QStringList>{{"No. 3", "10", QStringLiteral("\u2715")}, {"No. 7", "10", QStringLiteral("\u2713")}}));
    // Before the answers the line counted 20 as placed. The refusal moves 10 of them back to
    // staged, while the win stays 90 because either number alone returned 9 x 10.
    EXPECT_EQ(tk->totals_text(), "Placed 10 \u00b7 win pays 90\nStaged 10 (not sent)");
    EXPECT_EQ(toasts().last().kind, "error");
    EXPECT_TRUE(tk->repeat_button()->isEnabled());
}

// While PLACE runs, the totals tell what is on its way apart from what was
// staged meanwhile (the bets on their way are listed and counted as placed).
TEST_F(TenKaDamScreenTest, TheTotalsTellWhatIsBeingSentApartFromWhatIsStagedMeanwhile) {
    // 7 carries 50 points and 3 carries 10, so the win is 9 x 50 = 450 throughout. The bet on 3
    // would return only 90, and a chip that is merely staged adds nothing.
    open_screen();
    tk->choose_chip(5000);
    tk->stage_number(7);
    tk->choose_chip(1000);
    tk->stage_number(3);
    QSet<QString> held{"7", "3"};
    // Reads held by reference, so each step below releases a bet by taking its number out. Going
    // through toVariant() gives the number as text whether the body holds a string or a JSON
    // number.
    override_reply = [&](const SeenRequest& r) {
        return r.method == "POST" && held.contains(r.body["selection"].toVariant().toString()) ? hold() : as_usual();
    };
    auto done = std::make_shared<bool>(false);
    [](ProbeScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await s->place();
        *d = true;
    }(tk.get(), done);

    struct Step {
        const char* what;
        std::function<void()> act;
        QString totals;
    };
    // The steps build on one another and must stay in this order. Placed remains 60 from first to
    // last because an answered bet only moves from being sent to being accepted; just the Sending
    // part shrinks, from 60 to 50 to nothing.
    const Step steps[] = {
        {"both bets out", [&] {}, QStringLiteral("Placed 60 \u00b7 win pays 450\nSending 60\u2026")},
        {"a chip staged meanwhile", [&] { tk->stage_number(5); },
         QStringLiteral("Placed 60 \u00b7 win pays 450\nSending 60\u2026\nStaged 10 (not sent)")},
        {"the bet on 3 answered", [&] { held.remove("3"); },
         QStringLiteral("Placed 60 \u00b7 win pays 450\nSending 50\u2026\nStaged 10 (not sent)")},
        {"the bet on 7 answered", [&] { held.clear(); },
         QStringLiteral("Placed 60 \u00b7 win pays 450\nStaged 10 (not sent)")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Time for a released bet to be answered and for the totals to be written again.
        run(300);
        EXPECT_EQ(tk->totals_text().toStdString(), step.totals.toStdString());
    }
    ASSERT_TRUE(run_until([&] { return *done; }, 20000));
    override_reply = nullptr;
}

TEST_F(TenKaDamScreenTest, AFreshResultIsRevealedOnTheTable) {
    open_screen();
    record_cycles();
    run_until([&] { return clock->ticks_msec() >= END_1 + 500; });
    // From here the result of round 1 can reach the screen only as that of the previous round,
    // with round 2 already open for bets.
    advance_to_round_2();
    publish("r1", 1, "7", server_now());
    ASSERT_TRUE(run_until([&] { return tk->reveals_started == 1; }, 5000));
    EXPECT_TRUE(banner()->is_rolling());
    // The strip holds a place for the result while the banner rolls. The reservation is gone by
    // the end of the test, when 7 stands first in the strip.
    EXPECT_TRUE(tk->history()->is_reserved(tk->reveal_key()));
    EXPECT_EQ(tk->reveal_round(), "r1");
    // Long enough for the light to finish fading, so the level can be compared exactly.
    run(400);
    EXPECT_NEAR(table()->ambient(), KaDamTable::DIM_LEVEL, 1e-9);

    ASSERT_TRUE(run_until([&] { return !banner()->is_rolling(); }, 3000));
    QList<QPair<int, bool>> flashed;
    // The expected flashes come from the same function for the same winner and count, so the test
    // pins their order without listing numbers. The winner follows once, marked final.
    for (int n : ResultReveal::hop_numbers(7, ResultReveal::NORMAL_HOPS)) flashed.append({n, false});
    flashed.append({7, true});
    EXPECT_EQ(cycles, flashed);
    EXPECT_EQ(banner()->revealed_number, 7);
    EXPECT_EQ(table()->spot_number(), 7);
    EXPECT_TRUE(table()->spot_final());
    EXPECT_TRUE(tile(7)->spot_final);
    EXPECT_TRUE(table()->rays_shown());
    EXPECT_EQ(tk->flights_started, 1);
    // Lets the winning ball settle from its bounce to its resting size before it is measured.
    run(600);
    EXPECT_NEAR(tile(7)->pop(), NumberTile::RESULT_REST, 1e-6);
    EXPECT_DOUBLE_EQ(tile(7)->shade, 1.0);
    EXPECT_NEAR(tile(2)->shade, KaDamTable::DIM_LEVEL, 1e-9);

    // Without bets the banner goes by itself, and the table comes back.
    ASSERT_TRUE(run_until([&] { return !banner()->isVisible(); }, 6000));
    run(400);
    EXPECT_EQ(table()->spot_number(), 0);
    EXPECT_FALSE(table()->rays_shown());
    EXPECT_DOUBLE_EQ(table()->ambient(), 1.0);
    EXPECT_FALSE(tile(7)->spot);
    EXPECT_FALSE(tk->history()->is_reserved(tk->reveal_key()));
    EXPECT_EQ(tk->history()->numbers().value(0), 7);
    // Round 2 has no result yet: no winner on the table.
    EXPECT_FALSE(tile(7)->highlight);
}

TEST_F(TenKaDamScreenTest, TheCurrentRoundsResultMarksTheWinner) {
    // The server still reports round 1 while its result comes in.
    move_round(r1);
    open_screen();
    run_until([&] { return clock->ticks_msec() >= END_1 + 500; });
    publish("r1", 1, "4", server_now());
    ASSERT_TRUE(run_until([&] { return tk->reveals_started == 1; }, 5000));
    // No winner while the banner still flashes numbers.
    EXPECT_FALSE(tile(4)->highlight);
    ASSERT_TRUE(run_until([&] { return !banner()->is_rolling(); }, 3000));
    EXPECT_TRUE(tile(4)->highlight);
    // The mark covers all ten tiles: the winner is highlighted and the other nine are dimmed as
    // losers.
    for (int n : TenKaDamRules::NUMBERS) EXPECT_EQ(tile(n)->dimmed, n != 4) << n;
}

TEST_F(TenKaDamScreenTest, OnlyAFreshLiveValidResultIsRevealedAndOnlyOnce) {
    open_screen();
    record_cycles();
    // The baseline for telling two kinds of rows apart: an invalid code leaves this count alone,
    // while a valid row that is merely stale or not live raises it by one.
    const int refreshes = tk->table_refreshes;
    // A code that is not one of the ten numbers does nothing at all.
    for (const QJsonObject& row : {result_row("rx", 9, "11", server_now()), result_row("ry", 9, "0", server_now()),
                                   result_row("rz", 9, "seven", server_now()), result_row("rw", 9, "", server_now())})
        tk->_on_result(row, true);
    QJsonObject no_outcome = result_row("rv", 9, "5", server_now());
    no_outcome.remove("winning_outcome");
    tk->_on_result(no_outcome, true);
    EXPECT_EQ(tk->table_refreshes, refreshes);
    EXPECT_EQ(tk->reveals_started, 0);
    EXPECT_FALSE(banner()->isVisible());

    // Stale (generated over 10 s ago) or not live: shown in the strip only, never revealed.
    tk->_on_result(result_row("r0", 0, "6", server_now() - 10001), true);
    // Generated this instant, so only the missing live flag keeps it from being revealed. The row
    // before it is live but one millisecond past the 10 s limit.
    tk->_on_result(result_row("rq", 0, "2", server_now()), false);
    EXPECT_EQ(tk->table_refreshes, refreshes + 2);
    EXPECT_EQ(tk->reveals_started, 0);
    EXPECT_FALSE(banner()->isVisible());
    EXPECT_FLOAT_EQ(table()->ambient(), 1.0);

    // Fresh and live, also when given as a JSON number; the same row twice plays once.
    QJsonObject fresh = result_row("rn", 5, "x", server_now() - 9000);
    // Replaces the placeholder code with a number instead of a string. At 9 s old the row is still
    // inside the 10 s limit.
    fresh["winning_outcome"] = QJsonObject{{"code", 8}};
    tk->_on_result(fresh, true);
    tk->_on_result(fresh, true);
    EXPECT_EQ(tk->reveals_started, 1);
    // Longer than a whole reveal takes, so a second one waiting behind the first would have
    // started by now.
    run(2000);
    EXPECT_EQ(tk->reveals_started, 1);
    EXPECT_EQ(cycles.last(), qMakePair(8, true));
    EXPECT_EQ(banner()->presents, 1);
}

TEST_F(TenKaDamScreenTest, ALateResultFlashesSevenNumbersAndOpenBettingHurriesTheFlashes) {
    open_screen();
    // Counts the flashes until the result shows; returns the time taken.
    auto reveal_ms = [&](const QJsonObject& row, bool hurry) {
        cycles.clear();
        // Waiting for this count to rise, not for the banner to be visible, marks the moment the
        // result is shown after the last flash.
        const int presents = banner()->presents;
        tk->_on_result(row, true);
        // Called after the result was handed over, so the flashes are already under way when
        // betting opens.
        if (hurry) tk->_on_phase_changed(RoundPhase::BETTING);
        const qint64 from = clock->ticks_msec();
        EXPECT_TRUE(run_until([&] { return banner()->presents > presents; }, 3000));
        const qint64 ms = clock->ticks_msec() - from;
        tk->stage_number(1);  // a tap dismisses the banner
        run(500);
        return ms;
    };
    record_cycles();
    // Generated 5 s ago: still fresh, but late.
    reveal_ms(result_row("ra", 5, "6", server_now() - 5000), false);
    // One more than the flashes, because the final number raises the same signal. Each call uses a
    // round id of its own, since a round already revealed would not play again.
    EXPECT_EQ(cycles.size(), ResultReveal::SHORT_HOPS + 1);
    EXPECT_EQ(cycles.last(), qMakePair(6, true));
    // On time: ten flashes, growing from 0.05 s.
    const qint64 plain = reveal_ms(result_row("rb", 6, "2", server_now() - 1000), false);
    EXPECT_EQ(cycles.size(), ResultReveal::NORMAL_HOPS + 1);
    EXPECT_NEAR(plain, 877, 40);
    // Betting opening meanwhile makes all but the last two flashes 0.02 s.
    const qint64 hurried = reveal_ms(result_row("rc", 7, "9", server_now() - 1000), true);
    EXPECT_EQ(cycles.size(), ResultReveal::NORMAL_HOPS + 1);
    // 8 × 0.02 s + 0.124 s + 0.139 s, each wait ending on a frame.
    EXPECT_GE(hurried, 423);
    // Measured against the plain run: 0.6 of about 877 ms is some 526 ms, so the hurried reveal
    // has to be clearly shorter and not just a frame or two faster.
    EXPECT_LT(hurried, 0.6 * plain);
}

TEST_F(TenKaDamScreenTest, AWinShowsOnTheBannerAndFliesCoinsFromTheBall) {
    open_screen();
    bet_on(5, 1000);
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    publish("r1", 1, "5", server_now());
    settle_round("r1", "5", "9.000000");
    ASSERT_TRUE(run_until([&] { return tk->last_win_cents > 0; }, 10000));
    // The win is the whole return, 9 x 1000 = 9000 cents with the stake in it. The banner's net
    // takes the stake off again: 90 - 10 = 80.
    EXPECT_EQ(tk->last_win_cents, 9000);
    ASSERT_TRUE(run_until([&] { return banner()->outcome_text().startsWith("You won"); }, 3000));
    EXPECT_EQ(banner()->sub_text(), QStringLiteral("Staked 10.00 \u00b7 net +80.00"));
    EXPECT_GT(tk->coins_spawned, 0);
    // Round 2's side list starts empty.
    EXPECT_EQ(tk->side_rows(), (QList<QStringList>{{"No bets yet"}}));
    // Banner and coins end independently, so both must be done before the table is checked.
    ASSERT_TRUE(run_until([&] { return !banner()->isVisible() && tk->coin_state()->in_flight == 0; }, 10000));
    EXPECT_EQ(table()->spot_number(), 0);
}

TEST_F(TenKaDamScreenTest, TheWinBoxWaitsForTheReveal) {
    open_screen();
    bet_on(5, 1000);
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    // Settled before the result is published, so that the win can arrive while the flashes still
    // run. With the order reversed the box might be filled after the reveal and the test would
    // prove nothing.
    settle_round("r1", "5", "9.000000");
    publish("r1", 1, "5", server_now());
    // The settlement comes in while the banner still flashes numbers.
    ASSERT_TRUE(run_until([&] { return tk->last_win_cents > 0; }, 10000));
    ASSERT_TRUE(banner()->is_rolling());
    EXPECT_EQ(banner()->sub_text(), ResultReveal::CHECKING);
    // The win is already known to the screen at this point, yet the box still shows 0, since its
    // amount would give away the drawn number.
    EXPECT_EQ(tk->last_win_box()->amount_text(), "0");
    ASSERT_TRUE(run_until([&] { return banner()->outcome_text().startsWith("You won"); }, 3000));
    EXPECT_EQ(tk->last_win_box()->amount_text(), "90");
}

TEST_F(TenKaDamScreenTest, ALossAfterTheBannerHasGoneIsToldByAToast) {
    open_screen();
    bet_on(7, 1000);
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    publish("r1", 1, "2", server_now());
    ASSERT_TRUE(run_until([&] { return tk->reveals_started == 1; }, 5000));
    EXPECT_EQ(banner()->sub_text(), ResultReveal::CHECKING);
    // The banner waits 12 s for the settlement, then goes.
    ASSERT_TRUE(run_until([&] { return !banner()->isVisible(); }, 20000));
    // Only now does the server settle, so the outcome has no banner left to appear on and has to
    // come as a toast.
    settle_round("r1", "2");
    ASSERT_TRUE(run_until([&] { return last_toast().startsWith("Round #1"); }, 20000));
    EXPECT_EQ(last_toast(), QStringLiteral("Round #1: no win (\u221210.00)"));
    EXPECT_EQ(toasts().last().kind, "info");
}

TEST_F(TenKaDamScreenTest, AVoidRoundShowsTheVoidNoticeOnEveryPoll) {
    // The end is set well past all the waits below, so the round is voided while it is still
    // running and does not end by itself first.
    r1 = round_json("r1", 1, "open", T0 - 2000, T0 + CLOSE_1, T0 + 40000);
    move_round(r1);
    open_screen();
    r1["status"] = "void";
    move_round(r1);
    ASSERT_TRUE(run_until([&] { return banner()->isVisible(); }, 5000));
    EXPECT_EQ(banner()->title_text(), "ROUND VOID");
    // The generation grows each time the banner is presented. A higher value under the same title
    // shows that a later poll presented the notice again, not that the first one simply stayed.
    const quint64 gen = banner()->generation();
    run(3000);
    EXPECT_GT(banner()->generation(), gen);
    EXPECT_EQ(banner()->title_text(), "ROUND VOID");
}

TEST_F(TenKaDamScreenTest, SoundHistoryDetailAndTheFairnessRound) {
    open_screen();
    EXPECT_EQ(tk->sound_button()->text(), "Sound on");
    tk->toggle_sound();
    EXPECT_EQ(tk->sound_button()->text(), "Sound off");
    // The switch has to reach both places: the stored preference and the sound player that is
    // running now.
    EXPECT_FALSE(config()->get_pref("sound", true).toBool());
    EXPECT_FALSE(Sfx::instance()->sound_on());
    tk->toggle_sound();
    EXPECT_EQ(tk->sound_button()->text(), "Sound on");

    HistoryEntry e;
    e.number = 5;
    e.round_number = 12;
    tk->show_history_detail(e);
    EXPECT_EQ(tk->detail_text(), QStringLiteral("Round #12  \u00b7  winning 5"));
    EXPECT_EQ(tk->detail_color(), UiKit::GOLD_2);
    run(2000);
    e.number = 8;
    tk->show_history_detail(e);
    // Four seconds after the first detail but two after the second. The text still stands, so
    // showing another entry starts the time afresh; 1.6 s later, at 3.6 s, it has gone back to the
    // idle line.
    run(2000);
    EXPECT_EQ(tk->detail_text(), QStringLiteral("Round #12  \u00b7  winning 8"));
    run(1600);
    EXPECT_EQ(tk->detail_text(), TenKaDamScreen::IDLE_DETAIL);
    EXPECT_EQ(tk->detail_color(), UiKit::MUTED);

    // While betting, the newest result's round: the current seed is still secret.
    EXPECT_EQ(tk->fairness_round(), "r1");
    publish("r0", 0, "4", server_now() - 30000);
    // Hands the published row straight to the screen instead of waiting for a poll to fetch it.
    tk->results = result_rows;
    EXPECT_EQ(tk->fairness_round(), "r0");
}

TEST_F(TenKaDamScreenTest, ALostConnectionShowsTheOfflineBannerAndBlocksPlace) {
    open_screen();
    tk->choose_chip(1000);
    tk->stage_number(3);
    // Only the round request fails; all others are answered as usual. The explicit optional gives
    // both returns the one type that the lambda's deduced return type needs.
    override_reply = [&](const SeenRequest& r) {
        if (r.path.endsWith("/current-round"))
            return std::optional<ScriptedReply>(ScriptedReply{503, QJsonObject{{"message", "Service Unavailable"}}});
        return as_usual();
    };
    run_until([&] { return !tk->connection_ok; }, 10000);
    EXPECT_TRUE(tk->connection_banner_shown());
    EXPECT_TRUE(tk->connection_text().startsWith(QStringLiteral("Connection lost \u2014 reconnecting\u2026  ")));
    EXPECT_EQ(tk->live_text(), "RECONNECTING");
    EXPECT_FALSE(tk->place_button()->isEnabled());
    override_reply = nullptr;
    run_until([&] { return tk->connection_ok; }, 20000);
    EXPECT_FALSE(tk->connection_banner_shown());
    EXPECT_EQ(tk->live_text(), "LIVE");
    // No chip was tapped again: the bet staged before the loss is still on the slip and can be
    // sent as soon as the connection is back.
    EXPECT_TRUE(tk->place_button()->isEnabled());
}
