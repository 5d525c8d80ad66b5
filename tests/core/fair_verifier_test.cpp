/*
 * Checks the fair-round verifier against values fixed in advance, so a wrong derivation cannot
 * confirm itself. The low-level tests feed seeds, nonces and hashes straight to FairVerifier. The
 * others start from record(), a round that passes when given "6", change a field and send it
 * through check_of(), which parses the JSON and then verifies it. What they read back is a
 * FairnessCheck, whose flags tell a failed check from one that could not run.
 */
#include "core/fair_verifier.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Worked out with Python's hashlib, apart from the C++ code.
const QString SEED = QStringLiteral("seed-alpha");
const QString SEED_HASH = QStringLiteral("ba316cd7abc9b7dc6f5cec2defbf1cc58860fda6c517901400c681b729c1e5d8");

QJsonArray twelve() {
    QJsonArray a;
    for (int i = 1; i <= 12; ++i) a.append(QString::number(i));
    return a;
}

QJsonObject record(const QString& winning) {
    // nonce 7 over 12 outcomes derives index 5: outcome "6".
    return {{"winner_mode", "fair"},         {"winning_outcome", winning},
            {"server_seed_hash", SEED_HASH}, {"server_seed_reveal", SEED},
            {"client_seed", "client-1"},     {"nonce", 7},
            {"verification", QJsonObject{{"outcomes", twelve()}}}};
}

FairnessCheck check_of(const QJsonObject& f) { return FairVerifier::verify(FairnessRecord::parse(f)); }

}  // namespace

TEST(FairVerifier, DerivesTheIndexOfKnownVectors) {
    EXPECT_EQ(FairVerifier::derive_index("seed-alpha", "client-1", 7, 12), 5);
    EXPECT_EQ(FairVerifier::derive_index("seed-alpha", "client-1", 8, 12), 10);
    EXPECT_EQ(FairVerifier::derive_index("s3cr3t", "abc", 0, 37), 6);
    EXPECT_EQ(FairVerifier::derive_index("s3cr3t", "abc", 1, 38), 14);
    // Zero outcomes must return 0 and not divide by zero. 0 is also a valid index, so the empty
    // list is told apart elsewhere, through NO_OUTCOMES.
    EXPECT_EQ(FairVerifier::derive_index("s3cr3t", "abc", 1, 0), 0);
}

TEST(FairVerifier, CommitmentIgnoresCase) {
    EXPECT_TRUE(FairVerifier::commitment_ok(SEED_HASH.toUpper(), SEED));
    EXPECT_FALSE(FairVerifier::commitment_ok(SEED_HASH, "seed-beta"));
    EXPECT_FALSE(FairVerifier::commitment_ok("", SEED));
    EXPECT_FALSE(FairVerifier::commitment_ok(SEED_HASH, ""));
}

TEST(FairVerifier, Verifies) {
    FairnessCheck c = check_of(record("6"));
    EXPECT_TRUE(c.available);
    EXPECT_TRUE(c.commitment_ok);
    EXPECT_TRUE(c.matches_server);
    EXPECT_EQ(c.derived_outcome, "6");
    EXPECT_TRUE(c.reason.isEmpty());

    // Numbers and texts compare in one form.
    QJsonObject numeric = record("6");
    // The outcome list holds the text "6" while this field is the JSON number 6.
    numeric["winning_outcome"] = 6;
    EXPECT_TRUE(check_of(numeric).matches_server);

    // The seed still derives "6", so the check runs and stays available, but the claimed "7"
    // disagrees.
    c = check_of(record("7"));
    EXPECT_TRUE(c.available);
    EXPECT_FALSE(c.matches_server);

    // The outcome matches but the seed is not the committed one.
    QJsonObject forged = record("6");
    // As long as a real hash, so the mismatch comes from its content.
    forged["server_seed_hash"] = QString(64, 'a');
    c = check_of(forged);
    EXPECT_TRUE(c.available);
    EXPECT_FALSE(c.commitment_ok);
    EXPECT_FALSE(c.matches_server);
}

TEST(FairVerifier, SaysWhyItCannotCheck) {
    struct Case {
        const char* what;
        QJsonObject f;
        QString reason;
        // Independent of availability: with the seed revealed, the commitment holds even when no
        // outcome can be derived.
        bool commitment_ok;
    };
    QJsonObject hidden = record("6");
    hidden["server_seed_reveal"] = QJsonValue::Null;
    QJsonObject other_mode = record("6");
    other_mode["winner_mode"] = "house_edge";
    QJsonObject no_list = record("6");
    no_list.remove("verification");
    QJsonObject empty_list = record("6");
    empty_list["verification"] = QJsonObject{{"outcomes", QJsonArray()}};
    const Case cases[] = {
        {"hidden", hidden, FairVerifier::NOT_REVEALED, false},
        {"other mode", other_mode, FairVerifier::NOT_FAIR_MODE, true},
        {"no list", no_list, FairVerifier::NO_OUTCOMES, true},
        {"empty list", empty_list, FairVerifier::NO_OUTCOMES, true},
    };
    for (const Case& c : cases) {
        const FairnessCheck check = check_of(c.f);
        EXPECT_FALSE(check.available) << c.what;
        EXPECT_FALSE(check.matches_server) << c.what;
        EXPECT_EQ(check.reason, c.reason) << c.what;
        EXPECT_EQ(check.commitment_ok, c.commitment_ok) << c.what;
    }
}
