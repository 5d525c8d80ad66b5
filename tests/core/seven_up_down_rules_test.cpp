// 7 Up 7 Down rules: golden derivations from an independent script (real
// rounds and hand-made block streams with rejected words), result rows,
// multipliers, bet bodies, chips and the device check.
#include "core/seven_up_down_rules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object without an error, so a typo in a literal shows up
// only as missing fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }
ResultRecord row(const char* text) { return ResultRecord::parse(json(text)); }

// Vectors made by tools/seven_up_down_vectors.py from the rules alone.
QJsonObject vectors() {
    // Here the source directory is a macro that must expand to a string literal at compile time,
    // since it is pasted into QStringLiteral.
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/seven_up_down_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// A value that is not an array gives an empty list, and an element that is not a whole number
// becomes 0.
QList<int> ints(const QJsonValue& list) {
    QList<int> out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toInt());
    return out;
}

// Reshapes a vector case into a fairness reply: the category becomes winning_outcome and the dice
// move under details. The verify tests start from this passing reply and change one field, so a
// different verdict can be traced to that field.
QJsonObject fair_reply(const QJsonObject& c) {
    return QJsonObject{{"server_seed_reveal", c.value("server_seed")},
                       {"server_seed_hash", c.value("server_seed_hash")},
                       {"client_seed", c.value("client_seed")},
                       {"nonce", c.value("nonce")},
                       {"winner_mode", "fair"},
                       {"winning_outcome", c.value("category")},
                       {"details", QJsonObject{{"dice", c.value("dice")}}}};
}

TEST(SevenUpDownRules, DerivationMatchesGoldenRounds) {
    const QJsonArray cases = vectors().value("cases").toArray();
    ASSERT_GE(cases.size(), 20);
    // Collecting the categories shows that the golden rounds reach down, seven and up; without the
    // count at the end, a set of vectors with one outcome would pass.
    QSet<QString> categories;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c.value("server_seed").toString().toStdString() + " / " +
                     std::to_string(c.value("nonce").toInteger()));
        const QList<int> dice = SevenUpDownRules::derive(c.value("server_seed").toString(),
                                                         c.value("client_seed").toString(),
                                                         c.value("nonce").toInteger());
        EXPECT_EQ(dice, ints(c.value("dice")));
        // Every real round takes both dice from words 0 and 1 of block 0.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject w = c.value("words").toArray()[i].toObject();
            EXPECT_EQ(w.value("block").toInt(), 0);
            EXPECT_EQ(w.value("word").toInt(), i);
        }
        categories.insert(c.value("category").toString());
    }
    EXPECT_EQ(categories.size(), 3);
}

TEST(SevenUpDownRules, RejectedWordsAreSkippedAndTheSecondDieMayComeFromTheNextBlock) {
    const QJsonArray streams = vectors().value("streams").toArray();
    // The exact count matters because the loop below would pass on an empty list.
    ASSERT_EQ(streams.size(), 3);
    for (const QJsonValue& v : streams) {
        const QJsonObject s = v.toObject();
        SCOPED_TRACE(s.value("name").toString().toStdString());
        QList<QByteArray> blocks;
        for (const QJsonValue& b : s.value("blocks").toArray()) blocks.append(QByteArray::fromHex(b.toString().toLatin1()));
        int asked = -1;
        // The callback hands out prepared blocks and remembers the highest number requested, which
        // shows how far the walk went. Asking past the end yields an empty array from value, not
        // an out-of-range access.
        const QList<int> dice = SevenUpDownRules::dice_of([&](int b) {
            asked = std::max(asked, b);
            return blocks.value(b);
        });
        EXPECT_EQ(dice, ints(s.value("dice")));
        // The walk stops at the second die: no block past the one it came from.
        EXPECT_EQ(asked, s.value("words").toArray()[1].toObject().value("block").toInt());
    }
    // A stream that breaks off (a digest of the wrong size) gives no dice.
    EXPECT_TRUE(SevenUpDownRules::dice_of([](int) { return QByteArray(16, '\0'); }).isEmpty());
}

