// Lucky 3 Dice rules: golden derivations from an independent script, the win
// rule over every roll, spots and bet bodies, multipliers, result rows, chips
// and the device check.
#include "core/lucky_dice_rules.h"
#include "core/number_bet.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "golden_vectors.h"

namespace {

using L = LuckyDiceRules;

// Bad JSON gives an empty object without an error, so a typo in a row looks like a row with
// missing fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }
ResultRecord row(const char* text) { return ResultRecord::parse(json(text)); }

// Vectors made by tools/lucky_dice_vectors.py from the rules alone.
QJsonObject golden() { return golden_vectors("lucky_dice_vectors.json"); }

// A value that is not a list gives an empty list. An entry that is not text becomes an empty
// string and keeps its place, so it still fails a comparison.
QStringList strings(const QJsonValue& list) {
    QStringList out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toString());
    return out;
}

// Names a roll in failure messages, with the dice in the order given. The game's own code sorts
// them, so the two texts can differ.
std::string text(const QList<int>& roll) {
    QStringList parts;
    for (const int d : roll) parts.append(QString::number(d));
    return parts.join('-').toStdString();
}

// Builds a fair reply that carries the outcome twice: as the sorted code, and as the dice in the
// order they were drawn. The device check compares both.
QJsonObject fairness_of(const QJsonObject& c) {
    return QJsonObject{{"server_seed_reveal", c.value("server_seed")},
                       {"server_seed_hash", c.value("server_seed_hash")},
                       {"client_seed", c.value("client_seed")},
                       {"nonce", c.value("nonce")},
                       {"winner_mode", "fair"},
                       {"winning_outcome", c.value("code")},
                       {"details", QJsonObject{{"dice", c.value("dice")}}}};
}

TEST(LuckyDiceRules, DerivationAndWinnersMatchGoldenVectors) {
    const QJsonArray cases = golden().value("cases").toArray();
    // Without this an unreadable vector file would give an empty loop, and the golden comparisons
    // would never run.
    ASSERT_GE(cases.size(), 16);
    bool saw_triple = false;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE((c.value("server_seed").toString() + " / " + QString::number(c.value("nonce").toInteger()))
                         .toStdString());
        const QList<int> dice =
            L::derive(c.value("server_seed").toString(), c.value("client_seed").toString(), c.value("nonce").toInteger());
        EXPECT_EQ(dice, golden_ints(c.value("dice")));
        EXPECT_EQ(L::code_of(dice), c.value("code").toString());
        EXPECT_EQ(L::winning_spots(dice), strings(c.value("winning_spots")));
        // Triples follow a rule of their own for winning spots, so the vectors must hold at least
        // one; the flag is checked after the loop.
        saw_triple = saw_triple || L::is_triple(dice);

        // The same vector also goes through the device check, which has to reach the same dice
        // from the reply alone.
        const L::Check fair = L::verify(FairnessRecord::parse(fairness_of(c)));
        EXPECT_TRUE(fair.available && fair.commitment_ok && fair.matches_server) << fair.reason.toStdString();
        EXPECT_EQ(fair.dice, dice);
        // The derived number is the sum of the dice, not the code; the dice themselves are in
        // their own field.
        EXPECT_EQ(fair.derived, c.value("sum").toInt());
    }
    EXPECT_TRUE(saw_triple);
}

TEST(LuckyDiceRules, EachDieHasItsOwnStream) {
    // Die i is the first accepted word of "<base>:lucky3:die<i>:<block>",
    // so a die that runs into a second block moves neither other die.
    const QString base = SeededOutcome::base("s", "c", 3);
    // The dice are derived once by the game and once below straight from the streams, so a change
    // in stream naming or block use shows up as a difference.
    const QList<int> dice = L::derive("s", "c", 3);
    ASSERT_EQ(dice.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Streams are numbered from 1 while the list starts at 0, so dice[0] belongs to
        // "lucky3:die1". The 6 is the number of faces, the same as in the remainder below.
        const auto w = SeededOutcome::accepted_words(base, "lucky3:die" + QString::number(i + 1), 6);
        ASSERT_EQ(w.size(), 1);
        // The remainder runs from 0 to 5, and adding one makes it a face: a word that leaves 0 is
        // a 1, and one that leaves 5 is a 6.
        EXPECT_EQ(dice[i], int(w.first().value % 6) + 1);
    }
}

