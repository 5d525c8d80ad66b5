// What the three twelve-number games share: spots, chips, the bet body, the
// round's multiplier, a derivation that stays on the board and the device check.
#include "core/fair_verifier.h"
#include "core/lucky_ball_rules.h"
#include "core/number_bet.h"
#include "core/ping_pong_animals.h"
#include "core/round_record.h"
#include "core/seeded_outcome.h"
#include "core/spin_wheel_rules.h"
#include "engine/crypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Declared without a body on purpose of safety at build time: a game listed below without its own
// specialization does not compile.
template <class Rules>
struct NumberRulesTraits;
// Each game's seeds, with the number they draw worked out apart from the
// game's own derivation, and its device check read as one shape.
template <>
struct NumberRulesTraits<SpinWheelRules> {
    static constexpr auto DETAILS_KEY = "spin_wheel";
    // Python hashlib: SHA-256 of the seed and the first accepted word of its "wheel" stream.
    static QString seed() { return "9f2c1e7a"; }
    // Written out and not computed, so a mistake in the device's own hashing cannot hide by
    // appearing on both sides.
    static QString seed_hash() { return "eba0ccd7a298a274059f7924ee34cc695bdf4efcda339ebd0e3ba855bfa6dca8"; }
    static QString client() { return "client-1"; }
    static constexpr int NONCE = 0;
    static int seed_number() { return 8; }
    static FairnessCheck verify(const QJsonObject& f) { return SpinWheelRules::verify(FairnessRecord::parse(f)); }
};
template <>
struct NumberRulesTraits<LuckyBallRules> {
    static constexpr auto DETAILS_KEY = "lucky_ball";
    // Python hashlib: the commitment and the first accepted word of the "ball" stream.
    static QString seed() { return "lucky-seed-5"; }
    static QString seed_hash() { return "c47992e1a174235b94677b5865e2cbdb590688d09738f8f5a963aa6f5e270ba4"; }
    static QString client() { return "client-1"; }
    static constexpr int NONCE = 5;
    static int seed_number() { return 7; }
    static FairnessCheck verify(const QJsonObject& f) { return LuckyBallRules::verify(FairnessRecord::parse(f)); }
};
template <>
struct NumberRulesTraits<PingPongAnimals> {
    static constexpr auto DETAILS_KEY = "ping_pong";
    static QString seed() { return "server-seed-42"; }
    // Here the commitment comes from the same hash helper as the rest of the program, so it
    // follows the seed if the seed is changed.
    static QString seed_hash() { return Crypto::sha256_hex(seed().toUtf8()); }
    static QString client() { return "client"; }
    static constexpr int NONCE = 7;
    // The index runs from 0 to 11 and the board from 1 to 12, hence the added one. Going through
    // the shared stream function avoids the game's own derive, which is compared with this number
    // later.
    static int seed_number() { return SeededOutcome::index(seed(), client(), NONCE, "animal", 12) + 1; }
    static FairnessCheck verify(const QJsonObject& f) { return PingPongAnimals::verify(FairnessRecord::parse(f)); }
};

// Helpers shared by the typed tests. The tests reach them through this-> because the base class
// depends on the template parameter and its members are not found by plain name.
template <class Rules>
class NumberRulesTest : public ::testing::Test {
protected:
    static QString key() { return QString::fromLatin1(NumberRulesTraits<Rules>::DETAILS_KEY); }
    // A round whose details hold `value` under `game` (no details for an undefined value).
    static RoundRecord round_with(const QString& game, const QJsonValue& value) {
        QJsonObject r{{"uuid", "r"}};
        // Undefined leaves the details out altogether, whereas a null would still be stored under
        // the game's key.
        if (!value.isUndefined()) r["details"] = QJsonObject{{game, value}};
        return RoundRecord::parse(r);
    }

    using Traits = NumberRulesTraits<Rules>;
    // The winning outcome is a parameter so that a test can send a wrong number, or the right one
    // as text, while the seeds and the commitment stay valid.
    static QJsonObject fair_reply(const QJsonValue& winning) {
        return QJsonObject{{"server_seed_reveal", Traits::seed()}, {"server_seed_hash", Traits::seed_hash()},
                           {"client_seed", Traits::client()},      {"nonce", Traits::NONCE},
                           {"winner_mode", "fair"},                {"winning_outcome", winning}};
    }
    static QJsonObject fair_reply() { return fair_reply(Traits::seed_number()); }
};