TEST(SevenUpDownRules, VerifyPassesGoldenRounds) {
    for (const QJsonValue& v : vectors().value("cases").toArray()) {
        const QJsonObject c = v.toObject();
        // verify sees only the parsed reply, so agreement here covers the parsing of the seeds,
        // nonce and dice as well as the derivation.
        const SevenUpDownRules::Check check = SevenUpDownRules::verify(FairnessRecord::parse(fair_reply(c)));
        EXPECT_TRUE(check.available);
        EXPECT_TRUE(check.commitment_ok);
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_TRUE(check.reason.isEmpty());
        EXPECT_EQ(check.dice, ints(c.value("dice")));
        // For this game derived holds the sum of the dice, not an index: dice 3 and 4 give 7.
        EXPECT_EQ(check.derived, c.value("sum").toInt());
        EXPECT_EQ(check.category, c.value("category").toString());
    }
}

TEST(SevenUpDownRules, VerifyJudgesCommitmentCategoryAndPublishedDice) {
    const QJsonObject c = vectors().value("cases").toArray()[0].toObject();
    const QList<int> dice = ints(c.value("dice"));
    // Swapped dice are a real change only when the two differ. With a double, the row for the
    // other order would match and the test would fail for the wrong reason.
    ASSERT_NE(dice[0], dice[1]);
    // Any category but the right one will do: up becomes down, while down and seven both become
    // up.
    const QString other = c.value("category").toString() == "up" ? "down" : "up";
    // Builds a fresh reply for each call, so changes do not pile up. An undefined value means the
    // key is left out altogether, which is not the same as sending null.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject f = fair_reply(c);
        if (value.isUndefined()) f.remove(key);
        else f.insert(key, value);
        return SevenUpDownRules::verify(FairnessRecord::parse(f));
    };
    // Published dice are optional, but once present they must agree in count and order. The
    // swapped pair keeps the same sum and category and still fails. Numbers sent as text are
    // accepted for dice and nonce, while the commitment is compared with its letter case. The
    // checks are computed while this array is built, before the loop starts.
    const struct {
        const char* what;
        SevenUpDownRules::Check check;
        bool matches;
    } cases[] = {
        {"no details: the category alone", with("details", QJsonValue::Undefined), true},
        {"details without dice", with("details", QJsonObject{{"sum", 8}}), true},
        {"dice in the other order", with("details", QJsonObject{{"dice", QJsonArray{dice[1], dice[0]}}}), false},
        {"three dice", with("details", QJsonObject{{"dice", QJsonArray{dice[0], dice[1], 1}}}), false},
        {"dice as texts", with("details", QJsonObject{{"dice", QJsonArray{QString::number(dice[0]),
                                                                          QString::number(dice[1])}}}), true},
        {"another category", with("winning_outcome", other), false},
        {"upper-case commitment", with("server_seed_hash", c.value("server_seed_hash").toString().toUpper()), false},
        {"nonce as a whole-number text", with("nonce", QString::number(c.value("nonce").toInteger())), true},
        {"another nonce", with("nonce", c.value("nonce").toInteger() + 1), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_TRUE(k.check.available);
        EXPECT_EQ(k.check.matches_server, k.matches);
        // The reason is empty on a match and is the shared MISMATCH text for these failures, so it
        // does not tell which part disagreed.
        EXPECT_EQ(k.check.reason, k.matches ? QString() : SevenUpDownRules::MISMATCH);
    }
    // This ties the failure to the commitment itself: the seed, nonce and dice in that reply are
    // unchanged.
    EXPECT_FALSE(with("server_seed_hash", c.value("server_seed_hash").toString().toUpper()).commitment_ok);
}

TEST(SevenUpDownRules, ANonceBeyondDoublePrecisionIsReadWhole) {
    for (const QJsonValue& v : vectors().value("cases").toArray()) {
        const QJsonObject c = v.toObject();
        // From 2^53 = 9007199254740992 upwards a double cannot hold every whole number; 2^53 + 1
        // would be read as 2^53. A nonce that passed through a double could then derive other
        // dice.
        if (c.value("nonce").toInteger() < (qint64(1) << 53)) continue;
        // Parsed from the wire text, as the reply arrives.
        const QByteArray wire = QJsonDocument(fair_reply(c)).toJson();
        const SevenUpDownRules::Check check =
            SevenUpDownRules::verify(FairnessRecord::parse(QJsonDocument::fromJson(wire).object()));
        EXPECT_TRUE(check.matches_server);
        return;
    }
    // Reached only when no vector has a large enough nonce, so the test cannot pass by skipping
    // every case.
    FAIL() << "no case with a nonce above 2^53";
}

