// Titli Sorat as the local server plays it: draws pinned by the golden
// vectors, symbol bets, result rows, the fairness reply and settlement.
#include "dev_test_support.h"

#include "core/points.h"
#include "core/titli_sorat_rules.h"
#include "devserver/dev_titli_sorat_game.h"

#include <QFile>
#include <QJsonArray>

namespace {

// Also a character pointer, hence the QString at the head of each path built below.
constexpr auto SLUG = "titli-sorat-12";

// An unreadable file gives an empty object, which the minimum of 20 cases in the vector test turns
// into a failure.
QJsonObject golden() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/titli_sorat_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Logs in again for each test, because the token goes with the server that start() has just set
// up.
class DevServerTitliSorat : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerTitliSorat, DrawsMatchTheGoldenVectors) {
    const DevTitliSoratGame rules;
    const QJsonArray cases = golden().value("cases").toArray();
    // Stops the test if the vectors are missing or cut short; the loops below would otherwise pass
    // without checking anything.
    ASSERT_GE(cases.size(), 20);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        const DevDraw d = rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                     c.value("nonce").toInteger());
        EXPECT_EQ(d.code, c.value("symbol").toString());
        // Index, word and block are compared as JSON values, so their type has to match the
        // vectors too. Together they pin where in the stream the symbol was found, not only which
        // symbol came out.
        EXPECT_EQ(d.fairness_details.value("index"), c.value("index"));
        EXPECT_EQ(d.fairness_details.value("word"), c.value("word"));
        EXPECT_EQ(d.fairness_details.value("block"), c.value("block"));
    }
    for (const QJsonValue& v : golden().value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        const QJsonArray blocks = s.value("blocks").toArray();
        // Feeds the pick with scripted blocks in place of hashed ones. The block number and the
        // word show how far it had to read, so a pick that lands on the right symbol from the
        // wrong place still fails.
        const DevTitliSoratGame::Pick p =
            DevTitliSoratGame::pick([&](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); });
        EXPECT_EQ(p.index, s.value("index").toInt()) << s.value("name").toString().toStdString();
        EXPECT_EQ(p.block, s.value("block").toInt());
        EXPECT_EQ(p.word, s.value("word").toInt());
    }
}

TEST_F(DevServerTitliSorat, SymbolBetsAreCheckedLikeAnyOther) {
    const QString round = open_round_uuid(SLUG, token);
    // The amount is parsed from text, which lets the rows below state limits such as 9.99 and
    // 10000.01 as a player would type them.
    const auto body = [&](const QString& symbol, const QString& amount, const QString& key) {
        return TitliSoratRules::build_bet_payload(round, symbol, Points::parse(amount), key);
    };
    // An unknown symbol is reported under "selection", also when it is a number in text form. A
    // body of the number-bet kind fails earlier in meaning, on its "bet_type". The two amounts lie
    // one cent outside the limits.
    const struct {
        QJsonObject body;
        const char* field;
    } refused[] = {
        {body("Kite", "10.00", "bad-symbol-00001"), "selection"},
        {body("7", "10.00", "bad-symbol-00002"), "selection"},
        {bet_body(round, 7, "10.00", "bad-symbol-00003"), "bet_type"},
        {body("kite", "9.99", "too-small-00001"), "amount"},
        {body("kite", "10000.01", "too-large-00001"), "amount"},
    };
    for (const auto& c : refused) {
        const DevReply r = place(SLUG, token, c.body);
        EXPECT_EQ(r.status, 422) << r.body.constData();
        EXPECT_TRUE(r.object().value("errors").toObject().contains(c.field)) << r.body.constData();
    }
    // Five refusals must leave the balance untouched; only then is the valid bet placed.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const DevReply ok = place(SLUG, token, body("kite", "10.00", "good-kite-00001"));
    ASSERT_EQ(ok.status, 201) << ok.body.constData();
    // The reply repeats the chosen symbol as the spot, and settlement below relies on the two
    // being equal.
    EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), "kite");
}

