#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Lenient readers of server records: a missing key or a wrong type gives the default.
class J {
public:
    static QString text(const QJsonValue& d, const QString& key, const QString& def = QString());
    static qint64 num(const QJsonValue& d, const QString& key, qint64 def = 0);
    static QJsonObject obj(const QJsonValue& d, const QString& key);
    // The same readings of a value already looked up.
    static QString as_text(const QJsonValue& v, const QString& def = QString());
    static qint64 as_num(const QJsonValue& v, qint64 def = 0);
    // Whether a number is held as a 64-bit integer: Qt keeps whole JSON
    // numbers that fit so.
    static bool is_integer(const QJsonValue& v);
};
