#include "core/points.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 CENTS_PER_POINT = 100;
constexpr qint64 MULTIPLIER_SCALE = 1'000'000;
constexpr int MULTIPLIER_DIGITS = 6;
constexpr qint64 MILLION = 1'000'000;
constexpr qint64 THOUSAND = 1'000;
constexpr qint64 INVALID = -1;

// Magnitude as unsigned so the most negative amount still prints.
quint64 magnitude(qint64 cents) {
    return cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
}

QString grouped(quint64 whole) {
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return digits;
}

// "x.y" with a trailing ".0" dropped; value is a count of tenths.
QString one_decimal(qint64 tenths) {
    QString text = QString::number(tenths / 10);
    if (tenths % 10 != 0) text += QLatin1Char('.') + QString::number(tenths % 10);
    return text;
}

bool is_ascii_digits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

qint64 Points::parse(const QJsonValue& value) {
    if (value.isString()) return parse(value.toString());
    if (!value.isDouble()) return INVALID;

    // Qt keeps whole JSON numbers as integers and the rest as doubles.
    if (value.toVariant().typeId() == QMetaType::LongLong) {
        const qint64 whole = value.toInteger();
        if (whole < 0 || whole > std::numeric_limits<qint64>::max() / CENTS_PER_POINT) return INVALID;
        return whole * CENTS_PER_POINT;
    }
    const double real = value.toDouble();
    if (!std::isfinite(real) || real < 0) return INVALID;
    const double cents = std::round(real * CENTS_PER_POINT);  // halves away from zero
    // 2^63 is the first double past the range of qint64.
    if (cents >= 9223372036854775808.0) return INVALID;
    return static_cast<qint64>(cents);
}

qint64 Points::parse(const QString& text) {
    // Up to 14 ASCII digits (not other scripts' digits), then optionally "."
    // and one or two more; commas anywhere are ignored, spaces only around
    // it. Read by hand: a listing parses an amount for every row.
    constexpr int MAX_WHOLE_DIGITS = 14;
    constexpr int MAX_FRACTION_DIGITS = 2;
    qint64 whole = 0, fraction = 0;
    int whole_digits = 0, fraction_digits = 0;
    bool point = false;
    for (const QChar c : QStringView(text).trimmed()) {
        if (c == QLatin1Char(',')) continue;
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return INVALID;
        const int digit = c.unicode() - '0';
        if (point) {
            if (++fraction_digits > MAX_FRACTION_DIGITS) return INVALID;
            fraction = fraction * 10 + digit;
        } else {
            if (++whole_digits > MAX_WHOLE_DIGITS) return INVALID;
            whole = whole * 10 + digit;
        }
    }
    if (whole_digits == 0 || (point && fraction_digits == 0)) return INVALID;
    return whole * CENTS_PER_POINT + (fraction_digits == 1 ? fraction * 10 : fraction);
}

qint64 Points::parse_or_zero(const QJsonValue& value) {
    return std::max<qint64>(0, parse(value));
}

QString Points::to_api(qint64 cents) {
    const quint64 abs = magnitude(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(abs / CENTS_PER_POINT)
        .arg(abs % CENTS_PER_POINT, 2, 10, QLatin1Char('0'));
}

QString Points::format(qint64 cents, bool always_decimals) {
    const quint64 abs = magnitude(cents);
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    text += grouped(abs / CENTS_PER_POINT);
    const quint64 rest = abs % CENTS_PER_POINT;
    if (rest != 0 || always_decimals)
        text += QStringLiteral(".%1").arg(rest, 2, 10, QLatin1Char('0'));
    return text;
}

QString Points::compact(qint64 cents) {
    const qint64 whole = cents / CENTS_PER_POINT;
    if (whole >= MILLION && whole % (MILLION / 10) == 0)
        return one_decimal(whole / (MILLION / 10)) + QLatin1Char('M');
    if (whole >= THOUSAND && whole % (THOUSAND / 10) == 0)
        return one_decimal(whole / (THOUSAND / 10)) + QLatin1Char('K');
    return format(cents);
}

qint64 Points::common_unit(qint64 a, qint64 b) {
    for (const qint64 unit : {CENTS_PER_POINT, CENTS_PER_POINT / 10})
        if (a % unit == 0 && b % unit == 0) return unit;
    return 1;
}

qint64 Points::count_step(qint64 from, qint64 to, double progress) {
    if (!(progress > 0.0)) return from;
    if (progress >= 1.0) return to;
    const qint64 unit = common_unit(from, to);
    // In units, so the rounding lands on the ends' own grid. A long double
    // holds every 64-bit count exactly (a double stops at 2^53), and the ends
    // bound the step, so a huge amount neither runs past them nor overflows.
    const qint64 a = from / unit, b = to / unit;
    const long double steps = (long double)a + ((long double)b - (long double)a) * progress;
    const long double step = std::clamp<long double>(std::roundl(steps), std::min(a, b), std::max(a, b));
    return qint64(step) * unit;
}

qint64 Points::multiply(qint64 cents, const QString& multiplier) {
    const QStringList parts = multiplier.trimmed().split(QLatin1Char('.'));

    QStringView whole_text = parts[0];
    const bool negative = whole_text.startsWith(QLatin1Char('-'));
    if (negative || whole_text.startsWith(QLatin1Char('+'))) whole_text = whole_text.mid(1);
    bool ok = is_ascii_digits(whole_text);
    qint64 whole = ok ? whole_text.toLongLong(&ok) : 0;
    if (!ok) whole = 0;

    qint64 fraction = 0;
    if (parts.size() > 1) {
        const QString digits = parts[1].leftJustified(MULTIPLIER_DIGITS, QLatin1Char('0'), true);
        // Anything but plain digits in the fraction reads as no fraction.
        if (is_ascii_digits(digits)) fraction = digits.toLongLong();
    }

    // The sign belongs to the whole multiplier: "-1.5" is -1.5, not -0.5.
    __int128 scaled = __int128(whole) * MULTIPLIER_SCALE + fraction;
    if (negative) scaled = -scaled;
    __int128 product = 0;
    if (__builtin_mul_overflow(__int128(cents), scaled, &product))
        return (cents < 0) != (scaled < 0) ? std::numeric_limits<qint64>::min()
                                           : std::numeric_limits<qint64>::max();
    const __int128 result = product / MULTIPLIER_SCALE;  // truncates toward zero
    if (result > std::numeric_limits<qint64>::max()) return std::numeric_limits<qint64>::max();
    if (result < std::numeric_limits<qint64>::min()) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(result);
}
