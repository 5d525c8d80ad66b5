/*
 * Checks how ResultRecord reads a result row from JSON: first a complete row, then rows with
 * fields of the wrong type, which must fall back to empty values without making the whole record
 * empty.
 */
#include "core/result_record.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
ResultRecord parse(const char* json) { return ResultRecord::parse(QJsonDocument::fromJson(json).object()); }
}  // namespace

TEST(ResultRecord, reads_a_published_row) {
    const ResultRecord r = parse(R"({"uuid":"res-1","round":{"uuid":"r-9","round_number":42},
        "winning_outcome":{"code":"7"},"winner_mode":"fair","generated_at":"2026-12-31T10:00:00Z",
        "details":{"spin_wheel":{"multiplier":"11"}},"bonus_triggered":true})");
    EXPECT_EQ(r.uuid, "res-1");
    EXPECT_EQ(r.round_uuid, "r-9");
    EXPECT_EQ(r.round_number, 42);
    EXPECT_TRUE(r.has_outcome);
    EXPECT_EQ(r.code, "7");
    EXPECT_EQ(r.number(), 7);
    EXPECT_EQ(r.winner_mode, "fair");
    EXPECT_EQ(r.generated_ms, 1798711200000);
    EXPECT_TRUE(r.details.contains("spin_wheel"));
    // The bonus fields stay readable from the whole row.
    EXPECT_TRUE(r.raw.value("bonus_triggered").toBool());
}

TEST(ResultRecord, reads_wrong_types_as_empty) {
    struct Case {
        const char* json;
        bool has_outcome;
        QString code;
        int number;
        qint64 generated_ms;
    };
    // The code is kept as received, blanks included, and number() converts it separately: " 3 "
    // stays as it is but counts as 3, while "tiger" and "7.5" give 0. A 0 from number() therefore
    // does not prove that the outcome was zero.
    const Case cases[] = {
        {R"({"winning_outcome":{"code":12}})", true, "12", 12, -1},
        {R"({"winning_outcome":{"code":" 3 "}})", true, " 3 ", 3, -1},
        {R"({"winning_outcome":{"code":"tiger"}})", true, "tiger", 0, -1},
        {R"({"winning_outcome":{"code":"7.5"}})", true, "7.5", 0, -1},
        {R"({"winning_outcome":"7","generated_at":"yesterday"})", false, "", 0, -1},
        {R"({"round":"r-1","generated_at":12})", false, "", 0, -1},
    };
    for (const Case& c : cases) {
        const ResultRecord r = parse(c.json);
        EXPECT_EQ(r.has_outcome, c.has_outcome) << c.json;
        EXPECT_EQ(r.code, c.code) << c.json;
        EXPECT_EQ(r.number(), c.number) << c.json;
        EXPECT_EQ(r.generated_ms, c.generated_ms) << c.json;
        EXPECT_TRUE(r.round_uuid.isEmpty()) << c.json;
        EXPECT_FALSE(r.is_empty()) << c.json;
    }
    // A value that is not an object gives an empty record, unlike the rows above, which are
    // objects with unusable fields.
    EXPECT_TRUE(ResultRecord::parse(QJsonValue("row")).is_empty());
}
