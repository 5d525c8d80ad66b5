/*
 * Checks a progress meter driven by status objects and a burst animation that runs on the
 * fixture's clock. The burst goes through its drop, build and burst phases, hands an own share
 * over through coins_released at about 2.95 seconds, holds until 4.15 and fades for another 0.4. A
 * play() during a running burst waits in a queue until the fade is over. The tests step to just
 * before and just after these marks, so a changed duration means changing the sums passed to
 * advance().
 */
#include "games/kit/screen/kit_fixture.h"

#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/pieces/gullak_meter.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(GullakMeterStatus, LabelBarAndVisibilityFollowTheStatus) {
    struct Case {
        QJsonObject status;
        bool visible;
        QString label;
        double value;
        bool hot;
    };
    // Progress is clamped to 0..100 and the label rounds down: 99.9 reads 99% while the bar keeps
    // 0.999 and stays cool. The armed state makes the bar hot even at 12% and replaces the
    // percentage with "ready".
    const Case cases[] = {
        {{{"enabled", true}, {"progress_percent", 150}}, true, "Gullak · 100%", 1.0, true},
        {{{"enabled", true}, {"progress_percent", 99.9}}, true, "Gullak · 99%", 0.999, false},
        {{{"enabled", true}, {"progress_percent", 12}, {"state", "armed"}}, true, "Gullak · ready", 0.12, true},
        {{{"enabled", true}, {"progress_percent", -4}}, true, "Gullak · 0%", 0.0, false},
        {{{"enabled", true}}, true, "Gullak · 0%", 0.0, false},
    };
    for (const Case& c : cases) {
        QWidget host;
        auto* meter = new GullakMeter(&host);
        host.show();
        meter->apply_status(c.status);
        EXPECT_EQ(meter->isVisible(), c.visible);
        EXPECT_EQ(meter->label_text(), c.label);
        EXPECT_NEAR(meter->bar()->value, c.value, 1e-9) << c.label.toStdString();
        EXPECT_EQ(meter->bar()->hot, c.hot) << c.label.toStdString();
    }
}

TEST(GullakMeterStatus, ADisabledStatusHidesTheMeterAndChangesNothingElse) {
    QWidget host;
    auto* meter = new GullakMeter(&host);
    host.show();
    EXPECT_FALSE(meter->isVisible());
    meter->apply_status({{"enabled", true}, {"progress_percent", 40}});
    meter->apply_status({{"progress_percent", 90}});  // no "enabled": hidden
    EXPECT_FALSE(meter->isVisible());
    // The label keeps 40%, not 90%, because a status that hides the meter is not applied to it.
    EXPECT_EQ(meter->label_text(), "Gullak · 40%");
}

TEST(GullakMeterBar, ASmallValueStillShowsASquareNub) {
    GullakMeter::Bar bar;
    bar.resize(112, 10);
    // One percent of 112 is 1.12 pixels, so the fill is widened to the bar's height of 10; a value
    // of exactly 0 gets no nub.
    bar.value = 0.01;
    EXPECT_EQ(bar.fill_rect(), QRectF(0, 0, 10, 10));
    bar.value = 0.5;
    EXPECT_EQ(bar.fill_rect(), QRectF(0, 0, 56, 10));
    bar.value = 0;
    EXPECT_TRUE(bar.fill_rect().isEmpty());
}

class GullakBurstTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        burst = new GullakBurst(window.get());
    }
    GullakBurst* burst = nullptr;
    const QJsonObject info{{"total_cents", 10000}, {"players", 4}, {"round_number", 812}};
};

TEST_F(GullakBurstTest, OwnShareIsHandedOverAt295Seconds) {
    QSignalSpy released(burst, &GullakBurst::coins_released);
    burst->play(2500, info);
    EXPECT_TRUE(burst->isVisible());
    EXPECT_EQ(burst->phase(), "drop");
    advance(600);
    EXPECT_EQ(burst->phase(), "build");
    advance(1100);
    EXPECT_EQ(burst->phase(), "burst");
    EXPECT_EQ(burst->shards().size(), 11u);
    EXPECT_EQ(burst->crumbs().size(), 16u);
    EXPECT_EQ(burst->coins().size(), 44u);
    // Brings the total to 2940 ms, just short of the hand-over; the 20 ms after it cross the mark.
    advance(2940 - 1700);
    EXPECT_EQ(released.size(), 0);
    advance(20);
    ASSERT_EQ(released.size(), 1);
    EXPECT_EQ(released.at(0).at(1).toLongLong(), 2500);
    EXPECT_EQ(released.at(0).at(0).toPointF(), burst->pig_center());
    EXPECT_EQ(burst->amount_text(), "+25.00");
    EXPECT_EQ(burst->sub_text(), "round #812 · Your share · pool 100.00 shared by 4 players");
    // The rest of the hold, the 400 ms fade and a small margin take the clock from 2960 to 4610
    // ms, past the end at 4550.
    advance(1200 + 400 + 50);
    EXPECT_FALSE(burst->playing());
    EXPECT_FALSE(burst->isVisible());
}

