// The cost of reading a 422 answer as its list of field errors grows: 1,000,
// 10,000 and 40,000 fields (the largest about 1.5 MB). The budget of each
// larger size is the smallest one's cost scaled by the fields (with slack for
// noise): the cost must grow no worse than linearly with the fields.
#include "core/api_result.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

// Under AddressSanitizer, freed memory waits in a quarantine whose upkeep
// grows with the memory churned, which would read as superlinear cost here.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:detect_leaks=0"; }

namespace {

constexpr int SIZES[] = {1000, 10000, 40000};
constexpr int RUNS = 9;
// Allowed excess over a straight line, for timing noise.
constexpr double SLACK = 1.5;

// Field names in descending order, so the server's order is not the sorted one.
QString body_of(int fields) {
    QString body = QStringLiteral(R"({"message":"The given data was invalid.","errors":{)");
    for (int i = fields; i > 0; --i) {
        const QString name = QStringLiteral("field_%1").arg(i, 6, 10, QLatin1Char('0'));
        body += QStringLiteral(R"("%1":["The %1 field is required."])").arg(name);
        if (i > 1) body += ',';
    }
    body += QStringLiteral("}}");
    return body;
}

// Median milliseconds of one read.
double read_cost(const QString& body, int fields) {
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        QElapsedTimer t;
        t.start();
        const ApiResult r = ApiResult::from_response(422, body, 0, 0);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (r.field_errors.size() != fields) std::fprintf(stderr, "read %lld fields\n", qlonglong(r.field_errors.size()));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<double> cost;
    for (int n : SIZES) cost.push_back(read_cost(body_of(n), n));
    for (size_t i = 1; i < cost.size(); ++i) {
        const double budget = cost[0] * double(SIZES[i]) / SIZES[0] * SLACK;
        std::printf("bench api_result_errors_%d_fields: median %.3f ms (budget %.3f ms, ratio %.2f)\n", SIZES[i],
                    cost[i], budget, cost[i] / budget);
    }
    return 0;
}
