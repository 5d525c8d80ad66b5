// Lucky 3 Dice as the local server plays it: draws and winners pinned by the
// golden vectors, its bets, result rows, the fairness reply and settlement.
#include "dev_test_support.h"
#include "golden_vectors.h"

#include "core/lucky_dice_rules.h"
#include "core/points.h"
#include "devserver/dev_lucky_dice_game.h"

#include <QJsonArray>

namespace {

// Compares the server's dice game with the app's LuckyDiceRules, from single draws to a settled
// round. The golden test and the triples test call DevLuckyDiceGame without placing bets, using
// spec_of() to turn the app's spot names into server bet specs. The other two go through the
// server: one checks which bodies are taken and how they are named, the other bets on every spot
// of one round and follows the money to the final balance. Throughout, an empty string from
// win_multiplier() means that the bet lost.
constexpr auto SLUG = "lucky-3-dice";

QJsonObject golden() { return golden_vectors("lucky_dice_vectors.json"); }

// Builds bodies that the app's own builder would not send. An Undefined selection leaves the key
// out, which is how a bet without a selection looks and also how a total with its number missing
// is tested.
QJsonObject lucky_bet(const QString& round, const QString& type, const QJsonValue& selection, const QString& amount,
                      const QString& key) {
    QJsonObject body{{"round_uuid", round}, {"bet_type", type}, {"amount", amount}, {"idempotency_key", key}};
    if (!selection.isUndefined()) body.insert("selection", selection);
    return body;
}

// Uses the app's parser to fill the server's bet spec, so win_multiplier() can be asked about any
// app spot without placing a bet.
DevBetSpec spec_of(const QString& spot) {
    const LuckyDiceRules::Spot s = LuckyDiceRules::parse_spot(spot);
    return DevBetSpec{s.type, s.selection, spot};
}

class DevServerLuckyDice : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerLuckyDice, DrawsAndWinnersMatchTheGoldenVectors) {
    const QJsonArray cases = golden().value("cases").toArray();
    ASSERT_GE(cases.size(), 16);
    const DevLuckyDiceGame rules;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c.value("base").toString().toStdString());
        const DevDraw d =
            rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(), c.value("nonce").toInteger());
        EXPECT_EQ(d.code, c.value("code").toString());
        EXPECT_EQ(d.result_details.value("lucky_3_dice").toObject().value("dice"), c.value("dice"));
        EXPECT_EQ(d.fairness_details.value("dice"), c.value("dice"));
        EXPECT_EQ(d.fairness_details.value("sum"), c.value("sum"));
        // Collected in all_spots() order. QStringList equality depends on order, so the vectors
        // must list their winning spots in that same order.
        QStringList won;
        for (const QString& spot : LuckyDiceRules::all_spots())
            if (!rules.win_multiplier(spec_of(spot), d).isEmpty()) won.append(spot);
        QStringList expected;
        for (const QJsonValue& s : c.value("winning_spots").toArray()) expected.append(s.toString());
        EXPECT_EQ(won, expected);
    }
}

TEST_F(DevServerLuckyDice, BetsAreCheckedAndNamedByTheAppsSpots) {
    const QString round = open_round_uuid(SLUG, token);
    // Totals run from 3 to 18, so "2" and "19" are the nearest misses on either side. "+7" is
    // refused although a plain number parser would read it as 7, and bet types are case-sensitive.
    // The last two rows have a valid spot and fail on the amount alone.
    const struct {
        QJsonObject body;
        const char* field;
    } refused[] = {
        {lucky_bet(round, "triple", QJsonValue::Undefined, "10.00", "bad-type-000001"), "bet_type"},
        {lucky_bet(round, "Small", QJsonValue::Undefined, "10.00", "bad-type-000002"), "bet_type"},
        {lucky_bet(round, "total", "19", "10.00", "bad-total-00001"), "selection"},
        {lucky_bet(round, "total", "2", "10.00", "bad-total-00002"), "selection"},
        {lucky_bet(round, "total", "+7", "10.00", "bad-total-00003"), "selection"},
        {lucky_bet(round, "total", QJsonValue::Undefined, "10.00", "bad-total-00004"), "selection"},
        {lucky_bet(round, "big", QJsonValue::Undefined, "9.99", "too-small-00001"), "amount"},
        {lucky_bet(round, "big", QJsonValue::Undefined, "1000.01", "too-poor-000001"), "amount"},
    };
    for (const auto& c : refused) {
        const DevReply r = place(SLUG, token, c.body);
        EXPECT_EQ(r.status, 422) << r.body.constData();
        EXPECT_TRUE(r.object().value("errors").toObject().contains(c.field)) << r.body.constData();
    }
    // Must run before the accepted bets below, which lower the balance.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const struct {
        QJsonObject body;
        const char* spot;
    } taken[] = {
        {LuckyDiceRules::build_bet_payload(round, "total:9", 1000, "good-total-0001"), "total:9"},
        {LuckyDiceRules::build_bet_payload(round, "odd", 1000, "good-odd-000001"), "odd"},
        // A whole number and a leading zero name the same total.
        {lucky_bet(round, "total", 12, "10.00", "good-total-0002"), "total:12"},
        {lucky_bet(round, "total", "07", "10.00", "good-total-0003"), "total:7"},
    };
    for (const auto& c : taken) {
        // The reply's spot is the normal form of what was sent: the number 12 becomes "total:12"
        // and "07" becomes "total:7".
        const DevReply ok = place(SLUG, token, c.body);
        ASSERT_EQ(ok.status, 201) << ok.body.constData();
        EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), c.spot);
    }
}

