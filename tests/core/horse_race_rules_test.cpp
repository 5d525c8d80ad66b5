// Horse Race rules: golden derivations and race plans from an independent
// script, the device check, spots and groups, round readers, payouts, result
// rows, and the plan's promises (the drawn order always crosses in order).
#include "core/horse_race_rules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using R = HorseRaceRules;

QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Vectors made by tools/horse_race_vectors.py from the rules alone.
QJsonObject vectors() {
    // The static lambda reads the file once per process. If it cannot be opened the object is
    // empty and lists taken from it are empty too, which is why tests assert that a list has
    // entries before looping over it.
    static const QJsonObject v = [] {
        QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/horse_race_vectors.json");
        if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return v;
}

// toInt() turns an entry that is no whole number into 0, which is no horse number, so a damaged
// vector shows up as a mismatch.
QList<int> ints(const QJsonValue& list) {
    QList<int> out;
    for (const QJsonValue& x : list.toArray()) out << x.toInt();
    return out;
}

// The array is captured by value, so the returned function stays usable after the caller's array
// is gone. An index past the end gives an undefined value and so an empty block.
std::function<QByteArray(int)> hex_blocks(const QJsonArray& blocks) {
    return [blocks](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); };
}

RoundRecord round_with(const QJsonObject& horse_race) {
    return RoundRecord::parse(QJsonObject{{"uuid", "r-1"}, {"details", QJsonObject{{"horse_race", horse_race}}}});
}

// A result row that passes every check, for the table to break one at a time.
QJsonObject good_row() {
    return json(R"({"uuid": "res-1", "round": {"uuid": "round-9", "round_number": 41},
        "winning_outcome": {"code": "7"},
        "details": {"horse_race": {"order": [7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12], "winner": 7,
                    "race_seed": "abc", "algorithm": "HR12-RS32-v1"}}})");
}

// QJsonObject::value() returns a copy, so a change to the inner object is lost unless each level
// is inserted back, from the inside out. An undefined value means the key is removed, which lets
// one helper build both wrong and absent fields. The row comes by value and the caller's stays as
// it was.
QJsonObject with_race_field(QJsonObject row, const QString& key, const QJsonValue& value) {
    QJsonObject details = row.value("details").toObject();
    QJsonObject hr = details.value("horse_race").toObject();
    if (value.isUndefined()) hr.remove(key);
    else hr.insert(key, value);
    details.insert("horse_race", hr);
    row.insert("details", details);
    return row;
}

// Sets just the fields that the plan tests vary. Winner, names and round number keep the defaults
// of Race.
R::Race race_of(const QList<int>& order, const QString& round_id, const QString& seed, double run_s = R::RUN_S) {
    R::Race r;
    r.order = order;
    r.round_id = round_id;
    r.race_seed = seed;
    r.run_s = run_s;
    return r;
}

// --- derivation and fairness ---

TEST(HorseRaceRules, DerivationMatchesGoldenRoundsAndStreams) {
    const QJsonObject v = vectors();
    const QJsonArray cases = v.value("cases").toArray();
    // Without this stop, a vector file that failed to load would give a loop of zero rounds and a
    // test that passes without comparing anything.
    ASSERT_FALSE(cases.isEmpty());
    QSet<int> winners;
    for (const QJsonValue& x : cases) {
        const QJsonObject c = x.toObject();
        SCOPED_TRACE(c.value("server_seed").toString().toStdString() + " / " +
                     std::to_string(c.value("nonce").toInteger()));
        const R::Derivation d = R::derive(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                          c.value("nonce").toInteger());
        EXPECT_EQ(d.winner, c.value("winner").toInt());
        EXPECT_EQ(d.order, ints(c.value("order")));
        EXPECT_EQ(d.race_seed, c.value("race_seed").toString());
        EXPECT_TRUE(R::valid_order(d.order));
        winners.insert(d.winner);
    }
    // At least seven different winners out of twelve have to turn up among the golden rounds.
    EXPECT_GT(winners.size(), 6);  // the winner is not stuck on a few horses

    for (const QJsonValue& x : v.value("horse_streams").toArray()) {
        const QJsonObject s = x.toObject();
        SCOPED_TRACE(s.value("name").toString().toStdString());
        EXPECT_EQ(R::winner_of_stream(hex_blocks(s.value("blocks").toArray())), s.value("winner").toInt());
    }
    // Rejections at each step's own limit, words carried over from step to
    // step and across block boundaries.
    for (const QJsonValue& x : v.value("order_streams").toArray()) {
        const QJsonObject s = x.toObject();
        SCOPED_TRACE(s.value("name").toString().toStdString());
        const QJsonArray blocks = s.value("blocks").toArray();
        // Holds the highest block index requested plus one, so a request for blocks 0 and 1 gives
        // 2. Comparing it with blocks_used catches a reader that fetches a block too early or too
        // late, even when the resulting order happens to be right.
        int asked = 0;
        const QList<int> order = R::order_of_stream(s.value("winner").toInt(), [&](int b) {
            asked = std::max(asked, b + 1);
            return hex_blocks(blocks)(b);
        });
        EXPECT_EQ(order, ints(s.value("order")));
        EXPECT_EQ(asked, s.value("blocks_used").toInt());
    }
}

