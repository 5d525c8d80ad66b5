// Duziv Uver 12 as the local server plays it: draws pinned by the golden
// vectors, card bets, result rows, the fairness reply and settlement.
#include "dev_test_support.h"

#include "core/lucky_card_rules.h"
#include "core/points.h"
#include "devserver/dev_lucky_card_game.h"

#include <QFile>
#include <QJsonArray>

namespace {

// Checks the local card game at two levels. The first test calls DevLuckyCardGame directly, with
// golden seeds and with ready-made blocks; the others log in, bet through the server, run the
// round to its end and read back the result row, the fairness reply and the stored bets. The app's
// LuckyCardRules parses and verifies those replies, so card codes and spot names must agree on
// both sides. Bets have to go in while their round is open, and results are read once run_ms() has
// passed all three phases.
constexpr auto SLUG = "lucky-card-12";

// A missing vector file gives an empty object instead of an error; the size check in the draw test
// turns that into a failure.
QJsonObject golden() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/lucky_card_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

class DevServerLuckyCard : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerLuckyCard, DrawsMatchTheGoldenVectors) {
    const DevLuckyCardGame rules;
    const QJsonArray cases = golden().value("cases").toArray();
    // Stops the test on an empty or cut-down file, where the loop would otherwise check little or
    // nothing and still pass.
    ASSERT_GE(cases.size(), 40);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        const DevDraw d = rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                     c.value("nonce").toInteger());
        const QJsonObject w = c.value("word").toObject();
        EXPECT_EQ(d.code, c.value("card").toString());
        EXPECT_EQ(d.label, LuckyCardRules::card_name(d.code));
        EXPECT_EQ(d.result_details.value("lucky_card").toObject().value("card").toString(), d.code);
        EXPECT_EQ(d.fairness_details.value("derived_card").toString(), d.code);
        // Index, word and block pin how the card was reached, so a draw that lands on the right
        // card by another path still fails.
        EXPECT_EQ(d.fairness_details.value("index").toInt(), w.value("index").toInt());
        EXPECT_EQ(d.fairness_details.value("word").toInt(), w.value("word").toInt());
        EXPECT_EQ(d.fairness_details.value("block").toInt(), w.value("block").toInt());
    }
    // These vectors supply the blocks themselves, with no seeds involved. pick() asks for block b
    // by number and gets its bytes decoded from hex, which tests the choice apart from the way
    // blocks are derived.
    for (const QJsonValue& v : golden().value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        const QJsonArray blocks = s.value("blocks").toArray();
        const DevLuckyCardGame::Pick p = DevLuckyCardGame::pick(
            [&](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); });
        // value() gives an empty string for an index outside the list, so a bad index shows up as
        // a mismatch under the stream's name and not as a crash.
        EXPECT_EQ(DevLuckyCardGame::cards().value(p.index), s.value("card").toString())
            << s.value("name").toString().toStdString();
    }
}

TEST_F(DevServerLuckyCard, OnlyCardBetsAreTaken) {
    const QString round = open_round_uuid(SLUG, token);
    const auto body = [&](const QString& type, const QJsonValue& selection, const char* key) {
        return QJsonObject{{"round_uuid", round}, {"bet_type", type}, {"selection", selection},
                           {"amount", "10.00"}, {"idempotency_key", key}};
    };
    // Codes are matched by case and JSON type: "qs" is refused while "QS" is taken below, and the
    // number 5 is no card. "AS" is well formed but not one of this game's cards. Suit and rank are
    // no bet types here; a suit reaches the server as single card bets.
    const struct {
        QJsonObject body;
        const char* field;
    } refused[] = {
        {body("suit", "hearts", "bad-type-000001"), "bet_type"},
        {body("rank", "Q", "bad-type-000002"), "bet_type"},
        {body("card", "qs", "bad-card-000001"), "selection"},
        {body("card", "AS", "bad-card-000002"), "selection"},
        {body("card", 5, "bad-card-000003"), "selection"},
    };
    for (const auto& c : refused) {
        const DevReply r = place(SLUG, token, c.body);
        EXPECT_EQ(r.status, 422) << r.body.constData();
        EXPECT_TRUE(r.object().value("errors").toObject().contains(c.field)) << r.body.constData();
    }
    // Checked before the good bet takes its stake, so that any change could come only from a
    // refused one.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const DevReply ok = place(SLUG, token, LuckyCardRules::build_bet_payload(round, "card:QS", 1000, "good-card-00001"));
    ASSERT_EQ(ok.status, 201) << ok.body.constData();
    EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), "card:QS");
}

TEST_F(DevServerLuckyCard, RoundsPublishTheirCardAndPayOnlyThatCard) {
    qint64 balance = START_CENTS;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const QJsonObject cr = current_round(SLUG, token);
        const RoundRecord current = RoundRecord::parse(cr.value("round").toObject());
        EXPECT_EQ(LuckyCardRules::multipliers(current).value("card"), "11.00");
        // A whole suit spread into its three card bets, as the screen sends it.
        const QString suit = LuckyCardRules::SUITS[size_t(n)];
        // Round n plays the suit at index n.
        const QStringList spots = LuckyCardRules::spread_spots(LuckyCardRules::suit_spot(suit));
        for (const QString& spot : spots) {
            // mid(5) drops "card:", so "card:QS" in round 0 gives the key "r0-QS-0000000000". A
            // distinct key keeps each bet from being answered as a retry.
            const QString key = QString("r%1-%2-0000000000").arg(n).arg(spot.mid(5));
            ASSERT_EQ(place(SLUG, token, LuckyCardRules::build_bet_payload(current.uuid, spot, 1000, key)).status, 201);
        }
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        const QJsonObject row = get(QString("/games/") + SLUG + "/results", token).object().value("data").toArray()[0]
                                    .toObject();
        ASSERT_EQ(row.value("round").toObject().value("uuid").toString(), current.uuid);
        const QString card = LuckyCardRules::result_card(ResultRecord::parse(row));
        // An empty card means the app could not read the row; stopping here prints the row and
        // avoids comparing bets with an empty code.
        ASSERT_FALSE(card.isEmpty()) << QJsonDocument(row).toJson().constData();

        const QJsonObject f =
            get(QString("/games/") + SLUG + "/rounds/" + current.uuid + "/fairness", token).object();
        const FairnessCheck check = LuckyCardRules::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_EQ(check.derived_outcome, card);
        EXPECT_EQ(f.value("details").toObject().value("algorithm").toString(), LuckyCardRules::ALGORITHM);

        // Three stakes of 1000 go out. If the drawn card is in the suit, 11000 comes back and the
        // round gains 8000; if not, it costs 3000. The payout already includes the winning stake.
        balance -= 3 * 1000;
        for (const DevBet& b : server->play().bets().all()) {
            // Earlier rounds' bets are still in the list and were counted in their own pass, so
            // they must be skipped.
            if (b.round_uuid != current.uuid) continue;
            const bool won = b.selection == card;
            EXPECT_EQ(b.status, won ? "won" : "lost") << b.selection.toStdString();
            EXPECT_EQ(b.payout_cents, won ? 11000 : 0);
            balance += b.payout_cents;
        }
        EXPECT_EQ(server->balance(PLAYER), balance);
    }
}

}  // namespace
