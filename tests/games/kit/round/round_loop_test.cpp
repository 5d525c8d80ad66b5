/*
 * Drives a screen from the fixture against a scripted server and checks when it polls, which round
 * it stands on and what it reports. Each test gives the server its rounds with set_round before
 * open(), since opening already fetches them, then moves time on with run or run_until. The screen
 * keeps a record of what it was told (log, phases, connections, results_seen, settled), and the
 * fixture keeps the requests, so the checks read both sides after the run. Setting override_reply
 * swaps the answer for chosen requests in the middle of a test. Round times are offsets from T0
 * and are compared with the screen's own clock.
 */
#include "games/kit/screen/scene_fixture.h"

#include "services/router.h"
#include "ui/components/modal.h"

#include <QLabel>

namespace {

class RoundLoopTest : public SceneFixture {};

// Gaps between consecutive requests of one kind, in ms.
QList<qint64> gaps(const QList<qint64>& ticks) {
    // A list of n ticks gives n - 1 gaps, and one or no tick gives an empty list, so callers
    // assert the size before they index. Ticks 0, 2500, 6500 give 2500, 4000.
    QList<qint64> g;
    for (qsizetype i = 1; i < ticks.size(); ++i) g << ticks[i] - ticks[i - 1];
    return g;
}

}  // namespace

TEST_F(RoundLoopTest, BootstrapsOnceAndFollowsTheRound) {
    set_round(round_json("r1", 1, "open", T0, T0 + 30000, T0 + 40000));
    open();
    EXPECT_EQ(screen->builds, 1);
    EXPECT_EQ(screen->log.value(0), "build");
    // The part after the arrow names the round being left. It is empty here because the screen had
    // no round before r1.
    EXPECT_EQ(screen->log.value(1), "round:r1<-");
    EXPECT_EQ(screen->round.uuid, "r1");
    EXPECT_EQ(screen->min_cents, 100);
    EXPECT_EQ(screen->max_cents, 50000);
    EXPECT_EQ(screen->multiplier, "10");
    EXPECT_TRUE(screen->clock.is_synced());
    EXPECT_EQ(screen->phase, RoundPhase::BETTING);
    EXPECT_TRUE(screen->accepts_bets());
    EXPECT_EQ(count("GET", "/current-round"), 1);
    EXPECT_EQ(count("GET", "/results"), 1);
    // Only this count is a lower bound. The other requests must go out exactly once while opening,
    // so a doubled bootstrap fails here.
    EXPECT_GE(count("GET", "/gullak/status"), 1);
    EXPECT_EQ(count("GET", "/wallet/balance"), 1);
    EXPECT_EQ(count("GET", "/player/bets"), 1);  // the new round's bets
    EXPECT_EQ(screen->history_calls, 1);
    // The history was handed over once although the server listed no results, so an empty list
    // still counts as a load.
    EXPECT_TRUE(screen->results_seen.isEmpty());
    ASSERT_FALSE(screen->statuses.isEmpty());
    EXPECT_EQ(screen->statuses[0]["progress_percent"].toInt(), 40);

    // Normal cadence far from any deadline.
    run(10000);
    // The close is 30 s away, so nothing shortens the wait during these 10 s. Polls at about 0,
    // 2.5, 5 and 7.5 s already give the three gaps asked for. The tolerance is one frame, because
    // the test advances time in frames.
    const QList<qint64> g = gaps(ticks_of("/current-round"));
    ASSERT_GE(g.size(), 3);
    for (qint64 gap : g) EXPECT_NEAR(gap, 2500, Clock::FRAME_MS);
}

