// One Duziv Uver 12 screen frame while the wheel spins, through the app's
// own Stage at 1920x1080 output: the clock's tick and one paint of the
// stage's viewport into the window's backing store, in software, against a
// local game server in the process with bets placed. The draw is held back
// so every measured frame has the wheel at full spin.
//
// Goal: one frame of a 60 Hz display, 16.7 ms.

#include "bench_app.h"
#include "busy_frames.h"
#include "shot_round.h"

#include "core/lucky_card_rules.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/router.h"
#include "services/wallet.h"

#include <algorithm>
#include <cstdio>

namespace {

const QSize TARGET{1920, 1080};
constexpr double BUDGET_MS = 16.7;
constexpr qint64 MOMENT_WAIT_MS = 60000;
constexpr qint64 HOLD_DRAW_MS = 600000;
constexpr int MAX_MOMENTS = 3;

}  // namespace

int main(int argc, char** argv) {
    BenchApp b(argc, argv);
    b.services.wallet()->set_balance(1248000);
    Stage* stage = b.services.router()->stage();
    stage->resize(TARGET);
    stage->show();
    ShotRound round(b.services, b.clock);
    if (const QString error = round.open(LuckyCardRules::SLUG); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QList<qint64> chips = round.screen()->chip_list();
    const qint64 chip = chips.value(std::min<int>(2, int(chips.size()) - 1));
    if (const QString error = round.place({3, 5, 5, 11}, chip); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto spinning = [&] {
        auto* s = qobject_cast<LuckyCardScreen*>(round.screen());
        return s && s->wheel()->state() == LuckyCardWheel::State::SPINNING;
    };
    stage->setUpdatesEnabled(false);
    const bool started = round.spin_until(spinning, MOMENT_WAIT_MS);
    stage->setUpdatesEnabled(true);
    if (!started || !round.dev_server()->delay_result(LuckyCardRules::SLUG, HOLD_DRAW_MS)) {
        std::fprintf(stderr, "the spin did not start\n");
        return 1;
    }
    for (int i = 0; i < 5; ++i) round.spin();
    bool ok = false;
    const double ms = bench::busy_frames_median(
        round, b.clock, stage, [&] { return !round.screen(); }, spinning, MOMENT_WAIT_MS, MAX_MOMENTS, &ok);
    if (!ok) {
        std::fprintf(stderr, "fewer than %d frames while the wheel spun\n", bench::MEASURED_FRAMES);
        return 1;
    }
    bench::report(QStringLiteral("lucky_card_spin_frame_%1x%2").arg(TARGET.width()).arg(TARGET.height()), ms, BUDGET_MS);
    return 0;
}
