#include "core/spin_wheel_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double TURN = 2.0 * std::numbers::pi;
constexpr double STEP = SpinWheelRules::STEP;

}  // namespace

// What the twelve-number games share, the device check included, is in number_rules_test.cpp.
TEST(SpinWheelRules, Colours) {
    EXPECT_EQ(SpinWheelRules::color(0), SpinWheelRules::NEUTRAL);
    EXPECT_EQ(SpinWheelRules::color(13), SpinWheelRules::NEUTRAL);
    EXPECT_EQ(SpinWheelRules::color(9), QColor(0xb3122a));
    EXPECT_EQ(SpinWheelRules::color_name(5), "red");
    EXPECT_EQ(SpinWheelRules::color_name(12), "purple");
    EXPECT_EQ(SpinWheelRules::color_name(13), "");
}

TEST(SpinWheelRules, NumberUnderThePointer) {
    EXPECT_EQ(SpinWheelRules::number_at(0.0), 1);
    EXPECT_EQ(SpinWheelRules::number_at(-STEP), 2);
    EXPECT_EQ(SpinWheelRules::number_at(STEP), 12);
    // Halves round away from zero.
    EXPECT_EQ(SpinWheelRules::number_at(-STEP / 2), 2);
    EXPECT_EQ(SpinWheelRules::number_at(STEP / 2), 12);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_DOUBLE_EQ(SpinWheelRules::rotation_for(n), -(n - 1) * STEP);
        for (int turns : {-3, -1, 0, 1, 7})
            EXPECT_EQ(SpinWheelRules::number_at(SpinWheelRules::rotation_for(n) + turns * TURN), n)
                << n << " turns " << turns;
        // Anywhere inside the segment reads the same number.
        EXPECT_EQ(SpinWheelRules::number_at(SpinWheelRules::rotation_for(n) + 0.4 * STEP), n);
        EXPECT_EQ(SpinWheelRules::number_at(SpinWheelRules::rotation_for(n) - 0.4 * STEP), n);
    }
}

TEST(SpinWheelRules, DerivationMatchesAnOutsideVector) {
    EXPECT_EQ(SpinWheelRules::derive("seed-xyz", "", 0), 5);
}

TEST(SpinWheelRules, VerifyWithoutAModeTakesDefaults) {
    // Without a mode the round is checked as usual; missing seeds and nonce take defaults.
    QJsonObject bare{{"server_seed_reveal", "seed-xyz"},
                     {"server_seed_hash", "9401b2d076fba5a0f609310a1cdc92aa9cb34aad39909c96243b3811dc48d6a2"},
                     {"winning_outcome", 5}};
    const FairnessCheck b = SpinWheelRules::verify(FairnessRecord::parse(bare));
    EXPECT_TRUE(b.available);
    EXPECT_TRUE(b.matches_server);
}
