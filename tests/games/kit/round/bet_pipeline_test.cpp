/*
 * Takes a game screen through staging, submitting, reconciling and settling bets against a
 * scripted server, and checks the outcome in the ledger, the slip of staged chips and the log of
 * requests. A test prepares rounds, server bets and any ledger file left behind, opens the screen,
 * then moves time on with run or run_until. The function in override_reply stands between screen
 * and server: it can pass a request on with as_usual, withhold the answer with hold, or make up a
 * reply. A bet's idempotency key joins the sides, since ledger entry, posts and server record are
 * all looked up by it.
 */
#include "games/kit/screen/scene_fixture.h"

#include "services/router.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Every test starts with round r1 open. A test that needs another timetable calls set_round again
// before open(), and one about an earlier run writes the ledger file before open(), because the
// screen loads it when it starts.
class BetPipelineTest : public SceneFixture {
protected:
    // Times are in milliseconds: r1 takes bets for 60 s and ends 10 s after that. Tests that wait
    // for r1 to be over therefore allow 80000 ms, a little more than the 70 s it lasts.
    static constexpr qint64 CLOSES = T0 + 60000;
    static constexpr qint64 ENDS = T0 + 70000;

    void SetUp() override {
        SceneFixture::SetUp();
        set_round(round_json("r1", 1, "open", T0, CLOSES, ENDS));
    }

    // Stages the chips and builds one order per staged spot, as a game screen does.
    QList<BetOrder> stage(const QList<QPair<QString, qint64>>& chips) {
        // An empty text from add means the chip was taken, so a refused chip shows up here and not
        // later as a puzzling order count. Chips on one spot merge: 100 and 100 on "3" become a
        // single row of 200.
        for (const auto& [spot, cents] : chips) EXPECT_EQ(screen->staged()->add(spot, cents), "");
        QList<BetOrder> orders;
        // Reads the whole slip, not just the chips passed in. Whatever an earlier submission left
        // staged would be ordered again, so a second call in one test counts on the slip being as
        // expected.
        for (const BetSlip::Row& row : screen->staged()->entries()) orders << order(row.spot, row.cents);
        return orders;
    }
    // The key is in the payload from the moment the order is built, which lets a test find the bet
    // whether or not it was ever sent.
    static QString key_of(const BetOrder& o) { return o.payload["idempotency_key"].toString(); }

    // The ledger file as a crash left it: cut short inside its first entry.
    void damaged_ledger_file(const QByteArray& start) {
        // The name comes from the ledger's own naming function, so the screen opened next finds
        // this file. A failed ASSERT returns from this helper alone; the test itself would go on.
        QFile f(config()->data_path(BetLedger::file_name_for(SLUG)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(start);
    }
    // The next listing of the game's bets fails; the ones after it answer.
    void first_game_listing_fails(int* listings) {
        // The lambda runs long after this function has returned, so it keeps a copy of the
        // pointer. The counter belongs to the test and has to outlive the use of override_reply.
        override_reply = [this, listings](const SeenRequest& r) -> std::optional<ScriptedReply> {
            // The counter moves only when the first two conditions hold, so listings that name a
            // round are neither counted nor failed. It goes on counting after the first failure,
            // which lets a test check for exactly two listings.
            if (r.path == "/player/bets" && !r.query.hasQueryItem("round") && ++*listings == 1)
                return ScriptedReply{500, QJsonObject{{"message", "Server Error"}}};
            return as_usual();
        };
    }

    // Writes a ledger file as an earlier run of the app left it.
    void left_from_last_run(const QString& key, const QString& round_uuid, const QString& state,
                            const QString& selection = "3", qint64 age_s = 0) {
        // This ledger is local and gone before the test opens its screen, so the two do not work
        // on the file at the same time.
        BetLedger file(config()->data_path(BetLedger::file_name_for(SLUG)));
        // Has to come before add_intent, which dates the entry. With age_s = 172800 the entry
        // looks two days old.
        if (age_s > 0) file.set_time_source([age_s] { return QDateTime::currentSecsSinceEpoch() - age_s; });
        const QJsonObject payload{{"round_uuid", round_uuid}, {"bet_type", "number"}, {"selection", selection},
                                  {"amount", "10.00"}, {"idempotency_key", key}};
        // The 1000 cents here and the "10.00" in the payload are the same stake and have to change
        // together. The entry starts out as "sending", so that state needs no further step below.
        file.add_intent(SLUG, round_uuid, selection, 1000, payload);
        if (state == "unknown") file.mark_unknown(key);
        // Going through place() books the bet on the server as well, so debits rises by one and
        // settle_round can settle it later. For the other states the server knows nothing of the
        // bet unless the test calls place() itself.
        if (state == "accepted") file.apply_server_bet(place(payload), SLUG);
    }
};

}  // namespace

TEST_F(BetPipelineTest, EachBetIsOneRequestAndOneDebitWithAtMostThreeOut) {
    open();
    // Four chips give three orders, because the two on "3" share one row; hence three debits and a
    // first entry of 200 cents.
    const QList<BetOrder> orders = stage({{"3", 100}, {"3", 100}, {"8", 100}, {"12", 100}});
    ASSERT_EQ(orders.size(), 3);
    // The balance is read once for the submission as a whole, not once per bet: three accepted
    // bets add one request.
    const int wallet_before = count("GET", "/wallet/balance");
    const SubmitSummary s = submit(orders);
    EXPECT_EQ(s.accepted, 3);
    EXPECT_EQ(s.rejected + s.unknown, 0);
    EXPECT_FALSE(s.blocked);
    EXPECT_TRUE(s.message.isEmpty());
    // Sorted so that the check does not depend on the order in which the spots were reported. As
    // text, "12" comes before "3".
    QStringList spots = s.sent_spots;
    spots.sort();
    EXPECT_EQ(spots, QStringList({"12", "3", "8"}));
    EXPECT_EQ(debits, 3);
    for (const BetOrder& o : orders) {
        EXPECT_EQ(posts_for(key_of(o)), 1);
        const LedgerEntry e = screen->ledger->get_entry(key_of(o));
        EXPECT_EQ(e.state_text(), "accepted");
        EXPECT_EQ(e.bet_uuid, "bet-" + key_of(o));
        EXPECT_EQ(e.cents, o.cents);
    }
    EXPECT_EQ(screen->ledger->get_entry(key_of(orders[0])).cents, 200);
    EXPECT_TRUE(screen->staged()->is_empty());
    EXPECT_FALSE(screen->placing);
    EXPECT_EQ(count("GET", "/wallet/balance"), wallet_before + 1);

    // Never more than three bets out at once.
    bool held = true;
    // The flag is captured by reference, so clearing it later lets the held posts be answered.
    // They are not sent again, or the final count would be above 8.
    override_reply = [&](const SeenRequest& r) { return held && r.method == "POST" ? hold() : as_usual(); };
    const QList<BetOrder> five = {order("1", 100), order("2", 100), order("4", 100), order("5", 100), order("6", 100)};
    // The coroutine and the test share this slot. It stays empty while the submission runs, and
    // shared ownership keeps it valid even if the test ends first.
    auto out = std::make_shared<std::optional<SubmitSummary>>();
    // The lambda object is destroyed at the end of this statement while its coroutine is still
    // suspended. It therefore captures nothing and takes all it needs as parameters, which are
    // copied into the coroutine frame; a capture would dangle after the first co_await.
    [](GameSceneBase* s, QList<BetOrder> o, std::shared_ptr<std::optional<SubmitSummary>> out) -> QCoro::Task<> {
        SubmitSummary r = co_await s->submit_bets(o);
        *out = r;
    }(screen.get(), five, out);
    run(2000);
    // Three posts from the first submission and three of the five new ones; the last two wait for
    // a free place.
    EXPECT_EQ(count("POST", "/bets"), 3 + 3);
    EXPECT_TRUE(screen->placing);
    EXPECT_EQ(submit(five).accepted, 0);  // a second submission while one runs is empty
    held = false;
    run_until([&] { return out->has_value(); });
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ((*out)->accepted, 5);
    // 3 + 5: the refused second submission added no post.
    EXPECT_EQ(count("POST", "/bets"), 8);
}

// With no answer the submission has to time out and then look the bet up in the listing, where its
// key is found. One post and one debit show that it did not resend.
TEST_F(BetPipelineTest, ATimedOutBetThatWasPlacedIsConfirmedByItsKey) {
    open();
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method != "POST") return as_usual();
        place(r.body);  // acted, but never answers
        return hold();
    };
    const QList<BetOrder> orders = stage({{"3", 500}});
    const SubmitSummary s = submit(orders);
    EXPECT_EQ(s.accepted, 1);
    EXPECT_TRUE(s.message.isEmpty());
    EXPECT_EQ(posts_for(key_of(orders[0])), 1);
    EXPECT_EQ(debits, 1);
    EXPECT_EQ(screen->ledger->get_entry(key_of(orders[0])).state_text(), "accepted");
}

