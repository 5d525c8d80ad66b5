/*
 * Checks how the local server runs its rounds: their timing, status changes, draws, published
 * results, fairness replies, voiding and replay. Most tests act as a logged-in player, call the
 * API, move the clock with run_ms and read the state again after the step; others work on
 * DevGameTable or DevGameCatalog directly. A round is first announced as the next one, then
 * becomes the current one, then the previous one, while its result goes from pending to published
 * or void. Where the result of every round matters the clock has to move round by round, because a
 * long jump skips the draws in between.
 */
#include "dev_test_support.h"

#include "core/iso_time.h"
#include "core/seeded_outcome.h"
#include "devserver/dev_game_catalog.h"
#include "devserver/dev_game_table.h"
#include "engine/crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

// The order counts: the catalog test compares the server's list with this one element by element.
// The per-game loops run over it too, so a slug added here is also put through the timing and
// publication checks.
const QStringList CATALOG = {
    "10-ka-dam",     "european-roulette", "american-roulette", "horse-race",   "jhandi-munda",
    "bau-cua-ca-cop", "spin-wheel-12",    "andar-bahar",       "7-up-7-down",  "lucky-3-dice",
    "lucky-12-ball", "titli-sorat-12",    "lucky-card-12",     "ping-pong",
};
// The six groups below split the catalog without overlap: 4 + 4 + 2 + 1 + 2 + 1 = 14. This group
// also drives the late-draw test, which re-derives each code by slug, so a new number game needs
// its outcome count and derivation word there.
const QStringList NUMBER_GAMES = {"spin-wheel-12", "lucky-12-ball", "ping-pong", "10-ka-dam"};
const QStringList DICE_GAMES = {"bau-cua-ca-cop", "jhandi-munda", "7-up-7-down", "lucky-3-dice"};
const QStringList ROULETTE_GAMES = {"european-roulette", "american-roulette"};
const QStringList SYMBOL_GAMES = {"titli-sorat-12"};
const QStringList CARD_GAMES = {"andar-bahar", "lucky-card-12"};
const QStringList RACE_GAMES = {"horse-race"};

// Gives each test a running server and a logged-in player. A test that needs another configuration
// calls start() again and then replaces the token, as the per-game loops do.
class DevServerRounds : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerRounds, CatalogListsTheFourteenGames) {
    // Sent without a token: the plain game list is open to callers who are not logged in.
    const QJsonArray open_list = server->call("GET", "/games").object().value("data").toArray();
    QStringList codes;
    for (const QJsonValue& g : open_list) codes << g.toObject().value("code").toString();
    EXPECT_EQ(codes, CATALOG);

    // The switch is set for one player and one game, which is why PLAYER2 can still open the same
    // game further down.
    server->set_game_enabled(PLAYER, "horse-race", false);
    const QJsonArray mine = get("/player/games", token).object().value("data").toArray();
    // A disabled game stays in the player's list with its status changed, so the count does not
    // drop to 13.
    ASSERT_EQ(mine.size(), 14);
    for (const QJsonValue& g : mine) {
        const QJsonObject o = g.toObject();
        EXPECT_FALSE(o.value("name").toString().isEmpty());
        EXPECT_EQ(o.value("status").toString(),
                  o.value("code").toString() == "horse-race" ? "disabled" : "active");
    }
    // A disabled game refuses the player, with a text the app shows as is.
    const DevReply refused = get("/games/horse-race/current-round", token);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.object().value("message").toString(), DevPlay::GAME_UNAVAILABLE);
    // Other players are not affected.
    EXPECT_EQ(get("/games/horse-race/current-round", login(PLAYER2, PLAYER2_PASS)).status, 200);
    // An unknown slug gives 404, while a known game that is switched off gives 403, so the app can
    // tell the two apart.
    EXPECT_EQ(get("/games/no-such-game/current-round", token).status, 404);
}

