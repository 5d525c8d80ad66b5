/*
 * Feeds result rows as JSON to BonusInfo::of, checks the kind and multiplier it reads, and then
 * the headline, note and tag made from them. The rows pin which source counts: in a triggered
 * round pool_bonus goes before bonus_multiplier, while empty_round_bonus is read for a round that
 * was not triggered and needs the right type and a multiplier above 1.
 */
#include "core/bonus_info.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Text that does not parse becomes an empty object, so a typo in a row shows up as a result
// without a bonus, not as a parse error.
QJsonObject row(const char* json) { return QJsonDocument::fromJson(json).object(); }
}  // namespace

TEST(BonusInfo, ReadsTheBonusOfAResult) {
    struct Case {
        const char* json;
        QString kind;
        int multiplier;
    };
    // A multiplier may be a number or a numeric string. In bonus_multiplier "2.75" is cut to 2,
    // but "4.5" in pool_bonus gives no bonus and does not fall back to the "9" beside it. The
    // string "true" does not count as triggered.
    const Case cases[] = {
        {R"({"bonus_triggered": true, "pool_bonus": {"multiplier": 3}})", BonusInfo::PAID, 3},
        {R"({"bonus_triggered": true, "pool_bonus": {"multiplier": "4"}})", BonusInfo::PAID, 4},
        {R"({"bonus_triggered": true, "pool_bonus": {"multiplier": "4.5"}, "bonus_multiplier": "9"})", "", 0},
        {R"({"bonus_triggered": true, "bonus_multiplier": "2.75"})", BonusInfo::PAID, 2},
        {R"({"bonus_triggered": true, "bonus_multiplier": "x"})", "", 0},
        // A paid bonus of 1 is none, and the empty-round bonus is not looked at.
        {R"({"bonus_triggered": true, "pool_bonus": {"multiplier": 1},
             "empty_round_bonus": {"type": "DISPLAY_ONLY_EMPTY_ROUND_BONUS", "multiplier": 5}})", "", 0},
        {R"({"bonus_triggered": false,
             "empty_round_bonus": {"type": "DISPLAY_ONLY_EMPTY_ROUND_BONUS", "multiplier": 5}})", BonusInfo::EMPTY, 5},
        {R"({"bonus_triggered": "true", "pool_bonus": {"multiplier": 3}})", "", 0},
        {R"({"empty_round_bonus": {"type": "OTHER", "multiplier": 5}})", "", 0},
        {R"({"empty_round_bonus": {"type": "DISPLAY_ONLY_EMPTY_ROUND_BONUS", "multiplier": 1}})", "", 0},
        {R"({})", "", 0},
    };
    for (const Case& c : cases) {
        const BonusInfo info = BonusInfo::of(row(c.json));
        EXPECT_EQ(info.kind, c.kind) << c.json;
        EXPECT_EQ(info.multiplier, c.multiplier) << c.json;
    }
}

TEST(BonusInfo, Texts) {
    const BonusInfo paid = BonusInfo::of(row(R"({"bonus_triggered": true, "pool_bonus": {"multiplier": 3}})"));
    EXPECT_TRUE(BonusInfo::is_paid(paid));
    EXPECT_EQ(BonusInfo::headline(paid), QString::fromUtf8("BONUS \u00d73"));
    EXPECT_EQ(BonusInfo::note(paid), QString::fromUtf8("Winning bets paid \u00d73"));
    EXPECT_EQ(BonusInfo::tag(paid), QString::fromUtf8("B\u00d73"));

    const BonusInfo empty = BonusInfo::of(
        row(R"({"empty_round_bonus": {"type": "DISPLAY_ONLY_EMPTY_ROUND_BONUS", "multiplier": 5}})"));
    EXPECT_TRUE(BonusInfo::is_empty_event(empty));
    EXPECT_EQ(BonusInfo::headline(empty), QString::fromUtf8("EMPTY ROUND BONUS EVENT \u00d75"));
    EXPECT_EQ(BonusInfo::note(empty), QString::fromUtf8("No bets were placed in this round \u00b7 no payout"));
    EXPECT_EQ(BonusInfo::tag(empty), QString::fromUtf8("E\u00d75"));

    // A default-constructed BonusInfo is the no-bonus value, and its three texts are empty.
    const BonusInfo none;
    EXPECT_TRUE(none.is_none());
    EXPECT_TRUE(BonusInfo::headline(none).isEmpty());
    EXPECT_TRUE(BonusInfo::note(none).isEmpty());
    EXPECT_TRUE(BonusInfo::tag(none).isEmpty());
}
