/*
 * Lets a test run a TestGameScreen against scripted answers while it steps the clock itself. run()
 * and run_until() call pump() before each frame; pump() records each new exchange as a
 * SeenRequest, asks override_reply or default_reply() for an answer and completes the exchange.
 * The default answers are built from state that tests change directly: current, result_rows and
 * bets. A posted bet enters bets through place(), and settle_round() later turns it into a win or
 * a loss. Call set_round() before open() if the screen should find a round at its start.
 */
#pragma once

#include "service_fixture.h"
#include "task_runner.h"
#include "test_game_screen.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/points.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

// One request as the scripted server saw it.
struct SeenRequest {
    QString method;
    QString path;  // below /api/v1
    QUrlQuery query;
    QJsonObject body;
    // The clock when pump() first saw the request, not when it was answered.
    qint64 tick = 0;
};

// How the scripted server answers one request.
struct ScriptedReply {
    int status = 200;
    QJsonObject body;
    // Handed to complete() beside the status, so a test can make the transfer itself fail.
    int transport_result = HttpResult::SUCCESS;
    QByteArray raw;  // sent instead of body when set
};

// A small stand-in game server over the scripted transport: a current-round
// reply set by the test, result rows, a bet store with idempotency keys, and
// per-request overrides. Answers are given at frame boundaries by pump().
class SceneFixture : public ServiceFixture {
protected:
    // The server's time at clock tick 0. server_now() adds the ticks, so a round that closes at T0
    // + 5000 closes when the clock reads 5000.
    static constexpr qint64 T0 = 1'710'000'000'000;
    static inline const QString SLUG = QStringLiteral("spin-wheel-12");

    void SetUp() override {
        ServiceFixture::SetUp();
        api()->token = QStringLiteral("token-1");
    }
    void TearDown() override {
        // The screen goes first, while the services it uses still exist. As a member it would
        // otherwise outlive ServiceFixture::TearDown().
        screen.reset();
        ServiceFixture::TearDown();
    }

    // --- the server's state ---
    qint64 server_now() const { return T0 + clock->ticks_msec(); }

    static QJsonObject round_json(const QString& uuid, qint64 number, const QString& status, qint64 starts,
                                  qint64 closes, qint64 ends) {
        QJsonObject o{{"uuid", uuid}, {"round_number", number}, {"status", status}, {"server_seed_hash", "ab"}};
        // A negative time leaves its field out, which lets a test send a round without that time.
        if (starts >= 0) o["starts_at"] = IsoTime::to_iso(starts);
        if (closes >= 0) o["bet_closes_at"] = IsoTime::to_iso(closes);
        if (ends >= 0) o["ends_at"] = IsoTime::to_iso(ends);
        return o;
    }

    // The current-round reply: round r (and optionally next and previous).
    QJsonObject current;
    QJsonArray result_rows;
    // placed counts how often the key was handled, and debits counts the keys charged. One bet
    // sent twice gives placed 2 but debits 1.
    struct Bet {
        QJsonObject record;
        int placed = 0;
    };
    QMap<QString, Bet> bets;  // by key
    int debits = 0;
    // Return a reply to override the default answer, or nullopt to keep the
    // exchange waiting (it then times out on the app's side).
    std::function<std::optional<ScriptedReply>(const SeenRequest&)> override_reply;
    QList<SeenRequest> seen;

    // Builds current anew, so a next or previous round from an earlier call is gone unless it is
    // passed again.
    void set_round(const QJsonObject& r, const QJsonObject& next = {}, const QJsonObject& previous = {}) {
        current = QJsonObject{{"game", QJsonObject{{"minimum_bet", "1.00"}, {"maximum_bet", "500.00"},
                                                   {"flat_multiplier", "10"}, {"winning_mode", "fair"}}},
                              {"round", r}};
        if (!next.isEmpty()) current["next_round"] = next;
        if (!previous.isEmpty()) current["previous_round"] = previous;
    }

    static QJsonObject result_row(const QString& round_uuid, qint64 number, const QString& code,
                                  qint64 generated_ms = -1) {
        QJsonObject row{{"uuid", "res-" + round_uuid},
                        {"round", QJsonObject{{"uuid", round_uuid}, {"round_number", number}}},
                        {"winning_outcome", QJsonObject{{"code", code}}}};
        if (generated_ms >= 0) row["generated_at"] = IsoTime::to_iso(generated_ms);
        return row;
    }

