/*
 * Checks how bets are refused, stored, settled and listed by a development server that runs inside
 * the test process. Tests start from a logged-in player and an open wheel round, send bets as JSON
 * bodies, and compare the replies with the server's own balance and ledger. The clock moves when a
 * test runs it forward, which closes rounds, settles stakes and ages tokens. A test that restarts
 * the server or lets an hour pass must fetch a new token or round before it bets again.
 */
#include "dev_test_support.h"

#include "core/iso_time.h"
#include "core/points.h"

#include <QJsonArray>

namespace {

// The fixture's token and round belong to the server started in SetUp. They go stale together when
// a test calls start() again.
class DevServerBets : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
        round = open_round_uuid(WHEEL, token);
    }
    // Pads n with zeros to 24 digits, so key(7) is "sw-" and 23 zeros before the 7, 27 characters
    // in all. Equal numbers give equal keys, which the retry tests build on.
    static QString key(int n) { return QString("sw-%1").arg(n, 24, 10, QChar('0')); }
    // A reply without a data array also comes out as an empty array, so a test that cares about
    // the status has to call get() itself.
    QJsonArray my_bets(const QUrlQuery& q) { return get("/player/bets", token, q).object().value("data").toArray(); }
    QString token;
    QString round;
};

// Each body is wrong in one chosen way, and the error must be filed under the member that caused
// it. The wording counts as well, because the client reads some texts as a reason to stop betting.
TEST_F(DevServerBets, RefusalsAre422WithTheTextsTheAppTellsApart) {
    struct Case {
        const char* name;
        QJsonObject body;
        QString field;
        // Empty means the text must avoid the stopping words instead of containing something.
        QString must_contain;  // lower case
    };
    // Starts from a valid bet and changes one member, so a refusal has one cause. Undefined
    // removes the member. The cases share key(900), so a refused bet must not use up its key, or
    // the next case would meet a conflict instead of a 422.
    auto with = [&](const char* member, const QJsonValue& v) {
        QJsonObject b = bet_body(round, "7", "10.00", key(900));
        if (v.isUndefined()) b.remove(member); else b.insert(member, v);
        return b;
    };
    // The amounts sit one cent outside their limits: 9.99, 10000.01 and 1000.01. 10000.01 is also
    // more than the player owns, yet its text may not mention the balance, so the range has to be
    // checked before the wallet.
    const Case cases[] = {
        {"selection 0", with("selection", "0"), "selection", ""},
        {"selection 13", with("selection", "13"), "selection", ""},
        {"selection text", with("selection", "seven"), "selection", ""},
        {"selection fraction", with("selection", 7.5), "selection", ""},
        {"selection missing", with("selection", QJsonValue::Undefined), "selection", ""},
        {"multiplier sent", with("multiplier", "12.00"), "multiplier", ""},
        {"payout sent", with("payout", "100.00"), "payout", ""},
        {"bet type", with("bet_type", "color"), "bet_type", ""},
        {"amount junk", with("amount", "ten"), "amount", ""},
        {"amount three decimals", with("amount", "10.005"), "amount", ""},
        {"below minimum", with("amount", "9.99"), "amount", ""},
        {"above maximum", with("amount", "10000.01"), "amount", ""},
        {"short balance", with("amount", "1000.01"), "amount", "insufficient"},
        {"no key", with("idempotency_key", QJsonValue::Undefined), "idempotency_key", ""},
        {"bad key", with("idempotency_key", "short"), "idempotency_key", ""},
        {"unknown round", with("round_uuid", "00000000-0000-0000-0000-000000000000"), "round_uuid", ""},
    };
    for (const Case& c : cases) {
        const DevReply r = place(WHEEL, token, c.body);
        EXPECT_EQ(r.status, 422) << c.name;
        const QJsonObject errors = r.object().value("errors").toObject();
        EXPECT_TRUE(errors.value(c.field).isArray()) << c.name << " " << r.body.constData();
        const QString text = errors.value(c.field).toArray().first().toString().toLower();
        if (!c.must_contain.isEmpty()) {
            EXPECT_TRUE(text.contains(c.must_contain)) << c.name;
        } else {
            // Only the short balance and the closed round may read as stopping texts.
            EXPECT_FALSE(text.contains("closed") || text.contains("balance") || text.contains("insufficient"))
                << c.name << ": " << text.toStdString();
        }
    }
    // The empty ledger says more than the balance does: a debit that was taken and then given back
    // would leave the balance right but show up as entries.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    EXPECT_TRUE(server->wallets().transactions(PLAYER).isEmpty());

    // A closed round (locked, then over) is refused with "closed".
    run_ms(BETTING_MS);
    for (int i = 0; i < 2; ++i) {
        const DevReply r = place(WHEEL, token, bet_body(round, "7", "10.00", key(901 + i)));
        EXPECT_EQ(r.status, 422);
        EXPECT_TRUE(r.object().value("errors").toObject().value("round_uuid").toArray().first()
                        .toString().toLower().contains("closed"));
        // The first pass meets the round while it is locked. This step carries the clock past lock
        // and result, so the second pass meets it when it is over.
        run_ms(LOCK_MS + RESULT_MS);
    }
    // Betting on the announced next round before it opens is refused too.
    const QString next = current_round(WHEEL, token).value("next_round").toObject().value("uuid").toString();
    // The uuid is one the server has itself announced, so being known is not enough for a bet; the
    // round must be open.
    EXPECT_EQ(place(WHEEL, token, bet_body(next, "7", "10.00", key(905))).status, 422);
}

