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
    // A counting display's value at progress 0..1 from one amount to another,
    // never finer than the two ends: whole points when both are whole, tenths
    // when both are, else cents. So a count from 10,000 to 10,050 never shows
    // 10,021.30.
    static qint64 count_step(qint64 from, qint64 to, double progress);
    // The coarsest of those units that both amounts are multiples of.
    static qint64 common_unit(qint64 a, qint64 b);
};
