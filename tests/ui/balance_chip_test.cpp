#include "engine/stage.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/kit_box.h"
#include "ui/ui_kit.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <set>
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

TEST_F(BalanceChipTest, CountingKeepsTheEndsResolutionTheWidthAndTheCoin) {
    const struct {
        qint64 from, to;
        bool whole;
    } cases[] = {
        {1000000, 1005000, true},  // 10,000 -> 10,050 never shows 10,021.30
        {1005000, 999900, true},
        {999900, 1000000, true},   // 9,999 -> 10,000: one more digit
        {1000000, 1002550, false},  // an end with cents counts in them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        services->wallet()->set_balance(c.from);
        clock->advance(1000);
        services->wallet()->set_balance(c.to);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int width = chip->sizeHint().width();
        const QRect coin = chip->coin_icon()->geometry();
        std::set<int> widths;
        bool off_grid = false;
        for (qint64 t = 0; t < 600; t += Clock::FRAME_MS) {
            clock->advance(Clock::FRAME_MS);
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (chip->shown_cents == c.to) break;
            if (c.whole && chip->shown_cents % 100 != 0) off_grid = true;
            widths.insert(chip->sizeHint().width());
            EXPECT_EQ(chip->coin_icon()->geometry(), coin);
        }
        EXPECT_EQ(chip->shown_cents, c.to);
        EXPECT_FALSE(off_grid);
        EXPECT_EQ(widths, std::set<int>{width});  // one width for the whole count
        EXPECT_TRUE(chip->coin_icon()->isVisible());
        // At rest it takes the width of what it shows, as a chip that never counted.
        clock->advance(500);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        BalanceChip fresh(24, host.get());
        fresh.show();
        EXPECT_EQ(chip->sizeHint().width(), fresh.sizeHint().width());
    }
}

TEST_F(BalanceChipTest, CoinsWithOddSharesRiseInWholePointsToTheBalance) {
    // A payout of 110 points credited at once, its coins bringing uneven shares,
    // from just under 10,000 so the rise gains a digit.
    services->wallet()->set_balance(995000);
    clock->advance(1000);
    chip->hold(11000);
    services->wallet()->set_balance(1006000);
    clock->advance(1000);
    EXPECT_EQ(chip->value_text(), "9,950");
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::set<qint64> seen;
    std::set<int> widths{chip->sizeHint().width()};
    for (const qint64 share : {890, 617, 1560, 2213, 3307, 2413}) {
        chip->collect(share);
        for (qint64 t = 0; t < 300; t += Clock::FRAME_MS) {
            clock->advance(Clock::FRAME_MS);
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            seen.insert(chip->shown_cents);
            widths.insert(chip->sizeHint().width());
        }
    }
    for (qint64 v : seen) EXPECT_EQ(v % 100, 0) << v;
    EXPECT_GT(seen.size(), 6u);
    EXPECT_EQ(chip->shown_cents, 1006000);
    EXPECT_EQ(chip->value_text(), "10,060");
    EXPECT_EQ(widths.size(), 1u);  // the room of 10,060 from the first coin on
}

// In the real window the stage scales the screen; Qt clips a widget's effect to
// its unscaled place, which cut the coin out of the bumping chip.
TEST_F(BalanceChipTest, TheBumpShowsTheWholeChipWhenTheStageIsScaled) {
    Stage* stage = services->router()->stage();
    stage->resize(1000, 1000);  // a 720 x 1280 screen shown at 0.78, centred
    auto* page = new QWidget;
    page->resize(Router::PORTRAIT_SIZE);
    KitBox* row = UiKit::hbox(12);
    row->setParent(page);
    row->setGeometry(24, 24, 672, 80);
    row->add_stretch(1);
    auto* scaled = new BalanceChip(24);
    row->add(scaled, 0, Qt::AlignVCenter);
    stage->set_screen(page);
    stage->show();
    clock->advance(200);
    ASSERT_NE(stage->scale(), 1.0);

    // Where the gold of the coin and the digits lies in what the window shows, around w.
    auto gold = [&](QWidget* w, int margin) {
        const QRect in_page(w->mapTo(page, QPoint(0, 0)), w->size());
        const QRect around =
            stage->mapFromScene(QRectF(in_page.adjusted(-margin, -margin, margin, margin))).boundingRect();
        const QImage shot = stage->viewport()->grab().toImage();
        QRect box;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                const QColor c = shot.valid(x, y) ? shot.pixelColor(x, y) : QColor();
                if (c.red() > 220 && c.green() > 160 && c.blue() < 130) box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    const QRect at_rest = gold(scaled, 20);
    ASSERT_GT(at_rest.width(), 60);
    services->wallet()->set_balance(100100);  // 1,000 to 1,001: the same width
    ASSERT_EQ(scaled->bumps, 1);
    clock->advance(100);  // the top of the bump: 8 % larger about the same centre
    const QRect bumped = gold(scaled, 20);
    EXPECT_NEAR(bumped.center().x(), at_rest.center().x(), 3);
    EXPECT_NEAR(bumped.center().y(), at_rest.center().y(), 3);
    EXPECT_GE(bumped.width(), at_rest.width());
    EXPECT_LE(bumped.width(), at_rest.width() * 1.12);
    clock->advance(400);
    const QRect after = gold(scaled, 20);
    EXPECT_NEAR(after.center().x(), at_rest.center().x(), 1);
    EXPECT_EQ(after.height(), at_rest.height());

    // The coin's own pulse (a landing coin) grows the coin in place too.
    QWidget* coin = scaled->coin_icon();
    const QRect coin_at_rest = gold(coin, 6);  // the digits start 8 px to its right
    scaled->pulse();
    clock->advance(60);  // 1.35 times its size
    const QRect coin_pulsed = gold(coin, 6);
    EXPECT_NEAR(coin_pulsed.center().x(), coin_at_rest.center().x(), 2);
    EXPECT_NEAR(coin_pulsed.center().y(), coin_at_rest.center().y(), 2);
    EXPECT_NEAR(coin_pulsed.height(), coin_at_rest.height() * 1.35, 2);
}
