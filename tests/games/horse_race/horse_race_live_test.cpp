// The Horse Race played end to end against the local game server through
// the lobby's route: a group spread into six horse bets and confirmed, the
// server's race shown with its winner crossing first, the settlement
// credited as the server has it and told only after the crossing, and the
// round verified on the device.

#include "core/horse_race_rules.h"
#include "games/horse_race/horse_race_screen.h"
#include "games/horse_race/horse_race_view.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/screen/live_game_fixture.h"
#include "services/wallet.h"
#include "ui/components/modal.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using R = HorseRaceRules;

class HorseRaceLiveTest : public LiveGameFixture<HorseRaceScreen> {
protected:
    HorseRaceLiveTest() : LiveGameFixture(R::SLUG) {}

    R::Race server_race(const QString& round_uuid) {
        const QJsonArray rows =
            server->call("GET", "/games/" + R::SLUG + "/results", {}, services->api()->token).object()["data"].toArray();
        for (const QJsonValue& v : rows)
            if (v.toObject()["round"].toObject()["uuid"].toString() == round_uuid)
                return R::result_race(ResultRecord::parse(v));
        return {};
    }
};

}  // namespace

TEST_F(HorseRaceLiveTest, AGroupRacedThroughToAVerifiedSettlement) {
    wait_for_betting(6000);
    HorseRaceScreen* s = screen();
    const QString round_uuid = s->round.uuid;
    const qint64 chip = s->chip_list().first();
    const QString horse_pays = R::multipliers(s->round).value("horse");
    ASSERT_FALSE(horse_pays.isEmpty());
    s->choose_chip(chip);
    EXPECT_EQ(s->tap_spot("odd"), R::spread_spots("odd"));
    place();
    EXPECT_EQ(last_toast(), "Bets accepted.");
    EXPECT_TRUE(s->slip->is_empty());
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 6 * chip);

    // The race of this round comes up, run from the server's result.
    ASSERT_TRUE(spin_until([&] { return s->race_round() == round_uuid; }, 60000));
    EXPECT_EQ(s->stage_state(), HorseRaceScreen::RACE);
    const R::Race race = server_race(round_uuid);
    ASSERT_FALSE(race.is_empty());
    EXPECT_EQ(s->view()->race().order, race.order);
    EXPECT_EQ(s->race_winner(), race.winner);

    // Nothing is told before the winner is over the line, and the winner is first there.
    bool told_early = false;
    ASSERT_TRUE(spin_until(
        [&] {
            told_early = told_early || (s->crossings == 0 && s->settlements_presented > 0);
            return s->crossings == 1;
        },
        40000));
    EXPECT_FALSE(told_early);
    const R::Plan& plan = s->view()->plan();
    const double crossed_at = plan.finish_of(race.winner);
    for (int n = 1; n <= R::HORSES; ++n)
        if (n != race.winner) EXPECT_LT(R::distance(plan, n, crossed_at), 1.0) << n;

    const bool won = R::spot_wins("odd", race.winner);
    const qint64 payout = won ? chip * R::multiplier_hundredths(horse_pays) / 100 : 0;
    ASSERT_TRUE(spin_until([&] { return s->settlements_presented == 1; }, 30000));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS - 6 * chip + payout);
    EXPECT_EQ(s->last_win_cents, payout);
    EXPECT_TRUE(s->banner_text().startsWith(QString("Race #%1 \u00b7 ").arg(s->view()->race().round_number)));
    ASSERT_TRUE(spin_until([&] { return services->wallet()->balance_cents == server->balance(PLAYER); }, 20000));
    for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
        EXPECT_EQ(e.state_text(), e.spot == R::horse_spot(race.winner) ? "won" : "lost") << e.spot.toStdString();

    // Fairness offers the race once it is over (finished, or followed by the
    // next: this schedule's rounds are shorter than a race), as the strip
    // shows it then.
    ASSERT_TRUE(spin_until([&] { return s->race_round() != round_uuid; }, 40000));
    wait_for_betting(3000);
    expect_verified_on_device(round_uuid, QStringLiteral("Horse %1").arg(race.winner));
}
