// Cost of one frame of Ping Pong's reveal stage while the animal performs
// (its entrance, call and idle) at quality HIGH, as a ratio to the 16.7 ms
// frame of a 60 Hz display: the stage at the game screen's view size and
// over a whole 1280 x 720 window (the preview screen).
//
// Each frame steps the app's clock by one frame and repaints the stage (its
// baked back layer, the performer's sheet cell and the live front layer)
// into an image, as the window does in software.

#include "bench_app.h"
#include "engine/clock.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "services/fx.h"
#include "services/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int FRAMES = 600;

FrameStats run(Clock& clock, QSize size) {
    PingPongStage stage;
    stage.resize(size);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    QElapsedTimer timer;
    int n = 0;
    for (int i = 0; i < FRAMES; ++i) {
        // A new animal every 2.5 s: entrance, call and idle each get their frames.
        if (i % 150 == 0) stage.reveal(++n % 12 + 1);
        timer.start();
        clock.advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
        QPainter p(&frame);
        stage.render(&p);
        p.end();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (stage.performer->phase != AnimalReveal::Phase::NONE) times.push_back(ms);
    }
    return FrameStats::of(std::move(times));
}
}  // namespace

int main(int argc, char** argv) {
    BenchApp bench(argc, argv);
    Clock& clock = bench.clock;

    std::printf("Ping Pong reveal stage, quality HIGH, software rendering, performer animating\n");
    for (QSize size : {QSize(500, 540), QSize(1280, 720)}) {
        const FrameStats r = run(clock, size);
        std::printf("  %4dx%-4d : %6.2f ms/frame (p95 %6.2f, %d frames)  = %.2f x the 16.7 ms frame\n", size.width(),
                    size.height(), r.mean_ms, r.p95_ms, r.measured, r.mean_ms / FRAME_BUDGET_MS);
    }
    return 0;
}