TEST(SevenUpDownRules, VerifyIsUnavailableBeforeTheRevealAndForHouseRounds) {
    const QJsonObject c = vectors().value("cases").toArray()[0].toObject();
    QJsonObject hidden = fair_reply(c);
    // A null reveal stands for a round whose seed is not out yet. The check must then report
    // itself unavailable with a reason and leave the dice empty, not report a mismatch.
    hidden.insert("server_seed_reveal", QJsonValue::Null);
    const SevenUpDownRules::Check a = SevenUpDownRules::verify(FairnessRecord::parse(hidden));
    EXPECT_FALSE(a.available);
    EXPECT_FALSE(a.matches_server);
    EXPECT_EQ(a.reason, "The seed is revealed with the result.");
    EXPECT_TRUE(a.dice.isEmpty());

    QJsonObject house = fair_reply(c);
    house.insert("winner_mode", "house");
    const SevenUpDownRules::Check b = SevenUpDownRules::verify(FairnessRecord::parse(house));
    EXPECT_FALSE(b.available);
    EXPECT_FALSE(b.matches_server);
    // In a house round the seed can still be checked against its hash, so the commitment holds
    // even though the outcome is not judged. The reason must differ from MISMATCH because nothing
    // was found to disagree.
    EXPECT_TRUE(b.commitment_ok);
    EXPECT_FALSE(b.reason.isEmpty());
    EXPECT_NE(b.reason, SevenUpDownRules::MISMATCH);
}

TEST(SevenUpDownRules, CategoriesColoursAndSelections) {
    const struct {
        int total;
        const char* category;
    } cases[] = {{0, ""}, {1, ""}, {2, "down"}, {6, "down"}, {7, "seven"}, {8, "up"}, {12, "up"}, {13, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(SevenUpDownRules::category(c.total), c.category) << c.total;
        // An empty category string starts with its terminator, so this picks grey for totals that
        // belong to no category.
        EXPECT_EQ(SevenUpDownRules::color_of_total(c.total),
                  *c.category ? SevenUpDownRules::COLORS.value(c.category) : SevenUpDownRules::GREY);
    }
    EXPECT_EQ(SevenUpDownRules::color_of_total(7), QColor(0xd4a017));
    for (const char* s : {"down", "seven", "up"}) EXPECT_TRUE(SevenUpDownRules::is_selection(s));
    // Selections are exact codes: the capitalised name and the digit are both refused.
    for (const char* s : {"Seven", "7", "", "symbol"}) EXPECT_FALSE(SevenUpDownRules::is_selection(s));
    // 15, 6 and 15 of the 36 ordered pairs.
    QMap<QString, int> ways;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) ++ways[SevenUpDownRules::category(a + b)];
    // Comparing the whole map also proves that no pair fell under an empty category, since that
    // would add a fourth key. 15 + 6 + 15 = 36.
    EXPECT_EQ(ways, (QMap<QString, int>{{"down", 15}, {"seven", 6}, {"up", 15}}));
}

