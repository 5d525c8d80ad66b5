#pragma once

#include <QJsonValue>
#include <QString>

// ISO-8601 server timestamps to epoch milliseconds (UTC), -1 when invalid.
class IsoTime {
public:
    static qint64 parse_ms(const QJsonValue& value);
    static qint64 parse_ms(const QString& text);
    static QString format_local(qint64 ms, bool with_date = false);
    // UTC ISO text with milliseconds and "Z" (what the local server writes).
    static QString to_iso(qint64 ms);
};