TEST_F(DevServerRounds, EveryGameServesBackToBackRoundsWithTiming) {
    // The clock is not moved in this loop, so the games are compared at one moment, inside the
    // betting time of their current rounds.
    for (const QString& slug : CATALOG) {
        SCOPED_TRACE(slug.toStdString());
        const QJsonObject o = current_round(slug, token);
        const qint64 now = IsoTime::parse_ms(o.value("timing").toObject().value("server_now").toString());
        // An exact match works only because the server's clock does not move between the reply and
        // this check.
        EXPECT_EQ(now, server->now_ms());
        const QJsonObject game = o.value("game").toObject();
        EXPECT_EQ(game.value("minimum_bet").toString(), "10.00");
        EXPECT_EQ(game.value("maximum_bet").toString(), "10000.00");
        const QJsonObject round = o.value("round").toObject();
        const QJsonObject next = o.value("next_round").toObject();
        EXPECT_EQ(round.value("status").toString(), "open");
        EXPECT_EQ(next.value("status").toString(), "scheduled");
        EXPECT_EQ(next.value("round_number").toInt(), round.value("round_number").toInt() + 1);
        // The next round starts when this one's lock is over; this one is
        // drawn (ends) as its betting closes.
        const qint64 closes = IsoTime::parse_ms(round.value("bet_closes_at"));
        // With 10000 ms of betting and a 2000 ms lock, a round that starts at 0 closes at 10000
        // and the next one starts at 12000. There is no gap and no overlap.
        EXPECT_EQ(IsoTime::parse_ms(next.value("starts_at")), closes + LOCK_MS);
        EXPECT_EQ(IsoTime::parse_ms(round.value("ends_at")), closes);
        EXPECT_EQ(closes - IsoTime::parse_ms(round.value("starts_at")), BETTING_MS);
        // The commitment of the next round is public before its betting opens.
        EXPECT_EQ(next.value("server_seed_hash").toString().size(), 64);
        // The groups cover the whole catalog, so the right side is true for each slug. A game put
        // into the catalog but into no group would be expected to lack winning_mode.
        EXPECT_EQ(game.contains("winning_mode"), NUMBER_GAMES.contains(slug) || DICE_GAMES.contains(slug) ||
                                                  ROULETTE_GAMES.contains(slug) || SYMBOL_GAMES.contains(slug) ||
                                                  CARD_GAMES.contains(slug) || RACE_GAMES.contains(slug));
    }
}

