// Cost of one frame of the interface-kit gallery with every effect running
// at quality HIGH, as a ratio to the 16.7 ms frame of a 60 Hz display.
//
// Each frame steps the app's clock by one frame (animations, sheen, bursts,
// the emblem and the ring pulse move) and repaints the whole gallery into an
// image, as the stage does in software. Qt's raster engine spreads large
// fills over a thread pool, so a busy machine reads slower.

#include "bench_app.h"
#include "kit_gallery.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/services.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/timer_ring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int WARMUP_FRAMES = 30;
constexpr int FRAMES = 240;

FrameStats run(Clock& clock, Services& services, KitGallery* gallery, bool effects) {
    Stage* stage = services.router()->stage();
    const QSize size = stage->content_size();
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    Fx* fx = services.fx();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < WARMUP_FRAMES + FRAMES; ++i) {
        if (effects) {
            // Something new every few frames, as a busy game screen would.
            if (i % 30 == 0) {
                fx->burst(gallery->effects_layer, QPointF(300 + (i * 37) % 900, 700), "gold", 36);
                fx->burst(gallery->effects_layer, QPointF(800, 400), "confetti", 48);
                fx->burst(gallery->effects_layer, QPointF(1300, 900), "coins", 24);
                if (!gallery->chips.isEmpty()) fx->pop(gallery->chips.first());
                services.router()->toast(QStringLiteral("Bets are open for this round."));
            }
            if (i % 60 == 0)
                for (TimerRing* ring : gallery->rings)
                    ring->set_state(0.5, QString::number(9 - (i / 60) % 9), "closing", ring->color(), true);
        }
        timer.start();
        clock.advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
        QPainter p(&frame);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        stage->scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
        p.end();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i >= WARMUP_FRAMES) times.push_back(ms);
    }
    return FrameStats::of(std::move(times));
}
}  // namespace

int main(int argc, char** argv) {
    BenchApp bench(argc, argv);
    Clock& clock = bench.clock;
    Services& services = bench.services;
    services.wallet()->set_balance(1248000);

    Stage* stage = services.router()->stage();
    const QSize size(KitGallery::WIDTH, KitGallery::HEIGHT);
    stage->set_base_size(size, Stage::Aspect::KEEP);
    stage->resize(size);
    // Not shown: the frame below is the only paint, as the stage's own would be.
    auto* gallery = new KitGallery;
    stage->set_screen(gallery);
    for (int i = 0; i < 60; ++i) {
        clock.advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
    }

    const FrameStats still = run(clock, services, gallery, false);
    const FrameStats busy = run(clock, services, gallery, true);
    std::printf("gallery %dx%d, quality HIGH, software rendering\n", size.width(), size.height());
    std::printf("  ambient only : %6.2f ms/frame (p95 %6.2f)  = %.2f x the 16.7 ms frame\n", still.mean_ms,
                still.p95_ms, still.mean_ms / FRAME_BUDGET_MS);
    std::printf("  all effects  : %6.2f ms/frame (p95 %6.2f)  = %.2f x the 16.7 ms frame\n", busy.mean_ms,
                busy.p95_ms, busy.mean_ms / FRAME_BUDGET_MS);
    return 0;
}
