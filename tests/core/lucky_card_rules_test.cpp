// Duziv Uver 12 rules: golden derivations from an independent script, the
// device check, spots and their spreading, bet bodies, result rows and the
// wheel's angle arithmetic.
#include "core/lucky_card_rules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using R = LuckyCardRules;

// Text that does not parse, or is not an object, gives an empty object, so a slip in a literal
// shows up as missing fields rather than as a parse error.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Vectors made by tools/lucky_card_vectors.py from the rules alone.
QJsonObject vectors() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/lucky_card_vectors.json");
    // An unreadable file gives an empty object. The golden test then sees no cases and stops at
    // its size check instead of passing over an empty loop.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Turns a golden vector into the reply a server would send for a fair round. Every field agrees
// with the others, so a test can spoil one of them and know what caused the verdict.
QJsonObject fair_reply(const QJsonObject& c) {
    return QJsonObject{{"server_seed_reveal", c.value("server_seed")},
                       {"server_seed_hash", c.value("server_seed_hash")},
                       {"client_seed", c.value("client_seed")},
                       {"nonce", c.value("nonce")},
                       {"winner_mode", "fair"},
                       {"winning_outcome", c.value("card")}};
}

TEST(LuckyCardRules, DerivationMatchesGoldenRoundsAndStreams) {
    const QJsonObject v = vectors();
    const QJsonArray cases = v.value("cases").toArray();
    // Stops the test before the loops when the vectors did not load. Forty rounds also leave room
    // for all twelve cards to turn up, which is checked after the loop.
    ASSERT_GE(cases.size(), 40);
    QSet<QString> seen;
    for (const QJsonValue& x : cases) {
        const QJsonObject c = x.toObject();
        SCOPED_TRACE(c.value("server_seed").toString().toStdString() + " / " +
                     std::to_string(c.value("nonce").toInteger()));
        const QString card =
            R::derive(c.value("server_seed").toString(), c.value("client_seed").toString(), c.value("nonce").toInteger());
        EXPECT_EQ(card, c.value("card").toString());
        EXPECT_EQ(R::number_of_card(card), c.value("number").toInt());
        seen.insert(card);
    }
    // The outcome indexes CARDS, not the wheel: every card turns up.
    EXPECT_EQ(seen.size(), 12);
    // These cases skip the hashing: the lambda hands over block b straight from the vector's hex
    // strings. The stream's content is therefore fixed by the case, with no need to find a seed
    // that produces it. Asking past the end of the list yields an empty block.
    for (const QJsonValue& x : v.value("streams").toArray()) {
        const QJsonObject s = x.toObject();
        SCOPED_TRACE(s.value("name").toString().toStdString());
        const QJsonArray blocks = s.value("blocks").toArray();
        const QString card =
            R::card_of_stream([&](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); });
        EXPECT_EQ(card, s.value("card").toString());
    }
}

