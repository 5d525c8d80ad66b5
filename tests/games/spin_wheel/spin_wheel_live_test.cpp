// Spin Wheel 12 played end to end against the local game server over
// loopback HTTP, on one manual clock: sign in, open the game through the
// navigation service, stage, place, watch the draw and the settlement, and
// check the round on the device.

#include "core/points.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/wheels/spin_wheel_board.h"
#include "services/app_config.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/modal.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = GameView::State;

// The same slug opens the screen and addresses the server's void and delay controls, so both act
// on the game under test.
const QString SLUG = QStringLiteral("spin-wheel-12");

class SpinWheelLiveTest : public LiveGameFixture<SpinWheelScreen> {
protected:
    SpinWheelLiveTest() : LiveGameFixture(SLUG) {}

    SpinWheel12View* wheel() const { return screen()->wheel(); }

};

}  // namespace

TEST_F(SpinWheelLiveTest, ARoundPlayedThroughToAFairSettlement) {
    wait_for_betting(8000);
    SpinWheelScreen* s = screen();
    // Kept as a copy, because s->round moves on with the server while every later check is about
    // this round.
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    // Two taps on 3 stack up and 8 gets one chip, so the slip holds 2 + 1 chips. That is the 3 *
    // chip debited and staked below.
    for (int n : {3, 3, 8}) s->stage_number(n);
    EXPECT_EQ(s->board()->staged, (QMap<int, qint64>{{3, 2 * chip}, {8, chip}}));
    place();
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(s->slip->is_empty());
    EXPECT_EQ(s->board()->placed, (QMap<int, qint64>{{3, 2 * chip}, {8, chip}}));
    // The stake leaves the server's balance when the bets are placed, before any draw.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);

    // Betting closes, the wheel spins, and lands on what the server drew.
    ASSERT_TRUE(spin_until([&] { return wheel()->state() == State::SPINNING; }));
    EXPECT_EQ(s->locked_round(), round_uuid);
    const qint64 landed_in = landing_ms();
    EXPECT_NEAR(landed_in, 4600, 50);
    const int drawn = server_number(round_uuid);
    // A number above 0 means the server has drawn. Without one, the comparisons below would mean
    // nothing, so the test stops here.
    ASSERT_GT(drawn, 0);
    // The lit number, the wheel's angle, the board and the banner are separate displays, so each
    // is held against the server's draw.
    EXPECT_EQ(wheel()->highlight(), drawn);
    EXPECT_EQ(wheel()->number_under_pointer(), drawn);
    EXPECT_EQ(s->board()->winning, drawn);
    EXPECT_EQ(s->banner()->revealed_number, drawn);

    // The banner tells the settlement; the balance is the server's.
    ASSERT_TRUE(spin_until([&] {
        const QString o = s->banner()->outcome_text();
        return o.startsWith("You won") || o == "No win this round";
    }, 20000));
    const qint64 stake = 3 * chip;
    // The test does not choose the draw, so the expected outcome is worked out from it. On an 8
    // only the bet on 8 reads "won" and the one on 3 reads "lost"; on a 5 both read "lost".
    const bool won = drawn == 3 || drawn == 8;
    EXPECT_EQ(s->banner()->sub_text().left(7), "Staked ");
    EXPECT_TRUE(s->banner()->sub_text().contains(Points::format(stake, true)));
    EXPECT_EQ(s->banner()->outcome_text().startsWith("You won"), won);
    EXPECT_EQ(s->last_win_cents > 0, won);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 10000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid)) EXPECT_EQ(e.state_text(), won && e.spot == QString("number:%1").arg(drawn) ? "won" : "lost");
    // The balance chip is read only once no coins are in flight and the banner has gone.
    ASSERT_TRUE(spin_until([&] { return s->coin_state()->in_flight == 0 && !s->banner()->isVisible(); }, 20000));
    EXPECT_EQ(s->balance()->target_cents(), server->balance(PLAYER));

    // The fairness panel re-derives the round on the device.
    wait_for_betting(3000);
    expect_verified_on_device(round_uuid, drawn);
}

TEST_F(SpinWheelLiveTest, AVoidRoundStopsTheWheelAndRefunds) {
    wait_for_betting(6000);
    SpinWheelScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    s->choose_chip(s->chip_list().first());
    s->stage_number(6);
    place();
    // Proving the debit first makes the later return to START_CENTS a refund, not a bet that was
    // never taken.
    ASSERT_EQ(server->balance(PLAYER), START_CENTS - s->chip_list().first());
    ASSERT_TRUE(spin_until([&] { return wheel()->state() == State::SPINNING; }));
    // The void comes while the wheel turns, so the screen has to stop a spin already under way.
    ASSERT_TRUE(server->force_void(SLUG, round_uuid));
    ASSERT_TRUE(spin_until([&] { return s->banner()->title_text() == "ROUND VOID"; }, 10000));
    EXPECT_EQ(wheel()->state(), State::IDLE);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    // The device's wallet catches up with the server on its own, hence the separate wait.
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == START_CENTS; }, 20000));
    // Nothing of the void round is ever animated.
    spin_until([] { return false; }, 6000);
    // The condition above is never true, so the full 6 seconds pass and a landing that came late
    // would be counted here.
    EXPECT_EQ(s->landings, 0);
}

TEST_F(SpinWheelLiveTest, ALateResultLandsShort) {
    wait_for_betting(3000);
    SpinWheelScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    // The delay is set before the spin, so this round's own result is the one held back.
    ASSERT_TRUE(server->delay_result(SLUG, 5000));
    ASSERT_TRUE(spin_until([&] { return wheel()->state() == State::SPINNING; }));
    // About 1800 ms, against 4600 ms for the result that came on time in the first test.
    EXPECT_NEAR(landing_ms(), 1800, 50);
    EXPECT_EQ(wheel()->highlight(), server_number(round_uuid));
}

TEST_F(SpinWheelLiveTest, ABetTheServerRefusesAfterCloseStaysStaged) {
    SpinWheelScreen* s = screen();
    // Late in the window, with the server acting only after betting closed.
    ASSERT_TRUE(spin_until([&] {
        // More than 300 ms leaves time to stage and send while the screen still accepts bets. Less
        // than 1200 ms lets the 2500 ms delay outlast the window: with 1200 ms left, the server
        // acts some 1300 ms after the close.
        const qint64 left = s->round.closes_ms - s->clock.now_ms();
        return s->accepts_bets() && left > 300 && left < 1200;
    }, 90000));
    server->add_fault(DevFault::delay("POST", "/games/*/bets", 2500));
    s->choose_chip(s->chip_list().first());
    s->stage_number(10);
    place();
    EXPECT_EQ(last_toast(), "Betting is closed for this round.");
    // A refusal puts the stake back on the slip, and the balance below shows that nothing was
    // charged.
    EXPECT_EQ(s->slip->stake_for("number:10"), s->chip_list().first());
    EXPECT_TRUE(s->status_text().contains(QStringLiteral("\u2715 Betting is closed for this round.")));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    EXPECT_GE(s->reject_fx_count, 1);
}
