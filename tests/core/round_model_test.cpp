/*
 * Pins down how a round's JSON becomes a record, how that record and a time give a phase, when the
 * round timer raises its signals, and how the server clock is anchored. Times are passed in by
 * hand or come from a manual clock, so apart from the unsynced wall-clock test no result depends
 * on real time. The timer tests call set_round first, then tick, and compare the signals
 * collected. The clock tests offer a server time with its start and end ticks and read the outcome
 * through now_ms.
 */
#include "core/iso_time.h"
#include "core/round_phase.h"
#include "core/round_record.h"
#include "core/round_timer.h"
#include "core/server_clock.h"
#include "engine/clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr qint64 T0 = 1'700'000'000'000;

// A negative time leaves its key out of the object, which is how the phase table builds rounds
// with an unknown start, close or end. The times pass through ISO text and parse, so the table
// relies on that round trip being exact.
RoundRecord round_of(const QString& status, qint64 starts, qint64 closes, qint64 ends) {
    QJsonObject o{{"uuid", "r1"}, {"round_number", 7}, {"status", status}};
    if (starts >= 0) o.insert("starts_at", IsoTime::to_iso(starts));
    if (closes >= 0) o.insert("bet_closes_at", IsoTime::to_iso(closes));
    if (ends >= 0) o.insert("ends_at", IsoTime::to_iso(ends));
    return RoundRecord::parse(o);
}

}  // namespace

TEST(RoundRecord, ParsesLenientlyAndNeverFails) {
    const QJsonObject o = QJsonDocument::fromJson(R"({
        "uuid": "abc", "round_number": "12", "status": "open",
        "starts_at": "2024-01-01T00:00:00Z", "bet_closes_at": "2024-01-01T00:00:30.500Z",
        "ends_at": 17, "server_seed_hash": "ff", "details": {"multiplier": "10"}})").object();
    const RoundRecord r = RoundRecord::parse(o);
    EXPECT_FALSE(r.is_empty());
    EXPECT_EQ(r.uuid, "abc");
    EXPECT_EQ(r.round_number, 12);
    EXPECT_EQ(r.starts_ms, IsoTime::parse_ms(QStringLiteral("2024-01-01T00:00:00Z")));
    EXPECT_EQ(r.closes_ms - r.starts_ms, 30500);
    EXPECT_EQ(r.ends_ms, -1);  // a number is not a time
    EXPECT_EQ(r.details.value("multiplier").toString(), "10");
    EXPECT_TRUE(r.result_status.isEmpty());

    // Text and numbers are read differently: the text "1.5" is not a whole number and falls back
    // to 0, while the number 4.9 below is cut to 4. Wrong types in some fields do not make the
    // record empty.
    const RoundRecord odd = RoundRecord::parse(QJsonObject{{"round_number", "1.5"}, {"details", "x"}, {"uuid", 3}});
    EXPECT_FALSE(odd.is_empty());
    EXPECT_EQ(odd.round_number, 0);
    EXPECT_EQ(odd.uuid, "3");
    EXPECT_TRUE(odd.details.isEmpty());
    EXPECT_EQ(RoundRecord::parse(QJsonObject{{"round_number", 4.9}}).round_number, 4);

    for (const QJsonValue& v : {QJsonValue(), QJsonValue("round"), QJsonValue(QJsonArray{1})})
        EXPECT_TRUE(RoundRecord::parse(v).is_empty());
}

TEST(RoundPhase, ComputesThePhaseAtItsBoundaries) {
    const qint64 starts = T0, closes = T0 + 30000, ends = T0 + 40000;
    // The times come last and have defaults, so a row spells them out only when one is missing,
    // marked by -1.
    struct Case {
        const char* status;
        qint64 now;
        bool has_result;
        RoundPhase::Phase phase;
        qint64 starts = T0, closes = T0 + 30000, ends = T0 + 40000;
    };
    // A boundary belongs to the later phase: T0 + 24999 is still betting, T0 + 25000 is the last
    // call and T0 + 30000 is locked. Settled and void hold whatever the time, a result in hand
    // does not lift result_pending out of drawing, and an unknown status gives no round.
    const Case cases[] = {
        {"open", closes - 5001, false, RoundPhase::BETTING},
        {"open", closes - 5000, false, RoundPhase::CLOSING},
        {"open", closes - 1, false, RoundPhase::CLOSING},
        {"open", closes, false, RoundPhase::LOCKED},  // the server still says open
        {"open", ends, false, RoundPhase::DRAWING},
        {"open", starts, false, RoundPhase::LOCKED, starts, -1, ends},  // no close time: never betting
        {"scheduled", starts - 1, false, RoundPhase::WAITING},
        {"scheduled", starts, false, RoundPhase::BETTING},
        {"scheduled", closes + 1, false, RoundPhase::WAITING, -1, closes, ends},
        {"bet_locked", ends - 1, false, RoundPhase::LOCKED},
        {"bet_locked", ends, false, RoundPhase::DRAWING},
        {"bet_locked", ends + 1, false, RoundPhase::LOCKED, starts, closes, -1},
        {"result_pending", starts, true, RoundPhase::DRAWING},
        {"result_ready", ends + 1, false, RoundPhase::DRAWING},
        {"result_ready", ends + 1, true, RoundPhase::RESULT},
        {"settling", ends + 1, true, RoundPhase::RESULT},
        {"settled", starts, false, RoundPhase::SETTLED},
        {"void", starts, false, RoundPhase::VOID},
        {"paused", closes - 10000, false, RoundPhase::NO_ROUND},
        {"", closes - 10000, false, RoundPhase::NO_ROUND},
    };
    for (const Case& c : cases) {
        const RoundRecord r = round_of(c.status, c.starts, c.closes, c.ends);
        EXPECT_EQ(RoundPhase::compute(r, c.now, c.has_result), c.phase) << c.status << " at " << c.now - T0;
    }
    EXPECT_EQ(RoundPhase::compute(RoundRecord(), T0), RoundPhase::NO_ROUND);
}

