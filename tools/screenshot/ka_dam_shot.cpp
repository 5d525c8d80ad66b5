/*
 * Plays one round on the 10 Ka Dam screen and stops at the wanted moment: bets staged, the banner
 * rolling, or the win on show. The bet is placed first in every case, and the later moments then
 * follow that bet's own round through the banner.
 */
#include "ka_dam_shot.h"

#include "shot_round.h"

#include "core/ten_ka_dam_rules.h"
#include "engine/clock.h"
#include "games/kit/screen/result_reveal.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"

#include <algorithm>

QString ka_dam_shot(Services& services, Clock& clock, const QString& moment) {
    if (moment != "betting" && moment != "reveal" && moment != "win")
        return QStringLiteral("unknown moment %1 (betting, reveal or win)").arg(moment);
    ShotRound round(services, clock);
    if (const QString error = round.open(TenKaDamRules::SLUG); !error.isEmpty()) return error;
    // Turns null if the screen goes away during a wait, so the wait conditions check it.
    QPointer<TenKaDamScreen> s = qobject_cast<TenKaDamScreen*>(round.screen());
    if (!s) return QStringLiteral("10 Ka Dam did not open its own screen");

    const QList<qint64> chips = s->chip_list();
    const qint64 big = chips.value(std::min<int>(2, int(chips.size()) - 1));
    QList<int> numbers{3, 3, 7};
    if (moment == "win") {
        const int drawn = round.next_draw();
        if (drawn <= 0) return QStringLiteral("the round is unknown to the server");
        // Two chips on the number to be drawn and one on a number that loses: a draw of 4 gives 4,
        // 4, 10, while a draw of 10 gives 10, 10, 1.
        numbers = {drawn, drawn, drawn == 10 ? 1 : 10};
    }
    if (const QString error = round.place(numbers, big); !error.isEmpty()) return error;

    if (moment == "betting") {
        // Small chips are staged beside the placed ones, then the big chip is selected again for
        // the picture.
        s->choose_chip(chips.first());
        for (int n : {9, 9, 5}) s->stage_number(n);
        s->choose_chip(big);
        round.wait(700);
        return {};
    }
    // An earlier round's result may be revealed first: wait for this one's.
    const QString bet_round = s->round.uuid;
    if (!round.spin_until([&] { return s && s->reveal_round() == bet_round && s->banner()->is_rolling(); }, 40000))
        return QStringLiteral("the reveal did not start");
    if (moment == "reveal") {
        round.wait(450);
        return {};
    }
    // The settlement's count-up half way, coins in the air.
    if (!round.spin_until([&] { return s && s->banner()->outcome_text().startsWith("You won"); }, 20000))
        return QStringLiteral("the win was not shown");
    round.wait(400);
    return {};
}