using NumberRulesClasses = ::testing::Types<SpinWheelRules, LuckyBallRules, PingPongAnimals>;
// Every typed test below runs once for each class in the list. Another game needs an entry there
// and a specialization of the traits.
TYPED_TEST_SUITE(NumberRulesTest, NumberRulesClasses);

}  // namespace

TYPED_TEST(NumberRulesTest, SpotsNameANumber) {
    EXPECT_EQ(TypeParam::spot_id(7), "number:7");
    EXPECT_EQ(TypeParam::spot_id(12), "number:12");
    const struct {
        // A bare number is accepted as well as the prefixed form. Text with no number reads as 0,
        // which is not on the board.
        const char* spot;
        int number;
    } cases[] = {{"number:7", 7}, {"number:12", 12}, {"7", 7}, {"5", 5}, {"number:", 0}, {"red", 0}};
    for (const auto& c : cases) EXPECT_EQ(TypeParam::number_of_spot(c.spot), c.number) << c.spot;
}

TYPED_TEST(NumberRulesTest, ChipValuesFollowTheLimits) {
    const QList<qint64> all{1000, 5000, 10000, 50000, 100000, 500000};
    struct Case {
        qint64 min, max;
        QList<qint64> chips;
    };
    // Both limits are inclusive and zero means none: 5000 to 50000 keeps both ends. For 2500 to
    // 4000 the chip 1000 is too small and 5000 too large, so the minimum is offered. A negative
    // minimum excludes nothing.
    const Case cases[] = {
        {0, 0, all},
        {1000, 1000000, all},
        {2500, 4000, {2500}},  // nothing fits: the minimum alone
        {1000000, 0, {1000000}},
        {0, 500, {}},  // nothing fits and no minimum
        {5000, 50000, {5000, 10000, 50000}},
        {1500, 60000, {5000, 10000, 50000}},
        {-1, 10000, {1000, 5000, 10000}},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeParam::chip_values(c.min, c.max), c.chips) << c.min << ".." << c.max;
}

TYPED_TEST(NumberRulesTest, BetPayloadIsOneSingleNumberBet) {
    for (int n : {7, 8}) {
        // The selection goes out as text, and the amount in hundredths becomes a decimal text:
        // 2500 is "25.00".
        EXPECT_EQ(TypeParam::build_bet_payload("r-1", n, 2500, "sw-abc"),
                  (QJsonObject{{"round_uuid", "r-1"},
                               {"bet_type", "single_number"},
                               {"selection", QString::number(n)},
                               {"amount", "25.00"},
                               {"idempotency_key", "sw-abc"}}))
            << n;
    }
}

TYPED_TEST(NumberRulesTest, MultiplierTextReadsOnlyTheGamesObject) {
    const QString own = this->key();
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonObject{{"multiplier", "11.00"}})), "11.00");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonObject{{"multiplier", "10.50"}})), "10.50");
    // A JSON number is turned into text without added decimals, whereas text keeps the decimals it
    // came with. Null, a value that is not an object and missing details all read as empty.
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonObject{{"multiplier", 11}})), "11");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonObject{{"multiplier", QJsonValue()}})), "");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, "11")), "");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonValue(QJsonValue::Undefined))), "");
    // The same multiplier is placed under each of the other games' keys, to show that a game does
    // not pick up a value meant for another.
    for (const char* other : {"spin_wheel", "lucky_ball", "ping_pong"}) {
        if (own == other) continue;
        EXPECT_EQ(TypeParam::multiplier_text(this->round_with(other, QJsonObject{{"multiplier", "11.00"}})), "")
            << other;
    }
}

TYPED_TEST(NumberRulesTest, DerivationStaysOnTheBoardAndRepeats) {
    // Two hundred nonces give the range check many different draws. The second call with the same
    // input would show a derivation that keeps state between calls.
    for (int nonce = 0; nonce < 200; ++nonce) {
        const int n = TypeParam::derive("s", "c", nonce);
        ASSERT_TRUE(TypeParam::is_number(n)) << nonce;
        EXPECT_EQ(TypeParam::derive("s", "c", nonce), n);
    }
}