TEST(LuckyDiceRules, WinRuleOverEveryRollMatchesTheScriptsCounts) {
    const QJsonObject ways = golden().value("ways").toObject();
    ASSERT_EQ(ways.size(), 20);
    QMap<QString, int> counts;
    // Goes through all 216 ordered rolls, so the same faces in another order count again: total 4
    // has three ways, 1-1-2, 1-2-1 and 2-1-1. "small" gets 105, which is the 108 rolls up to 10
    // less the triples of 1, 2 and 3.
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (int c = 1; c <= 6; ++c)
                for (const QString& s : L::winning_spots({a, b, c})) ++counts[s];
    for (const QString& s : L::all_spots()) EXPECT_EQ(counts.value(s), ways.value(s).toInt()) << s.toStdString();
    // The table in the rules is checked against the counted rolls as well, so it cannot drift from
    // the win rule. Triples are part of these counts because they still win their total.
    for (auto it = L::WAYS.begin(); it != L::WAYS.end(); ++it)
        EXPECT_EQ(counts.value("total:" + QString::number(it.key())), it.value());
}

TEST(LuckyDiceRules, WinRuleByTotalAndTriples) {
    // Every total 3..18 from a non-triple roll (3 and 18 exist only as
    // triples), then every triple: triples lose all four even-money spots.
    const struct {
        // The border lies between 10 and 11: 6-3-1 is the highest small total here and 5-1-5 the
        // lowest big one.
        QList<int> roll;
        // Lists are compared in order: size, then odd or even, then the total, the same order as
        // in the full list of spots.
        QStringList spots;
    } cases[] = {
        {{1, 1, 1}, {"total:3"}},
        {{1, 2, 1}, {"small", "even", "total:4"}},
        {{1, 1, 3}, {"small", "odd", "total:5"}},
        {{1, 2, 3}, {"small", "even", "total:6"}},
        {{1, 2, 4}, {"small", "odd", "total:7"}},
        {{1, 3, 4}, {"small", "even", "total:8"}},
        {{1, 3, 5}, {"small", "odd", "total:9"}},
        {{6, 3, 1}, {"small", "even", "total:10"}},
        {{5, 1, 5}, {"big", "odd", "total:11"}},
        {{6, 5, 1}, {"big", "even", "total:12"}},
        {{6, 6, 1}, {"big", "odd", "total:13"}},
        {{6, 6, 2}, {"big", "even", "total:14"}},
        {{6, 4, 5}, {"big", "odd", "total:15"}},
        {{6, 4, 6}, {"big", "even", "total:16"}},
        {{6, 5, 6}, {"big", "odd", "total:17"}},
        {{6, 6, 6}, {"total:18"}},
        {{2, 2, 2}, {"total:6"}},
        {{3, 3, 3}, {"total:9"}},
        {{4, 4, 4}, {"total:12"}},
        {{5, 5, 5}, {"total:15"}},
        // Not three dice: nothing wins.
        {{3, 4}, {}},
        {{1, 2, 3, 4}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(L::winning_spots(c.roll), c.spots) << text(c.roll);
        // Works out the answer from the faces. The size comes first because shorter rolls in the
        // table must not be indexed.
        EXPECT_EQ(L::is_triple(c.roll), c.roll.size() == 3 && c.roll[0] == c.roll[1] && c.roll[1] == c.roll[2]);
    }
    // With a = 1 the roll adds up to 7, so "total:07", "total:+7" and "total: 7" would win if the
    // id were read as a number. Ids have to match as text.
    for (const char* bad : {"total:07", "total:+7", "total: 7", "Small", "", "total:"})
        for (int a = 1; a <= 6; ++a) EXPECT_FALSE(L::wins(bad, {a, 3, 3})) << bad;
}

TEST(LuckyDiceRules, SpotsAreTheTwentyCanonicalIds) {
    const QStringList all = L::all_spots();
    // Four even-money spots and the sixteen totals from 3 to 18 make 20.
    ASSERT_EQ(all.size(), 20);
    EXPECT_EQ(all.mid(0, 5), (QStringList{"small", "big", "odd", "even", "total:3"}));
    EXPECT_EQ(all.last(), "total:18");
    for (const QString& s : all) EXPECT_TRUE(L::is_spot(s)) << s.toStdString();
    // Each spot has one spelling. Leading zeros, signs, spaces and exponents are refused although
    // a number parser might take them, and so are the totals next to the valid range, 2 and 19.
    for (const char* bad : {"total:07", "total:+7", "total:", "total:19", "total:2", "Small", "", " small",
                               "total:7 ", "total:1e1", "total"})
        EXPECT_FALSE(L::is_spot(bad)) << bad;
    // Parsing splits at the colon and keeps the selection as written, even for an id that is not a
    // spot. Callers that need a valid spot have to ask is_spot.
    EXPECT_EQ(L::parse_spot("total:07").type, "total");
    EXPECT_EQ(L::parse_spot("total:07").selection, "07");
    EXPECT_EQ(L::parse_spot("odd").type, "odd");
    EXPECT_TRUE(L::parse_spot("odd").selection.isEmpty());
    // The round's details use an underscore where spot ids use a colon, so the key has to be
    // converted before a multiplier is looked up.
    EXPECT_EQ(L::multiplier_key("total:10"), "total_10");
    EXPECT_EQ(L::multiplier_key("odd"), "odd");
}

TEST(LuckyDiceRules, BetBodyCarriesASelectionOnlyForTotals) {
    EXPECT_EQ(L::build_bet_payload("r-9", "total:12", 2500, "key-0123456789"),
              (QJsonObject{{"round_uuid", "r-9"}, {"bet_type", "total"}, {"selection", "12"}, {"amount", "25.00"},
                           {"idempotency_key", "key-0123456789"}}));
    // For an even-money bet the type says everything, so the selection key is left out altogether
    // and not sent empty. The amount 1050 becomes "10.50".
    const QJsonObject big = L::build_bet_payload("r-9", "big", 1050, "key-1");
    EXPECT_EQ(big, (QJsonObject{{"round_uuid", "r-9"}, {"bet_type", "big"}, {"amount", "10.50"},
                                {"idempotency_key", "key-1"}}));
    EXPECT_FALSE(big.contains("selection"));
}

TEST(LuckyDiceRules, MultipliersAreReadFromTheRoundsDetails) {
    const RoundRecord round = RoundRecord::parse(json(
        R"({"uuid":"r","details":{"lucky_3_dice":{"multipliers":{"small":"2.00","odd":2,"total_3":150.5,
            "total_4":null,"total_18":"151.00"}}}})"));
    // Text passes through unchanged, so "2.00" keeps its zeros, while a JSON 2 becomes plain "2".
    EXPECT_EQ(L::multiplier_text(round, "small"), "2.00");
    EXPECT_EQ(L::multiplier_text(round, "odd"), "2");
    EXPECT_EQ(L::multiplier_text(round, "total:3"), "150.5");
    // A null entry and one that is not there read the same. In the full map below the null is
    // dropped and not stored as an empty text.
    EXPECT_EQ(L::multiplier_text(round, "total:4"), "");
    EXPECT_EQ(L::multiplier_text(round, "big"), "");
    EXPECT_EQ(L::multipliers(round),
              (QMap<QString, QString>{{"small", "2.00"}, {"odd", "2"}, {"total_3", "150.5"}, {"total_18", "151.00"}}));
    // A missing or misshapen part at each level gives an empty map: no details, an empty game
    // object, text in its place, and a list of multipliers.
    for (const char* details : {R"({"uuid":"r"})", R"({"uuid":"r","details":{"lucky_3_dice":{}}})",
                                R"({"uuid":"r","details":{"lucky_3_dice":"x"}})",
                                R"({"uuid":"r","details":{"lucky_3_dice":{"multipliers":[2]}}})"})
        EXPECT_TRUE(L::multipliers(RoundRecord::parse(json(details))).isEmpty()) << details;
}