TEST_F(DevServerTitliSorat, RoundsPublishTheirSymbolAndSettleEveryBet) {
    // Follows the balance over three rounds, so each round is checked on top of the result of the
    // one before.
    qint64 balance = START_CENTS;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const QJsonObject cr = current_round(SLUG, token);
        const RoundRecord current = RoundRecord::parse(cr.value("round").toObject());
        EXPECT_EQ(TitliSoratRules::multiplier_text(current), "11.00");
        // Three different symbols are backed, so at most one can win and a round without a winner
        // is possible. That is why no count of winning bets is checked here.
        for (const QString& s : {QString("rabbit"), QString("kite"), QString("rose")}) {
            const QString key = QString("r%1-%2-000000000").arg(n).arg(s);
            ASSERT_EQ(place(SLUG, token, TitliSoratRules::build_bet_payload(current.uuid, s, 1000, key)).status, 201);
        }
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        const QJsonObject row = get(QString("/games/") + SLUG + "/results", token).object().value("data").toArray()[0]
                                    .toObject();
        ASSERT_EQ(row.value("round").toObject().value("uuid").toString(), current.uuid);
        // Reads the symbol with the app's own rules; an empty text would mean that the app cannot
        // understand the server's row.
        const QString symbol = TitliSoratRules::result_symbol(ResultRecord::parse(row));
        ASSERT_FALSE(symbol.isEmpty()) << QJsonDocument(row).toJson().constData();

        const QJsonObject f =
            get(QString("/games/") + SLUG + "/rounds/" + current.uuid + "/fairness", token).object();
        // The check repeats the draw from the revealed seed, so the row, the fairness reply and
        // the app's own result must all name one symbol.
        const TitliSoratRules::Check check = TitliSoratRules::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_EQ(check.symbol, symbol);
        const QJsonObject details = f.value("details").toObject();
        EXPECT_EQ(details.value("derived_symbol").toString(), symbol);
        // The index must point at the same symbol in the app's list, so a different order on
        // either side would show here.
        EXPECT_EQ(details.value("index").toInt(), TitliSoratRules::index_of(symbol));
        EXPECT_EQ(details.value("algorithm").toString(), TitliSoratRules::ALGORITHM);

        balance -= 3 * 1000;
        for (const DevBet& b : server->play().bets().all()) {
            // Bets of earlier rounds are still in the store and were already added to the balance.
            if (b.round_uuid != current.uuid) continue;
            EXPECT_EQ(b.spot, b.selection);
            if (b.selection == symbol) {
                EXPECT_EQ(b.status, "won");
                // 1000 cents at 11.00 pay 11000, stake included. With 3000 staked, a round ends
                // 8000 cents up on a hit and 3000 down without one.
                EXPECT_EQ(b.payout_cents, 11000);
            } else {
                EXPECT_EQ(b.status, "lost") << b.selection.toStdString();
                EXPECT_EQ(b.payout_cents, 0);
            }
            balance += b.payout_cents;
        }
        EXPECT_EQ(server->balance(PLAYER), balance);
    }
}

TEST_F(DevServerTitliSorat, BeforeTheResultTheFairnessReplyHidesTheSeed) {
    const QString round = open_round_uuid(SLUG, token);
    const QJsonObject f = get(QString("/games/") + SLUG + "/rounds/" + round + "/fairness", token).object();
    EXPECT_TRUE(f.value("server_seed_reveal").isNull());
    // The derived symbol and its index are part of the details, so these have to stay empty while
    // bets are open.
    EXPECT_TRUE(f.value("details").toObject().isEmpty());
    const TitliSoratRules::Check check = TitliSoratRules::verify(FairnessRecord::parse(f));
    // The app must report that there is nothing to check yet, which is different from a check that
    // ran and did not match.
    EXPECT_FALSE(check.available);
    EXPECT_EQ(check.reason, TitliSoratRules::NOT_REVEALED);
}

}  // namespace
