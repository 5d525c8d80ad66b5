// Andar Bahar rules: golden shuffles and deals from an independent script
// (real rounds and hand-made block streams), the deal's edge decks, card
// codes, readers, bet bodies, chips and the device check.
#include "core/andar_bahar_rules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using R = AndarBaharRules;

// Vectors made by tools/andar_bahar_vectors.py from the rules alone.
QJsonObject vectors() {
    // The build passes MIROVEL_SOURCE_DIR as a string literal, so the vectors are read from the
    // source tree whatever folder the test runs in. A file that cannot be opened gives an empty
    // object, which the cases and streams tests turn into a failure through their ASSERT on an
    // empty list instead of passing with nothing checked.
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/andar_bahar_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Keeps the array's order, which matters because decks are compared position by position. An entry
// that is not a text becomes an empty string, so it shows up as a difference in the deck.
QStringList texts(const QJsonValue& list) {
    QStringList out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toString());
    return out;
}

// Builds the reply of a revealed fair round from one golden case. DeviceCheck takes it as the good
// reply and spoils copies of it, so a field left out here would make the good check fail first.
QJsonObject fair_reply(const QJsonObject& c) {
    const QJsonObject d = c.value("deal").toObject();
    return QJsonObject{{"server_seed_reveal", c.value("server_seed")},
                       {"server_seed_hash", c.value("server_seed_hash")},
                       {"client_seed", c.value("client_seed")},
                       {"nonce", c.value("nonce")},
                       {"winner_mode", "fair"},
                       {"winning_outcome", d.value("winner")},
                       {"details", QJsonObject{{"cards", d.value("cards")},
                                               {"joker", d.value("joker")},
                                               {"winning_card", d.value("winning_card")},
                                               {"algorithm", R::ALGORITHM}}}};
}

// Goes through FairnessRecord::parse rather than filling a record by hand, so the reading of the
// reply is tested along with the check itself.
R::Check check(const QJsonObject& reply) { return R::verify(FairnessRecord::parse(reply)); }

// The canonical deck with the cards at a and b swapped.
QStringList swapped(QStringList deck, int a, int b) {
    // The deck came in by value, so the swap leaves the caller's canonical deck as it was.
    deck.swapItemsAt(a, b);
    return deck;
}

}  // namespace

TEST(AndarBaharRules, ShuffleAndDealMatchGoldenRounds) {
    const QJsonArray cases = vectors().value("cases").toArray();
    ASSERT_FALSE(cases.isEmpty());
    // Gathers the winners seen over the golden rounds. The count of two after the loop makes sure
    // the vectors hold at least one andar and one bahar win, so neither side goes untested.
    QSet<QString> winners;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c.value("server_seed").toString().toStdString() + " / " +
                     std::to_string(c.value("nonce").toInteger()));
        const QStringList deck =
            R::shuffled(c.value("server_seed").toString(), c.value("client_seed").toString(), c.value("nonce").toInteger());
        EXPECT_EQ(deck, texts(c.value("deck")));
        // Compares whole objects, so a key added to or dropped from the deal fails here until the
        // vectors are made again.
        EXPECT_EQ(R::deal(deck), c.value("deal").toObject());
        winners.insert(c.value("deal").toObject().value("winner").toString());
    }
    EXPECT_EQ(winners.size(), 2);
}

TEST(AndarBaharRules, ShuffleConsumesOneQueueAcrossBlocks) {
    // Rejected words, and a draw whose block ran out taking the next block's
    // first word rather than restarting at block 0.
    const QJsonArray streams = vectors().value("streams").toArray();
    ASSERT_FALSE(streams.isEmpty());
    for (const QJsonValue& v : streams) {
        const QJsonObject s = v.toObject();
        SCOPED_TRACE(s.value("name").toString().toStdString());
        const QStringList blocks = texts(s.value("blocks"));
        // Becomes the highest block index asked for, plus one: a shuffle that reads blocks 0 and 1
        // leaves it at 2. Comparing it with blocks_read shows that the shuffle fetches no block
        // beyond the ones it needs.
        int read = 0;
        const QStringList deck = R::shuffled_by([&](int b) {
            read = std::max(read, b + 1);
            // Past the listed blocks the source is dry and answers with empty bytes, so a shuffle
            // that reads too far gets no further words.
            return b < blocks.size() ? QByteArray::fromHex(blocks[b].toLatin1()) : QByteArray();
        });
        EXPECT_EQ(deck, texts(s.value("deck")));
        EXPECT_EQ(read, s.value("blocks_read").toInt());
    }
    // A source that runs dry gives no deck rather than a half shuffle.
    EXPECT_TRUE(R::shuffled_by([](int) { return QByteArray(); }).isEmpty());
}

