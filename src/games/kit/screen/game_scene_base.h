#pragma once

#include "core/api_result.h"
#include "core/bet_ledger.h"
#include "core/bet_order.h"
#include "core/bet_slip.h"
#include "core/bonus_info.h"
#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_phase.h"
#include "core/round_record.h"
#include "core/round_timer.h"
#include "core/server_clock.h"
#include "core/settlement_summary.h"
#include "core/submit_summary.h"
#include "engine/clock.h"
#include "games/kit/pieces/gullak_follower.h"
#include "games/kit/round/bet_pipeline.h"
#include "games/kit/round/fairness_panel.h"
#include "games/kit/round/round_loop.h"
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

class ResultReveal;

// The base of every game screen. It composes the parts a game screen needs
// beside its own interface: the round loop (polls, phases, results), the bet
// pipeline (no bet placed twice or lost, settlement followed), the gullak
// follower and the fairness panel. A game screen builds its interface in
// _build_game_ui() and reacts to the _on_ hooks; it never polls or sends on
// its own.
class GameSceneBase : public ScreenBase {
    Q_OBJECT
    friend class RoundLoop;
    // The screen as its parts see it.
    class Parts;

    // Built before the members below that refer to them.
    std::unique_ptr<Parts> _parts;
    RoundLoop _loop;
    BetPipeline _pipeline;
    GullakFollower _gullak;
    FairnessPanel _fairness;

public:
    static constexpr double POLL_NORMAL = RoundLoop::POLL_NORMAL;
    static constexpr double POLL_FAST = RoundLoop::POLL_FAST;
    static constexpr double POLL_RESULT = RoundLoop::POLL_RESULT;
    static constexpr double POLL_MAX_BACKOFF = RoundLoop::POLL_MAX_BACKOFF;
    static constexpr double POLL_BACKOFF_FACTOR = RoundLoop::POLL_BACKOFF_FACTOR;
    static constexpr qint64 RESULT_RUSH_WINDOW_MS = RoundLoop::RESULT_RUSH_WINDOW_MS;
    static constexpr qint64 NEAR_DEADLINE_MS = RoundLoop::NEAR_DEADLINE_MS;
    static constexpr qint64 LATE_RESULT_MS = RoundLoop::LATE_RESULT_MS;
    static constexpr qint64 PENDING_AFTER_MS = RoundLoop::PENDING_AFTER_MS;
    static constexpr qint64 RESULT_GIVE_UP_MS = RoundLoop::RESULT_GIVE_UP_MS;
    static constexpr int RESULTS_LIMIT = RoundLoop::RESULTS_LIMIT;
    static constexpr qint64 GULLAK_EVERY_MS = GullakFollower::GULLAK_EVERY_MS;
    static constexpr qint64 GULLAK_FIRST_TICK = GullakFollower::GULLAK_FIRST_TICK;
    static constexpr double GULLAK_RECHECK_SECONDS = GullakFollower::GULLAK_RECHECK_SECONDS;
    static constexpr qint64 SETTLE_PENDING_AFTER_MS = BetPipeline::SETTLE_PENDING_AFTER_MS;
    static constexpr qint64 SETTLE_SLOW_POLL_MS = BetPipeline::SETTLE_SLOW_POLL_MS;
    static constexpr int MAX_PARALLEL_BETS = BetPipeline::MAX_PARALLEL_BETS;
    static constexpr qint64 MAX_BET_PAGES = BetPipeline::MAX_BET_PAGES;
    static constexpr double RECONCILE_DELAY = BetPipeline::RECONCILE_DELAY;
    static constexpr double RECONCILE_AGAIN_DELAY = BetPipeline::RECONCILE_AGAIN_DELAY;
    static constexpr int FAIRNESS_WIDTH = FairnessPanel::WIDTH;
    static constexpr int FAIRNESS_TEXT_SIZE = FairnessPanel::TEXT_SIZE;
    static constexpr int FAIRNESS_NOTE_SIZE = FairnessPanel::NOTE_SIZE;

