#pragma once

#include "core/api_result.h"
#include "core/bet_ledger.h"
#include "core/bet_order.h"
#include "core/bet_slip.h"
#include "core/bonus_info.h"
#include "core/fairness_check.h"
#include "core/round_phase.h"
#include "core/round_record.h"
#include "core/round_timer.h"
#include "core/server_clock.h"
#include "core/settlement_summary.h"
#include "core/submit_summary.h"
#include "engine/clock.h"
#include "ui/components/modal.h"
#include "ui/screen_base.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

class KitBox;
class ResultReveal;
class QLabel;

// The base of every game screen. It follows one game's rounds live (one poll
// in flight at a time, the phase and countdown every frame, results as they
// are published), places bets so that none is placed twice or lost (intent
// on disk first, confirmation by key, one resend with the same key,
// reconciliation), follows their settlement, the game's gullak and the
// fairness panel. A game screen builds its interface in _build_game_ui()
// and reacts to the _on_ hooks; it never polls or sends on its own.
class GameSceneBase : public ScreenBase {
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
    static constexpr qint64 GULLAK_EVERY_MS = 20000;
    static constexpr qint64 GULLAK_FIRST_TICK = -20000;
    static constexpr double GULLAK_RECHECK_SECONDS = 3.5;
    static constexpr qint64 SETTLE_PENDING_AFTER_MS = 120000;
    static constexpr qint64 SETTLE_SLOW_POLL_MS = 15000;
    static constexpr int MAX_PARALLEL_BETS = 3;
    // Pages of a round's bet list read at most (a round never holds that many).
    static constexpr qint64 MAX_BET_PAGES = 50;
    static constexpr double RECONCILE_DELAY = 3.0;
    static constexpr double RECONCILE_AGAIN_DELAY = 5.0;
    static constexpr int FAIRNESS_WIDTH = 760;
    static constexpr int FAIRNESS_TEXT_SIZE = 20;
    static constexpr int FAIRNESS_NOTE_SIZE = 17;

    static inline const QString CHECKING_BET_MESSAGE =
        QStringLiteral("Connection timeout \u2014 checking your bet with the server\u2026");
    static inline const QString CONNECTION_PROBLEM_MESSAGE =
        QStringLiteral("Connection problem \u2014 we will confirm your bet shortly.");
    static inline const QString TIMEOUT_CHECKING = QStringLiteral("Connection timeout \u2014 checking");
    static inline const QString LOST_CHECKING = QStringLiteral("Connection lost \u2014 checking");
    static inline const QString ROUND_CLOSED_UNCONFIRMED =
        QStringLiteral("Not placed \u2014 the round closed before it was confirmed.");
    static inline const QString NOT_SAVED_MESSAGE =
        QStringLiteral("This bet could not be saved on this device, so it was not sent.");
    static inline const QString NO_KEY_MESSAGE = QStringLiteral("This bet could not be sent.");
    static inline const QString GAME_UNAVAILABLE_TITLE = QStringLiteral("Game unavailable");
    struct PlayerAccessMessage {
        static inline const QString DEFAULT =
            QStringLiteral("This game is not available for your account right now.");
    };

    explicit GameSceneBase(const QString& game_slug, QWidget* parent = nullptr);
    ~GameSceneBase() override;

    // --- what game screens read ---
    QString slug;
    QJsonObject game;
    RoundRecord round;
    RoundRecord next_round;
    RoundRecord previous_round;
    RoundPhase::Phase phase = RoundPhase::NO_ROUND;
    ServerClock clock;
    RoundTimer timer;
    std::unique_ptr<BetLedger> ledger;
    QJsonArray results;
    qint64 min_cents = 0;
    qint64 max_cents = 0;
    QString multiplier = QStringLiteral("0");
    bool connection_ok = true;
    bool placing = false;
    qint64 _pending_shown = 0;
    QHash<QString, QJsonObject> _results_by_round;
    bool _closed = false;

    // Set by a game screen that stages chips: the pipeline moves each stake
    // out of it before sending and puts rejected stakes back.
    QPointer<BetSlip> slip;
    // Set by a game screen with a result banner; it receives each new
    // result's bonus.
    QPointer<ResultReveal> _reveal;

    // --- lifecycle ---
    // Becoming ready: opens the ledger, builds the game's interface and
    // queues the bootstrap. Runs once; the first show calls it too.
    void ready();
    // Leaving the interface: nothing of the round loop runs on afterwards.
    // A screen that overrides it calls the base first.
    virtual void _exit_tree();
    // The app came back from the background.
    void app_resumed();
    void on_back() override { leave(); }

    // --- operations ---
    bool accepts_bets() const;
    void leave();
    QJsonObject result_for(const QString& round_uuid) const { return _results_by_round.value(round_uuid); }
    qint64 ms_since_draw(const QJsonObject& result) const;
    bool is_late_result(const QJsonObject& result) const { return ms_since_draw(result) > LATE_RESULT_MS; }
    qint64 pending_result_round(qint64 now_ms) const;
    void _apply_current_round(const ApiResult& reply);
    static RoundRecord _parse_round(const QJsonValue& value) { return RoundRecord::parse(value); }

    QCoro::Task<SubmitSummary> submit_bets(QList<BetOrder> entries);
    QList<qint64> settlement_pending_rounds() const;

    QCoro::Task<QJsonObject> fetch_fairness(QString round_uuid);
    void show_fairness(const QString& round_uuid);
    virtual FairnessCheck verify_fairness(const QJsonObject& f);
    virtual QList<QPair<QString, QString>> fairness_rows(const QJsonObject& f);
    // The panel's five fixed rows and its verdict, as shown.
    static QList<QPair<QString, QString>> fairness_base_rows(const QJsonObject& f);
    enum class Tone { SUCCESS, DANGER, MUTED };
    static QPair<QString, Tone> fairness_verdict(const FairnessCheck& check);
    static QString shorten(const QString& text);

