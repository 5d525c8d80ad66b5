/*
 * Sums stake and payout over the entries not rejected and takes their highest round number, which
 * stays 0 if all were rejected.
 */
#include "core/settlement_summary.h"

#include <algorithm>

SettlementSummary SettlementSummary::of(const QString& round_uuid, const QList<LedgerEntry>& entries) {
    SettlementSummary s;
    s.round_uuid = round_uuid;
    s.bets = entries;
    for (const LedgerEntry& e : entries) {
        if (e.state == LedgerEntry::State::REJECTED) continue;
        s.stake_cents += e.cents;
        s.payout_cents += e.payout_cents;
        s.round_number = std::max(s.round_number, e.round_number);
    }
    return s;
}
