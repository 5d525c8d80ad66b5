#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The parsed form of one server round. Times are server epoch milliseconds,
// -1 when absent or invalid. A default-made record stands for "no round".
struct RoundRecord {
    QString uuid;
    qint64 round_number = 0;
    QString status;
    qint64 starts_ms = -1;
    qint64 closes_ms = -1;
    qint64 ends_ms = -1;
    QString server_seed_hash;
    QJsonObject details;
    // Only on the previous round: "pending", "published" or another server value.
    QString result_status;

    bool is_empty() const { return !_present; }

    // Any JSON value; one that is not an object gives the empty record. Wrong
    // types never fail: texts become empty, numbers 0 and times -1.
    static RoundRecord parse(const QJsonValue& value);

private:
    bool _present = false;
};
