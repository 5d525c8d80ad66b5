// One frame of the 7 Up 7 Down game screen while the dice are in the air,
// through the app's own Stage at 1920x1080 output at HIGH, the table's 3D
// stage included (so run it where OpenGL is available: xvfb-run): the
// clock's tick and the paint of what it dirtied into the window's backing
// store, against a 60 Hz frame. The screen plays against a local game
// server in the process, signed in as the demo player, with bets on two
// selections; only frames between the first die leaving the cup and the
// last contact with the felt are measured, over as many rounds as it takes.

#include "bench_app.h"
#include "shot_round.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/stage.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/router.h"
#include "services/wallet.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QSize TARGET{1920, 1080};
constexpr qint64 ROLL_WAIT_MS = 60000;
constexpr qint64 PLACE_WAIT_MS = 30000;
constexpr int MAX_ROLLS = 30;
constexpr double BUDGET_MS = 16.7;

bool in_the_air(const SevenUpDownScreen* s) {
    if (!s || !s->table() || s->table()->state() != SevenUpDownTable::State::ROLLING) return false;
    const double u = s->table()->cup_roll()->progress();
    return u >= SudCupRoll::POUR[0] && u < SudCupRoll::CONTACTS.back();
}

int fail(const char* what) {
    std::fprintf(stderr, "7-up-7-down: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Under xvfb-run there is no session bus: a closed address makes the
    // credential store answer at once instead of keeping the sign-in waiting.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    BenchApp b(argc, argv);
    b.services.wallet()->set_balance(1248000);
    Stage* stage = b.services.router()->stage();
    stage->resize(TARGET);
    stage->show();
    ShotRound round(b.services, b.clock);
    if (const QString error = round.open(SevenUpDownRules::SLUG); !error.isEmpty()) return fail(qPrintable(error));
    QPointer<SevenUpDownScreen> s = qobject_cast<SevenUpDownScreen*>(round.screen());
    if (!s) return fail("not the 7 Up 7 Down screen");
    auto* stage3d = dynamic_cast<SudStage3D*>(s->table()->stage());
    if (!stage3d || !stage3d->renderer().available()) return fail("3D rendering unavailable");
    if (stage3d->quality() != SudStage::HIGH) return fail("the 3D stage is not at HIGH");

    s->choose_chip(s->chip_list().value(std::min<int>(2, int(s->chip_list().size()) - 1)));
    s->stage_selection(QStringLiteral("down"));
    s->stage_selection(QStringLiteral("seven"));
    auto done = std::make_shared<bool>(false);
    [](QPointer<SevenUpDownScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_selections();
        *d = true;
    }(s, done);
    if (!round.spin_until([&] { return *done; }, PLACE_WAIT_MS)) return fail("the bets were not placed");

    std::vector<double> frames;
    int warm = 0;
    for (int rolls = 0; s && int(frames.size()) < bench::MEASURED_FRAMES;) {
        if (!in_the_air(s)) {
            if (++rolls > MAX_ROLLS) break;
            // Waiting frames are not painted: they are not measured.
            stage->setUpdatesEnabled(false);
            const bool came = round.spin_until([&] { return in_the_air(s); }, ROLL_WAIT_MS);
            stage->setUpdatesEnabled(true);
            if (!came) break;
            continue;
        }
        bench::between_frames();
        const double ms = bench::timed_frame(b.clock, stage);
        if (!in_the_air(s)) continue;
        if (warm < bench::WARMUP_FRAMES)
            ++warm;
        else
            frames.push_back(ms);
    }
    if (int(frames.size()) < bench::MEASURED_FRAMES) return fail("too few frames with the dice in the air");
    bench::report(QStringLiteral("sud_screen_frame_%1x%2_high").arg(TARGET.width()).arg(TARGET.height()),
                  bench::median(frames), BUDGET_MS);
    return 0;
}