// The late draw (a fault): drawn at the lock's end, published in the next
// round's betting.
TEST_F(DevServerRounds, RoundGoesThroughItsStatusesAndPublishesItsResult) {
    for (const QString& slug : NUMBER_GAMES) {
        SCOPED_TRACE(slug.toStdString());
        // A new server for each game puts the clock back at the start of a first round, so the
        // steps below land on the same boundaries for each slug.
        start(late_config());
        token = login(PLAYER, PLAYER_PASS);
        const QJsonObject first = current_round(slug, token).value("round").toObject();
        // The uuid and the hash are kept from the open round, because the later checks must show
        // that the same round was settled under the commitment published before its draw.
        const QString uuid = first.value("uuid").toString();
        const QString hash = first.value("server_seed_hash").toString();
        const QString fairness_path = "/games/" + slug + "/rounds/" + uuid + "/fairness";
        // Before the draw the seed stays secret.
        EXPECT_TRUE(get(fairness_path, token).object().value("server_seed_reveal").isNull());

        // Lands exactly on the closing time: that millisecond already belongs to the lock, not to
        // betting.
        run_ms(BETTING_MS);
        EXPECT_EQ(current_round(slug, token).value("round").toObject().value("status").toString(), "bet_locked");
        // The end of the lock is the start of the next round, so the round under test moves from
        // "round" to "previous_round" while its result is still open.
        run_ms(LOCK_MS);
        QJsonObject o = current_round(slug, token);
        EXPECT_NE(o.value("round").toObject().value("uuid").toString(), uuid);
        QJsonObject prev = o.value("previous_round").toObject();
        EXPECT_EQ(prev.value("uuid").toString(), uuid);
        // Two fields tell the same story in different words: the round's status is
        // "result_pending", its result_status is "pending". After publication they read "settled"
        // and "published".
        EXPECT_EQ(prev.value("status").toString(), "result_pending");
        EXPECT_EQ(prev.value("result_status").toString(), "pending");
        EXPECT_TRUE(get("/games/" + slug + "/results", token).object().value("data").toArray().isEmpty());
        EXPECT_TRUE(get(fairness_path, token).object().value("server_seed_reveal").isNull());

        run_ms(RESULT_MS);
        o = current_round(slug, token);
        prev = o.value("previous_round").toObject();
        EXPECT_EQ(prev.value("status").toString(), "settled");
        EXPECT_EQ(prev.value("result_status").toString(), "published");
        const QJsonArray rows = get("/games/" + slug + "/results", token).object().value("data").toArray();
        // ASSERT rather than EXPECT, since rows[0] is read next and an empty list must end the
        // test here.
        ASSERT_EQ(rows.size(), 1);
        const QJsonObject row = rows[0].toObject();
        EXPECT_EQ(row.value("round").toObject().value("uuid").toString(), uuid);
        EXPECT_EQ(row.value("winner_mode").toString(), "fair");
        const QString code = row.value("winning_outcome").toObject().value("code").toString();

        // Fairness: the revealed seed hashes to the commitment and re-derives the code.
        const QJsonObject f = get(fairness_path, token).object();
        const QString seed = f.value("server_seed_reveal").toString();
        // The commitment is the SHA-256 of the seed's text as UTF-8, not of bytes decoded from it.
        EXPECT_EQ(Crypto::sha256_hex(seed.toUtf8()), hash);
        EXPECT_EQ(f.value("winning_outcome").toString(), code);
        EXPECT_EQ(f.value("winner_mode").toString(), "fair");
        const QString client = f.value("client_seed").toString();
        const qint64 nonce = f.value("nonce").toInteger();
        const QJsonArray outcomes = f.value("verification").toObject().value("outcomes").toArray();
        // The outcome count is an input of the derivation, so a wrong count would give a different
        // code, not just a wrong list length.
        const int count = slug == "10-ka-dam" ? 10 : 12;
        ASSERT_EQ(outcomes.size(), count);
        if (slug == "10-ka-dam") {
            // Here the derived index picks the code out of the outcomes the reply itself lists, so
            // the order of that list is part of the proof.
            EXPECT_EQ(outcomes[int(SeededOutcome::list_index(seed, client, nonce, count))].toString(), code);
        } else {
            // The word goes into the derivation, so the same seed, client seed and nonce may give
            // different numbers for different games. It has to be the one the server used for that
            // slug.
            const QString word = slug == "spin-wheel-12" ? "wheel" : slug == "ping-pong" ? "animal" : "ball";
            // The index counts from 0 and the codes from 1: index 3 stands for code "4".
            EXPECT_EQ(QString::number(SeededOutcome::index(seed, client, nonce, word, count) + 1), code);
            EXPECT_EQ(f.value("details").toObject().value("derived_number").toInt(), code.toInt());
        }
    }
}