// The body is valid each time, so the status comes from the caller: 401 when the token no longer
// counts, 403 when the account may not bet.
TEST_F(DevServerBets, RefusedCallersNeverReachTheBet) {
    const QJsonObject body = bet_body(round, "7", "10.00", key(1));
    const QString staff = login(STAFF, STAFF_PASS);
    EXPECT_EQ(place(WHEEL, staff, body).status, 403);
    // A separate login supplies the token to revoke, with the round still open, so a 401 can be
    // due to nothing but the revocation.
    const QString revoked = login(PLAYER, PLAYER_PASS);
    server->call("POST", "/auth/revoke", {}, revoked);
    EXPECT_EQ(place(WHEEL, revoked, body).status, 401);
    start(fast_config());
    const QString expiring = login(PLAYER, PLAYER_PASS);
    // One hour, 3,600,000 ms, outlives the token and the round. The next line therefore finds an
    // open round with a new login, which leaves the old token as the sole reason for refusal.
    run_ms(3600 * 1000);
    round = open_round_uuid(WHEEL, login(PLAYER, PLAYER_PASS));
    EXPECT_EQ(place(WHEEL, expiring, bet_body(round, "7", "10.00", key(1))).status, 401);
    // The login after this still works; it is the bet that gets 403, so the switch is per player
    // and game and does not block the account.
    server->set_game_enabled(PLAYER, WHEEL, false);
    EXPECT_EQ(place(WHEEL, login(PLAYER, PLAYER_PASS), bet_body(round, "7", "10.00", key(1))).status, 403);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
}

// 201 marks a newly made bet and 200 a repeat that returns the stored one. The uuid shows whether
// two replies speak of the same bet.
TEST_F(DevServerBets, SameKeyIsTheSameBetWithOneDebit) {
    const QJsonObject body = bet_body(round, "7", "25.00", key(1));
    const DevReply first = place(WHEEL, token, body);
    ASSERT_EQ(first.status, 201) << first.body.constData();
    const QJsonObject bet = first.object().value("data").toObject();
    EXPECT_EQ(bet.value("status").toString(), "pending");
    EXPECT_EQ(bet.value("spot").toString(), "number:7");
    EXPECT_EQ(bet.value("total_stake").toString(), "25.00");
    EXPECT_EQ(bet.value("idempotency_key").toString(), key(1));
    EXPECT_EQ(bet.value("round").toObject().value("uuid").toString(), round);
    EXPECT_EQ(bet.value("game").toObject().value("slug").toString(), WHEEL);

    const DevReply again = place(WHEEL, token, body);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.object().value("data").toObject().value("uuid"), bet.value("uuid"));
    // Also after betting has closed: the client is confirming, not betting.
    run_ms(BETTING_MS + 1);
    // The key must be looked up before the round's state is checked, or this confirmation would be
    // refused as closed.
    EXPECT_EQ(place(WHEEL, token, body).object().value("data").toObject().value("uuid"), bet.value("uuid"));
    // Three identical requests cost one stake: 25.00 is 2500 cents, taken once.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2500);
    // The same key for another bet is a conflict, not a second bet.
    EXPECT_EQ(place(WHEEL, token, bet_body(round, "8", "25.00", key(1))).status, 409);
    // Keys belong to their player: another player's same key is a bet of its own.
    const QString other = login(PLAYER2, PLAYER2_PASS);
    // The first round has stopped taking bets by now, so the other player bets in a later one.
    run_ms(LOCK_MS);
    const QString next = open_round_uuid(WHEEL, other);
    const DevReply theirs = place(WHEEL, other, bet_body(next, "7", "25.00", key(1)));
    EXPECT_EQ(theirs.status, 201);
    EXPECT_NE(theirs.object().value("data").toObject().value("uuid"), bet.value("uuid"));
}