TEST_F(BetPipelineTest, ALostReplyIsResentOnceWithTheSameKey) {
    open();
    // Not acted on and not listed: resent, placed by the resend.
    int posts = 0;
    // Status 0 with a connection error stands for a reply that never came. place() is not called
    // for the first post, so the listing lacks the bet and only the second post causes a debit.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method != "POST") return as_usual();
        return ++posts == 1 ? ScriptedReply{0, {}, HttpResult::CONNECTION_ERROR} : as_usual();
    };
    QList<BetOrder> orders = stage({{"3", 500}});
    SubmitSummary s = submit(orders);
    EXPECT_EQ(s.accepted, 1);
    EXPECT_EQ(posts_for(key_of(orders[0])), 2);
    EXPECT_EQ(debits, 1);
    // One more request follows the resent post at the end of the submission, so the post is the
    // last but one in the log. An extra request there would shift this index.
    EXPECT_EQ(seen[seen.size() - 2].body, orders[0].payload);  // the very same body

    // Acted on, the list unavailable: the resend gets the same bet, one debit.
    posts = 0;
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.path == "/player/bets") return ScriptedReply{500, QJsonObject{{"message", "Oops"}}};
        // The count goes up for posts alone. The first is booked and answered with a 502; the
        // second reaches the server as usual, which already holds the key.
        if (r.method != "POST" || ++posts > 1) return as_usual();
        place(r.body);
        return ScriptedReply{502, QJsonObject{}};
    };
    orders = stage({{"8", 500}});
    s = submit(orders);
    EXPECT_EQ(s.accepted, 1);
    EXPECT_EQ(posts_for(key_of(orders[0])), 2);
    // The server was handed this key twice but debited it once: the total goes from 1 in the first
    // half of the test to 2.
    EXPECT_EQ(bets[key_of(orders[0])].placed, 2);
    EXPECT_EQ(debits, 2);
}

