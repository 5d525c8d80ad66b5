// The two dice-bowl games' rules: golden derivations from an independent
// script, result rows, multipliers, chips, roll numbers and outcome texts.
#include "core/bau_cua_rules.h"
#include "core/fair_verifier.h"
#include "core/jhandi_munda_rules.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that is not a JSON object comes back as an empty object, so a mistyped row looks like one
// with no fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }
ResultRecord row(const char* text) { return ResultRecord::parse(json(text)); }
// The rules look up their multipliers under details by the key of their game, so a test writes
// only that part and the wrapper adds the rest of the round.
RoundRecord round_with(const char* details) {
    return RoundRecord::parse(QJsonObject{{"uuid", "r-1"}, {"details", json(details)}});
}

// Vectors made by tools/dice_bowl_vectors.py from the rules alone.
QJsonArray golden(const char* word) {
    // MIROVEL_SOURCE_DIR has to be a string literal defined by the build. It makes the path
    // independent of the directory the tests are started from.
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/dice_bowl_vectors.json");
    // An unreadable file and an unknown word both end as an empty array. The tests that loop over
    // the vectors therefore assert a minimum number of cases first; otherwise they would pass
    // without checking anything.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object().value("games").toObject().value(word).toArray();
}

// Anything but an array gives an empty list, and an element that is not a string becomes an empty
// string, so bad data fails the comparison with the dice.
QStringList strings(const QJsonValue& list) {
    QStringList out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toString());
    return out;
}

// Maps a rules class to its key under "games" in the vectors file. The general template has no
// definition, so a game added to BothGames without its own specialization fails to compile as soon
// as a test asks for its word.
template <class Rules>
struct Word;
template <>
struct Word<BauCuaRules> {
    static constexpr auto VALUE = "bau";
};
template <>
struct Word<JhandiMundaRules> {
    static constexpr auto VALUE = "jhandi";
};

// Holds no state; it exists to carry the type parameter. Each typed test runs once per game with
// TypeParam as that game's rules, so expectations have to be written in terms of DICE and SYMBOLS
// wherever the games differ, such as three dice against six.
template <class Rules>
class DiceBowlRulesTest : public ::testing::Test {};
using BothGames = ::testing::Types<BauCuaRules, JhandiMundaRules>;
TYPED_TEST_SUITE(DiceBowlRulesTest, BothGames);

TYPED_TEST(DiceBowlRulesTest, DerivationMatchesGoldenVectors) {
    const QJsonArray cases = golden(Word<TypeParam>::VALUE);
    ASSERT_GE(cases.size(), 10);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        const QString seed = c.value("server_seed").toString();
        // Many vectors share one test body, so the trace adds the seed and nonce to a failure
        // message; without it the failing vector could not be told apart.
        SCOPED_TRACE((seed + " / " + QString::number(c.value("nonce").toInteger())).toStdString());
        const QStringList dice = TypeParam::derive(seed, c.value("client_seed").toString(),
                                                   c.value("nonce").toInteger());
        EXPECT_EQ(dice, strings(c.value("symbols")));
        EXPECT_EQ(TypeParam::code_of(dice), c.value("code").toString());
        // Both directions are compared with the vector and not just with each other. A digit order
        // swapped in encode and decode alike would survive a round trip but not this.
        QList<int> faces;
        for (const QString& id : dice) faces.append(TypeParam::face_of(id));
        EXPECT_EQ(TypeParam::encode(faces), c.value("roll_number").toInt());
        EXPECT_EQ(TypeParam::decode(c.value("roll_number").toInt()), faces);
    }
}