// The stored selection is the cleaned form, "7" for "07". A retry has to be compared in that form
// too, since comparing the raw "07" with "7" would turn an honest retry into a conflict.
TEST_F(DevServerBets, RetryOfANormalisedSelectionIsTheSameBet) {
    // Each body is sent twice: the second is an identical retry.
    const struct {
        const char* name;
        QJsonValue selection;
        const char* stored;
    } cases[] = {
        {"leading zero", "07", "7"},
        {"two leading zeros", "007", "7"},
        {"json number", 7, "7"},
    };
    // Counting starts at 40 so that the cases use keys 41, 42 and 43. The conflict checks at the
    // end rely on key(41) being the "07" bet.
    int n = 40;
    for (const auto& c : cases) {
        const QJsonObject body = bet_body(round, c.selection, "10.00", key(++n));
        const DevReply first = place(WHEEL, token, body);
        ASSERT_EQ(first.status, 201) << c.name;
        EXPECT_EQ(first.object().value("data").toObject().value("selection").toString(), c.stored) << c.name;
        const DevReply again = place(WHEEL, token, body);
        EXPECT_EQ(again.status, 200) << c.name << " " << again.body.constData();
        EXPECT_EQ(again.object().value("data").toObject().value("uuid"),
                  first.object().value("data").toObject().value("uuid")) << c.name;
    }
    // Six requests were sent but three bets made, at 1000 cents each.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * 1000);
    // The same key with another number (or one the rules refuse) is still a conflict.
    EXPECT_EQ(place(WHEEL, token, bet_body(round, "08", "10.00", key(41))).status, 409);
    // With an unused key, 13 is refused with 422. Here the answer is 409, so the key is compared
    // before the selection is checked against the rules.
    EXPECT_EQ(place(WHEEL, token, bet_body(round, "13", "10.00", key(41))).status, 409);
}

TEST_F(DevServerBets, SameKeyConcurrentlyOverHttpIsOneBet) {
    const QJsonObject body = bet_body(round, "3", "40.00", key(7));
    QList<QNetworkReply*> replies;
    // All six requests are started before the event loop is pumped, so they are outstanding
    // together and none waits for another's reply.
    for (int i = 0; i < 6; ++i) replies << start_request("POST", "/games/spin-wheel-12/bets", body, token);
    ASSERT_TRUE(pump_until([&]() {
        for (auto* r : replies) if (!r->isFinished()) return false;
        return true;
    }));
    QSet<QString> uuids;
    int created = 0;
    for (auto* r : replies) {
        const WireReply w = read(r);
        // Which request makes the bet is left open, as arrival order is not fixed. The counts
        // below demand one 201 and one uuid among the six.
        EXPECT_TRUE(w.status == 200 || w.status == 201) << w.status;
        if (w.status == 201) ++created;
        uuids.insert(w.json().value("data").toObject().value("uuid").toString());
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(uuids.size(), 1);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 4000);
}