// When a round is drawn and its result published, by schedule: inside the
// round's own lock unless the late draw is switched on.
TEST(DevGameTableDraw, EachRoundIsDrawnAndPublishedInsideItsLockUnlessLate) {
    // One schedule and what it must lead to. Both offsets count from the close of betting, not
    // from the start of the round.
    struct Case {
        const char* name;
        DevSchedule schedule;
        qint64 ends_after_close;
        qint64 result_after_close;
        const char* status_at_result;
    };
    // The fields of DevSchedule are betting, lock, result delay and lead into the lock. The result
    // falls at draw offset plus delay: the third case gives 1500 + 0 = 1500. The late draw waits
    // for the whole lock, so it is drawn at 2000 and published at 2000 + 1000 = 3000.
    const Case cases[] = {
        {"at the close", DevSchedule{10000, 2000}, 0, 0, "settled"},
        {"published 1 s after the close", DevSchedule{10000, 2000, 1000}, 0, 1000, "settled"},
        {"a lead into the lock", DevSchedule{10000, 4000, 0, 1500}, 1500, 1500, "settled"},
        {"late draw", DevSchedule{10000, 2000}.late(1000), 2000, 3000, "settled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevGameInfo info;
        info.slug = "spin-wheel-12";
        info.schedule = c.schedule;
        // The table starts its first round at 0, so the times below can be read as plain offsets.
        DevGameTable table(info, DevGameCatalog::rules_for(info.slug), 0, DevGullak(false, 1000, 100));
        // Brings the table to its start; after this call both the current round 1 and the
        // announced round 2 can be looked up.
        table.advance_to(0);
        // These pointers are used again after later advance_to calls, so the table must keep its
        // rounds in place while it moves on.
        const DevRound* first = table.at(1);
        const DevRound* second = table.at(2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->closes_ms, 10000);
        EXPECT_EQ(first->ends_ms, first->closes_ms + c.ends_after_close);
        // The schedule of rounds is the same in every case.
        EXPECT_EQ(second->starts_ms, first->closes_ms + c.schedule.lock_ms);

        const qint64 due = first->closes_ms + c.result_after_close;
        // One millisecond early nothing is drawn, which pins the due time exactly and not just to
        // the nearest step.
        EXPECT_TRUE(table.advance_to(due - 1).isEmpty());
        EXPECT_FALSE(first->drawn);
        // advance_to returns the rounds drawn by this very call, so the list holds round 1 alone.
        const QList<DevRound*> drawn = table.advance_to(due);
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_EQ(drawn[0]->number, 1);
        EXPECT_EQ(drawn[0]->generated_ms, due);
        EXPECT_EQ(table.status(*first, due), c.status_at_result);
        // Drawn while its own lock runs, so the next round opens on a clear table.
        const bool late = c.schedule.late_draw;
        // The late result is due at 10000 + 3000 = 13000, after round 2 started at 12000, so the
        // current number is already 2. With a 1000 ms delay it is due at 11000 and round 1 is
        // still on the table.
        EXPECT_EQ(table.current_number(due), late ? 2 : 1);
        EXPECT_EQ(due < second->starts_ms, !late);
    }
}

// Over the API: at the close, the round on the table is the round drawn,
// its result row is there and its seed is revealed.
TEST_F(DevServerRounds, TheResultIsPublishedWhenBettingCloses) {
    for (const QString& slug : CATALOG) {
        SCOPED_TRACE(slug.toStdString());
        DevServerConfig c = test_config();
        // Only betting and lock are given, so neither a result delay nor a lead is asked for and
        // the draw falls on the close.
        c.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS});
        start(c);
        token = login(PLAYER, PLAYER_PASS);
        const QJsonObject round = current_round(slug, token).value("round").toObject();
        const QString uuid = round.value("uuid").toString();
        const QString results_path = "/games/" + slug + "/results";
        const QString fairness_path = "/games/" + slug + "/rounds/" + uuid + "/fairness";

        // The last millisecond of betting: neither the result row nor the seed may show while bets
        // can still be placed.
        run_ms(BETTING_MS - 1);
        EXPECT_TRUE(get(results_path, token).object().value("data").toArray().isEmpty());
        EXPECT_TRUE(get(fairness_path, token).object().value("server_seed_reveal").isNull());

        run_ms(1);
        const QJsonObject now = current_round(slug, token);
        const QJsonObject same = now.value("round").toObject();
        EXPECT_EQ(same.value("uuid").toString(), uuid);
        // The round is settled while it is still the current one; it becomes the previous round
        // only when the lock is over.
        EXPECT_EQ(same.value("status").toString(), "settled");
        const QJsonArray rows = get(results_path, token).object().value("data").toArray();
        ASSERT_EQ(rows.size(), 1);
        const QJsonObject row = rows[0].toObject();
        EXPECT_EQ(row.value("round").toObject().value("uuid").toString(), uuid);
        // The draw is stamped with the scheduled close announced to the player beforehand.
        EXPECT_EQ(IsoTime::parse_ms(row.value("generated_at")), IsoTime::parse_ms(round.value("bet_closes_at")));
        EXPECT_FALSE(get(fairness_path, token).object().value("server_seed_reveal").toString().isEmpty());

        // The next round opens at the end of the lock with this one published.
        run_ms(LOCK_MS);
        const QJsonObject later = current_round(slug, token);
        EXPECT_EQ(later.value("round").toObject().value("status").toString(), "open");
        EXPECT_EQ(later.value("previous_round").toObject().value("uuid").toString(), uuid);
        EXPECT_EQ(later.value("previous_round").toObject().value("result_status").toString(), "published");
    }
}

// The games as the server runs them: each is drawn inside its lock.
TEST(DevGameCatalogSchedule, EveryGameIsDrawnInsideItsLock) {
    // Reads the schedules the catalog ships, not the short ones the other tests set up.
    for (const DevGameInfo& g : DevGameCatalog::games()) {
        SCOPED_TRACE(g.slug.toStdString());
        EXPECT_TRUE(g.schedule.valid());
        EXPECT_FALSE(g.schedule.late_draw);
        // Strictly less: a sum equal to the lock would publish at the very moment the next round
        // opens. A 1500 ms lead with no delay fits a 4000 ms lock.
        EXPECT_LT(g.schedule.draw_after_close_ms() + g.schedule.result_delay_ms, g.schedule.lock_ms);
    }
}

