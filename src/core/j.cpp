/*
 * Reads values out of JSON without failing: what does not fit becomes the caller's default or an
 * empty object. The keyed readers look the member up and hand it to the value readers, which
 * choose by JSON type. Numbers held as 64-bit integers take their own path, so no digits are lost
 * through a double.
 */
#include "core/j.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace {

constexpr double WHOLE_TEXT_LIMIT = 1e15;
// 2^63: the first double past the range of qint64.
constexpr double INT64_BOUND = 9223372036854775808.0;

// Undefined for a value that is no object, so it ends in the default just as a missing key does.
QJsonValue member(const QJsonValue& d, const QString& key) {
    return d.isObject() ? d.toObject().value(key) : QJsonValue(QJsonValue::Undefined);
}

// An optional sign and at least one ASCII digit; this keeps out the surrounding spaces toLongLong
// would accept.
bool is_whole_decimal(const QString& text) {
    qsizetype at = 0;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) at = 1;
    if (at >= text.size()) return false;
    for (; at < text.size(); ++at)
        if (text[at] < QLatin1Char('0') || text[at] > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

bool J::is_integer(const QJsonValue& v) { return v.toVariant().typeId() == QMetaType::LongLong; }

QString J::text(const QJsonValue& d, const QString& key, const QString& def) { return as_text(member(d, key), def); }

QString J::as_text(const QJsonValue& v, const QString& def) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        if (is_integer(v)) return QString::number(v.toInteger());
        const double real = v.toDouble();
        // A double of 5.0 reads "5", while 2.5 and whole values from 1e15 up take the shortest
        // form below.
        if (std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < WHOLE_TEXT_LIMIT)
            return QString::number(static_cast<qint64>(real));
        return QString::number(real, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return def;
}

qint64 J::num(const QJsonValue& d, const QString& key, qint64 def) { return as_num(member(d, key), def); }

qint64 J::as_num(const QJsonValue& v, qint64 def) {
    if (v.isDouble()) {
        if (is_integer(v)) return v.toInteger();
        const double real = std::trunc(v.toDouble());
        // Checked before the cast, which is undefined out of range. -2^63 itself fits, 2^63 does
        // not.
        if (!std::isfinite(real) || real >= INT64_BOUND || real < -INT64_BOUND) return def;
        return static_cast<qint64>(real);
    }
    if (v.isString()) {
        const QString s = v.toString();
        if (!is_whole_decimal(s)) return def;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        // Only overflow can still fail here: "9223372036854775808" gives the default.
        return ok ? n : def;
    }
    return def;
}

QJsonObject J::obj(const QJsonValue& d, const QString& key) {
    const QJsonValue v = member(d, key);
    return v.isObject() ? v.toObject() : QJsonObject();
}