TEST(LuckyDiceRules, ResultRowMustAgreeWithItsSortedCode) {
    const struct {
        // The dice keep the order they were thrown in, while the code must be the sorted faces: 5,
        // 1, 3 goes with "1-3-5" and not with "5-1-3". Agreement is not enough: 0-3-4 matches its
        // code but has no face 0. Faces may be text, yet 2.5 is refused and not cut down to 2.
        const char* row;
        QList<int> dice;
    } cases[] = {
        {R"({"details":{"lucky_3_dice":{"dice":[5,1,3]}},"winning_outcome":{"code":"1-3-5"}})", {5, 1, 3}},
        {R"({"details":{"lucky_3_dice":{"dice":[4,4,4]}},"winning_outcome":{"code":"4-4-4"}})", {4, 4, 4}},
        {R"({"details":{"lucky_3_dice":{"dice":["6","2",2]}},"winning_outcome":{"code":"2-2-6"}})", {6, 2, 2}},
        {R"({"details":{"lucky_3_dice":{"dice":[5,1,3]}},"winning_outcome":{"code":"5-1-3"}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[5,1,3]}},"winning_outcome":{"code":"1-3-5 "}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[5,1,3]}},"winning_outcome":{"code":135}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[5,1,3]}}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[0,3,4]}},"winning_outcome":{"code":"0-3-4"}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[2,7,1]}},"winning_outcome":{"code":"1-2-7"}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[2.5,3,1]}},"winning_outcome":{"code":"1-2-3"}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[2,3]}},"winning_outcome":{"code":"2-3"}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":[2,3,1,1]}},"winning_outcome":{"code":"1-1-2-3"}})", {}},
        {R"({"details":{"seven_up_down":{"dice":[5,1,3]}},"winning_outcome":{"code":"1-3-5"}})", {}},
        {R"({"details":{"lucky_3_dice":{"dice":"5,1,3"}},"winning_outcome":{"code":"1-3-5"}})", {}},
    };
    for (const auto& c : cases) {
        const ResultRecord r = row(c.row);
        const L::Roll roll = L::result_roll(r);
        EXPECT_EQ(roll.dice, c.dice) << c.row;
        // A refused row has no dice, so the expected sum stays 0; that is also what its history
        // number has to be.
        int sum = 0;
        for (const int d : c.dice) sum += d;
        EXPECT_EQ(roll.sum, sum) << c.row;
        EXPECT_EQ(L::history_number(r), sum) << c.row;
    }
}