TEST(AndarBaharRules, DealEdgeDecks) {
    // Thirteen cards a suit, ace to king, with the suits in the order S, H, D, C. A card's index
    // is suit times 13 plus rank, so the ace of hearts is 1 * 13 + 0 = 13. The swaps and moves
    // below rely on this.
    const QStringList canon = R::canonical();
    ASSERT_EQ(canon.size(), 52);
    EXPECT_EQ(canon[0], "AS");
    EXPECT_EQ(canon[12], "KS");
    EXPECT_EQ(canon[13], "AH");
    EXPECT_EQ(canon[26], "AD");
    EXPECT_EQ(canon[39], "AC");
    EXPECT_EQ(canon[51], "KC");

    // The second card shares the joker's rank: one card, andar wins.
    const QJsonObject first = R::deal(swapped(canon, 1, 13));
    EXPECT_EQ(first.value("joker").toString(), "AS");
    EXPECT_EQ(first.value("winner").toString(), "andar");
    EXPECT_EQ(first.value("winning_card").toString(), "AH");
    EXPECT_EQ(first.value("cards_dealt").toInt(), 1);
    EXPECT_EQ(first.value("first_side").toString(), "andar");
    // Comparing the whole array also pins the shape of an entry: a card and a side, and no other
    // key.
    EXPECT_EQ(first.value("cards").toArray(), (QJsonArray{QJsonObject{{"card", "AH"}, {"side", "andar"}}}));

    // The joker's three partners at 49, 50 and 51: the 49th card matches.
    QStringList late = canon;
    for (const QString& partner : {QStringLiteral("AH"), QStringLiteral("AD"), QStringLiteral("AC")}) {
        // Each move to the end pushes the partners moved before it down by one: AH lands on 51,
        // then 50, then 49. The joker stays at 0, so index 49 is the 49th card dealt. Odd cards go
        // to andar, which is why andar wins this longest deal.
        const int at = int(late.indexOf(partner));
        late.move(at, late.size() - 1);
    }
    const QJsonObject last = R::deal(late);
    EXPECT_EQ(last.value("cards_dealt").toInt(), 49);
    EXPECT_EQ(last.value("winner").toString(), "andar");
    EXPECT_EQ(last.value("winning_card").toString(), "AH");
    const QJsonArray cards = last.value("cards").toArray();
    ASSERT_EQ(cards.size(), 49);
    // The second card dealt is at index 1, and the sides alternate from andar.
    EXPECT_EQ(cards[1].toObject().value("side").toString(), "bahar");

    // Nothing after the joker matches it: no deal.
    EXPECT_TRUE(R::deal({"AS", "2S", "3S"}).isEmpty());
    EXPECT_TRUE(R::deal({}).isEmpty());
}

