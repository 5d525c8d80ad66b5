/*
 * Brings the Titli Sorat screen to the asked moment and returns with it standing there, ready to
 * be pictured. A ShotRound opens the game and places the bets, then its event loop runs until the
 * chamber reaches the wanted state. The first failing step ends the run with its message.
 */
#include "titli_shot.h"

#include "shot_round.h"

#include "core/titli_sorat_rules.h"
#include "devserver/dev_game_table.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/titli_sorat/titli_chamber.h"
#include "games/titli_sorat/titli_sorat_screen.h"
#include "services/router.h"
#include "services/services.h"

#include <algorithm>

namespace {
// Half way through a normal show.
constexpr qint64 REVEALING_SHOT_MS = 800;
// The banner faded in and the coins on their way.
constexpr qint64 WIN_SHOT_MS = 900;
}  // namespace

QString titli_shot(Services& services, Clock& clock, const QString& moment) {
    if (moment != "betting" && moment != "revealing" && moment != "win")
        return QStringLiteral("unknown moment %1 (betting, revealing or win)").arg(moment);
    ShotRound round(services, clock);
    if (const QString error = round.open(TitliSoratRules::SLUG); !error.isEmpty()) return error;
    QPointer<TitliSoratScreen> s = qobject_cast<TitliSoratScreen*>(round.screen());
    if (!s) return QStringLiteral("Titli Sorat did not open its own screen");

    const QList<qint64> chips = s->chip_list();
    // The third chip, or the last one of a shorter list: two chips give index 1.
    const qint64 big = chips.value(std::min<int>(2, int(chips.size()) - 1));
    QList<int> numbers{5, 5, 11};
    if (moment == "win") {
        DevGameTable* table = round.dev_server() ? round.dev_server()->play().table(TitliSoratRules::SLUG) : nullptr;
        const DevRound* r = table ? table->find(s->round.uuid) : nullptr;
        const QString code = r ? table->rules()->draw(r->server_seed, r->client_seed, r->nonce).code : QString();
        // Numbers count from 1, so an index of -1 becomes 0 and is refused below.
        const int drawn = TitliSoratRules::index_of(code) + 1;
        if (drawn <= 0) return QStringLiteral("the round is unknown to the server");
        // One winning and one losing number: a draw of 4 bets on 4 and 7, a draw of 7 on 7 and 1.
        numbers = {drawn, drawn == 7 ? 1 : 7};
    }
    if (const QString error = round.place(numbers, big); !error.isEmpty()) return error;

    using State = TitliChamber::State;
    if (moment == "betting") {
        round.spin_until([&] { return services.router()->toasts().isEmpty(); }, 8000);
        s->choose_chip(chips.first());
        // Staged after the bet was placed, so the picture holds both kinds of chip.
        for (const char* id : {"rose", "rose", "sun"}) s->stage_symbol(QString::fromLatin1(id));
        s->choose_chip(big);
        round.wait(700);
        return {};
    }
    // The screen can go away while events run, so the pointer is tested before each look.
    if (!round.spin_until([&] { return s && s->chamber()->state() == State::CYCLING; }, 40000))
        return QStringLiteral("the reveal did not start");
    if (moment == "revealing") {
        round.wait(REVEALING_SHOT_MS);
        return {};
    }
    // Landed on the winner with the settlement shown: coins on their way.
    if (!round.spin_until([&] { return s && s->chamber()->state() == State::LANDED && s->last_win_cents > 0; }, 20000))
        return QStringLiteral("the win was not settled");
    round.wait(WIN_SHOT_MS);
    return {};
}