TEST_F(BetPipelineTest, AnUnclearBetStopsTheSubmissionAndIsReconciledLater) {
    // Betting closes after 20 s instead of 60, so the test soon reaches the part where resending
    // has to stop.
    set_round(round_json("r1", 1, "open", T0, T0 + 20000, T0 + 25000));
    open();
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method == "POST") return ScriptedReply{0, {}, HttpResult::CONNECTION_ERROR};
        return as_usual();
    };
    // One more bet than may be out at once: the first three are lost together, and the fourth
    // shows what happens to a bet still in the queue.
    const QList<BetOrder> orders = stage({{"1", 100}, {"2", 100}, {"4", 100}, {"5", 100}});
    const SubmitSummary s = submit(orders);
    EXPECT_EQ(s.unknown, 3);
    EXPECT_EQ(s.accepted + s.rejected, 0);
    EXPECT_EQ(s.message, GameSceneBase::CONNECTION_PROBLEM_MESSAGE);
    EXPECT_EQ(s.sent_spots.size(), 3);
    EXPECT_EQ(posts_for(key_of(orders[3])), 0);  // still queued: not sent, still staged
    EXPECT_EQ(screen->staged()->entries(), QList<BetSlip::Row>({{"5", 100}}));
    for (int i = 0; i < 3; ++i) {
        const LedgerEntry e = screen->ledger->get_entry(key_of(orders[i]));
        EXPECT_EQ(e.state_text(), "unknown");
        EXPECT_EQ(e.message, GameSceneBase::LOST_CHECKING);
        // The payload has to stay in the entry, because a resend must carry the very same body and
        // key.
        EXPECT_FALSE(e.payload.isEmpty());
    }
    EXPECT_TRUE(screen->reconcile_scheduled());

    // Betting closed, nothing answered: a pass 5 s after the last, each listing
    // the round and resending nothing.
    run_until([&] { return screen->clock.now_ms() > T0 + 21000; }, 30000);
    // Taken 1 s after the close at T0 + 20000. Until then the unclear bets may still be resent;
    // from here on the count must stand still.
    const int posts_at_close = count("POST", "/bets");
    const qsizetype from = seen.size();
    run(16000);
    QList<qint64> listings;
    for (qsizetype i = from; i < seen.size(); ++i)
        if (seen[i].path == "/player/bets") listings << seen[i].tick;
    // Passes 5 s apart fit three times into 16 s. Without this check the loop below would have
    // nothing to compare and would pass on an empty list.
    ASSERT_GE(listings.size(), 3);
    for (qsizetype i = 1; i < listings.size(); ++i) EXPECT_NEAR(listings[i] - listings[i - 1], 5000, 40);
    EXPECT_EQ(count("POST", "/bets"), posts_at_close);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->ledger->get_entry(key_of(orders[i])).state_text(), "unknown");
}

TEST_F(BetPipelineTest, TimeoutMessagesAndTheBlockedSubmission) {
    open();
    override_reply = [&](const SeenRequest& r) { return r.method == "POST" ? hold() : as_usual(); };
    const QList<BetOrder> first = stage({{"3", 100}});
    SubmitSummary s = submit(first);
    EXPECT_EQ(s.unknown, 1);
    EXPECT_EQ(s.message, GameSceneBase::CHECKING_BET_MESSAGE);
    // A time-out and a lost connection leave different messages in the entry, though both end as
    // "unknown".
    EXPECT_EQ(screen->ledger->get_entry(key_of(first[0])).message, GameSceneBase::TIMEOUT_CHECKING);

    // Reconciliation cannot settle it: a new submission in the round sends nothing.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // With the listing down and posts held, neither looking the bet up nor resending it can
        // settle the first bet, so it keeps blocking the round.
        if (r.path == "/player/bets") return ScriptedReply{500, QJsonObject{{"message", "Down"}}};
        return r.method == "POST" ? hold() : as_usual();
    };
    const int posts = count("POST", "/bets");
    const QList<BetOrder> second = stage({{"8", 100}, {"9", 100}});
    s = submit(second);
    EXPECT_TRUE(s.blocked);
    // The one unknown is the bet from the first submission; the two new orders are counted
    // nowhere.
    EXPECT_EQ(s.unknown, 1);
    EXPECT_EQ(s.message, GameSceneBase::CHECKING_BET_MESSAGE);
    EXPECT_EQ(s.accepted + s.rejected, 0);
    EXPECT_EQ(count("POST", "/bets"), posts);
    EXPECT_FALSE(screen->placing);
    EXPECT_EQ(screen->staged()->total(), 200);
    // A blocked order is not even written to the ledger and its stake stays staged, so the same
    // orders, keys included, can be submitted again below.
    EXPECT_FALSE(screen->ledger->has_entry(key_of(second[0])));

    // Once the list answers and holds the bet, the round is free again.
    place(first[0].payload);
    // Without an override the scripted server answers by itself again.
    override_reply = nullptr;
    s = submit(second);
    EXPECT_FALSE(s.blocked);
    EXPECT_EQ(s.accepted, 2);
    EXPECT_EQ(screen->ledger->get_entry(key_of(first[0])).state_text(), "accepted");
}

TEST_F(BetPipelineTest, RefusalsStopTheSubmissionUnlessTheyAreAboutOneBet) {
    struct Case {
        int status;
        QJsonObject body;
        // True when the refusal would hit the following bets too, so the queue is dropped; false
        // when it concerns this one bet.
        bool stops;
        // The text expected in the summary. Where it is empty, the test does not check the
        // summary's text.
        QString message;
    };
    // The text under "errors" is what the player should see, not the general "message" beside it.
    const QJsonObject out_of_range{{"message", "The given data was invalid."},
                                   {"errors", QJsonObject{{"selection", QJsonArray{"Pick a number from 1 to 12."}}}}};
    const Case cases[] = {
        {422, out_of_range, false, "Pick a number from 1 to 12."},
        {422, QJsonObject{{"message", "Betting is closed for this round."}}, true, "Betting is closed for this round."},
        {422, QJsonObject{{"message", "Insufficient points."}}, true, "Insufficient points."},
        {422, QJsonObject{{"message", "Your BALANCE is too low."}}, true, "Your BALANCE is too low."},
        {409, QJsonObject{{"message", "Conflict."}}, true, ""},
        {429, QJsonObject{{"message", "Slow down."}}, true, ""},
        {404, QJsonObject{{"message", "No such game."}}, true, ""},
    };
    for (const Case& c : cases) {
        // The old screen goes before the log is cleared, so none of its requests are counted for
        // the next case.
        screen.reset();
        seen.clear();
        open();
        // Captured by reference and filled in further down, because the key exists only once the
        // orders are staged, after open().
        QString refused_key;
        override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
            if (r.method == "POST" && r.body["idempotency_key"].toString() == refused_key)
                return ScriptedReply{c.status, c.body};
            return as_usual();
        };
        // "13" comes first so that it goes out together with "2" and "4", while "5" and "6" are
        // still queued when the refusal arrives.
        const QList<BetOrder> orders = stage({{"13", 100}, {"2", 200}, {"4", 300}, {"5", 400}, {"6", 500}});
        refused_key = key_of(orders[0]);
        const SubmitSummary s = submit(orders);
        const std::string what = std::to_string(c.status) + " " + c.body["message"].toString().toStdString();
        EXPECT_EQ(s.rejected, 1) << what;
        // If the refusal stops the queue, "2" and "4" are accepted; if not, "5" and "6" follow and
        // make four.
        EXPECT_EQ(s.accepted, c.stops ? 2 : 4) << what;  // the two already out still finish
        if (!c.message.isEmpty()) {
            EXPECT_EQ(s.message, c.message) << what;
        }
        EXPECT_FALSE(s.sent_spots.contains("13")) << what;
        const LedgerEntry e = screen->ledger->get_entry(refused_key);
        EXPECT_EQ(e.state_text(), "rejected") << what;
        EXPECT_FALSE(e.message.isEmpty()) << what;
        // The refused stake is back; unsent stakes never left.
        EXPECT_EQ(screen->staged()->stake_for("13"), 100) << what;
        // After a stop the slip holds the returned 100 and the unsent 400 and 500, 1000 in all.
        // Otherwise only the refused 100 is back.
        EXPECT_EQ(screen->staged()->total(), c.stops ? 100 + 400 + 500 : 100) << what;
    }
}

