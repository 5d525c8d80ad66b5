// The two dice-bowl games as the local server plays them: draws pinned by the
// golden vectors, symbol bets, result rows, the fairness reply and settlement.
#include "dev_test_support.h"

#include "core/bau_cua_rules.h"
#include "core/jhandi_munda_rules.h"
#include "core/points.h"
#include "devserver/dev_dice_bowl_game.h"

#include <QFile>
#include <QJsonArray>

namespace {

// One row per game lets the tests below run the same steps for both, with the differences held as
// data and function pointers.
struct DiceGame {
    QString slug;
    // Name of the game's list inside the golden vector file.
    const char* word;
    // Member under which round and result details keep this game's own data.
    QString details_key;
    int dice;
    // Fewest dice that must show a symbol for its bet to win. One is enough with three dice, while
    // the six-dice game needs two.
    int min_match;
    FairnessCheck (*verify)(const FairnessRecord&);
    // Gives a symbol's position in the outcome code, which the settlement test uses to read how
    // many dice showed it.
    int (*face_of)(const QString&);
    DevDiceBowlGame (*rules)();
};
const DiceGame GAMES[] = {
    {"bau-cua-ca-cop", "bau", "bau_cua_ca_cop", 3, 1, &BauCuaRules::verify, &BauCuaRules::face_of,
     &DevDiceBowlGame::bau_cua_ca_cop},
    {"jhandi-munda", "jhandi", "jhandi_munda", 6, 2, &JhandiMundaRules::verify, &JhandiMundaRules::face_of,
     &DevDiceBowlGame::jhandi_munda},
};

// A file that cannot be opened gives an empty array. The caller demands at least 10 cases, so a
// missing file fails the test instead of letting the loop pass with nothing compared.
QJsonArray golden(const char* word) {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/dice_bowl_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object().value("games").toObject().value(word).toArray();
}

// Differs from bet_body in its bet_type, which must be "symbol" for these games; the refusal test
// sends a bet_body to show that the other type is turned down.
QJsonObject symbol_bet(const QString& round, const QString& symbol, const QString& amount, const QString& key) {
    return QJsonObject{{"round_uuid", round}, {"bet_type", "symbol"}, {"selection", symbol},
                       {"amount", amount}, {"idempotency_key", key}};
}

class DevServerDiceBowl : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerDiceBowl, DrawsMatchTheGoldenVectors) {
    for (const DiceGame& g : GAMES) {
        const QJsonArray cases = golden(g.word);
        ASSERT_GE(cases.size(), 10) << g.word;
        const DevDiceBowlGame rules = g.rules();
        for (const QJsonValue& v : cases) {
            const QJsonObject c = v.toObject();
            // The draw depends on the two seeds and the nonce alone, so recorded inputs must give
            // the recorded code and dice.
            const DevDraw d = rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                         c.value("nonce").toInteger());
            EXPECT_EQ(d.code, c.value("code").toString()) << g.word;
            // The same dice go into the result and the fairness details. Both are compared with
            // the vector, so the two cannot drift apart.
            EXPECT_EQ(d.result_details.value(g.details_key).toObject().value("dice"), c.value("symbols")) << g.word;
            EXPECT_EQ(d.fairness_details.value("dice"), c.value("symbols")) << g.word;
        }
    }
}

TEST_F(DevServerDiceBowl, SymbolBetsAreCheckedLikeAnyOther) {
    for (const DiceGame& g : GAMES) {
        SCOPED_TRACE(g.slug.toStdString());
        const QString round = open_round_uuid(g.slug, token);
        // The symbol has to exist in the game under test, or the type and amount cases would be
        // refused for their selection instead.
        const QString symbol = g.slug == "bau-cua-ca-cop" ? "crab" : "pan";
        // "Crab" with a capital is refused although the three-dice game takes "crab", so symbols
        // are matched by exact case. The amounts lie one cent outside the minimum, the maximum and
        // the balance.
        const struct {
            QJsonObject body;
            const char* field;
        } refused[] = {
            {symbol_bet(round, "tiger", "10.00", "bad-symbol-0001"), "selection"},
            {symbol_bet(round, "Crab", "10.00", "bad-symbol-0002"), "selection"},
            {bet_body(round, symbol, "10.00", "bad-type-000001"), "bet_type"},
            {symbol_bet(round, symbol, "9.99", "too-small-00001"), "amount"},
            {symbol_bet(round, symbol, "10000.01", "too-large-00001"), "amount"},
            // More than the balance of 1,000 points.
            {symbol_bet(round, symbol, "1000.01", "too-poor-000001"), "amount"},
        };
        for (const auto& c : refused) {
            const DevReply r = place(g.slug, token, c.body);
            EXPECT_EQ(r.status, 422) << r.body.constData();
            EXPECT_TRUE(r.object().value("errors").toObject().contains(c.field)) << r.body.constData();
        }
        EXPECT_EQ(server->balance(PLAYER), START_CENTS);
        const DevReply ok = place(g.slug, token, symbol_bet(round, symbol, "10.00", "good-" + g.slug));
        ASSERT_EQ(ok.status, 201) << ok.body.constData();
        EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), symbol);
        // The accepted bet has taken 10.00, so the next game gets a fresh server; otherwise its
        // check for an untouched balance would fail.
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
}

