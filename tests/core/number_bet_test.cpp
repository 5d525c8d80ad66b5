/*
 * Covers the helpers for number bets: reading a number from a spot, fitting chips to the limits
 * and building the bet body. Each spot is read leniently and strictly, so the two can be compared
 * on the same text.
 */
#include "core/number_bet.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const QString PREFIX = QStringLiteral("number:");

TEST(NumberBet, LenientAndStrictReadsOfASpot) {
    struct Case {
        const char* spot;
        int lenient;
        int strict;
    };
    // The readings differ only when other text follows the digits: "number:7b" is 7 leniently and
    // 0 strictly.
    const Case cases[] = {
        {"number:7", 7, 7},   {"7", 7, 7},        {" 12 ", 12, 12},      {"number:7b", 7, 0},
        {"number:-3", -3, -3}, {"number:", 0, 0}, {"red", 0, 0},         {"number:+4", 4, 4},
        {"", 0, 0},           {"9x", 9, 0},       {"number: 5", 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberBet::leading_number(QString::fromUtf8(c.spot), PREFIX), c.lenient) << c.spot;
        EXPECT_EQ(NumberBet::whole_number(QString::fromUtf8(c.spot), PREFIX), c.strict) << c.spot;
    }
}

TEST(NumberBet, ChipsWithinTheLimitsOrTheMinimum) {
    constexpr std::array<qint64, 4> POINTS{10, 50, 100, 500};
    EXPECT_EQ(NumberBet::chips_within(POINTS, 0, 0), (QList<qint64>{1000, 5000, 10000, 50000}));
    EXPECT_EQ(NumberBet::chips_within(POINTS, 5000, 10000), (QList<qint64>{5000, 10000}));
    // The plain filter may return nothing; the other function then offers the minimum, unless that
    // is zero.
    EXPECT_TRUE(NumberBet::chips_within(POINTS, 60000, 0).isEmpty());
    EXPECT_EQ(NumberBet::chips_or_minimum(POINTS, 60000, 0), (QList<qint64>{60000}));
    EXPECT_TRUE(NumberBet::chips_or_minimum(POINTS, 0, 500).isEmpty());
}

TEST(NumberBet, PayloadCarriesNoPayoutFields) {
    const QJsonObject body = NumberBet::payload(QStringLiteral("single_number"), QStringLiteral("r-1"), 7, 1250,
                                                QStringLiteral("k-1"));
    // QJsonObject returns its keys sorted, hence the alphabetical order. Comparing the whole list
    // rejects any extra field.
    EXPECT_EQ(body.keys(), (QStringList{"amount", "bet_type", "idempotency_key", "round_uuid", "selection"}));
    EXPECT_EQ(body.value("selection").toString(), "7");
    EXPECT_EQ(body.value("bet_type").toString(), "single_number");
    EXPECT_EQ(body.value("round_uuid").toString(), "r-1");
    EXPECT_EQ(body.value("idempotency_key").toString(), "k-1");
}

}  // namespace
