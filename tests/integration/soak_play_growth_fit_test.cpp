// The soak tool's growth per round: a line through every sample after the
// warm-up, not the difference of the first and last.
#include "../../tools/soak_play/growth_fit.h"

#include <gtest/gtest.h>

TEST(SoakPlayGrowthFit, ASetThatStepsBetweenTwoLevelsDoesNotReadAsGrowth) {
    struct Case {
        const char* name;
        double trend_kb;  // per round
        double swing_kb;  // alternating between two levels
        bool ends_high;   // the last sample on the upper level
    };
    const Case cases[] = {
        {"flat, two levels, ends high", 0.0, 7040.0, true},
        {"flat, two levels, ends low", 0.0, 7040.0, false},
        {"growing under the swing", 3.0, 7040.0, true},
        {"growing, no swing", 3.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrowthFit fit;
        // Rounds 200 to 990, a sample every 10 rounds, the first and the last on different levels.
        for (int i = 0; i < 80; ++i) {
            const int round = 200 + 10 * i;
            const bool high = (i % 2 == 1) == c.ends_high;
            fit.add(round, 250000.0 + c.trend_kb * round + (high ? c.swing_kb : 0.0));
        }
        EXPECT_EQ(fit.size(), 80u);
        // The end points alone would read about 9 KB a round more (or less) than the trend.
        EXPECT_NEAR(fit.slope(), c.trend_kb, 0.5);
    }
}

TEST(SoakPlayGrowthFit, TooFewSamplesReadAsNoGrowth) {
    GrowthFit fit;
    EXPECT_EQ(fit.slope(), 0.0);
    fit.add(200, 1000.0);
    EXPECT_EQ(fit.slope(), 0.0);
    fit.add(200, 5000.0);  // the same round twice
    EXPECT_EQ(fit.slope(), 0.0);
    fit.add(210, 3010.0);  // 10 KB above the mean of round 200's two
    EXPECT_NEAR(fit.slope(), 1.0, 1e-9);
}
