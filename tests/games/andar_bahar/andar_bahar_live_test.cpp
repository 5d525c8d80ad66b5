// Andar Bahar played end to end against the local game server through the
// lobby's route: the round's joker shows on the felt, both sides are staked
// and placed, the server's cards are dealt to the match, the settlement is
// credited as the server has it, the round verifies on the device, and the
// same round claimed as house-drawn reads as unavailable, never as failed.
#include "core/andar_bahar_rules.h"
#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/andar_bahar/andar_bahar_table.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/screen/live_game_fixture.h"
#include "services/wallet.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class AndarBaharLiveTest : public LiveGameFixture<AndarBaharScreen> {
protected:
    AndarBaharLiveTest() : LiveGameFixture(AndarBaharRules::SLUG) {}

    QJsonObject server_row(const QString& round_uuid) {
        const QJsonArray rows =
            server->call("GET", "/games/" + AndarBaharRules::SLUG + "/results", {}, services->api()->token)
                .object()["data"]
                .toArray();
        for (const QJsonValue& v : rows)
            if (v.toObject()["round"].toObject()["uuid"].toString() == round_uuid) return v.toObject();
        return {};
    }
};

}  // namespace

TEST_F(AndarBaharLiveTest, ARoundPlayedThroughToAVerifiedSettlement) {
    AndarBaharScreen* s = screen();
    QStringList matches;
    QObject::connect(s->table(), &AndarBaharTable::matched, s,
                     [&](const QString& side, const QString& card) { matches << side + " " + card; });

    wait_for_betting(6000);
    const QString round_uuid = s->round.uuid;
    const QString joker = AndarBaharRules::round_details(s->round).value("joker").toString();
    ASSERT_TRUE(AndarBaharRules::is_card(joker));
    ASSERT_TRUE(spin_until([&] { return s->table()->joker_round() == round_uuid; }, 10000));
    EXPECT_EQ(s->table()->joker(), joker);
    EXPECT_EQ(s->table()->multipliers().value("andar"), "1.90");

    // Taps on the zones reach the table through the screen's widgets.
    for (const QString side : {QStringLiteral("andar"), QStringLiteral("bahar")}) {
        const QPoint at = s->table()->mapTo(s, s->table()->lane_rect(side).center().toPoint());
        EXPECT_EQ(s->childAt(at), s->table()) << side.toStdString();
    }
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    s->stage_side("andar");
    s->stage_side("bahar");
    auto done = std::make_shared<bool>(false);
    [](QPointer<AndarBaharScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_sides();
        *d = true;
    }(s, done);
    ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2 * chip);

    // The server's cards are dealt one by one to the match.
    ASSERT_TRUE(spin_until([&] { return s->table()->dealing(); }, 60000));
    EXPECT_EQ(s->table()->dealt_round(), round_uuid);
    ASSERT_TRUE(spin_until([&] { return !matches.isEmpty(); }, 30000));
    const QJsonObject row = server_row(round_uuid);
    const QJsonObject deal = row["details"].toObject()["andar_bahar"].toObject();
    const QJsonArray cards = deal["cards"].toArray();
    const QString winner = row["winning_outcome"].toObject()["code"].toString();
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_EQ(matches, QStringList{winner + " " + deal["winning_card"].toString()});
    ASSERT_EQ(s->table()->cards().size(), cards.size());
    for (int i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(s->table()->cards()[i].card, cards[i].toObject()["card"].toString());
        EXPECT_EQ(s->table()->cards()[i].side, cards[i].toObject()["side"].toString());
    }
    EXPECT_EQ(s->table()->winning_side, winner);

    // Settled and credited as the server has it.
    ASSERT_TRUE(spin_until(
        [&] {
            for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
                if (e.state != LedgerEntry::State::WON && e.state != LedgerEntry::State::LOST) return false;
            return true;
        },
        30000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state == LedgerEntry::State::WON, e.spot == winner) << e.spot.toStdString();
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    EXPECT_GT(s->last_win_cents, 0);

    // After the hold the next round's joker replaces the deal.
    ASSERT_TRUE(spin_until([&] { return s->table()->joker_round() == s->round.uuid && s->round.uuid != round_uuid; },
                           60000));
    EXPECT_TRUE(s->table()->cards().isEmpty());

    // The fairness panel re-derives the whole deal on the device.
    wait_for_betting(2000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.")
                  .arg(winner.toUpper()));

    // The same reply for a round the house drew: nothing to re-derive.
    QJsonObject reply =
        server->call("GET", "/games/" + AndarBaharRules::SLUG + "/rounds/" + round_uuid + "/fairness", {},
                     services->api()->token)
            .object();
    ASSERT_EQ(reply["winner_mode"].toString(), "fair");
    const QList<QPair<QString, QString>> rows = s->fairness_rows(FairnessRecord::parse(reply));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].second, AndarBaharRules::card_name(joker));
    EXPECT_TRUE(rows[1].second.endsWith(QStringLiteral("on card %1 (%2)").arg(cards.size()).arg(winner.toUpper())));
    reply["winner_mode"] = "house_edge";
    const FairnessCheck house = s->verify_fairness(FairnessRecord::parse(reply));
    EXPECT_FALSE(house.available);
    EXPECT_FALSE(house.matches_server);
    const QString said = FairnessPanel::verdict(house).first;
    EXPECT_FALSE(said.contains("FAILED")) << said.toStdString();
}
