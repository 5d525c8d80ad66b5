#include "core/fair_verifier.h"
#include "core/lucky_ball_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Worked out outside C++ (Python hashlib): the seed's commitment and the
// first accepted word of its "ball" stream for client "client-1", nonce 5.
const QString SEED = QStringLiteral("lucky-seed-5");
const QString SEED_HASH = QStringLiteral("c47992e1a174235b94677b5865e2cbdb590688d09738f8f5a963aa6f5e270ba4");
const QString CLIENT = QStringLiteral("client-1");
constexpr int NONCE = 5;
constexpr int SEED_BALL = 7;

QJsonObject fair_reply(const QJsonValue& winning = SEED_BALL) {
    return QJsonObject{{"server_seed_reveal", SEED}, {"server_seed_hash", SEED_HASH}, {"client_seed", CLIENT},
                       {"nonce", NONCE},     {"winner_mode", "fair"},        {"winning_outcome", winning}};
}

}  // namespace

// Spots, chips, the bet body and the multiplier are in number_rules_test.cpp.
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
    EXPECT_EQ(LuckyBallRules::derive(SEED, CLIENT, NONCE), SEED_BALL);
    // The shared golden vector of the "ball" stream: index 8 is ball 9.
    EXPECT_EQ(LuckyBallRules::derive("9f2c1e7a", "client-1", 0), 9);
}

TEST(LuckyBallRules, VerifyARound) {
    // The winning outcome as a JSON number, as text, or wrong.
    const LuckyBallRules::Check ok = LuckyBallRules::verify(fair_reply());
    EXPECT_TRUE(ok.available);
    EXPECT_TRUE(ok.commitment_ok);
    EXPECT_TRUE(ok.matches);
    EXPECT_EQ(ok.derived, SEED_BALL);
    EXPECT_EQ(ok.reason, "");
    EXPECT_TRUE(LuckyBallRules::verify(fair_reply("7")).matches);

    const LuckyBallRules::Check differs = LuckyBallRules::verify(fair_reply(3));
    EXPECT_TRUE(differs.available);
    EXPECT_FALSE(differs.matches);
    EXPECT_EQ(differs.reason, "Device re-derivation differs from the server.");

    QJsonObject upper = fair_reply();
    upper["server_seed_hash"] = QString(SEED_HASH).toUpper();
    const LuckyBallRules::Check bad_commit = LuckyBallRules::verify(upper);
    EXPECT_FALSE(bad_commit.commitment_ok);
    EXPECT_FALSE(bad_commit.matches);
    EXPECT_EQ(bad_commit.reason, "Device re-derivation differs from the server.");

    QJsonObject hidden = fair_reply();
    hidden.remove("server_seed_reveal");
    const LuckyBallRules::Check unavailable = LuckyBallRules::verify(hidden);
    EXPECT_FALSE(unavailable.available);
    EXPECT_FALSE(unavailable.matches);
    EXPECT_EQ(unavailable.reason, "The seed is revealed with the result.");

    QJsonObject house = fair_reply();
    house["winner_mode"] = "house";
    EXPECT_EQ(LuckyBallRules::verify(house).reason, FairVerifier::NOT_FAIR_MODE);
}