// Neither a refusal nor a success code is believed on its own: the submission asks the listing for
// the key and lets that decide.
TEST_F(BetPipelineTest, AnswersThatContradictTheServerAreCheckedByTheBetsKey) {
    // What the server did, and what reached the app instead of its answer.
    struct Case {
        const char* what;
        // Whether the server books the bet before the misleading reply goes out.
        bool placed;
        ScriptedReply reply;
        // Posts expected for the key: 1 when the listing already shows the bet, 2 when it does not
        // and the bet has to be sent again.
        int posts;
    };
    const Case cases[] = {
        {"409 after placing", true, {409, QJsonObject{{"message", "A bet with this key is still being placed."}}}, 1},
        {"422 after placing", true, {422, QJsonObject{{"message", "Betting is closed for this round."}}}, 1},
        {"429 after placing", true, {429, QJsonObject{{"message", "Slow down."}}}, 1},
        {"201 cut short", true, {201, {}, HttpResult::SUCCESS, "{\"data\":{\"uuid\":\"bet-"}, 1},
        {"200 page, never sent on", false, {200, {}, HttpResult::SUCCESS, "<html>Sign in to this network</html>"}, 2},
    };
    for (const Case& c : cases) {
        screen.reset();
        seen.clear();
        open();
        int posts = 0;
        override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
            // Only the first post of each case gets the false reply; a resend is handled normally.
            if (r.method != "POST" || ++posts > 1) return as_usual();
            if (c.placed) place(r.body);
            return c.reply;
        };
        // debits runs on through all the cases, so only the difference belongs to this one.
        const int debits_before = debits;
        const QList<BetOrder> orders = stage({{"3", 500}});
        const SubmitSummary s = submit(orders);
        EXPECT_EQ(s.accepted, 1) << c.what;
        EXPECT_EQ(s.rejected + s.unknown, 0) << c.what;
        EXPECT_EQ(s.sent_spots, QStringList{"3"}) << c.what;
        EXPECT_TRUE(screen->staged()->is_empty()) << c.what;
        EXPECT_EQ(screen->ledger->get_entry(key_of(orders[0])).state_text(), "accepted") << c.what;
        EXPECT_EQ(posts_for(key_of(orders[0])), c.posts) << c.what;
        EXPECT_EQ(debits - debits_before, 1) << c.what;
    }

    // A refusal that cannot be checked is not taken as one.
    screen.reset();
    open();
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.path == "/player/bets") return ScriptedReply{503, QJsonObject{{"message", "Down."}}};
        if (r.method == "POST") {
            place(r.body);
            return ScriptedReply{429, QJsonObject{{"message", "Slow down."}}};
        }
        return as_usual();
    };
    const QList<BetOrder> unsure = stage({{"4", 500}});
    const SubmitSummary s = submit(unsure);
    EXPECT_EQ(s.unknown, 1);
    EXPECT_EQ(s.rejected, 0);
    EXPECT_EQ(screen->ledger->get_entry(key_of(unsure[0])).state_text(), "unknown");
    // The stake is not given back while the bet is unclear. The server did book it here, and
    // staging it again could cost the player twice.
    EXPECT_EQ(screen->staged()->stake_for("4"), 0);

    // A bet list cut short is no list: the bet it would not show stays unclear.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // The status is 200 but the JSON breaks off. Read as an empty list it would make the bet
        // look missing, and in a closed round a missing bet is written off.
        if (r.path == "/player/bets") return ScriptedReply{200, {}, HttpResult::SUCCESS, "{\"data\":[{\"idem"};
        return as_usual();
    };
    // r2 begins exactly when r1 ends, 70 s in, which moves the unclear bet into a round that is
    // over.
    set_round(round_json("r2", 2, "open", T0 + 70000, T0 + 130000, T0 + 140000));
    run_until([&] { return screen->round.uuid == "r2"; }, 90000);
    // Long enough for two passes 5 s apart, both of which get the broken list.
    run(12000);
    EXPECT_EQ(screen->ledger->get_entry(key_of(unsure[0])).state_text(), "unknown");
    override_reply = nullptr;
    run(6000);
    EXPECT_EQ(screen->ledger->get_entry(key_of(unsure[0])).state_text(), "accepted");
}

