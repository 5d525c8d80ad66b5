// The cost of reading a 422 answer as its list of field errors grows: 1,000,
// 10,000 and 40,000 fields (the largest about 1.5 MB). Each size is a ratio
// to the smallest; the cost must grow no worse than linearly with the fields.
#include "core/api_result.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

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

// Median milliseconds of parsing the same text as a JSON document, for scale.
double parse_cost(const QString& body) {
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        QElapsedTimer t;
        t.start();
        const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!doc.isObject()) std::fprintf(stderr, "not an object\n");
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<double> cost;
    for (int n : SIZES) {
        const QString body = body_of(n);
        cost.push_back(read_cost(body, n));
        std::printf("%6d fields, %8.1f kB: %9.2f ms per read, %9.2f ms to parse the JSON alone\n", n,
                    body.toUtf8().size() / 1024.0, cost.back(), parse_cost(body));
    }
    bool linear = true;
    for (size_t i = 1; i < cost.size(); ++i) {
        const double ratio = cost[i] / cost[0];
        const double bound = double(SIZES[i]) / SIZES[0] * SLACK;
        std::printf("bench api_result_errors %d fields: ratio to %d fields %.2f (linear bound %.0f)\n", SIZES[i],
                    SIZES[0], ratio, bound);
        if (ratio > bound) linear = false;
    }
    std::printf("%s\n", linear ? "grows no worse than linearly" : "GROWS FASTER THAN LINEARLY");
    return linear ? 0 : 1;
}