TEST(HorseRaceRules, VerifyJudgesRevealCommitmentModeWinnerAndOrder) {
    const QJsonObject c = vectors().value("cases").toArray()[0].toObject();
    const QList<int> order = ints(c.value("order"));
    // Swaps places 11 and 12 and leaves the winner first, so a check that looks at the winner
    // alone would still pass. It takes a comparison of the full order to notice.
    QJsonArray swapped = c.value("order").toArray();
    const QJsonValue last = swapped.at(11);
    swapped[11] = swapped.at(10);
    swapped[10] = last;
    QJsonArray as_reals;
    // Horse 7 becomes 7.25 and must still compare as 7. The device check is more lenient here than
    // result_race(), which refuses a row with 5.5 in its order.
    for (const int n : order) as_reals.append(double(n) + 0.25);

    // Builds a fair golden round with one field replaced, added or, for an undefined value,
    // removed. Passing the nonce its own value leaves the round unchanged, which serves as the
    // baseline. There is no "details" key by default, so the cases that pass one are adding the
    // server's order.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject f{{"server_seed_reveal", c.value("server_seed")},
                      {"server_seed_hash", c.value("server_seed_hash")},
                      {"client_seed", c.value("client_seed")},
                      {"nonce", c.value("nonce")},
                      {"winner_mode", "fair"},
                      {"winning_outcome", QString::number(c.value("winner").toInt())}};
        if (value.isUndefined()) f.remove(key);
        else f.insert(key, value);
        return R::verify(FairnessRecord::parse(f));
    };
    const int w = c.value("winner").toInt();
    const struct {
        const char* what;
        R::Check check;
        // The three flags build on each other: a match needs a good commitment, and a commitment
        // is judged once the seed is revealed. The upper-case hash counts as a mismatch here, so
        // this comparison is exact, unlike FairVerifier::commitment_ok().
        bool available, commitment_ok, matches;
        QString reason;
    } cases[] = {
        {"golden round without details", with("nonce", c.value("nonce")), true, true, true, ""},
        {"the server's order agrees", with("details", QJsonObject{{"order", c.value("order")}}), true, true, true,
         ""},
        {"entries read as whole numbers", with("details", QJsonObject{{"order", as_reals}}), true, true, true, ""},
        {"details without an order", with("details", QJsonObject{{"order", "1,2"}}), true, true, true, ""},
        {"the last two places differ", with("details", QJsonObject{{"order", swapped}}), true, true, false,
         R::MISMATCH},
        {"a shorter order", with("details", QJsonObject{{"order", QJsonArray{w}}}), true, true, false, R::MISMATCH},
        {"the winner as a number", with("winning_outcome", w), true, true, true, ""},
        {"another winner", with("winning_outcome", QString::number(w % 12 + 1)), true, true, false, R::MISMATCH},
        {"no winning outcome", with("winning_outcome", QJsonValue::Undefined), true, true, false, R::MISMATCH},
        {"no reveal", with("server_seed_reveal", QJsonValue::Null), false, false, false, R::NOT_REVEALED},
        {"empty reveal", with("server_seed_reveal", ""), false, false, false, R::NOT_REVEALED},
        {"commitment in upper case", with("server_seed_hash", c.value("server_seed_hash").toString().toUpper()), true,
         false, false, R::MISMATCH},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.check.available, k.available);
        EXPECT_EQ(k.check.commitment_ok, k.commitment_ok);
        EXPECT_EQ(k.check.matches_server, k.matches);
        EXPECT_EQ(k.check.reason, k.reason);
        // The derived winner and order are filled in whenever the check could run, also on a
        // mismatch, so both sides can be shown. When it could not run they are 0 and an empty
        // list.
        EXPECT_EQ(k.check.derived, k.available ? w : 0);
        EXPECT_EQ(k.check.order, k.available ? order : QList<int>());
    }
    // A house round was not drawn from the seeds: unavailable, not a failure.
    const R::Check house = with("winner_mode", "house");
    EXPECT_FALSE(house.available);
    EXPECT_FALSE(house.matches_server);
    EXPECT_FALSE(house.reason.isEmpty());
    // The wording of the reason is left open; it just has to be present and differ from a
    // mismatch.
    EXPECT_NE(house.reason, R::MISMATCH);
}

// --- spots, names and money ---

