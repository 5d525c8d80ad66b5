#pragma once

#include <QJsonValue>
#include <QString>

// Amounts of points are signed 64-bit counts of cents (100 = 1 point).
class Points {
public:
    static qint64 parse(const QJsonValue& value);
    static qint64 parse(const QString& text);
    static qint64 parse_or_zero(const QJsonValue& value);
    static QString to_api(qint64 cents);
    static QString format(qint64 cents, bool always_decimals = false);
    static QString compact(qint64 cents);
    static qint64 multiply(qint64 cents, const QString& multiplier);
};
