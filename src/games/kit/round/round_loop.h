#pragma once

#include "core/api_result.h"
#include "core/result_record.h"
#include "core/round_phase.h"
#include "engine/clock.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

class GameSceneBase;

// Follows one game's rounds live for its screen: one poll in flight at a
// time and the next one only once it has ended, the phase, countdown and
// local promotion every frame, the published results as they arrive, void
// rounds and overdue results. It keeps the screen's round members and
// raises the screen's round hooks.
class RoundLoop : public QObject {
    Q_OBJECT
public:
    static constexpr double POLL_NORMAL = 2.5;
    static constexpr double POLL_FAST = 1.0;
    static constexpr double POLL_RESULT = 0.4;
    static constexpr double POLL_MAX_BACKOFF = 15.0;
    static constexpr double POLL_BACKOFF_FACTOR = 1.6;
    static constexpr qint64 RESULT_RUSH_WINDOW_MS = 8000;
    // A close or end this near, before or after, polls fast.
    static constexpr qint64 NEAR_DEADLINE_MS = 3000;
    static constexpr qint64 LATE_RESULT_MS = 3000;
    static constexpr qint64 PENDING_AFTER_MS = 2500;
    static constexpr qint64 RESULT_GIVE_UP_MS = 120000;
    static constexpr int RESULTS_LIMIT = 20;
    // Rounds left that a late reply may still name, and results kept by
    // round: generous beside one poll in flight and the 20 of the history.
    static constexpr int LEFT_ROUNDS_KEPT = 64;
    static constexpr int RESULTS_KEPT = 64;
    // A poll still unanswered after this long counts as a lost connection,
    // well before its own deadline: meanwhile the device's schedule is no guide.
    static constexpr qint64 ANSWER_OVERDUE_MS = 5000;

    explicit RoundLoop(GameSceneBase& scene);

    int polls_started = 0;

    QCoro::Task<> poll_tick();
    // Stops the poll timer and polls at once (or lets the running poll go on).
    void poll_now();
    void stop_poll_timer();
    bool poll_scheduled() const { return _poll_timer != 0; }
    double next_delay() const;
    // A poll has answered since the screen opened.
    bool polled_ok() const { return _polled_ok; }

    void apply_current_round(const ApiResult& reply);
    void on_frame();
    void expect_result(const QString& round_uuid);
    bool is_awaiting(const QString& round_uuid) const { return _awaited.contains(round_uuid); }
    bool has_result(const QString& round_uuid) const;
    QCoro::Task<> refresh_results();

    qint64 ms_since_draw(const ResultRecord& result) const;
    qint64 pending_result_round(qint64 now_ms) const;
    int left_rounds_kept() const { return int(_left_rounds.size()); }

private:
    QCoro::Task<> _follow_up();
    void _schedule_poll(double seconds);
    void _set_phase(RoundPhase::Phase p);
    void _promote_next();
    QCoro::Task<> _load_round_bets(QString round_uuid);
    void _handle_void(const QString& round_uuid);
    void _set_connection(bool ok, const QString& message);
    void _leave_round(const QString& round_uuid);
    void _forget_old_results();

    GameSceneBase& _scene;
    bool _polled_ok = false;
    bool _poll_busy = false;
    // Device tick at which the poll in flight was sent.
    qint64 _poll_sent_tick = 0;
    // The phase is told again once the connection is back, changed or not:
    // what the screen showed meanwhile was the lost connection.
    bool _retell_phase = false;
    Clock::TimerId _poll_timer = 0;
    int _poll_failures = 0;
    // Round uuid -> device tick when awaiting its result began.
    QHash<QString, qint64> _awaited;
    QSet<QString> _left_rounds;
    QList<QString> _left_order;
    bool _results_loaded = false;
};
