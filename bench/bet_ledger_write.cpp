// The cost of one ledger write (the whole file, written atomically) as the
// ledger grows: 10, 100 and 1000 open bets. Each size is a ratio to the
// smallest; the cost must grow no worse than linearly with the entries.
#include "core/bet_ledger.h"
#include "core/idempotency.h"
#include "core/points.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Under AddressSanitizer, freed memory waits in a quarantine whose upkeep
// grows with the memory churned, which would read as superlinear cost here.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:detect_leaks=0"; }

namespace {

constexpr int SIZES[] = {10, 100, 1000};
constexpr int WRITES = 60;
// Allowed excess over a straight line, for timing noise.
constexpr double SLACK = 1.5;

QJsonObject payload(const QString& key) {
    return {{"round_uuid", "0f8e2c4a-6b1d-4e3f-9a7c-5d2b8e1f4a6c"}, {"bet_type", "single_number"},
            {"selection", "7"}, {"amount", Points::to_api(2500)}, {"idempotency_key", key}};
}

// Median microseconds of one change (one file write) with `entries` open bets.
double write_cost(const QString& path, int entries) {
    BetLedger ledger(path);
    for (int i = 0; i < entries; ++i) {
        const QString key = Idempotency::new_key("sw");
        ledger.add_intent("spin-wheel-12", "r", "7", 2500, payload(key));
    }
    std::vector<double> us;
    const QString probe = Idempotency::new_key("sw");
    ledger.add_intent("spin-wheel-12", "r", "7", 2500, payload(probe));
    for (int i = 0; i < WRITES; ++i) {
        QElapsedTimer t;
        t.start();
        ledger.mark_unknown(probe);  // one change, one whole-file write
        us.push_back(t.nsecsElapsed() / 1000.0);
        if (!ledger.last_save_ok()) std::fprintf(stderr, "write failed\n");
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<double> cost;
    for (int n : SIZES) cost.push_back(write_cost(dir.filePath(QStringLiteral("bets_%1.json").arg(n)), n));

    bool linear = true;
    for (size_t i = 0; i < cost.size(); ++i) {
        const double ratio = cost[i] / cost[0];
        const double bound = double(SIZES[i]) / SIZES[0] * SLACK;
        std::printf("%5d entries: %9.1f us per write, ratio to %d entries %.2f (linear bound %.0f)\n", SIZES[i],
                    cost[i], SIZES[0], ratio, bound);
        if (ratio > bound) linear = false;
    }
    for (size_t i = 1; i < cost.size(); ++i)
        std::printf("x%d entries -> x%.2f cost\n", SIZES[i] / SIZES[i - 1], cost[i] / cost[i - 1]);
    std::printf("%s\n", linear ? "grows no worse than linearly" : "GROWS FASTER THAN LINEARLY");
    return linear ? 0 : 1;
}
