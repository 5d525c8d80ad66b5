/*
 * Plays one round through ShotRound and stops the clock where the picture is wanted. Bets are
 * placed for all moments, then the code follows the wheel through SPINNING, LANDING and SEATED and
 * returns at the stage asked for. Each wait builds on the one before, so the order of the checks
 * has to follow the order of the wheel's states.
 */
#include "lucky_card_shot.h"

#include "shot_round.h"

#include "core/lucky_card_rules.h"
#include "devserver/dev_game_table.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/router.h"
#include "services/services.h"

#include <algorithm>

namespace {
// The spin at full speed, and the landing half way.
constexpr qint64 SPINNING_SHOT_MS = 1500;
constexpr qint64 LANDING_SHOT_MS = 2300;
// The banner faded in and the coins on their way.
constexpr qint64 WIN_SHOT_MS = 900;
}  // namespace

QString lucky_card_shot(Services& services, Clock& clock, const QString& moment) {
    static const QStringList MOMENTS{"betting", "spinning", "landing", "win"};
    if (!MOMENTS.contains(moment))
        return QStringLiteral("unknown moment %1 (%2)").arg(moment, MOMENTS.join(", "));
    ShotRound round(services, clock);
    if (const QString error = round.open(LuckyCardRules::SLUG); !error.isEmpty()) return error;
    // The pointer turns null if the screen is deleted while frames run, which is why the waits
    // below test s before they use the wheel.
    QPointer<LuckyCardScreen> s = qobject_cast<LuckyCardScreen*>(round.screen());
    if (!s) return QStringLiteral("Duziv Uver 12 did not open its own screen");

    const QList<qint64> chips = s->chip_list();
    // Takes the third chip, or the last one in a shorter list: five chips give index 2, two chips
    // give index 1.
    const qint64 big = chips.value(std::min<int>(2, int(chips.size()) - 1));
    QList<int> numbers{5, 5, 11};
    if (moment == "win") {
        // To show a win the bet must be on the coming card, so the draw is worked out ahead from
        // the round's own seeds and nonce. Missing table, round or code all end as a number of 0
        // or less and are refused below.
        DevGameTable* table = round.dev_server() ? round.dev_server()->play().table(LuckyCardRules::SLUG) : nullptr;
        const DevRound* r = table ? table->find(s->round.uuid) : nullptr;
        const QString code = r ? table->rules()->draw(r->server_seed, r->client_seed, r->nonce).code : QString();
        const int drawn = LuckyCardRules::number_of_card(code);
        if (drawn <= 0) return QStringLiteral("the round is unknown to the server");
        // The second number always differs from the drawn one: a draw of 4 bets 4 and 7, a draw of
        // 7 bets 7 and 1.
        numbers = {drawn, drawn == 7 ? 1 : 7};
    }
    if (const QString error = round.place(numbers, big); !error.isEmpty()) return error;

    using State = LuckyCardWheel::State;
    if (moment == "betting") {
        // Gives toasts up to 8000 ms to go away so they don't cover the table; the picture is
        // taken even if one remains.
        round.spin_until([&] { return services.router()->toasts().isEmpty(); }, 8000);
        s->choose_chip(chips.first());
        for (const char* spot : {"card:KD", "suit:clubs", "rank:J"}) s->stage_spot(QString::fromLatin1(spot));
        s->choose_chip(big);
        round.wait(700);
        return {};
    }
    if (!round.spin_until([&] { return s && s->wheel()->state() == State::SPINNING; }, 40000))
        return QStringLiteral("the spin did not start");
    if (moment == "spinning") {
        round.wait(SPINNING_SHOT_MS);
        return {};
    }
    if (!round.spin_until([&] { return s && s->wheel()->state() == State::LANDING; }, 40000))
        return QStringLiteral("the landing did not start");
    if (moment == "landing") {
        round.wait(LANDING_SHOT_MS);
        return {};
    }
    // Only "win" gets this far. A seated wheel alone is not enough, as the win amount may reach
    // the screen later.
    if (!round.spin_until([&] { return s && s->wheel()->state() == State::SEATED && s->last_win_cents > 0; }, 20000))
        return QStringLiteral("the win was not settled");
    round.wait(WIN_SHOT_MS);
    return {};
}
