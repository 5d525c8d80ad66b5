#pragma once

#include "core/api_result.h"
#include "core/bet_ledger.h"
#include "core/bet_order.h"
#include "core/bet_slip.h"
#include "core/round_record.h"
#include "core/settlement_summary.h"
#include "core/submit_summary.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

// The one road by which a game's bets reach the server: every bet is on
// disk before its request goes out, an unclear reply is confirmed by its key
// and resent at most with the same key, what stays unclear is reconciled
// later, and a round's bets are followed until all are final. It knows the
// screen only through Host, so it runs without any widget.
class BetPipeline : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 SETTLE_PENDING_AFTER_MS = 120000;
    static constexpr qint64 SETTLE_SLOW_POLL_MS = 15000;
    static constexpr int MAX_PARALLEL_BETS = 3;
    // Pages of a round's bet list read at most (a round never holds that many).
    static constexpr qint64 MAX_BET_PAGES = 50;
    // Pages of the game's newest bets read after a damaged ledger at most;
    // reading ends sooner at a page with no open bet.
    static constexpr qint64 RESTORE_PAGES_MAX = 10;
    static constexpr double RECONCILE_DELAY = 3.0;
    static constexpr double RECONCILE_AGAIN_DELAY = 5.0;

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
    static inline const QString UNREADABLE_LIST = QStringLiteral("The list of bets could not be read.");

    // What the pipeline asks of its screen, and what it reports back. A
    // report may end the screen, and the pipeline with it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual QString slug() const = 0;
        virtual const RoundRecord& current_round() const = 0;
        virtual bool accepts_bets() const = 0;
        // Left or denied: nothing new starts.
        virtual bool closed() const = 0;
        // Open and shown: scheduled work may run.
        virtual bool live() const = 0;
        // A round poll has answered, so current_round() is the server's word.
        virtual bool round_known() const = 0;
        virtual bool has_result(const QString& round_uuid) const = 0;
        // Null when the screen stages no chips.
        virtual BetSlip* slip() const = 0;
        virtual BetLedger* ledger() const = 0;
        // Device milliseconds.
        virtual qint64 ticks() const = 0;
        // The server's epoch milliseconds, -1 while not known.
        virtual qint64 server_now_ms() const { return -1; }

        virtual void expect_result(const QString& round_uuid) = 0;
        virtual void access_denied(const QString& message) = 0;
        virtual void settled(const SettlementSummary& summary) = 0;
        virtual void settlement_pending_changed() = 0;
        // Every bet of the round is final, whatever the stakes.
        virtual void round_settled(const QString& round_uuid) = 0;
        // The open bets a damaged ledger file lost were taken from the server.
        virtual void bets_restored() {}
    };

    explicit BetPipeline(Host& host, QObject* parent = nullptr);
    ~BetPipeline() override;

    // True while a submission runs.
    bool placing = false;
    // True once the running submission has taken its stakes off the slip.
    bool stakes_taken = false;
    // POSTs made, resends included.
    int bet_requests = 0;

    QCoro::Task<SubmitSummary> submit_bets(QList<BetOrder> entries);
    // What the running submission took off the slip and has no answer for
    // yet, by spot: the screens keep it on view, as the slip no longer does.
    QMap<QString, qint64> stakes_on_their_way() const;
    // A pass, then another one later while unclear bets remain.
    QCoro::Task<> reconcile();
    QCoro::Task<> reconcile_pass();
    void schedule_reconcile(double seconds = RECONCILE_DELAY);
    // After a damaged ledger file: the game's open bets from the server,
    // followed until they settle. Once, at the first pass that can list them.
    QCoro::Task<> restore_from_server();
    bool restore_pending() const;
    bool reconcile_scheduled() const { return _reconcile_scheduled; }

    // Follows a round's bets from now until all are final.
    void follow_settlement(const QString& round_uuid);
    // Follows the round when the ledger holds bets of it.
    void follow_if_bets(const QString& round_uuid);
    bool is_following(const QString& round_uuid) const { return _followed.contains(round_uuid); }
    bool following_any() const { return !_followed.isEmpty(); }
    QCoro::Task<> check_settlements();
    QList<qint64> settlement_pending_rounds() const;
    // Rounds remembered as settled (the latest ones) and keys with a send count.
    static constexpr int SETTLED_ROUNDS_KEPT = 64;
    int settled_rounds_kept() const { return int(_settled_rounds.size()); }
    int send_counts_kept() const { return int(_send_generation.size()); }

    // The player's bets of a round, every page.
    QCoro::Task<ApiResult> player_bets(QString round_uuid);
    // Merges a listing into the ledger; the number of its rows carrying `key`.
    int merge_bets(const ApiResult& reply, const QString& key = QString());

private:
    // One bet's outcome inside the pipeline.
    struct BetOutcome {
        LedgerEntry::State state = LedgerEntry::State::UNKNOWN;
        QString message;
        bool stop = false;
    };
    struct Submission;

    QCoro::Task<> _sender(std::shared_ptr<Submission> run);
    // A submission's bet shares its stop flag; a reconciliation's has none.
    QCoro::Task<BetOutcome> _send_bet(QJsonObject payload, std::shared_ptr<Submission> run = nullptr);
    QCoro::Task<ApiResult> _post_bet(QJsonObject payload);
    QCoro::Task<> _run_scheduled_reconcile(double seconds);
    // The game's newest bets, page by page while a page holds an open one.
    QCoro::Task<ApiResult> _recent_bets();
    int _unknown_count(const QString& round_uuid) const;
    void _remember_settled(const QString& round_uuid);
    QCoro::Task<> _refresh_wallet();

    Host& _host;
    // The orders of the running submission that took their stakes off the slip.
    QList<BetOrder> _taken;
    // Keys with a request (a send or its confirmation) still out.
    QSet<QString> _in_flight;
    // Bumped each time a key is sent; a reconciliation pass only writes off
    // a bet that nobody sent since the pass looked at the server.
    QHash<QString, int> _send_generation;
    bool _reconcile_scheduled = false;
    bool _restoring = false;
    QHash<QString, qint64> _followed;
    // When this run first owed the listing after a damaged file (ticks).
    qint64 _restore_since_ticks = -1;
    QHash<QString, qint64> _overdue;
    QHash<QString, qint64> _last_settle_ask;
    QSet<QString> _settled_rounds;
    QList<QString> _settled_order;
};
