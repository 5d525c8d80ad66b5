#include "core/fair_verifier.h"
#include "core/round_record.h"
#include "core/spin_wheel_rules.h"

#include <QJsonDocument>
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

TEST(SpinWheelRules, ChipValuesFollowTheLimits) {
    const QList<qint64> all{1000, 5000, 10000, 50000, 100000, 500000};
    struct Case {
        qint64 min, max;
        QList<qint64> chips;
    };
    const Case cases[] = {
        {0, 0, all},
        {1000, 1000000, all},
        {2500, 4000, {2500}},  // nothing fits: the minimum alone
        {0, 500, {}},          // nothing fits and no minimum
        {5000, 50000, {5000, 10000, 50000}},
        {-1, 10000, {1000, 5000, 10000}},
    };
    for (const Case& c : cases) EXPECT_EQ(SpinWheelRules::chip_values(c.min, c.max), c.chips) << c.min << ".." << c.max;
}

TEST(SpinWheelRules, SpotsColoursAndPayload) {
    EXPECT_EQ(SpinWheelRules::spot_id(7), "number:7");
    EXPECT_EQ(SpinWheelRules::number_of_spot("number:7"), 7);
    EXPECT_EQ(SpinWheelRules::number_of_spot("7"), 7);
    EXPECT_EQ(SpinWheelRules::number_of_spot("number:"), 0);
    EXPECT_EQ(SpinWheelRules::number_of_spot("red"), 0);

    EXPECT_EQ(SpinWheelRules::color(0), SpinWheelRules::NEUTRAL);
    EXPECT_EQ(SpinWheelRules::color(13), SpinWheelRules::NEUTRAL);
    EXPECT_EQ(SpinWheelRules::color(9), QColor(0xb3122a));
    EXPECT_EQ(SpinWheelRules::color_name(5), "red");
    EXPECT_EQ(SpinWheelRules::color_name(12), "purple");
    EXPECT_EQ(SpinWheelRules::color_name(13), "");

    const QJsonObject body = SpinWheelRules::build_bet_payload("r-1", 7, 2500, "sw-abc");
    EXPECT_EQ(body.keys(), (QStringList{"amount", "bet_type", "idempotency_key", "round_uuid", "selection"}));
    EXPECT_EQ(body["selection"].toString(), "7");
    EXPECT_EQ(body["amount"].toString(), "25.00");
    EXPECT_EQ(body["bet_type"].toString(), "single_number");
}

TEST(SpinWheelRules, MultiplierTextReadsOnlyTheGamesObject) {
    auto round_with = [](const char* details_json) {
        QJsonObject r{{"uuid", "r"}};
        if (details_json) r["details"] = QJsonDocument::fromJson(details_json).object();
        return RoundRecord::parse(r);
    };
    EXPECT_EQ(SpinWheelRules::multiplier_text(round_with(R"({"spin_wheel":{"multiplier":"11.00"}})")), "11.00");
    EXPECT_EQ(SpinWheelRules::multiplier_text(round_with(R"({"spin_wheel":{"multiplier":11}})")), "11");
    EXPECT_EQ(SpinWheelRules::multiplier_text(round_with(nullptr)), "");
    EXPECT_EQ(SpinWheelRules::multiplier_text(round_with(R"({"spin_wheel":"11"})")), "");
    EXPECT_EQ(SpinWheelRules::multiplier_text(round_with(R"({"spin_wheel":{"multiplier":null}})")), "");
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
    for (int nonce = 0; nonce < 200; ++nonce) {
        const int n = SpinWheelRules::derive("s", "c", nonce);
        ASSERT_TRUE(SpinWheelRules::is_number(n)) << nonce;
        EXPECT_EQ(SpinWheelRules::derive("s", "c", nonce), n);
    }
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