TEST_F(RoundLoopTest, BettingStopsInTheFrameTheCloseTimePasses) {
    const qint64 closes = T0 + 8000;
    // The status stays "open" in each reply, so the locking at 8 s and the drawing at 12 s must
    // come from the screen's clock alone.
    set_round(round_json("r1", 1, "open", T0, closes, T0 + 12000));  // the server never says otherwise
    open();
    QList<RoundPhase::Phase> seen_phases;
    for (int i = 0; i < 800; ++i) {
        run(Clock::FRAME_MS);
        const qint64 now = screen->clock.now_ms();
        // Checked after each frame, with a strict comparison: in a frame whose time equals the
        // close time, bets are already refused. Being one frame late in either direction fails.
        ASSERT_EQ(screen->accepts_bets(), now < closes) << "at " << now - T0;
    }
    // The whole list is compared, so a phase that is skipped, repeated or entered out of order
    // fails. The loop has to run past T0 + 12000 for DRAWING to appear.
    EXPECT_EQ(screen->phases, QList<RoundPhase::Phase>({RoundPhase::BETTING, RoundPhase::CLOSING,
                                                        RoundPhase::LOCKED, RoundPhase::DRAWING}));
    // Each second is announced once, and there is no 0: the close itself shows as a phase change.
    EXPECT_EQ(screen->countdowns, QList<int>({5, 4, 3, 2, 1}));
}

TEST_F(RoundLoopTest, FailedPollsBackOffAndRecoverOnce) {
    set_round(round_json("r1", 1, "open", T0, T0 + 600000, T0 + 700000));
    override_reply = [](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // Only the round poll fails. Matching on the end of the path leaves the other requests
        // answered normally, so the back-off seen below belongs to this poll alone.
        if (r.path.endsWith("/current-round")) return ScriptedReply{500, QJsonObject{{"message", "Down"}}};
        return as_usual();
    };
    open();
    run(60000);
    const QList<qint64> g = gaps(ticks_of("/current-round"));
    // Each wait is 1.6 times the one before, capped at 15 s: 2500, 4000, 6400, 10240, then 16384
    // is cut to 15000. The six gaps add up to 53140 ms, which fits in the 60 s run, and the next
    // poll would come at about 68 s.
    const QList<double> want = {2500, 4000, 6400, 10240, 15000, 15000};
    ASSERT_GE(g.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) EXPECT_NEAR(g[i], want[i], Clock::FRAME_MS) << "gap " << i;
    EXPECT_FALSE(screen->connection_ok);
    // No poll has succeeded since the screen opened, so it has no round to take bets for.
    EXPECT_FALSE(screen->accepts_bets());
    const int failures = static_cast<int>(ticks_of("/current-round").size());
    EXPECT_EQ(screen->connections.size(), failures);  // every failure reports again
    EXPECT_FALSE(screen->connections.last().first);

    override_reply = nullptr;
    // The longest wait is 15 s, so 16 s is sure to contain the next poll, which now succeeds.
    run(16000);
    ASSERT_EQ(screen->connections.size(), failures + 1);
    EXPECT_EQ(screen->connections.last(), qMakePair(true, QString()));
    run(10000);
    // Recovery is reported once. The further good polls in these 10 s add nothing to the list,
    // unlike failures, which are each reported.
    EXPECT_EQ(screen->connections.size(), failures + 1);
    EXPECT_TRUE(screen->accepts_bets());
}

TEST_F(RoundLoopTest, OnePollInFlightAndNothingAfterTheScreenIsGone) {
    set_round(round_json("r1", 1, "open", T0, T0 + 600000, T0 + 700000));
    open();
    bool held = true;
    // The lambda reads held by reference, so a test can let a waiting request go by flipping the
    // flag and running on.
    override_reply = [&](const SeenRequest& r) {
        return held && r.path.endsWith("/current-round") ? hold() : as_usual();
    };
    run(3000);  // the next poll is now out and held
    const int before = count("GET", "/current-round");
    // Resuming asks for a fresh poll, but one is already out. Two calls in a row check that
    // neither starts a second request beside it.
    screen->app_resumed();
    screen->app_resumed();
    run(1000);
    EXPECT_EQ(count("GET", "/current-round"), before);

    // Closed while the poll is out: its reply changes nothing and polls no more.
    screen->_exit_tree();
    held = false;
    run(30000);
    EXPECT_EQ(count("GET", "/current-round"), before);

    // Freed while a poll is out.
    screen.reset();
    // The request log is emptied so that the count of 1 below belongs to the new screen, whose
    // very first poll is held and therefore blocks any later one.
    seen.clear();
    held = true;
    open();
    run(3000);
    ASSERT_EQ(count("GET", "/current-round"), 1);
    // Counts requests of all kinds, so a status or wallet request sent after the screen is
    // destroyed fails as well as a round poll.
    const qsizetype requests = seen.size();
    screen.reset();
    held = false;
    run(30000);
    EXPECT_EQ(seen.size(), requests);
}