TEST_F(BetPipelineTest, AForbiddenBetShowsTheDialogOnceWithAForbiddenPoll) {
    open();
    bool deny = false;
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // Poll and bet are both held until deny is set and are then both refused, so two 403
        // answers compete to open the dialog.
        const bool denied = r.method == "POST" || r.path.endsWith("/current-round");
        if (deny && denied) return ScriptedReply{403, QJsonObject{{"message", "Blocked."}}};
        return denied ? hold() : as_usual();
    };
    run(2600);  // a poll is out now
    auto out = std::make_shared<std::optional<SubmitSummary>>();
    [](GameSceneBase* s, QList<BetOrder> o, std::shared_ptr<std::optional<SubmitSummary>> out) -> QCoro::Task<> {
        SubmitSummary r = co_await s->submit_bets(o);
        *out = r;
    }(screen.get(), stage({{"3", 100}}), out);
    // Gives the bet time to go out while its answer is still withheld; with deny set earlier the
    // two refusals would not arrive together.
    run(100);
    deny = true;
    run_until([&] { return out->has_value(); }, 5000);
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ((*out)->rejected, 1);
    EXPECT_EQ(screen->findChildren<Modal*>().size(), 1);
    EXPECT_TRUE(screen->_closed);
}

TEST_F(BetPipelineTest, ReconcilingBetsLeftByAnEarlierRun) {
    // An unclear bet of a round that is over and not listed: written off.
    left_from_last_run("sw-old-round-0001", "r0", "unknown");
    // An unclear bet of the current round, not listed: resent with its key.
    left_from_last_run("sw-this-round-001", "r1", "sending");
    // An unclear bet of the current round that the server did place.
    QJsonObject placed{{"round_uuid", "r1"}, {"selection", "7"}, {"amount", "10.00"},
                       {"idempotency_key", "sw-this-round-002"}};
    // The selection has to match the record placed on the server, where the default "3" would not.
    left_from_last_run("sw-this-round-002", "r1", "unknown", "7");
    place(placed);
    open(false);
    run(3000);
    const LedgerEntry old = screen->ledger->get_entry("sw-old-round-0001");
    EXPECT_EQ(old.state_text(), "rejected");
    EXPECT_EQ(old.message, GameSceneBase::ROUND_CLOSED_UNCONFIRMED);
    // A bet of a closed round is not resent, as it could no longer be placed; only the listing can
    // confirm it.
    EXPECT_EQ(posts_for("sw-old-round-0001"), 0);
    EXPECT_EQ(screen->ledger->get_entry("sw-this-round-001").state_text(), "accepted");
    EXPECT_EQ(posts_for("sw-this-round-001"), 1);
    EXPECT_EQ(screen->ledger->get_entry("sw-this-round-002").state_text(), "accepted");
    EXPECT_EQ(posts_for("sw-this-round-002"), 0);
    // One debit from place() above and one from the resent bet. The bet already on the server was
    // matched by its key and not posted.
    EXPECT_EQ(debits, 2);
}

TEST_F(BetPipelineTest, UnclearBetsOlderThanADayAreAskedAboutBeforeTheyAreWrittenOff) {
    constexpr qint64 TWO_DAYS_S = 2 * 86400;
    // The server took this one; the app never heard back.
    left_from_last_run("sw-old-placed-001", "r0", "unknown", "3", TWO_DAYS_S);
    place(QJsonObject{{"round_uuid", "r0"}, {"selection", "3"}, {"amount", "10.00"},
                      {"idempotency_key", "sw-old-placed-001"}});
    // This one never reached it.
    left_from_last_run("sw-old-missing-1", "r0", "sending", "5", TWO_DAYS_S);

    // While the server cannot be asked, neither is decided.
    bool listing_down = true;
    // Both entries belong to r0, so the listing is the only way to decide them, and while
    // listing_down is set it gives no answer.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (listing_down && r.path == "/player/bets") return ScriptedReply{503, QJsonObject{{"message", "Down."}}};
        return as_usual();
    };
    open(false);
    run(3000);
    EXPECT_EQ(screen->ledger->get_entry("sw-old-placed-001").state_text(), "unknown");
    EXPECT_EQ(screen->ledger->get_entry("sw-old-missing-1").state_text(), "sending");

    listing_down = false;
    // Passes are 5 s apart, so 6 s is enough for one that gets an answer.
    run(6000);
    EXPECT_EQ(screen->ledger->get_entry("sw-old-placed-001").state_text(), "accepted");
    EXPECT_EQ(screen->ledger->get_entry("sw-old-placed-001").bet_uuid, "bet-sw-old-placed-001");
    const LedgerEntry missing = screen->ledger->get_entry("sw-old-missing-1");
    EXPECT_EQ(missing.state_text(), "rejected");
    // Here the text is the ledger's own, unlike the screen's message for the recent bet in the
    // previous test.
    EXPECT_EQ(missing.message, BetLedger::NOT_CONFIRMED_MESSAGE);
    EXPECT_EQ(posts_for("sw-old-placed-001") + posts_for("sw-old-missing-1"), 0);
    // This is the debit from place(); finding the bet in the listing costs nothing more.
    EXPECT_EQ(debits, 1);
}

TEST_F(BetPipelineTest, OverlappingPassesNeverSendAKeyTwiceAtOnce) {
    left_from_last_run("sw-this-round-001", "r1", "unknown");
    bool held = true;
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // The resend stays unanswered, so the next pass finds the entry still unclear while its
        // key is already on the way.
        if (r.method != "POST") return as_usual();
        return held ? hold() : as_usual();
    };
    open();
    run(500);
    ASSERT_EQ(posts_for("sw-this-round-001"), 1);  // the bootstrap's pass resends it
    screen->app_resumed();                          // another pass
    run(500);
    EXPECT_EQ(posts_for("sw-this-round-001"), 1);
    held = false;
    run(20000);
    EXPECT_EQ(screen->ledger->get_entry("sw-this-round-001").state_text(), "accepted");
    EXPECT_EQ(debits, 1);
}