TEST_F(DevServerLuckyDice, RoundPublishesItsDiceAndSettlesEverySpot) {
    const QJsonObject cr = current_round(SLUG, token);
    EXPECT_EQ(cr.value("game").toObject().value("flat_multiplier").toString(), "2.00");
    const RoundRecord round = RoundRecord::parse(cr.value("round"));
    const QMap<QString, QString> multipliers = LuckyDiceRules::multipliers(round);
    // Sixteen totals, 3 to 18, and the four even-money spots.
    ASSERT_EQ(multipliers.size(), 20);
    for (const QString& kind : LuckyDiceRules::EVEN_MONEY) EXPECT_EQ(multipliers.value(kind), "2.00");
    // Rarer totals pay more, and the table is symmetric about 10.5.
    for (int t = 3; t <= 10; ++t) {
        // Multiplier keys use an underscore where spots use a colon. The mirror of t is 21 - t, so
        // 3 pairs with 18 and 10 with 11.
        const QString m = multipliers.value("total_" + QString::number(t));
        EXPECT_EQ(m, multipliers.value("total_" + QString::number(21 - t)));
        // Compares each total with the one below it, so it starts at 4. Equal neighbours are
        // allowed, and the symmetry check above carries the order over to 11 to 18.
        if (t > 3) EXPECT_LE(Points::parse(m), Points::parse(multipliers.value("total_" + QString::number(t - 1))));
    }
    // The idempotency key is made from the spot with its colon replaced, so "total:9" gives
    // "each-total-9". The copy is needed because replace() changes the string in place and spot is
    // const.
    for (const QString& spot : LuckyDiceRules::all_spots())
        ASSERT_EQ(place(SLUG, token, LuckyDiceRules::build_bet_payload(round.uuid, spot, 1000, "each-" + QString(spot).replace(":", "-"))).status,
                  201)
            << spot.toStdString();
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

    const QJsonObject row =
        get(QString("/games/") + SLUG + "/results", token).object().value("data").toArray()[0].toObject();
    const LuckyDiceRules::Roll roll = LuckyDiceRules::result_roll(ResultRecord::parse(row));
    // Without readable dice the checks below would have nothing to compare with, so the test stops
    // and prints the row.
    ASSERT_FALSE(roll.is_empty()) << QJsonDocument(row).toJson().constData();
    const QJsonObject f = get(QString("/games/") + SLUG + "/rounds/" + round.uuid + "/fairness", token).object();
    const LuckyDiceRules::Check check = LuckyDiceRules::verify(FairnessRecord::parse(f));
    EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
    // The dice recomputed from the fairness reply must be those in the results list, in the same
    // order and not just with the same sum.
    EXPECT_EQ(check.dice, roll.dice);
    EXPECT_EQ(f.value("details").toObject().value("algorithm").toString(), LuckyDiceRules::ALGORITHM);

    qint64 paid = 0;
    // No filter by round is needed: this server was started for this test, which bets in one round
    // only.
    for (const DevBet& b : server->play().bets().all()) {
        SCOPED_TRACE(b.spot.toStdString());
        EXPECT_EQ(b.winning_number, LuckyDiceRules::code_of(roll.dice));
        // The app's rule decides what should have won, and the server's stored status and payout
        // are checked against it.
        if (LuckyDiceRules::wins(b.spot, roll.dice)) {
            EXPECT_EQ(b.status, "won");
            EXPECT_EQ(b.payout_cents,
                      Points::multiply(1000, multipliers.value(LuckyDiceRules::multiplier_key(b.spot))));
        } else {
            EXPECT_EQ(b.status, "lost");
            EXPECT_EQ(b.payout_cents, 0);
        }
        paid += b.payout_cents;
    }
    // Twenty stakes of 1000 went out and the payouts, stakes included, came back. After 4-4-4, for
    // example, paid would hold the payout of total:12 alone, because a triple loses the even-money
    // spots.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 20 * 1000 + paid);
}

TEST_F(DevServerLuckyDice, TriplesLoseTheEvenMoneySpots) {
    const DevLuckyDiceGame rules;
    for (int face = 1; face <= 6; ++face) {
        // A hand-made draw with nothing but the dice in its details, so each triple can be tested
        // without finding seeds that roll it.
        DevDraw d;
        d.result_details = QJsonObject{{"lucky_3_dice", QJsonObject{{"dice", QJsonArray{face, face, face}}}}};
        for (const QString& kind : LuckyDiceRules::EVEN_MONEY)
            EXPECT_TRUE(rules.win_multiplier(spec_of(kind), d).isEmpty()) << face << kind.toStdString();
        // A triple still wins its own total: face 4 gives total:12, paid at the table's usual
        // rate.
        EXPECT_EQ(rules.win_multiplier(spec_of("total:" + QString::number(3 * face)), d),
                  DevLuckyDiceGame::total_pays(3 * face));
    }
}

}  // namespace
