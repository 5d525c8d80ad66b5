// Ping Pong played end to end against the local game server over loopback
// HTTP, on one manual clock: sign in, open the game through the navigation
// service, stage, place, watch the flicker, the reveal of the animal the
// server drew and the settlement, and check the round on the device.

#include "core/ping_pong_animals.h"
#include "core/points.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/wheels/spin_wheel_board.h"
#include "services/app_config.h"
#include "services/wallet.h"
#include "ui/components/modal.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString SLUG = QStringLiteral("ping-pong");

class PingPongLiveTest : public LiveGameFixture<PingPongScreen> {
protected:
    PingPongLiveTest() : LiveGameFixture(SLUG) {}

    PingPongStage* stage() const { return screen()->stage(); }

    // From the start of the landing to the animal's call (the stage SHOWN).
    qint64 landing_ms() {
        if (!spin_until([&] { return stage()->state() == PingPongStage::REVEALING; }, 60000)) return -1;
        const qint64 from = clock->ticks_msec();
        if (!spin_until([&] { return stage()->state() == PingPongStage::SHOWN; }, 20000)) return -1;
        return clock->ticks_msec() - from;
    }
};

}  // namespace

TEST_F(PingPongLiveTest, ARoundPlayedThroughToAFairSettlement) {
    wait_for_betting(8000);
    PingPongScreen* s = screen();
    EXPECT_EQ(s->chip_list(), PingPongAnimals::chip_values(s->min_cents, s->max_cents));
    EXPECT_EQ(s->board()->style(), SpinWheelBoard::ANIMAL);
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    for (int n : {7, 7, 12, 0, 13}) s->stage_number(n);
    EXPECT_EQ(s->board()->staged, (QMap<int, qint64>{{7, 2 * chip}, {12, chip}}));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    place();
    EXPECT_EQ(s->board()->placed, (QMap<int, qint64>{{7, 2 * chip}, {12, chip}}));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);

    // Betting closes: the medallion flickers and the board flashes what it shows.
    QSignalSpy cycled(stage(), &PingPongStage::cycled);
    ASSERT_TRUE(spin_until([&] { return stage()->state() == PingPongStage::WAITING; }));
    EXPECT_EQ(s->locked_round(), round_uuid);
    ASSERT_TRUE(spin_until([&] { return cycled.count() >= 3; }, 5000));
    EXPECT_GT(s->board()->flash_strength(cycled.last().at(0).toInt()), 0.0);

    // The animal the server drew is revealed and calls.
    const qint64 landed_in = landing_ms();
    const int drawn = server_number(round_uuid);
    ASSERT_GT(drawn, 0);
    EXPECT_GT(landed_in, 3000);
    EXPECT_LT(landed_in, 8000);
    EXPECT_EQ(stage()->highlight(), drawn);
    EXPECT_EQ(stage()->number, drawn);
    EXPECT_EQ(stage()->performer->animal, PingPongAnimals::id_of(drawn));
    EXPECT_TRUE(stage()->performer->called());
    EXPECT_EQ(s->board()->winning, drawn);
    EXPECT_EQ(s->banner()->revealed_number, drawn);

    ASSERT_TRUE(spin_until(
        [&] {
            const QString o = s->banner()->outcome_text();
            return o.startsWith("You won") || o == "No win this round";
        },
        20000));
    const bool won = drawn == 7 || drawn == 12;
    EXPECT_EQ(s->banner()->outcome_text().startsWith("You won"), won);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 10000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state_text(), won && e.spot == PingPongAnimals::spot_id(drawn) ? "won" : "lost");

    // The history tells the animal by its number and name.
    HistoryEntry entry;
    entry.round_number = 7;
    entry.number = 4;
    s->show_history_detail(entry);
    EXPECT_EQ(s->detail_text(), QStringLiteral("Round #7  \u00b7  4 \u00b7 Cuckoo"));

    // The fairness panel re-derives the animal on the device.
    wait_for_betting(3000);
    expect_verified_on_device(round_uuid, drawn);
}

TEST_F(PingPongLiveTest, ALateResultRevealsShortWithoutTheEntrance) {
    wait_for_betting(3000);
    const QString round_uuid = screen()->round.uuid;
    ASSERT_TRUE(server->delay_result(SLUG, 5000));
    ASSERT_TRUE(spin_until([&] { return stage()->state() == PingPongStage::WAITING; }));
    EXPECT_LT(landing_ms(), 3500);
    EXPECT_EQ(stage()->highlight(), server_number(round_uuid));
    EXPECT_EQ(stage()->plaque(), 0.0);
    EXPECT_TRUE(stage()->pending_text().isEmpty());
}

TEST_F(PingPongLiveTest, WithTheSoundOffTheDrawnAnimalStillCallsAndLands) {
    services->config()->set_pref("sound", false);
    wait_for_betting(3000);
    const QString round_uuid = screen()->round.uuid;
    QSignalSpy revealed(stage(), &PingPongStage::revealed);
    ASSERT_TRUE(spin_until([&] { return stage()->state() == PingPongStage::WAITING; }));
    const qint64 landed_in = landing_ms();
    EXPECT_GT(landed_in, 3000);
    EXPECT_LT(landed_in, 8000);
    const int drawn = server_number(round_uuid);
    EXPECT_EQ(stage()->highlight(), drawn);
    ASSERT_EQ(revealed.count(), 1);
    EXPECT_EQ(revealed.at(0).at(0).toInt(), drawn);
    EXPECT_EQ(stage()->performer->sound_plays, 0);
    EXPECT_FALSE(stage()->performer->is_sound_playing());
    EXPECT_EQ(screen()->board()->winning, drawn);
}