TEST(RoundPhase, LabelsAndBetting) {
    EXPECT_EQ(RoundPhase::label(RoundPhase::CLOSING), "Last call");
    EXPECT_EQ(RoundPhase::label(RoundPhase::VOID), QString::fromUtf8("Round void \u2014 stakes refunded"));
    EXPECT_EQ(RoundPhase::label(RoundPhase::NO_ROUND), "Waiting for next round");
    EXPECT_TRUE(RoundPhase::label(static_cast<RoundPhase::Phase>(9)).isEmpty());
    EXPECT_TRUE(RoundPhase::label(static_cast<RoundPhase::Phase>(-1)).isEmpty());
    // The loop needs NO_ROUND to be the first phase and VOID the last, without gaps; a phase added
    // outside that span would go unchecked.
    for (int p = RoundPhase::NO_ROUND; p <= RoundPhase::VOID; ++p) {
        const auto phase = static_cast<RoundPhase::Phase>(p);
        EXPECT_EQ(RoundPhase::accepts_bets(phase), phase == RoundPhase::BETTING || phase == RoundPhase::CLOSING);
        EXPECT_FALSE(RoundPhase::label(phase).isEmpty());
    }
}

class RoundTimerTest : public ::testing::Test {
protected:
    // The lambdas have no context object, so they run directly inside the emit and events is
    // filled by the time set_round or tick returns. One shared list lets a comparison check order,
    // count and uuid together.
    void SetUp() override {
        QObject::connect(&timer, &RoundTimer::countdown, [this](const QString& uuid, int s) {
            events.append(QStringLiteral("%1:%2").arg(uuid).arg(s));
        });
        QObject::connect(&timer, &RoundTimer::closed, [this](const QString& uuid) { events.append(uuid + ":closed"); });
        QObject::connect(&timer, &RoundTimer::ended, [this](const QString& uuid) { events.append(uuid + ":ended"); });
    }
    RoundTimer timer;
    QStringList events;
};

TEST_F(RoundTimerTest, EveryFrameRaisesEachEventOnce) {
    const qint64 closes = T0 + 10000, ends = T0 + 15000;
    timer.set_round("r1", T0, closes, ends, T0);
    // Running 2 s past the end makes a repeated event show up as an extra entry. The marks from 10
    // to 6 seconds must stay silent too.
    for (qint64 now = T0; now <= ends + 2000; now += Clock::FRAME_MS) timer.tick(now);
    EXPECT_EQ(events, QStringList({"r1:5", "r1:4", "r1:3", "r1:2", "r1:1", "r1:closed", "r1:ended"}));
}

