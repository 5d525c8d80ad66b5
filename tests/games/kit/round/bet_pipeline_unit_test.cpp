// The bet pipeline on its own, with no screen and no widget: a stand-in
// host over the scripted transport and a small bet store keyed by
// idempotency key.

#include "games/kit/round/bet_pipeline.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/points.h"
#include "services/app_config.h"
#include "service_fixture.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <QJsonArray>
#include <QUrlQuery>

namespace {

const QString SLUG = QStringLiteral("spin-wheel-12");

// How the stand-in server answers one exchange.
struct Answer {
    int status = 200;
    QJsonObject body;
    static Answer json(int status, const QJsonObject& body) { return {status, body}; }
};

// Drops as many characters as "/api/v1" has without checking that they match, so
// "/api/v1/wallet/balance" becomes "/wallet/balance". QUrl::path() leaves the query out, which is
// why the bet list is matched by its bare path and its round is read from the URL separately.
QString path_of(const ScriptedExchange& ex) {
    return QUrl(ex.spec.url).path().mid(QStringLiteral("/api/v1").size());
}
QJsonObject body_of(const ScriptedExchange& ex) { return QJsonDocument::fromJson(ex.spec.payload).object(); }

// The screen as the pipeline sees it, with its reports written down.
class FakeHost : public BetPipeline::Host {
public:
    QString slug() const override { return SLUG; }
    const RoundRecord& current_round() const override { return round; }
    bool accepts_bets() const override { return open; }
    bool closed() const override { return false; }
    bool live() const override { return true; }
    bool round_known() const override { return true; }
    bool has_result(const QString&) const override { return false; }
    BetSlip* slip() const override { return staged.get(); }
    BetLedger* ledger() const override { return book.get(); }
    qint64 ticks() const override { return Clock::instance()->ticks_msec(); }
    void expect_result(const QString& round_uuid) override { awaited << round_uuid; }
    void access_denied(const QString& message) override { denials << message; }
    void settled(const SettlementSummary& summary) override { settlements << summary; }
    void settlement_pending_changed() override {}
    void round_settled(const QString&) override {}

    RoundRecord round;
    // Stands for betting being open. The last test turns it off to see what a pass does with an
    // unclear bet it may not send.
    bool open = true;
    std::unique_ptr<BetSlip> staged = std::make_unique<BetSlip>();
    // Empty until SetUp, because the file's path comes from config(), which is asked only after
    // the base fixture is set up.
    std::unique_ptr<BetLedger> book;
    QStringList awaited;
    QStringList denials;
    QList<SettlementSummary> settlements;
};

class BetPipelineUnitTest : public ServiceFixture {
protected:
    void SetUp() override {
        // Runs first: the lines below already use api() and config().
        ServiceFixture::SetUp();
        api()->token = QStringLiteral("token-1");
        // r1 is the current round for every test here. A bet on any other uuid, such as r0, counts
        // as one for a past round.
        host.round = RoundRecord::parse(QJsonObject{{"uuid", "r1"}, {"round_number", 1}, {"status", "open"}});
        host.book = std::make_unique<BetLedger>(config()->data_path(BetLedger::file_name_for(SLUG)));
        pipeline = std::make_unique<BetPipeline>(host);
    }
    void TearDown() override {
        // The pipeline goes before the base fixture is torn down, so it is not left running over
        // services that are being taken apart.
        pipeline.reset();
        ServiceFixture::TearDown();
    }

    // --- the server's side ---
    struct Placed {
        QJsonObject record;
        // 0 marks an entry that store[key] has only just created. place() raises it to 1 once, so
        // a repeated key adds nothing.
        int debits = 0;
    };
    QHash<QString, Placed> store;  // by key
    // Every bet body that reached answer(), in order, including those the server did not act on or
    // answer.
    QList<QJsonObject> posts;
    bool answer_wallet = true;
    // Whether the next POST is acted on and whether it is answered.
    std::function<std::pair<bool, bool>(int post_number)> post_fate = [](int) { return std::pair{true, true}; };

    // Idempotent by key: the first call charges and builds the record, and a later call with the
    // same key returns that record untouched, even if its payload differs. Tests also call it
    // directly to give the server a bet that was never posted.
    QJsonObject place(const QJsonObject& payload) {
        const QString key = payload["idempotency_key"].toString();
        Placed& p = store[key];
        if (p.debits == 0) {
            p.debits = 1;
            p.record = QJsonObject{{"idempotency_key", key},
                                   {"uuid", "bet-" + key},
                                   {"status", "pending"},
                                   {"total_stake", payload["amount"]},
                                   {"round", QJsonObject{{"uuid", payload["round_uuid"]}, {"round_number", 1}}},
                                   {"game", QJsonObject{{"slug", SLUG}}}};
        }
        return p.record;
    }

