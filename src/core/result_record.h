#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One published result row, read once where it arrives. The screens read
// the drawn code, the mode and the game's details from it; the whole row
// stays at hand for what reads its bonus fields.
struct ResultRecord {
    QString uuid;
    QString round_uuid;
    qint64 round_number = 0;
    // The drawn outcome's code as text; empty when the row has none.
    QString code;
    bool has_outcome = false;
    QString winner_mode;
    // "generated_at" as sent, and as server epoch milliseconds (-1 when it
    // cannot be read).
    QString generated_at;
    qint64 generated_ms = -1;
    QJsonObject details;
    QJsonObject raw;

    bool is_empty() const { return raw.isEmpty(); }
    // The drawn code as a whole number, 0 when it is none.
    int number() const;

    // Any JSON value; one that is not an object gives the empty record.
    // Wrong types never fail: texts become empty, numbers 0, times -1.
    static ResultRecord parse(const QJsonValue& value);
};
