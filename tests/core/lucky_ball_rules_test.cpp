#include "core/lucky_ball_rules.h"

#include <gtest/gtest.h>

// What the twelve-number games share, the device check included, is in number_rules_test.cpp.
TEST(LuckyBallRules, BallColours) {
    EXPECT_EQ(LuckyBallRules::color(1), QColor(0xf2c21b));
    EXPECT_EQ(LuckyBallRules::color(12), QColor(0x3aa0f0));
    EXPECT_EQ(LuckyBallRules::color(0), QColor(0xbebebe));
    EXPECT_EQ(LuckyBallRules::color(13), QColor(0xbebebe));
    EXPECT_EQ(LuckyBallRules::color_name(8), "black");
    EXPECT_EQ(LuckyBallRules::color_name(13), "");
    for (int n : {-1, 0, 1, 7, 12, 13}) EXPECT_EQ(LuckyBallRules::ink(n), QColor(0x15121c)) << n;
}

TEST(LuckyBallRules, DerivationUsesTheBallStream) {
    // The shared golden vector of the "ball" stream: index 8 is ball 9.
    EXPECT_EQ(LuckyBallRules::derive("9f2c1e7a", "client-1", 0), 9);
}