TEST_F(BetPipelineTest, ABetIsNotSentWhenItsIntentCannotBeSaved) {
    // A directory now sits at the path of the ledger file, so the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(config()->data_path(BetLedger::file_name_for(SLUG))));
    open();
    const QList<BetOrder> orders = stage({{"3", 100}, {"4", 200}});
    const SubmitSummary s = submit(orders);
    // The first failed save ends the submission: one rejection for two orders, no post, and both
    // stakes, 100 and 200, still on the slip.
    EXPECT_EQ(s.rejected, 1);
    EXPECT_EQ(s.accepted, 0);
    EXPECT_EQ(s.message, GameSceneBase::NOT_SAVED_MESSAGE);
    EXPECT_EQ(count("POST", "/bets"), 0);
    EXPECT_EQ(screen->staged()->total(), 300);
}

TEST_F(BetPipelineTest, SettlementSummaries) {
    open();
    const QList<BetOrder> orders = stage({{"3", 1000}, {"5", 500}});
    ASSERT_EQ(submit(orders).accepted, 2);
    // A third bet refused by the server: left out of the sums.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method == "POST") return ScriptedReply{422, QJsonObject{{"message", "Stake too small."}}};
        return as_usual();
    };
    ASSERT_EQ(submit(stage({{"9", 700}})).rejected, 1);
    override_reply = nullptr;

    run_until([&] { return screen->is_awaiting("r1"); }, 80000);
    // The server's bets are settled and the result row is published before time moves on, so the
    // first look at the result already finds the payouts.
    settle_round("r1", "3");
    result_rows = QJsonArray{result_row("r1", 1, "3")};
    run_until([&] { return !screen->settled.isEmpty(); }, 10000);
    ASSERT_EQ(screen->settled.size(), 1);
    const SettlementSummary& sum = screen->settled[0];
    EXPECT_EQ(sum.round_uuid, "r1");
    // 1000 + 500. The refused 700 is left out of the stake, although its entry is among the three
    // bets of the summary.
    EXPECT_EQ(sum.stake_cents, 1500);
    // The winning 1000 on "3" pays ten times its stake; the 500 on "5" pays nothing.
    EXPECT_EQ(sum.payout_cents, 10000);
    EXPECT_EQ(sum.bets.size(), 3);
    EXPECT_EQ(screen->ledger->get_entry(key_of(orders[0])).state_text(), "won");
    EXPECT_FALSE(screen->is_following("r1"));
    // Further passes must not announce the same round a second time.
    run(10000);
    EXPECT_EQ(screen->settled.size(), 1);
}

TEST_F(BetPipelineTest, AllLostReportsZeroAndAllRejectedReportsNothing) {
    // Two short rounds back to back: r1 ends at 4 s, exactly when r2 opens, and r2 is over 4 s
    // later.
    const qint64 end = T0 + 4000;
    set_round(round_json("r1", 1, "open", T0, T0 + 3000, end), round_json("r2", 2, "open", end, end + 3000, end + 4000));
    open();
    ASSERT_EQ(submit(stage({{"5", 500}})).accepted, 1);
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method == "POST") return ScriptedReply{422, QJsonObject{{"message", "Nope."}}};
        return as_usual();
    };
    run_until([&] { return screen->round.uuid == "r2"; }, 10000);
    ASSERT_EQ(submit(stage({{"6", 500}})).rejected, 1);
    // The refused stake had come back to the slip, so it is taken off by hand.
    screen->staged()->clear();
    override_reply = nullptr;
    settle_round("r1", "3");
    result_rows = QJsonArray{result_row("r2", 2, "1"), result_row("r1", 1, "3")};
    run_until([&] { return screen->is_awaiting("r2"); }, 10000);
    // Time enough for r2 to be announced if a round with nothing but refused bets were.
    run(5000);
    ASSERT_EQ(screen->settled.size(), 1);
    EXPECT_EQ(screen->settled[0].round_uuid, "r1");
    // A lost round is still reported, with its stake of 500 and a payout of 0.
    EXPECT_EQ(screen->settled[0].payout_cents, 0);
    EXPECT_EQ(screen->settled[0].stake_cents, 500);
}

TEST_F(BetPipelineTest, OverdueSettlementsAreListedAndAskedForSlowly) {
    open();
    const QList<BetOrder> orders = stage({{"3", 1000}});
    ASSERT_EQ(submit(orders).accepted, 1);
    run_until([&] { return screen->is_awaiting("r1"); }, 80000);
    // The result is published but settle_round is not called, so the drawn number is known while
    // the bet stays open.
    result_rows = QJsonArray{result_row("r1", 1, "3")};
    run_until([&] { return screen->is_following("r1"); }, 5000);
    // 17 differs from the round number 1 used elsewhere, which shows that the number comes from
    // the server's bet record.
    bets[key_of(orders[0])].record["round"] = QJsonObject{{"uuid", "r1"}, {"round_number", 17}};
    // Not listed as overdue after 119 s but listed 3 s later, which puts the limit at about two
    // minutes.
    run(119000);
    EXPECT_TRUE(screen->settlement_pending_rounds().isEmpty());
    EXPECT_EQ(screen->settlement_pending_changes, 0);
    run(3000);
    EXPECT_EQ(screen->settlement_pending_rounds(), QList<qint64>({17}));
    EXPECT_EQ(screen->settlement_pending_changes, 1);

    const qsizetype from = seen.size();
    run(60000);
    QList<qint64> asks;
    for (qsizetype i = from; i < seen.size(); ++i)
        if (seen[i].path == "/player/bets") asks << seen[i].tick;
    ASSERT_GE(asks.size(), 3);
    for (qsizetype i = 1; i < asks.size(); ++i) {
        // Once overdue, the round is asked about every 15 to 17 s.
        EXPECT_GE(asks[i] - asks[i - 1], 15000);
        EXPECT_LE(asks[i] - asks[i - 1], 17000);
    }

    settle_round("r1", "3");
    // 17 s is the longest gap allowed above, so one more request is sure to fall inside it.
    run(17000);
    EXPECT_TRUE(screen->settlement_pending_rounds().isEmpty());
    // The first change put round 17 on the list and the second took it off; nothing is signalled
    // in between.
    EXPECT_EQ(screen->settlement_pending_changes, 2);
    ASSERT_EQ(screen->settled.size(), 1);
    EXPECT_EQ(screen->settled[0].round_number, 17);
}

