// Lucky 3 Dice played end to end against the local game server through the
// lobby's route: stake three spots, place, the jar shakes, the dice land on
// the server's faces, the settlement is credited and the round verifies on
// the device; the same round told as house mode reads unavailable.

#include "core/fairness_record.h"
#include "core/lucky_dice_rules.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "services/wallet.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

class LuckyDiceLiveTest : public LiveGameFixture<LuckyDiceScreen> {
protected:
    LuckyDiceLiveTest() : LiveGameFixture(LuckyDiceRules::SLUG) {}

    // The server's dice of a round in its order, empty until published.
    QList<int> server_dice(const QString& round_uuid) {
        const QJsonArray rows = server->call("GET", "/games/lucky-3-dice/results", {}, services->api()->token)
                                    .object()["data"]
                                    .toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (row["round"].toObject()["uuid"].toString() != round_uuid) continue;
            QList<int> dice;
            for (const QJsonValue& d : row["details"].toObject()[LuckyDiceRules::DETAILS_KEY].toObject()["dice"].toArray())
                dice << d.toInt();
            return dice;
        }
        return {};
    }
};

}  // namespace

TEST_F(LuckyDiceLiveTest, ARoundShakenLandedSettledAndVerified) {
    LuckyDiceScreen* s = screen();
    LuckyDiceTable* table = s->table();
    wait_for_betting(6000);
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    const QStringList spots{"big", "odd", "total:11"};
    for (const QString& spot : spots) s->stage_spot(spot);
    EXPECT_EQ(table->staged.size(), 3);
    auto done = std::make_shared<bool>(false);
    [](QPointer<LuckyDiceScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_spots();
        *d = true;
    }(s, done);
    ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);
    ASSERT_TRUE(spin_until([&] { return table->placed.size() == 3; }, 10000));

    // Betting closes: the dice shake in the jar; the result rolls them onto the server's faces.
    ASSERT_TRUE(spin_until([&] { return table->state() == LuckyDiceTable::State::COVERED; }, 40000));
    ASSERT_TRUE(spin_until([&] { return table->state() == LuckyDiceTable::State::ROLLING; }, 40000));
    ASSERT_TRUE(spin_until([&] { return s->landings == 1; }, 20000));
    const QList<int> dice = server_dice(round_uuid);
    ASSERT_EQ(dice.size(), 3);
    EXPECT_EQ(table->faces(), dice);
    EXPECT_EQ(table->state(), LuckyDiceTable::State::RESTING);
    EXPECT_EQ(s->reveal_round(), round_uuid);
    const QStringList winners = LuckyDiceRules::winning_spots(dice);
    EXPECT_EQ(table->winning, winners);

    // Settled and credited as the server has it.
    ASSERT_TRUE(spin_until(
        [&] {
            const QList<LedgerEntry> entries = s->ledger->for_round(round_uuid);
            if (entries.size() != 3) return false;
            for (const LedgerEntry& e : entries)
                if (e.state != LedgerEntry::State::WON && e.state != LedgerEntry::State::LOST) return false;
            return true;
        },
        30000));
    bool won = false;
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid)) {
        EXPECT_EQ(e.state == LedgerEntry::State::WON, winners.contains(e.spot)) << e.spot.toStdString();
        won = won || winners.contains(e.spot);
    }
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    EXPECT_EQ(s->last_win_cents > 0, won);

    // The fairness panel re-derives the dice on the device.
    wait_for_betting(2000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    const QString derived = QStringLiteral("%1 \u00b7 %2 \u00b7 %3 = %4").arg(dice[0]).arg(dice[1]).arg(dice[2]).arg(
        dice[0] + dice[1] + dice[2]);
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.").arg(derived));

    // The same reply told as a house-mode round cannot be re-derived: unavailable, never a failure.
    QJsonObject reply =
        server->call("GET", "/games/lucky-3-dice/rounds/" + round_uuid + "/fairness", {}, services->api()->token).object();
    reply["winner_mode"] = "house";
    const FairnessCheck house = s->verify_fairness(FairnessRecord::parse(reply));
    EXPECT_FALSE(house.available);
    const auto [text, tone] = FairnessPanel::verdict(house);
    EXPECT_EQ(tone, FairnessPanel::Tone::MUTED);
    EXPECT_FALSE(text.contains("FAILED"));
    EXPECT_TRUE(text.contains("cannot be re-derived")) << text.toStdString();
}
