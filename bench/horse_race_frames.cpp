// One Horse Race frame while the pack runs, through the app's own Stage at
// 1920x1080 output: the clock's tick (the race view's advance) and one paint
// of the stage's viewport into the window's backing store, in software. The
// view fills a landscape screen and runs a mock race with the packaged
// sheets; only frames of the run itself are measured, when every horse,
// the dust, the speed lines and the scrolling course are on screen.
//
// Goal: one frame of a 60 Hz display, 16.7 ms.

#include "bench_app.h"

#include "core/horse_race_rules.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/horse_race/horse_race_view.h"
#include "services/router.h"

#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {

const QSize TARGET{1920, 1080};
constexpr double BUDGET_MS = 16.7;
// Race seconds measured from: the camera has caught up with the pack.
constexpr double MEASURE_FROM_RT = 1.0;

}  // namespace

int main(int argc, char** argv) {
    BenchApp b(argc, argv);
    Stage* stage = b.services.router()->stage();
    stage->set_base_size(Router::LANDSCAPE_SIZE, Stage::Aspect::KEEP);
    stage->resize(TARGET);
    stage->show();
    auto* screen = new QWidget;
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new HorseRaceView;
    column->addWidget(view);
    stage->set_screen(screen);
    for (int i = 0; i < 10; ++i) {
        bench::between_frames();
        b.clock.advance(Clock::FRAME_MS);
    }
    std::vector<double> frames;
    int warm = 0;
    for (int number = 1; int(frames.size()) < bench::MEASURED_FRAMES && number <= 6; ++number) {
        if (!view->start(HorseRaceRules::mock_race(number))) break;
        const double finish = view->plan().finish_of(view->plan().order.first());
        stage->setUpdatesEnabled(false);
        while (HorseRaceView::race_time(view->time()) < MEASURE_FROM_RT) b.clock.advance(Clock::FRAME_MS);
        stage->setUpdatesEnabled(true);
        while (int(frames.size()) < bench::MEASURED_FRAMES && HorseRaceView::race_time(view->time()) < finish) {
            bench::between_frames();
            const double ms = bench::timed_frame(b.clock, stage);
            if (warm < bench::WARMUP_FRAMES)
                ++warm;
            else
                frames.push_back(ms);
        }
    }
    if (int(frames.size()) < bench::MEASURED_FRAMES) {
        std::fprintf(stderr, "fewer than %d frames of the race were timed\n", bench::MEASURED_FRAMES);
        return 1;
    }
    bench::report(QStringLiteral("game_frame_horse-race"), bench::median(frames), BUDGET_MS);
    return 0;
}