TEST_F(BetPipelineTest, AcceptedBetsOfAnEarlierRunAreSettled) {
    left_from_last_run("sw-earlier-0001", "r0", "accepted");
    settle_round("r0", "3");
    result_rows = QJsonArray{result_row("r0", 0, "3")};
    open(false);
    run(5000);
    ASSERT_EQ(screen->settled.size(), 1);
    EXPECT_EQ(screen->settled[0].round_uuid, "r0");
    EXPECT_EQ(screen->settled[0].payout_cents, 10000);
    EXPECT_FALSE(screen->results_seen.value(0).second);  // an older round, first load
}

TEST_F(BetPipelineTest, BetsSettledByAListingAskedForAnotherReasonAreAnnounced) {
    // An earlier run left a held bet and an unclear one of a round whose
    // result is no longer in the history: the listing that settles the
    // unclear one settles the held one too, and the round is still told.
    left_from_last_run("sw-held-000001", "r0", "accepted");
    const QJsonObject unclear{{"round_uuid", "r0"}, {"selection", "5"}, {"amount", "10.00"},
                              {"idempotency_key", "sw-unclear-0001"}};
    left_from_last_run("sw-unclear-0001", "r0", "unknown", "5");
    place(unclear);
    settle_round("r0", "3");
    // No result row is set, so nothing but the listing asked for the unclear bet can reveal that
    // r0 is settled.
    open(false);
    ASSERT_TRUE(run_until([&] { return !screen->settled.isEmpty(); }, 15000));
    EXPECT_EQ(screen->ledger->get_entry("sw-unclear-0001").state_text(), "lost");
    EXPECT_EQ(screen->settled[0].round_uuid, "r0");
    EXPECT_EQ(screen->settled[0].bets.size(), 2);
    EXPECT_EQ(screen->settled[0].payout_cents, 10000);
    run(20000);
    EXPECT_EQ(screen->settled.size(), 1);
}

TEST_F(BetPipelineTest, OpenBetsLostWithADamagedLedgerAreTakenFromTheServerAndSettled) {
    // Placed by an earlier run whose ledger file was then damaged: one in a
    // round already drawn, one in the current round, one settled long ago.
    const QJsonObject drawn = place({{"round_uuid", "r0"}, {"selection", "3"}, {"amount", "9.00"},
                                     {"idempotency_key", "sw-lost-drawn-01"}});
    place({{"round_uuid", "r1"}, {"selection", "5"}, {"amount", "2.00"}, {"idempotency_key", "sw-lost-current"}});
    place({{"round_uuid", "rx"}, {"selection", "4"}, {"amount", "1.00"}, {"idempotency_key", "sw-told-before"}});
    // Settled before the screen opens, so this bet must not be brought back or announced again.
    settle_round("rx", "4");
    result_rows = QJsonArray{result_row("r0", 0, "3")};
    damaged_ledger_file("{\"sw-lost-drawn-01\":{\"key\":\"sw-lo");
    // The first listing fails: the next pass asks again.
    int game_listings = 0;
    first_game_listing_fails(&game_listings);
    open(false);
    ASSERT_TRUE(screen->ledger->damaged_on_load());
    ASSERT_TRUE(run_until([&] { return screen->ledger->has_entry("sw-lost-drawn-01"); }, 15000));
    // One failed listing and one that restored the bets; the failure did not use up the restore.
    EXPECT_EQ(game_listings, 2);
    EXPECT_EQ(screen->ledger->get_entry("sw-lost-current").state_text(), "accepted");
    EXPECT_EQ(screen->ledger->get_entry("sw-lost-current").round_uuid, "r1");
    EXPECT_FALSE(screen->ledger->has_entry("sw-told-before"));
    // The restored bet makes the screen follow r0, although r1 is the round on show.
    EXPECT_TRUE(screen->is_following("r0"));
    // The player is told where they came from.
    QStringList told;
    for (QWidget* t : services->router()->toasts())
        for (KitLabel* l : t->findChildren<KitLabel*>()) told << l->text();
    EXPECT_EQ(told.count(GameSceneBase::BETS_RESTORED_MESSAGE), 1) << told.join(" | ").toStdString();

    // Its win is announced, and nothing is listed or told again.
    settle_round("r0", "3");
    ASSERT_TRUE(run_until([&] { return !screen->settled.isEmpty(); }, 10000));
    EXPECT_EQ(screen->settled[0].round_uuid, "r0");
    // 900 cents on the winning "3" pay ten times as much.
    EXPECT_EQ(screen->settled[0].payout_cents, 9000);
    EXPECT_EQ(screen->settled[0].bets.value(0).key, drawn["idempotency_key"].toString());
    run(20000);
    EXPECT_EQ(game_listings, 2);
    EXPECT_EQ(screen->settled.size(), 1);
}

TEST_F(BetPipelineTest, ABetLostWithADamagedLedgerThatSettlesBeforeItIsListedIsStillAnnounced) {
    place({{"round_uuid", "r0"}, {"selection", "3"}, {"amount", "6.00"}, {"idempotency_key", "sw-settles-soon"}});
    damaged_ledger_file("{\"sw-settles-soon\":{\"ke");
    // The first listing fails; the round settles before the next one.
    int game_listings = 0;
    first_game_listing_fails(&game_listings);
    open(false);
    // Lets the failing first listing happen while the bet is still open. Settled before open(), it
    // would be left out like the "rx" bet in the previous test.
    run(1000);
    settle_round("r0", "3");
    result_rows = QJsonArray{result_row("r0", 0, "3")};
    ASSERT_TRUE(run_until([&] { return !screen->settled.isEmpty(); }, 15000));
    // The second listing has to accept a bet that is settled by now, since it was lost while still
    // open.
    EXPECT_EQ(game_listings, 2);
    EXPECT_EQ(screen->settled[0].round_uuid, "r0");
    EXPECT_EQ(screen->settled[0].payout_cents, 6000);
    run(10000);
    EXPECT_EQ(screen->settled.size(), 1);
}

