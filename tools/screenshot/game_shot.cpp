/*
 * Drives a standard game screen through a real round until the wanted moment is on show, then
 * returns and leaves the picture to the caller. It checks the moment, opens the game, places a bet
 * and then waits for the view's states in order: spinning, landing or seated, settled. Each moment
 * returns as soon as its own state is reached, and each wait has a time limit that ends in an
 * error text.
 */
#include "game_shot.h"

#include "shot_round.h"

#include "engine/clock.h"
#include "games/kit/screen/result_history_row.h"
#include "games/wheels/game_view.h"
#include "games/wheels/standard_game_screen.h"
#include "services/router.h"
#include "services/services.h"

#include <QStringList>

#include <algorithm>

namespace {
constexpr qint64 LANDING_SHOT_MS = 1900;
// The hop over, the spotlight up and the result token home.
constexpr qint64 SEATED_SHOT_MS = 1500;
}  // namespace

QString game_shot(Services& services, Clock& clock, const QString& slug, const QString& moment) {
    static const QStringList MOMENTS{"betting", "spinning", "landing", "seated", "win"};
    if (!MOMENTS.contains(moment))
        return QStringLiteral("unknown moment %1 (%2)").arg(moment, MOMENTS.join(", "));
    ShotRound round(services, clock);
    if (const QString error = round.open(slug); !error.isEmpty()) return error;
    // The waits below let the program run on, and the screen may be destroyed meanwhile. QPointer
    // then turns null, which is why the wait conditions test s first.
    QPointer<StandardGameScreen> s = qobject_cast<StandardGameScreen*>(round.screen());
    if (!s) return QStringLiteral("%1 is not a standard game screen").arg(slug);
    Router* router = services.router();

    const QList<qint64> chips = s->chip_list();
    // The third chip, or the last one when there are fewer: with two chips the index is 1.
    const qint64 big = chips.value(std::min<int>(2, int(chips.size()) - 1));
    QList<int> numbers{3, 3, 7};
    if (moment == "win") {
        // A win has to be certain, so the number to be drawn is asked for before the bet is placed
        // and one chip goes on it.
        const int drawn = round.next_draw();
        if (drawn <= 0) return QStringLiteral("the round is unknown to the server");
        numbers = {drawn, 10};
    }
    if (const QString error = round.place(numbers, big); !error.isEmpty()) return error;

    if (moment == "betting") {
        // The "placed" toast would cover the board; the previous round's
        // landing may still be running.
        round.spin_until([&] {
            // Ready once no toast is up, the view is neither landing nor spinning, and the history
            // no longer holds a place for the result being revealed. Running out of time here is
            // not an error; the staging goes on anyway.
            const GameView::State st = s ? s->view()->state() : GameView::State::IDLE;
            return router->toasts().isEmpty() && st != GameView::State::LANDING && st != GameView::State::SPINNING &&
                   !s->history()->is_reserved(s->reveal_key());
        }, 8000);
        // Stages the smallest listed chip twice on 11 and once on 5, beside the bets already
        // placed, then picks the big chip again so that it is the selected one in the picture.
        s->choose_chip(chips.first());
        for (int n : {11, 11, 5}) s->stage_number(n);
        s->choose_chip(big);
        round.wait(700);
        return {};
    }
    if (!round.spin_until([&] { return s && s->view()->state() == GameView::State::SPINNING; }, 30000))
        return QStringLiteral("the draw did not start");
    if (moment == "spinning") {
        round.wait(1500);
        return {};
    }
    if (moment == "landing") {
        if (!round.spin_until([&] { return s && s->view()->state() == GameView::State::LANDING; }, 30000))
            return QStringLiteral("the landing did not start");
        // Past the first third of a live landing: the drawn ball is on its way out.
        round.wait(LANDING_SHOT_MS);
        return {};
    }
    if (!round.spin_until([&] { return s && s->view()->state() == GameView::State::SEATED; }, 30000))
        return QStringLiteral("the wheel did not land");
    if (moment == "seated") {
        round.wait(SEATED_SHOT_MS);
        return {};
    }
    // The settlement's count-up half way, coins in the air.
    if (!round.spin_until([&] { return s && s->last_win_cents > 0; }, 20000))
        return QStringLiteral("the win was not settled");
    round.wait(500);
    return {};
}
