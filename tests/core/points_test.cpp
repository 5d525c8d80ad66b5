/*
 * Checks the Points helpers, which hold amounts as whole cents in a qint64: parsing, writing for
 * the API and the screen, multiplying, and counting from one amount to another. Most tests are
 * tables of input and expected output run through one loop that prints the failing input. A -1
 * from parse() marks a refused value, which parse_or_zero() turns into 0.
 */
#include "core/points.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A value as it arrives from the server: parsed out of JSON text.
QJsonValue from_json(const char* literal) {
    // The array supplies the root that QJsonDocument needs around a bare scalar. Malformed text
    // ends up as Undefined, which parse() refuses too, so a row expecting -1 must hold well-formed
    // JSON to test what it says.
    return QJsonDocument::fromJson(QByteArray("[") + literal + "]").array().first();
}

}  // namespace

TEST(Points, ParsesJsonValuesByType) {
    struct Case {
        const char* json;
        qint64 cents;
    };
    // JSON numbers are rounded to the cent, while quoted texts follow stricter rules: 0.125 gives
    // 13, but "12.345" is refused. -0.5 would be -50 cents, so its -1 is the refusal mark. The
    // last row times 100 is 9223372036854775900, just above the qint64 maximum.
    const Case cases[] = {
        {"12", 1200},
        {"0", 0},
        {"-1", -1},
        {"-0.5", -1},
        {"12.5", 1250},
        {"0.125", 13},  // 12.5 cents rounds away from zero
        {"0.29", 29},   // 28.999... in binary still rounds to 29
        {"12.0", 1200},
        {"\"1,234.5\"", 123450},
        {"\"  7  \"", 700},
        {"\"12.345\"", -1},
        {"null", -1},
        {"true", -1},
        {"[1]", -1},
        {"{\"a\":1}", -1},
        {"1e30", -1},  // would not fit in 64 bits of cents
        {"92233720368547759", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Points::parse(from_json(c.json)), c.cents) << c.json;
    EXPECT_EQ(Points::parse(QJsonValue(QJsonValue::Undefined)), -1);
    EXPECT_EQ(Points::parse(QJsonValue(qint64(5))), 500);
}

TEST(Points, ParsesTexts) {
    struct Case {
        const char* text;
        qint64 cents;
    };
    // Outer blanks go first, commas second: " 1 ," is trimmed to "1 ,", loses its comma and fails
    // on the blank left behind. "1.,5" becomes 1.5, hence 150. A point needs digits on both sides.
    const Case cases[] = {
        {"12", 1200},
        {"1,234.5", 123450},
        {"1,234.56", 123456},
        {"0.05", 5},
        {"\t 7 \n", 700},
        {"12.", -1},
        {".5", -1},
        {"-5", -1},
        {"+5", -1},
        {"12.345", -1},
        {"", -1},
        {"   ", -1},
        {"1 000", -1},
        {"12a", -1},
        {"99999999999999", 9999999999999900},  // 14 digits
        {"999999999999999", -1},               // 15 digits
        {"\u0661\u0662", -1},                  // digits of another script
        {"5\n", 500},                          // trimmed before matching
        {"1,2.3,4", 1234},                     // commas count nowhere
        {"1.,5", 150},
        {",", -1},
        {"1..5", -1},
        {" 1 ,", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Points::parse(QString::fromUtf8(c.text)), c.cents) << c.text;
}

TEST(Points, ParseOrZeroFloorsInvalidAndNegative) {
    const QJsonObject record{{"balance", "0"}, {"debt", -3}, {"bad", "x"}, {"ok", 2.5}};
    EXPECT_EQ(Points::parse_or_zero(record.value("missing")), 0);
    EXPECT_EQ(Points::parse_or_zero(record.value("balance")), 0);
    EXPECT_EQ(Points::parse_or_zero(record.value("debt")), 0);
    EXPECT_EQ(Points::parse_or_zero(record.value("bad")), 0);
    EXPECT_EQ(Points::parse_or_zero(record.value("ok")), 250);
}

TEST(Points, WritesApiTexts) {
    EXPECT_EQ(Points::to_api(1250), "12.50");
    EXPECT_EQ(Points::to_api(5), "0.05");
    EXPECT_EQ(Points::to_api(0), "0.00");
    EXPECT_EQ(Points::to_api(-150), "-1.50");
    // -5 / 100 is 0 in integer arithmetic and carries no sign, so the minus cannot come from the
    // whole part.
    EXPECT_EQ(Points::to_api(-5), "-0.05");
    EXPECT_EQ(Points::to_api(123456789), "1234567.89");
    // The smallest qint64 has no positive counterpart in the type, so plainly negating it would
    // overflow.
    EXPECT_EQ(Points::to_api(std::numeric_limits<qint64>::min()), "-92233720368547758.08");
}

TEST(Points, FormatsForDisplay) {
    struct Case {
        qint64 cents;
        bool always_decimals;
        const char* text;
    };
    const Case cases[] = {
        {123456789, false, "1,234,567.89"},
        {100000, false, "1,000"},
        {100000, true, "1,000.00"},
        {0, false, "0"},
        {0, true, "0.00"},
        {-5, false, "-0.05"},
        {-100000, false, "-1,000"},
        {99999, false, "999.99"},
        {10000000, false, "100,000"},
        {100000000, false, "1,000,000"},
        {std::numeric_limits<qint64>::min(), false, "-92,233,720,368,547,758.08"},
    };
    for (const Case& c : cases) EXPECT_EQ(Points::format(c.cents, c.always_decimals), c.text) << c.cents;
}

TEST(Points, CompactsRoundAmounts) {
    struct Case {
        qint64 points;
        const char* text;
    };
    // M needs a multiple of 100,000 points, K a multiple of 100; other amounts are written in
    // full. 1,050,000 is no multiple of 100,000, so it falls through to 1050K.
    const Case cases[] = {
        {1'000, "1K"},
        {1'500, "1.5K"},
        {1'250, "1,250"},
        {1'000'000, "1M"},
        {2'500'000, "2.5M"},
        {1'050'000, "1050K"},
        {1'234'500, "1234.5K"},
        {999, "999"},
        {10'000, "10K"},
        {250'000'000, "250M"},
        {-1'000, "-1,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Points::compact(c.points * 100), c.text) << c.points;
    EXPECT_EQ(Points::compact(50), "0.50");
    EXPECT_EQ(Points::compact(100050), "1K");  // cents are ignored
    EXPECT_EQ(Points::compact(125001), "1,250.01");
}

TEST(Points, MultipliesByDecimalTexts) {
    struct Case {
        qint64 cents;
        const char* multiplier;
        qint64 result;
    };
    // Six fraction digits count: 1.0000019 is taken as 1.000001, so 1,000,000 becomes 1,000,001. A
    // product beyond 64 bits stops at the maximum, but a multiplier that does not fit gives 0.
    const Case cases[] = {
        {1000, "1.95", 1950},
        {333, "1.5", 499},  // 499.5 truncated
        {1000, "11", 11000},
        {1000, " 11 ", 11000},
        {1000, ".5", 500},
        {1000, "abc", 0},
        {1000, "", 0},
        {1000, "0.0000019", 0},          // seventh fraction digit dropped
        {1000000, "1.0000019", 1000001},  // ... not rounded
        {1000, "1.5.9", 1500},            // only up to the second point counts
        {1000, "2.x", 2000},
        {1000, "-1.5", -1500},
        {-333, "1.5", -499},  // truncated toward zero
        {std::numeric_limits<qint64>::max(), "2", std::numeric_limits<qint64>::max()},
        {1, "100000000000000000000", 0},  // not a 64-bit number
    };
    for (const Case& c : cases)
        EXPECT_EQ(Points::multiply(c.cents, QString::fromUtf8(c.multiplier)), c.result)
            << c.cents << " x " << c.multiplier;
}

TEST(Points, CountStepsAreNoFinerThanTheEnds) {
    struct Case {
        qint64 from, to, unit;
    };
    // The unit is the largest of 100, 10 and 1 that divides both ends: 1250 and 5000 share 10. In
    // the last row even the distance between the ends exceeds a qint64.
    const Case cases[] = {
        {1000000, 1005000, 100},  // 10,000 -> 10,050: whole points only
        {0, 15000, 100},
        {1005000, 1000000, 100},  // counting down too
        {1250, 5000, 10},         // 12.50 -> 50: tenths
        {0, 1234, 1},             // 12.34: cents
        {-500, 500, 100},
        // Past 2^53 units a double no longer holds the ends: the step ran
        // past them (and, at the top of the range, out of 64 bits).
        {8680820740569200760, 8680820740569200760, 10},
        {9223372036854775800, 9223372036854775800, 100},
        {-9223372036854775800, 9223372036854775800, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(Points::common_unit(c.from, c.to), c.unit);
        EXPECT_EQ(Points::count_step(c.from, c.to, 0.0), c.from);
        EXPECT_EQ(Points::count_step(c.from, c.to, 1.0), c.to);
        qint64 last = c.from;
        for (int i = 1; i < 100; ++i) {
            const qint64 v = Points::count_step(c.from, c.to, i / 100.0);
            EXPECT_EQ(v % c.unit, 0) << v;
            // Counting up must neither fall back nor pass the target; counting down is held to the
            // mirror image.
            EXPECT_TRUE(c.to >= c.from ? v >= last && v <= c.to : v <= last && v >= c.to) << v;
            last = v;
        }
    }
    // The case players saw: 21.30 of the way from 10,000 to 10,050.
    EXPECT_EQ(Points::format(Points::count_step(1000000, 1005000, 0.426)), "10,021");
}
