// Game-kit frame costs, each as a ratio to the 16.7 ms of a 60 Hz frame:
//  1. the gullak burst at its busiest (just after it shatters) at quality
//     HIGH: one step of its pieces and one full 1280x720 paint;
//  2. the result history strip of ten balls: one sync of unchanged results
//     (which must not rebuild) and one paint.
#include "bench_app.h"
#include "engine/clock.h"
#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/screen/result_history_row.h"
#include "services/fx.h"
#include "services/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double FRAME_MS = 1000.0 / 60.0;

// The median of n calls after one untimed call.
template <typename F>
double per_call_ms(int n, F&& fn) {
    fn();
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return bench::median(ms);
}

void settle(Clock& clock, int ms) {
    for (int t = 0; t < ms; t += Clock::FRAME_MS) {
        QCoreApplication::processEvents();
        clock.advance(Clock::FRAME_MS);
    }
}
}  // namespace

int main(int argc, char** argv) {
    BenchApp bench(argc, argv);
    Clock& clock = bench.clock;

    QWidget window;
    window.resize(1280, 720);
    window.show();

    // 1. The burst, 50 ms after it shatters: every shard, crumb and coin in flight.
    {
        auto* burst = new GullakBurst(&window);
        burst->play(2500, QJsonObject{{"total_cents", 10000}, {"players", 4}, {"round_number", 812}});
        settle(clock, 1700);
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        auto one = [&]() {
            burst->step(1.0 / 60.0);
            frame.fill(Qt::black);
            QPainter p(&frame);
            burst->render(&p);
        };
        one();
        const double ms = per_call_ms(bench::MEASURED_FRAMES, one);
        bench::report(QStringLiteral("gullak_burst_frame_1280x720"), ms, FRAME_MS);
        delete burst;
    }

    // 2. The history strip.
    {
        auto* strip = new ResultHistoryRow(&window);
        strip->show();
        strip->resize(strip->minimumSize());
        QJsonArray rows;
        for (int i = 0; i < 20; ++i)
            rows.append(QJsonObject{{"uuid", QStringLiteral("r%1").arg(i)},
                                    {"round", QJsonObject{{"uuid", QStringLiteral("u%1").arg(i)}, {"round_number", 900 - i}}},
                                    {"winning_outcome", QJsonObject{{"code", QString::number(1 + i % 10)}}}});
        strip->sync(rows);
        QImage frame(strip->size(), QImage::Format_ARGB32_Premultiplied);
        auto one = [&]() {
            strip->sync(rows);
            frame.fill(Qt::black);
            QPainter p(&frame);
            strip->render(&p);
        };
        one();
        const double ms = per_call_ms(200, one);
        if (strip->rebuilds > 1) std::fprintf(stderr, "the strip rebuilt %d times for unchanged results\n", strip->rebuilds);
        bench::report(QStringLiteral("history_strip_sync_and_frame"), ms, FRAME_MS);
    }
    return 0;
}
