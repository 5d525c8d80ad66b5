/*
 * Plays payout coins and result tokens across an overlay and checks what they leave behind when
 * they land, are cut short or are skipped. A payout is first put on hold in the balance chip;
 * fly_coins then sends coins that work the held amount off, while a shared CoinFlightState counts
 * those still in the air. A result follows a fixed order: reserve its key in the history row, sync
 * the rows, then fly a token that reveals the number on landing. Time moves when a test calls
 * advance().
 */
#include "games/kit/screen/kit_fixture.h"

#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "ui/components/balance_chip.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>
#include <QPointer>

#include <cmath>

#include <gtest/gtest.h>

namespace {
// The key given here is the one reserve() and fly_to_history() must be given to find the row; code
// is the number the strip shows.
QJsonObject row(const QString& key, int code) {
    return QJsonObject{{"uuid", key},
                       {"round", QJsonObject{{"uuid", key + "-round"}, {"round_number", 100}}},
                       {"winning_outcome", QJsonObject{{"code", code}}}};
}
}  // namespace

class GameFxTest : public KitFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the widgets below take its window as their
        // parent.
        KitFixture::SetUp();
        overlay = new QWidget(window.get());
        overlay->setGeometry(0, 0, 1280, 720);
        overlay->show();
        balance = new BalanceChip(26, window.get());
        balance->move(1000, 20);
        balance->show();
        history = new ResultHistoryRow(window.get());
        history->move(20, 20);
        history->show();
        history->resize(history->minimumSize());
    }

    QWidget* overlay = nullptr;
    BalanceChip* balance = nullptr;
    ResultHistoryRow* history = nullptr;
    // Shared with the flights, so a test can still read the count after the overlay is deleted.
    std::shared_ptr<CoinFlightState> state = std::make_shared<CoinFlightState>();
};

TEST_F(GameFxTest, CoinCountFollowsQualityAndReducedMotion) {
    const std::pair<int, int> cases[] = {{Fx::LOW, 4}, {Fx::MEDIUM, 9}, {Fx::HIGH, 14}};
    for (auto [quality, coins] : cases) {
        set_quality(quality);
        EXPECT_EQ(GameFx::coin_count(), coins) << quality;
    }
    // Quality is still HIGH from the last case, so the zero comes from reduced motion alone.
    set_reduced(true);
    EXPECT_EQ(GameFx::coin_count(), 0);
}

TEST(GameFxShares, LastCoinCarriesTheRest) {
    // 1000 / 14 is 71 in whole cents; thirteen coins carry 923 and the last takes the other 77.
    const QList<qint64> high = GameFx::coin_shares(1000, 14);
    ASSERT_EQ(high.size(), 14);
    EXPECT_EQ(high.count(71), 13);
    EXPECT_EQ(high.last(), 77);
    // With fewer cents than coins the even share rounds down to 0, and the last coin carries all
    // 5.
    const QList<qint64> tiny = GameFx::coin_shares(5, 9);
    ASSERT_EQ(tiny.size(), 9);
    EXPECT_EQ(tiny.count(0), 8);
    EXPECT_EQ(tiny.last(), 5);
}

TEST_F(GameFxTest, TwoPayoutsReleaseTheChipOnlyAfterTheirLastCoin) {
    // Both payouts are held up front, 1555 in all, so the first one landing must not bring the
    // chip to zero.
    balance->hold(1000 + 555, 60.0);
    EXPECT_EQ(GameFx::fly_coins(overlay, balance, QPointF(600, 500), 1000, state), 14);
    EXPECT_EQ(state->in_flight, 14);
    advance(500);
    EXPECT_EQ(GameFx::fly_coins(overlay, balance, QPointF(300, 500), 555, state), 14);
    bool released_early = false;
    // The limit of 200 steps, 3.2 seconds, makes a coin that never lands fail the test instead of
    // hanging it.
    for (int step = 0; step < 200 && state->in_flight > 0; ++step) {
        advance(16);
        if (state->in_flight > 0 && balance->uncollected == 0) released_early = true;
    }
    EXPECT_FALSE(released_early);
    EXPECT_EQ(state->in_flight, 0);
    EXPECT_EQ(balance->uncollected, 0);
    EXPECT_GT(state->last_sound, 0);
    // Every coin is gone from the overlay.
    advance(16);
    EXPECT_TRUE(overlay->findChildren<QWidget*>().isEmpty());
}

TEST_F(GameFxTest, NoCoinsReleaseTheChipAtOnce) {
    balance->hold(800, 60.0);
    // The payout is 0 while 800 is held, so the release clears the whole hold and does not just
    // subtract the amount passed in.
    EXPECT_EQ(GameFx::fly_coins(overlay, balance, QPointF(600, 500), 0, state), 0);
    EXPECT_EQ(balance->uncollected, 0);
    set_reduced(true);
    balance->hold(800, 60.0);
    EXPECT_EQ(GameFx::fly_coins(overlay, balance, QPointF(600, 500), 800, state), 0);
    EXPECT_EQ(balance->uncollected, 0);
    EXPECT_EQ(state->in_flight, 0);
}

