#include "core/fair_verifier.h"
#include "core/spin_wheel_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double TURN = 2.0 * std::numbers::pi;
constexpr double STEP = SpinWheelRules::STEP;

// Seeds whose wheel number was worked out outside C++ (Python hashlib):
// SHA-256 of "9f2c1e7a" and the first accepted word of its "wheel" stream.
const QString SEED = QStringLiteral("9f2c1e7a");
const QString SEED_HASH = QStringLiteral("eba0ccd7a298a274059f7924ee34cc695bdf4efcda339ebd0e3ba855bfa6dca8");
const QString CLIENT = QStringLiteral("client-1");
constexpr int SEED_NUMBER = 8;

QJsonObject fair_reply(const QJsonValue& winning = SEED_NUMBER) {
    return QJsonObject{{"server_seed_reveal", SEED}, {"server_seed_hash", SEED_HASH}, {"client_seed", CLIENT},
                       {"nonce", 0},         {"winner_mode", "fair"},        {"winning_outcome", winning}};
}

}  // namespace

// Spots, chips, the bet body and the multiplier are in number_rules_test.cpp.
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
    EXPECT_EQ(SpinWheelRules::derive(SEED, CLIENT, 0), SEED_NUMBER);
    EXPECT_EQ(SpinWheelRules::derive("seed-xyz", "", 0), 5);
}

TEST(SpinWheelRules, VerifyAFairRound) {
    const SpinWheelRules::Check ok = SpinWheelRules::verify(fair_reply());
    EXPECT_TRUE(ok.available);
    EXPECT_TRUE(ok.commitment_ok);
    EXPECT_TRUE(ok.matches);
    EXPECT_EQ(ok.derived, SEED_NUMBER);
    EXPECT_EQ(ok.reason, "");

    // The winning outcome as text reads the same.
    EXPECT_TRUE(SpinWheelRules::verify(fair_reply(QString::number(SEED_NUMBER))).matches);

    QJsonObject other = fair_reply(3);
    const SpinWheelRules::Check differs = SpinWheelRules::verify(other);
    EXPECT_TRUE(differs.available);
    EXPECT_FALSE(differs.matches);
    EXPECT_EQ(differs.reason, "Device re-derivation differs from the server.");

    // One upper-case character of the commitment breaks it.
    QJsonObject upper = fair_reply();
    upper["server_seed_hash"] = QString(SEED_HASH).replace(0, 1, "E");
    const SpinWheelRules::Check bad_commit = SpinWheelRules::verify(upper);
    EXPECT_FALSE(bad_commit.commitment_ok);
    EXPECT_FALSE(bad_commit.matches);
    EXPECT_EQ(bad_commit.derived, SEED_NUMBER);
    EXPECT_EQ(bad_commit.reason, "Device re-derivation differs from the server.");

    QJsonObject no_outcome = fair_reply();
    no_outcome.remove("winning_outcome");
    EXPECT_FALSE(SpinWheelRules::verify(no_outcome).matches);
}

TEST(SpinWheelRules, VerifyWhatCannotBeChecked) {
    for (const QJsonValue& reveal : {QJsonValue(QJsonValue::Undefined), QJsonValue(), QJsonValue("")}) {
        QJsonObject f = fair_reply();
        if (reveal.isUndefined()) f.remove("server_seed_reveal");
        else f["server_seed_reveal"] = reveal;
        const SpinWheelRules::Check c = SpinWheelRules::verify(f);
        EXPECT_FALSE(c.available);
        EXPECT_FALSE(c.matches);
        EXPECT_EQ(c.reason, "The seed is revealed with the result.");
    }

    // A house-mode round is not re-derived: it was not drawn from the seeds.
    QJsonObject house = fair_reply();
    house["winner_mode"] = "house";
    const SpinWheelRules::Check h = SpinWheelRules::verify(house);
    EXPECT_FALSE(h.available);
    EXPECT_FALSE(h.matches);
    EXPECT_TRUE(h.commitment_ok);
    EXPECT_EQ(h.reason, FairVerifier::NOT_FAIR_MODE);

    // Without a mode the round is checked as usual; missing seeds and nonce take defaults.
    QJsonObject bare{{"server_seed_reveal", "seed-xyz"},
                     {"server_seed_hash", "9401b2d076fba5a0f609310a1cdc92aa9cb34aad39909c96243b3811dc48d6a2"},
                     {"winning_outcome", 5}};
    const SpinWheelRules::Check b = SpinWheelRules::verify(bare);
    EXPECT_TRUE(b.available);
    EXPECT_TRUE(b.matches);
}