    static inline const QString& CHECKING_BET_MESSAGE = BetPipeline::CHECKING_BET_MESSAGE;
    static inline const QString& CONNECTION_PROBLEM_MESSAGE = BetPipeline::CONNECTION_PROBLEM_MESSAGE;
    static inline const QString& TIMEOUT_CHECKING = BetPipeline::TIMEOUT_CHECKING;
    static inline const QString& LOST_CHECKING = BetPipeline::LOST_CHECKING;
    static inline const QString& ROUND_CLOSED_UNCONFIRMED = BetPipeline::ROUND_CLOSED_UNCONFIRMED;
    static inline const QString& NOT_SAVED_MESSAGE = BetPipeline::NOT_SAVED_MESSAGE;
    static inline const QString& NO_KEY_MESSAGE = BetPipeline::NO_KEY_MESSAGE;
    static inline const QString GAME_UNAVAILABLE_TITLE = QStringLiteral("Game unavailable");
    static inline const QString BETS_RESTORED_MESSAGE =
        QStringLiteral("Your recent bets were restored from the server.");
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
    // True while a submission runs.
    const bool& placing = _pipeline.placing;
    const bool& stakes_taken = _pipeline.stakes_taken;
    qint64 _pending_shown = 0;
    QHash<QString, ResultRecord> _results_by_round;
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
    ResultRecord result_for(const QString& round_uuid) const { return _results_by_round.value(round_uuid); }
    qint64 ms_since_draw(const ResultRecord& result) const { return _loop.ms_since_draw(result); }
    bool is_late_result(const ResultRecord& result) const { return ms_since_draw(result) > LATE_RESULT_MS; }
    qint64 pending_result_round(qint64 now_ms) const { return _loop.pending_result_round(now_ms); }
    void _apply_current_round(const ApiResult& reply) { _loop.apply_current_round(reply); }
    static RoundRecord _parse_round(const QJsonValue& value) { return RoundRecord::parse(value); }

    QCoro::Task<SubmitSummary> submit_bets(QList<BetOrder> entries);
    QList<qint64> settlement_pending_rounds() const { return _pipeline.settlement_pending_rounds(); }
    // What PLACE sent off the slip that has no answer yet, by spot.
    QMap<QString, qint64> stakes_on_their_way() const { return _pipeline.stakes_on_their_way(); }

    QCoro::Task<FairnessRecord> fetch_fairness(QString round_uuid);
    void show_fairness(const QString& round_uuid) { _fairness.show(round_uuid); }
    virtual FairnessCheck verify_fairness(const FairnessRecord& f);
    virtual QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f);
    // A result code as this game's screen names it: its module's result
    // label, or the code itself when the module gives none.
    QString outcome_name(const QString& code) const;
    // The number of a round this screen has seen, 0 when it has not.
    qint64 round_number_of(const QString& round_uuid) const;
    // The panel's five fixed rows and its verdict, as shown.
    static QList<QPair<QString, QString>> fairness_base_rows(const FairnessRecord& f) {
        return FairnessPanel::base_rows(f);
    }
    using Tone = FairnessPanel::Tone;
    static QPair<QString, Tone> fairness_verdict(const FairnessCheck& check) { return FairnessPanel::verdict(check); }
    static QString shorten(const QString& text) { return FairnessPanel::shorten(text); }

    // --- diagnostic counters ---
    const int& polls_started = _loop.polls_started;
    const int& bet_requests = _pipeline.bet_requests;
    bool is_ready() const { return _ready; }
    bool poll_scheduled() const { return _loop.poll_scheduled(); }
    bool reconcile_scheduled() const { return _pipeline.reconcile_scheduled(); }
    bool is_awaiting(const QString& round_uuid) const { return _loop.is_awaiting(round_uuid); }
    bool is_following(const QString& round_uuid) const { return _pipeline.is_following(round_uuid); }
    double next_delay() const { return _loop.next_delay(); }
    Modal* fairness_dialog() const { return _fairness.dialog(); }
    Modal* access_dialog() const { return _access_dialog; }
    // The parts, for tests and tools that look inside.
    const BetPipeline& bet_pipeline() const { return _pipeline; }
    const RoundLoop& round_loop() const { return _loop; }

protected:
    // --- hooks: the base does nothing ---
    virtual void _build_game_ui() {}
    virtual void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {}
    virtual void _on_phase_changed(RoundPhase::Phase phase) {}
    virtual void _on_tick(qint64 close_ms, qint64 end_ms) {}
    virtual void _on_countdown(int seconds) {}
    virtual void _on_result(const ResultRecord& result, bool is_live) {}
    virtual void _on_bonus(const ResultRecord& result, const BonusInfo& info) {}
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
    QCoro::Task<> _bootstrap();
    void _access_denied(const QString& message);
    bool _live() const { return !_closed && _in_tree; }

    // Services of other parts of the app, behind one door each.
    QString _route_param(const QString& name) const;
    void _go_lobby();
    void _play(const QString& sound);
    void _toast(const QString& text);
    void _ambience(bool on);
    void _refresh_wallet_soon();

    bool _ready = false;
    Qt::ApplicationState _app_state = Qt::ApplicationActive;
    bool _in_tree = false;
    bool _access_denied_shown = false;
    QPointer<Modal> _access_dialog;
};