TEST_F(RoundTimerTest, JoinedLateSkipsWhatPassed) {
    const qint64 closes = T0 + 10000;
    timer.set_round("r1", T0, closes, closes + 5000, closes - 3300);
    timer.tick(closes - 3000);
    EXPECT_EQ(events, QStringList({"r1:3"}));  // 700 ms into the fourth second: 4 is skipped

    events.clear();
    // With 3400 ms left the mark for 4 is 600 ms old and still raised, while 700 ms was too old
    // above.
    timer.set_round("r2", T0, closes, closes + 5000, closes - 3400);
    EXPECT_EQ(events, QStringList({"r2:4"}));  // raised inside set_round

    events.clear();
    // Joining 100 ms after the close drops the closed event for good, but the end is still ahead
    // and must be raised.
    timer.set_round("r3", T0, closes, closes + 5000, closes + 100);
    timer.tick(closes + 200);
    EXPECT_TRUE(events.isEmpty());
    timer.tick(closes + 5000);
    EXPECT_EQ(events, QStringList({"r3:ended"}));

    events.clear();
    timer.set_round("r4", T0, closes, closes + 5000, closes + 6000);
    timer.tick(closes + 7000);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(RoundTimerTest, SameRoundSetAgainNeverRepeats) {
    const qint64 closes = T0 + 10000;
    timer.set_round("r1", T0, closes, closes + 5000, closes);
    timer.set_round("r1", T0, closes, closes + 5000, closes + 16);
    ASSERT_TRUE(events.isEmpty());  // joined at the close: nothing announced
    events.clear();

    // The time steps back 2 s for the same uuid. The marks for 2 and 1 and the close come round
    // again, yet joining at the close already counted them as passed.
    timer.set_round("r1", T0, closes, closes + 5000, closes - 2000);
    for (qint64 now = closes - 2000; now <= closes; now += Clock::FRAME_MS) timer.tick(now);
    EXPECT_TRUE(events.isEmpty()) << events.join(",").toStdString();

    // The server moves its close later after the close was raised.
    RoundTimer t2;
    int closed = 0, counted = 0;
    QObject::connect(&t2, &RoundTimer::closed, [&] { ++closed; });
    QObject::connect(&t2, &RoundTimer::countdown, [&] { ++counted; });
    t2.set_round("x", T0, closes, closes + 5000, closes - 500);
    t2.tick(closes);
    ASSERT_EQ(closed, 1);
    // The new close leaves 3984 ms, enough for fresh marks at 3, 2 and 1. The uuid is unchanged,
    // so what was raised before still counts.
    t2.set_round("x", T0, closes + 4000, closes + 9000, closes + 16);
    for (qint64 now = closes + 16; now <= closes + 9000; now += Clock::FRAME_MS) t2.tick(now);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(counted, 1);  // only the "1" before the first close

    t2.clear();
    t2.tick(closes + 20000);
    EXPECT_TRUE(t2.uuid.isEmpty());
    EXPECT_EQ(t2.closes_ms, -1);
}

// sc is given no reference to clock, yet its ticks are expected to follow it, so the two share a
// time source. Clock is declared first and therefore exists before sc is built.
class ServerClockTest : public ::testing::Test {
protected:
    Clock clock{Clock::Mode::Manual};
    ServerClock sc;
    const QString now_text = IsoTime::to_iso(T0);
};

TEST_F(ServerClockTest, UnsyncedReportsTheWallClock) {
    // The wall clock moves between calls, so the reading is bracketed by two others instead of
    // compared for equality.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = sc.now_ms();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_FALSE(sc.is_synced());
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(ServerClockTest, AnchorsAtHalfTheRoundTrip) {
    clock.advance(5100);
    EXPECT_FALSE(sc.sync("not a time", 0, 1000));
    EXPECT_FALSE(sc.sync(now_text, 1000, 999));  // ended before it started
    EXPECT_FALSE(sc.is_synced());

    // The server time is taken to be half a round trip old when the reply ends: (5100 - 100) / 2 =
    // 2500, with no ticks passed since.
    EXPECT_TRUE(sc.sync(now_text, 100, 5100));  // first offer: any round trip
    EXPECT_EQ(sc.now_ms(), T0 + 2500);

    clock.advance(1000);
    EXPECT_TRUE(sc.sync(now_text, clock.ticks_msec() - 101, clock.ticks_msec()));
    EXPECT_EQ(sc.now_ms(), T0 + 50);  // 101 ms round trip adds 50 ms
    clock.advance(250);
    EXPECT_EQ(sc.now_ms(), T0 + 300);
    EXPECT_EQ(sc.ticks(), clock.ticks_msec());

    EXPECT_FALSE(sc.sync("garbage", 0, clock.ticks_msec()));
    EXPECT_EQ(sc.now_ms(), T0 + 300);
}

TEST_F(ServerClockTest, RefusesSlowOffersUntilTheAnchorIsOld) {
    clock.advance(1000);
    ASSERT_TRUE(sc.sync(now_text, 900, 1000));  // round trip 100
    const qint64 t = clock.ticks_msec();
    // Against an anchor of round trip 100, an offer of 251 ms is refused and one of 250 is taken.
    // The differing offsets, 9 and 7, show which offer became the anchor.
    EXPECT_FALSE(sc.sync(IsoTime::to_iso(T0 + 9), t - 251, t));
    EXPECT_TRUE(sc.sync(IsoTime::to_iso(T0 + 7), t - 250, t));
    EXPECT_EQ(sc.anchor_round_trip(), 250);
    EXPECT_EQ(sc.now_ms(), T0 + 7 + 125);

    // Age runs from the last accepted offer, not the refused one.
    clock.advance(ServerClock::RESYNC_AFTER_MS);
    EXPECT_FALSE(sc.sync(now_text, clock.ticks_msec() - 5000, clock.ticks_msec()));  // exactly 30 s: still fresh
    clock.advance(1);
    EXPECT_TRUE(sc.sync(now_text, clock.ticks_msec() - 5000, clock.ticks_msec()));
    EXPECT_EQ(sc.now_ms(), T0 + 2500);
}
