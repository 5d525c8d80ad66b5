#pragma once

#include <QJsonObject>
#include <QString>

// One bet handed to the submission: the spot as staged, its stake, the key
// and round it is sent under, and the request body built by the game's
// rules class from those (round_uuid, bet_type, amount, idempotency_key
// and, where the game needs it, selection).
struct BetOrder {
    QString spot;
    qint64 cents = 0;
    QString key;
    QString round_uuid;
    QJsonObject payload;
};
