/*
 * Reads a result row into a bonus kind and multiplier, and turns that record into display texts.
 * The paid bonus is tested first, and a row flagged as triggered never falls through to the empty
 * round event. Either kind needs a multiplier above 1, otherwise the record stays default-made and
 * its texts are empty.
 */
#include "core/bonus_info.h"

#include "core/j.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString TIMES = QStringLiteral("\u00d7");

BonusInfo record(const QString& kind, int multiplier) {
    BonusInfo info;
    info.kind = kind;
    info.multiplier = multiplier;
    return info;
}
}  // namespace

// J::num reads by key, so the value is wrapped in an object first. The clamp keeps the cast to int
// from wrapping: 3000000000 becomes 2147483647.
int BonusInfo::_whole(const QJsonValue& value) {
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), value);
    const qint64 n = J::num(holder, QStringLiteral("v"));
    return static_cast<int>(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

BonusInfo BonusInfo::of(const QJsonObject& result) {
    // Only a JSON true matches; the text "true" or the number 1 does not.
    if (result.value(QStringLiteral("bonus_triggered")) == QJsonValue(true)) {
        int multiplier = 0;
        const QJsonValue pool = result.value(QStringLiteral("pool_bonus"));
        // An object here decides alone: bonus_multiplier is not consulted even when the object's
        // multiplier is missing.
        if (pool.isObject()) {
            multiplier = _whole(pool.toObject().value(QStringLiteral("multiplier")));
        } else {
            // A decimal text ("3.0") cut to a whole number.
            const QJsonValue v = result.value(QStringLiteral("bonus_multiplier"));
            bool ok = false;
            double real = 0;
            if (v.isString()) {
                real = v.toString().trimmed().toDouble(&ok);
            } else if (v.isDouble()) {
                real = v.toDouble();
                ok = true;
            }
            // The range is tested before the cast, since converting a double outside int's range
            // is undefined. "2.9" gives 2; "1.9" gives 1, which counts as no bonus below.
            if (ok && std::isfinite(real) && std::fabs(real) < std::numeric_limits<int>::max())
                multiplier = static_cast<int>(std::trunc(real));
        }
        return multiplier > 1 ? record(PAID, multiplier) : BonusInfo();
    }
    const QJsonValue empty = result.value(QStringLiteral("empty_round_bonus"));
    if (empty.isObject()) {
        const QJsonObject e = empty.toObject();
        const int multiplier = _whole(e.value(QStringLiteral("multiplier")));
        if (J::text(e, QStringLiteral("type")) == EMPTY_TYPE && multiplier > 1) return record(EMPTY, multiplier);
    }
    return BonusInfo();
}

QString BonusInfo::headline(const BonusInfo& info) {
    if (is_paid(info)) return QStringLiteral("BONUS %1%2").arg(TIMES).arg(info.multiplier);
    if (is_empty_event(info)) return QStringLiteral("EMPTY ROUND BONUS EVENT %1%2").arg(TIMES).arg(info.multiplier);
    return QString();
}

QString BonusInfo::note(const BonusInfo& info) {
    if (is_paid(info)) return QStringLiteral("Winning bets paid %1%2").arg(TIMES).arg(info.multiplier);
    if (is_empty_event(info)) return QStringLiteral("No bets were placed in this round \u00b7 no payout");
    return QString();
}

QString BonusInfo::tag(const BonusInfo& info) {
    if (is_paid(info)) return QStringLiteral("B%1%2").arg(TIMES).arg(info.multiplier);
    if (is_empty_event(info)) return QStringLiteral("E%1%2").arg(TIMES).arg(info.multiplier);
    return QString();
}
