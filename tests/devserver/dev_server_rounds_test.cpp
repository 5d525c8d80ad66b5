#include "dev_test_support.h"

#include "core/iso_time.h"
#include "core/seeded_outcome.h"
#include "devserver/dev_game_table.h"
#include "engine/crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

const QStringList CATALOG = {
    "10-ka-dam",     "european-roulette", "american-roulette", "horse-race",   "jhandi-munda",
    "bau-cua-ca-cop", "spin-wheel-12",    "andar-bahar",       "7-up-7-down",  "lucky-3-dice",
    "lucky-12-ball", "titli-sorat-12",    "lucky-card-12",     "ping-pong",
};
const QStringList NUMBER_GAMES = {"spin-wheel-12", "lucky-12-ball", "ping-pong", "10-ka-dam"};
const QStringList DICE_GAMES = {"bau-cua-ca-cop", "jhandi-munda", "7-up-7-down", "lucky-3-dice"};
const QStringList ROULETTE_GAMES = {"european-roulette", "american-roulette"};
const QStringList SYMBOL_GAMES = {"titli-sorat-12"};
const QStringList CARD_GAMES = {"andar-bahar", "lucky-card-12"};
const QStringList RACE_GAMES = {"horse-race"};

class DevServerRounds : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerRounds, CatalogListsTheFourteenGames) {
    const QJsonArray open_list = server->call("GET", "/games").object().value("data").toArray();
    QStringList codes;
    for (const QJsonValue& g : open_list) codes << g.toObject().value("code").toString();
    EXPECT_EQ(codes, CATALOG);

    server->set_game_enabled(PLAYER, "horse-race", false);
    const QJsonArray mine = get("/player/games", token).object().value("data").toArray();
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
    EXPECT_EQ(get("/games/no-such-game/current-round", token).status, 404);
}

TEST_F(DevServerRounds, EveryGameServesBackToBackRoundsWithTiming) {
    for (const QString& slug : CATALOG) {
        SCOPED_TRACE(slug.toStdString());
        const QJsonObject o = current_round(slug, token);
        const qint64 now = IsoTime::parse_ms(o.value("timing").toObject().value("server_now").toString());
        EXPECT_EQ(now, server->now_ms());
        const QJsonObject game = o.value("game").toObject();
        EXPECT_EQ(game.value("minimum_bet").toString(), "10.00");
        EXPECT_EQ(game.value("maximum_bet").toString(), "10000.00");
        const QJsonObject round = o.value("round").toObject();
        const QJsonObject next = o.value("next_round").toObject();
        EXPECT_EQ(round.value("status").toString(), "open");
        EXPECT_EQ(next.value("status").toString(), "scheduled");
        EXPECT_EQ(next.value("round_number").toInt(), round.value("round_number").toInt() + 1);
        EXPECT_EQ(IsoTime::parse_ms(next.value("starts_at")), IsoTime::parse_ms(round.value("ends_at")));
        EXPECT_EQ(IsoTime::parse_ms(round.value("bet_closes_at")) - IsoTime::parse_ms(round.value("starts_at")),
                  BETTING_MS);
        // The commitment of the next round is public before its betting opens.
        EXPECT_EQ(next.value("server_seed_hash").toString().size(), 64);
        EXPECT_EQ(game.contains("winning_mode"), NUMBER_GAMES.contains(slug) || DICE_GAMES.contains(slug) ||
                                                  ROULETTE_GAMES.contains(slug) || SYMBOL_GAMES.contains(slug) ||
                                                  CARD_GAMES.contains(slug) || RACE_GAMES.contains(slug));
    }
}

