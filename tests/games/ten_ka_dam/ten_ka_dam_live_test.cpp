// 10 Ka Dam played end to end against the local game server over loopback
// HTTP, on one manual clock: sign in, open the game through the navigation
// service, stage on the table, place, watch the banner reveal the draw on the
// table, the settlement, and check the round on the device.

#include "core/points.h"
#include "core/ten_ka_dam_rules.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "games/ten_ka_dam/ka_dam_table.h"
#include "games/ten_ka_dam/number_tile.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
#include "services/app_config.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/modal.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString SLUG = TenKaDamRules::SLUG;

class TenKaDamLiveTest : public LiveGameFixture<TenKaDamScreen> {
protected:
    TenKaDamLiveTest() : LiveGameFixture(SLUG) {}

    void SetUp() override {
        LiveGameFixture::SetUp();
        if (HasFatalFailure()) return;
        QObject::connect(screen()->banner(), &ResultReveal::cycle, screen(),
                         [this](int n, bool final) { cycles.append({n, final}); });
    }

    int flashes() const {
        int n = 0;
        for (const auto& c : cycles) n += c.second ? 0 : 1;
        return n;
    }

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
    // 3 wins twice the chip, 8 once; only one of them can.
    EXPECT_EQ(s->totals_text(), QStringLiteral("Placed %1 \u00b7 win pays %2")
                                    .arg(Points::format(3 * chip), Points::format(18 * chip)));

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
        EXPECT_EQ(e.state_text(), won && e.spot == QString::number(drawn) ? "won" : "lost");
    ASSERT_TRUE(spin_until([&] { return s->coin_state()->in_flight == 0 && !s->banner()->isVisible(); }, 20000));
    EXPECT_EQ(s->balance()->target_cents(), server->balance(PLAYER));
    EXPECT_EQ(s->table()->spot_number(), 0);

    // The fairness panel checks the round on the device with the default check.
    wait_for_betting(3000);
    expect_verified_on_device(round_uuid, drawn);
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