TEST(AndarBaharRules, CardCodesAndSides) {
    // Ten is the one rank written with two characters, so the rank has to be what stands before
    // the last character and not simply the first one.
    EXPECT_EQ(R::rank("10H"), "10");
    EXPECT_EQ(R::suit("10H"), "H");
    EXPECT_TRUE(R::is_card("10H"));
    EXPECT_TRUE(R::is_card("QC"));
    // Wrong ranks, a wrong suit, lower case, a lone suit and an empty text. card_name hands such a
    // text back unchanged, so a screen shows what came in rather than a made-up card.
    for (const char* bad : {"1H", "10h", "H", "", "AX", "11S", "qs"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(R::is_card(bad));
        EXPECT_EQ(R::card_name(bad), QString::fromLatin1(bad));
    }
    EXPECT_EQ(R::card_name("QD"), "Queen of Diamonds");
    EXPECT_EQ(R::card_name("10S"), "Ten of Spades");
    EXPECT_TRUE(R::is_red("7H"));
    EXPECT_TRUE(R::is_red("JD"));
    EXPECT_FALSE(R::is_red("AS"));
    EXPECT_FALSE(R::is_red("KC"));

    EXPECT_EQ(R::side_number("andar"), 1);
    EXPECT_EQ(R::side_number("bahar"), 2);
    // Sides match by exact case, and 0 stands for no side, so a text in capitals is refused rather
    // than corrected.
    EXPECT_EQ(R::side_number("ANDAR"), 0);
    EXPECT_EQ(R::side_number(""), 0);
    EXPECT_EQ(R::side_of_number(1), "andar");
    EXPECT_EQ(R::side_of_number(2), "bahar");
    EXPECT_EQ(R::side_of_number(0), "");
    EXPECT_EQ(R::side_of_number(3), "");
    EXPECT_FALSE(R::is_side("Bahar"));
}

TEST(AndarBaharRules, ChipsBetBodyAndReaders) {
    // Limits of 0 and 0 leave the whole ladder. With 20000 to 60000 only the 50000 chip fits,
    // since 10000 is too small and 100000 too large. Between 70000 and 80000 there is no chip at
    // all, so the minimum itself becomes the one chip and a bet stays possible.
    EXPECT_EQ(R::chip_values(0, 0), (QList<qint64>{1000, 5000, 10000, 50000, 100000, 500000}));
    EXPECT_EQ(R::chip_values(20000, 60000), (QList<qint64>{50000}));
    EXPECT_EQ(R::chip_values(70000, 80000), (QList<qint64>{70000}));

    // The amount goes in as whole cents and leaves as text with two decimals: 12345 becomes
    // "123.45".
    const QJsonObject body = R::build_bet_payload("r-1", "bahar", 12345, "k-9");
    EXPECT_EQ(body, (QJsonObject{{"round_uuid", "r-1"}, {"bet_type", "bahar"}, {"amount", "123.45"},
                                 {"idempotency_key", "k-9"}}));

    RoundRecord round;
    round.details = QJsonDocument::fromJson(
                        R"({"andar_bahar":{"joker":"7C","multipliers":{"andar":"1.90","bahar":2,"x":null}}})")
                        .object();
    const QJsonObject game = R::round_details(round);
    EXPECT_EQ(game.value("joker").toString(), "7C");
    // A multiplier sent as text is shown as it came, so "1.90" keeps its last zero. A number is
    // written out as text, and null or a multipliers value that is no object gives an empty text.
    EXPECT_EQ(R::multiplier_text(game, "andar"), "1.90");
    EXPECT_EQ(R::multiplier_text(game, "bahar"), "2");
    EXPECT_EQ(R::multiplier_text(game, "x"), "");
    EXPECT_EQ(R::multiplier_text(QJsonObject{{"multipliers", 3}}, "andar"), "");
    round.details = QJsonObject{{"andar_bahar", "7C"}};
    EXPECT_TRUE(R::round_details(round).isEmpty());

    ResultRecord row;
    row.details = QJsonObject{{"andar_bahar", QJsonObject{{"cards", QJsonArray{}}, {"joker", "2S"}}}};
    // An empty card list is still a list and is accepted. A text in its place, as in the row
    // below, makes the whole deal empty.
    EXPECT_EQ(R::result_deal(row).value("joker").toString(), "2S");
    row.details = QJsonObject{{"andar_bahar", QJsonObject{{"cards", "2S"}}}};
    EXPECT_TRUE(R::result_deal(row).isEmpty());
}

TEST(AndarBaharRules, DeviceCheck) {
    const QJsonObject c = vectors().value("cases").toArray().first().toObject();
    const QJsonObject good = fair_reply(c);
    const QJsonObject d = c.value("deal").toObject();

    const R::Check ok = check(good);
    EXPECT_TRUE(ok.available);
    EXPECT_TRUE(ok.commitment_ok);
    EXPECT_TRUE(ok.matches_server);
    EXPECT_EQ(ok.derived_winner, d.value("winner").toString());
    EXPECT_EQ(ok.joker, d.value("joker").toString());
    EXPECT_EQ(ok.cards_dealt, d.value("cards_dealt").toInt());
    EXPECT_TRUE(ok.reason.isEmpty());

    // A nonce sent as a text of a whole number is the same nonce.
    QJsonObject text_nonce = good;
    text_nonce["nonce"] = QString::number(c.value("nonce").toInteger());
    EXPECT_TRUE(check(text_nonce).matches_server);

    // Without a card list the commitment and the winner decide.
    QJsonObject no_cards = good;
    // Replaces the whole details object, so the winning card and the algorithm name are gone as
    // well as the cards.
    no_cards["details"] = QJsonObject{{"joker", d.value("joker")}};
    EXPECT_TRUE(check(no_cards).matches_server);

    // Each case spoils one thing in a fresh copy of the good reply, so a failure points to that
    // one change.
    struct Bad {
        const char* name;
        std::function<void(QJsonObject&)> spoil;
    };
    const auto edit_cards = [](QJsonObject& reply, const std::function<void(QJsonArray&)>& f) {
        // Qt's JSON getters return copies, so the edited list has to be put back into the details
        // and the details back into the reply. Without both steps the reply would stay good.
        QJsonObject details = reply["details"].toObject();
        QJsonArray cards = details["cards"].toArray();
        f(cards);
        details["cards"] = cards;
        reply["details"] = details;
    };
    const std::vector<Bad> bad{
        {"one card changed",
         [&](QJsonObject& r) {
             edit_cards(r, [](QJsonArray& a) {
                 QJsonObject e = a[0].toObject();
                 // Picks 3C when the first card already is 2C, so the entry differs from the
                 // golden one whatever was dealt.
                 e["card"] = e["card"].toString() == "2C" ? "3C" : "2C";
                 a[0] = e;
             });
         }},
        {"extra key in an entry",
         [&](QJsonObject& r) {
             edit_cards(r, [](QJsonArray& a) {
                 QJsonObject e = a.last().toObject();
                 e["face_up"] = true;
                 a.replace(a.size() - 1, e);
             });
         }},
        {"cards in another order",
         [&](QJsonObject& r) {
             edit_cards(r, [](QJsonArray& a) {
                 // Turns the list by one place. This spoils the order only if the first golden
                 // case deals two or more cards, so keep such a case at the head of the vectors.
                 const QJsonValue first = a.takeAt(0);
                 a.append(first);
             });
         }},
        {"a card missing", [&](QJsonObject& r) { edit_cards(r, [](QJsonArray& a) { a.removeLast(); }); }},
        {"other winner",
         [&](QJsonObject& r) { r["winning_outcome"] = d.value("winner").toString() == "andar" ? "bahar" : "andar"; }},
        {"winner in capitals", [&](QJsonObject& r) { r["winning_outcome"] = d.value("winner").toString().toUpper(); }},
        {"commitment of another seed", [&](QJsonObject& r) { r["server_seed_hash"] = QString(64, '0'); }},
        {"commitment in capitals",
         [&](QJsonObject& r) { r["server_seed_hash"] = r["server_seed_hash"].toString().toUpper(); }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        QJsonObject reply = good;
        b.spoil(reply);
        const R::Check got = check(reply);
        // A failed check is still an available one. Unavailable is kept for rounds that cannot be
        // checked yet or at all.
        EXPECT_TRUE(got.available);
        EXPECT_FALSE(got.matches_server);
        EXPECT_EQ(got.reason, R::MISMATCH);
        // The derived facts are still shown.
        EXPECT_EQ(got.derived_winner, d.value("winner").toString());
        EXPECT_EQ(got.cards_dealt, d.value("cards_dealt").toInt());
    }

    // Not yet revealed, and a house-mode round: unavailable, never failed.
    QJsonObject unrevealed = good;
    unrevealed.remove("server_seed_reveal");
    const R::Check pending = check(unrevealed);
    EXPECT_FALSE(pending.available);
    EXPECT_FALSE(pending.matches_server);
    EXPECT_EQ(pending.reason, R::NOT_REVEALED);
    QJsonObject house = good;
    house["winner_mode"] = "house";
    const R::Check h = check(house);
    EXPECT_FALSE(h.available);
    EXPECT_FALSE(h.reason.isEmpty());
    // The reason may be worded freely, but it must not be the mismatch text, which would tell the
    // player that an uncheckable round had failed.
    EXPECT_NE(h.reason, R::MISMATCH);
}
