/*
 * Stages a fixed spread of roulette bets and follows the wheel until the moment asked for. For
 * "betting" the chips stay staged and nothing is sent; the other moments place them first and then
 * wait for SPINNING, LANDING and SEATED in turn. ShotRound supplies the server, the open screen
 * and the frames that make these waits progress.
 */
#include "roulette_shot.h"

#include "shot_round.h"

#include "engine/clock.h"
#include "games/roulette/roulette_screen.h"
#include "games/roulette/roulette_wheel.h"
#include "services/router.h"
#include "services/services.h"

#include <algorithm>
#include <memory>

namespace {
// Into the hops of a normal landing.
constexpr qint64 HOPPING_SHOT_MS = 2300;
constexpr qint64 SPINNING_SHOT_MS = 1200;

// The flag is shared so that it outlives a caller that timed out. It is set even when the screen
// is gone, so it means the attempt ended, not that the bets were accepted.
QCoro::Task<> place_now(QPointer<RouletteScreen> s, std::shared_ptr<bool> done) {
    if (s) co_await s->place_spots();
    *done = true;
}

void stage(RouletteScreen* s, bool american) {
    s->stage_spot("straight", "17");
    // The split has to fit the table: 0 borders 00 on the American layout, while the other one has
    // a single zero and uses 0-3.
    s->stage_spot("split", american ? "0-00" : "0-3");
    s->stage_spot("corner", "20-21-23-24");
    s->stage_spot("line", "28-29-30-31-32-33");
    s->stage_spot("red", "");
    s->stage_spot("dozen", "2");
    s->stage_spot("column", "3");
}
}  // namespace

QString roulette_shot(Services& services, Clock& clock, const QString& slug, const QString& moment) {
    Q_UNUSED(clock)
    if (moment != "betting" && moment != "spinning" && moment != "landing" && moment != "landed")
        return QStringLiteral("unknown moment %1 (betting, spinning, landing or landed)").arg(moment);
    ShotRound round(services, clock);
    if (const QString error = round.open(slug); !error.isEmpty()) return error;
    QPointer<RouletteScreen> s = qobject_cast<RouletteScreen*>(round.screen());
    if (!s) return QStringLiteral("%1 did not open the roulette screen").arg(slug);
    const bool american = slug == QLatin1String("american-roulette");
    const QList<qint64> chips = s->chip_list();
    if (chips.isEmpty()) return QStringLiteral("no chips");
    // Index 2 when there are three chips or more, else the last: two chips give index 1.
    s->choose_chip(chips.value(std::min<int>(2, int(chips.size()) - 1)));

    if (moment == "betting") {
        // The chip must be chosen before staging, since each staged spot takes the chip chosen at
        // that time.
        s->choose_chip(chips.first());
        stage(s, american);
        round.wait(900);
        return {};
    }
    stage(s, american);
    auto done = std::make_shared<bool>(false);
    // The call returns at its first suspension, so the frames run by the next wait are what let
    // the placing finish.
    place_now(s, done);
    if (!round.spin_until([&] { return *done; }, 20000)) return QStringLiteral("the bets were not placed");
    using State = RouletteWheel::State;
    // This wait also covers the rest of the betting time, hence a longer limit than the placing
    // has.
    if (!round.spin_until([&] { return s && s->wheel()->state == State::SPINNING; }, 40000))
        return QStringLiteral("the wheel did not spin");
    if (moment == "spinning") {
        round.wait(SPINNING_SHOT_MS);
        return {};
    }
    if (!round.spin_until([&] { return s && s->wheel()->state == State::LANDING; }, 40000))
        return QStringLiteral("the ball did not land");
    if (moment == "landing") {
        round.wait(HOPPING_SHOT_MS);
        return {};
    }
    if (!round.spin_until([&] { return s && s->wheel()->state == State::SEATED; }, 20000))
        return QStringLiteral("the ball was not seated");
    // A short pause after the ball is seated, so the picture shows the table a little later than
    // the first SEATED frame.
    round.wait(600);
    return {};
}
