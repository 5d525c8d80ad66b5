#pragma once

#include <QJsonObject>
#include <QString>

// One bet handed to the submission: the spot as staged, its stake and the
// request body built by the game's rules class (round_uuid, bet_type,
// amount, idempotency_key and, where the game needs it, selection).
struct BetOrder {
    QString spot;
    qint64 cents = 0;
    QJsonObject payload;
};