TEST_F(RoundLoopTest, PromotesTheNextRoundAndIgnoresAStaleReply) {
    const qint64 end1 = T0 + 8000;
    const QJsonObject r1 = round_json("r1", 1, "open", T0, T0 + 5000, end1);
    const QJsonObject r2 = round_json("r2", 2, "open", end1, end1 + 20000, end1 + 25000);
    set_round(r1, r2);  // the server keeps naming r1 as current
    open();
    ASSERT_EQ(screen->next_round.uuid, "r2");

    // The server goes on naming r1, so the change must come from the announced next round and the
    // clock. The bounds below allow it from r1's end up to 100 ms after, with no poll needed in
    // between.
    run_until([&] { return screen->round.uuid == "r2"; }, 10000);
    EXPECT_GE(screen->clock.now_ms(), end1);
    EXPECT_LT(screen->clock.now_ms(), end1 + 100);
    EXPECT_TRUE(screen->accepts_bets());
    EXPECT_EQ(screen->previous_round.uuid, "r1");
    EXPECT_EQ(screen->previous_round.result_status, "pending");
    EXPECT_TRUE(screen->is_awaiting("r1"));
    EXPECT_TRUE(screen->next_round.is_empty());
    EXPECT_TRUE(screen->log.contains("round:r2<-r1"));

    // Replies still naming r1 move neither the round nor the timer.
    const int polls = count("GET", "/current-round");
    run(6000);
    // At the normal 2.5 s cadence, 6 s would bring only two or three polls. Asking for more than
    // five proves that many stale replies really arrived before the round is checked.
    ASSERT_GT(count("GET", "/current-round"), polls + 5);
    EXPECT_EQ(screen->round.uuid, "r2");
    EXPECT_EQ(screen->timer.uuid, "r2");
    EXPECT_EQ(screen->previous_round.uuid, "r1");

    // The pending notice at 2.5 s after r1's end, cleared by the result.
    ASSERT_EQ(screen->pending_changes.size(), 1);
    EXPECT_EQ(screen->pending_changes[0], 1);
    EXPECT_EQ(screen->_pending_shown, 1);

    // Fast polls while r1's result is awaited: 0.4 s up to 8 s after its end, then 1 s.
    QJsonObject r1_pending = r1;
    r1_pending["result_status"] = "pending";
    // The server now agrees that r2 is current and lists r1 as the previous round, still pending,
    // which keeps the wait for its result going.
    set_round(r2, QJsonObject(), r1_pending);
    run_until([&] { return screen->clock.now_ms() > end1 + 12000; }, 20000);
    QList<qint64> rush, fast;
    const QList<qint64> t = ticks_of("/current-round");
    for (qsizetype i = 1; i < t.size(); ++i) {
        // A gap is sorted by the server time of the poll that starts it. Starts between 7.5 s and
        // 8.1 s after the end are left out, since there the cadence changes from 0.4 s to 1 s and
        // either gap could be right. A poll at tick 8400 is end1 + 400 and counts as rush.
        const qint64 server_at = T0 + t[i - 1];
        if (server_at > end1 + 300 && server_at < end1 + 7500) rush << t[i] - t[i - 1];
        if (server_at > end1 + 8100) fast << t[i] - t[i - 1];
    }
    ASSERT_FALSE(rush.isEmpty());
    ASSERT_FALSE(fast.isEmpty());
    for (qint64 gap : rush) EXPECT_NEAR(gap, 400, Clock::FRAME_MS);
    for (qint64 gap : fast) EXPECT_NEAR(gap, 1000, Clock::FRAME_MS);

    result_rows = QJsonArray{result_row("r1", 1, "7")};
    run(2000);
    EXPECT_EQ(screen->pending_changes, QList<qint64>({1, 0}));
    EXPECT_FALSE(screen->is_awaiting("r1"));
    EXPECT_TRUE(screen->log.contains("result:r1:live"));
}

