// Titli Sorat played end to end against the local game server through the
// lobby's route: two symbols staked and placed, the chamber locks, reveals
// and lands on the server's symbol, the losing stack leaves at the landing,
// the settlement is credited as the server has it, the round verifies on
// the device, and the same round claimed as house-drawn reads as
// unavailable, never as failed.
#include "core/titli_sorat_rules.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/titli_sorat/titli_board.h"
#include "games/titli_sorat/titli_chamber.h"
#include "games/titli_sorat/titli_sorat_screen.h"
#include "services/wallet.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using State = TitliChamber::State;

// Takes the game's slug to the live fixture and adds one look at the server's own list of results.
// The expected symbol therefore comes from the server, not from the screen under test.
class TitliLiveTest : public LiveGameFixture<TitliSoratScreen> {
protected:
    TitliLiveTest() : LiveGameFixture(TitliSoratRules::SLUG) {}

    // Searches the results list for the row whose round has this uuid and returns the code of its
    // winning outcome. A round that is not in the list gives an empty string, so the caller checks
    // the answer with is_symbol before comparing anything with it.
    QString server_symbol(const QString& round_uuid) {
        const QJsonArray rows =
            server->call("GET", "/games/" + TitliSoratRules::SLUG + "/results", {}, services->api()->token)
                .object()["data"]
                .toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (row["round"].toObject()["uuid"].toString() == round_uuid)
                return row["winning_outcome"].toObject()["code"].toString();
        }
        return {};
    }
};

}  // namespace

TEST_F(TitliLiveTest, ARoundPlayedThroughToAVerifiedSettlement) {
    TitliSoratScreen* s = screen();
    QList<State> seen;
    // The chamber is sampled once a frame and a state is noted only when it differs from the last
    // one noted, so a state held for many frames counts once.
    QObject::connect(Clock::instance(), &Clock::frame, s, [&] {
        const State now = s->chamber()->state();
        if (seen.isEmpty() || seen.last() != now) seen << now;
    });

    wait_for_betting(6000);
    // Kept as a copy, because s->round moves on to the next round while this one is still being
    // settled and verified.
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    s->choose_chip(chip);
    s->stage_symbol("butterfly");
    s->stage_symbol("kite");
    EXPECT_EQ(s->board()->staged.value("kite"), chip);
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing and takes what it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The shared flag likewise outlives the test body if an assertion ends it early.
    [](QPointer<TitliSoratScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_symbols();
        *d = true;
    }(s, done);
    ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    EXPECT_EQ(last_toast(), "Bets placed.");
    // Both stakes leave the balance at placing, not at settlement; the payout sum further down
    // builds on this.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2 * chip);
    EXPECT_EQ(s->board()->placed.value("butterfly"), chip);
    EXPECT_TRUE(s->board()->staged.isEmpty());

    ASSERT_TRUE(spin_until([&] { return s->landings == 1; }, 60000));
    const QString symbol = server_symbol(round_uuid);
    ASSERT_TRUE(TitliSoratRules::is_symbol(symbol)) << symbol.toStdString();
    EXPECT_EQ(s->chamber()->shown(), symbol);
    EXPECT_EQ(s->board()->winning, symbol);
    // Guards the slice below. Only the last three states are compared, since what came before
    // depends on when in a round the screen was opened.
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.mid(seen.size() - 3), (QList<State>{State::LOCKED, State::CYCLING, State::LANDED}));
    // At the landing only the winner's stack may still stand.
    for (auto it = s->board()->settling.cbegin(); it != s->board()->settling.cend(); ++it)
        EXPECT_EQ(it.key(), symbol);

    ASSERT_TRUE(spin_until(
        [&] {
            // An entry in any other state keeps the wait going, so the check after it sees final
            // states only.
            for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
                if (e.state != LedgerEntry::State::WON && e.state != LedgerEntry::State::LOST) return false;
            return true;
        },
        30000));
    // The equality works both ways: if kite wins, the kite entry must be WON and the butterfly
    // entry must not be.
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state == LedgerEntry::State::WON, e.spot == symbol) << e.spot.toStdString();
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    const bool won = symbol == "butterfly" || symbol == "kite";
    // The 11 chips credited include the stake. With a chip of 1000 cents, 2000 leave at placing
    // and a win brings back 11000, 9000 up overall; if neither symbol wins the balance stays 2000
    // down.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 2 * chip + (won ? 11 * chip : 0));

    // A new round is open by now, yet the fairness panel must still offer the finished one.
    wait_for_betting(2000);
    EXPECT_EQ(s->fairness_round(), round_uuid);
    s->open_fairness();
    ASSERT_NE(s->fairness_dialog(), nullptr);
    KitLabel* verdict = nullptr;
    // The label is looked up by object name again and again, as it may not exist yet when the
    // dialog opens.
    ASSERT_TRUE(spin_until(
        [&] { return (verdict = s->fairness_dialog()->findChild<KitLabel*>("fairness_verdict")) != nullptr; }, 10000));
    EXPECT_TRUE(verdict->text().startsWith("Verified on this device")) << verdict->text().toStdString();
    EXPECT_TRUE(verdict->text().contains(TitliSoratRules::label(symbol))) << verdict->text().toStdString();

    QJsonObject reply = server->call("GET", "/games/" + TitliSoratRules::SLUG + "/rounds/" + round_uuid + "/fairness",
                                     {}, services->api()->token)
                            .object();
    ASSERT_EQ(reply["winner_mode"].toString(), "fair");
    // Nothing but the mode changes in a record that has just verified, so the mode alone must turn
    // the check to unavailable.
    reply["winner_mode"] = "house_edge";
    const FairnessCheck house = s->verify_fairness(FairnessRecord::parse(reply));
    EXPECT_FALSE(house.available);
    const QString said = FairnessPanel::verdict(house).first;
    EXPECT_FALSE(said.contains("FAILED")) << said.toStdString();
}
