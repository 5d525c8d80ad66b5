// 7 Up 7 Down played end to end against the local game server through the
// lobby's route: two selections staked and placed, the cup gathers, shakes
// and pours, the dice land on the server's values, the settlement is
// credited as the server has it, the round verifies on the device, and the
// same round claimed as house-drawn reads as unavailable, never as failed.

#include "core/seven_up_down_rules.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "services/wallet.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using State = SevenUpDownTable::State;

class SevenUpDownLiveTest : public LiveGameFixture<SevenUpDownScreen> {
protected:
    SevenUpDownLiveTest() : LiveGameFixture(SevenUpDownRules::SLUG) {}

    // The server's dice of a round, empty until published.
    QList<int> server_dice(const QString& round_uuid) {
        const QJsonArray rows = server->call("GET", "/games/" + SevenUpDownRules::SLUG + "/results", {},
                                             services->api()->token)
                                    .object()["data"]
                                    .toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (row["round"].toObject()["uuid"].toString() != round_uuid) continue;
            QList<int> dice;
            for (const QJsonValue& d : row["details"].toObject()[SevenUpDownRules::DETAILS_KEY].toObject()["dice"].toArray())
                dice << (d.isString() ? d.toString().toInt() : d.toInt());
            return dice;
        }
        return {};
    }
};

}  // namespace

TEST_F(SevenUpDownLiveTest, ARoundPlayedThroughToAVerifiedSettlement) {
    SevenUpDownScreen* s = screen();
    QList<State> seen;
    QObject::connect(s->table()->cup_roll(), &SudCupRoll::changed, s, [&] {
        const State now = s->table()->state();
        if (seen.isEmpty() || seen.last() != now) seen << now;
    });

    wait_for_betting(6000);
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    s->stage_selection("down");
    s->stage_selection("seven");
    auto done = std::make_shared<bool>(false);
    [](QPointer<SevenUpDownScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_selections();
        *d = true;
    }(s, done);
    ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2 * chip);

    // The cup gathers and shakes while the round draws, then pours the
    // server's dice.
    ASSERT_TRUE(spin_until([&] { return s->landings == 1; }, 60000));
    const QList<int> dice = server_dice(round_uuid);
    ASSERT_EQ(dice.size(), 2);
    EXPECT_EQ(s->table()->faces(), dice);
    EXPECT_EQ(s->table()->dice_faces(), dice);
    EXPECT_EQ(s->reveal_round(), round_uuid);
    const QString category = SevenUpDownRules::category(dice[0] + dice[1]);
    EXPECT_EQ(s->table()->winning, category);
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen.mid(seen.size() - 4),
              (QList<State>{State::GATHERING, State::COVERED, State::ROLLING, State::RESTING}));

    // Settled and credited as the server has it.
    ASSERT_TRUE(spin_until(
        [&] {
            for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
                if (e.state != LedgerEntry::State::WON && e.state != LedgerEntry::State::LOST) return false;
            return true;
        },
        30000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state == LedgerEntry::State::WON, e.spot == category) << e.spot.toStdString();
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    EXPECT_EQ(s->last_win_cents > 0, category == "down" || category == "seven");

    // The fairness panel re-derives both dice on the device.
    wait_for_betting(2000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1 + %2 = %3 "
                             "\u00b7 %4.")
                  .arg(dice[0])
                  .arg(dice[1])
                  .arg(dice[0] + dice[1])
                  .arg(SevenUpDownRules::LABELS.value(category)));

    // The same reply for a round the house drew: nothing to re-derive.
    QJsonObject reply = server->call("GET", "/games/" + SevenUpDownRules::SLUG + "/rounds/" + round_uuid + "/fairness",
                                     {}, services->api()->token)
                            .object();
    ASSERT_EQ(reply["winner_mode"].toString(), "fair");
    reply["winner_mode"] = "house_edge";
    const FairnessCheck house = s->verify_fairness(FairnessRecord::parse(reply));
    EXPECT_FALSE(house.available);
    EXPECT_FALSE(house.matches_server);
    const QString said = FairnessPanel::verdict(house).first;
    EXPECT_FALSE(said.contains("FAILED")) << said.toStdString();
    EXPECT_FALSE(house.reason.isEmpty());
}
