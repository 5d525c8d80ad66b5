// Roulette rules of both variants: pockets and codes, the bet types with what
// each covers and whether a selection is legal, payouts and round overrides,
// spot ids, bet bodies, chips and wheel positions.
#include "core/roulette_layout.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// touches() relies on this value sorting above 36: after its swap, a double zero has to be the
// larger number of the pair.
constexpr int ZZ = RouletteLayout::DOUBLE_ZERO;

// Each test picks its variant; the state is process-wide.
class RouletteLayoutTest : public ::testing::Test {
protected:
    // Setting the variant also drops payouts taken over from a round, so neither the American
    // layout nor an override reaches the next test.
    void TearDown() override { RouletteLayout::set_variant(RouletteLayout::SLUG); }
    static void european() { RouletteLayout::set_variant(RouletteLayout::SLUG); }
    static void american() { RouletteLayout::set_variant(RouletteLayout::SLUG_US); }
};

// A null pointer leaves the "details" key out altogether, which is a different case from details
// that are present but hold no payout table.
RoundRecord round_with(const char* details) {
    QJsonObject round{{"uuid", "r-1"}, {"status", "OPEN"}};
    if (details) round.insert("details", QJsonDocument::fromJson(details).object());
    return RoundRecord::parse(round);
}

// Makes comparisons independent of order. Duplicates vanish here, so tests that care about them
// compare sizes as well.
QSet<int> as_set(const QList<int>& numbers) { return QSet<int>(numbers.begin(), numbers.end()); }

// Neighbours on the betting grid, or a zero with the numbers it borders on
// the layout of the variant.
bool touches(int a, int b, bool american) {
    // The edge table below holds pairs with the smaller number first, so one lookup is enough for
    // either order of arguments.
    if (a > b) std::swap(a, b);
    // Zeros have no cell on the grid, where grid_position() answers (-1, -1) for them, so the
    // distance below would mean nothing.
    if (a == 0 || b == ZZ) {
        const QSet<QPair<int, int>> zero_edges =
            american ? QSet<QPair<int, int>>{{0, ZZ}, {0, 1}, {0, 2}, {2, ZZ}, {3, ZZ}}
                     : QSet<QPair<int, int>>{{0, 1}, {0, 2}, {0, 3}};
        return zero_edges.contains({a, b});
    }
    // A distance of one step means a shared edge: 17 at (5, 1) and 20 at (6, 1) touch, while 3 at
    // (0, 0) and 4 at (1, 2) are three steps apart although they follow each other.
    const QPoint pa = RouletteLayout::grid_position(a), pb = RouletteLayout::grid_position(b);
    return std::abs(pa.x() - pb.x()) + std::abs(pa.y() - pb.y()) == 1;
}

}  // namespace

