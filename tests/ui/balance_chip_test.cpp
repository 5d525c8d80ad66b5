#include "services/fx.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui_fixture.h"

#include <vector>

namespace {
class BalanceChipTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        services->wallet()->set_balance(100000);  // 1,000 points
        chip = new BalanceChip(24, host.get());
        chip->show();
    }
    // Every value the chip shows over ms.
    std::vector<qint64> watch(qint64 ms) {
        std::vector<qint64> seen;
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) {
            clock->advance(Clock::FRAME_MS);
            if (seen.empty() || seen.back() != chip->shown_cents) seen.push_back(chip->shown_cents);
        }
        return seen;
    }
    BalanceChip* chip = nullptr;
};
}  // namespace

TEST_F(BalanceChipTest, HoldShowsTheRestAndCollectsCountItBackUp) {
    EXPECT_EQ(chip->value_text(), "1,000");
    chip->hold(10000);
    EXPECT_EQ(chip->shown_cents, 90000);
    EXPECT_EQ(chip->value_text(), "900");
    for (int i = 0; i < 4; ++i) {
        chip->collect(2500);
        const std::vector<qint64> seen = watch(300);
        EXPECT_GT(seen.size(), 2u);  // counted, not jumped
        EXPECT_EQ(seen.back(), 90000 + 2500 * (i + 1));
    }
    EXPECT_EQ(chip->uncollected, 0);
    EXPECT_EQ(chip->coin_pulses, 4);
    // The hold's timeout later finds nothing held.
    EXPECT_EQ(watch(9000), std::vector<qint64>{100000});
}

TEST_F(BalanceChipTest, UncollectedHoldIsReleasedAfterItsTimeout) {
    chip->hold(10000);
    clock->advance(7900);
    EXPECT_EQ(chip->shown_cents, 90000);
    const std::vector<qint64> seen = watch(700);
    EXPECT_GT(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 100000);
    EXPECT_EQ(chip->uncollected, 0);
}

TEST_F(BalanceChipTest, OnlyTheLatestHoldsTimeoutReleases) {
    chip->hold(5000);
    clock->advance(5000);
    chip->hold(5000);
    clock->advance(4000);  // 9 s after the first hold
    EXPECT_EQ(chip->uncollected, 10000);
    clock->advance(4100);  // 8 s after the second
    EXPECT_EQ(chip->uncollected, 0);
}

TEST_F(BalanceChipTest, NeverNegativeAndUnknownWins) {
    chip->hold(500000);
    EXPECT_EQ(chip->shown_cents, 0);
    EXPECT_EQ(chip->value_text(), "0");
    chip->release_all();
    clock->advance(600);
    chip->collect(0);
    services->wallet()->set_balance(200000);
    clock->advance(Clock::FRAME_MS * 3);  // mid count
    services->wallet()->reset();
    emit services->wallet()->balance_changed(-1);
    clock->advance(600);
    EXPECT_EQ(chip->value_text(), BalanceChip::UNKNOWN);
    chip->hold(100);
    EXPECT_EQ(chip->value_text(), BalanceChip::UNKNOWN);
}

TEST_F(BalanceChipTest, BalanceChangeBumpsOnlyWhenNothingIsHeld) {
    services->wallet()->set_balance(110000);
    EXPECT_EQ(chip->bumps, 1);
    clock->advance(500);
    EXPECT_EQ(chip->shown_cents, 110000);
    chip->hold(1000);
    services->wallet()->set_balance(120000);
    EXPECT_EQ(chip->bumps, 1);
    clock->advance(500);
    EXPECT_EQ(chip->shown_cents, 119000);
}

TEST_F(BalanceChipTest, ReducedMotionMakesEveryChangeImmediate) {
    services->fx()->set_reduced_motion(true);
    chip->hold(10000);
    chip->collect(2500);
    EXPECT_EQ(chip->shown_cents, 92500);
    EXPECT_EQ(chip->coin_pulses, 0);
    services->wallet()->set_balance(50000);
    EXPECT_EQ(chip->shown_cents, 42500);
}

TEST_F(BalanceChipTest, HoldOffScreenHasNoTimeout) {
    chip->hide();
    chip->hold(10000);
    clock->advance(20000);
    EXPECT_EQ(chip->uncollected, 10000);
    chip->hold(0);
    chip->hold(-5);
    EXPECT_EQ(chip->uncollected, 10000);
}