TEST_F(GameFxTest, LeavingTheScreenMidFlightCollectsNothingMore) {
    balance->hold(1000, 60.0);
    GameFx::fly_coins(overlay, balance, QPointF(600, 500), 1000, state);
    advance(700);
    const qint64 left = balance->uncollected;
    EXPECT_GT(state->in_flight, 0);
    // Deleting the overlay must bring the count to zero at once, before the clock moves again, and
    // no late landing may touch the chip afterwards.
    delete overlay;
    overlay = nullptr;
    EXPECT_EQ(state->in_flight, 0);
    advance(1500);
    EXPECT_EQ(balance->uncollected, left);
}

TEST_F(GameFxTest, ResultFlightShowsTheResultOnlyWhenItLands) {
    history->sync(QJsonArray{row("a", 3)});
    // Reserving before the sync is what keeps 7 off the strip when row "b" arrives; otherwise it
    // would show ahead of its token.
    history->reserve("b", 10.0);
    history->sync(QJsonArray{row("b", 7), row("a", 3)});
    ASSERT_EQ(history->numbers(), QList<int>{3});
    QPointer<MiniBall> ball = new MiniBall(7, 54, true, overlay);
    GameFx::fly_to_history(overlay, ball, QPointF(640, 400), QPointF(640, 250), history, "b");
    // Halfway through, the strip is already making room but still lists the old number alone.
    advance(600);
    EXPECT_TRUE(history->shifting());
    EXPECT_EQ(history->numbers(), QList<int>{3});
    advance(600);
    EXPECT_TRUE(ball.isNull());
    EXPECT_EQ(history->numbers(), (QList<int>{7, 3}));
    EXPECT_FALSE(history->is_reserved("b"));
    EXPECT_EQ(history->flashes, 1);
}

TEST_F(GameFxTest, ALapsedReservationFliesNothing) {
    history->sync(QJsonArray{row("a", 3)});
    const int rebuilds = history->rebuilds;
    const int flights = GameFx::result_flights;
    QPointer<MiniBall> ball = new MiniBall(7, 54, true, overlay);
    // Nothing reserved "b", so the call must dispose of the token itself and leave both counters
    // as they were.
    GameFx::fly_to_history(overlay, ball, QPointF(640, 400), QPointF(640, 250), history, "b");
    EXPECT_TRUE(ball.isNull());
    EXPECT_EQ(history->rebuilds, rebuilds);
    EXPECT_EQ(GameFx::result_flights, flights);
    EXPECT_EQ(history->numbers(), QList<int>{3});
}

TEST_F(GameFxTest, ReducedMotionShowsTheResultAtOnce) {
    set_reduced(true);
    history->reserve("b");
    history->sync(QJsonArray{row("b", 7)});
    QPointer<MiniBall> ball = new MiniBall(7, 54, true, overlay);
    GameFx::fly_to_history(overlay, ball, QPointF(640, 400), QPointF(640, 250), history, "b");
    EXPECT_TRUE(ball.isNull());
    EXPECT_EQ(history->numbers(), QList<int>{7});
    EXPECT_EQ(history->flashes, 1);
}

// A token that turns on its way reads upright as it comes down to the strip
// and once it rests there: "36" never arrives as "9Ɛ".
TEST_F(GameFxTest, ResultTokenReachesTheStripUpright) {
    struct Case {
        const char* what;
        QPointF from, mid;
    };
    const Case cases[] = {
        {"from a pocket to the wheel's centre", {380, 300}, {300, 420}},
        {"lifted off the dice", {640, 450}, {640, 410}},
        {"from the top of a wheel on the right", {900, 300}, {900, 400}},
    };
    // Measures the distance to the nearest full turn, so a spin of 6.27 counts as about 0.013 off
    // upright, not 6.27.
    auto off_upright = [](double spin) { return std::abs(std::remainder(spin, 2.0 * M_PI)); };
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The strip is kept from case to case, so each flight needs a key of its own: k1, k2, k3.
        const QString k = QStringLiteral("k%1").arg(++key);
        history->reserve(k, 10.0);
        history->sync(QJsonArray{row(k, 36)});
        QPointer<MiniBall> ball = new MiniBall(36, 54, true, overlay);
        ball->palette = QStringLiteral("roulette");
        GameFx::fly_to_history(overlay, ball, c.from, c.mid, history, k);
        const QPointF slot = overlay->mapFrom(window.get(), history->slot_global_center(0));
        // Within five slots of where it lands, the token is on its final approach.
        const double near = 5 * (history->ball_d + history->gap);
        int near_frames = 0;
        double last_spin = 0.0;
        for (int step = 0; step < 120 && ball; ++step) {
            const QPointF at = QRectF(ball->geometry()).center();
            // Read before the clock moves, because the next step may land the token and delete it.
            last_spin = ball->spin;
            if (QLineF(at, slot).length() < near) {
                ++near_frames;
                EXPECT_LT(off_upright(ball->spin), 0.02) << "at " << at.x() << "," << at.y();
            }
            advance(16);
        }
        EXPECT_TRUE(ball.isNull());
        // Without this the upright check could pass simply because no frame came near the slot.
        EXPECT_GT(near_frames, 3);
        EXPECT_LT(off_upright(last_spin), 0.02);
    }
}