TEST_F(GullakBurstTest, PoolViewCountsToTheTotalAndReleasesNothing) {
    QSignalSpy released(burst, &GullakBurst::coins_released);
    // A share of 0 selects the pool view, which counts to total_cents and has no coins to hand
    // over.
    burst->play(0, info);
    advance(4700);
    EXPECT_EQ(released.size(), 0);
    EXPECT_EQ(burst->amount_text(), "100.00");
    EXPECT_EQ(burst->sub_text(), "round #812 · pool shared by 4 players");
}

TEST_F(GullakBurstTest, ASecondBurstWaitsForTheFirstToFadeOut) {
    burst->play(2500, info);
    advance(1000);
    burst->play(0, QJsonObject{{"players", 1}, {"game", "Spin Wheel 12"}});
    EXPECT_EQ(burst->queued(), 1);
    EXPECT_EQ(burst->bursts_played, 1);
    // Stops at 4520 ms, 30 before the first fade ends; the next 60 ms cross that point and start
    // the queued burst.
    advance(4150 + 400 - 1000 - 30);
    EXPECT_EQ(burst->bursts_played, 1);
    advance(60);
    EXPECT_EQ(burst->bursts_played, 2);
    EXPECT_EQ(burst->queued(), 0);
    EXPECT_EQ(burst->phase(), "drop");
}

TEST_F(GullakBurstTest, ABurstThatEndsOffScreenStillGoesIdle) {
    // The lobby is hidden and kept while another page shows.
    burst->play(2500, info);
    advance(1000);
    window->hide();
    // At 4200 ms the hold is over but a visible burst would still be fading; a hidden one must
    // already be idle, or the next play() would be queued.
    advance(4150 - 1000 + 50);
    EXPECT_FALSE(burst->playing());
    window->show();
    burst->play(0, info);
    EXPECT_EQ(burst->queued(), 0);
    EXPECT_EQ(burst->bursts_played, 2);
    EXPECT_TRUE(burst->playing());
}

TEST_F(GullakBurstTest, ReducedMotionHandsOverAtOnceAndEndsAfterItsHold) {
    set_reduced(true);
    QSignalSpy released(burst, &GullakBurst::coins_released);
    burst->play(2500, info);
    ASSERT_EQ(released.size(), 1);
    EXPECT_EQ(burst->amount_text(), "+25.00");
    EXPECT_DOUBLE_EQ(burst->dim, 0.55);
    EXPECT_TRUE(burst->shards().empty());
    // Reduced motion holds for 2200 ms, so 2550 falls within the fade and 2650 after it.
    advance(2200 + 350);
    EXPECT_TRUE(burst->playing());
    advance(100);
    EXPECT_FALSE(burst->playing());
}

TEST_F(GullakBurstTest, TheSameRoundAndShareAlwaysShatterTheSameWay) {
    auto pieces = [this](qint64 amount) {
        GullakBurst b(window.get());
        b.play(amount, info);
        // At 1700 ms the burst phase has begun and the pieces exist; earlier the lists could be
        // empty and compare equal for nothing.
        advance(1700);
        std::vector<QPointF> out;
        for (const auto& s : b.shards()) out.push_back(s.vel);
        for (const auto& c : b.coins()) out.push_back(c.vel);
        return out;
    };
    const auto first = pieces(2500);
    EXPECT_EQ(first, pieces(2500));
    EXPECT_NE(first, pieces(2600));
}

TEST(GullakBurstTexts, SubLinePrefixesAndPlurals) {
    EXPECT_EQ(GullakBurst::sub_line(false, {{"players", 1}}), "pool shared by 1 player");
    EXPECT_EQ(GullakBurst::sub_line(false, {{"players", 0}}), "pool shared by 0 players");
    EXPECT_EQ(GullakBurst::sub_line(true, {{"players", 2}, {"total_cents", 123456}, {"game", "Ping Pong"}}),
              "Ping Pong · Your share · pool 1,234.56 shared by 2 players");
    // An empty game name counts as none, so the prefix falls back to the round number, which may
    // also be given as text.
    EXPECT_EQ(GullakBurst::sub_line(false, {{"game", ""}, {"round_number", "77"}, {"players", 3}}),
              "round #77 · pool shared by 3 players");
    EXPECT_EQ(GullakBurst::amount_line(true, 2500), "+25.00");
    EXPECT_EQ(GullakBurst::amount_line(false, 10000), "100.00");
}
