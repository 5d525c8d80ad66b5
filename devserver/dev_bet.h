#pragma once

#include <QString>

// One placed bet. Its status goes from "pending" to "won", "lost" or "void".
struct DevBet {
    int id = 0;
    QString uuid;
    QString username;
    QString idempotency_key;
    QString slug;
    QString game_name;
    QString round_uuid;
    int round_number = 0;
    QString bet_type;
    QString selection;
    QString spot;
    qint64 stake_cents = 0;
    qint64 placed_ms = 0;

    QString status = "pending";
    qint64 payout_cents = 0;
    QString multiplier;       // what a won bet was paid at
    QString winning_number;   // empty until settled (and for void rounds)
    qint64 settled_ms = -1;

    bool settled() const { return settled_ms >= 0; }
};