TYPED_TEST(DiceBowlRulesTest, VerifyPassesGoldenRoundsAndRefusesAnUpperCaseCommitment) {
    const QJsonArray cases = golden(Word<TypeParam>::VALUE);
    ASSERT_GE(cases.size(), 10);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        // For verification the dice list sits directly under details, whereas a result row nests
        // it under the key of its game. The outcome here is the plain count code.
        QJsonObject f{{"server_seed_reveal", c.value("server_seed")},
                      {"server_seed_hash", c.value("server_seed_hash")},
                      {"client_seed", c.value("client_seed")},
                      {"nonce", c.value("nonce")},
                      {"winning_outcome", c.value("code")},
                      {"details", QJsonObject{{"dice", c.value("symbols")}}}};
        const QString derived = strings(c.value("symbols")).join(", ");
        const FairnessCheck fair = TypeParam::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(fair.available && fair.commitment_ok && fair.matches_server) << derived.toStdString();
        EXPECT_EQ(fair.derived_outcome, derived);
        EXPECT_TRUE(fair.reason.isEmpty());

        // Upper-case hex spells the same digest, but the commitment is compared as exact text. The
        // failed commitment also pulls matches_server down, although dice and code still agree.
        f.insert("server_seed_hash", c.value("server_seed_hash").toString().toUpper());
        const FairnessCheck upper = TypeParam::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(upper.available);
        EXPECT_FALSE(upper.commitment_ok);
        EXPECT_FALSE(upper.matches_server);
        // The dice are derived whether or not the commitment holds.
        EXPECT_EQ(upper.derived_outcome, derived);
        EXPECT_EQ(upper.reason, DiceBowl::MISMATCH);
    }
}

TYPED_TEST(DiceBowlRulesTest, EachDieHasItsOwnStream) {
    // Die i is the first accepted word of its own "<word>:die<i>" stream,
    // whatever the other dice drew.
    const QString base = SeededOutcome::base("s", "c", 3);
    const QStringList dice = TypeParam::derive("s", "c", 3);
    ASSERT_EQ(dice.size(), TypeParam::DICE);
    for (int i = 0; i < TypeParam::DICE; ++i) {
        // Stream names count the dice from 1 while the list counts from 0, so dice[0] comes from
        // the stream ending in "die1". The word is reduced modulo 6 to an index into SYMBOLS.
        const auto w = SeededOutcome::accepted_words(base, TypeParam::GAME_WORD + ":die" + QString::number(i + 1), 6);
        ASSERT_EQ(w.size(), 1);
        EXPECT_EQ(dice[i], TypeParam::SYMBOLS[w.first().value % 6]);
    }
    // Deriving again from the same inputs must give the same dice, so nothing may carry over from
    // one call to the next.
    EXPECT_EQ(TypeParam::derive("s", "c", 3), dice);
}

TYPED_TEST(DiceBowlRulesTest, BetBodyNamesTheSymbol) {
    const QJsonObject body = TypeParam::build_bet_payload("r-9", TypeParam::SYMBOLS[4], 2500, "key-0123456789");
    // The stake goes in as hundredths and leaves as a decimal string: 2500 becomes "25.00", not a
    // JSON number. The objects are compared whole, so an additional field would fail as well as a
    // missing one.
    EXPECT_EQ(body, (QJsonObject{{"round_uuid", "r-9"}, {"bet_type", "symbol"}, {"selection", TypeParam::SYMBOLS[4]},
                                 {"amount", "25.00"}, {"idempotency_key", "key-0123456789"}}));
    EXPECT_TRUE(TypeParam::is_symbol(TypeParam::SYMBOLS[5]));
    // Ids are matched exactly. In the Bau Cua game "deer" is an id and "Deer" only its display
    // text; in the other game neither is a symbol.
    EXPECT_FALSE(TypeParam::is_symbol("Deer"));
    EXPECT_FALSE(TypeParam::is_symbol(""));
}