    // Places a bet as the server would; returns its record.
    QJsonObject place(const QJsonObject& payload) {
        const QString key = payload["idempotency_key"].toString();
        // The lookup creates an empty Bet for an unknown key, and placed == 0 marks it as new. A
        // repeated key is not charged again and gets the stored record back, with its present
        // status, whatever else the payload says.
        Bet& b = bets[key];
        if (b.placed == 0) {
            ++debits;
            b.record = QJsonObject{{"idempotency_key", key},
                                   {"uuid", "bet-" + key},
                                   {"status", "pending"},
                                   {"total_stake", payload["amount"]},
                                   {"spot", "number:" + payload["selection"].toString()},
                                   {"round", QJsonObject{{"uuid", payload["round_uuid"]}, {"round_number", 1}}},
                                   {"game", QJsonObject{{"slug", SLUG}}}};
        }
        ++b.placed;
        return b.record;
    }
    void settle_round(const QString& round_uuid, const QString& winning_selection, const QString& multiplier = "10") {
        for (Bet& b : bets) {
            if (b.record["round"].toObject()["uuid"].toString() != round_uuid) continue;
            // Cuts off the 7 characters of "number:" that place() put in front, so "number:12"
            // gives "12".
            const QString sel = b.record["spot"].toString().mid(7);
            // Stakes are strings in the API and hundredths here: "5.00" becomes 500, and a win at
            // "10" pays 5000, sent as "50.00".
            const qint64 stake = Points::parse(b.record["total_stake"]);
            const bool won = sel == winning_selection;
            b.record["status"] = won ? "won" : "lost";
            b.record["settlement"] = QJsonObject{
                {"payout", Points::to_api(won ? Points::multiply(stake, multiplier) : 0)},
                {"winning_number", 3},
                {"settled_at", IsoTime::to_iso(server_now())}};
        }
    }
    // Counts attempts, including those held or overridden that never reached place(). Compare it
    // with debits to tell a retry from a second charge.
    int posts_for(const QString& key) const {
        int n = 0;
        for (const SeenRequest& r : seen)
            if (r.method == "POST" && r.body["idempotency_key"].toString() == key) ++n;
        return n;
    }
    // Matches the part anywhere in the path, so a short part can count several endpoints together.
    int count(const QString& method, const QString& path_part) const {
        int n = 0;
        for (const SeenRequest& r : seen)
            if (r.method == method && r.path.contains(path_part)) ++n;
        return n;
    }
    QList<qint64> ticks_of(const QString& path_part) const {
        QList<qint64> t;
        for (const SeenRequest& r : seen)
            if (r.path.contains(path_part)) t << r.tick;
        return t;
    }

    std::optional<ScriptedReply> default_reply(const SeenRequest& r) {
        if (r.path.endsWith("/current-round")) {
            QJsonObject body = current;
            // The time is stamped when the answer is made, so a reply that was held carries the
            // later time. body is a copy; current stays without timing.
            body["timing"] = QJsonObject{{"server_now", IsoTime::to_iso(server_now())}};
            return ScriptedReply{200, body};
        }
        if (r.path.endsWith("/results")) return ScriptedReply{200, QJsonObject{{"data", result_rows}}};
        if (r.path == "/player/bets") {
            // Without a round: every bet of the player, one page.
            const bool all = !r.query.hasQueryItem("round");
            QJsonArray rows;
            for (const Bet& b : bets)
                if (all || b.record["round"].toObject()["uuid"].toString() == r.query.queryItemValue("round"))
                    rows.append(b.record);
            return ScriptedReply{200, QJsonObject{{"data", rows}}};
        }
        if (r.method == "POST" && r.path.endsWith("/bets"))
            return ScriptedReply{201, QJsonObject{{"data", place(r.body)}}};
        if (r.path.endsWith("/gullak/status"))
            return ScriptedReply{200, QJsonObject{{"data", QJsonObject{{"enabled", true}, {"progress_percent", 40}}}}};
        if (r.path.endsWith("/gullak/latest")) return ScriptedReply{200, QJsonObject{{"data", gullak_latest}}};
        if (r.path == "/wallet/balance") return ScriptedReply{200, QJsonObject{{"balance", "1000.00"}}};
        return ScriptedReply{404, QJsonObject{{"message", "Not found."}}};
    }
    // Null until a test sets it, and then sent as it is in "data".
    QJsonValue gullak_latest = QJsonValue::Null;