TEST(HorseRaceRules, SpotsCoverTheirHorsesAndSpreadInCoverOrder) {
    const QStringList spots = R::all_spots();
    ASSERT_EQ(spots.size(), 16);
    EXPECT_EQ(spots.first(), "horse:1");
    // Twelve horses come first, then the four groups, 16 in all. Index 11 is therefore the last
    // horse, and the slice shows the seam between both parts.
    EXPECT_EQ(spots.mid(11), (QStringList{"horse:12", "odd", "even", "low", "high"}));
    const struct {
        const char* spot;
        // An empty list marks text that is no spot. Spot names are matched exactly: "horse:07",
        // "horse:+7" and "horse:12 " would pass a loose number parser, but accepting them would
        // give one horse several names.
        QList<int> covers;
        bool group;
        QString label;
    } cases[] = {
        {"horse:3", {3}, false, "Horse 3"},
        {"horse:12", {12}, false, "Horse 12"},
        {"odd", {1, 3, 5, 7, 9, 11}, true, "Odd"},
        {"even", {2, 4, 6, 8, 10, 12}, true, "Even"},
        {"low", {1, 2, 3, 4, 5, 6}, true, "1\u20136"},
        {"high", {7, 8, 9, 10, 11, 12}, true, "7\u201312"},
        {"horse:0", {}, false, ""},
        {"horse:13", {}, false, ""},
        {"horse:07", {}, false, ""},
        {"horse:+7", {}, false, ""},
        {"horse:-1", {}, false, ""},
        {"horse:12 ", {}, false, ""},
        {"horse: 7", {}, false, ""},
        {"horse:", {}, false, ""},
        {"odd ", {}, false, ""},
        {"Odd", {}, false, ""},
        {"7", {}, false, ""},
        {"", {}, false, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.spot);
        EXPECT_EQ(R::covers(k.spot), k.covers);
        EXPECT_EQ(R::is_spot(k.spot), !k.covers.isEmpty());
        EXPECT_EQ(R::is_group(k.spot), k.group);
        EXPECT_EQ(R::spot_label(k.spot), k.label);
        // Spreading a group turns it into single-horse spots in cover order, so "odd" gives
        // horse:1, horse:3 and on to horse:11. A single horse spreads to itself and an unknown
        // spot to nothing.
        QStringList spread;
        for (const int n : k.covers) spread << R::horse_spot(n);
        EXPECT_EQ(R::spread_spots(k.spot), spread);
        for (int n = 1; n <= 12; ++n) EXPECT_EQ(R::spot_wins(k.spot, n), k.covers.contains(n)) << n;
    }
    EXPECT_EQ(R::spot_label_named("horse:7", {}), "Horse 7 \u00b7 Chetak");
    // Names are listed from horse 1, so horse 2 reads index 1. With no names given, horse 7 above
    // gets its default name, and a group ignores the names altogether.
    EXPECT_EQ(R::spot_label_named("horse:2", {"A", "B"}), "Horse 2 \u00b7 B");
    EXPECT_EQ(R::spot_label_named("high", {"A"}), "7\u201312");
    EXPECT_EQ(R::spot_label_named("horse:13", {"A"}), "");
}

TEST(HorseRaceRules, SilksInksAndThumbnailsClampTheHorse) {
    EXPECT_EQ(R::silk(1), QColor(0xf26b1d));
    EXPECT_EQ(R::silk(12), QColor(0x8a3fc4));
    // Numbers outside 1 to 12 are pulled to the nearest horse, so a bad number still gives a
    // usable colour.
    EXPECT_EQ(R::silk(0), R::silk(1));
    EXPECT_EQ(R::silk(99), R::silk(12));
    // Horses 5 and 6 carry dark ink and the other ten white.
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(R::number_color(n), n == 5 || n == 6 ? QColor(0x1b1406) : QColor(Qt::white)) << n;
    // The number is padded to two digits, and the flag picks the sd folder over hd. In the last
    // case -3 is clamped to 1 before the path is built.
    EXPECT_EQ(R::thumb_path(7, false), ":/assets/horse_race/thumbs/hd/horse07.png");
    EXPECT_EQ(R::thumb_path(12, true), ":/assets/horse_race/thumbs/sd/horse12.png");
    EXPECT_EQ(R::thumb_path(-3, true), ":/assets/horse_race/thumbs/sd/horse01.png");
}

