// Ping Pong played end to end against the local game server over loopback
// HTTP, on one manual clock: sign in, open the game through the navigation
// service, stage, place, watch the flicker, the reveal of the animal the
// server drew and the settlement, and check the round on the device.

#include "core/ping_pong_animals.h"
#include "core/points.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/shared/history_entry.h"
#include "games/spin_wheel/spin_wheel_board.h"
#include "games/ten_ka_dam/result_reveal.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "services/wallet.h"
#include "task_runner.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr auto PLAYER = "ana";
constexpr auto PASSWORD = "ana-pass-0001";
constexpr qint64 START_CENTS = 100000;
const QString SLUG = QStringLiteral("ping-pong");

class PingPongLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevServerConfig c;
        c.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Ana", START_CENTS}};
        c.epoch_base_ms = 1'710'000'000'000;
        c.set_schedule_for_all(DevSchedule{20000, 3000, 1000});
        server = std::make_unique<DevServer>(std::move(c), &clock);
        ASSERT_TRUE(server->listen(0));

        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        services = std::make_unique<Services>(o);
        ASSERT_EQ(services->config()->set_base_url(server->base_url()), "");

        const std::optional<QString> signed_in =
            drive(services->session()->sign_in(PLAYER, PASSWORD), clock, 60000, true);
        ASSERT_TRUE(signed_in.has_value());
        ASSERT_EQ(*signed_in, "");

        Router* router = services->router();
        router->stage()->resize(Router::LANDSCAPE_SIZE);
        router->open_game(SLUG);
        ASSERT_TRUE(spin_until([&] { return screen() != nullptr; }, 10000));
        EXPECT_EQ(router->current, "game:ping-pong");
        ASSERT_TRUE(spin_until([&] { return !screen()->chip_list().isEmpty(); }, 20000));
    }
    void TearDown() override {
        services.reset();
        server.reset();
    }

    PingPongScreen* screen() const { return qobject_cast<PingPongScreen*>(services->router()->current_screen()); }
    PingPongStage* stage() const { return screen()->stage(); }

    void spin() {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(60);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        clock.advance(Clock::FRAME_MS);
    }
    template <typename Pred>
    bool spin_until(Pred pred, qint64 max_ms = 60000) {
        for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
            if (pred()) return true;
            spin();
        }
        return pred();
    }
    void wait_for_betting(qint64 ms) {
        ASSERT_TRUE(spin_until(
            [&] {
                PingPongScreen* s = screen();
                return s->accepts_bets() && s->round.closes_ms - s->clock.now_ms() > ms;
            },
            90000));
    }
    void place() {
        auto done = std::make_shared<bool>(false);
        [](QPointer<PingPongScreen> s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (s) co_await s->place();
            *d = true;
        }(screen(), done);
        ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    }
    int server_number(const QString& round_uuid) {
        const QJsonArray rows =
            server->call("GET", "/games/" + SLUG + "/results", {}, services->api()->token).object()["data"].toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (row["round"].toObject()["uuid"].toString() == round_uuid)
                return row["winning_outcome"].toObject()["code"].toString().toInt();
        }
        return 0;
    }
    // From the start of the landing to the animal's call (the stage SHOWN).
    qint64 landing_ms() {
        if (!spin_until([&] { return stage()->state() == PingPongStage::REVEALING; }, 60000)) return -1;
        const qint64 from = clock.ticks_msec();
        if (!spin_until([&] { return stage()->state() == PingPongStage::SHOWN; }, 20000)) return -1;
        return clock.ticks_msec() - from;
    }

    Clock clock{Clock::Mode::Manual};
    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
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
        EXPECT_EQ(e.state, won && e.spot == PingPongAnimals::spot_id(drawn) ? "won" : "lost");

    // The history tells the animal by its number and name.
    HistoryEntry entry;
    entry.round_number = 7;
    entry.number = 4;
    s->show_history_detail(entry);
    EXPECT_EQ(s->detail_text(), QStringLiteral("Round #7  \u00b7  4 \u00b7 Cuckoo"));

    // The fairness panel re-derives the animal on the device.
    wait_for_betting(3000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.").arg(drawn));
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