    // --- diagnostic counters ---
    int polls_started = 0;
    int bet_requests = 0;
    bool is_ready() const { return _ready; }
    bool poll_scheduled() const { return _poll_timer != 0; }
    bool reconcile_scheduled() const { return _reconcile_scheduled; }
    bool is_awaiting(const QString& round_uuid) const { return _awaited.contains(round_uuid); }
    bool is_following(const QString& round_uuid) const { return _followed.contains(round_uuid); }
    double next_delay() const { return _next_delay(); }
    Modal* fairness_dialog() const { return _fairness_dialog; }
    Modal* access_dialog() const { return _access_dialog; }

protected:
    // --- hooks: the base does nothing ---
    virtual void _build_game_ui() {}
    virtual void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {}
    virtual void _on_phase_changed(RoundPhase::Phase phase) {}
    virtual void _on_tick(qint64 close_ms, qint64 end_ms) {}
    virtual void _on_countdown(int seconds) {}
    virtual void _on_result(const QJsonObject& result, bool is_live) {}
    virtual void _on_bonus(const QJsonObject& result, const BonusInfo& info) {}
    virtual void _on_results_history(const QJsonArray& rows) {}
    virtual void _on_settled(const SettlementSummary& summary) {}
    virtual void _on_ledger_changed() {}
    virtual void _on_connection(bool ok, const QString& message) {}
    virtual void _on_gullak_status(const QJsonObject& status) {}
    virtual void _on_gullak_reward(const QJsonObject& payload) {}
    virtual void _on_round_void(const QString& round_uuid) {}
    virtual void _on_pending_result_changed(qint64 round_number) {}
    virtual void _on_settlement_pending_changed() {}

    void showEvent(QShowEvent* event) override;

private:
    // One bet's outcome inside the pipeline.
    struct BetOutcome {
        QString state;
        QString message;
        bool stop = false;
    };
    struct Submission;

    // Round loop.
    QCoro::Task<> _bootstrap();
    QCoro::Task<> _poll_tick();
    QCoro::Task<> _poll_follow_up();
    void _poll_now();
    void _schedule_poll(double seconds);
    void _stop_poll_timer();
    double _next_delay() const;
    void _on_frame();
    void _set_phase(RoundPhase::Phase p);
    void _promote_next();
    void _expect_result(const QString& round_uuid);
    bool _has_result(const QString& round_uuid) const { return _results_by_round.contains(round_uuid); }
    QCoro::Task<> _refresh_results();
    QCoro::Task<> _load_round_bets(QString round_uuid);
    void _handle_void(const QString& round_uuid);
    void _set_connection(bool ok, const QString& message);
    void _access_denied(const QString& message);
    bool _live() const { return !_closed && _in_tree; }

    // Bet pipeline.
    QCoro::Task<> _sender(std::shared_ptr<Submission> run);
    QCoro::Task<BetOutcome> _send_bet(QJsonObject payload);
    QCoro::Task<ApiResult> _post_bet(QJsonObject payload);
    QCoro::Task<ApiResult> _player_bets(QString round_uuid);
    int _merge_bets(const ApiResult& reply, const QString& key = QString());
    // A pass, then another one later while unclear bets remain.
    QCoro::Task<> _reconcile();
    QCoro::Task<> _reconcile_pass();
    void _schedule_reconcile(double seconds = RECONCILE_DELAY);
    QCoro::Task<> _run_scheduled_reconcile(double seconds);
    int _unknown_count(const QString& round_uuid) const;
    void _follow_settlement(const QString& round_uuid);
    QCoro::Task<> _check_settlements();

    // Gullak and fairness.
    QCoro::Task<> _refresh_gullak();
    QCoro::Task<> _check_gullak_reward();
    void _check_gullak_reward_later();
    QCoro::Task<> _fill_fairness(QPointer<Modal> dialog, QPointer<QLabel> loading, QString round_uuid);
    QString _gullak_seen_key() const { return QStringLiteral("gullak_seen_") + slug; }

    // Services of other parts of the app, behind one door each.
    QString _route_param(const QString& name) const;
    void _go_lobby();
    void _play(const QString& sound);
    void _ambience(bool on);
    QCoro::Task<> _refresh_wallet();
    void _refresh_wallet_soon();

    bool _ready = false;
    Qt::ApplicationState _app_state = Qt::ApplicationActive;
    bool _in_tree = false;
    bool _polled_ok = false;
    bool _poll_busy = false;
    Clock::TimerId _poll_timer = 0;
    int _poll_failures = 0;
    // Round uuid -> device tick when awaiting its result began.
    QHash<QString, qint64> _awaited;
    QSet<QString> _left_rounds;
    bool _access_denied_shown = false;

    // Keys with a request (a send or its confirmation) still out.
    QSet<QString> _in_flight;
    // Bumped each time a key is sent; a reconciliation pass only writes off
    // a bet that nobody sent since the pass looked at the server.
    QHash<QString, int> _send_generation;
    bool _reconcile_scheduled = false;
    QHash<QString, qint64> _followed;
    QHash<QString, qint64> _overdue;
    QHash<QString, qint64> _last_settle_ask;
    QSet<QString> _settled_rounds;
    bool _results_loaded = false;

    qint64 _last_gullak_tick = GULLAK_FIRST_TICK;
    QSet<QString> _observed;

    QPointer<Modal> _fairness_dialog;
    QPointer<Modal> _access_dialog;
};
