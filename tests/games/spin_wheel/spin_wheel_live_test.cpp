// Spin Wheel 12 played end to end against the local game server over
// loopback HTTP, on one manual clock: sign in, open the game through the
// navigation service, stage, place, watch the draw and the settlement, and
// check the round on the device.

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "games/spin_wheel/spin_wheel_board.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/ten_ka_dam/result_reveal.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "services/wallet.h"
#include "core/points.h"
#include "task_runner.h"
#include "ui/components/balance_chip.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = GameView::State;

constexpr auto PLAYER = "ana";
constexpr auto PASSWORD = "ana-pass-0001";
constexpr qint64 START_CENTS = 100000;
const QString SLUG = QStringLiteral("spin-wheel-12");

class SpinWheelLiveTest : public ::testing::Test {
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

        const std::optional<QString> signed_in = drive(services->session()->sign_in(PLAYER, PASSWORD), clock, 60000, true);
        ASSERT_TRUE(signed_in.has_value());
        ASSERT_EQ(*signed_in, "");

        Router* router = services->router();
        // The stage is laid out but not shown: nothing needs painting here.
        router->stage()->resize(Router::LANDSCAPE_SIZE);
        if (qEnvironmentVariableIsSet("SW_SHOW")) router->stage()->show();
        router->open_game(SLUG);
        ASSERT_TRUE(spin_until([&] { return screen() != nullptr; }, 10000));
        EXPECT_EQ(router->current, "game:spin-wheel-12");
        ASSERT_TRUE(spin_until([&] { return !screen()->chip_list().isEmpty(); }, 20000));
    }
    void TearDown() override {
        // Requests still out when the app goes would wake into freed objects
        // later; let the last polls come home first.
        if (SpinWheelScreen* s = services ? screen() : nullptr) s->_exit_tree();
        spin_until([] { return false; }, 1500);
        services.reset();
        server.reset();
    }

    SpinWheelScreen* screen() const { return qobject_cast<SpinWheelScreen*>(services->router()->current_screen()); }
    SpinWheel12View* wheel() const { return screen()->wheel(); }

    // One frame of clock time, letting loopback sockets make real progress.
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
    // Waits for a round with at least `ms` of betting left.
    void wait_for_betting(qint64 ms) {
        ASSERT_TRUE(spin_until([&] {
            SpinWheelScreen* s = screen();
            return s->accepts_bets() && s->round.closes_ms - s->clock.now_ms() > ms;
        }, 90000));
    }
    void place() {
        auto done = std::make_shared<bool>(false);
        [](QPointer<SpinWheelScreen> s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (s) co_await s->place();
            *d = true;
        }(screen(), done);
        ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    }
    QString last_toast() const {
        const QList<QWidget*> t = services->router()->toasts();
        if (t.isEmpty()) return {};
        auto* l = t.last()->findChild<KitLabel*>();
        return l ? l->text() : QString();
    }
    // The server's published result of a round, 0 until there is one.
    int server_number(const QString& round_uuid) {
        const QJsonArray rows = server->call("GET", "/games/" + SLUG + "/results", {}, services->api()->token).object()["data"].toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (row["round"].toObject()["uuid"].toString() == round_uuid)
                return row["winning_outcome"].toObject()["code"].toString().toInt();
        }
        return 0;
    }
    qint64 landing_ms() {
        if (!spin_until([&] { return wheel()->state() == State::LANDING; }, 60000)) return -1;
        const qint64 from = clock.ticks_msec();
        if (!spin_until([&] { return wheel()->state() == State::SEATED; }, 20000)) return -1;
        return clock.ticks_msec() - from;
    }

    Clock clock{Clock::Mode::Manual};
    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
};

}  // namespace