TEST_F(DevServerRounds, RoundGoesThroughItsStatusesAndPublishesItsResult) {
    for (const QString& slug : NUMBER_GAMES) {
        SCOPED_TRACE(slug.toStdString());
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
        const QJsonObject first = current_round(slug, token).value("round").toObject();
        const QString uuid = first.value("uuid").toString();
        const QString hash = first.value("server_seed_hash").toString();
        const QString fairness_path = "/games/" + slug + "/rounds/" + uuid + "/fairness";
        // Before the draw the seed stays secret.
        EXPECT_TRUE(get(fairness_path, token).object().value("server_seed_reveal").isNull());

        run_ms(BETTING_MS);
        EXPECT_EQ(current_round(slug, token).value("round").toObject().value("status").toString(), "bet_locked");
        run_ms(LOCK_MS);
        QJsonObject o = current_round(slug, token);
        EXPECT_NE(o.value("round").toObject().value("uuid").toString(), uuid);
        QJsonObject prev = o.value("previous_round").toObject();
        EXPECT_EQ(prev.value("uuid").toString(), uuid);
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
        ASSERT_EQ(rows.size(), 1);
        const QJsonObject row = rows[0].toObject();
        EXPECT_EQ(row.value("round").toObject().value("uuid").toString(), uuid);
        EXPECT_EQ(row.value("winner_mode").toString(), "fair");
        const QString code = row.value("winning_outcome").toObject().value("code").toString();

        // Fairness: the revealed seed hashes to the commitment and re-derives the code.
        const QJsonObject f = get(fairness_path, token).object();
        const QString seed = f.value("server_seed_reveal").toString();
        EXPECT_EQ(Crypto::sha256_hex(seed.toUtf8()), hash);
        EXPECT_EQ(f.value("winning_outcome").toString(), code);
        EXPECT_EQ(f.value("winner_mode").toString(), "fair");
        const QString client = f.value("client_seed").toString();
        const qint64 nonce = f.value("nonce").toInteger();
        const QJsonArray outcomes = f.value("verification").toObject().value("outcomes").toArray();
        const int count = slug == "10-ka-dam" ? 10 : 12;
        ASSERT_EQ(outcomes.size(), count);
        if (slug == "10-ka-dam") {
            EXPECT_EQ(outcomes[int(SeededOutcome::list_index(seed, client, nonce, count))].toString(), code);
        } else {
            const QString word = slug == "spin-wheel-12" ? "wheel" : slug == "ping-pong" ? "animal" : "ball";
            EXPECT_EQ(QString::number(SeededOutcome::index(seed, client, nonce, word, count) + 1), code);
            EXPECT_EQ(f.value("details").toObject().value("derived_number").toInt(), code.toInt());
        }
    }
}

TEST_F(DevServerRounds, ResultsAreNewestFirstAndLimited) {
    for (int i = 0; i < 5; ++i) {
        run_ms(BETTING_MS + LOCK_MS);
        server->catch_up();
    }
    run_ms(RESULT_MS);
    QUrlQuery q;
    q.addQueryItem("limit", "3");
    const QJsonArray rows = get("/games/spin-wheel-12/results", token, q).object().value("data").toArray();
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
    DevGameTable table(info, nullptr, 0, DevGullak(false, 1000, 100));
    EXPECT_TRUE(table.advance_to(BETTING_MS / 2).isEmpty());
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
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2500);

    ASSERT_TRUE(server->force_void(WHEEL));
    const QJsonObject o = current_round(WHEEL, token);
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
    EXPECT_EQ(bet.value("settlement").toObject().value("payout").toString(), "25.00");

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
    EXPECT_FALSE(server->force_void(WHEEL, drawn));
}

TEST_F(DevServerRounds, DelayedResultStaysPendingUntilItsTime) {
    const QString uuid = open_round_uuid(WHEEL, token);
    ASSERT_TRUE(server->delay_result(WHEEL, 20000));
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS + 5000);
    QJsonObject o = current_round(WHEEL, token);
    // The next round runs on time; only the result waits.
    EXPECT_EQ(o.value("round").toObject().value("status").toString(), "open");
    EXPECT_EQ(o.value("previous_round").toObject().value("result_status").toString(), "pending");
    EXPECT_TRUE(get("/games/spin-wheel-12/results", token).object().value("data").toArray().isEmpty());
    run_ms(15000);
    const QJsonArray rows = get("/games/spin-wheel-12/results", token).object().value("data").toArray();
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
    EXPECT_EQ(first_round(7), seeded);
    EXPECT_NE(first_round(8), seeded);
    const QString unseeded = first_round(0);
    EXPECT_NE(first_round(0), unseeded);
    EXPECT_NE(unseeded, seeded);
}

TEST_F(DevServerRounds, AppUpdateSaysNoUpdate) {
    const QJsonObject d = server->call("GET", "/client/app-update").object().value("data").toObject();
    EXPECT_FALSE(d.value("update_available").toBool(true));
    EXPECT_FALSE(d.value("force").toBool(true));
}

TEST_F(DevServerRounds, ALongJumpInTimeDoesNotReplayEveryRound) {
    server->shift_time(30LL * 24 * 3600 * 1000);  // a month
    token = login(PLAYER, PLAYER_PASS);
    const QJsonObject o = current_round(WHEEL, token);
    EXPECT_EQ(o.value("round").toObject().value("status").toString(), "open");
    EXPECT_LE(get("/games/spin-wheel-12/results", token).object().value("data").toArray().size(), 2);
}

}  // namespace
