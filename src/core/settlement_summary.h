#pragma once

#include "core/ledger_entry.h"

#include <QList>
#include <QString>

// A round whose bets are all final, as a game screen is told of it.
// Stake, payout and number are over the entries that were not rejected.
struct SettlementSummary {
    QString round_uuid;
    qint64 round_number = 0;
    qint64 stake_cents = 0;
    qint64 payout_cents = 0;
    // Every entry of the round, rejected ones included.
    QList<LedgerEntry> bets;
    bool complete = true;

    static SettlementSummary of(const QString& round_uuid, const QList<LedgerEntry>& entries);
};
