/*
 * Drives the development server's wallet through its API: free points, the transaction list and
 * the shared pot called gullak. Each test runs against the server started in SetUp with PLAYER
 * logged in. Tests set balances, pots and time directly on the server object, then compare what
 * the API reports with what the server holds. Amounts are whole cents in C++ and decimal strings
 * in JSON, so 10000 matches "100.00". A round that is due is drawn when a request comes in, so
 * tests move time first, then make a request, and look at balances last.
 */
#include "dev_test_support.h"

#include "core/iso_time.h"
#include "core/points.h"

#include <QJsonArray>

namespace {

class DevServerWallet : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QJsonObject free_status() { return get("/wallet/free-points", token).object().value("data").toObject(); }
    // With no kind the field is left out of the body, which asks for the top-up; "daily" asks for
    // the daily bonus. The two have separate conditions: the status holds the top-up's fields at
    // its top level and the bonus's under "daily".
    DevReply claim(const QString& key, const QString& kind = {}) {
        QJsonObject body{{"idempotency_key", key}};
        if (!kind.isEmpty()) body.insert("kind", kind);
        return server->call("POST", "/wallet/free-points", body, token);
    }
    QString token;
};

TEST_F(DevServerWallet, DailyBonusOncePerDayAndKeysRepeatTheirAnswer) {
    EXPECT_TRUE(free_status().value("daily").toObject().value("eligible").toBool());
    const DevReply first = claim("free-000000000000000000000001", "daily");
    ASSERT_EQ(first.status, 201) << first.body.constData();
    // The start balance is 1000.00 (START_CENTS is 100000) and the bonus is 100.00.
    EXPECT_EQ(first.object().value("data").toObject().value("balance_after").toString(), "1100.00");
    // The same key again: the same answer, no second credit.
    const DevReply again = claim("free-000000000000000000000001", "daily");
    // A repeated key has to give 201 and the same bytes again, not an error about a duplicate.
    EXPECT_EQ(again.status, first.status);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS + 10000);
    // A new key the same day is refused, with the reason and the next time.
    const DevReply second = claim("free-000000000000000000000002", "daily");
    EXPECT_EQ(second.status, 422);
    const QJsonObject daily = free_status().value("daily").toObject();
    EXPECT_FALSE(daily.value("eligible").toBool());
    EXPECT_FALSE(daily.value("reason").toString().isEmpty());
    const qint64 next = IsoTime::parse_ms(daily.value("next_eligible_at"));
    EXPECT_GT(next, server->now_ms());
    // The next (UTC) day it is offered again.
    server->shift_time(next - server->now_ms());
    // A new login keeps the checks below independent of how long the first token lasts.
    token = login(PLAYER, PLAYER_PASS);
    EXPECT_TRUE(free_status().value("daily").toObject().value("eligible").toBool());
    EXPECT_EQ(claim("free-000000000000000000000003", "daily").status, 201);
}

TEST_F(DevServerWallet, TopUpOnlyBelowTheLine) {
    const QJsonObject s = free_status();
    EXPECT_TRUE(s.value("enabled").toBool());
    EXPECT_FALSE(s.value("eligible").toBool());
    EXPECT_EQ(s.value("balance_below").toString(), "100.00");
    EXPECT_EQ(claim("free-000000000000000000000010").status, 422);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);

    // 50.00 is under the 100.00 line, so the claim goes through and adds 500.00: 5000 + 50000 =
    // 55000 cents.
    server->set_balance(PLAYER, 5000);
    EXPECT_TRUE(free_status().value("eligible").toBool());
    const DevReply ok = claim("free-000000000000000000000011");
    ASSERT_EQ(ok.status, 201);
    EXPECT_EQ(server->balance(PLAYER), 5000 + 50000);
    // Once per 24 hours, even when the balance drops again.
    server->set_balance(PLAYER, 0);
    // A balance of 0 is under the line, so the refusal here comes from the waiting time and not
    // from the balance.
    EXPECT_EQ(claim("free-000000000000000000000012").status, 422);
    EXPECT_FALSE(free_status().value("next_eligible_at").toString().isEmpty());
    EXPECT_EQ(claim("not a key").status, 422);
}

