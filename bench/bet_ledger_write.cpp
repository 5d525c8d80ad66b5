// The cost of one ledger write (the whole file, written atomically) as the
// ledger grows: 10, 100 and 1000 open bets. Each size is a ratio to the
// smallest; the cost must grow no worse than linearly with the entries.
// Then a bet listing of 2000 rows merged into a ledger of 2000 open bets,
// once with every row changed and once with none, against the cost of one
// write of that ledger.
#include "core/bet_ledger.h"
#include "core/idempotency.h"
#include "core/points.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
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
constexpr int LISTING_ROWS = 2000;
constexpr int MERGES = 15;
// Budgets of a listing's merge, in whole-file writes of the same ledger: a
// changed listing is one write and the reading of its rows; an unchanged
// one writes nothing.
constexpr double MERGE_WRITES_CHANGED = 1.5;
constexpr double MERGE_WRITES_UNCHANGED = 0.5;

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

struct MergeCost {
    double merge_ms;
    double write_ms;  // one whole write of the same ledger, measured in turn with the merges
};

// Medians of merging a listing of every bet in the ledger and of one write
// of it; `changing` gives every row a new round number each time.
MergeCost merge_cost(const QString& path, bool changing) {
    {
        // Filled in memory and written once: one write per intent would
        // cost more than what is measured.
        BetLedger filled;
        for (int i = 0; i < LISTING_ROWS; ++i)
            filled.add_intent("spin-wheel-12", "r", "7", 2500, payload(Idempotency::new_key("sw")));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(filled.to_file_data()) < 0)
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    }
    BetLedger ledger(path);
    QJsonArray listing;
    for (const LedgerEntry& e : ledger.all_entries()) {
        listing.append(QJsonObject{{"idempotency_key", e.key}, {"uuid", "b-" + e.key}, {"status", "pending"},
                                   {"total_stake", "25.00"},
                                   {"round", QJsonObject{{"uuid", "r"}, {"round_number", 1}}}});
    }
    ledger.apply_server_bets(listing, "spin-wheel-12");
    std::vector<double> merges, writes;
    for (int m = 0; m < MERGES; ++m) {
        if (changing)
            for (qsizetype i = 0; i < listing.size(); ++i) {
                QJsonObject row = listing[i].toObject();
                row["round"] = QJsonObject{{"uuid", "r"}, {"round_number", m + 2}};
                listing[i] = row;
            }
        QElapsedTimer t;
        t.start();
        ledger.apply_server_bets(listing, "spin-wheel-12");
        merges.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        ledger.save();
        writes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(merges.begin(), merges.end());
    std::sort(writes.begin(), writes.end());
    return {merges[merges.size() / 2], writes[writes.size() / 2]};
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
    std::fflush(stdout);

    bool in_budget = true;
    for (const bool changing : {true, false}) {
        const MergeCost c = merge_cost(dir.filePath(QStringLiteral("bets_merge_%1.json").arg(changing)), changing);
        const double budget = c.write_ms * (changing ? MERGE_WRITES_CHANGED : MERGE_WRITES_UNCHANGED);
        std::printf("bench bet_ledger_merge_%s: median %.1f ms (budget %.1f ms, ratio %.2f)\n",
                    changing ? "changed" : "unchanged", c.merge_ms, budget, c.merge_ms / budget);
        if (c.merge_ms > budget) in_budget = false;
    }
    return linear && in_budget ? 0 : 1;
}