// Each row changes at most one field of a golden round and states the whole verdict. The house
// round stands apart because only the kind of its reason is checked.
TEST(LuckyCardRules, VerifyJudgesRevealCommitmentModeAndCard) {
    const QJsonObject c = vectors().value("cases").toArray()[0].toObject();
    const QString card = c.value("card").toString();
    // Must differ from the golden card whatever that card is, so KC gives way to JH when KC itself
    // was drawn.
    const QString other = card == "KC" ? "JH" : "KC";
    // Starts from a fresh reply each time, so no change leaks into the next row. QJsonValue::Null
    // goes in as an explicit null; only an undefined value takes the key out.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject f = fair_reply(c);
        if (value.isUndefined()) f.remove(key);
        else f.insert(key, value);
        return R::verify(FairnessRecord::parse(f));
    };
    const struct {
        const char* what;
        FairnessCheck check;
        bool available, commitment_ok, matches;
        QString reason;
    } cases[] = {
        {"golden round", with("nonce", c.value("nonce")), true, true, true, ""},
        {"no reveal", with("server_seed_reveal", QJsonValue::Null), false, false, false, R::NOT_REVEALED},
        {"empty reveal", with("server_seed_reveal", ""), false, false, false, R::NOT_REVEALED},
        {"another card", with("winning_outcome", other), true, true, false, R::MISMATCH},
        {"the number, not the code", with("winning_outcome", c.value("number")), true, true, false, R::MISMATCH},
        // The derived card equals the server's, yet the commitment fails.
        {"seed not matching its commitment", with("server_seed_hash", QString(64, 'a')), true, false, false,
         R::MISMATCH},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.check.available, k.available);
        EXPECT_EQ(k.check.commitment_ok, k.commitment_ok);
        EXPECT_EQ(k.check.matches_server, k.matches);
        EXPECT_EQ(k.check.reason, k.reason);
        // The derived card is filled in whenever the check could run, even if the commitment or
        // the outcome is wrong. It stays empty when there was no seed to derive from.
        EXPECT_EQ(k.check.derived_outcome, k.available ? card : QString());
    }
    // A house round was not drawn from the seeds: unavailable, not a failure.
    const FairnessCheck house = with("winner_mode", "house");
    EXPECT_FALSE(house.available);
    EXPECT_FALSE(house.matches_server);
    EXPECT_FALSE(house.reason.isEmpty());
    EXPECT_NE(house.reason, R::MISMATCH);
}

TEST(LuckyCardRules, CardsNumbersAndNames) {
    // Numbers run from 1 to 12. The values just outside give an empty code and are not clamped to
    // the nearest card.
    EXPECT_EQ(R::card_of_number(0), "");
    EXPECT_EQ(R::card_of_number(13), "");
    EXPECT_EQ(R::card_of_number(5), "QS");
    EXPECT_EQ(R::CODE_MAP().value("QS"), 5);
    EXPECT_EQ(R::CODE_MAP().size(), 12);
    // Going from number to card and back shows that no two numbers share a card.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(R::number_of_card(R::card_of_number(n)), n);
    EXPECT_EQ(R::card_name("KD"), "King of Diamonds");
    // An ace is not in this deck, and codes are matched exactly: lower case, extra characters and
    // a missing suit are all refused, with -1 as the index and an empty name.
    for (const char* bad : {"AS", "qs", "", "QSX", "Q"}) {
        EXPECT_EQ(R::card_name(bad), "") << bad;
        EXPECT_EQ(R::index_of(bad), -1) << bad;
    }
    EXPECT_TRUE(R::is_red("QH"));
    EXPECT_TRUE(R::is_red("KD"));
    EXPECT_FALSE(R::is_red("JS"));
    EXPECT_FALSE(R::is_red("QC"));
}