TEST_F(BetPipelineTest, ARestoreARunCouldNotListIsDoneByTheNextRun) {
    place({{"round_uuid", "r0"}, {"selection", "3"}, {"amount", "4.00"}, {"idempotency_key", "sw-lost-next-01"}});
    damaged_ledger_file("{\"sw-lost-next-01\":{\"ke");
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // Only the listing of all the game's bets fails; those for a single round still answer.
        if (r.path == "/player/bets" && !r.query.hasQueryItem("round"))
            return ScriptedReply{500, QJsonObject{{"message", "Server Error"}}};
        return as_usual();
    };
    open(false);
    run(5000);
    EXPECT_FALSE(screen->ledger->has_entry("sw-lost-next-01"));
    // The app goes away and starts again over a file that is sound now.
    screen.reset();
    override_reply = nullptr;
    // This screen finds no damage of its own, so the unfinished restore has to be remembered from
    // the run before.
    open(false);
    ASSERT_TRUE(run_until([&] { return screen->ledger->has_entry("sw-lost-next-01"); }, 15000));
    settle_round("r0", "3");
    result_rows = QJsonArray{result_row("r0", 0, "3")};
    ASSERT_TRUE(run_until([&] { return !screen->settled.isEmpty(); }, 15000));
    EXPECT_EQ(screen->settled[0].payout_cents, 4000);
    // Done: a later run lists nothing more.
    screen.reset();
    seen.clear();
    // The log was cleared after the old screen was gone, so it holds this run alone. A request
    // without "round" would mean the restore is still thought to be due.
    open(false);
    run(5000);
    for (const SeenRequest& r : seen)
        if (r.path == "/player/bets") EXPECT_TRUE(r.query.hasQueryItem("round")) << r.query.toString().toStdString();
}

TEST_F(BetPipelineTest, ASoundLedgerIsNotListedFromTheServer) {
    left_from_last_run("sw-earlier-0002", "r1", "accepted");
    open(false);
    run(10000);
    EXPECT_FALSE(screen->ledger->damaged_on_load());
    for (const SeenRequest& r : seen)
        if (r.path == "/player/bets") EXPECT_TRUE(r.query.hasQueryItem("round")) << r.query.toString().toStdString();
    // With nothing restored, the player is told nothing.
    EXPECT_TRUE(services->router()->toasts().isEmpty());
}

TEST_F(BetPipelineTest, GullakDistributionIsReportedOnceAndOnlyForWatchedRounds) {
    const qint64 end1 = T0 + 4000, end2 = T0 + 8000;
    const QJsonObject r1 = round_json("r1", 1, "open", T0, T0 + 3000, end1);
    const QJsonObject r2 = round_json("r2", 2, "open", end1, end1 + 3000, end2);
    set_round(r1, r2);
    // A distribution of a round this screen never showed.
    gullak_latest = QJsonObject{{"round_uuid", "r-unseen"}, {"total_pool", "90.00"}, {"player_reward", "5.00"}};
    open();
    run_until([&] { return screen->round.uuid == "r2"; }, 10000);
    result_rows = QJsonArray{result_row("r1", 1, "3")};
    run(5000);
    // Makes sure a result did come in; otherwise an empty rewards list would prove nothing.
    ASSERT_FALSE(screen->results_seen.isEmpty());
    EXPECT_TRUE(screen->rewards.isEmpty());
    // The distribution of the unseen round is noted as seen without being announced, so it does
    // not come up again.
    EXPECT_EQ(config()->get_pref("gullak_seen_" + SLUG, "").toString(), "r-unseen");

    set_round(r2);
    ASSERT_EQ(submit(stage({{"3", 100}})).accepted, 1);
    run_until([&] { return screen->is_awaiting("r2"); }, 10000);
    gullak_latest = QJsonObject{{"round_uuid", "r2"}, {"total_pool", "90.00"}, {"player_reward", "5.00"}};
    settle_round("r2", "3");
    // Counted before time moves on, so the three further requests all belong to r2.
    const int latest_asks = count("GET", "/gullak/latest");
    result_rows.prepend(result_row("r2", 2, "3"));
    run(10000);
    ASSERT_EQ(screen->rewards.size(), 1);  // asked at once, 3.5 s later and after settlement
    EXPECT_EQ(screen->rewards[0]["round_uuid"], "r2");
    EXPECT_GE(count("GET", "/gullak/latest"), latest_asks + 3);
    // The stored round moves on to r2, which keeps repeated answers about it from being reported
    // again.
    EXPECT_EQ(config()->get_pref("gullak_seen_" + SLUG, "").toString(), "r2");
}

TEST_F(BetPipelineTest, ChipsStagedDuringASubmissionStayStaged) {
    open();
    bool held = true;
    override_reply = [&](const SeenRequest& r) { return held && r.method == "POST" ? hold() : as_usual(); };
    const QList<BetOrder> orders = stage({{"3", 100}});
    auto out = std::make_shared<std::optional<SubmitSummary>>();
    [](GameSceneBase* s, QList<BetOrder> o, std::shared_ptr<std::optional<SubmitSummary>> out) -> QCoro::Task<> {
        SubmitSummary r = co_await s->submit_bets(o);
        *out = r;
    }(screen.get(), orders, out);
    run(500);
    EXPECT_EQ(screen->staged()->stake_for("3"), 0);  // in flight: off the slip
    screen->staged()->add("3", 50);
    screen->staged()->add("8", 20);
    held = false;
    run_until([&] { return out->has_value(); });
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ((*out)->accepted, 1);
    // Accepting the 100 on "3" must not clear that spot: the 50 added meanwhile belongs to the
    // next bet.
    EXPECT_EQ(screen->staged()->entries(), QList<BetSlip::Row>({{"3", 50}, {"8", 20}}));
}
