// The per-frame cost of an idle game screen's round loop (a round in
// betting, nothing arriving, nothing painted): the clock's tick with the
// screen on it, less the same clock's empty tick in the same run, as a share
// of the 16.7 ms frame.
#include "bench_app.h"

#include "core/iso_time.h"
#include "engine/clock.h"
#include "games/kit/screen/game_scene_base.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FRAMES = 20000;
constexpr int RUNS = 7;

// A game screen that does nothing of its own.
class IdleScreen : public GameSceneBase {
public:
    IdleScreen() : GameSceneBase(QStringLiteral("spin-wheel-12")) {}
};

// Median nanoseconds per frame over RUNS runs of FRAMES frames.
double frame_cost(Clock& clock) {
    std::vector<double> ns;
    for (int r = 0; r < RUNS; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < FRAMES; ++i) clock.advance(Clock::FRAME_MS);
        ns.push_back(double(t.nsecsElapsed()) / FRAMES);
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);

    const double empty = frame_cost(clock);

    // No services: the screen runs its frames but never polls.
    IdleScreen screen;
    screen.ready();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 span = qint64(RUNS) * FRAMES * Clock::FRAME_MS * 4;
    const QJsonObject body{
        {"server_now", IsoTime::to_iso(now)},
        {"game", QJsonObject{{"minimum_bet", "10.00"}, {"maximum_bet", "500.00"}}},
        {"round", QJsonObject{{"uuid", "r1"}, {"round_number", 1}, {"status", "open"},
                              {"starts_at", IsoTime::to_iso(now)}, {"bet_closes_at", IsoTime::to_iso(now + span)},
                              {"ends_at", IsoTime::to_iso(now + span + 5000)}}},
    };
    const ApiResult reply = ApiResult::from_response(200, QString::fromUtf8(QJsonDocument(body).toJson()),
                                                     clock.ticks_msec(), clock.ticks_msec());
    screen._apply_current_round(reply);
    clock.advance(Clock::FRAME_MS);
    if (screen.phase != RoundPhase::BETTING) {
        std::fprintf(stderr, "the round is not in betting\n");
        return 1;
    }
    const double idle = frame_cost(clock);

    bench::report(QStringLiteral("idle_game_screen_tick"), (idle - empty) / 1e6, bench::FRAME_BUDGET_MS);
    return 0;
}
