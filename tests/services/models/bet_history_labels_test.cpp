// The player's history reads every game's bets and results in the words of
// that game's own screen, through the game's module; a game without labels,
// or a spot or code its labels do not know, keeps the generic text.

#include "services/game_registry.h"
#include "services/models/bet_history.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds the smallest settled record these tests need. The winning number is a JSON value because
// games report it as text, as a number or as null.
QJsonObject settled_bet(const QString& slug, const QString& spot, const QJsonValue& winning_number) {
    return QJsonObject{{"spot", spot},
                       {"game", QJsonObject{{"slug", slug}, {"name", "A game"}}},
                       {"settlement", QJsonObject{{"payout", "0.00"}, {"winning_number", winning_number}}}};
}

class BetHistoryLabelsTest : public ::testing::Test {
protected:
    // The registry is static, so the module added by the last test would otherwise remain for
    // later ones.
    void TearDown() override { GameRegistry::reset(); }
};

}  // namespace

TEST_F(BetHistoryLabelsTest, EachGameNamesItsBetAndItsResultAsItsScreenDoes) {
    // The triple-dice symbol codes hold one count per symbol. In 020010 the second symbol came
    // twice and the fifth once, giving Gourd twice and Crab. In 300111 the first came three times;
    // jhandi-munda leaves the single ones out of its text. For 3-3-5 the sum 11 is shown with its
    // size and parity, and 00 must stay text so that it does not turn into 0.
    const struct {
        const char* slug;
        const char* spot;
        QJsonValue code;
        const char* bet;
        const char* result;
    } cases[] = {
        {"spin-wheel-12", "number:7", "6", "Number 7 (green)", "Number 6 (blue)"},
        {"lucky-12-ball", "number:3", 11, "Ball 3 (red)", "Ball 11 (lime)"},
        {"ping-pong", "number:1", "4", "1 \u00b7 Lion", "4 \u00b7 Cuckoo"},
        {"10-ka-dam", "number:4", "9", "Number 4", "Number 9"},
        {"bau-cua-ca-cop", "crab", "020010", "Crab", "Gourd \u00d72  \u00b7  Crab"},
        {"jhandi-munda", "munda", "300111", "Munda", "Hukum \u00d73"},
        {"lucky-3-dice", "total:10", "3-3-5", "Total 10", "3 \u00b7 3 \u00b7 5 = 11  \u00b7  BIG ODD"},
        {"7-up-7-down", "up", "down", "7 UP", "7 DOWN"},
        {"european-roulette", "split:14-17", "17", "Split 14/17", "17 black"},
        {"american-roulette", "dozen:2", "00", "2nd 12", "00 green"},
        {"titli-sorat-12", "kite", "spinning_top", "Patang", "Bhowra"},
        {"andar-bahar", "bahar", "andar", "BAHAR", "ANDAR"},
        {"lucky-card-12", "card:KC", "JS", "King of Clubs", "Jack of Spades"},
        {"horse-race", "horse:5", "3", "Horse 5", "Horse 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug);
        // Without this check a missing module could go unnoticed, since the generic wording for
        // number:4 is the same as the one 10-ka-dam gives.
        ASSERT_NE(GameRegistry::find(c.slug), nullptr);
        const QJsonObject bet = settled_bet(c.slug, c.spot, c.code);
        // The expected literals hold dots and multiplication signs as UTF-8, so they are decoded
        // explicitly.
        EXPECT_EQ(BetHistory::spot_text(bet), QString::fromUtf8(c.bet));
        EXPECT_EQ(BetHistory::result_text(bet), QString::fromUtf8(c.result));
    }
}

TEST_F(BetHistoryLabelsTest, TheGenericTextStaysWhereNoLabelSpeaks) {
    // Generic spot text turns the colon into a space and capitalises each word, lowering the rest:
    // card:ZZ becomes Card Zz. The result code is shown as it came, so ZZ stays ZZ, 13.0 prints as
    // 13 and null gives an empty string.
    const struct {
        const char* name;
        const char* slug;
        const char* spot;
        QJsonValue code;
        const char* bet;
        const char* result;
    } cases[] = {
        {"a game no module holds", "coin-toss", "number:7", 7, "Number 7", "7"},
        {"a spot and code the game does not know", "7-up-7-down", "sideways", "sideways", "Sideways", "sideways"},
        {"a card code that is no card", "lucky-card-12", "card:ZZ", "ZZ", "Card Zz", "ZZ"},
        {"a number past the wheel", "spin-wheel-12", "number:13", 13.0, "Number 13", "13"},
        {"no winning number yet", "roulette-none", "red", QJsonValue::Null, "Red", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject bet = settled_bet(c.slug, c.spot, c.code);
        EXPECT_EQ(BetHistory::spot_text(bet), QString::fromUtf8(c.bet));
        EXPECT_EQ(BetHistory::result_text(bet), QString::fromUtf8(c.result));
    }
    // A game whose module gives no labels reads generically too.
    GameModule plain;
    plain.slugs = {"plain-game"};
    // A module with slugs alone, without even a screen, is accepted by the registry.
    ASSERT_TRUE(GameRegistry::add(plain));
    const QJsonObject bet = settled_bet("plain-game", "dozen:2", "12");
    // american-roulette calls this same spot 2nd 12; without labels only the generic form is left.
    EXPECT_EQ(BetHistory::spot_text(bet), "Dozen 2");
    EXPECT_EQ(BetHistory::result_text(bet), "12");
}