TEST_F(SpinWheelLiveTest, ARoundPlayedThroughToAFairSettlement) {
    wait_for_betting(8000);
    SpinWheelScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    for (int n : {3, 3, 8}) s->stage_number(n);
    EXPECT_EQ(s->board()->staged, (QMap<int, qint64>{{3, 2 * chip}, {8, chip}}));
    place();
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(s->slip->is_empty());
    EXPECT_EQ(s->board()->placed, (QMap<int, qint64>{{3, 2 * chip}, {8, chip}}));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);

    // Betting closes, the wheel spins, and lands on what the server drew.
    ASSERT_TRUE(spin_until([&] { return wheel()->state() == State::SPINNING; }));
    EXPECT_EQ(s->locked_round(), round_uuid);
    const qint64 landed_in = landing_ms();
    EXPECT_NEAR(landed_in, 4600, 50);
    const int drawn = server_number(round_uuid);
    ASSERT_GT(drawn, 0);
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
    const bool won = drawn == 3 || drawn == 8;
    EXPECT_EQ(s->banner()->sub_text().left(7), "Staked ");
    EXPECT_TRUE(s->banner()->sub_text().contains(Points::format(stake, true)));
    EXPECT_EQ(s->banner()->outcome_text().startsWith("You won"), won);
    EXPECT_EQ(s->last_win_cents > 0, won);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 10000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid)) EXPECT_EQ(e.state, won && e.spot == QString("number:%1").arg(drawn) ? "won" : "lost");
    ASSERT_TRUE(spin_until([&] { return s->coin_state()->in_flight == 0 && !s->banner()->isVisible(); }, 20000));
    EXPECT_EQ(s->balance()->target_cents(), server->balance(PLAYER));

    // The fairness panel re-derives the round on the device.
    wait_for_betting(3000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until([&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")); }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.").arg(drawn));
}

TEST_F(SpinWheelLiveTest, AVoidRoundStopsTheWheelAndRefunds) {
    wait_for_betting(6000);
    SpinWheelScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    s->choose_chip(s->chip_list().first());
    s->stage_number(6);
    place();
    ASSERT_EQ(server->balance(PLAYER), START_CENTS - s->chip_list().first());
    ASSERT_TRUE(spin_until([&] { return wheel()->state() == State::SPINNING; }));
    ASSERT_TRUE(server->force_void(SLUG, round_uuid));
    ASSERT_TRUE(spin_until([&] { return s->banner()->title_text() == "ROUND VOID"; }, 10000));
    EXPECT_EQ(wheel()->state(), State::IDLE);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == START_CENTS; }, 20000));
    // Nothing of the void round is ever animated.
    spin_until([] { return false; }, 6000);
    EXPECT_EQ(s->landings, 0);
}

TEST_F(SpinWheelLiveTest, ALateResultLandsShort) {
    wait_for_betting(3000);
    SpinWheelScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    ASSERT_TRUE(server->delay_result(SLUG, 5000));
    ASSERT_TRUE(spin_until([&] { return wheel()->state() == State::SPINNING; }));
    EXPECT_NEAR(landing_ms(), 1800, 50);
    EXPECT_EQ(wheel()->highlight(), server_number(round_uuid));
}

TEST_F(SpinWheelLiveTest, ABetTheServerRefusesAfterCloseStaysStaged) {
    SpinWheelScreen* s = screen();
    // Late in the window, with the server acting only after betting closed.
    ASSERT_TRUE(spin_until([&] {
        const qint64 left = s->round.closes_ms - s->clock.now_ms();
        return s->accepts_bets() && left > 300 && left < 1200;
    }, 90000));
    server->add_fault(DevFault::delay("POST", "/games/*/bets", 2500));
    s->choose_chip(s->chip_list().first());
    s->stage_number(10);
    place();
    EXPECT_EQ(last_toast(), "Betting is closed for this round.");
    EXPECT_EQ(s->slip->stake_for("number:10"), s->chip_list().first());
    EXPECT_TRUE(s->status_text().contains(QStringLiteral("\u2715 Betting is closed for this round.")));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    EXPECT_GE(s->reject_fx_count, 1);
}
