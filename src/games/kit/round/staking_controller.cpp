/*
 * Turns taps on spots into a staged slip and the slip into one order per row, keeping beside it
 * what Undo, Repeat and double need. Staging writes to the slip and the undo steps together;
 * clearing, loading and sending drop the steps, because they no longer describe how the stakes got
 * there. A submission runs through refusal, begin_submit and finish_submit in that order.
 * look_placed stands apart from the slip and compares the ledger's stakes with those of the look
 * before.
 */
#include "games/kit/round/staking_controller.h"

#include "core/idempotency.h"
#include "core/points.h"

namespace {

const QString WARN = QStringLiteral("warn");

}  // namespace

StakingController::StakingController(PayloadBuilder payload, QObject* parent)
    : QObject(parent), _payload(std::move(payload)), _slip(new BetSlip(this)) {}

void StakingController::set_chip_values(const QList<qint64>& values) {
    _chip_values = values;
    // With 500 chosen, a new list of 100 and 200 moves the choice to 100. An empty list leaves 0,
    // which needs_chip reports.
    if (!values.contains(_chosen_chip)) _chosen_chip = values.isEmpty() ? 0 : values.first();
}

StakingController::Notice StakingController::needs_chip() const {
    if (_chosen_chip > 0) return {};
    return {QStringLiteral("Choose a chip first."), WARN};
}

// The step goes on before the slip changes: the slip's watchers refresh
// Undo as it tells them, and must find the step already there.
StakingController::Notice StakingController::stage(const QString& spot, qint64 max_cents) {
    _undo.append({{spot, _chosen_chip}});
    const QString refused = _slip->add(spot, _chosen_chip, max_cents);
    if (refused.isEmpty()) return {};
    // Without this, Undo would later subtract a stake the slip never took.
    _undo.removeLast();
    return {refused, WARN};
}

QStringList StakingController::stage_each(const QStringList& spots, qint64 max_cents) {
    QStringList taken;
    // One step is opened for the whole list, so a single Undo takes back every spot of the tap.
    _undo.append(QList<QPair<QString, qint64>>());
    for (const QString& spot : spots) {
        _undo.last().append({spot, _chosen_chip});
        if (_slip->add(spot, _chosen_chip, max_cents).isEmpty()) {
            taken.append(spot);
            continue;
        }
        // Only the refused spot leaves the step: for A, B, C with B refused, the step ends as A
        // and C.
        _undo.last().removeLast();
    }
    // A step with nothing in it would make the next Undo do nothing visible.
    if (_undo.last().isEmpty()) _undo.removeLast();
    return taken;
}

// takeLast removes the step before the first subtract, so the slip's watchers already find the
// shorter history.
bool StakingController::undo() {
    if (_undo.isEmpty()) return false;
    // The slip takes a spot out when it reaches 0.
    for (const auto& [spot, cents] : _undo.takeLast()) _slip->subtract(spot, cents);
    return true;
}

void StakingController::clear() {
    _undo.clear();
    _slip->clear();
}

StakingController::Notice StakingController::repeat_last() {
    if (!_last_submitted) return {QStringLiteral("No previous bets to repeat."), QStringLiteral("info")};
    _undo.clear();
    _slip->load_entries(*_last_submitted);
    return {};
}

StakingController::Notice StakingController::double_slip(qint64 max_cents) {
    if (_slip->is_empty()) return {};
    const QList<BetSlip::Row> rows = _slip->entries();
    // A limit of 0 or less means no limit. Every row is checked before the slip changes, so
    // doubling is all or nothing: at a limit of 1000, rows of 300 and 600 both stay, since 600
    // would become 1200.
    if (max_cents > 0)
        for (const BetSlip::Row& r : rows)
            if (r.cents * 2 > max_cents) return {QStringLiteral("Doubling would exceed the maximum bet."), WARN};
    QList<BetSlip::Row> doubled;
    for (const BetSlip::Row& r : rows) doubled.append({r.spot, r.cents * 2});
    _undo.clear();
    _slip->load_entries(doubled);
    return {};
}