TEST_F(DevServerDiceBowl, RoundPublishesItsDiceAndSettlesEverySymbol) {
    for (const DiceGame& g : GAMES) {
        SCOPED_TRACE(g.slug.toStdString());
        // A new server for each game means that bets().all() further down holds this game's six
        // bets and no others.
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
        const QJsonObject cr = current_round(g.slug, token);
        const QJsonObject multipliers =
            cr.value("round").toObject().value("details").toObject().value(g.details_key).toObject().value(
                "multipliers").toObject();
        // One multiplier for each winning count from min_match up to all dice: 3 - 1 + 1 = 3
        // entries, m1 to m3, and 6 - 2 + 1 = 5 entries, m2 to m6.
        ASSERT_EQ(multipliers.size(), g.dice - g.min_match + 1);
        EXPECT_TRUE(multipliers.contains("m" + QString::number(g.min_match)));
        EXPECT_TRUE(multipliers.contains("m" + QString::number(g.dice)));
        const QString round = cr.value("round").toObject().value("uuid").toString();
        // The dice count serves to tell the games apart here: 3 means the bau cua symbols,
        // otherwise the jhandi munda ones.
        const auto& symbols = g.dice == 3 ? BauCuaRules::SYMBOLS : JhandiMundaRules::SYMBOLS;
        for (const QString& s : symbols)
            ASSERT_EQ(place(g.slug, token, symbol_bet(round, s, "12.34", "each-" + s + "-000000")).status, 201);
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        const QJsonObject row = get("/games/" + g.slug + "/results", token).object().value("data").toArray()[0]
                                    .toObject();
        const QJsonValue code = row.value("winning_outcome").toObject().value("code");
        ASSERT_TRUE(code.isString());
        const QJsonArray dice = row.value("details").toObject().value(g.details_key).toObject().value("dice").toArray();
        ASSERT_EQ(dice.size(), g.dice);
        // The app's reading of the row and its device check both accept it.
        const ResultRecord record = ResultRecord::parse(row);
        const int number = g.dice == 3 ? BauCuaRules::history_number(record) : JhandiMundaRules::history_number(record);
        EXPECT_GE(number, 0);
        const QJsonObject f = get("/games/" + g.slug + "/rounds/" + round + "/fairness", token).object();
        // The check works from the published fairness reply, as a device would, and not from the
        // server's internal state.
        const FairnessCheck check = g.verify(FairnessRecord::parse(f));
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_EQ(f.value("details").toObject().value("dice"), QJsonValue(dice));

        qint64 paid = 0;
        for (const DevBet& b : server->play().bets().all()) {
            // The code holds one digit per symbol, the number of dice that showed it. If the digit
            // at the crab's position is 2, then k is 2 and a crab bet is paid by "m2".
            const int k = code.toString().at(g.face_of(b.selection)).digitValue();
            EXPECT_EQ(b.spot, b.selection);
            EXPECT_EQ(b.winning_number, code.toString());
            // A single matching die wins in the three-dice game but loses in the six-dice game,
            // where min_match is 2.
            if (k >= g.min_match) {
                EXPECT_EQ(b.status, "won") << b.selection.toStdString();
                const QString m = multipliers.value("m" + QString::number(k)).toString();
                EXPECT_EQ(b.payout_cents, Points::multiply(1234, m));
            } else {
                EXPECT_EQ(b.status, "lost") << b.selection.toStdString();
                EXPECT_EQ(b.payout_cents, 0);
            }
            paid += b.payout_cents;
        }
        // Six stakes of 12.34 cost 74.04. Several symbols can win in one round, so the payouts are
        // summed instead of expecting a single winner.
        EXPECT_EQ(server->balance(PLAYER), START_CENTS - 6 * 1234 + paid);
    }
}

TEST_F(DevServerDiceBowl, VoidRoundRefundsSymbolBets) {
    for (const DiceGame& g : GAMES) {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
        const QString round = open_round_uuid(g.slug, token);
        const QString symbol = g.dice == 3 ? BauCuaRules::SYMBOLS[0] : JhandiMundaRules::SYMBOLS[0];
        ASSERT_EQ(place(g.slug, token, symbol_bet(round, symbol, "25.00", "void-me-0000001")).status, 201);
        // The round is voided while it is open and already holds a bet, so there is a stake to
        // give back.
        ASSERT_TRUE(server->force_void(g.slug));
        // Running on through the usual end of the round shows that settlement leaves the void bet
        // alone. A second refund or a payout on top would push the balance past its starting
        // value.
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
        EXPECT_EQ(server->balance(PLAYER), START_CENTS) << g.slug.toStdString();
        ASSERT_EQ(server->play().bets().all().size(), 1u);
        EXPECT_EQ(server->play().bets().all().front().status, "void") << g.slug.toStdString();
    }
}

}  // namespace