TEST(HorseRaceRules, NamesFallBackPerHorse) {
    // 24 characters is the longest name accepted. One more and the name is replaced by the
    // default, not cut.
    const QString n24(24, QChar('x'));
    const QString n25(25, QChar('y'));
    // Position decides the horse, so a rejected entry must not shift the ones after it: the number
    // 7 in fourth place gives horse 4 its default, and "Storm", once trimmed, stays with horse 1.
    // The list has seven entries; horses 8 to 12 are filled from the defaults.
    const QStringList names = R::names(round_with(QJsonObject{
        {"names", QJsonArray{"  Storm  ", "", n25, 7, n24, QJsonValue::Null, "\u0916\u093c\u093e\u0928"}}}));
    ASSERT_EQ(names.size(), 12);
    EXPECT_EQ(names[0], "Storm");
    EXPECT_EQ(names[1], "Badal");
    EXPECT_EQ(names[2], "Sultan");
    EXPECT_EQ(names[3], "Bijli");
    EXPECT_EQ(names[4], n24);
    EXPECT_EQ(names[5], "Sher");
    EXPECT_EQ(names[6], "\u0916\u093c\u093e\u0928");
    EXPECT_EQ(names.mid(7), (QStringList{"Veer", "Raftar", "Sikandar", "Maharaja", "Champion"}));

    QStringList defaults(R::DEFAULT_NAMES.begin(), R::DEFAULT_NAMES.end());
    EXPECT_EQ(R::names(RoundRecord()), defaults);
    EXPECT_EQ(R::names(round_with(QJsonObject{{"names", "Storm"}})), defaults);
    EXPECT_EQ(R::names(RoundRecord::parse(json(R"({"uuid": "r", "details": {"horse_race": 3}})"))), defaults);

    EXPECT_EQ(R::name_of({"A", "B"}, 2), "B");
    // The list ends at horse 2, so horse 3 falls back to its default. Out-of-range numbers are
    // clamped first: 0 reads as horse 1 and finds "A", 40 reads as horse 12.
    EXPECT_EQ(R::name_of({"A", "B"}, 3), "Sultan");
    EXPECT_EQ(R::name_of({"A"}, 0), "A");
    EXPECT_EQ(R::name_of({}, 40), "Champion");
}

TEST(HorseRaceRules, ChipValuesFitTheLimits) {
    const struct {
        // A maximum of 0 means no upper limit. The standard chips outside the limits are dropped,
        // so a minimum of 2000 removes 500 and 1000. A minimum of 70000 is above all of them, and
        // then the minimum itself becomes the one chip, so the player is not left without any.
        qint64 min, max;
        QList<qint64> chips;
    } cases[] = {
        {0, 0, {500, 1000, 5000, 10000, 50000}},
        {2000, 0, {5000, 10000, 50000}},
        {0, 4000, {500, 1000}},
        {70000, 0, {70000}},
        {1000, 10000, {1000, 5000, 10000}},
    };
    for (const auto& k : cases) EXPECT_EQ(R::chip_values(k.min, k.max), k.chips) << k.min << " " << k.max;
}

TEST(HorseRaceRules, MultipliersAndPayouts) {
    const RoundRecord round = round_with(json(R"({"multipliers": {"horse": "11.5", "odd": 2, "even": null,
        "low": "1.875", "bogus": "9"}, "multipliers_version": "v3"})"));
    const QMap<QString, QString> m = R::multipliers(round);
    // The number 2 is kept as the text "2", null is left out and the unknown key "bogus" is
    // dropped. "1.875" does stay in the map; it is refused later, when a payout has to read it.
    EXPECT_EQ(m, (QMap<QString, QString>{{"horse", "11.5"}, {"odd", "2"}, {"low", "1.875"}}));
    EXPECT_EQ(R::multipliers_version(round), "v3");
    EXPECT_TRUE(R::multipliers(RoundRecord()).isEmpty());
    EXPECT_TRUE(R::multipliers(round_with(QJsonObject{{"multipliers", "30"}})).isEmpty());
    EXPECT_EQ(R::multipliers_version(RoundRecord()), "");

    const struct {
        const char* spot;
        qint64 stake;
        // Stakes and payouts are whole hundredths of a point. A stake of 333 at 11.5 is 333 * 1150
        // / 100 = 3829.5, which pays 3829. A missing or unreadable multiplier and a stake of zero
        // or less all pay 0.
        qint64 payout;
    } cases[] = {
        {"horse:3", 1000, 11500},  // 10 points at 11.5 pay 115
        {"horse:12", 333, 3829},   // rounds toward zero
        {"odd", 1000, 2000},       // a group reads its own key
        {"low", 1000, 0},          // three fractional digits do not read
        {"even", 1000, 0},         // left out by the server
        {"high", 1000, 0},
        {"horse:3", 0, 0},
        {"horse:3", -100, 0},
    };
    for (const auto& k : cases) EXPECT_EQ(R::potential_payout(m, k.spot, k.stake), k.payout) << k.spot;
    // A stake near the largest amount saturates instead of wrapping around.
    EXPECT_EQ(R::potential_payout({{"horse", "30"}}, "horse:1", std::numeric_limits<qint64>::max() / 2),
              std::numeric_limits<qint64>::max());

    // Multipliers are read as whole hundredths, so "11.5" becomes 1150, and commas between
    // thousands are accepted. 0 stands for text that cannot be used: a third fractional digit is
    // refused and not rounded, since rounding would promise a payout that differs from the quoted
    // multiplier.
    for (const auto& [text, hundredths] : std::initializer_list<std::pair<const char*, qint64>>{
             {"11.5", 1150}, {"30", 3000}, {"1,000.25", 100025}, {"", 0}, {"x", 0}, {"1.875", 0}, {"-2", 0}})
        EXPECT_EQ(R::multiplier_hundredths(text), hundredths) << text;
    // The twelve horses share one multiplier under "horse", while a group is looked up by its own
    // name.
    EXPECT_EQ(R::multiplier_key("horse:4"), "horse");
    EXPECT_EQ(R::multiplier_key("odd"), "odd");
}

