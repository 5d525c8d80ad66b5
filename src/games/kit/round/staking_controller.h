#pragma once

#include "core/bet_order.h"
#include "core/bet_slip.h"
#include "core/ledger_entry.h"
#include "core/submit_summary.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The staking of a game screen over spot ids, with no widget in it: the
// slip, the chosen chip among the game's chips, the undo steps, Undo, Clear,
// Repeat, ×2, the check before PLACE, the bet orders, what a submission
// left refused and how it went, and the round's placed stakes as the ledger
// has them. It answers with toasts to show; the screen shows them.
class StakingController : public QObject {
    Q_OBJECT
public:
    static constexpr double MESSAGE_SECONDS = 3.5;

    // A toast to show; an empty text shows nothing.
    struct Notice {
        QString text;
        QString kind;
        // The toast's own duration unless above 0.
        double seconds = -1.0;
        bool is_empty() const { return text.isEmpty(); }
        bool operator==(const Notice&) const = default;
    };

    // The round engine's side of the check before PLACE.
    struct PlaceState {
        // The engine is still sending a submission.
        bool engine_busy = false;
        bool accepts_bets = false;
        qint64 min_cents = 0;
        // Below 0 while the balance is unknown.
        qint64 balance_cents = -1;
    };

    // One PLACE: the slip as it stood and an order per row.
    struct Submission {
        QList<BetSlip::Row> staged;
        QList<BetOrder> orders;
    };

    struct SubmitOutcome {
        // Staged spots whose bet was not sent or not taken, in slip order.
        QStringList refused;
        Notice notice;
    };

    // The ledger's placed stake per spot this round, with the spots that
    // grew since the last look (none the first time a round is seen).
    struct PlacedLook {
        QMap<QString, qint64> placed;
        bool new_round = false;
        QStringList grew;
    };

    // The request body of one bet, from the game's rules.
    using PayloadBuilder = std::function<QJsonObject(const QString& round_uuid, const QString& spot, qint64 cents,
                                                     const QString& key)>;

    explicit StakingController(PayloadBuilder payload, QObject* parent = nullptr);

    // The toasts' words: what the game calls a round, and what a bet the
    // server took has become.
    QString round_noun = QStringLiteral("round");
    QString taken_word = QStringLiteral("placed");

    BetSlip* slip() const { return _slip; }

    // --- chips ---
    qint64 chosen_chip() const { return _chosen_chip; }
    const QList<qint64>& chip_values() const { return _chip_values; }
    void choose_chip(qint64 cents) { _chosen_chip = cents; }
    // The chips on offer; the chosen one stays if still offered, else the first.
    void set_chip_values(const QList<qint64>& values);
    // "Choose a chip first." while no chip is chosen, else nothing.
    Notice needs_chip() const;

    // --- the slip's controls ---
    // Adds the chosen chip on a spot; the slip's refusal, or nothing when staged.
    Notice stage(const QString& spot, qint64 max_cents);
    // Adds the chosen chip on each spot as one undo step; the spots the slip took.
    QStringList stage_each(const QStringList& spots, qint64 max_cents);
    // False when there was no step to take back.
    bool undo();
    void clear();
    Notice repeat_last();
    Notice double_slip(qint64 max_cents);
    int undo_depth() const { return int(_undo.size()); }
    bool has_last_submitted() const { return _last_submitted.has_value(); }

    // --- placing ---
    // Nothing when the slip can be sent now; else why not (an empty text
    // when there is nothing to tell: busy or an empty slip).
    std::optional<Notice> refusal(const PlaceState& state) const;
    QList<BetOrder> orders_for(const QList<BetSlip::Row>& staged, const QString& round_uuid,
                               const QString& key_prefix) const;
    // The slip's rows become what Repeat loads, also while they are sent.
    Submission begin_submit(const QString& round_uuid, const QString& key_prefix);
    SubmitOutcome finish_submit(const Submission& submission, const SubmitSummary& summary);
    bool submitting() const { return _submitting; }

    // --- the round's bets ---
    PlacedLook look_placed(const QString& round_uuid, const QList<LedgerEntry>& entries);

private:
    PayloadBuilder _payload;
    BetSlip* _slip = nullptr;
    qint64 _chosen_chip = 0;
    QList<qint64> _chip_values;
    // One step per tap: every (spot, cents) it staged.
    QList<QList<QPair<QString, qint64>>> _undo;
    std::optional<QList<BetSlip::Row>> _last_submitted;
    bool _submitting = false;
    QString _placed_round;
    bool _placed_round_set = false;
    QMap<QString, qint64> _last_placed;
};