TEST_F(RoundLoopTest, FirstResultsLoadHandsOverOlderRoundsAsNotLive) {
    QJsonObject r1 = round_json("r1", 1, "settled", T0 - 40000, T0 - 10000, T0 - 1000);
    r1["result_status"] = "pending";
    // r1 is the previous round and still pending, so its result is awaited from the start. r0 is
    // known only from the results list.
    set_round(round_json("r2", 2, "open", T0 - 1000, T0 + 4000, T0 + 6000), {}, r1);
    result_rows = QJsonArray{result_row("r1", 1, "5"), result_row("r0", 0, "9")};
    open();
    ASSERT_EQ(screen->results_seen.size(), 1);
    // The second value is the live flag. A result already present in the first load is handed
    // over, but not as live.
    EXPECT_FALSE(screen->results_seen[0].second);
    EXPECT_EQ(screen->results.size(), 2);
    EXPECT_FALSE(screen->result_for("r0").is_empty());  // stored, never handed over
    const int bonus_at = static_cast<int>(screen->log.indexOf("bonus:"));
    // The old result must follow directly after the "bonus:" entry. If that entry were missing,
    // indexOf would give -1 and the first log entry would be compared, which also fails.
    EXPECT_EQ(screen->log.value(bonus_at + 1), "result:r1:old");

    // The current round draws; its result comes live.
    run_until([&] { return screen->is_awaiting("r2"); }, 10000);
    result_rows.prepend(result_row("r2", 2, "3"));
    run(3000);
    ASSERT_EQ(screen->results_seen.size(), 2);
    EXPECT_TRUE(screen->results_seen[1].second);
    EXPECT_EQ(screen->phase, RoundPhase::DRAWING);  // "open" past its end, whatever the result
}

TEST_F(RoundLoopTest, ResultsWithNothingAwaitedOnlyGoToTheHistory) {
    set_round(round_json("r1", 1, "open", T0, T0 + 60000, T0 + 70000));
    result_rows = QJsonArray{result_row("r0", 0, "4")};
    open();
    EXPECT_EQ(screen->history_calls, 1);
    EXPECT_TRUE(screen->results_seen.isEmpty());
    EXPECT_EQ(screen->result_for("r0").code, "4");
}

TEST_F(RoundLoopTest, LateResults) {
    set_round(round_json("r1", 1, "open", T0, T0 + 60000, T0 + 70000));
    open();
    // Everything below is measured from this one reading, and time is not run again, so no poll
    // can overwrite the fields the test sets by hand.
    const qint64 now = screen->clock.now_ms();
    screen->previous_round = RoundRecord::parse(round_json("p", 1, "settled", now - 40000, now - 12000, now - 9000));
    EXPECT_TRUE(screen->is_late_result(ResultRecord::parse(result_row("p", 1, "1"))));
    // The same row is late 9 s after its round's end and not late after 2 s, so the end of the
    // matching round decides, not the row.
    screen->previous_round.ends_ms = now - 2000;
    EXPECT_FALSE(screen->is_late_result(ResultRecord::parse(result_row("p", 1, "1"))));
    // With the end of its own round unknown, a result counts as late. A result for a round the
    // screen does not know falls back on its own time: 4 s ago is late, 1 s is not, and with no
    // time at all it is not late.
    screen->round.ends_ms = -1;
    EXPECT_TRUE(screen->is_late_result(ResultRecord::parse(result_row("r1", 1, "1"))));
    EXPECT_TRUE(screen->is_late_result(ResultRecord::parse(result_row("x", 1, "1", now - 4000))));
    EXPECT_FALSE(screen->is_late_result(ResultRecord::parse(result_row("x", 1, "1", now - 1000))));
    EXPECT_EQ(screen->ms_since_draw(ResultRecord::parse(result_row("x", 1, "1"))), -1);
    EXPECT_FALSE(screen->is_late_result(ResultRecord::parse(result_row("x", 1, "1"))));
}

