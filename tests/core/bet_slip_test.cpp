/*
 * Drives a BetSlip through staging, subtracting, removing and bulk loading, and checks the stake
 * of each spot, the order of the spots and the refusal texts. The fixture counts emissions of
 * changed, so a test can tell an edit that took effect from a call that did nothing. Amounts are
 * in hundredths of a point: a maximum of 1500 is reported as 15 points.
 */
#include "core/bet_slip.h"

#include <gtest/gtest.h>

namespace {
using Rows = QList<BetSlip::Row>;

struct SlipFixture : ::testing::Test {
    SlipFixture() {
        QObject::connect(&slip, &BetSlip::changed, [this] { ++changes; });
    }
    BetSlip slip;
    int changes = 0;
};
}  // namespace

TEST_F(SlipFixture, AddRefusesWithoutChanging) {
    EXPECT_EQ(slip.add("3", 0), "Choose a chip first.");
    EXPECT_EQ(slip.add("3", -5), "Choose a chip first.");
    EXPECT_EQ(slip.add("3", 1000, 1500), "");
    EXPECT_EQ(slip.add("3", 1000, 1500), "Maximum bet is 15 points per spot.");
    EXPECT_EQ(slip.add("3", 500, 1500), "");  // exactly the maximum is fine
    EXPECT_EQ(slip.add("4", 150050, 150000), "Maximum bet is 1,500 points per spot.");
    EXPECT_EQ(slip.add("5", 99999999, 0), "");  // no maximum known
    EXPECT_EQ(slip.stake_for("3"), 1500);
    EXPECT_EQ(slip.stake_for("4"), 0);
    // The 1000 and 500 on "3" and the stake on "5" took effect; the four refused adds emit
    // nothing.
    EXPECT_EQ(changes, 3);
}

TEST_F(SlipFixture, KeepsFirstStagedOrder) {
    for (const char* spot : {"3", "8", "3", "12"}) slip.add(spot, 100);
    EXPECT_EQ(slip.entries(), Rows({{"3", 200}, {"8", 100}, {"12", 100}}));
    EXPECT_EQ(slip.total(), 400);
    EXPECT_EQ(slip.count(), 3);

    slip.subtract("8", 500);  // more than staged: the spot goes
    slip.subtract("3", 50);
    changes = 0;
    slip.subtract("nope", 50);
    slip.remove("nope");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(slip.entries(), Rows({{"3", 150}, {"12", 100}}));
    EXPECT_EQ(slip.below_minimum(120), QStringList({"12"}));

    slip.add("8", 10);  // staged again: now last
    EXPECT_EQ(slip.entries().last().spot, "8");
    slip.clear();
    EXPECT_TRUE(slip.is_empty());
    changes = 0;
    slip.clear();
    EXPECT_EQ(changes, 0);
}

TEST_F(SlipFixture, LoadEntriesReplacesAndSums) {
    slip.add("old", 100);
    changes = 0;
    // The blank spot and the zero stake are dropped, the two A rows sum to 100 + 25, and the whole
    // load emits once.
    slip.load_entries({{"A", 100}, {"B", 50}, {"", 10}, {"C", 0}, {"A", 25}});
    EXPECT_EQ(slip.entries(), Rows({{"A", 125}, {"B", 50}}));
    EXPECT_EQ(changes, 1);
    slip.load_entries({});
    EXPECT_TRUE(slip.is_empty());
    EXPECT_EQ(changes, 2);
}