TEST(LuckyDiceRules, ChipValuesFitTheRoundsLimits) {
    // Zero on either side means no limit. With 2000 to 60000 the smallest chip falls below the
    // minimum and the two largest exceed the maximum.
    EXPECT_EQ(L::chip_values(0, 0), (QList<qint64>{1000, 5000, 10000, 50000, 100000, 500000}));
    EXPECT_EQ(L::chip_values(2000, 60000), (QList<qint64>{5000, 10000, 50000}));
    // No chip reaches the minimum, so the minimum itself becomes the only choice.
    EXPECT_EQ(L::chip_values(700000, 0), (QList<qint64>{700000}));
}

TEST(LuckyDiceRules, VerifyJudgesCommitmentCodeAndDieOrder) {
    const QString seed = "verify-seed";
    const QList<int> dice = L::derive(seed, "dev", 4);
    ASSERT_EQ(dice.size(), 3);
    const QString code = L::code_of(dice);
    const QJsonArray same{dice[0], dice[1], dice[2]};
    // Swapping the first and the last die keeps the sorted code, so only the check of the dice
    // list can notice it. If those two dice are equal the swap changes nothing, and the expected
    // verdict follows from that.
    const QJsonArray reordered{dice[2], dice[1], dice[0]};
    const bool reorder_differs = dice[0] != dice[2];
    // The nonce is text here while the derivation above used the number 4, so this also shows that
    // both forms read alike.
    const QJsonObject base{{"server_seed_reveal", seed},
                           {"server_seed_hash", Crypto::sha256_hex(seed.toUtf8())},
                           {"client_seed", "dev"},
                           {"nonce", "4"},
                           {"winner_mode", "fair"},
                           {"winning_outcome", code}};
    const struct {
        const char* name;
        // Fields laid over the base reply, replacing those with the same key. An empty object
        // leaves the base as it is.
        QJsonObject extra;
        // In the house row the commitment still holds although the check is unavailable: the two
        // are judged apart. The row with another nonce works out its own expectation, since a
        // different nonce could happen to give the same code.
        bool available, commitment, matches;
    } cases[] = {
        {"no dice list: the code decides", {}, true, true, true},
        {"the same dice", {{"details", QJsonObject{{"dice", same}}}}, true, true, true},
        {"other order, same code", {{"details", QJsonObject{{"dice", reordered}}}}, true, true, !reorder_differs},
        {"two dice", {{"details", QJsonObject{{"dice", QJsonArray{dice[0], dice[1]}}}}}, true, true, false},
        {"unsorted code", {{"winning_outcome", QString("%1-%2-%3").arg(6).arg(1).arg(1)}}, true, true, false},
        {"no code", {{"winning_outcome", QJsonValue()}}, true, true, false},
        {"upper-case commitment", {{"server_seed_hash", Crypto::sha256_hex(seed.toUtf8()).toUpper()}}, true, false,
         false},
        {"another nonce", {{"nonce", 5}}, true, true, L::code_of(L::derive(seed, "dev", 5)) == code},
        // A round the house decided was never drawn from the seeds.
        {"house mode", {{"winner_mode", "house"}}, false, true, false},
    };
    for (const auto& c : cases) {
        QJsonObject f = base;
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it) f.insert(it.key(), it.value());
        const L::Check fair = L::verify(FairnessRecord::parse(f));
        EXPECT_EQ(fair.available, c.available) << c.name;
        EXPECT_EQ(fair.commitment_ok, c.commitment) << c.name;
        EXPECT_EQ(fair.matches_server, c.matches) << c.name;
        // A check that ran gives no reason when it matches and the mismatch text otherwise. One
        // that could not run must say something, but the wording is left open here.
        if (c.available) EXPECT_EQ(fair.reason, c.matches ? QString() : NumberBet::MISMATCH) << c.name;
        else EXPECT_FALSE(fair.reason.isEmpty()) << c.name;
    }
    for (const QJsonValue& reveal : {QJsonValue(), QJsonValue(""), QJsonValue(QJsonValue::Undefined)}) {
        QJsonObject f{{"server_seed_hash", "ab"}, {"winning_outcome", "1-1-1"}};
        // An undefined value stands for a key that is not there, so it is left out, whereas null
        // and the empty text are sent as they are. All three must count as not yet revealed.
        if (!reveal.isUndefined()) f.insert("server_seed_reveal", reveal);
        const L::Check fair = L::verify(FairnessRecord::parse(f));
        EXPECT_FALSE(fair.available);
        EXPECT_FALSE(fair.matches_server);
        EXPECT_EQ(fair.reason, "The seed is revealed with the result.");
    }
}

}  // namespace
