// Duziv Uver 12 played end to end against the local game server through the
// lobby's route: a suit spread into three card bets and placed, the wheel
// spins and lands on the server's card, the settlement is credited as the
// server has it, and the round verifies on the device by the card's name.

#include "core/lucky_card_rules.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "games/lucky_card/lucky_card_board.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/wallet.h"
#include "ui/components/modal.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using R = LuckyCardRules;
using State = LuckyCardWheel::State;

// Plays one real round from stake to proof and holds each part of the screen against the server's
// own answer. The fixture supplies the server, the services and the clock, and server_card() reads
// the drawn card back over the API, so wheel, board and banner are not merely compared with each
// other. The steps depend on one another: the bets must be in before the spin, and the landing
// must be over before the money and the fairness check.
class LuckyCardLiveTest : public LiveGameFixture<LuckyCardScreen> {
protected:
    LuckyCardLiveTest() : LiveGameFixture(R::SLUG) {}

    // Searches the results list for the round's uuid and turns that row into a card code. It
    // returns an empty string when the round is not listed, which the is_card() assertion in the
    // test then catches.
    QString server_card(const QString& round_uuid) {
        const QJsonArray rows =
            server->call("GET", "/games/" + R::SLUG + "/results", {}, services->api()->token).object()["data"].toArray();
        for (const QJsonValue& v : rows)
            if (v.toObject()["round"].toObject()["uuid"].toString() == round_uuid)
                return R::result_card(ResultRecord::parse(v));
        return {};
    }
};

}  // namespace

TEST_F(LuckyCardLiveTest, ASuitPlayedThroughToAVerifiedSettlement) {
    wait_for_betting(6000);
    LuckyCardScreen* s = screen();
    // Kept now because the screen's round moves on to the next one, while the checks after the
    // landing still concern this one.
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    EXPECT_EQ(s->stage_spot("suit:diamonds"), (QStringList{"card:JD", "card:QD", "card:KD"}));
    place();
    EXPECT_EQ(last_toast(), "Bets placed.");
    EXPECT_TRUE(s->slip->is_empty());
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip);
    EXPECT_EQ(s->board()->placed.value("card:QD"), chip);

    ASSERT_TRUE(spin_until([&] { return s->wheel()->state() == State::SPINNING; }, 60000));
    EXPECT_EQ(s->locked_round(), round_uuid);
    ASSERT_TRUE(spin_until([&] { return s->landings == 1; }, 60000));
    const QString card = server_card(round_uuid);
    ASSERT_TRUE(R::is_card(card));
    EXPECT_EQ(s->wheel()->highlight(), card);
    EXPECT_EQ(s->wheel()->card_under_pointer(), card);
    EXPECT_EQ(s->board()->winning, card);
    EXPECT_EQ(s->banner()->revealed_number, R::number_of_card(card));

    // The stakes cover all three diamonds, so any diamond wins exactly one of them. The credit is
    // 11 chips against 3 staked, a net gain of 8; any other suit loses all 3.
    const bool won = R::suit(card) == "D";
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 3 * chip + (won ? 11 * chip : 0));
    ASSERT_TRUE(spin_until([&] { return s->last_win_cents == (won ? 11 * chip : 0) && !s->banner()->isVisible(); },
                           20000));
    // Even in a winning round just the drawn card's bet is won, and the other two are lost.
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state_text(), e.spot == R::card_spot(card) ? "won" : "lost") << e.spot.toStdString();

    wait_for_betting(3000);
    // Betting is open on a new round by now, yet fairness still points at the finished one.
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    // The verdict label appears some time after the dialog opens, so the wait looks for it again
    // on each pass and keeps the pointer once found.
    KitLabel* verdict = nullptr;
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.")
                  .arg(R::card_name(card)));
}
