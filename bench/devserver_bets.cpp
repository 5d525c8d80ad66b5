// Bets accepted per second by the local game server over loopback, as a ratio
// to a no-op route (GET /ping) of the same server in the same run. Both are
// driven the same way: one QNetworkAccessManager with a fixed number of
// requests in flight, real time.
#include "bench_app.h"

#include "core/idempotency.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <functional>

namespace {

constexpr int REQUESTS = 3000;
constexpr int IN_FLIGHT = 6;  // Qt's connections per host
constexpr auto SLUG = "spin-wheel-12";

struct Run {
    int ok = 0;
    int failed = 0;
    double seconds = 0;
    double per_second() const { return seconds > 0 ? ok / seconds : 0; }
};

// Keeps IN_FLIGHT requests going until `total` have finished.
Run drive(QNetworkAccessManager& nam, int total, const std::function<QNetworkReply*()>& send,
          int expected_status) {
    Run run;
    int started = 0, finished = 0;
    QEventLoop loop;
    std::function<void()> next = [&]() {
        if (started >= total) return;
        ++started;
        QNetworkReply* reply = send();
        QObject::connect(reply, &QNetworkReply::finished, [&, reply]() {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            (status == expected_status ? run.ok : run.failed)++;
            reply->deleteLater();
            if (++finished == total) loop.quit();
            else next();
        });
    };
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < IN_FLIGHT; ++i) next();
    loop.exec();
    run.seconds = timer.nsecsElapsed() / 1e9;
    Q_UNUSED(nam);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);

    DevServerConfig config;
    config.accounts = {DevAccount{"bench", "bench-pass-0001", "player", "Bench", 100'000'000}};
    // One long betting window, so every bet of the run lands in one open round.
    config.set_schedule_for_all(DevSchedule{3600 * 1000, 1000, 1000});
    DevServer server(config, &clock);
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    const QString token = server.issue_token("bench");
    const QString round = server.call("GET", QString("/games/%1/current-round").arg(SLUG), {}, token)
                              .object().value("round").toObject().value("uuid").toString();
    const QString base = server.base_url() + "/api/v1";
    QNetworkAccessManager nam;

    auto ping = [&]() {
        QNetworkRequest req(QUrl(base + "/ping"));
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return nam.get(req);
    };
    int n = 0;
    auto bet = [&]() {
        QNetworkRequest req(QUrl(base + QString("/games/%1/bets").arg(SLUG)));
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QJsonObject body{{"round_uuid", round},
                               {"bet_type", "single_number"},
                               {"selection", QString::number(++n % 12 + 1)},
                               {"amount", "10.00"},
                               {"idempotency_key", Idempotency::new_key("sw")}};
        return nam.post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
    };

    drive(nam, 200, ping, 200);  // warm up the connections
    const Run noop = drive(nam, REQUESTS, ping, 200);
    const Run bets = drive(nam, REQUESTS, bet, 201);

    if (bets.failed || noop.failed) {
        std::fprintf(stderr, "%d bets and %d no-op requests failed\n", bets.failed, noop.failed);
        return 1;
    }
    bench::report_rate(QStringLiteral("devserver_bets_per_second_against_noop"), bets.per_second(), noop.per_second());
    return 0;
}