TEST(HorseRaceRules, TimingKeepsDefaultsForUnusableValues) {
    const struct {
        const char* timing;
        // Fields are judged one by one, so a bad race time does not discard a good betting time.
        // Zero, negative numbers, words, null and booleans keep the default of 30, 20 or 5, but a
        // number written as text, such as "25", is read.
        R::Timing out;
    } cases[] = {
        {R"({"betting": 45, "race": 24.5, "result": 3})", {45, 24.5, 3}},
        {R"({"race": 0})", {30, 20, 5}},
        {R"({"race": -5})", {30, 20, 5}},
        {R"({"race": "soon"})", {30, 20, 5}},
        {R"({"race": "25"})", {30, 25, 5}},
        {R"({"race": null, "betting": true})", {30, 20, 5}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.timing);
        EXPECT_EQ(R::timing(round_with(QJsonObject{{"timing", json(k.timing)}})), k.out);
    }
    EXPECT_EQ(R::timing(RoundRecord()), R::DEFAULT_TIMING);
    EXPECT_EQ(R::timing(round_with(QJsonObject{{"timing", 60}})), R::DEFAULT_TIMING);

    // The expected values follow the race time minus 6, held between 8 and 40: 20 gives 14, 60
    // would give 54 and is held at 40, 10 would give 4 and is raised to 8. NaN does not compare
    // with either limit, so it needs its own answer, 14.
    for (const auto& [race, run] : std::initializer_list<std::pair<double, double>>{
             {20, 14}, {60, 40}, {10, 8}, {0, 8}, {30, 24}, {NAN, 14}})
        EXPECT_DOUBLE_EQ(R::run_seconds(race), run) << race;
}

TEST(HorseRaceRules, BetBodiesNameTheHorse) {
    const QJsonObject horse = R::build_bet_payload("round-1", "horse:7", 1050, "hr-key");
    // Whole objects are compared, so an extra or missing key fails as well. The amount goes out as
    // text with two decimals, 1050 becoming "10.50".
    EXPECT_EQ(horse, (QJsonObject{{"round_uuid", "round-1"}, {"bet_type", "horse"}, {"selection", "7"},
                                  {"amount", "10.50"}, {"idempotency_key", "hr-key"}}));
    // A group is its own bet type and must carry no "selection" key.
    const QJsonObject group = R::build_bet_payload("round-1", "odd", 500, "hr-2");
    EXPECT_EQ(group, (QJsonObject{{"round_uuid", "round-1"}, {"bet_type", "odd"}, {"amount", "5.00"},
                                  {"idempotency_key", "hr-2"}}));
}

// --- result rows ---

