#pragma once

#include <QString>
#include <QStringList>

// What a submission of bets ended with.
struct SubmitSummary {
    int accepted = 0;
    int rejected = 0;
    // On a blocked submission: the unclear bets of the round that blocked it.
    int unknown = 0;
    // The last non-empty outcome text.
    QString message;
    // Spots of the bets not rejected, in the order their outcomes came.
    QStringList sent_spots;
    // Refused because unclear bets of the round remain; nothing was sent.
    bool blocked = false;
};
