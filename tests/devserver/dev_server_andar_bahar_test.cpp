// Andar Bahar as the local server plays it: decks and deals pinned by the
// golden vectors, the joker shown at round open, side bets, result rows, the
// fairness reply and settlement by side.
#include "dev_test_support.h"

#include "core/andar_bahar_rules.h"
#include "core/points.h"
#include "devserver/dev_andar_bahar_game.h"

#include <QFile>
#include <QJsonArray>

namespace {

constexpr auto SLUG = "andar-bahar";

QJsonObject golden() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/andar_bahar_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Keeps the order, so a deck compares card by card with the QStringList from the game.
QStringList texts(const QJsonValue& list) {
    QStringList out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toString());
    return out;
}

class DevServerAndarBahar : public DevServerTest {
protected:
    // The login needs the running server, so start comes first. Each test then has a fresh server
    // and a token for it.
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerAndarBahar, DecksAndDealsMatchTheGoldenVectors) {
    // Used directly, without the server: the seed, client seed and nonce are all that the calls
    // below are given.
    const DevAndarBaharGame rules;
    const QJsonArray cases = golden().value("cases").toArray();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        const QString seed = c.value("server_seed").toString(), client = c.value("client_seed").toString();
        const qint64 nonce = c.value("nonce").toInteger();
        const QJsonObject deal = c.value("deal").toObject();
        SCOPED_TRACE(seed.toStdString());
        EXPECT_EQ(DevAndarBaharGame::deck(seed, client, nonce), texts(c.value("deck")));
        const DevDraw d = rules.draw(seed, client, nonce);
        // The deal comes back in two places that must agree: result_details, nested under the
        // game's key for the result row, and fairness_details, flat, for the fairness reply.
        EXPECT_EQ(d.code, deal.value("winner").toString());
        const QJsonObject row = d.result_details.value("andar_bahar").toObject();
        EXPECT_EQ(row.value("cards"), deal.value("cards"));
        EXPECT_EQ(row.value("joker"), deal.value("joker"));
        EXPECT_EQ(row.value("winning_card"), deal.value("winning_card"));
        EXPECT_EQ(row.value("cards_dealt"), deal.value("cards_dealt"));
        EXPECT_EQ(d.fairness_details.value("derived_winner"), deal.value("winner"));
        EXPECT_EQ(d.fairness_details.value("cards"), deal.value("cards"));
        // The joker shown at open is the first card of the same deck.
        EXPECT_EQ(rules.round_details_for(seed, client, nonce).value("andar_bahar").toObject().value("joker"),
                  deal.value("joker"));
    }
    for (const QJsonValue& v : golden().value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        const QJsonArray blocks = s.value("blocks").toArray();
        // deck_of takes its bytes from a callback by block number, so a stream from the file can
        // be dealt without a seed that produces it.
        const QStringList deck = DevAndarBaharGame::deck_of(
            [&](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); });
        EXPECT_EQ(deck, texts(s.value("deck"))) << s.value("name").toString().toStdString();
    }
}

TEST_F(DevServerAndarBahar, SideBetsAreCheckedLikeAnyOther) {
    const QString round = open_round_uuid(SLUG, token);
    // The side goes into the body as given, so the refusals below come from the server.
    // Points::parse turns "10.00" into the cents that the payload builder takes.
    const auto body = [&](const QString& side, const QString& amount, const QString& key) {
        return AndarBaharRules::build_bet_payload(round, side, Points::parse(amount), key);
    };
    // Sides match by exact lower-case text: other capitals, a number, another word of the game and
    // an empty string are all refused.
    for (const char* bad : {"Andar", "ANDAR", "1", "joker", ""}) {
        // Each attempt has its own idempotency key, so no reply can be a repeat of an earlier one.
        const DevReply r = place(SLUG, token, body(bad, "10.00", QString("bad-side-%1-000").arg(bad)));
        EXPECT_EQ(r.status, 422) << r.body.constData();
        EXPECT_TRUE(r.object().value("errors").toObject().contains("bet_type")) << r.body.constData();
    }
    // A refused bet must not take its stake.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const DevReply ok = place(SLUG, token, body("bahar", "10.00", "good-bahar-0001"));
    ASSERT_EQ(ok.status, 201) << ok.body.constData();
    EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), "bahar");
}