TEST_F(RouletteLayoutTest, VariantDecidesPocketsCodesAndBetTypes) {
    struct Case {
        QString slug;
        bool american;
        int pockets;
        int double_zero;
        QString basket_pays;
        QString topline_pays;
    };
    // The slug has to match exactly, case included; an empty or unknown one gives the European
    // wheel. A bet type that the variant does not offer pays "0".
    const Case cases[] = {
        {"american-roulette", true, 38, ZZ, "0", "7"},
        {"european-roulette", false, 37, -1, "9", "0"},
        {"AMERICAN-roulette", false, 37, -1, "9", "0"},
        {"", false, 37, -1, "9", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug.toStdString());
        RouletteLayout::set_variant(c.slug);
        EXPECT_EQ(RouletteLayout::american(), c.american);
        EXPECT_EQ(RouletteLayout::slug(), c.american ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
        EXPECT_EQ(RouletteLayout::pockets(), c.pockets);
        EXPECT_EQ(RouletteLayout::wheel().size(), c.pockets);
        EXPECT_EQ(RouletteLayout::num("00"), c.double_zero);
        EXPECT_EQ(RouletteLayout::pocket_index(ZZ) >= 0, c.american);
        EXPECT_EQ(RouletteLayout::mult_text("basket"), c.basket_pays);
        EXPECT_EQ(RouletteLayout::mult_text("topline"), c.topline_pays);
        EXPECT_EQ(RouletteLayout::is_offered("basket"), !c.american);
        EXPECT_EQ(RouletteLayout::is_offered("topline"), c.american);
        // "Inside" here means the bets on several neighbouring numbers; a straight bet is handled
        // apart from them.
        EXPECT_FALSE(RouletteLayout::is_inside("straight"));
        // Basket and topline replace each other, so the count stays at six. With straight, dozen,
        // column and the six even-money bets that makes the 15 payouts of the next check.
        EXPECT_EQ(RouletteLayout::inside_types().size(), 6);
        EXPECT_EQ(RouletteLayout::multipliers().size(), 15);
        // Code and colour read the same in both variants.
        EXPECT_EQ(RouletteLayout::code(ZZ), "00");
        EXPECT_EQ(RouletteLayout::color(ZZ), "green");
    }
}

TEST_F(RouletteLayoutTest, WheelsHoldEveryPocketOnceWithDoubleZeroOppositeZero) {
    for (const bool us : {false, true}) {
        const QList<int>& wheel = us ? RouletteLayout::WHEEL_US : RouletteLayout::WHEEL;
        QSet<int> expected;
        for (int n = 0; n <= 36; ++n) expected.insert(n);
        if (us) expected.insert(ZZ);
        EXPECT_EQ(as_set(wheel), expected);
        // The set comparison shows that no pocket is absent; the equal size shows that none occurs
        // twice, which a set would hide.
        EXPECT_EQ(wheel.size(), expected.size());
        EXPECT_EQ(wheel.first(), 0);
    }
    // Zero sits at index 0 and the wheel has 38 pockets, so index 19 is exactly half a turn away.
    EXPECT_EQ(RouletteLayout::WHEEL_US.indexOf(ZZ), 19);
    // Colours alternate round both wheels after the zeros.
    for (const QList<int>* wheel : {&RouletteLayout::WHEEL, &RouletteLayout::WHEEL_US}) {
        // Starting at 1 and stopping before the end leaves out both neighbours of the green zero,
        // the last pocket and the first one after it included.
        for (int i = 1; i + 1 < wheel->size(); ++i) {
            const int a = wheel->at(i), b = wheel->at(i + 1);
            if (a == ZZ || b == ZZ) continue;
            EXPECT_NE(RouletteLayout::color(a), RouletteLayout::color(b)) << a << " next to " << b;
        }
    }
}

TEST_F(RouletteLayoutTest, PocketCodesReadOnlyInCanonicalForm) {
    american();
    // Leading zeros, signs and blanks are refused, so a pocket has a single spelling. That matters
    // for "00" above all: a lenient number parser would read it as 0.
    const QList<QPair<QString, int>> cases{{"0", 0},   {"36", 36}, {"7", 7},  {"00", ZZ}, {"07", -1}, {"+7", -1},
                                           {" 7", -1}, {"7 ", -1}, {"37", -1}, {"", -1},  {"x", -1},  {"-0", -1},
                                           {"000", -1}, {"100", -1}};
    for (const auto& [text, n] : cases) EXPECT_EQ(RouletteLayout::num(text), n) << text.toStdString();
    european();
    EXPECT_EQ(RouletteLayout::num("00"), -1);
    // The second argument overrides the variant that is currently set, so "00" can be read while
    // the European layout is active.
    EXPECT_EQ(RouletteLayout::num("00", true), ZZ);

    EXPECT_EQ(RouletteLayout::color(0), "green");
    EXPECT_EQ(RouletteLayout::color(19), "red");
    EXPECT_EQ(RouletteLayout::color(20), "black");
    EXPECT_EQ(RouletteLayout::code(7), "7");
}

TEST_F(RouletteLayoutTest, InsideBetsOfEachVariantCoverNeighbouringNumbers) {
    struct Count {
        QString type;
        int european;
        int american;
        int size;  // numbers covered by each, 0 when it varies
    };
    const Count counts[] = {{"split", 60, 62, 2}, {"street", 12, 12, 3}, {"corner", 22, 22, 4}, {"line", 11, 11, 6},
                            {"trio", 2, 3, 3},    {"basket", 1, 0, 4},   {"topline", 0, 1, 5}};
    for (const bool us : {false, true}) {
        for (const Count& c : counts) {
            SCOPED_TRACE((c.type + (us ? " US" : " EU")).toStdString());
            // The variant is passed to these calls directly, so the loop covers both layouts
            // without touching the process-wide setting.
            const QStringList selections = RouletteLayout::selections_of(c.type, us);
            EXPECT_EQ(selections.size(), us ? c.american : c.european);
            EXPECT_EQ(QSet<QString>(selections.begin(), selections.end()).size(), selections.size());
            for (const QString& sel : selections) {
                const QList<int> numbers = RouletteLayout::covers(c.type, sel, us);
                EXPECT_EQ(numbers.size(), c.size) << sel.toStdString();
                EXPECT_FALSE(numbers.contains(-1)) << sel.toStdString();
                // Going from text to numbers and back must give the same text, which ties the
                // order used by selections_of() to the one selection_for() produces.
                EXPECT_EQ(RouletteLayout::selection_for(numbers), sel) << "not canonical";
                EXPECT_TRUE(RouletteLayout::is_bet(c.type, sel, us));
                if (c.type == "split") {
                    // Since the selections are distinct and their number equals that of the
                    // touching pairs, this check means that no legal split is left out.
                    EXPECT_TRUE(touches(numbers[0], numbers[1], us)) << sel.toStdString();
                }
            }
        }
    }
    // The grid shapes: a street is one grid column, a corner a 2 x 2 square,
    // a line two whole columns.
    for (const QString& sel : RouletteLayout::selections_of("corner", false)) {
        // covers() has to list numbers in ascending order here, so that the first and last are
        // opposite corners: in 1-2-4-5, 1 is at (0, 2) and 5 at (1, 1), a difference of (1, -1).
        const QList<int> n = RouletteLayout::covers("corner", sel, false);
        const QPoint a = RouletteLayout::grid_position(n[0]), d = RouletteLayout::grid_position(n[3]);
        EXPECT_EQ(d - a, QPoint(1, -1)) << sel.toStdString();
    }
    for (const QString& sel : RouletteLayout::selections_of("street", false)) {
        const QList<int> n = RouletteLayout::covers("street", sel, false);
        EXPECT_EQ(n[0] % 3, 1);
        EXPECT_EQ(n[2], n[0] + 2);
    }
    EXPECT_EQ(RouletteLayout::selections_of("line", false).last(), "31-32-33-34-35-36");
    // On the American layout 0 and 3 no longer border each other, so 0-2-3 gives way to the two
    // trios that include 00.
    EXPECT_EQ(RouletteLayout::selections_of("trio", true), (QStringList{"0-1-2", "0-2-00", "2-3-00"}));
    EXPECT_EQ(RouletteLayout::selections_of("trio", false), (QStringList{"0-1-2", "0-2-3"}));
    EXPECT_EQ(RouletteLayout::selections_of("topline", true), QStringList{"0-1-2-3-00"});
    EXPECT_EQ(RouletteLayout::selections_of("basket", false), QStringList{"0-1-2-3"});
}

TEST_F(RouletteLayoutTest, IllegalSelectionsAreRefused) {
    struct Case {
        QString type;
        QString selection;
        bool european;
        bool american;
    };
    // The two flags are the expected answers for the European and the American layout. Order and
    // spelling count as much as position: 20-17 and 017-20 are refused although 17 and 20 are
    // neighbours. Bets without a choice, such as red, accept nothing but an empty selection.
    const Case cases[] = {
        {"split", "17-20", true, true},   {"split", "20-17", false, false}, {"split", "3-4", false, false},
        {"split", "1-3", false, false},   {"split", "0-3", true, false},    {"split", "0-00", false, true},
        {"split", "3-00", false, true},   {"split", "017-20", false, false}, {"split", "17-20-", false, false},
        {"street", "1-2-3", true, true},  {"street", "2-3-4", false, false}, {"corner", "3-4-6-7", false, false},
        {"corner", "1-2-4-5", true, true}, {"line", "2-3-4-5-6-7", false, false}, {"trio", "0-2-3", true, false},
        {"trio", "2-3-00", false, true},  {"basket", "0-1-2-3", true, false}, {"topline", "0-1-2-3-00", false, true},
        {"straight", "00", false, true},  {"straight", "37", false, false}, {"straight", "", false, false},
        {"dozen", "4", false, false},     {"dozen", "2", true, true},       {"column", "0", false, false},
        {"red", "", true, true},          {"red", "x", false, false},       {"bogus", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + ":" + c.selection).toStdString());
        EXPECT_EQ(RouletteLayout::is_bet(c.type, c.selection, false), c.european);
        EXPECT_EQ(RouletteLayout::is_bet(c.type, c.selection, true), c.american);
    }
    american();
    // Without the third argument the current variant decides. 0-00 is legal on the American layout
    // alone, so the answer shows which one was used.
    EXPECT_TRUE(RouletteLayout::is_bet("split", "0-00"));
}