TEST_F(DevServerWallet, TransactionsArePagedTypedAndAddUp) {
    server->set_balance(PLAYER, 5000);  // an adjustment
    // The adjustment to 50.00 has to come first: at the start balance of 1000.00 this claim would
    // be refused and its row would be missing below.
    claim("free-000000000000000000000020");
    const QString round = open_round_uuid(WHEEL, token);
    // Selections run 1 to 12 and start over, while the zero-padded counter gives each bet its own
    // key. The stakes take 220.00 of the 550.00 now in the wallet.
    for (int i = 0; i < 22; ++i) {
        const QJsonObject body = bet_body(round, QString::number(i % 12 + 1), "10.00",
                                          QString("sw-%1").arg(i, 24, 10, QChar('0')));
        ASSERT_EQ(place(WHEEL, token, body).status, 201);
    }
    QUrlQuery q1;
    q1.addQueryItem("page", "1");
    const QJsonObject p1 = get("/wallet/transactions", token, q1).object();
    const QJsonArray rows = p1.value("data").toArray();
    // One adjustment, one grant and 22 bets make 24 rows, newest first. Page 1 holds the latest 20
    // bets; page 2 holds the first two bets, then the grant, then the adjustment.
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(p1.value("meta").toObject().value("last_page").toInt(), 2);
    const QJsonObject newest = rows[0].toObject();
    EXPECT_EQ(newest.value("type").toString(), "BET");
    EXPECT_EQ(newest.value("metadata").toObject().value("game").toString(), WHEEL);
    const QJsonObject entry = newest.value("entries").toArray()[0].toObject();
    EXPECT_EQ(entry.value("direction").toString(), "debit");
    EXPECT_EQ(entry.value("amount").toString(), "10.00");
    EXPECT_EQ(Points::parse(entry.value("balance_after")), server->balance(PLAYER));
    QUrlQuery q2;
    q2.addQueryItem("page", "2");
    const QJsonArray older = get("/wallet/transactions", token, q2).object().value("data").toArray();
    ASSERT_EQ(older.size(), 4);
    EXPECT_EQ(older[3].toObject().value("type").toString(), "ADMIN_ADJUSTMENT");
    EXPECT_EQ(older[2].toObject().value("type").toString(), "FREE_GRANT");
    // Start + credits - debits, entry by entry.
    qint64 running = START_CENTS;
    // Runs from the oldest row to the newest, because each balance_after builds on the row before
    // it. In cents: 100000 - 95000 = 5000, + 50000 = 55000, then 54000 and 53000 after the two
    // bets.
    for (int i = int(older.size()) - 1; i >= 0; --i) {
        const QJsonObject e = older[i].toObject().value("entries").toArray()[0].toObject();
        running += (e.value("direction").toString() == "credit" ? 1 : -1) * Points::parse(e.value("amount"));
        EXPECT_EQ(Points::parse(e.value("balance_after")), running);
    }
}

