#include "core/iso_time.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

constexpr qint64 INVALID = -1;
constexpr qint64 SECONDS_PER_DAY = 86'400;
const QString NO_TIME = QStringLiteral("\u2014");

// Days since 1970-01-01 of a proleptic Gregorian date. A day past the end
// of its month simply runs on into the next one (Feb 31 is Mar 3 or 2).
qint64 days_from_civil(qint64 y, qint64 m, qint64 d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    qint64 year;
    int month;
    int day;
};

Civil civil_from_days(qint64 z) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

qint64 floor_div(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

qint64 IsoTime::parse_ms(const QJsonValue& value) {
    return value.isString() ? parse_ms(value.toString()) : INVALID;
}

qint64 IsoTime::parse_ms(const QString& text) {
    // ASCII digits only; upper-case T and Z only; zone +hh:mm or +hhmm.
    static const QRegularExpression ISO(QStringLiteral(
        "\\A([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2}):([0-9]{2})"
        "(?:\\.([0-9]+))?(Z|([+-])([0-9]{2}):?([0-9]{2}))?\\z"));
    if (text.isEmpty()) return INVALID;
    const QRegularExpressionMatch m = ISO.match(text.trimmed());
    if (!m.hasMatch()) return INVALID;

    auto field = [&m](int i) { return m.capturedView(i).toInt(); };
    const int year = field(1), month = field(2), day = field(3);
    const int hour = field(4), minute = field(5), second = field(6);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return INVALID;

    // A leap second of 60 counts as the first second of the next minute.
    const qint64 seconds =
        days_from_civil(year, month, day) * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second;

    // Digits past the milliseconds are dropped, not rounded.
    const QString fraction = m.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const qint64 millis = fraction.toInt();

    qint64 offset_minutes = 0;
    if (m.capturedLength(9) > 0) {
        offset_minutes = field(10) * 60 + field(11);
        if (m.capturedView(9) == QLatin1String("-")) offset_minutes = -offset_minutes;
    }
    return (seconds - offset_minutes * 60) * 1000 + millis;
}

QString IsoTime::format_local(qint64 ms, bool with_date) { return format_local(ms, with_date, local_zone()); }

QString IsoTime::format_local(qint64 ms, bool with_date, const QTimeZone& zone) {
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (ms < 0) return NO_TIME;

    // Each instant with its own offset: a summer date keeps its summer time.
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    const qint64 offset_seconds = zone.isValid() ? zone.offsetFromUtc(instant) : 0;
    const qint64 local = ms / 1000 + offset_seconds;
    const qint64 days = floor_div(local, SECONDS_PER_DAY);
    const qint64 in_day = local - days * SECONDS_PER_DAY;
    const int hour = int(in_day / 3600), minute = int(in_day / 60 % 60), second = int(in_day % 60);

    if (!with_date) {
        return QStringLiteral("%1:%2:%3")
            .arg(hour, 2, 10, QLatin1Char('0'))
            .arg(minute, 2, 10, QLatin1Char('0'))
            .arg(second, 2, 10, QLatin1Char('0'));
    }
    const Civil date = civil_from_days(days);
    return QStringLiteral("%1 %2, %3:%4")
        .arg(date.day)
        .arg(QLatin1String(MONTHS[date.month - 1]))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QTimeZone IsoTime::local_zone() {
    const QTimeZone system = QTimeZone::systemTimeZone();
    if (system.isValid()) return system;
    // A zone the time zone database does not know: the C library's offset now.
    return QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
}

QString IsoTime::to_iso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}
