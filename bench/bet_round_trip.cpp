// A bet's round trip as the app places it, against a bare POST of the same
// bet to the same server. The app's: the Spin Wheel 12 screen's place() with
// one staged number, from the call to its return (ledger, pipeline, the
// real HTTP transport), real clock, the screen open as a player has it. The
// bare one: the same body (a fresh idempotency key) posted with a plain
// QNetworkAccessManager. Both go to a local game server in this process on
// 127.0.0.1, interleaved one for one, so both see the same machine.
// Goal: the app's median at most three times the bare one's (the budget
// printed is three bare round trips).
#include "bench_app.h"

#include "core/idempotency.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/session.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
constexpr auto SLUG = "spin-wheel-12";
constexpr int BETS = 40;
constexpr double GOAL_RATIO = 3.0;
// Bets made before the timed ones: connections opened, files created.
constexpr int WARMUP_BETS = 3;

// Notes the time place() returned at: the loop may run other work (the
// in-process server's answers to the app's follow-up requests) before the
// bench looks again.
QCoro::Task<> place(QPointer<NumberGameScreen> s, std::shared_ptr<qint64> done_ns, const QElapsedTimer* t) {
    if (s) co_await s->place();
    *done_ns = t->nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);
    // One long betting window: every bet of the run lands in one open round.
    const std::unique_ptr<DevServer> server = bench::local_server(&clock, PLAYER, PASSWORD, 100'000'000, true);
    if (!server) return 1;
    QTemporaryDir dir;
    Services services(bench::options_in(dir.path()));
    if (!bench::sign_in_at(services, server->base_url(), PLAYER, PASSWORD)) return 1;
    Router* router = services.router();
    router->open_game(SLUG);
    auto current = [router] { return qobject_cast<NumberGameScreen*>(router->current_screen()); };
    if (!bench::wait_for([&] { return current() && !current()->chip_list().isEmpty() && current()->accepts_bets(); })) {
        std::fprintf(stderr, "the game screen did not open\n");
        return 1;
    }
    QPointer<NumberGameScreen> s = current();
    const qint64 chip = s->chip_list().first();

    QNetworkAccessManager nam;
    const QUrl bets_url(server->base_url() + QStringLiteral("/api/v1/games/%1/bets").arg(SLUG));
    // The app's own body of its last bet, caught while the ledger holds it
    // (the entry drops it once the server knows the bet).
    QJsonObject body;
    QObject::connect(s->ledger.get(), &BetLedger::changed, &app, [&] {
        for (const LedgerEntry& e : s->ledger->all_entries())
            if (!e.payload.isEmpty()) body = e.payload;
    });
    std::vector<double> app_ms, bare_ms;
    for (int i = 0; i < WARMUP_BETS + BETS; ++i) {
        // The app's bet.
        if (!bench::wait_for([&] { return s && s->accepts_bets() && !s->placing; })) break;
        s->choose_chip(chip);
        s->stage_number(1 + i % 12);
        auto done_ns = std::make_shared<qint64>(-1);
        QElapsedTimer t;
        t.start();
        place(s, done_ns, &t);
        if (!bench::wait_for([&] { return *done_ns >= 0; })) break;
        const double app_one = double(*done_ns) / 1e6;
        if (body.isEmpty()) {
            std::fprintf(stderr, "the app's bet is not in its ledger\n");
            return 1;
        }

        // The same bet, bare.
        body[QStringLiteral("idempotency_key")] = Idempotency::new_key(QStringLiteral("sw"));
        QNetworkRequest req(bets_url);
        req.setRawHeader("Authorization", "Bearer " + services.api()->token.toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        req.setRawHeader("Accept", "application/json");
        t.restart();
        QNetworkReply* reply = nam.post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
        qint64 bare_ns = -1;
        QObject::connect(reply, &QNetworkReply::finished, [&bare_ns, &t] { bare_ns = t.nsecsElapsed(); });
        if (!bench::wait_for([&] { return bare_ns >= 0; })) break;
        const double bare_one = double(bare_ns) / 1e6;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        if (status / 100 != 2) {
            std::fprintf(stderr, "the bare bet was refused: HTTP %d\n", status);
            return 1;
        }
        if (i >= WARMUP_BETS) {
            app_ms.push_back(app_one);
            bare_ms.push_back(bare_one);
        }
    }
    if (int(app_ms.size()) < BETS) {
        std::fprintf(stderr, "only %zu of %d bets finished\n", app_ms.size(), BETS);
        return 1;
    }
    bench::report(QStringLiteral("bet_round_trip"), bench::median(app_ms), GOAL_RATIO * bench::median(bare_ms));
    return 0;
}