TYPED_TEST(DiceBowlRulesTest, ChipValuesFitTheRoundsLimits) {
    // Both limits are inclusive and a max of 0 means no upper limit. If no standard chip fits, the
    // minimum itself is offered: 1500 to 2000 gives a single chip of 1500, and a minimum of 600000
    // lies above the largest chip. With no minimum to fall back on, as in 0 to 500, the list is
    // empty.
    const struct {
        qint64 min, max;
        QList<qint64> chips;
    } cases[] = {
        {0, 0, {1000, 5000, 10000, 50000, 100000, 500000}},
        {1500, 0, {5000, 10000, 50000, 100000, 500000}},
        {0, 10000, {1000, 5000, 10000}},
        {5000, 50000, {5000, 10000, 50000}},
        {600000, 0, {600000}},
        {1500, 2000, {1500}},
        {0, 500, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeParam::chip_values(c.min, c.max), c.chips) << c.min << ".." << c.max;
}

TYPED_TEST(DiceBowlRulesTest, VerifyJudgesThePublishedDiceOnlyWhenThereAreSome) {
    const QString seed = "verify-seed";
    const QStringList dice = TypeParam::derive(seed, "dev", 4);
    const QString code = TypeParam::code_of(dice);
    const QJsonObject base{{"server_seed_reveal", seed},
                           {"server_seed_hash", Crypto::sha256_hex(seed.toUtf8())},
                           {"client_seed", "dev"},
                           {"nonce", 4},
                           {"winning_outcome", code}};
    QStringList reordered = dice;
    std::reverse(reordered.begin(), reordered.end());
    // A roll that reads the same backwards is unchanged by the reversal, and then the reordered
    // list has to match. The expectation is computed so that the test holds for whatever dice the
    // seed gives.
    const bool reorder_differs = reordered != dice;
    // Each row changes one thing in a record that otherwise verifies. A list that is present must
    // equal the derived dice in length and order, even when the code agrees; with no usable list
    // the code decides alone. The wrong code is "000003" unless that is the derived one, in which
    // case "000030" takes its place.
    const struct {
        const char* name;
        QJsonObject extra;
        bool matches;
    } cases[] = {
        {"no dice list: the code decides", {}, true},
        {"details not an object", {{"details", "x"}}, true},
        {"the same dice", {{"details", QJsonObject{{"dice", QJsonArray::fromStringList(dice)}}}}, true},
        {"one die short", {{"details", QJsonObject{{"dice", QJsonArray::fromStringList(dice.mid(1))}}}}, false},
        {"other order, same code",
         {{"details", QJsonObject{{"dice", QJsonArray::fromStringList(reordered)}}}},
         !reorder_differs},
        {"another code", {{"winning_outcome", code == "000003" ? "000030" : "000003"}}, false},
        {"no code", {{"winning_outcome", QJsonValue()}}, false},
    };
    for (const auto& c : cases) {
        QJsonObject f = base;
        // Inserting an existing key replaces its value, which is how a row overrides
        // winning_outcome, with null in the last case.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it) f.insert(it.key(), it.value());
        const FairnessCheck fair = TypeParam::verify(FairnessRecord::parse(f));
        // A wrong result leaves available and commitment_ok true: the check could be made and the
        // seed fits its hash. Only matches_server and the reason report the difference.
        EXPECT_TRUE(fair.available) << c.name;
        EXPECT_TRUE(fair.commitment_ok) << c.name;
        EXPECT_EQ(fair.matches_server, c.matches) << c.name;
        EXPECT_EQ(fair.reason, c.matches ? QString() : DiceBowl::MISMATCH) << c.name;
    }
}

TYPED_TEST(DiceBowlRulesTest, VerifyLeavesAHouseModeRoundUnchecked) {
    // Not drawn from the seeds: re-deriving it would report a false failure.
    const QJsonObject c = golden(Word<TypeParam>::VALUE).first().toObject();
    // Seed, hash, nonce and code come from a golden vector and belong together, so winner_mode is
    // what makes the check unavailable.
    const QJsonObject f{{"server_seed_reveal", c.value("server_seed")}, {"server_seed_hash", c.value("server_seed_hash")},
                        {"client_seed", c.value("client_seed")},        {"nonce", c.value("nonce")},
                        {"winning_outcome", c.value("code")},           {"winner_mode", "house"}};
    const FairnessCheck house = TypeParam::verify(FairnessRecord::parse(f));
    EXPECT_FALSE(house.available);
    EXPECT_FALSE(house.matches_server);
    EXPECT_EQ(house.reason, FairVerifier::NOT_FAIR_MODE);
}

TYPED_TEST(DiceBowlRulesTest, VerifyWaitsForTheReveal) {
    // Null, an empty string and a missing key all have to read as not yet revealed. Undefined
    // stands for the missing key, since a QJsonObject cannot store it as a value.
    for (const QJsonValue& reveal : {QJsonValue(), QJsonValue(""), QJsonValue(QJsonValue::Undefined)}) {
        QJsonObject f{{"server_seed_hash", "ab"}, {"winning_outcome", "300000"}};
        if (!reveal.isUndefined()) f.insert("server_seed_reveal", reveal);
        const FairnessCheck fair = TypeParam::verify(FairnessRecord::parse(f));
        EXPECT_FALSE(fair.available);
        EXPECT_FALSE(fair.matches_server);
        EXPECT_EQ(fair.reason, "The seed is revealed with the result.");
    }
}

TEST(BauCuaRules, ResultRollRefusesRowsWhoseDiceAndCodeDisagree) {
    // The code has six digits, one per symbol in face order, each counting the dice that show it:
    // "100200" is one deer and two fish. The number reads the faces in base 6 with the first die
    // as the lowest digit, so rooster, deer, shrimp (2, 0, 5) gives 2 + 0 * 6 + 5 * 36 = 182. A
    // refused row yields an empty roll and the number -1.
    const struct {
        const char* row;
        QStringList dice;
        int number;
    } cases[] = {
        {R"({"details":{"bau_cua_ca_cop":{"dice":["deer","fish","fish"]}},"winning_outcome":{"code":"100200"}})",
         {"deer", "fish", "fish"}, 0 + 3 * 6 + 3 * 36},
        {R"({"details":{"bau_cua_ca_cop":{"dice":["rooster","deer","shrimp"]}},"winning_outcome":{"code":"101001"}})",
         {"rooster", "deer", "shrimp"}, 182},
        {R"({"details":{"bau_cua_ca_cop":{"dice":["shrimp","shrimp","shrimp"]}},"winning_outcome":{"code":"000003"}})",
         {"shrimp", "shrimp", "shrimp"}, 215},
        // Refused: two dice, a die that is no symbol, a code that disagrees,
        // a code with its leading zero lost to a number, no code, no entry.
        {R"({"details":{"bau_cua_ca_cop":{"dice":["deer","fish"]}},"winning_outcome":{"code":"100100"}})", {}, -1},
        {R"({"details":{"bau_cua_ca_cop":{"dice":["deer","fish","tiger"]}},"winning_outcome":{"code":"100100"}})",
         {}, -1},
        {R"({"details":{"bau_cua_ca_cop":{"dice":["deer","fish","fish"]}},"winning_outcome":{"code":"100110"}})", {},
         -1},
        {R"({"details":{"bau_cua_ca_cop":{"dice":["gourd","rooster","rooster"]}},"winning_outcome":{"code":12000}})",
         {}, -1},
        {R"({"details":{"bau_cua_ca_cop":{"dice":["deer","fish","fish"]}}})", {}, -1},
        {R"({"details":{"jhandi_munda":{"dice":["deer","fish","fish"]}},"winning_outcome":{"code":"100200"}})", {},
         -1},
        {R"({"details":{"bau_cua_ca_cop":"deer,fish,fish"},"winning_outcome":{"code":"100200"}})", {}, -1},
        {R"({"details":{"bau_cua_ca_cop":{"dice":"deer"}},"winning_outcome":{"code":"100000"}})", {}, -1},
    };
    for (const auto& c : cases) {
        const ResultRecord r = row(c.row);
        const DiceBowl::Roll roll = BauCuaRules::result_roll(r);
        EXPECT_EQ(roll.dice, c.dice) << c.row;
        QList<int> faces;
        // Refused rows expect no dice, so this list stays empty too and the comparison below
        // demands that no faces leak out of a half-read row.
        for (const QString& id : c.dice) faces.append(BauCuaRules::face_of(id));
        EXPECT_EQ(roll.faces, faces) << c.row;
        EXPECT_EQ(BauCuaRules::history_number(r), c.number) << c.row;
    }
}

TEST(JhandiMundaRules, ResultRollTakesSixDice) {
    const ResultRecord six = row(
        R"({"details":{"jhandi_munda":{"dice":["hukum","pan","hukum","et","pan","hukum"]}},)"
        R"("winning_outcome":{"code":"302001"}})");
    EXPECT_EQ(JhandiMundaRules::result_roll(six).faces, (QList<int>{0, 2, 0, 5, 2, 0}));
    // The weights are 1, 6, 36, 216, 1296 and 7776 from the first die to the sixth. The faces 0,
    // 2, 0, 5, 2, 0 add up to 12 + 1080 + 2592 = 3684.
    EXPECT_EQ(JhandiMundaRules::history_number(six), 0 + 2 * 6 + 0 + 5 * 216 + 2 * 1296 + 0);
    // Dice and code agree with each other here; the row is refused because this game needs six
    // dice.
    const ResultRecord three =
        row(R"({"details":{"jhandi_munda":{"dice":["hukum","hukum","hukum"]}},"winning_outcome":{"code":"300000"}})");
    EXPECT_TRUE(JhandiMundaRules::result_roll(three).is_empty());
    EXPECT_EQ(JhandiMundaRules::history_number(three), -1);
}

TEST(DiceBowlRules, MultipliersHintAndPotentialReturn) {
    // Only m1 to m3 belong to this game, so m4 is dropped. The hint runs from the first to the
    // last of them and needs both, while a missing m2 does no harm. A fraction of .00 is cut from
    // the hint, but "3.50" keeps its zero. The return for 1000 with three dice uses m3, so 3.50
    // gives 3500, and without m3 it is 0.
    const struct {
        const char* details;
        QMap<QString, QString> bau;
        QString hint;
        qint64 up_to;  // 1000 cents with every die matching
    } cases[] = {
        {R"({"bau_cua_ca_cop":{"multipliers":{"m1":"2.00","m2":"3.00","m3":"4.00"}}})",
         {{"m1", "2.00"}, {"m2", "3.00"}, {"m3", "4.00"}}, "2\u00d7 \u2013 4\u00d7", 4000},
        {R"({"bau_cua_ca_cop":{"multipliers":{"m1":"1.95","m3":"3.50"}}})", {{"m1", "1.95"}, {"m3", "3.50"}},
         "1.95\u00d7 \u2013 3.50\u00d7", 3500},
        {R"({"bau_cua_ca_cop":{"multipliers":{"m1":2,"m3":12.5,"m4":"9"}}})", {{"m1", "2"}, {"m3", "12.5"}},
         "2\u00d7 \u2013 12.5\u00d7", 12500},
        // A null is left out, so the hint misses its upper bound.
        {R"({"bau_cua_ca_cop":{"multipliers":{"m1":"2.00","m2":"3.00","m3":null}}})",
         {{"m1", "2.00"}, {"m2", "3.00"}}, "", 0},
        {R"({"bau_cua_ca_cop":{"multipliers":["2.00"]}})", {}, "", 0},
        {R"({"bau_cua_ca_cop":"m1"})", {}, "", 0},
        {R"({"jhandi_munda":{"multipliers":{"m1":"2.00","m3":"4.00"}}})", {}, "", 0},
        {R"({})", {}, "", 0},
    };
    for (const auto& c : cases) {
        const RoundRecord r = round_with(c.details);
        EXPECT_EQ(BauCuaRules::multipliers(r), c.bau) << c.details;
        EXPECT_EQ(BauCuaRules::payout_hint(r), c.hint) << c.details;
        EXPECT_EQ(BauCuaRules::potential_cents(r, 1000, BauCuaRules::DICE), c.up_to) << c.details;
    }
    // This game pays from a pair upwards, so m1 is ignored even when the round lists it: the hint
    // starts at m2 and a single matching die returns 0.
    const RoundRecord jm = round_with(
        R"({"jhandi_munda":{"multipliers":{"m1":"9.00","m2":"2.00","m3":"3.00","m4":"4.00","m5":"8.00","m6":"10.00"}}})");
    EXPECT_EQ(JhandiMundaRules::multipliers(jm).keys(), (QStringList{"m2", "m3", "m4", "m5", "m6"}));
    EXPECT_EQ(JhandiMundaRules::payout_hint(jm), "2\u00d7 \u2013 10\u00d7");
    EXPECT_EQ(JhandiMundaRules::potential_cents(jm, 1000, 1), 0);
    EXPECT_EQ(JhandiMundaRules::potential_cents(jm, 1000, 6), 10000);
}

TEST(DiceBowlRules, PotentialReturnRoundsHalvesAwayFromZero) {
    // The multipliers are chosen so that small stakes land on exact halves: 3 at 2.50 is 7.5 and
    // becomes 8. The product has to be formed in decimal, because a binary fraction can fall below
    // the half and round down.
    const RoundRecord r = round_with(R"({"bau_cua_ca_cop":{"multipliers":{"m1":"1.95","m2":"2.50","m3":"1.15"}}})");
    // k is the number of dice that match. A k without a multiplier, here 0, 4 and -1, returns 0
    // whatever the stake.
    const struct {
        qint64 stake;
        int k;
        qint64 cents;
    } cases[] = {
        {1000, 1, 1950}, {1000, 0, 0}, {1000, 4, 0}, {1000, -1, 0},
        {1, 1, 2},    // 1.95
        {3, 2, 8},    // 7.5
        {10, 3, 12},  // 11.5
        {50, 3, 58},  // 57.5, which a binary 1.15 puts just under the half
        {0, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BauCuaRules::potential_cents(r, c.stake, c.k), c.cents) << c.stake << " with k=" << c.k;
}

TEST(DiceBowlRules, CountsCodesAndWinners) {
    // One matching die wins in Bau Cua, but Jhandi Munda needs two, so six different symbols have
    // no winner and the lone "et" in "302001" is left out. One symbol foreign to the game voids
    // the whole roll: the pairs of pan and et in the last row win nothing.
    const struct {
        QStringList dice;
        QString code;
        QStringList winners;
        bool jhandi;
    } cases[] = {
        {{"deer", "fish", "fish"}, "100200", {"deer", "fish"}, false},
        {{"deer", "deer", "deer"}, "300000", {"deer"}, false},
        {{"deer", "fish", "lion"}, "", {}, false},
        {{"hukum", "munda", "pan", "chidi", "jhanda", "et"}, "111111", {}, true},
        {{"hukum", "pan", "hukum", "et", "pan", "hukum"}, "302001", {"hukum", "pan"}, true},
        {{"hukum", "deer", "pan", "pan", "et", "et"}, "", {}, true},
    };
    for (const auto& c : cases) {
        const QString code = c.jhandi ? JhandiMundaRules::code_of(c.dice) : BauCuaRules::code_of(c.dice);
        const QStringList winners = c.jhandi ? JhandiMundaRules::winners(c.dice) : BauCuaRules::winners(c.dice);
        EXPECT_EQ(code, c.code) << c.dice.join(",").toStdString();
        EXPECT_EQ(winners, c.winners) << c.dice.join(",").toStdString();
    }
}

TEST(DiceBowlRules, EncodeClampsFacesAndDecodeStaysOnTheDie) {
    // Faces are clamped to 0 to 5 before they are weighted: -1, 7, 2 counts as 0, 5, 2 and gives 0
    // + 30 + 72 = 102. The length of the list is not tied to the game, so six faces encode through
    // BauCuaRules too, up to 46655.
    const struct {
        QList<int> faces;
        int number;
    } encodes[] = {
        {{}, 0}, {{1, 2, 3}, 121}, {{-1, 7, 2}, 102}, {{5, 5, 5}, 215}, {{2, 0, 5}, 182}, {{5, 5, 5, 5, 5, 5}, 46655},
    };
    for (const auto& c : encodes) EXPECT_EQ(BauCuaRules::encode(c.faces), c.number) << c.number;

    // The game fixes how many dice come out, and with it the range: 0 to 215 for three and 0 to
    // 46655 for six. So 216 is clamped to 5, 5, 5 in one game, while in the other it is a valid
    // roll with a 1 on the fourth die. Small numbers fill the later dice with face 0.
    const struct {
        int n;
        QList<int> bau;
        QList<int> jhandi;
    } decodes[] = {
        {0, {0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {121, {1, 2, 3}, {1, 2, 3, 0, 0, 0}},
        {215, {5, 5, 5}, {5, 5, 5, 0, 0, 0}},
        // Outside the range: clamped, never a face off the die.
        {-1, {0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {216, {5, 5, 5}, {0, 0, 0, 1, 0, 0}},
        {46656, {5, 5, 5}, {5, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : decodes) {
        EXPECT_EQ(BauCuaRules::decode(c.n), c.bau) << c.n;
        EXPECT_EQ(JhandiMundaRules::decode(c.n), c.jhandi) << c.n;
    }
}

TEST(DiceBowlRules, OutcomeTexts) {
    const QString sep = "  \u00b7  ";
    // Symbols are listed in face order, not in the order rolled, so 0, 3, 3 and 3, 0, 3 read the
    // same. A count is shown from two upwards. Jhandi Munda leaves out symbols that appear once,
    // like the single 5 in the sixth row, and has a text of its own when nothing pairs.
    const struct {
        QList<int> faces;
        bool jhandi;
        QString text;
    } cases[] = {
        {{0, 3, 3}, false, "Deer" + sep + "Fish \u00d72"},
        {{3, 0, 3}, false, "Deer" + sep + "Fish \u00d72"},
        {{0, 0, 0}, false, "Deer \u00d73"},
        {{5, 1, 2}, false, "Gourd" + sep + "Rooster" + sep + "Shrimp"},
        {{0, 0, 0, 0, 0, 0}, true, "Hukum \u00d76"},
        {{0, 2, 0, 5, 2, 0}, true, "Hukum \u00d73" + sep + "Pan \u00d72"},
        {{0, 1, 2, 3, 4, 5}, true, "No pair \u2014 no winner"},
    };
    for (const auto& c : cases) {
        // The texts are made from the roll number, not from the dice, so each expectation also
        // passes through encode and the game's decode.
        const QString text = c.jhandi ? JhandiMundaRules::outcome_text(DiceBowl::encode(c.faces))
                                      : BauCuaRules::outcome_text(DiceBowl::encode(c.faces));
        EXPECT_EQ(text, c.text) << c.text.toStdString();
    }
    // The number is clamped to 0, which decodes to six times face 0. Since history_number returns
    // -1 for a refused row, a caller has to test for it before asking for a text, or the row reads
    // as a real roll.
    EXPECT_EQ(JhandiMundaRules::outcome_text(-1), "Hukum \u00d76");
}

}  // namespace
