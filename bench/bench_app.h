#pragma once

// What the widget benches start from: a headless application, a manual
// clock, and the app's services at quality HIGH in a throw-away data folder.

#include "engine/clock.h"
#include "services/fx.h"
#include "services/services.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

class BenchApp {
public:
    BenchApp(int& argc, char** argv)
        : app(headless(argc), argv), clock(Clock::Mode::Manual), services(options_in(dir)) {
        services.fx()->set_quality(Fx::HIGH);
    }

    QApplication app;
    QTemporaryDir dir;
    Clock clock;
    Services services;

private:
    static int& headless(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
        return argc;
    }
    static Services::Options options_in(const QTemporaryDir& d) {
        Services::Options options;
        options.config.data_dir = d.path();
        return options;
    }
};

// Mean and 95th percentile of a run of frame times, in ms.
struct FrameStats {
    double mean_ms = 0, p95_ms = 0;
    int measured = 0;

    static FrameStats of(std::vector<double> times) {
        if (times.empty()) return {};
        double sum = 0;
        for (double t : times) sum += t;
        std::sort(times.begin(), times.end());
        return {sum / double(times.size()), times[size_t(double(times.size()) * 0.95)], int(times.size())};
    }
};