std::optional<StakingController::Notice> StakingController::refusal(const PlaceState& state) const {
    // An empty notice is still a refusal; only nullopt lets the bets go.
    if (state.engine_busy || _submitting || _slip->is_empty()) return Notice{};
    if (!state.accepts_bets) return Notice{QStringLiteral("Betting is closed for this %1.").arg(round_noun), WARN};
    if (state.min_cents > 0 && !_slip->below_minimum(state.min_cents).isEmpty())
        return Notice{QStringLiteral("Minimum bet is %1 points per number.").arg(Points::format(state.min_cents)),
                      WARN};
    // The whole slip counts, and using up the balance is allowed: 300 and 200 pass against 500.
    if (state.balance_cents >= 0 && _slip->total() > state.balance_cents)
        return Notice{QStringLiteral("Not enough points for these bets."), WARN};
    return std::nullopt;
}

QList<BetOrder> StakingController::orders_for(const QList<BetSlip::Row>& staged, const QString& round_uuid,
                                              const QString& key_prefix) const {
    QList<BetOrder> orders;
    for (const BetSlip::Row& r : staged) {
        // The order and its payload must carry the same key, so both are built from this one
        // value.
        const QString key = Idempotency::new_key(key_prefix);
        orders.append(BetOrder{r.spot, r.cents, key, round_uuid, _payload(round_uuid, r.spot, r.cents, key)});
    }
    return orders;
}

StakingController::Submission StakingController::begin_submit(const QString& round_uuid, const QString& key_prefix) {
    Submission s;
    s.staged = _slip->entries();
    s.orders = orders_for(s.staged, round_uuid, key_prefix);
    // Repeat means these stakes from now on, also while they are being sent;
    // the undo steps were for chips that are leaving the slip.
    _last_submitted = s.staged;
    _undo.clear();
    // refusal answers with an empty notice until finish_submit resets this, so every begin_submit
    // needs its finish_submit.
    _submitting = true;
    return s;
}

StakingController::SubmitOutcome StakingController::finish_submit(const Submission& submission,
                                                                  const SubmitSummary& summary) {
    _submitting = false;
    SubmitOutcome out;
    // The round engine took exactly what it sent off the slip and put back
    // what was refused; what is staged now was staged meanwhile and stays.
    for (const BetSlip::Row& r : submission.staged)
        if (!summary.sent_spots.contains(r.spot)) out.refused.append(r.spot);

    // Success needs at least one accepted bet and none rejected or unknown: 3 accepted and 1
    // rejected falls through to the summary's own message, or to no toast if that is empty.
    if (summary.accepted > 0 && summary.rejected == 0 && summary.unknown == 0) {
        out.notice = {QStringLiteral("Bet%1 %2.").arg(summary.accepted > 1 ? QStringLiteral("s") : QString(), taken_word),
                      QStringLiteral("success")};
    } else if (!summary.message.isEmpty()) {
        out.notice = {summary.message, summary.unknown > 0 ? WARN : QStringLiteral("error"), MESSAGE_SECONDS};
    }
    return out;
}

StakingController::PlacedLook StakingController::look_placed(const QString& round_uuid,
                                                             const QList<LedgerEntry>& entries) {
    PlacedLook look;
    for (const LedgerEntry& e : entries) {
        if (e.state == LedgerEntry::State::REJECTED || e.is_unknown())
            continue;
        // Several bets on one spot add up. An unknown bet that is accepted later is first counted
        // then, and so shows as growth.
        look.placed[e.spot] += e.cents;
    }
    // The flag tells a first look from a repeated one even when the round uuid is empty, as
    // _placed_round is at the start.
    if (!_placed_round_set || round_uuid != _placed_round) {
        _placed_round_set = true;
        _placed_round = round_uuid;
        look.new_round = true;
    } else {
        // A spot missing from the last look counts as 0, so a first bet on it is growth; 300 after
        // 300 is not.
        for (auto it = look.placed.cbegin(); it != look.placed.cend(); ++it)
            if (it.value() > _last_placed.value(it.key(), 0)) look.grew.append(it.key());
    }
    _last_placed = look.placed;
    return look;
}
