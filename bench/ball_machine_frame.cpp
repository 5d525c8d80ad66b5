// One frame of the Zediz 12 Eduv machine while it mixes, at quality HIGH and
// at the size it has on the game screen (560x520): the physics of the frame
// plus a full repaint of the view, as a share of the 16.7 ms frame budget.

#include "bench_app.h"
#include "engine/clock.h"
#include "games/lucky_ball/ball_machine_view.h"
#include "services/fx.h"
#include "services/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int FRAMES = 300;
constexpr int RUNS = 7;
const QSize VIEW{560, 520};

}  // namespace

int main(int argc, char** argv) {
    BenchApp bench(argc, argv);
    Clock& clock = bench.clock;
    BallMachineView view;
    view.resize(VIEW);
    view.start_spin();
    clock.advance(2000);

    QImage target(VIEW, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> physics, total;
    for (int r = 0; r < RUNS; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < FRAMES; ++i) clock.advance(Clock::FRAME_MS);
        physics.push_back(double(t.nsecsElapsed()) / FRAMES / 1e6);
        t.restart();
        for (int i = 0; i < FRAMES; ++i) {
            clock.advance(Clock::FRAME_MS);
            view.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        total.push_back(double(t.nsecsElapsed()) / FRAMES / 1e6);
    }
    std::sort(physics.begin(), physics.end());
    std::sort(total.begin(), total.end());
    const double step_ms = physics[physics.size() / 2];
    const double frame_ms = total[total.size() / 2];
    std::printf("machine mixing, quality HIGH, %dx%d\n", VIEW.width(), VIEW.height());
    std::printf("physics and update:  %7.3f ms per frame\n", step_ms);
    std::printf("with a full repaint: %7.3f ms per frame\n", frame_ms);
    std::printf("ratio to the 16.7 ms frame: %.3f\n", frame_ms / FRAME_MS);
    return view.state() == GameView::State::SPINNING ? 0 : 1;
}