TEST(HorseRaceRules, ResultRaceAcceptsOnlyAgreeingRows) {
    const R::Race good = R::result_race(ResultRecord::parse(good_row()));
    // The id is the one of the nested round, not the row's own "res-1".
    EXPECT_EQ(good.round_id, "round-9");
    EXPECT_EQ(good.round_number, 41);
    EXPECT_EQ(good.race_seed, "abc");
    EXPECT_EQ(good.order, (QList<int>{7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_EQ(good.winner, 7);
    EXPECT_FALSE(good.house);
    EXPECT_FALSE(good.mock);

    QJsonObject code_as_number = good_row();
    code_as_number.insert("winning_outcome", QJsonObject{{"code", 7}});
    const QJsonArray reals{7.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 9.0, 10.0, 11.0, 12.0};
    // The winning code, the "winner" field and the first horse of the order must name the same
    // horse. The winner is read loosely, so 7.5 and "7" both count as 7, while order entries must
    // be whole JSON numbers: 5.5 or "5" refuses the row. 7.0 passes, because it has no fraction.
    const struct {
        const char* what;
        QJsonObject row;
        bool ok;
    } cases[] = {
        {"the code as a number", code_as_number, true},
        {"winner 7.0", with_race_field(good_row(), "winner", 7.0), true},
        {"winner 7.5", with_race_field(good_row(), "winner", 7.5), true},
        {"winner as text", with_race_field(good_row(), "winner", "7"), true},
        {"order typed as reals", with_race_field(good_row(), "order", reals), true},
        {"no algorithm", with_race_field(good_row(), "algorithm", QJsonValue::Undefined), true},
        {"another winner", with_race_field(good_row(), "winner", 8), false},
        {"no winner", with_race_field(good_row(), "winner", QJsonValue::Undefined), false},
        {"winner as a word", with_race_field(good_row(), "winner", "seven"), false},
        {"no race seed", with_race_field(good_row(), "race_seed", QJsonValue::Undefined), false},
        {"empty race seed", with_race_field(good_row(), "race_seed", ""), false},
        {"race seed as a number", with_race_field(good_row(), "race_seed", 5), false},
        {"a duplicate", with_race_field(good_row(), "order", QJsonArray{7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 11}),
         false},
        {"11 entries", with_race_field(good_row(), "order", QJsonArray{7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}), false},
        {"a 13", with_race_field(good_row(), "order", QJsonArray{7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13}), false},
        {"a text 5", with_race_field(good_row(), "order", QJsonArray{7, 1, 2, 3, 4, "5", 6, 8, 9, 10, 11, 12}),
         false},
        {"a fractional entry", with_race_field(good_row(), "order", QJsonArray{7, 1, 2, 3, 4, 5.5, 6, 8, 9, 10, 11, 12}),
         false},
        {"another horse first", with_race_field(good_row(), "order", QJsonArray{1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}),
         false},
        {"order not a list", with_race_field(good_row(), "order", "7,1,2"), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const ResultRecord row = ResultRecord::parse(k.row);
        EXPECT_EQ(R::result_race(row).is_empty(), !k.ok);
        // result_number() has to agree with result_race(): a row that fails any of these checks
        // shows no number at all, even where its winning code could be read.
        EXPECT_EQ(R::result_number(row), k.ok ? 7 : 0);
    }
    // The code has to be the plain decimal text of a horse from 1 to 12. Leading zeros, blanks and
    // spot names are refused and not tidied up.
    for (const char* code : {"07", "13", "0", " 7", "", "horse:7"}) {
        QJsonObject row = good_row();
        row.insert("winning_outcome", QJsonObject{{"code", code}});
        EXPECT_TRUE(R::result_race(ResultRecord::parse(row)).is_empty()) << code;
    }
    QJsonObject no_details = good_row();
    no_details.remove("details");
    EXPECT_TRUE(R::result_race(ResultRecord::parse(no_details)).is_empty());

    // The algorithm "house-pick" sets the house flag, whereas the one in good_row() leaves it
    // clear.
    EXPECT_TRUE(R::result_race(ResultRecord::parse(with_race_field(good_row(), "algorithm", "house-pick"))).house);
}

// --- race plan ---

TEST(HorseRaceRules, PlanMatchesGoldenPlans) {
    const QJsonObject v = vectors();
    for (const QJsonValue& x : v.value("seeds").toArray()) {
        const QJsonObject s = x.toObject();
        // Seeds are stored as text because a JSON number held as a double is exact only up to
        // 2^53, and a 64-bit seed can be larger.
        EXPECT_EQ(R::seed_of(s.value("text").toString()), s.value("seed").toString().toULongLong())
            << s.value("text").toString().toStdString();
    }
    const QJsonArray plans = v.value("plans").toArray();
    ASSERT_FALSE(plans.isEmpty());
    QSet<QString> stories;
    for (const QJsonValue& x : plans) {
        const QJsonObject g = x.toObject();
        SCOPED_TRACE(g.value("round_id").toString().toStdString() + " / " +
                     g.value("race_seed").toString().toStdString());
        const R::Plan p = R::plan(race_of(ints(g.value("order")), g.value("round_id").toString(),
                                          g.value("race_seed").toString(), g.value("run_s").toDouble()));
        ASSERT_FALSE(p.is_empty());
        EXPECT_EQ(p.order, ints(g.value("order")));
        EXPECT_EQ(p.algorithm, "HR-PLAN-v1");
        EXPECT_EQ(p.story, g.value("story").toString());
        stories.insert(p.story);
        for (int n = 1; n <= 12; ++n) {
            // Tolerances widen with the arithmetic behind each value, from 1e-15 for the
            // coefficients to 1e-7 for speed. Story, animation and standings are discrete and must
            // match exactly.
            EXPECT_NEAR(p.finish_of(n), g.value("finish")[n - 1].toDouble(), 1e-12) << n;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p.coef[size_t(n - 1)][size_t(c)], g.value("coef")[n - 1][c].toDouble(), 1e-15) << n;
        }
        EXPECT_NEAR(R::race_end(p), g.value("race_end").toDouble(), 1e-12);
        for (const QJsonValue& y : g.value("samples").toArray()) {
            const QJsonObject s = y.toObject();
            const double t = s.value("t").toDouble();
            SCOPED_TRACE(t);
            for (int n = 1; n <= 12; ++n) {
                EXPECT_NEAR(R::distance(p, n, t), s.value("distance")[n - 1].toDouble(), 1e-9) << n;
                EXPECT_NEAR(R::speed(p, n, t), s.value("speed")[n - 1].toDouble(), 1e-7) << n;
                EXPECT_EQ(R::animation(p, n, t), s.value("animation")[n - 1].toString()) << n;
            }
            EXPECT_EQ(R::standings(p, t), ints(s.value("standings")));
        }
    }
    // All three stories have to appear among the golden plans, so that none goes uncompared.
    EXPECT_EQ(stories.size(), 3);
}

// The promise the whole show rests on: whatever the seed and running time,
// the winner crosses first at exactly run_s and the rest cross in order,
// nobody reaches the line early, and nobody runs backwards.
TEST(HorseRaceRules, EveryPlanCrossesInTheDrawnOrder) {
    for (int s = 0; s < 120; ++s) {
        R::Race race = R::mock_race(s);
        // s % 9 runs through nine running times in steps of 4 s; race 13, for example, has 13 % 9
        // = 4 and runs for 24 s. Both ends of the range that run_seconds() yields in its test are
        // included.
        race.run_s = 8.0 + (s % 9) * 4.0;  // 8 .. 40
        SCOPED_TRACE(s);
        const R::Plan p = R::plan(race);
        ASSERT_FALSE(p.is_empty());
        // Compared without tolerance: the winner's finish must be run_s itself, not a value
        // computed close to it.
        EXPECT_EQ(p.finish_of(race.order.first()), race.run_s);
        double previous = 0.0;
        for (const int n : race.order) {
            const double f = p.finish_of(n);
            // Strictly greater, so two horses may not share a finish time. Starting from 0 also
            // makes the winner's time positive.
            EXPECT_GT(f, previous) << n;
            previous = f;
            EXPECT_NEAR(R::distance(p, n, f), 1.0, 1e-12) << n;
        }
        for (int n = 1; n <= 12; ++n) {
            double last = 0.0;
            const double f = p.finish_of(n);
            // Sampled at 50 points a second and 3 s beyond the last finish, so the run-out is
            // covered too. Running backwards is allowed 1e-12 for rounding, but reaching 1.0
            // before the finish time has no slack, because a horse drawn at the line early would
            // spoil the result.
            for (double t = 0.0; t < R::race_end(p) + 3.0; t += 0.02) {
                const double d = R::distance(p, n, t);
                if (d < last - 1e-12) ADD_FAILURE() << "horse " << n << " runs backwards at " << t;
                if (t < f && d >= 1.0) ADD_FAILURE() << "horse " << n << " crosses early at " << t;
                // Leaves after the first failure of a horse, which would otherwise be repeated for
                // thousands of samples.
                if (d < last - 1e-12 || (t < f && d >= 1.0)) break;
                last = d;
            }
        }
        for (const int n : race.order)
            if (n != race.order.first()) EXPECT_LT(R::distance(p, n, race.run_s), 1.0) << n;
        EXPECT_EQ(R::standings(p, R::race_end(p)), race.order);
        // After the line a horse rolls on by a stretch that depends on its own finishing speed, so
        // a later finisher may come to rest further ahead. Sorting by distance alone could then
        // reorder the field; the standings must keep the drawn order.
        EXPECT_EQ(R::standings(p, R::race_end(p) + 30.0), race.order);
    }
}

TEST(HorseRaceRules, PlanIsReproducibleAndFollowsItsInputs) {
    const QList<int> order{3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const R::Plan a = R::plan(race_of(order, "round-a", "seed-1"));
    EXPECT_EQ(a, R::plan(race_of(order, "round-a", "seed-1")));
    const R::Plan b = R::plan(race_of(order, "round-b", "seed-1"));
    // The round id changes the finish times but never who wins: the same order comes back from
    // both plans.
    EXPECT_NE(a.finish, b.finish);
    EXPECT_EQ(b.order, order);
    EXPECT_NE(a.finish, R::plan(race_of(order, "round-a", "seed-2")).finish);
    // The names and the round number do not move the horses.
    R::Race named = race_of(order, "round-a", "seed-1");
    named.names = QStringList{"A", "B"};
    named.round_number = 99;
    EXPECT_EQ(R::plan(named), a);

    for (const double run : {8.0, 40.0}) {
        const R::Plan p = R::plan(race_of(order, "round-a", "seed-1", run));
        EXPECT_EQ(p.finish_of(3), run);
        EXPECT_EQ(R::distance(p, 3, run), 1.0);
    }
    // A running time that is no positive number would divide by zero in
    // every curve; the plan falls back to the usual running time.
    for (const double run : {0.0, -3.0, double(NAN), double(INFINITY)}) {
        // The result must equal plan a, which was built with the default RUN_S, so the fallback
        // replaces the running time before anything is derived from it.
        const R::Plan p = R::plan(race_of(order, "round-a", "seed-1", run));
        EXPECT_EQ(p, a) << run;
        EXPECT_TRUE(std::isfinite(R::distance(p, 5, 3.0)));
    }

    // In turn: one horse short, a duplicate, twelve distinct numbers that start at 0, and nothing.
    // Each gives an empty plan, and the functions below must accept that plan and answer with
    // zeros or an empty list, without indexing into it.
    for (const QList<int>& bad : {QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                  QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11},
                                  QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, QList<int>{}}) {
        const R::Plan p = R::plan(race_of(bad, "r", "s"));
        EXPECT_TRUE(p.is_empty());
        EXPECT_EQ(R::distance(p, 1, 5.0), 0.0);
        EXPECT_EQ(R::speed(p, 1, 5.0), 0.0);
        EXPECT_TRUE(R::standings(p, 5.0).isEmpty());
        EXPECT_EQ(R::race_end(p), 0.0);
    }
    // This takes the JSON list itself, so the type of an entry counts and the text "12" is not a
    // horse.
    EXPECT_FALSE(R::valid_order(QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "12"}));
}

TEST(HorseRaceRules, MotionAnimationAndRunOut) {
    const QList<int> order{5, 2, 9, 1, 3, 4, 6, 7, 8, 10, 11, 12};
    const R::Plan p = R::plan(race_of(order, "round-x", "seed-x"));
    const double f = p.finish_of(9);
    EXPECT_EQ(R::distance(p, 9, 0.0), 0.0);
    EXPECT_EQ(R::speed(p, 9, -1.0), 0.0);
    EXPECT_EQ(R::animation(p, 9, 0.0), "idle");
    EXPECT_EQ(R::animation(p, 9, -2.0), "idle");
    // The start animation lasts past 0.5 s and has given way to running by 0.7 s. The sprint is on
    // at 70% of the horse's own finish time and holds until 0.6 s after the line, so it does not
    // drop at the moment of crossing.
    EXPECT_EQ(R::animation(p, 9, 0.5), "start");
    EXPECT_EQ(R::animation(p, 9, 0.7), "run");
    EXPECT_EQ(R::animation(p, 9, 0.7 * f), "speedrun");
    EXPECT_EQ(R::animation(p, 9, f), "speedrun");
    EXPECT_EQ(R::animation(p, 9, f + 0.59), "speedrun");
    EXPECT_EQ(R::animation(p, 9, f + 0.6), "run");

    // After the line: toward 1 + 0.9 v_f, never past it; speed falls by e
    // every 0.9 s; the horse stands once the speed is down to 0.01.
    const double vf = R::speed(p, 9, f);
    EXPECT_GT(vf, 0.0);
    // Speed after the line is vf * e^(-t / 0.9), and summed over all time that adds vf * 0.9 to
    // the distance. A finishing speed of 0.05 would bring the horse to rest at 1.045.
    const double rest = 1.0 + vf * R::EASE_S;
    // Up to 20 s the gap to the resting point is still large enough for a double to show, so a
    // strict comparison works. At 60 s it is far below rounding, hence the tolerance further down.
    for (double dt = 0.1; dt < 20.0; dt += 0.1) {
        EXPECT_LT(R::distance(p, 9, f + dt), rest);
        EXPECT_NEAR(R::speed(p, 9, f + dt + 0.9) / R::speed(p, 9, f + dt), std::exp(-1.0), 1e-9);
    }
    EXPECT_NEAR(R::distance(p, 9, f + 60.0), rest, 1e-12);
    // Solves vf * e^(-t / 0.9) = 0.01 for t. With vf = 0.05 that is 0.9 * ln(5), about 1.45 s
    // after the finish. The two checks sit 0.01 s either side of that moment.
    const double still = f + R::EASE_S * std::log(vf / 0.01);
    EXPECT_EQ(R::animation(p, 9, still - 0.01), "run");
    EXPECT_EQ(R::animation(p, 9, still + 0.01), "idle");
    // Continuous where acceleration ends and at the finish line.
    const double u = R::ACCEL * f;
    EXPECT_NEAR(R::distance(p, 9, u - 1e-7), R::distance(p, 9, u + 1e-7), 1e-6);
    EXPECT_NEAR(R::distance(p, 9, f - 1e-7), R::distance(p, 9, f + 1e-7), 1e-6);
    EXPECT_NEAR(R::speed(p, 9, f), R::speed(p, 9, f + 1e-9), 1e-6);
    // While everyone is level the standings show the drawn order.
    EXPECT_EQ(R::standings(p, 0.0), order);
    EXPECT_EQ(R::standings(p, -1.0), order);
    // After 0.1 ms the horses have moved by tiny, unequal amounts. Such leads must not count yet,
    // or the standings would flicker at the start.
    EXPECT_EQ(R::standings(p, 0.0001), order);
}

TEST(HorseRaceRules, MockRacesAreReproducible) {
    for (const QJsonValue& x : vectors().value("mocks").toArray()) {
        const int number = x.toObject().value("number").toInt();
        const R::Race race = R::mock_race(number);
        EXPECT_EQ(race.order, ints(x.toObject().value("order"))) << number;
        EXPECT_EQ(race, R::mock_race(number));
        EXPECT_EQ(race.round_id, QStringLiteral("mock-%1").arg(number));
        EXPECT_EQ(race.race_seed, QStringLiteral("mock-seed-%1").arg(number));
        EXPECT_EQ(race.round_number, number);
        EXPECT_TRUE(race.mock);
        // A mock race carries no declared winner, and plan() still accepts it because it works
        // from the order.
        EXPECT_EQ(race.winner, 0);
        EXPECT_EQ(race.run_s, R::RUN_S);
        EXPECT_FALSE(R::plan(race).is_empty());
    }
    EXPECT_NE(R::mock_race(1).order, R::mock_race(2).order);
}

}  // namespace