TEST_F(RouletteLayoutTest, OutsideBetsCoverTheirNumbersAndZerosLoseThemAll) {
    for (const bool us : {false, true}) {
        RouletteLayout::set_variant(us ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
        for (const QString& type : RouletteLayout::EVEN_MONEY)
            EXPECT_EQ(RouletteLayout::covers(type, "").size(), 18) << type.toStdString();
        for (const char* k : {"1", "2", "3"}) {
            EXPECT_EQ(RouletteLayout::covers("dozen", k).size(), 12);
            EXPECT_EQ(RouletteLayout::covers("column", k).size(), 12);
        }
        // The double zero is tried on the European layout too, where it is no pocket; outside bets
        // must lose on it there as well.
        for (const int zero : {0, ZZ}) {
            for (const char* spot : {"red", "black", "odd", "even", "low", "high", "dozen:1", "dozen:2", "dozen:3",
                                        "column:1", "column:2", "column:3"})
                EXPECT_FALSE(RouletteLayout::wins(spot, zero)) << spot << " on " << zero;
        }
        // The + on sets is a union. Red and black cover 18 numbers each, so together they can only
        // reach the 36 numbers of low and high if they share none.
        EXPECT_EQ(as_set(RouletteLayout::covers("red", "")) + as_set(RouletteLayout::covers("black", "")),
                  as_set(RouletteLayout::covers("low", "")) + as_set(RouletteLayout::covers("high", "")));
    }
}

TEST_F(RouletteLayoutTest, WinningSpots) {
    struct Case {
        bool american;
        QString spot;
        int number;
        bool wins;
    };
    // A bare number is a straight bet. Being covered is not enough, since the bet must exist in
    // the variant: basket:0-1-2-3 loses on 0 on the American layout. The last row uses -1, the
    // answer of num() to an unreadable code, which must not win even for zero.
    const Case cases[] = {
        {false, "red", 0, false},        {false, "even", 0, false},      {true, "low", ZZ, false},
        {false, "column:3", 36, true},   {false, "column:1", 34, true},  {false, "column:2", 36, false},
        {false, "dozen:3", 25, true},    {false, "dozen:2", 25, false},  {true, "split:0-00", ZZ, true},
        {false, "17", 17, true},         {false, "straight:17", 18, false}, {true, "straight:00", ZZ, true},
        {false, "straight:00", ZZ, false}, {false, "basket:0-1-2-3", 0, true}, {true, "basket:0-1-2-3", 0, false},
        {true, "topline:0-1-2-3-00", ZZ, true}, {false, "black", 20, true}, {false, "high", 19, true},
        {false, "odd", 17, true},        {false, "straight:0", -1, false},
    };
    for (const Case& c : cases) {
        RouletteLayout::set_variant(c.american ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
        EXPECT_EQ(RouletteLayout::wins(c.spot, c.number), c.wins) << c.spot.toStdString() << " on " << c.number;
    }
}

TEST_F(RouletteLayoutTest, SpotIdsSelectionsAndLabels) {
    EXPECT_EQ(RouletteLayout::spot_id("red", ""), "red");
    EXPECT_EQ(RouletteLayout::spot_id("dozen", "2"), "dozen:2");
    EXPECT_EQ(RouletteLayout::spot_id("straight", "00"), "straight:00");
    EXPECT_EQ(RouletteLayout::parse_spot("odd").type, "odd");
    EXPECT_TRUE(RouletteLayout::parse_spot("odd").selection.isEmpty());
    // Spot ids join type and selection with a colon, but a plain number is accepted as short for a
    // straight bet on it.
    EXPECT_EQ(RouletteLayout::parse_spot("17").type, "straight");
    EXPECT_EQ(RouletteLayout::parse_spot("17").selection, "17");
    EXPECT_EQ(RouletteLayout::parse_spot("line:31-32-33-34-35-36").selection, "31-32-33-34-35-36");
    // Numbers are sorted by value with the double zero last. The pair 10 and 9 below tells this
    // from sorting as text, which would put "10" before "9".
    EXPECT_EQ(RouletteLayout::selection_for({ZZ, 3, 2}), "2-3-00");
    EXPECT_EQ(RouletteLayout::selection_for({20, 17}), "17-20");
    EXPECT_EQ(RouletteLayout::selection_for({10, 9}), "9-10");

    // An out-of-range dozen falls back to the plain name. The top line label shows 00 right after
    // 0, unlike its selection text, where 00 comes last.
    const QList<QPair<QString, QString>> labels{
        {"straight:17", "Number 17"}, {"straight:00", "Number 00"},  {"dozen:1", "1st 12"},
        {"dozen:3", "3rd 12"},        {"dozen:9", "Dozen"},          {"column:3", "Column 3"},
        {"low", "1\u201318"},         {"high", "19\u201336"},        {"split:0-00", "Split 0/00"},
        {"line:1-2-3-4-5-6", "Six line 1/2/3/4/5/6"},               {"trio:2-3-00", "Trio 2/3/00"},
        {"basket:0-1-2-3", "First four 0/1/2/3"},                    {"topline:0-1-2-3-00", "Top line 0/00/1/2/3"},
        {"red", "Red"},               {"even", "Even"},
    };
    for (const auto& [spot, label] : labels) EXPECT_EQ(RouletteLayout::spot_label(spot), label);
}

TEST_F(RouletteLayoutTest, BetBodyCarriesSelectionOnlyWhenThereIsOne) {
    const QJsonObject red = RouletteLayout::build_bet_payload("r-1", "red", "", 2500, "k-1");
    // Comparing the whole object also proves that "selection" is absent; an empty string under
    // that key would fail. The amount goes in as cents and comes out as a text with two decimals.
    EXPECT_EQ(red, (QJsonObject{{"round_uuid", "r-1"}, {"bet_type", "red"}, {"amount", "25.00"},
                                {"idempotency_key", "k-1"}}));
    const QJsonObject split = RouletteLayout::build_bet_payload("r-1", "split", "0-00", 1000, "k-2");
    EXPECT_EQ(split.value("selection").toString(), "0-00");
    EXPECT_EQ(split.value("amount").toString(), "10.00");
}

TEST_F(RouletteLayoutTest, RoundOverridesReplacePayoutsUntilTheVariantIsSetAgain) {
    european();
    // Three outcomes in one table: "35.00" is taken and shortened to 35, "x" is no number and
    // leaves the default 9, and topline is ignored because the European layout does not offer it.
    RouletteLayout::apply_round(
        round_with(R"({"roulette": {"multipliers": {"straight": "35.00", "basket": "x", "topline": 8}}})"));
    EXPECT_EQ(RouletteLayout::mult_text("straight"), "35");
    EXPECT_EQ(RouletteLayout::mult_text("basket"), "9");
    EXPECT_EQ(RouletteLayout::mult_text("topline"), "0");
    EXPECT_FALSE(RouletteLayout::multipliers().contains("topline"));

    // A round without details, or with details but no multipliers, changes nothing, so the 35 from
    // the earlier round stays in force.
    RouletteLayout::apply_round(round_with(nullptr));
    RouletteLayout::apply_round(round_with(R"({"roulette": {"other": 1}})"));
    EXPECT_EQ(RouletteLayout::mult_text("straight"), "35");

    // A whole new table replaces the old one rather than merging with it.
    RouletteLayout::apply_round(round_with(R"({"roulette": {"multipliers": {"split": 17.5, "corner": "8.75"}}})"));
    // The new table has no entry for straight, so the earlier 35 is gone and the default 36 is
    // back.
    EXPECT_EQ(RouletteLayout::mult_text("straight"), "36");
    EXPECT_EQ(RouletteLayout::mult_text("split"), "17.5");
    EXPECT_EQ(RouletteLayout::mult_text("corner"), "8.75");
    // The rule rows take their payouts from the same overrides, so the displayed table and
    // mult_text() agree. Row 1 is the split, row 0 the straight bet.
    EXPECT_EQ(RouletteLayout::rules()[1].pays, "17.5\u00d7");
    EXPECT_EQ(RouletteLayout::rules()[0].pays, "36\u00d7");

    // Texts that are no decimal number, and numbers that are not finite, keep the default.
    RouletteLayout::apply_round(round_with(
        R"({"roulette": {"multipliers": {"straight": "1e999", "split": " 18", "street": "12x", "line": true, "dozen": "3e0"}}})"));
    // 1e999 is beyond the range of a double and becomes infinite, hence the default. Blanks around
    // a number and a finite exponent such as 3e0 are accepted.
    EXPECT_EQ(RouletteLayout::mult_text("straight"), "36");
    EXPECT_EQ(RouletteLayout::mult_text("split"), "18");
    EXPECT_EQ(RouletteLayout::mult_text("street"), "12");
    EXPECT_EQ(RouletteLayout::mult_text("dozen"), "3");

    RouletteLayout::apply_round(round_with(R"({"roulette": {"multipliers": {"straight": 35.0000001}}})"));
    EXPECT_EQ(RouletteLayout::mult_text("straight"), "35");
    // Setting the variant that is already active still clears the overrides; TearDown() depends on
    // this.
    RouletteLayout::set_variant(RouletteLayout::SLUG);
    EXPECT_EQ(RouletteLayout::mult_text("straight"), "36");
    EXPECT_TRUE(RouletteLayout::server_multipliers().isEmpty());
}

TEST_F(RouletteLayoutTest, RuleRowsFollowTheVariant) {
    european();
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(RouletteLayout::rules().size(), 9);
    // Row 5 is the place where the variants differ in bet type: the American layout puts the top
    // line there, and the row count does not change.
    EXPECT_EQ(RouletteLayout::rules()[5].name, "First four");
    EXPECT_EQ(RouletteLayout::rules()[5].pays, "9\u00d7");
    EXPECT_EQ(RouletteLayout::rules()[8].pays, "2\u00d7");
    EXPECT_EQ(RouletteLayout::zero_rule(), RouletteLayout::ZERO_RULE);
    american();
    EXPECT_EQ(RouletteLayout::rules()[5].name, "Top line");
    EXPECT_EQ(RouletteLayout::rules()[5].pays, "7\u00d7");
    EXPECT_EQ(RouletteLayout::rules()[0].how, "1 number, 0 or 00");
    EXPECT_EQ(RouletteLayout::rules()[2].how, RouletteLayout::RULES()[2].how);
    EXPECT_EQ(RouletteLayout::zero_rule(), RouletteLayout::ZERO_RULE_US);
}

TEST_F(RouletteLayoutTest, ChipValuesWithinStakeLimits) {
    struct Case {
        qint64 min;
        qint64 max;
        QList<qint64> chips;
    };
    // A maximum of 0 means no upper limit. If no standard chip lies within the limits, the minimum
    // itself becomes the chip, as with 2000 to 3000; with a minimum of 0 there is nothing to fall
    // back on and the list is empty.
    const Case cases[] = {
        {1000, 100000, {1000, 5000, 10000, 50000, 100000}},
        {0, 0, {1000, 5000, 10000, 50000, 100000, 500000}},
        {2000, 3000, {2000}},
        {700000, 0, {700000}},
        {0, 500, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(RouletteLayout::chip_values(c.min, c.max), c.chips) << c.min << "-" << c.max;
}

TEST_F(RouletteLayoutTest, EveryPocketAngleReadsBackAsItsPocket) {
    constexpr double TWO_PI = 2 * std::numbers::pi;
    for (const bool us : {false, true}) {
        RouletteLayout::set_variant(us ? RouletteLayout::SLUG_US : RouletteLayout::SLUG);
        // Half the width of a pocket. The checks below go to 0.99 of it on either side, close to
        // the border but not on it, where rounding would decide.
        const double half_step = std::numbers::pi / RouletteLayout::pockets();
        for (const int n : RouletteLayout::wheel()) {
            const double a = RouletteLayout::pocket_angle(n);
            EXPECT_EQ(RouletteLayout::number_at_angle(a), n);
            EXPECT_EQ(RouletteLayout::number_at_angle(a + 0.99 * half_step), n);
            EXPECT_EQ(RouletteLayout::number_at_angle(a - 0.99 * half_step), n);
            EXPECT_EQ(RouletteLayout::number_at_angle(a + 3 * TWO_PI), n);
            EXPECT_EQ(RouletteLayout::number_at_angle(a - 2 * TWO_PI), n);
        }
        // Just short of a full turn the nearest pocket index comes out as the pocket count, one
        // past the end, and has to wrap round to 0.
        EXPECT_EQ(RouletteLayout::number_at_angle(std::nextafter(TWO_PI, 0.0)), 0);
        EXPECT_EQ(RouletteLayout::number_at_angle(-1e-9), 0);
        EXPECT_EQ(RouletteLayout::pocket_index(99), -1);
    }
    european();
    EXPECT_EQ(RouletteLayout::pocket_index(ZZ), -1);
    // Converting NaN to an integer is undefined in C++, so this case needs a fixed answer instead
    // of a computed index.
    EXPECT_EQ(RouletteLayout::number_at_angle(std::nan("")), 0);
}

TEST_F(RouletteLayoutTest, GridPositions) {
    // Numbers run upwards within a column and columns run to the right, with row 0 at the top. For
    // 17, (17 - 1) / 3 gives column 5, and the remainder 1 counted up from row 2 gives row 1.
    EXPECT_EQ(RouletteLayout::grid_position(1), QPoint(0, 2));
    EXPECT_EQ(RouletteLayout::grid_position(3), QPoint(0, 0));
    EXPECT_EQ(RouletteLayout::grid_position(36), QPoint(11, 0));
    EXPECT_EQ(RouletteLayout::grid_position(17), QPoint(5, 1));
    for (const int n : {0, ZZ, -1, 38}) EXPECT_EQ(RouletteLayout::grid_position(n), QPoint(-1, -1));
}