TEST(SevenUpDownRules, BetBodyMultipliersAndChips) {
    const QJsonObject body = SevenUpDownRules::build_bet_payload("r-1", "seven", 10000, "sud-key-1");
    // Amounts go in as cents and leave as text with two decimals: 10000 becomes "100.00".
    // Comparing whole objects makes an extra key fail too, and the choice travels in bet_type.
    EXPECT_EQ(body, (QJsonObject{{"round_uuid", "r-1"}, {"bet_type", "seven"}, {"amount", "100.00"},
                                 {"idempotency_key", "sud-key-1"}}));
    EXPECT_FALSE(body.contains("selection"));

    // A multiplier sent as text keeps its form, so "5.00" stays "5.00", while the numbers 2 and
    // 2.5 are written without padding. Null reads as no multiplier.
    const RoundRecord round = RoundRecord::parse(QJsonObject{
        {"uuid", "r-1"},
        {"details", json(R"({"seven_up_down":{"multipliers":{"down":2,"seven":"5.00","up":2.5,"x":null}}})")}});
    EXPECT_EQ(SevenUpDownRules::multiplier_text(round, "down"), "2");
    EXPECT_EQ(SevenUpDownRules::multiplier_text(round, "seven"), "5.00");
    EXPECT_EQ(SevenUpDownRules::multiplier_text(round, "up"), "2.5");
    EXPECT_EQ(SevenUpDownRules::multiplier_text(round, "x"), "");
    // A missing level, a wrong type at either level and a null value must all end in an empty
    // text.
    for (const char* details : {R"({})", R"({"seven_up_down":3})", R"({"seven_up_down":{"multipliers":[2]}})",
                                R"({"seven_up_down":{"multipliers":{"down":null}}})"}) {
        const RoundRecord r = RoundRecord::parse(QJsonObject{{"uuid", "r"}, {"details", json(details)}});
        EXPECT_EQ(SevenUpDownRules::multiplier_text(r, "down"), "") << details;
    }

    EXPECT_EQ(SevenUpDownRules::chip_values(0, 0), (QList<qint64>{1000, 5000, 10000, 50000, 100000, 500000}));
    // Both limits are in cents: of the standard chips, 1000 is below the minimum and 100000 above
    // the maximum. A minimum above the largest chip, as in the next check, becomes the only chip.
    EXPECT_EQ(SevenUpDownRules::chip_values(5000, 60000), (QList<qint64>{5000, 10000, 50000}));
    EXPECT_EQ(SevenUpDownRules::chip_values(600000, 0), (QList<qint64>{600000}));
}

TEST(SevenUpDownRules, ResultRowsPassOnlyWhenDiceAndCodeAgree) {
    // Dice count only if there are exactly two whole numbers from 1 to 6 whose sum fits the code.
    // 6 and 7, or 3.5 twice, fail on the dice themselves, while 3 and 4 with "up" fails on the
    // code. Dice placed directly under details are not read.
    const struct {
        const char* row;
        QList<int> dice;
    } cases[] = {
        {R"({"winning_outcome":{"code":"seven"},"details":{"seven_up_down":{"dice":[3,4]}}})", {3, 4}},
        {R"({"winning_outcome":{"code":"down"},"details":{"seven_up_down":{"dice":[1,1]}}})", {1, 1}},
        {R"({"winning_outcome":{"code":"up"},"details":{"seven_up_down":{"dice":["6","6"]}}})", {6, 6}},
        {R"({"winning_outcome":{"code":"7"},"details":{"seven_up_down":{"dice":[3,4]}}})", {}},
        {R"({"winning_outcome":{"code":"up"},"details":{"seven_up_down":{"dice":[3,4]}}})", {}},
        {R"({"winning_outcome":{"code":"seven"},"details":{"seven_up_down":{"dice":[3,5]}}})", {}},
        {R"({"winning_outcome":{"code":"down"},"details":{"seven_up_down":{"dice":[0,5]}}})", {}},
        {R"({"winning_outcome":{"code":"up"},"details":{"seven_up_down":{"dice":[6,7]}}})", {}},
        {R"({"winning_outcome":{"code":"seven"},"details":{"seven_up_down":{"dice":[3.5,3.5]}}})", {}},
        {R"({"winning_outcome":{"code":"down"},"details":{"seven_up_down":{"dice":[4]}}})", {}},
        {R"({"winning_outcome":{"code":"up"},"details":{"seven_up_down":{"dice":[3,4,1]}}})", {}},
        {R"({"winning_outcome":{"code":"seven"},"details":{"seven_up_down":{}}})", {}},
        {R"({"winning_outcome":{"code":"seven"},"details":{"dice":[3,4]}})", {}},
        {R"({"winning_outcome":{"code":"seven"}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const SevenUpDownRules::Roll roll = SevenUpDownRules::result_roll(row(c.row));
        EXPECT_EQ(roll.dice, c.dice);
        // A refused row is expected to give sum 0 and, since category(0) is empty, no category.
        // The history number must follow the same rule, so 0 there means no usable result.
        const int sum = c.dice.isEmpty() ? 0 : c.dice[0] + c.dice[1];
        EXPECT_EQ(roll.sum, sum);
        EXPECT_EQ(roll.category, SevenUpDownRules::category(sum));
        EXPECT_EQ(SevenUpDownRules::history_number(row(c.row)), sum);
    }
}

}  // namespace