TEST_F(DevServerRounds, ResultsAreNewestFirstAndLimited) {
    for (int i = 0; i < 5; ++i) {
        run_ms(BETTING_MS + LOCK_MS);
        // Lets the server handle each round as it passes. Moving over all five at once could leave
        // some undrawn, as the long-jump test shows.
        server->catch_up();
    }
    // Leaves time for the result of round 5 to be published before the rows are read.
    run_ms(RESULT_MS);
    QUrlQuery q;
    q.addQueryItem("limit", "3");
    const QJsonArray rows = get("/games/spin-wheel-12/results", token, q).object().value("data").toArray();
    // Five rounds with a limit of 3 give rounds 5, 4 and 3: the limit drops the oldest ones.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject().value("round").toObject().value("round_number").toInt(), 5);
    EXPECT_EQ(rows[2].toObject().value("round").toObject().value("round_number").toInt(), 3);
    EXPECT_EQ(get("/games/spin-wheel-12/results", token).object().value("data").toArray().size(), 5);
}

// Every game of the catalog draws now; a table without rules still runs its
// rounds and leaves their results pending.
TEST_F(DevServerRounds, GamesWithoutDrawsRunRoundsButDrawNothing) {
    DevGameInfo info;
    info.slug = "no-draws";
    info.schedule = DevSchedule{BETTING_MS, LOCK_MS, RESULT_MS};
    // The null rules are the point of this test: the table must run its schedule without them.
    DevGameTable table(info, nullptr, 0, DevGullak(false, 1000, 100));
    EXPECT_TRUE(table.advance_to(BETTING_MS / 2).isEmpty());
    // By this time a table with rules would have drawn round 1; here the list stays empty and the
    // round waits as "result_pending".
    EXPECT_TRUE(table.advance_to(BETTING_MS + LOCK_MS + RESULT_MS).isEmpty());
    const DevRound* first = table.at(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(table.status(*first, BETTING_MS + LOCK_MS + RESULT_MS), "result_pending");
    EXPECT_EQ(DevGameTable::result_status(*first), "pending");
    EXPECT_TRUE(table.drawn(5).isEmpty());
    EXPECT_FALSE(table.gullak().enabled());
}

TEST_F(DevServerRounds, VoidRoundRefundsAndRefusesBets) {
    const QString uuid = open_round_uuid(WHEEL, token);
    ASSERT_EQ(place(WHEEL, token, bet_body(uuid, "4", "25.00", "sw-000000000000000000000001")).status, 201);
    // The stake is taken when the bet is placed, not at settlement: 25.00 is 2500 cents.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2500);

    // Without a uuid the call voids the round now on the table.
    ASSERT_TRUE(server->force_void(WHEEL));
    const QJsonObject o = current_round(WHEEL, token);
    // Voiding does not bring the next round forward; the void round keeps its place until its time
    // is over.
    EXPECT_EQ(o.value("round").toObject().value("uuid").toString(), uuid);
    EXPECT_EQ(o.value("round").toObject().value("status").toString(), "void");
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const DevReply late = place(WHEEL, token, bet_body(uuid, "5", "25.00", "sw-000000000000000000000002"));
    EXPECT_EQ(late.status, 422);
    EXPECT_TRUE(late.object().value("message").toString().contains("closed"));

    QUrlQuery q;
    q.addQueryItem("round", uuid);
    const QJsonObject bet = get("/player/bets", token, q).object().value("data").toArray()[0].toObject();
    EXPECT_EQ(bet.value("status").toString(), "void");
    // A void bet pays back its stake, so the payout is 25.00 with no win in it.
    EXPECT_EQ(bet.value("settlement").toObject().value("payout").toString(), "25.00");

    // Runs past the time at which the round would have been drawn, to show that it gets neither a
    // result row nor a second refund.
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    const QJsonObject after = current_round(WHEEL, token);
    EXPECT_EQ(after.value("previous_round").toObject().value("result_status").toString(), "void");
    EXPECT_TRUE(get("/games/spin-wheel-12/results", token).object().value("data").toArray().isEmpty());
    // A void round never reveals its seed, and cannot be voided into a draw.
    EXPECT_TRUE(get("/games/spin-wheel-12/rounds/" + uuid + "/fairness", token)
                    .object().value("server_seed_reveal").isNull());
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    // A round already drawn cannot be voided.
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    const QString drawn = current_round(WHEEL, token).value("previous_round").toObject().value("uuid").toString();
    // Names the round by uuid, as it is no longer the current one; the call reports the refusal by
    // returning false.
    EXPECT_FALSE(server->force_void(WHEEL, drawn));
}

TEST_F(DevServerRounds, DelayedResultStaysPendingUntilItsTime) {
    const QString uuid = open_round_uuid(WHEEL, token);
    ASSERT_TRUE(server->delay_result(WHEEL, 20000));
    // Stops 5000 ms into the 20000 ms of extra delay. The 15000 ms added later bring the clock to
    // its end.
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS + 5000);
    QJsonObject o = current_round(WHEEL, token);
    // The next round runs on time; only the result waits.
    EXPECT_EQ(o.value("round").toObject().value("status").toString(), "open");
    EXPECT_EQ(o.value("previous_round").toObject().value("result_status").toString(), "pending");
    EXPECT_TRUE(get("/games/spin-wheel-12/results", token).object().value("data").toArray().isEmpty());
    run_ms(15000);
    const QJsonArray rows = get("/games/spin-wheel-12/results", token).object().value("data").toArray();
    // Later rounds may have published in the meantime, so the count is only a minimum. Rows come
    // newest first, which puts the delayed round last.
    ASSERT_GE(rows.size(), 1);
    EXPECT_EQ(rows.last().toObject().value("round").toObject().value("uuid").toString(), uuid);
}

