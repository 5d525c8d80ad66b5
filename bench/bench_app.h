#pragma once

// What the benches start from: a headless application, a manual clock, the
// app's services at quality HIGH in a throw-away data folder, and the one
// way every bench times a frame and prints its line.

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/services.h"
#include "services/session.h"

#include "paint_profile.h"
#include "region_count.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bench {

// Frames each measurement throws away first (caches filled at the new
// scale, glyphs rasterised) and the fewest it takes the median of.
constexpr int WARMUP_FRAMES = 20;
constexpr int MEASURED_FRAMES = 90;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;

inline void headless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
}

// A developer build's switches, so an optimized (release) build of a bench
// may talk plain HTTP to the local server on loopback.
inline Services::Options options_in(const QString& data_dir) {
    Services::Options options;
    options.config.data_dir = data_dir;
    options.config.features.dev_server = true;
    options.config.features.debug_build = true;
    return options;
}

// Runs the event loop, as the app's does, until pred holds; false on time-out.
inline bool wait_for(const std::function<bool()>& pred, int max_ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > max_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

namespace detail {
inline QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}
}  // namespace detail

// Points the app at the local server and signs in; false, said on stderr,
// when either fails.
// Runs this bench again for each of the arguments, one process each, so
// that none inherits another's timers, caches or peak memory. Fails when one did.
inline int run_each_apart(int argc, char** argv, const QStringList& each) {
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString& arg : each) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {arg});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) ++failed;
    }
    return failed ? 1 : 0;
}

// The local game server a bench signs in to, on a free loopback port: one
// player with the given balance, and with one_long_window one hour-long
// betting window, so that every bet of a run lands in one open round. Null,
// and said, when it cannot listen.
inline std::unique_ptr<DevServer> local_server(Clock* clock, const char* player, const char* password,
                                               qint64 balance, bool one_long_window = false) {
    DevServerConfig config;
    config.accounts = {DevAccount{player, password, "player", "Asha Verma", balance}};
    if (one_long_window) config.set_schedule_for_all(DevSchedule{3600 * 1000, 1000, 1000});
    auto server = std::make_unique<DevServer>(config, clock);
    if (!server->listen(0)) {
        std::fprintf(stderr, "the local game server did not start\n");
        return nullptr;
    }
    return server;
}

inline bool sign_in_at(Services& services, const QString& base_url, const char* player, const char* password) {
    if (const QString bad = services.config()->set_base_url(base_url); !bad.isEmpty()) {
        std::fprintf(stderr, "server address refused: %s\n", qPrintable(bad));
        return false;
    }
    auto signed_in = std::make_shared<std::optional<QString>>();
    detail::keep_text(services.session()->sign_in(player, password), signed_in);
    if (!wait_for([&] { return signed_in->has_value(); }) || !signed_in->value().isEmpty()) {
        std::fprintf(stderr, "sign-in failed\n");
        return false;
    }
    return true;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The one line of a goal with a budget; a ratio above 1 misses it.
inline void report(const QString& name, double median_ms, double budget_ms) {
    std::printf("bench %s: median %.4g ms (budget %.4g ms, ratio %.3g)\n", qPrintable(name), median_ms, budget_ms,
                budget_ms > 0 ? median_ms / budget_ms : 0.0);
    std::fflush(stdout);
}

// The one line of a rate against a reference rate.
inline void report_rate(const QString& name, double per_second, double reference_per_second) {
    std::printf("bench %s: %.0f/s against %.0f/s (ratio %.3g)\n", qPrintable(name), per_second,
                reference_per_second, reference_per_second > 0 ? per_second / reference_per_second : 0.0);
    std::fflush(stdout);
}

// What runs between two frames and is not the frame: replies from the
// loopback server, queued calls, widgets deleted later.
inline void between_frames() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One displayed frame, timed: the clock's tick (motion, timers, animations),
// then the paint of what the tick dirtied into the window's backing store
// and its flush, as the event loop does for a shown window: the screen's
// update request hands its dirty parts to the proxy, the scene gathers its
// dirty items into the viewport's update region (a queued call), and the
// window's update request paints that region. repaint() would paint the
// whole viewport instead; grab() or render() would paint into a fresh image
// instead of the window's own store and skip the flush.
// BENCH_FULL_REPAINT set paints the whole viewport each frame instead, to
// compare with figures taken that way. BENCH_CPU_TIME set times the frame in
// the process's processor time (every thread's) instead of the wall clock,
// which other work on a loaded machine stretches.
inline double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double timed_frame(Clock& clock, Stage* stage) {
    static const bool full = qEnvironmentVariableIsSet("BENCH_FULL_REPAINT");
    static const bool cpu = qEnvironmentVariableIsSet("BENCH_CPU_TIME");
    if (PaintProfile* profile = PaintProfile::active()) ++profile->frames;
    QElapsedTimer t;
    t.start();
    const double start = cpu ? process_cpu_ms() : 0.0;
    auto spent = [&] { return cpu ? process_cpu_ms() - start : double(t.nsecsElapsed()) / 1e6; };
    clock.advance(Clock::FRAME_MS);
    if (full) {
        stage->viewport()->repaint();
        return spent();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(stage->scene(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return spent();
}

}  // namespace bench

class BenchApp {
public:
    BenchApp(int& argc, char** argv)
        : app(headless(argc), argv), clock(Clock::Mode::Manual), services(bench::options_in(dir.path())) {
        services.fx()->set_quality(Fx::HIGH);
    }

    QApplication app;
    bench::PaintProfile paint_profile;
    bench::RegionCount region_count;
    QTemporaryDir dir;
    Clock clock;
    Services services;

private:
    static int& headless(int& argc) {
        bench::headless();
        return argc;
    }
};