TEST(LuckyCardRules, SpotsCoverTheirCardsAndSpreadInCardOrder) {
    const QStringList spots = R::all_spots();
    // Twelve cards, four suits and three ranks make 19. The cards come first, so the groups start
    // at index 12.
    ASSERT_EQ(spots.size(), 19);
    EXPECT_EQ(spots.first(), "card:JH");
    EXPECT_EQ(spots.mid(12), (QStringList{"suit:hearts", "suit:spades", "suit:diamonds", "suit:clubs", "rank:J",
                                          "rank:Q", "rank:K"}));
    // The group flag depends on the prefix alone: "suit:Hearts" and "rank:A" count as groups
    // though they spread to nothing. Whether a spot exists is therefore a separate question,
    // answered by a spread that is not empty.
    const struct {
        const char* spot;
        QStringList spread;
        bool group;
        const char* label;
    } cases[] = {
        {"suit:hearts", {"card:JH", "card:QH", "card:KH"}, true, "All Hearts"},
        {"rank:Q", {"card:QH", "card:QS", "card:QD", "card:QC"}, true, "All Queens"},
        {"card:KD", {"card:KD"}, false, "King of Diamonds"},
        {"suit:Hearts", {}, true, ""},
        {"rank:A", {}, true, ""},
        {"rank:", {}, true, ""},
        {"suit:", {}, true, ""},
        {"card:AS", {}, false, ""},
        {"card:", {}, false, ""},
        {"number:5", {}, false, ""},
        {":QS", {}, false, ""},
        {"QS", {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spot);
        EXPECT_EQ(R::spread_spots(c.spot), c.spread);
        EXPECT_EQ(R::is_spot(c.spot), !c.spread.isEmpty());
        EXPECT_EQ(R::is_group(c.spot), c.group);
        EXPECT_EQ(R::spot_label(c.spot), c.label);
    }
    // Parsing only splits the text and does not judge the selection. The type comes out empty when
    // there is no colon or nothing stands before it.
    EXPECT_EQ(R::parse_spot("card:").type, "card");
    EXPECT_EQ(R::parse_spot("card:").selection, "");
    EXPECT_EQ(R::parse_spot("QS").type, "");
    EXPECT_EQ(R::parse_spot(":QS").type, "");
    // An unknown suit letter leaves the bare prefix, which the table above shows is not a valid
    // spot.
    EXPECT_EQ(R::suit_spot("X"), "suit:");
    EXPECT_TRUE(R::spot_wins("rank:K", "KS"));
    EXPECT_TRUE(R::spot_wins("card:QH", "QH"));
    EXPECT_FALSE(R::spot_wins("suit:clubs", "QH"));
    // Every card is covered by exactly its card, its suit and its rank.
    for (const QString& card : R::CARDS) {
        // For QH the three are "card:QH", "suit:hearts" and "rank:Q". Any other count would mean
        // that groups overlap or leave a card out.
        int covering = 0;
        for (const QString& s : spots) covering += R::spot_wins(s, card) ? 1 : 0;
        EXPECT_EQ(covering, 3) << card.toStdString();
    }
}

TEST(LuckyCardRules, BetBodyChipsAndMultipliers) {
    // Amounts are whole hundredths and go out as text with two decimals, so 2500 becomes "25.00".
    // The spot is split into its type and its selection.
    EXPECT_EQ(R::build_bet_payload("r-1", "card:QS", 2500, "lc-key"),
              (QJsonObject{{"round_uuid", "r-1"}, {"bet_type", "card"}, {"selection", "QS"}, {"amount", "25.00"},
                           {"idempotency_key", "lc-key"}}));

    // Zero means no limit on that side, and a limit itself is allowed: 500 to 5000 keeps both 500
    // and 5000.
    EXPECT_EQ(R::chip_values(0, 0), (QList<qint64>{500, 1000, 5000, 10000, 50000}));
    EXPECT_EQ(R::chip_values(2000, 0), (QList<qint64>{5000, 10000, 50000}));
    EXPECT_EQ(R::chip_values(500, 5000), (QList<qint64>{500, 1000, 5000}));
    // A minimum above the largest chip is offered as the only chip. With no minimum and a maximum
    // of 100 there is nothing to fall back on, so the list is empty.
    EXPECT_EQ(R::chip_values(100000, 0), (QList<qint64>{100000}));
    EXPECT_EQ(R::chip_values(0, 100), (QList<qint64>{}));

    const auto round = [](const char* details) {
        return RoundRecord::parse(QJsonObject{{"uuid", "r"}, {"details", json(details)}});
    };
    // Text is kept as sent and numbers become text. The null "rank" and the unknown "x" are left
    // out, so looking up a rank spot gives an empty text. Lookup goes by the spot's type:
    // "card:QS" reads the "card" entry.
    const QMap<QString, QString> m =
        R::multipliers(round(R"({"lucky_card":{"multipliers":{"card":"11.00","suit":3.5,"rank":null,"x":2}}})"));
    EXPECT_EQ(m, (QMap<QString, QString>{{"card", "11.00"}, {"suit", "3.5"}}));
    EXPECT_EQ(R::multiplier_for(m, "card:QS"), "11.00");
    EXPECT_EQ(R::multiplier_for(m, "rank:Q"), "");
    EXPECT_EQ(R::multipliers(round(R"({"lucky_card":{"multipliers":{"card":11}}})")).keys(), QStringList{"card"});
    // The shape is wrong at a different level each time: no game object, a number in its place,
    // and a list where the multipliers should be.
    for (const char* d : {R"({})", R"({"lucky_card":3})", R"({"lucky_card":{"multipliers":[11]}})"})
        EXPECT_TRUE(R::multipliers(round(d)).isEmpty()) << d;
    EXPECT_TRUE(R::multipliers(RoundRecord::parse(QJsonObject{{"uuid", "r"}})).isEmpty());
}

TEST(LuckyCardRules, ResultRowsPassOnlyWhenTheirDetailsAgree) {
    // Details are optional, but once a "lucky_card" object is there its card must equal the
    // winning code. An empty one counts as disagreement, while details that hold only other keys
    // do not matter. The code itself must be an exact card code.
    const struct {
        const char* row;
        const char* card;
    } cases[] = {
        {R"({"winning_outcome":{"code":"QS"}})", "QS"},
        {R"({"winning_outcome":{"code":"QS"},"details":{"other":1}})", "QS"},
        {R"({"winning_outcome":{"code":"QS"},"details":{"lucky_card":{"card":"QS"}}})", "QS"},
        {R"({"winning_outcome":{"code":"QS"},"details":{"lucky_card":{"card":"KS"}}})", ""},
        {R"({"winning_outcome":{"code":"QS"},"details":{"lucky_card":{}}})", ""},
        {R"({"winning_outcome":{"code":"qs"}})", ""},
        {R"({"winning_outcome":{"code":"AS"}})", ""},
        {R"({"winning_outcome":{"code":5}})", ""},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const ResultRecord r = ResultRecord::parse(json(c.row));
        EXPECT_EQ(R::result_card(r), c.card);
        EXPECT_EQ(R::result_number(r), R::number_of_card(c.card));
    }
}

TEST(LuckyCardRules, WheelOrderAndTheCardUnderThePointer) {
    for (int i = 0; i < R::SEGMENTS; ++i) {
        const QString c = R::WHEEL[size_t(i)];
        // Ranks repeat every 3 segments and suits every 4. As 3 and 4 share no factor, twelve
        // segments go through each pair once: segment 4 has rank 4 % 3 = 1 and suit 4 % 4 = 0,
        // which is QH.
        EXPECT_EQ(R::rank(c), R::RANKS[size_t(i % 3)]) << i;
        EXPECT_EQ(R::suit(c), R::SUITS[size_t(i % 4)]) << i;
        // The remainder by 12 compares the last segment with the first as well, so the colours
        // also alternate across the seam.
        EXPECT_NE(R::is_red(c), R::is_red(R::WHEEL[size_t((i + 1) % 12)])) << i;
    }
    EXPECT_EQ(R::wheel_index("QH"), 4);
    EXPECT_EQ(R::wheel_index("KC"), 11);
    EXPECT_EQ(R::wheel_index("AS"), -1);
    for (const QString& c : R::CARDS) {
        // The two functions must stay inverse to each other: the angle computed to stop on a card
        // has to read back as that card.
        EXPECT_EQ(R::card_at(R::rotation_for(c)), c);
        // Whole turns either way land on the same card.
        EXPECT_EQ(R::card_at(R::rotation_for(c) + 2 * 2 * std::numbers::pi), c);
        EXPECT_EQ(R::card_at(R::rotation_for(c) - 3 * 2 * std::numbers::pi), c);
    }
    EXPECT_EQ(R::card_at(0), "JH");
    // Turning by minus one step brings segment 1 under the pointer, and plus one step brings the
    // last, so the index runs against the angle and wraps below zero.
    EXPECT_EQ(R::card_at(-R::STEP), "QS");
    EXPECT_EQ(R::card_at(R::STEP), "KC");
    // Exactly on a border the tie goes away from JH in both directions. Rounding halves upward
    // would break this: plus half a step is index -0.5, which would become 0, JH, and not -1, KC.
    EXPECT_EQ(R::card_at(-R::STEP / 2), "QS");
    EXPECT_EQ(R::card_at(R::STEP / 2), "KC");
}

}  // namespace