    // An empty return means silence, not an error: the exchange stays open until the app gives up
    // on it.
    std::optional<Answer> answer(const ScriptedExchange& ex) {
        const QString path = path_of(ex);
        if (ex.spec.method == "POST" && path == "/games/" + SLUG + "/bets") {
            const QJsonObject body = body_of(ex);
            // Noted before post_fate is asked, so post numbers start at 1 and a lost POST is
            // counted too.
            posts << body;
            const auto [acted, answered] = post_fate(static_cast<int>(posts.size()));
            QJsonObject record;
            // Acting comes before the check for an answer. That makes the awkward case possible:
            // the bet is charged and on the list, yet its sender hears nothing.
            if (acted) record = place(body);
            if (!answered) return std::nullopt;  // runs into the app's deadline
            return Answer::json(201, QJsonObject{{"data", record}});
        }
        if (path == "/player/bets") {
            const QString round = QUrlQuery(QUrl(ex.spec.url)).queryItemValue("round");
            QJsonArray rows;
            // Only bets of the round asked for are listed, so a bet on r0 can't be found by asking
            // about r1.
            for (const Placed& p : std::as_const(store))
                if (p.record["round"].toObject()["uuid"].toString() == round) rows.append(p.record);
            return Answer::json(200, QJsonObject{{"data", rows}});
        }
        if (path == "/wallet/balance") {
            if (!answer_wallet) return std::nullopt;
            return Answer::json(200, QJsonObject{{"balance", "1000.00"}});
        }
        return Answer::json(404, QJsonObject{{"message", "Not found."}});
    }

    // Runs a task on the manual clock, answering each exchange once as it
    // goes out (an unanswered one runs into its deadline).
    template <typename T>
    std::optional<T> run(QCoro::Task<T>&& task, qint64 max_ms = 60000) {
        auto out = std::make_shared<std::optional<T>>();
        detail::store_result(std::move(task), out);
        // Open exchanges are answered before the clock moves, so a task that needs only replies
        // can end without waiting for its deadlines. The limit is in manual clock time; when it is
        // passed, the result stays empty and the caller has to check it.
        for (qint64 t = 0; !out->has_value() && t <= max_ms; t += Clock::FRAME_MS) {
            answer_open();
            clock->advance(Clock::FRAME_MS);
        }
        return *out;
    }
    bool run_void(QCoro::Task<>&& task, qint64 max_ms = 60000) {
        auto done = std::make_shared<bool>(false);
        detail::mark_done(std::move(task), done);
        for (qint64 t = 0; !*done && t <= max_ms; t += Clock::FRAME_MS) {
            answer_open();
            clock->advance(Clock::FRAME_MS);
        }
        return *done;
    }
    void answer_open() {
        for (const QPointer<ScriptedExchange>& p : transport.started) {
            ScriptedExchange* ex = p.data();
            // Skips exchanges that are already destroyed, aborted by the app, or offered once
            // before.
            if (!ex || ex->aborted || offered.contains(ex)) continue;
            // Marked even if no answer follows. Otherwise a silent POST would be offered again on
            // each frame, filling posts with sends that never happened and shifting the numbers
            // post_fate sees.
            offered.insert(ex);
            if (const std::optional<Answer> a = answer(*ex))
                ex->complete(a->status, QJsonDocument(a->body).toJson(QJsonDocument::Compact));
        }
    }
    QSet<ScriptedExchange*> offered;

    SubmitSummary submit(const QList<BetOrder>& orders) {
        const std::optional<SubmitSummary> out = run(pipeline->submit_bets(orders));
        EXPECT_TRUE(out.has_value()) << "submission did not end";
        // The expectation above is not fatal, so a submission that never ended gives an empty
        // summary and the test goes on.
        return out.value_or(SubmitSummary());
    }

    // Without a key each call makes a new one, so two orders on the same spot are two separate
    // bets. The key goes into both the order and its payload, since the ledger is looked up by the
    // first and the server by the second.
    static BetOrder order(const QString& spot, qint64 cents, const QString& round_uuid = "r1",
                          QString key = QString()) {
        if (key.isEmpty()) key = Idempotency::new_key("sw");
        return BetOrder{spot, cents, key, round_uuid,
                        QJsonObject{{"round_uuid", round_uuid},
                                    {"bet_type", "single_number"},
                                    {"selection", spot},
                                    {"amount", Points::to_api(cents)},
                                    {"idempotency_key", key}}};
    }
    // Counts sends, whether acted on or not. debits() counts what the server charged, and the
    // tests compare the two.
    int posts_for(const QString& key) const {
        int n = 0;
        for (const QJsonObject& p : posts)
            if (p["idempotency_key"].toString() == key) ++n;
        return n;
    }
    int debits() const {
        int n = 0;
        for (const Placed& p : store) n += p.debits;
        return n;
    }

