// What the three twelve-number games share: spots, chips, the bet body, the
// round's multiplier and a derivation that stays on the board.
#include "core/lucky_ball_rules.h"
#include "core/ping_pong_animals.h"
#include "core/round_record.h"
#include "core/spin_wheel_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

template <class Rules>
struct NumberRulesTraits;
template <>
struct NumberRulesTraits<SpinWheelRules> {
    static constexpr auto DETAILS_KEY = "spin_wheel";
};
template <>
struct NumberRulesTraits<LuckyBallRules> {
    static constexpr auto DETAILS_KEY = "lucky_ball";
};
template <>
struct NumberRulesTraits<PingPongAnimals> {
    static constexpr auto DETAILS_KEY = "ping_pong";
};

template <class Rules>
class NumberRulesTest : public ::testing::Test {
protected:
    static QString key() { return QString::fromLatin1(NumberRulesTraits<Rules>::DETAILS_KEY); }
    // A round whose details hold `value` under `game` (no details for an undefined value).
    static RoundRecord round_with(const QString& game, const QJsonValue& value) {
        QJsonObject r{{"uuid", "r"}};
        if (!value.isUndefined()) r["details"] = QJsonObject{{game, value}};
        return RoundRecord::parse(r);
    }
};

using NumberRulesClasses = ::testing::Types<SpinWheelRules, LuckyBallRules, PingPongAnimals>;
TYPED_TEST_SUITE(NumberRulesTest, NumberRulesClasses);

}  // namespace

TYPED_TEST(NumberRulesTest, SpotsNameANumber) {
    EXPECT_EQ(TypeParam::spot_id(7), "number:7");
    EXPECT_EQ(TypeParam::spot_id(12), "number:12");
    const struct {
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
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonObject{{"multiplier", 11}})), "11");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonObject{{"multiplier", QJsonValue()}})), "");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, "11")), "");
    EXPECT_EQ(TypeParam::multiplier_text(this->round_with(own, QJsonValue(QJsonValue::Undefined))), "");
    for (const char* other : {"spin_wheel", "lucky_ball", "ping_pong"}) {
        if (own == other) continue;
        EXPECT_EQ(TypeParam::multiplier_text(this->round_with(other, QJsonObject{{"multiplier", "11.00"}})), "")
            << other;
    }
}

TYPED_TEST(NumberRulesTest, DerivationStaysOnTheBoardAndRepeats) {
    for (int nonce = 0; nonce < 200; ++nonce) {
        const int n = TypeParam::derive("s", "c", nonce);
        ASSERT_TRUE(TypeParam::is_number(n)) << nonce;
        EXPECT_EQ(TypeParam::derive("s", "c", nonce), n);
    }
}
