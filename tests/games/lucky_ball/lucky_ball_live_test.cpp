// Zediz 12 Eduv played end to end against the local game server over
// loopback HTTP, on one manual clock: sign in, open the game through the
// navigation service, stage, place, watch the machine extract and seat the
// drawn ball, the settlement, and check the round on the device.

#include "core/points.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "games/lucky_ball/ball_machine_view.h"
#include "games/lucky_ball/lucky_ball_screen.h"
#include "games/wheels/spin_wheel_board.h"
#include "services/app_config.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/modal.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = GameView::State;

const QString SLUG = QStringLiteral("lucky-12-ball");

class LuckyBallLiveTest : public LiveGameFixture<LuckyBallScreen> {
protected:
    LuckyBallLiveTest() : LiveGameFixture(SLUG) {}

    BallMachineView* machine() const { return screen()->machine(); }

};

}  // namespace

TEST_F(LuckyBallLiveTest, ARoundPlayedThroughToAFairSettlement) {
    wait_for_betting(8000);
    LuckyBallScreen* s = screen();
    EXPECT_EQ(s->board()->style(), SpinWheelBoard::BALL);
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    for (int n : {5, 5, 11}) s->stage_number(n);
    EXPECT_EQ(s->board()->staged, (QMap<int, qint64>{{5, 2 * chip}, {11, chip}}));
    place();
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(s->slip->is_empty());
    EXPECT_EQ(s->board()->placed, (QMap<int, qint64>{{5, 2 * chip}, {11, chip}}));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid)) EXPECT_TRUE(e.key.startsWith("sw-")) << e.key.toStdString();

    // Betting closes, the machine mixes, and seats the ball the server drew.
    ASSERT_TRUE(spin_until([&] { return machine()->state() == State::SPINNING; }));
    EXPECT_EQ(s->locked_round(), round_uuid);
    EXPECT_DOUBLE_EQ(machine()->jet_target(), 1.0);
    const qint64 seated_in = landing_ms();
    EXPECT_GT(seated_in, 3200);
    EXPECT_LE(seated_in, 4300 + Clock::FRAME_MS);
    const int drawn = server_number(round_uuid);
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(machine()->highlight(), drawn);
    EXPECT_EQ(machine()->held_number(), drawn);
    EXPECT_FALSE(machine()->chamber_numbers().contains(drawn));
    EXPECT_EQ(s->board()->winning, drawn);
    EXPECT_EQ(s->banner()->revealed_number, drawn);
    EXPECT_EQ(s->landings, 1);
    // Saved for a person to look at when MIROVEL_SHOT_DIR names a folder.
    if (const QString shots = qEnvironmentVariable("MIROVEL_SHOT_DIR"); !shots.isEmpty()) {
        QImage img(s->size(), QImage::Format_ARGB32_Premultiplied);
        s->render(&img);
        img.save(shots + QStringLiteral("/lucky-ball-screen.png"));
    }

    // The banner tells the settlement; the balance is the server's.
    ASSERT_TRUE(spin_until([&] {
        const QString o = s->banner()->outcome_text();
        return o.startsWith("You won") || o == "No win this round";
    }, 20000));
    const bool won = drawn == 5 || drawn == 11;
    EXPECT_EQ(s->banner()->sub_text().left(7), "Staked ");
    EXPECT_TRUE(s->banner()->sub_text().contains(Points::format(3 * chip, true)));
    EXPECT_EQ(s->banner()->outcome_text().startsWith("You won"), won);
    EXPECT_EQ(s->last_win_cents > 0, won);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 10000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state_text(), won && e.spot == QString("number:%1").arg(drawn) ? "won" : "lost");
    ASSERT_TRUE(spin_until([&] { return s->coin_state()->in_flight == 0 && !s->banner()->isVisible(); }, 20000));
    EXPECT_EQ(s->balance()->target_cents(), server->balance(PLAYER));

    // The ball stays in the holder through the next round's betting.
    wait_for_betting(3000);
    EXPECT_EQ(machine()->held_number(), drawn);

    // The fairness panel re-derives the round on the device.
    expect_verified_on_device(round_uuid, drawn);
}

TEST_F(LuckyBallLiveTest, OpeningBetweenDrawsShowsTheNewestBallInTheHolder) {
    // A round drawn with the screen open, then the screen left and opened again.
    wait_for_betting(3000);
    ASSERT_TRUE(spin_until([&] { return machine()->state() == State::SEATED; }, 60000));
    wait_for_betting(8000);
    QPointer<LuckyBallScreen> old = screen();
    services->router()->go(QStringLiteral("lobby"));
    ASSERT_TRUE(spin_until([&] { return old.isNull() && !services->router()->switching(); }, 10000));
    services->router()->open_game(SLUG);
    ASSERT_TRUE(spin_until([&] { return screen() != nullptr && machine()->held_number() != 0; }, 20000));
    const int newest = server_number(QString());
    ASSERT_GT(newest, 0);
    EXPECT_EQ(machine()->held_number(), newest);
    // At rest: no landing, no highlight, no spotlight.
    EXPECT_EQ(machine()->state(), State::SEATED);
    EXPECT_EQ(machine()->highlight(), 0);
    EXPECT_EQ(machine()->extractions, 0);
    EXPECT_EQ(screen()->landings, 0);
    spin_until([] { return false; }, 500);
    EXPECT_DOUBLE_EQ(machine()->spotlight(), 0.0);
}

TEST_F(LuckyBallLiveTest, ALateResultLandsShortAndAVoidRoundStopsTheMachine) {
    wait_for_betting(3000);
    LuckyBallScreen* s = screen();
    const QString late_round = s->round.uuid;
    ASSERT_TRUE(server->delay_result(SLUG, 5000));
    ASSERT_TRUE(spin_until([&] { return machine()->state() == State::SPINNING; }));
    const qint64 seated_in = landing_ms();
    EXPECT_GT(seated_in, 1100);
    EXPECT_LE(seated_in, 1550 + Clock::FRAME_MS);
    EXPECT_EQ(machine()->held_number(), server_number(late_round));

    wait_for_betting(3000);
    const QString void_round = s->round.uuid;
    const int landings = s->landings;
    ASSERT_TRUE(spin_until([&] { return machine()->state() == State::SPINNING; }));
    ASSERT_TRUE(server->force_void(SLUG, void_round));
    ASSERT_TRUE(spin_until([&] { return s->banner()->title_text() == "ROUND VOID"; }, 10000));
    EXPECT_EQ(machine()->state(), State::IDLE);
    EXPECT_DOUBLE_EQ(machine()->jet_target(), 0.0);
    spin_until([] { return false; }, 6000);
    EXPECT_EQ(s->landings, landings);
}
