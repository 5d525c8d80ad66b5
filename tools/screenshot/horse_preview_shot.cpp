/*
 * Plays a mock horse race in the preview screen by advancing the clock frame by frame until the
 * race time of the wanted moment is reached. Nothing waits on real time, so the speed of the
 * machine does not decide where the race stops.
 */
#include "horse_preview_shot.h"

#include "core/horse_race_rules.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/horse_race/horse_race_preview.h"
#include "games/horse_race/horse_race_view.h"

#include <QCoreApplication>

namespace {
using R = HorseRaceRules;

// Pending events are handled before the clock moves one frame.
void step(Clock& clock) {
    QCoreApplication::processEvents();
    clock.advance(Clock::FRAME_MS);
}
}  // namespace

QString horse_preview_shot(Stage* stage, Clock& clock, const QString& moment, int race) {
    static const QStringList MOMENTS{"gates", "countdown", "start", "mid", "final", "finish", "result"};
    if (!MOMENTS.contains(moment))
        return QStringLiteral("unknown moment %1 (%2)").arg(moment, MOMENTS.join(", "));
    stage->set_base_size(QSize(1280, 720), Stage::Aspect::KEEP);
    auto* preview = new HorseRacePreview;
    stage->set_screen(preview);
    for (int i = 0; i < 3; ++i) step(clock);
    preview->auto_loop = false;
    HorseRaceView* view = preview->view();
    // Race numbers below 1 are raised to 1. The plan read below exists only after a successful
    // start.
    if (!view->start(R::mock_race(std::max(1, race)))) return QStringLiteral("the mock race has no plan");
    preview->select(QStringLiteral("odd"));
    // Finish time of the first horse in the order, the winner.
    const double f = view->plan().finish_of(view->plan().order.first());
    double until = 0.5;
    if (moment == "countdown") until = 2.2;
    if (moment == "start") until = 4.25;
    // Running times are counted from 4.0 on the view's clock. With a winner's time of 20, "mid"
    // stops at 13.0, "final" at 21.2 and "finish" at 24.35; "gates" keeps the 0.5 above.
    if (moment == "mid") until = 4.0 + 0.45 * f;
    if (moment == "final") until = 4.0 + 0.86 * f;
    if (moment == "finish") until = 4.0 + f + 0.35;
    if (moment == "result") until = view->result_time() + 1.0;
    while (view->time() < until) step(clock);
    // Handles what the last clock step may have posted.
    QCoreApplication::processEvents();
    return {};
}
