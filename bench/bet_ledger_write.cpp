// The ledger's costs, on a file-backed ledger in a temporary folder:
//  1. one change with 100 open entries (a bet's intent added, the server's
//     answer to it merged, then its settlement merged), median of every
//     change; budget 1 ms;
//  2. one write (the whole file, written atomically) as the ledger grows to
//     100 and 1000 open bets, against 10 scaled linearly (with slack for
//     noise): the cost must grow no worse than linearly with the entries;
//  3. a bet listing of 2000 rows merged into a ledger of 2000 open bets,
//     once with every row changed and once with none, against the same
//     merge of 200 rows into 200 open bets scaled linearly (with slack):
//     a merge must cost no worse than linearly in the rows and entries. The
//     two sizes are merged in turn, so both see the same machine.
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
#include <functional>
#include <memory>
#include <vector>

// Under AddressSanitizer, freed memory waits in a quarantine whose upkeep
// grows with the memory churned, which would read as superlinear cost here.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:detect_leaks=0"; }

namespace {

constexpr int SIZES[] = {10, 100, 1000};
constexpr int WRITES = 60;
// Allowed excess over a straight line, for timing noise.
constexpr double SLACK = 1.5;
constexpr int SMALL_LISTING_ROWS = 200;
constexpr int LISTING_ROWS = 2000;
constexpr int MERGES = 31;
constexpr int OPEN_ENTRIES = 100;
constexpr int CHANGE_CYCLES = 100;
constexpr double CHANGE_BUDGET_MS = 1.0;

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
        // A new message each time: a real change, so one whole-file write.
        ledger.mark_unknown(probe, QStringLiteral("Connection lost (%1)").arg(i));
        us.push_back(t.nsecsElapsed() / 1000.0);
        if (!ledger.last_save_ok()) std::fprintf(stderr, "write failed\n");
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

QJsonObject server_row(const QString& key, const QString& status) {
    return {{"idempotency_key", key}, {"uuid", "b-" + key}, {"status", status}, {"total_stake", "25.00"},
            {"round", QJsonObject{{"uuid", "r"}, {"round_number", 1}}}};
}

// Median milliseconds of one change of a ledger holding OPEN_ENTRIES open
// bets: a bet's life in three changes (its intent, the server's acceptance,
// its settlement), the settled entry pruned between cycles (untimed) so the
// file stays at OPEN_ENTRIES open bets.
double change_cost(const QString& path) {
    BetLedger ledger(path);
    for (int i = 0; i < OPEN_ENTRIES; ++i)
        ledger.add_intent("spin-wheel-12", "r", "7", 2500, payload(Idempotency::new_key("sw")));
    std::vector<double> ms;
    QElapsedTimer t;
    auto timed = [&](const std::function<void()>& change) {
        t.start();
        change();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!ledger.last_save_ok()) std::fprintf(stderr, "write failed\n");
    };
    for (int c = 0; c < CHANGE_CYCLES; ++c) {
        const QString key = Idempotency::new_key("sw");
        timed([&] { ledger.add_intent("spin-wheel-12", "r", "7", 2500, payload(key)); });
        timed([&] { ledger.apply_server_bet(server_row(key, "pending"), "spin-wheel-12"); });
        timed([&] { ledger.apply_server_bet(server_row(key, "lost"), "spin-wheel-12"); });
        ledger.prune(0);
        QCoreApplication::processEvents();
    }
    if (ledger.open_entries().size() != OPEN_ENTRIES)
        std::fprintf(stderr, "%lld open entries, not %d\n", qlonglong(ledger.open_entries().size()), OPEN_ENTRIES);
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A ledger of `rows` open bets and the listing of every one of them, merged
// once so that the timed merges find them known; `changing` gives every row a
// new round number before each merge.
class MergeCase {
public:
    MergeCase(const QString& path, bool changing, int rows) : _changing(changing) {
        {
            // Filled in memory and written once: one write per intent would
            // cost more than what is measured.
            BetLedger filled;
            for (int i = 0; i < rows; ++i)
                filled.add_intent("spin-wheel-12", "r", "7", 2500, payload(Idempotency::new_key("sw")));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(filled.to_file_data()) < 0)
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        }
        _ledger = std::make_unique<BetLedger>(path);
        for (const LedgerEntry& e : _ledger->all_entries()) {
            _listing.append(QJsonObject{{"idempotency_key", e.key}, {"uuid", "b-" + e.key}, {"status", "pending"},
                                        {"total_stake", "25.00"},
                                        {"round", QJsonObject{{"uuid", "r"}, {"round_number", 1}}}});
        }
        _ledger->apply_server_bets(_listing, "spin-wheel-12");
    }

    // Milliseconds of one merge. The ledger is written after it, as a real
    // merge leaves it.
    double merge() {
        ++_merges;
        if (_changing)
            for (qsizetype i = 0; i < _listing.size(); ++i) {
                QJsonObject row = _listing[i].toObject();
                row["round"] = QJsonObject{{"uuid", "r"}, {"round_number", _merges + 1}};
                _listing[i] = row;
            }
        QElapsedTimer t;
        t.start();
        _ledger->apply_server_bets(_listing, "spin-wheel-12");
        const double ms = t.nsecsElapsed() / 1e6;
        _ledger->save();
        return ms;
    }

private:
    bool _changing;
    int _merges = 0;
    std::unique_ptr<BetLedger> _ledger;
    QJsonArray _listing;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const double change = change_cost(dir.filePath(QStringLiteral("bets_change.json")));
    std::printf("bench bet_ledger_change_%d_open: median %.3f ms (budget %.3f ms, ratio %.2f)\n", OPEN_ENTRIES,
                change, CHANGE_BUDGET_MS, change / CHANGE_BUDGET_MS);
    std::fflush(stdout);

    std::vector<double> cost;
    for (int n : SIZES) cost.push_back(write_cost(dir.filePath(QStringLiteral("bets_%1.json").arg(n)), n));
    for (size_t i = 1; i < cost.size(); ++i) {
        // The budget: the smallest ledger's write scaled by the entries, with slack.
        const double budget_ms = cost[0] / 1000.0 * double(SIZES[i]) / SIZES[0] * SLACK;
        const double ms = cost[i] / 1000.0;
        std::printf("bench bet_ledger_write_%d_entries: median %.3f ms (budget %.3f ms, ratio %.2f)\n", SIZES[i], ms,
                    budget_ms, ms / budget_ms);
    }
    std::fflush(stdout);

    for (const bool changing : {true, false}) {
        const QString name = QStringLiteral("bets_merge_%1_%2.json").arg(changing);
        MergeCase small_case(dir.filePath(name.arg(SMALL_LISTING_ROWS)), changing, SMALL_LISTING_ROWS);
        MergeCase large_case(dir.filePath(name.arg(LISTING_ROWS)), changing, LISTING_ROWS);
        // Interleaved, one for one, so both sizes see the same machine.
        std::vector<double> small_ms, large_ms;
        for (int m = 0; m < MERGES; ++m) {
            small_ms.push_back(small_case.merge());
            large_ms.push_back(large_case.merge());
        }
        const double small = median(small_ms);
        const double large = median(large_ms);
        const double budget = small * double(LISTING_ROWS) / SMALL_LISTING_ROWS * SLACK;
        std::printf("bench bet_ledger_merge_%s: median %.3f ms (budget %.3f ms, ratio %.2f)\n",
                    changing ? "changed" : "unchanged", large, budget, large / budget);
    }
    // A budget missed shows in its ratio; a failure is only a bench that could not measure.
    return 0;
}