TYPED_TEST(NumberRulesTest, VerifyAFairRound) {
    using Traits = typename TestFixture::Traits;
    const int number = Traits::seed_number();
    // Compares the game's derivation with the number from the traits first, so a failure here
    // points at the draw and not at the check.
    EXPECT_EQ(TypeParam::derive(Traits::seed(), Traits::client(), Traits::NONCE), number);

    const FairnessCheck ok = Traits::verify(this->fair_reply());
    EXPECT_TRUE(ok.available);
    EXPECT_TRUE(ok.commitment_ok);
    EXPECT_TRUE(ok.matches_server);
    EXPECT_EQ(ok.derived, number);
    EXPECT_EQ(ok.reason, "");
    // The winning outcome as text reads the same.
    EXPECT_TRUE(Traits::verify(this->fair_reply(QString::number(number))).matches_server);

    // Picks the next number on the board and wraps at the end: 8 becomes 9 and 12 becomes 1. It is
    // always valid and always wrong, so only the comparison can fail.
    const FairnessCheck differs = Traits::verify(this->fair_reply(number % 12 + 1));
    EXPECT_TRUE(differs.available);
    EXPECT_FALSE(differs.matches_server);
    EXPECT_EQ(differs.reason, "Device re-derivation differs from the server.");

    // With nothing to compare against, the check must not count as a match.
    QJsonObject no_outcome = this->fair_reply();
    no_outcome.remove("winning_outcome");
    EXPECT_FALSE(Traits::verify(no_outcome).matches_server);
}

TYPED_TEST(NumberRulesTest, AnUpperCaseCommitmentBreaksIt) {
    using Traits = typename TestFixture::Traits;
    QString one = Traits::seed_hash();
    const int letter = int(one.indexOf(QRegularExpression("[a-f]")));
    // A hash made of digits alone would give -1 here, and the next line would index with it.
    ASSERT_GE(letter, 0);
    one[letter] = one[letter].toUpper();
    // One changed letter and a fully upper-case hash must both fail, so the commitment is compared
    // exactly, case included.
    for (const QString& hash : {one, Traits::seed_hash().toUpper()}) {
        QJsonObject f = this->fair_reply();
        f["server_seed_hash"] = hash;
        const FairnessCheck c = Traits::verify(f);
        EXPECT_FALSE(c.commitment_ok) << hash.toStdString();
        EXPECT_FALSE(c.matches_server);
        // The seed still yields the right number, which equals the server's; the failed commitment
        // alone denies the match.
        EXPECT_EQ(c.derived, Traits::seed_number());
        EXPECT_EQ(c.reason, "Device re-derivation differs from the server.");
    }
}

TYPED_TEST(NumberRulesTest, VerifyWhatCannotBeChecked) {
    using Traits = typename TestFixture::Traits;
    // The key is absent, null or empty in turn. Each has to give the same answer as a seed that
    // has not been revealed yet.
    for (const QJsonValue& reveal : {QJsonValue(QJsonValue::Undefined), QJsonValue(), QJsonValue("")}) {
        QJsonObject f = this->fair_reply();
        if (reveal.isUndefined()) f.remove("server_seed_reveal");
        else f["server_seed_reveal"] = reveal;
        const FairnessCheck c = Traits::verify(f);
        EXPECT_FALSE(c.available);
        EXPECT_FALSE(c.matches_server);
        EXPECT_EQ(c.reason, "The seed is revealed with the result.");
    }

    // A house-mode round is not re-derived: it was not drawn from the seeds.
    QJsonObject house = this->fair_reply();
    house["winner_mode"] = "house";
    const FairnessCheck h = Traits::verify(house);
    EXPECT_FALSE(h.available);
    EXPECT_FALSE(h.matches_server);
    // The seed still fits its hash, so the commitment is reported as good even though there is no
    // draw to compare.
    EXPECT_TRUE(h.commitment_ok);
    EXPECT_EQ(h.reason, FairVerifier::NOT_FAIR_MODE);
}