    // Declared before the pipeline built over it, so it is destroyed after it.
    FakeHost host;
    std::unique_ptr<BetPipeline> pipeline;
};

}  // namespace

TEST_F(BetPipelineUnitTest, ASubmissionEndsWithItsLastReplyAndOnlyTheIntentsAreWrittenBeforeIt) {
    // Leaves the balance request hanging, so a submission that waited for it could not end below.
    answer_wallet = false;
    QList<BetOrder> orders;
    for (const char* spot : {"3", "8", "12"}) {
        ASSERT_EQ(host.staged->add(spot, 500), "");
        orders << order(spot, 500);
    }
    const int writes = host.book->write_count();
    auto out = std::make_shared<std::optional<SubmitSummary>>();
    // Started by hand and not through run(), which moves the clock and would hide the moment the
    // submission ends. The task runs up to its first wait within this call, so the three intents
    // can be counted right after it.
    detail::store_result(pipeline->submit_bets(orders), out);
    // Every intent is on disk before its request.
    EXPECT_EQ(host.book->write_count(), writes + 3);
    // posts grows only inside answer_open(), so the server has not seen any bet yet.
    ASSERT_EQ(posts.size(), 0);

    // The three replies arrive: the submission ends then, on no later frame,
    // and without waiting for the balance.
    const qint64 t0 = clock->ticks_msec();
    answer_open();
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(clock->ticks_msec(), t0);
    EXPECT_EQ((*out)->accepted, 3);
    EXPECT_FALSE(pipeline->placing);
    int balance_waiting = 0;
    // A result of -1 is taken as an exchange not yet completed; destroyed ones are skipped.
    for (const auto& ex : transport.started)
        if (ex && path_of(*ex) == "/wallet/balance" && ex->result == -1) ++balance_waiting;
    EXPECT_EQ(balance_waiting, 1);

    // The outcomes follow in one write, straight after.
    EXPECT_EQ(host.book->write_count(), writes + 3);
    // Lets the queued ledger write run. Three outcomes add one write, making writes + 4; one write
    // per bet would make it writes + 6.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.book->write_count(), writes + 4);
    // A second ledger on the same path shows what is in the file, not what the first one holds in
    // memory.
    BetLedger reopened(config()->data_path(BetLedger::file_name_for(SLUG)));
    for (const BetOrder& o : orders) EXPECT_EQ(reopened.get_entry(o.key).state, LedgerEntry::State::ACCEPTED);
}

TEST_F(BetPipelineUnitTest, ATimedOutBetIsNeverPlacedTwiceNorLost) {
    struct Case {
        const char* what;
        bool first_acted;
        int posts;
    };
    const Case cases[] = {
        // The server took it but never answered: found on the list by its key.
        {"acted, reply lost", true, 1},
        // It never reached the server: sent once more with the same key.
        {"not acted", false, 2},
    };
    for (const Case& c : cases) {
        // Both are cleared so that post numbers start at 1 again and debits() covers this case
        // alone.
        store.clear();
        posts.clear();
        // Only the first POST goes unanswered. Acted on, the bet is in the store and one POST is
        // enough; not acted on, the list has no such key, and POST 2 is both placed and answered.
        // Either way there is one debit.
        post_fate = [&c](int n) { return n == 1 ? std::pair{c.first_acted, false} : std::pair{true, true}; };
        ASSERT_EQ(host.staged->add("3", 500), "");
        const BetOrder o = order("3", 500);
        const SubmitSummary s = submit({o});
        EXPECT_EQ(s.accepted, 1) << c.what;
        EXPECT_EQ(s.unknown + s.rejected, 0) << c.what;
        EXPECT_EQ(posts_for(o.key), c.posts) << c.what;
        // A resend under a new key would get its own store entry and a second debit.
        for (const QJsonObject& p : std::as_const(posts)) EXPECT_EQ(p, o.payload) << c.what;  // the very same body
        EXPECT_EQ(debits(), 1) << c.what;
        const LedgerEntry e = host.book->get_entry(o.key);
        EXPECT_EQ(e.state, LedgerEntry::State::ACCEPTED) << c.what;
        // The uuid is made by place(), so finding it in the ledger shows that the server's record
        // was taken over, be it from the list or from a reply.
        EXPECT_EQ(e.bet_uuid, "bet-" + o.key) << c.what;
        // An accepted stake leaves the slip, so the next case starts with nothing staged.
        EXPECT_EQ(host.staged->total(), 0) << c.what;
        EXPECT_FALSE(pipeline->placing) << c.what;
    }
}