TEST_F(DevServerRounds, ASeededServerReplaysItsRoundsWhileAnUnseededOneNever) {
    // What a player sees of the first round: its id, its seed's hash and its draw.
    auto first_round = [&](quint64 seed) {
        DevServerConfig c = fast_config();
        c.random_seed = seed;
        start(c);
        token = login(PLAYER, PLAYER_PASS);
        const QJsonObject r = current_round("spin-wheel-12", token).value("round").toObject();
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
        const QJsonArray results = get("/games/spin-wheel-12/results", token).object().value("data").toArray();
        return r.value("uuid").toString() + ' ' + r.value("server_seed_hash").toString() + ' ' +
               QString::fromUtf8(QJsonDocument(results).toJson(QJsonDocument::Compact));
    };
    const QString seeded = first_round(7);
    // The rows carry generated_at, so equal strings need the same clock at the start as well as
    // the same draws.
    EXPECT_EQ(first_round(7), seeded);
    EXPECT_NE(first_round(8), seeded);
    // Seed 0 means unseeded: two such starts must differ, where two starts with 7 match.
    const QString unseeded = first_round(0);
    EXPECT_NE(first_round(0), unseeded);
    EXPECT_NE(unseeded, seeded);
}

TEST_F(DevServerRounds, AppUpdateSaysNoUpdate) {
    const QJsonObject d = server->call("GET", "/client/app-update").object().value("data").toObject();
    // The default is true, so a missing field fails the check instead of passing as "no update".
    EXPECT_FALSE(d.value("update_available").toBool(true));
    EXPECT_FALSE(d.value("force").toBool(true));
}

TEST_F(DevServerRounds, ALongJumpInTimeDoesNotReplayEveryRound) {
    // The LL suffix matters: the product is 2,592,000,000, more than a 32-bit int can hold.
    server->shift_time(30LL * 24 * 3600 * 1000);  // a month
    // Logs in after the jump, so the test does not depend on a month-old token.
    token = login(PLAYER, PLAYER_PASS);
    const QJsonObject o = current_round(WHEEL, token);
    EXPECT_EQ(o.value("round").toObject().value("status").toString(), "open");
    // Only rounds a player could have seen are drawn: the two announced
    // before the jump and the one just before the current round.
    const int current = o.value("round").toObject().value("round_number").toInt();
    QList<int> drawn;
    for (const QJsonValue& v : get("/games/spin-wheel-12/results", token).object().value("data").toArray())
        drawn << v.toObject().value("round").toObject().value("round_number").toInt();
    // If the current round were number 40, the list would be 39, 2, 1: newest first, with nothing
    // from the skipped stretch.
    EXPECT_EQ(drawn, (QList<int>{current - 1, 2, 1}));
}

}  // namespace