TEST_F(RoundLoopTest, GivesUpOnAResultAfterTwoMinutesAndSettlesFromTheBetList) {
    QJsonObject r0 = round_json("r0", 4, "result_pending", T0 - 40000, T0 - 10000, T0 - 1000);
    r0["result_status"] = "pending";
    set_round(round_json("r1", 5, "open", T0 - 1000, T0 + 600000, T0 + 700000), {}, r0);
    // A bet of r0 that this device placed earlier.
    QJsonObject payload{{"round_uuid", "r0"}, {"selection", "3"}, {"amount", "10.00"}, {"idempotency_key", "sw-r0-bet-1"}};
    place(payload);
    {
        // The inner scope destroys this ledger before the screen opens, so two ledgers do not work
        // on one file at the same time. The intent is written first, because the server's record
        // is then applied to that entry.
        BetLedger file(config()->data_path(BetLedger::file_name_for(SLUG)));
        file.add_intent(SLUG, "r0", "3", 1000, payload);
        file.apply_server_bet(bets["sw-r0-bet-1"].record, SLUG);
    }
    open();
    ASSERT_TRUE(screen->is_awaiting("r0"));
    // The check falls on both sides of two minutes: still awaited after 119 s, given up by 121.5
    // s. Giving up turns waiting for the result into following the bets, so the two states swap.
    run(119000);
    EXPECT_TRUE(screen->is_awaiting("r0"));
    EXPECT_FALSE(screen->is_following("r0"));
    run(2500);
    EXPECT_FALSE(screen->is_awaiting("r0"));
    EXPECT_TRUE(screen->is_following("r0"));
    EXPECT_TRUE(screen->settled.isEmpty());

    // The bet is settled but no result row is added, so the payout can only be learned from the
    // bet list. A 10.00 stake at multiplier 10 pays 10000 cents.
    settle_round("r0", "3");
    run(3000);
    ASSERT_EQ(screen->settled.size(), 1);
    EXPECT_EQ(screen->settled[0].payout_cents, 10000);
    EXPECT_EQ(screen->settled[0].round_number, 1);
    EXPECT_FALSE(screen->is_following("r0"));
    EXPECT_EQ(screen->_pending_shown, 4);  // the notice stays until the server says otherwise
}