// Covering all twelve numbers makes the total independent of the draw: 12 x 12.34 = 148.08 goes
// out and 11 x 12.34 = 135.74 comes back, a loss of 12.34 whichever number wins.
TEST_F(DevServerBets, SettlementPaysStakeTimesMultiplierAndNothingElse) {
    // One bet on every number: exactly one wins.
    for (int n = 1; n <= 12; ++n)
        ASSERT_EQ(place(WHEEL, token, bet_body(round, QString::number(n), "12.34", key(n))).status, 201);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 12 * 1234);
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    QUrlQuery q;
    q.addQueryItem("game", WHEEL);
    q.addQueryItem("round", round);
    const QJsonArray bets = my_bets(q);
    ASSERT_EQ(bets.size(), 12);
    // Row 0 is taken as the round just played, and each bet's winning_number is then held against
    // its code.
    const QString code = get("/games/spin-wheel-12/results", token).object().value("data").toArray()[0]
                             .toObject().value("winning_outcome").toObject().value("code").toString();
    int won = 0;
    for (const QJsonValue& v : bets) {
        const QJsonObject b = v.toObject();
        const QJsonObject s = b.value("settlement").toObject();
        EXPECT_EQ(s.value("winning_number").toString(), code);
        if (b.value("selection").toString() == code) {
            ++won;
            EXPECT_EQ(b.value("status").toString(), "won");
            // The payout is the whole amount credited, 135.74 for a stake of 12.34. The stake is
            // not added on top.
            EXPECT_EQ(s.value("payout").toString(), Points::to_api(Points::multiply(1234, "11.00")));
        } else {
            EXPECT_EQ(b.value("status").toString(), "lost");
            EXPECT_EQ(s.value("payout").toString(), "0.00");
        }
    }
    EXPECT_EQ(won, 1);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 12 * 1234 + 11 * 1234);
    const auto txs = server->wallets().transactions(PLAYER);
    // The ledger lists the latest entry first. Its balance equals the wallet's, so no money moved
    // after the win was credited.
    EXPECT_EQ(txs.first().type, "WIN");
    EXPECT_EQ(txs.first().balance_after_cents, server->balance(PLAYER));
}

// Ten numbers at 10.00 cost 100.00 and the one winner returns 90.00, so the player ends 10.00 down
// whatever is drawn.
TEST_F(DevServerBets, TenKaDamPaysItsFlatMultiplier) {
    const QString r = open_round_uuid("10-ka-dam", token);
    EXPECT_EQ(current_round("10-ka-dam", token).value("game").toObject().value("flat_multiplier").toString(), "9.00");
    for (int n = 1; n <= 10; ++n) {
        const QJsonObject body = bet_body(r, QString::number(n), "10.00", QString("tkd-%1").arg(n, 24, 10, QChar('0')));
        ASSERT_EQ(place("10-ka-dam", token, body).status, 201);
    }
    // 11 is a valid number on the wheel but not here, so the range must come from the game. This
    // is sent before the clock moves, while the round is still open.
    EXPECT_EQ(place("10-ka-dam", token, bet_body(r, "11", "10.00", key(99))).status, 422);
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 10 * 1000 + 9 * 1000);
}