TEST_F(BetPipelineUnitTest, ABetUnclearAfterItsResendStaysUnknownOnDiskAndIsReconciled) {
    // Neither send is answered nor acted on.
    post_fate = [](int) { return std::pair{false, false}; };
    ASSERT_EQ(host.staged->add("3", 500), "");
    const BetOrder o = order("3", 500);
    const SubmitSummary s = submit({o});
    EXPECT_EQ(s.unknown, 1);
    EXPECT_EQ(s.message, BetPipeline::CHECKING_BET_MESSAGE);
    // The first send and one resend. Silence after both proves nothing either way, so the bet is
    // unknown and not rejected.
    EXPECT_EQ(posts_for(o.key), 2);
    EXPECT_EQ(host.book->get_entry(o.key).state, LedgerEntry::State::UNKNOWN);
    EXPECT_TRUE(pipeline->reconcile_scheduled());
    // What the file holds after a restart.
    BetLedger reopened(config()->data_path(BetLedger::file_name_for(SLUG)));
    EXPECT_EQ(reopened.get_entry(o.key).state, LedgerEntry::State::UNKNOWN);

    // The server answers again: the scheduled pass resends with the same key, once.
    post_fate = [](int) { return std::pair{true, true}; };
    // This task only watches the ledger frame by frame; the pass itself was scheduled by the
    // pipeline. Book and key are parameters because a coroutine keeps copies of those in its own
    // frame, while captures would stay in the lambda object.
    const bool done = run_void(
        [](BetLedger* book, QString key) -> QCoro::Task<> {
            while (book->get_entry(key).state == LedgerEntry::State::UNKNOWN) co_await Clock::instance()->next_frame();
        }(host.book.get(), o.key),
        20000);
    ASSERT_TRUE(done);
    EXPECT_EQ(host.book->get_entry(o.key).state, LedgerEntry::State::ACCEPTED);
    // Two silent sends and one from the pass. Only the third was acted on, hence the single debit.
    EXPECT_EQ(posts_for(o.key), 3);
    EXPECT_EQ(debits(), 1);
}

TEST_F(BetPipelineUnitTest, ReconcilingAsksTheServerBeforeDecidingEachUnclearBet) {
    auto left_unclear = [&](const BetOrder& o) {
        // The intent comes first, as marking needs an entry under that key. Together they leave
        // the ledger as a submission with no clear answer would.
        host.book->add_intent(SLUG, o.round_uuid, o.spot, o.cents, o.payload);
        host.book->mark_unknown(o.key);
    };
    const BetOrder placed = order("3", 500, "r1");   // the server has it
    const BetOrder missing = order("4", 500, "r1");  // it does not; the round is still open
    const BetOrder past = order("5", 500, "r0");     // it does not; the round is over
    const BetOrder past_placed = order("6", 500, "r0");
    for (const BetOrder& o : {placed, missing, past, past_placed}) left_unclear(o);
    // Put straight into the store without a POST, so posts_for() counts only what the pass itself
    // sends.
    place(placed.payload);
    place(past_placed.payload);

    ASSERT_TRUE(run_void(pipeline->reconcile_pass()));
    EXPECT_EQ(host.book->get_entry(placed.key).state, LedgerEntry::State::ACCEPTED);
    EXPECT_EQ(host.book->get_entry(past_placed.key).state, LedgerEntry::State::ACCEPTED);
    EXPECT_EQ(host.book->get_entry(missing.key).state, LedgerEntry::State::ACCEPTED);
    // r0 is no longer the current round and its list lacks this key, so the bet is closed as
    // rejected without being sent again.
    const LedgerEntry gone = host.book->get_entry(past.key);
    EXPECT_EQ(gone.state, LedgerEntry::State::REJECTED);
    EXPECT_EQ(gone.message, BetPipeline::ROUND_CLOSED_UNCONFIRMED);
    EXPECT_EQ(posts_for(placed.key) + posts_for(past_placed.key) + posts_for(past.key), 0);
    EXPECT_EQ(posts_for(missing.key), 1);
    // The two bets placed directly and the missing one, which the pass sent.
    EXPECT_EQ(debits(), 3);
    // The accepted bet of the past round waits for that round's result.
    EXPECT_EQ(host.awaited, QStringList({"r0"}));

    // With betting closed, an unclear bet of the current round is left for later.
    const BetOrder late = order("7", 500, "r1");
    left_unclear(late);
    host.open = false;
    ASSERT_TRUE(run_void(pipeline->reconcile_pass()));
    // The server does not have this bet either, but r1 is still the current round, so it is
    // neither sent nor rejected and a later pass can decide.
    EXPECT_EQ(host.book->get_entry(late.key).state, LedgerEntry::State::UNKNOWN);
    EXPECT_EQ(posts_for(late.key), 0);
}
