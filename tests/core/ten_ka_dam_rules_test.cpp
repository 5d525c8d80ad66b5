/*
 * Checks the money and selection rules of a ten-number game: which chips are offered, what a bet
 * body contains, what a stake returns and how a multiplier is shown. Stakes, limits and returns
 * are whole cents, while multipliers stay text, as do amounts in the bet body.
 */
#include "core/ten_ka_dam_rules.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr qint64 PT = 100;  // cents in a point

}  // namespace

TEST(TenKaDamRules, ChipsStartAtTheMinimumAndStopAtSix) {
    struct Case {
        qint64 min, max;
        QList<qint64> chips;
    };
    // A minimum or maximum of 0 means no limit, and a negative minimum counts as none. 2550 is
    // 25.50 points, so a minimum need not be a whole point to become the first chip.
    const Case cases[] = {
        // The 10,000 chip fits the limit but not the row of six.
        {10 * PT, 10000 * PT, {10 * PT, 50 * PT, 100 * PT, 500 * PT, 1000 * PT, 5000 * PT}},
        // An odd minimum goes first and pushes the largest standard chip out.
        {25 * PT, 0, {25 * PT, 50 * PT, 100 * PT, 500 * PT, 1000 * PT, 5000 * PT}},
        {20000 * PT, 0, {20000 * PT}},
        // A maximum below the minimum leaves the minimum alone.
        {500 * PT, 100 * PT, {500 * PT}},
        {0, 0, {10 * PT, 50 * PT, 100 * PT, 500 * PT, 1000 * PT, 5000 * PT}},
        {-1, 100 * PT, {10 * PT, 50 * PT, 100 * PT}},
        {100 * PT, 1000 * PT, {100 * PT, 500 * PT, 1000 * PT}},
        {2550, 0, {2550, 50 * PT, 100 * PT, 500 * PT, 1000 * PT, 5000 * PT}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TenKaDamRules::chip_values(c.min, c.max), c.chips) << c.min << ".." << c.max;
}

TEST(TenKaDamRules, BetBodyAndSpots) {
    const QJsonObject body = TenKaDamRules::build_bet_payload("r-7", 7, 2500, "tkd-abc");
    // QJsonObject returns its keys sorted, so the expected list is alphabetical; comparing it
    // whole rules out extra fields.
    EXPECT_EQ(body.keys(), (QStringList{"amount", "bet_type", "idempotency_key", "round_uuid", "selection"}));
    EXPECT_EQ(body["round_uuid"].toString(), "r-7");
    EXPECT_EQ(body["bet_type"].toString(), "single_number");
    EXPECT_EQ(body["selection"].toString(), "7");
    EXPECT_EQ(body["amount"].toString(), "25.00");
    EXPECT_EQ(body["idempotency_key"].toString(), "tkd-abc");
    EXPECT_EQ(TenKaDamRules::build_bet_payload("r", 10, 100000, "k")["amount"].toString(), "1000.00");

    for (int n : {0, 11, -3}) EXPECT_FALSE(TenKaDamRules::is_valid_number(n)) << n;
    for (int n : TenKaDamRules::NUMBERS) {
        EXPECT_TRUE(TenKaDamRules::is_valid_number(n));
        EXPECT_EQ(TenKaDamRules::number_of_spot(TenKaDamRules::spot_id(n)), n);
    }
    // A spot that names no number gives 0, which is_valid_number refuses, so it cannot be mistaken
    // for a real choice.
    for (const char* bad : {"", "0", "11", "seven", "7.5", "number:"})
        EXPECT_EQ(TenKaDamRules::number_of_spot(bad), 0) << bad;
}

TEST(TenKaDamRules, ReturnsAreCutToWholeCents) {
    struct Case {
        qint64 stake;
        const char* multiplier;
        qint64 pays;
    };
    // 333 cents at 9.5 make 3163.5, and the half cent is dropped. An empty multiplier pays 0.
    const Case cases[] = {
        {1000, "9.00", 9000}, {1000, "9.5", 9500}, {1000, "9.500000", 9500}, {1000, "9", 9000},
        {333, "9.5", 3163},   // 31.635 is cut, not rounded
        {1000, "", 0},        {1000, "0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TenKaDamRules::potential_return(c.stake, c.multiplier), c.pays) << c.stake << " x " << c.multiplier;
}

TEST(TenKaDamRules, TheMultiplierReadsWithoutTrailingZeros) {
    // A fraction of zeros disappears with its point; any other is cut to at most two places, so
    // "9.500000" gives "9.50" but "9.5" is not padded. The zeros of "10000" stay because there is
    // no point.
    const std::pair<const char*, const char*> cases[] = {
        {"9.000000", "9"}, {"9.500000", "9.50"}, {"9.5", "9.5"}, {"9.00", "9"},
        {"10.000000", "10"}, {"10000", "10000"}, {"9.250000", "9.25"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TenKaDamRules::multiplier_label(in), out) << in;
}