    // Answers every exchange that has a reply now.
    void pump() {
        // Goes by index and reads the size anew each time, because completing an exchange can make
        // the app start another. One added during the loop is still answered in this pump.
        for (qsizetype i = 0; i < transport.started.size(); ++i) {
            ScriptedExchange* ex = transport.started[i].data();
            if (!ex || ex->aborted || answered.contains(ex)) continue;
            // A held exchange comes by here on every pump but is recorded only once, so seen has
            // one entry per exchange.
            if (!noted.contains(ex)) {
                noted.insert(ex);
                const QUrl url(ex->spec.url);
                SeenRequest r{ex->spec.method, url.path(QUrl::FullyEncoded).mid(QStringLiteral("/api/v1").size()),
                              QUrlQuery(url),
                              QJsonDocument::fromJson(ex->spec.payload).object(), clock->ticks_msec()};
                requests.insert(ex, r);
                seen.append(r);
            }
            const SeenRequest r = requests.value(ex);
            // For a held exchange the override is asked again on every pump. It can let the answer
            // through later, but anything it counts itself is counted each time.
            std::optional<ScriptedReply> reply = override_reply ? override_reply(r) : as_usual();
            // Only here does the default answer run, so a bet that is held or answered by an
            // override is neither stored nor charged.
            if (reply && reply->status == DEFAULT) reply = default_reply(r);
            if (!reply) continue;
            // Marked before complete(), which hands control to the app, so the exchange cannot be
            // answered twice.
            answered.insert(ex);
            ex->complete(reply->status,
                         reply->raw.isEmpty() ? QJsonDocument(reply->body).toJson(QJsonDocument::Compact) : reply->raw,
                         reply->transport_result);
        }
    }
    // An override returning this status means "answer as usual".
    static constexpr int DEFAULT = -1;
    static std::optional<ScriptedReply> as_usual() { return ScriptedReply{DEFAULT, {}}; }
    // Sends nothing for now; the exchange stays open and is offered to the override again on the
    // next pump.
    static std::optional<ScriptedReply> hold() { return std::nullopt; }

    // Steps the clock frame by frame, answering as it goes.
    void run(qint64 ms) {
        // Steps whole frames, so a time that is no multiple of FRAME_MS is rounded up.
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) {
            pump();
            clock->advance(Clock::FRAME_MS);
        }
        // Answers what was started during the last frame, so no request is left over when the test
        // goes on to check.
        pump();
    }
    template <typename Pred>
    bool run_until(Pred pred, qint64 max_ms = 60000) {
        for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
            // Checked before the frame is stepped, so a condition that already holds costs no
            // time.
            if (pred()) return true;
            pump();
            clock->advance(Clock::FRAME_MS);
        }
        return pred();
    }

    // Opens the screen and runs its bootstrap.
    void open(bool wait = true) {
        screen = std::make_unique<TestGameScreen>(SLUG);
        screen->show();
        // With wait false nothing is pumped, and the test can watch or answer the first requests
        // step by step.
        if (wait) run(200);
    }

    BetOrder order(const QString& selection, qint64 cents, const QString& round_uuid = QString()) const {
        // Without a round_uuid the order is for the screen's present round, so the screen must be
        // open. Naming another round lets a test bet on an old one.
        const QString r = round_uuid.isEmpty() ? screen->round.uuid : round_uuid;
        // Each call makes a new key, so two orders for the same number are two bets. To test a
        // retry, submit the same BetOrder again.
        const QString key = Idempotency::new_key("sw");
        return BetOrder{selection, cents, key, r,
                        QJsonObject{{"round_uuid", r},
                                    {"bet_type", "number"},
                                    {"selection", selection},
                                    {"amount", Points::to_api(cents)},
                                    {"idempotency_key", key}}};
    }

    // Runs a submission to its end.
    SubmitSummary submit(const QList<BetOrder>& orders, qint64 max_ms = 60000) {
        // Shared with the coroutine, so a submission that ends after run_until() has given up
        // still writes to live memory.
        auto out = std::make_shared<std::optional<SubmitSummary>>();
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's frame, while captures would go with the temporary lambda at the end of
        // this statement, before the coroutine resumes.
        [](GameSceneBase* s, QList<BetOrder> o, std::shared_ptr<std::optional<SubmitSummary>> out) -> QCoro::Task<> {
            SubmitSummary r = co_await s->submit_bets(o);
            *out = r;
        }(screen.get(), orders, out);
        run_until([&] { return out->has_value(); }, max_ms);
        EXPECT_TRUE(out->has_value()) << "submission did not end";
        // After a timeout the failure is already recorded; an empty summary lets the test go on
        // instead of throwing.
        return out->value_or(SubmitSummary());
    }

    std::unique_ptr<TestGameScreen> screen;
    QSet<ScriptedExchange*> answered;
    QSet<ScriptedExchange*> noted;
    QHash<ScriptedExchange*, SeenRequest> requests;
};