TEST_F(DevServerAndarBahar, RoundsShowTheJokerDealAndSettleBySide) {
    // Carried across all three rounds, so a wrong payout in one round also shows in the later
    // ones.
    qint64 balance = START_CENTS;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // The joker is read while betting is open and kept, to be compared later with the result
        // row and with the re-derivation.
        const QJsonObject cr = current_round(SLUG, token);
        const RoundRecord current = RoundRecord::parse(cr.value("round").toObject());
        const QJsonObject game = AndarBaharRules::round_details(current);
        EXPECT_EQ(AndarBaharRules::multiplier_text(game, "andar"), "1.90");
        EXPECT_EQ(AndarBaharRules::multiplier_text(game, "bahar"), "2.00");
        const QString joker = game.value("joker").toString();
        EXPECT_TRUE(AndarBaharRules::is_card(joker)) << joker.toStdString();
        // Betting on both sides makes each round give one winner and one loser, whichever side the
        // deal favours.
        for (const QString& s : AndarBaharRules::SIDES) {
            const QString key = QString("r%1-%2-000000000").arg(n).arg(s);
            ASSERT_EQ(place(SLUG, token, AndarBaharRules::build_bet_payload(current.uuid, s, 1000, key)).status, 201);
        }
        // Passes through betting, lock and result, so the row is out and the bets are settled
        // before the checks below.
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        const QJsonObject row = get(QString("/games/") + SLUG + "/results", token).object().value("data").toArray()[0]
                                    .toObject();
        // The first row must belong to this round; otherwise the deal would be compared with the
        // wrong joker.
        ASSERT_EQ(row.value("round").toObject().value("uuid").toString(), current.uuid);
        const ResultRecord result = ResultRecord::parse(row);
        const QJsonObject deal = AndarBaharRules::result_deal(result);
        ASSERT_FALSE(deal.isEmpty()) << QJsonDocument(row).toJson().constData();
        EXPECT_EQ(deal.value("joker").toString(), joker);
        const QJsonArray cards = deal.value("cards").toArray();
        ASSERT_FALSE(cards.isEmpty());
        // The deal ends with the card that decides it, so the side of the last card is the winner.
        EXPECT_EQ(cards.last().toObject().value("side").toString(), result.code);
        EXPECT_EQ(deal.value("cards_dealt").toInt(), cards.size());

        const QJsonObject f =
            get(QString("/games/") + SLUG + "/rounds/" + current.uuid + "/fairness", token).object();
        // The device rules work from the fairness reply alone, which ties the seed shown there to
        // the winner and joker published in the result row.
        const AndarBaharRules::Check check = AndarBaharRules::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_EQ(check.derived_winner, result.code);
        EXPECT_EQ(check.joker, joker);
        EXPECT_EQ(f.value("details").toObject().value("derived_winner").toString(), result.code);
        EXPECT_EQ(f.value("details").toObject().value("algorithm").toString(), AndarBaharRules::ALGORITHM);

        int won = 0;
        // Both stakes leave the balance, then payouts come back with the stake included: 1000 at
        // 1.90 pays 1900, and 1000 at 2.00 pays 2000. A round won by andar therefore costs 100 in
        // all, and one won by bahar costs nothing.
        balance -= 2 * 1000;
        for (const DevBet& b : server->play().bets().all()) {
            // The list also holds bets of earlier rounds, whose payouts are already in the
            // balance; counting them again would break the sum.
            if (b.round_uuid != current.uuid) continue;
            EXPECT_EQ(b.spot, b.bet_type);
            if (b.bet_type == result.code) {
                ++won;
                EXPECT_EQ(b.status, "won");
                EXPECT_EQ(b.payout_cents, result.code == "andar" ? 1900 : 2000);
            } else {
                EXPECT_EQ(b.status, "lost");
                EXPECT_EQ(b.payout_cents, 0);
            }
            balance += b.payout_cents;
        }
        // Guards against a loop that found no bet, where the checks inside would never run.
        EXPECT_EQ(won, 1);
        EXPECT_EQ(server->balance(PLAYER), balance);
    }
}

TEST_F(DevServerAndarBahar, BeforeTheResultTheFairnessReplyHidesTheSeedAndTheDeal) {
    const QString round = open_round_uuid(SLUG, token);
    const QJsonObject f = get(QString("/games/") + SLUG + "/rounds/" + round + "/fairness", token).object();
    // isNull is false for a missing key, so the reply must carry the key with an explicit null.
    EXPECT_TRUE(f.value("server_seed_reveal").isNull());
    EXPECT_TRUE(f.value("details").toObject().isEmpty());
    const AndarBaharRules::Check check = AndarBaharRules::verify(FairnessRecord::parse(f));
    // An unrevealed seed is reported as unavailable with its own reason, so the player is not told
    // that the round failed the check.
    EXPECT_FALSE(check.available);
    EXPECT_EQ(check.reason, AndarBaharRules::NOT_REVEALED);
}

}  // namespace
