// Both roulette games played end to end against the local game server over
// loopback HTTP, on one manual clock: stage inside and outside bets, place,
// watch the wheel land on the server's pocket, the settlement, and the
// round re-derived on the device from the published outcome list.

#include "core/points.h"
#include "core/roulette_layout.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/roulette/roulette_screen.h"
#include "games/roulette/roulette_table.h"
#include "games/roulette/roulette_wheel.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using State = RouletteWheel::State;

class RouletteLiveTest : public LiveGameFixture<RouletteScreen>, public ::testing::WithParamInterface<const char*> {
protected:
    RouletteLiveTest() : LiveGameFixture(GetParam()) {}
    RouletteWheel* wheel() const { return screen()->wheel(); }

    QString server_code(const QString& round_uuid) {
        const QJsonArray rows = server->call("GET", QString("/games/") + GetParam() + "/results", {}, services->api()->token)
                                    .object()["data"]
                                    .toArray();
        for (const QJsonValue& v : rows)
            if (v.toObject()["round"].toObject()["uuid"].toString() == round_uuid)
                return v.toObject()["winning_outcome"].toObject()["code"].toString();
        return {};
    }
};

TEST_P(RouletteLiveTest, ARoundPlayedThroughToAFairSettlement) {
    const bool american = QString(GetParam()) == RouletteLayout::SLUG_US;
    RouletteScreen* s = screen();
    EXPECT_EQ(RouletteLayout::american(), american);
    EXPECT_EQ(s->title_text(), american ? "AMERICAN ROULETTE" : "EUROPEAN ROULETTE");
    wait_for_betting(8000);
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    // A straight, a split with a zero, a corner and two outside bets.
    const QString zero_split = american ? "0-00" : "0-1";
    s->stage_spot("straight", "17");
    s->stage_spot("split", zero_split);
    s->stage_spot("corner", "1-2-4-5");
    s->stage_spot("red", "");
    s->stage_spot("dozen", "2");
    s->stage_spot("basket", "0-1-2-3");  // only where offered
    const int spots = american ? 5 : 6;
    EXPECT_EQ(s->table()->staged.size(), spots);
    EXPECT_EQ(s->table()->staged.value("split:" + zero_split), chip);
    auto done = std::make_shared<bool>(false);
    [](QPointer<RouletteScreen> sc, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (sc) co_await sc->place_spots();
        *d = true;
    }(s, done);
    ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(s->table()->staged.isEmpty());
    EXPECT_EQ(s->table()->placed.size(), spots);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - spots * chip);

    // Betting closes, the wheel spins, and the ball lands in the server's pocket.
    ASSERT_TRUE(spin_until([&] { return wheel()->state == State::SPINNING; }));
    EXPECT_TRUE(s->table()->locked);
    ASSERT_TRUE(spin_until([&] { return wheel()->state == State::LANDING; }, 60000));
    const qint64 from = clock->ticks_msec();
    ASSERT_TRUE(spin_until([&] { return wheel()->state == State::SEATED; }, 20000));
    EXPECT_NEAR(clock->ticks_msec() - from, 4200, 50);
    const QString code = server_code(round_uuid);
    const int drawn = RouletteLayout::num(code);
    ASSERT_GE(drawn, 0) << code.toStdString();
    EXPECT_EQ(wheel()->highlight, drawn);
    EXPECT_EQ(RouletteLayout::number_at_angle(wheel()->ball_rel), drawn);
    EXPECT_EQ(s->table()->winning, drawn);
    EXPECT_EQ(s->banner()->revealed_number, drawn);
    // The losing stacks left the table at the landing; the winners wait.
    for (auto it = s->table()->settling.cbegin(); it != s->table()->settling.cend(); ++it)
        EXPECT_TRUE(RouletteLayout::wins(it.key(), drawn)) << it.key().toStdString();

    // The settlement is the server's, spot by spot.
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    qint64 paid = 0;
    ASSERT_TRUE(spin_until([&] {
        for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
            if (e.state_text() != "won" && e.state_text() != "lost") return false;
        return true;
    }, 20000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid)) {
        SCOPED_TRACE(e.spot.toStdString());
        const bool wins = RouletteLayout::wins(e.spot, drawn);
        EXPECT_EQ(e.state_text(), wins ? "won" : "lost");
        const RouletteLayout::Spot sp = RouletteLayout::parse_spot(e.spot);
        if (wins) EXPECT_EQ(e.payout_cents, qint64(std::llround(chip * RouletteLayout::multipliers().value(sp.type))));
        paid += e.payout_cents;
    }
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - spots * chip + paid);
    ASSERT_TRUE(spin_until([&] { return s->coin_state()->in_flight == 0 && !s->banner()->isVisible(); }, 20000));
    EXPECT_EQ(s->table()->winning, -1);
    EXPECT_TRUE(s->table()->settling.isEmpty());

    // The fairness panel re-derives the pocket from the published outcome list.
    wait_for_betting(3000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.").arg(code));
}

INSTANTIATE_TEST_SUITE_P(BothVariants, RouletteLiveTest,
                         ::testing::Values("european-roulette", "american-roulette"),
                         [](const auto& info) { return QString(info.param).startsWith("american") ? "American" : "European"; });

}  // namespace