TEST_F(DevServerWallet, GullakFillsArmsAndBurstsToTheRoundsPlayers) {
    const QString other = login(PLAYER2, PLAYER2_PASS);
    QJsonObject status = get("/games/spin-wheel-12/gullak/status", token).object().value("data").toObject();
    EXPECT_TRUE(status.value("enabled").toBool());
    EXPECT_EQ(status.value("state").toString(), "filling");
    EXPECT_TRUE(get("/games/spin-wheel-12/gullak/latest", token).object().value("data").isNull());

    // Stakes fill the pot: 2 % of 100.00.
    const QString round = open_round_uuid(WHEEL, token);
    ASSERT_EQ(place(WHEEL, token, bet_body(round, "1", "100.00", "sw-000000000000000000000001")).status, 201);
    status = get("/games/spin-wheel-12/gullak/status", token).object().value("data").toObject();
    EXPECT_EQ(status.value("pool_balance").toString(), "2.00");
    EXPECT_GT(status.value("progress_percent").toDouble(), 0.0);

    // 500.00 on top of the 2.00 from the first stake arms the pot.
    ASSERT_TRUE(server->fill_gullak(WHEEL, 50000));
    status = get("/games/spin-wheel-12/gullak/status", token).object().value("data").toObject();
    EXPECT_EQ(status.value("state").toString(), "armed");
    EXPECT_DOUBLE_EQ(status.value("progress_percent").toDouble(), 100.0);
    // Stakes still count once the pot is armed: 2 % of 10.00 adds 0.20. This bet also makes
    // PLAYER2 the second player to share the burst.
    ASSERT_EQ(place(WHEEL, other, bet_body(round, "2", "10.00", "sw-000000000000000000000002")).status, 201);
    // Read after both stakes are taken, so from here on the draw can only add to either balance.
    const qint64 ana_before = server->balance(PLAYER);
    const qint64 ben_before = server->balance(PLAYER2);

    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    const QJsonObject latest = get("/games/spin-wheel-12/gullak/latest", token).object().value("data").toObject();
    EXPECT_EQ(latest.value("round_uuid").toString(), round);
    EXPECT_EQ(latest.value("eligible_players").toInt(), 2);
    // 500.00 + 2.00 + 0.20 shared by two.
    EXPECT_EQ(latest.value("total_pool").toString(), "502.20");
    EXPECT_EQ(latest.value("player_reward").toString(), "251.10");
    const qint64 share = 25110;
    // Whatever the draw paid, the reward came on top as its own transaction.
    bool found = false;
    for (const auto& tx : server->wallets().transactions(PLAYER)) {
        if (tx.type == "GULLAK_REWARD") {
            found = true;
            EXPECT_EQ(tx.amount_cents, share);
        }
    }
    EXPECT_TRUE(found);
    // At least, not equal: a bet that wins the draw is paid in addition to the share.
    EXPECT_GE(server->balance(PLAYER), ana_before + share);
    EXPECT_GE(server->balance(PLAYER2), ben_before + share);
    const QJsonArray rewards = get("/player/gullak/rewards", other).object().value("data").toArray();
    ASSERT_EQ(rewards.size(), 1);
    EXPECT_EQ(rewards[0].toObject().value("game").toString(), WHEEL);
    EXPECT_EQ(rewards[0].toObject().value("amount").toString(), "251.10");
    EXPECT_EQ(rewards[0].toObject().value("eligible_players").toInt(), 2);
    // The burst empties the armed state, and the pot collects again for a later round.
    EXPECT_EQ(get("/games/spin-wheel-12/gullak/status", token).object().value("data").toObject()
                  .value("state").toString(), "filling");
}

TEST_F(DevServerWallet, ArmedPotWaitsForARoundWithPlayers) {
    server->fill_gullak(WHEEL, 60000);
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);  // nobody played
    // An armed pot does not burst on a round without bets, so there is still no latest burst to
    // report.
    EXPECT_TRUE(get("/games/spin-wheel-12/gullak/latest", token).object().value("data").isNull());
    const QString round = open_round_uuid(WHEEL, token);
    place(WHEEL, token, bet_body(round, "1", "10.00", "sw-000000000000000000000003"));
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    const QJsonObject latest = get("/games/spin-wheel-12/gullak/latest", token).object().value("data").toObject();
    EXPECT_EQ(latest.value("round_uuid").toString(), round);
    EXPECT_EQ(latest.value("eligible_players").toInt(), 1);
    const QString other = login(PLAYER2, PLAYER2_PASS);
    // The answer depends on who asks: the burst is visible to a player who had no bet in the
    // round, but with a null reward.
    EXPECT_TRUE(get("/games/spin-wheel-12/gullak/latest", other).object().value("data").toObject()
                    .value("player_reward").isNull());
    // A game that does not draw keeps no pot.
    DevGullak off(false, 1000, 100);
    off.contribute(100000);
    off.fill(5000);
    EXPECT_FALSE(off.armed());
    // The default of true makes a missing "enabled" field fail the check instead of passing as
    // false.
    EXPECT_FALSE(off.status_json().value("enabled").toBool(true));
    EXPECT_FALSE(server->fill_gullak("no-such-game", 1000));
}

}  // namespace
