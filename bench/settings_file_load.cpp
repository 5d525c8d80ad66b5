// Reading the settings file: a file of 40,000 keys (under the size limit)
// against one of 1,000 scaled linearly, with slack for noise. A key is
// found by name, so the cost must grow no worse than linearly with the keys.
#include "engine/settings_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int SMALL_KEYS = 1000;
constexpr int LARGE_KEYS = 40000;
constexpr int SMALL_RUNS = 61;
constexpr int LARGE_RUNS = 9;
// Allowed excess over a straight line, for timing noise.
constexpr double SLACK = 1.5;

bool write_settings(const QString& path, int keys) {
    QByteArray data = "[prefs]\nsound=true\n";
    for (int i = 0; i < keys; ++i) data += "seen_" + QByteArray::number(i) + "=\"r" + QByteArray::number(i) + "\"\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Median milliseconds of one load of the file.
double load_cost(const QString& path, int runs, int keys) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        SettingsFile s;
        QElapsedTimer t;
        t.start();
        const bool ok = s.load(path);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!ok || s.keys("prefs").size() != keys + 1) std::fprintf(stderr, "%s did not load whole\n", qPrintable(path));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.cfg"));
    const QString large = dir.filePath(QStringLiteral("large.cfg"));
    if (!write_settings(small, SMALL_KEYS) || !write_settings(large, LARGE_KEYS)) return 1;
    const double small_ms = load_cost(small, SMALL_RUNS, SMALL_KEYS);
    const double large_ms = load_cost(large, LARGE_RUNS, LARGE_KEYS);
    const double budget = small_ms * double(LARGE_KEYS) / SMALL_KEYS * SLACK;
    std::printf("bench settings_file_load_%d_keys: median %.3f ms (budget %.3f ms, ratio %.2f)\n", LARGE_KEYS, large_ms,
                budget, large_ms / budget);
    return 0;
}