TEST_F(DevServerBets, PlayerBetsPageAndFilter) {
    // 25 bets over three rounds of two games, an hour apart.
    const qint64 t0 = server->now_ms();
    int k = 0;
    QStringList rounds;
    for (int hour = 0; hour < 3; ++hour) {
        const QString wheel_round = open_round_uuid(WHEEL, token);
        rounds << wheel_round;
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(place(WHEEL, token, bet_body(wheel_round, QString::number(i + 1), "10.00", key(++k))).status, 201);
        const QString ball_round = open_round_uuid("lucky-12-ball", token);
        // The third hour gets no ball bet. That makes 8 + 8 + 7 = 23 bets, which fill one page of
        // 20 and leave 3 for the second, and 2 bets for the ball game.
        if (hour < 2) {
            ASSERT_EQ(place("lucky-12-ball", token, bet_body(ball_round, "5", "10.00", key(++k))).status, 201);
        }
        run_ms(3600 * 1000);
        // The token has run out after the hour, so the next pass and the queries after the loop
        // need a new one.
        token = login(PLAYER, PLAYER_PASS);
    }
    ASSERT_EQ(k, 23);
    // Another player's bets never show.
    const QString other = login(PLAYER2, PLAYER2_PASS);
    ASSERT_EQ(place(WHEEL, other, bet_body(open_round_uuid(WHEEL, other), "1", "10.00", key(500))).status, 201);

    QUrlQuery page1;
    const QJsonObject p1 = get("/player/bets", token, page1).object();
    EXPECT_EQ(p1.value("data").toArray().size(), 20);
    EXPECT_EQ(p1.value("meta").toObject().value("current_page").toInt(), 1);
    EXPECT_EQ(p1.value("meta").toObject().value("last_page").toInt(), 2);
    QUrlQuery page2;
    page2.addQueryItem("page", "2");
    const QJsonArray p2 = get("/player/bets", token, page2).object().value("data").toArray();
    ASSERT_EQ(p2.size(), 3);
    // Newest first, and the pages do not overlap.
    EXPECT_EQ(p1.value("data").toArray()[0].toObject().value("idempotency_key").toString(), key(23));
    // With key(23) first on page one, key(1) last on page two and sizes of 20 and 3, the two pages
    // cover the whole list.
    EXPECT_EQ(p2.last().toObject().value("idempotency_key").toString(), key(1));
    QUrlQuery beyond;
    beyond.addQueryItem("page", "9");
    EXPECT_TRUE(my_bets(beyond).isEmpty());

    QUrlQuery by_game;
    by_game.addQueryItem("game", "lucky-12-ball");
    EXPECT_EQ(my_bets(by_game).size(), 2);
    QUrlQuery by_round;
    by_round.addQueryItem("game", WHEEL);
    by_round.addQueryItem("round", rounds[1]);
    EXPECT_EQ(my_bets(by_round).size(), 7);

    // The second hour only, in the app's own forms of bounds.
    QUrlQuery hour2;
    // The first 19 characters end at the whole second. Cutting the fraction moves the bound back
    // by less than a second, so the second hour's bets stay inside and the first hour's stay an
    // hour outside.
    hour2.addQueryItem("from", IsoTime::to_iso(t0 + 3600 * 1000).left(19) + "Z");
    // One millisecond before the third hour's bets, which leaves the 7 + 1 of the second hour.
    hour2.addQueryItem("to", IsoTime::to_iso(t0 + 2 * 3600 * 1000 - 1));
    EXPECT_EQ(my_bets(hour2).size(), 8);
    QUrlQuery since;
    // Both bounds are inclusive: this one starts at the instant of the third hour's bets and still
    // finds all 7, and the next ends at t0 and still finds the first 8.
    since.addQueryItem("from", IsoTime::to_iso(t0 + 2 * 3600 * 1000));
    EXPECT_EQ(my_bets(since).size(), 7);
    QUrlQuery until;
    until.addQueryItem("to", IsoTime::to_iso(t0));
    EXPECT_EQ(my_bets(until).size(), 8);
    QUrlQuery bad;
    bad.addQueryItem("from", "yesterday");
    EXPECT_EQ(get("/player/bets", token, bad).status, 422);
}

TEST_F(DevServerBets, PagesFarBeyondTheLastAreEmpty) {
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(place(WHEEL, token, bet_body(round, QString::number(i + 1), "10.00", key(i + 1))).status, 201);
    // Pages whose offset wraps in 32 bits to the end, into the first page or to its start.
    const struct {
        // With the offset as (page - 1) * per_page, 2147483646 x 20 wraps to -40 and 214748364 x
        // 20 = 4294967280 wraps to -16. 268435456 x 16 and 67108864 x 64 are exactly 2^32 and wrap
        // to 0, which would show page one again.
        const char* page;
        const char* per_page;
    } cases[] = {{"2147483647", "20"}, {"214748365", "20"}, {"268435457", "16"}, {"67108865", "64"}};
    for (const char* path : {"/player/bets", "/wallet/transactions"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " page " + c.page + " per_page " + c.per_page);
            QUrlQuery q;
            q.addQueryItem("page", c.page);
            q.addQueryItem("per_page", c.per_page);
            const DevReply r = get(path, token, q);
            ASSERT_EQ(r.status, 200) << r.body.constData();
            EXPECT_TRUE(r.object().value("data").toArray().isEmpty()) << r.body.constData();
            // The total is the same however far the page lies. It is 5 for both lists, since each
            // bet made one stake entry and no round has been settled yet.
            EXPECT_EQ(r.object().value("meta").toObject().value("total").toInt(), 5);
        }
    }
}

}  // namespace
