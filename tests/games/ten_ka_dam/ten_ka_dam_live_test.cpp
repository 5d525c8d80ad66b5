// 10 Ka Dam played end to end against the local game server over loopback
// HTTP, on one manual clock: sign in, open the game through the navigation
// service, stage on the table, place, watch the banner reveal the draw on the
// table, the settlement, and check the round on the device.

#include "core/points.h"
#include "core/ten_ka_dam_rules.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/ten_ka_dam/ka_dam_table.h"
#include "games/ten_ka_dam/number_tile.h"
#include "games/ten_ka_dam/result_reveal.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "services/wallet.h"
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

constexpr auto PLAYER = "ana";
constexpr auto PASSWORD = "ana-pass-0001";
constexpr qint64 START_CENTS = 100000;
const QString SLUG = TenKaDamRules::SLUG;

class TenKaDamLiveTest : public ::testing::Test {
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
        router->stage()->resize(Router::LANDSCAPE_SIZE);
        router->open_game(SLUG);
        ASSERT_TRUE(spin_until([&] { return screen() != nullptr; }, 10000));
        EXPECT_EQ(router->current, "game:10-ka-dam");
        ASSERT_TRUE(spin_until([&] { return !screen()->chip_list().isEmpty(); }, 20000));
        QObject::connect(screen()->banner(), &ResultReveal::cycle, screen(),
                         [this](int n, bool final) { cycles.append({n, final}); });
    }
    void TearDown() override {
        // Requests still out when the app goes would wake into freed objects
        // later; let the last polls come home first.
        if (TenKaDamScreen* s = services ? screen() : nullptr) s->_exit_tree();
        spin_until([] { return false; }, 1500);
        services.reset();
        server.reset();
    }

    TenKaDamScreen* screen() const { return qobject_cast<TenKaDamScreen*>(services->router()->current_screen()); }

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
            TenKaDamScreen* s = screen();
            return s->accepts_bets() && s->round.closes_ms - s->clock.now_ms() > ms;
        }, 90000));
    }
    void place() {
        auto done = std::make_shared<bool>(false);
        [](QPointer<TenKaDamScreen> s, std::shared_ptr<bool> d) -> QCoro::Task<> {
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
        const QJsonArray rows =
            server->call("GET", "/games/" + SLUG + "/results", {}, services->api()->token).object()["data"].toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (row["round"].toObject()["uuid"].toString() == round_uuid)
                return row["winning_outcome"].toObject()["code"].toString().toInt();
        }
        return 0;
    }
    int flashes() const {
        int n = 0;
        for (const auto& c : cycles) n += c.second ? 0 : 1;
        return n;
    }

    Clock clock{Clock::Mode::Manual};
    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
    QList<QPair<int, bool>> cycles;
};

}  // namespace

TEST_F(TenKaDamLiveTest, ARoundPlayedThroughToAFairSettlement) {
    TenKaDamScreen* s = screen();
    EXPECT_EQ(s->chip_list(), (QList<qint64>{1000, 5000, 10000, 50000, 100000, 500000}));
    EXPECT_EQ(s->info_text(), QStringLiteral("Winning number pays 9\u00d7 stake. Limits 10\u201310,000 per number. "
                                             "Virtual points, not redeemable."));
    EXPECT_EQ(s->table()->felt_mark_text(), QStringLiteral("10 KA DAM  \u00b7  WINNING NUMBER PAYS 9\u00d7"));

    wait_for_betting(8000);
    const QString round_uuid = s->round.uuid;
    const qint64 round_number = s->round.round_number;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    for (int n : {3, 3, 8}) s->stage_number(n);
    EXPECT_EQ(s->tile(3)->staged_cents, 2 * chip);
    EXPECT_EQ(s->tile(8)->staged_cents, chip);
    place();
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(s->slip->is_empty());
    ASSERT_TRUE(spin_until([&] { return s->tile(3)->placed_cents == 2 * chip && s->tile(8)->placed_cents == chip; }, 5000));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);
    EXPECT_EQ(s->totals_text(), QStringLiteral("Placed %1 \u00b7 win pays %2")
                                    .arg(Points::format(3 * chip), Points::format(27 * chip)));

    // The banner flashes other numbers on the table and lands on the server's.
    ASSERT_TRUE(spin_until([&] { return s->reveals_started == 1; }, 40000));
    EXPECT_EQ(s->reveal_round(), round_uuid);
    EXPECT_TRUE(s->banner()->title_text().startsWith(QStringLiteral("ROUND #%1").arg(round_number)));
    ASSERT_TRUE(spin_until([&] { return s->banner()->revealed_number > 0; }, 5000));
    const int drawn = server_number(round_uuid);
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(s->banner()->revealed_number, drawn);
    EXPECT_EQ(flashes(), ResultReveal::NORMAL_HOPS);
    EXPECT_EQ(cycles.last(), qMakePair(drawn, true));
    EXPECT_EQ(s->table()->spot_number(), drawn);

    // The banner tells the settlement; the balance is the server's.
    ASSERT_TRUE(spin_until([&] {
        const QString o = s->banner()->outcome_text();
        return o.startsWith("You won") || o == "No win this round";
    }, 20000));
    const qint64 stake = 3 * chip;
    const bool won = drawn == 3 || drawn == 8;
    EXPECT_TRUE(s->banner()->sub_text().startsWith(QStringLiteral("Staked %1").arg(Points::format(stake, true))));
    EXPECT_EQ(s->banner()->outcome_text().startsWith("You won"), won);
    EXPECT_EQ(s->last_win_cents > 0, won);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 10000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state, won && e.spot == QString::number(drawn) ? "won" : "lost");
    ASSERT_TRUE(spin_until([&] { return s->coin_state()->in_flight == 0 && !s->banner()->isVisible(); }, 20000));
    EXPECT_EQ(s->balance()->target_cents(), server->balance(PLAYER));
    EXPECT_EQ(s->table()->spot_number(), 0);

    // The fairness panel checks the round on the device with the default check.
    wait_for_betting(3000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until([&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")); }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.").arg(drawn));
}

TEST_F(TenKaDamLiveTest, ALateResultFlashesSevenNumbers) {
    wait_for_betting(3000);
    TenKaDamScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    ASSERT_TRUE(server->delay_result(SLUG, 5000));
    ASSERT_TRUE(spin_until([&] { return s->banner()->revealed_number > 0; }, 60000));
    EXPECT_EQ(s->reveals_started, 1);
    EXPECT_EQ(flashes(), ResultReveal::SHORT_HOPS);
    EXPECT_EQ(s->banner()->revealed_number, server_number(round_uuid));
}

TEST_F(TenKaDamLiveTest, AVoidRoundIsAnnouncedAndRefunded) {
    wait_for_betting(6000);
    TenKaDamScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    s->stage_number(6);
    place();
    ASSERT_EQ(server->balance(PLAYER), START_CENTS - chip);
    ASSERT_TRUE(server->force_void(SLUG, round_uuid));
    ASSERT_TRUE(spin_until([&] { return s->banner()->title_text() == "ROUND VOID"; }, 10000));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == START_CENTS; }, 20000));
    // Nothing of the void round is ever revealed.
    spin_until([] { return false; }, 6000);
    EXPECT_EQ(s->reveals_started, 0);
}
