#pragma once

#include <QJsonValue>
#include <QString>
#include <QTimeZone>

// ISO-8601 server timestamps to epoch milliseconds (UTC), -1 when invalid.
class IsoTime {
public:
    static qint64 parse_ms(const QJsonValue& value);
    static qint64 parse_ms(const QString& text);
    // In the device's time zone, with the offset in force at that instant.
    static QString format_local(qint64 ms, bool with_date = false);
    static QString format_local(qint64 ms, bool with_date, const QTimeZone& zone);
    // The zone local times are shown in: the system's, read afresh each
    // time so a change of zone applies at once.
    static QTimeZone local_zone();
    // UTC ISO text with milliseconds and "Z" (what the local server writes).
    static QString to_iso(qint64 ms);
};