TEST_F(RoundLoopTest, ForbiddenShowsTheDialogOnceAndStops) {
    set_round(round_json("r1", 1, "open", T0, T0 + 600000, T0 + 700000));
    override_reply = [](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // Unlike the 500 in the back-off test, a 403 ends the polling for good, and its message is
        // shown to the player.
        if (r.path.endsWith("/current-round")) return ScriptedReply{403, QJsonObject{{"message", "Not for you."}}};
        return as_usual();
    };
    open();
    ASSERT_TRUE(screen->access_dialog());
    EXPECT_TRUE(screen->_closed);
    QStringList texts;
    for (QLabel* l : screen->access_dialog()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Game unavailable"));
    EXPECT_TRUE(texts.contains("Not for you."));
    const int polls = count("GET", "/current-round");
    run(30000);
    EXPECT_EQ(count("GET", "/current-round"), polls);
    // The 30 s run would have raised a second dialog if the screen had polled again.
    EXPECT_EQ(screen->findChildren<Modal*>().size(), 1);

    // Closing it opens the lobby.
    screen->access_dialog()->close();
    run(1000);
    EXPECT_EQ(Router::instance()->current, "lobby");
}

TEST_F(RoundLoopTest, ResumeReanchorsTheClockWhateverTheRoundTrip) {
    set_round(round_json("r1", 1, "open", T0, T0 + 600000, T0 + 700000));
    open();
    ASSERT_LT(screen->clock.anchor_round_trip(), 100);
    bool slow = true;
    override_reply = [&](const SeenRequest& r) {
        if (!r.path.endsWith("/current-round") || !slow) return as_usual();
        // The fixture asks again about a held request, so this keeps each poll waiting until it is
        // 2 s old and then answers it normally.
        return clock->ticks_msec() - r.tick >= 2000 ? as_usual() : hold();
    };
    // A slow reply against a fresh anchor is refused.
    run_until([&] { return count("GET", "/current-round") >= 3; }, 10000);
    const qint64 anchor = screen->clock.anchor_ticks();
    run(2100);
    EXPECT_EQ(screen->clock.anchor_ticks(), anchor);

    screen->app_resumed();
    // Resuming drops the anchor, so there is nothing better to compare with and the next reply is
    // taken although its round trip is 2 s.
    EXPECT_FALSE(screen->clock.is_synced());
    run_until([&] { return screen->clock.is_synced(); }, 5000);
    EXPECT_GE(screen->clock.anchor_round_trip(), 2000);
}

TEST_F(RoundLoopTest, VoidRoundIsReportedOnEveryPollAndItsBetsFollowed) {
    set_round(round_json("r1", 1, "void", T0, T0 + 60000, T0 + 70000));
    QJsonObject payload{{"round_uuid", "r1"}, {"selection", "3"}, {"amount", "10.00"}, {"idempotency_key", "sw-void-1"}};
    place(payload);
    bets["sw-void-1"].record["status"] = "void";
    {
        BetLedger file(config()->data_path(BetLedger::file_name_for(SLUG)));
        file.add_intent(SLUG, "r1", "3", 1000, payload);
        // The local ledger still says pending while the server's record says void, so the void
        // state checked below must have been fetched.
        file.apply_server_bet(QJsonObject{{"idempotency_key", "sw-void-1"}, {"status", "pending"}}, SLUG);
    }
    open();
    run(6000);
    // Polls at about 0, 2.5 and 5 s each report the void round again, while its bet is settled
    // only once.
    EXPECT_GE(screen->voids.size(), 3);
    EXPECT_EQ(screen->phase, RoundPhase::VOID);
    EXPECT_EQ(screen->ledger->get_entry("sw-void-1").state_text(), "void");
    ASSERT_EQ(screen->settled.size(), 1);  // void bets are final; their stake is reported
    EXPECT_EQ(screen->settled[0].payout_cents, 0);
}

// A screen left open for many rounds, one bet a round, each settled: what it
// remembers per round stays bounded, and the recent rounds still behave.
TEST_F(RoundLoopTest, ALongStayKeepsOnlyTheRecentRoundsResultsAndSettlements) {
    // Going 16 rounds past the limit makes sure that old entries have to be dropped.
    const int rounds = RoundLoop::LEFT_ROUNDS_KEPT + 16;
    auto uuid = [](int i) { return QStringLiteral("r%1").arg(i); };
    // Times are taken when this is called, so each round has been open for 1 s and has 60 s left,
    // however long the earlier rounds took.
    auto round_at = [&](int i) {
        const qint64 now = server_now();
        return round_json(uuid(i), i, "open", now - 1000, now + 60000, now + 70000);
    };
    set_round(round_at(1));
    open();
    for (int i = 1; i <= rounds; ++i) {
        if (i > 1) {
            // The last round draws: its result is listed and its bet settles.
            settle_round(uuid(i - 1), "3");
            result_rows.prepend(result_row(uuid(i - 1), i - 1, "3"));
            while (result_rows.size() > RoundLoop::RESULTS_LIMIT) result_rows.removeLast();
            set_round(round_at(i));
        }
        ASSERT_TRUE(run_until([&] { return screen->round.uuid == uuid(i); }, 10000)) << i;
        // In round i the bets of the i - 1 earlier rounds must be settled, and the new bet is
        // placed only after that. The last round's bet stays open, hence rounds - 1 at the end.
        ASSERT_TRUE(run_until([&] { return screen->settled.size() == i - 1; }, 20000)) << i;
        ASSERT_EQ(submit({order("3", 100)}).accepted, 1) << i;
    }
    run(6000);

    ASSERT_EQ(screen->settled.size(), rounds - 1);  // each round reported once
    EXPECT_LE(screen->_results_by_round.size(), RoundLoop::RESULTS_KEPT);
    EXPECT_LE(screen->round_loop().left_rounds_kept(), RoundLoop::LEFT_ROUNDS_KEPT);
    EXPECT_LE(screen->bet_pipeline().settled_rounds_kept(), BetPipeline::SETTLED_ROUNDS_KEPT);
    EXPECT_LE(screen->bet_pipeline().send_counts_kept(), 1);  // the open round's bet
    EXPECT_FALSE(screen->result_for(uuid(rounds - 1)).is_empty());
    EXPECT_TRUE(screen->result_for(uuid(1)).is_empty());

    // A late reply naming the round just left still moves nothing.
    set_round(round_at(rounds - 1));
    run(6000);
    EXPECT_EQ(screen->round.uuid, uuid(rounds));
    EXPECT_EQ(screen->settled.size(), rounds - 1);
}
