// Amounts and timestamps written and read back. Input: an amount, a second
// amount, a progress, an instant and a zone offset (raw bytes), then a text
// read both as an amount or multiplier and as a timestamp.
#include "core/iso_time.h"
#include "core/points.h"
#include "fuzz_support.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace {

// Texts carry at most 14 whole digits.
constexpr qint64 TEXT_LIMIT = 10'000'000'000'000'000;
// Below this a JSON number of points is near enough to its cents.
constexpr qint64 NUMBER_LIMIT = 100'000'000'000'000;
// 9999-12-31T23:59:59.999Z: the last instant with a four-digit year.
constexpr qint64 LAST_ISO_MS = 253'402'300'799'999;

QJsonValue json(const QString& literal) {
    return QJsonDocument::fromJson("[" + literal.toUtf8() + "]").array().first();
}

void amounts(qint64 cents) {
    const QString api = Points::to_api(cents);
    const QString shown = Points::format(cents);
    const QString shown_cents = Points::format(cents, true);
    Points::compact(cents);
    const QString why = QStringLiteral("%1 -> %2 / %3 / %4").arg(cents).arg(api, shown, shown_cents);
    if (cents >= 0 && cents < TEXT_LIMIT) {
        FUZZ_CHECK(Points::parse(api) == cents, why);
        FUZZ_CHECK(Points::parse(shown) == cents, why);
        FUZZ_CHECK(Points::parse(shown_cents) == cents, why);
        FUZZ_CHECK(Points::parse(QJsonValue(api)) == cents, why);
    }
    if (cents >= 0 && cents < NUMBER_LIMIT) FUZZ_CHECK(Points::parse(json(api)) == cents, why);
    if (cents >= 0 && cents % 100 == 0) FUZZ_CHECK(Points::parse(QJsonValue(cents / 100)) == cents, why);
}

void counting(qint64 from, qint64 to, double progress) {
    const qint64 at = Points::count_step(from, to, progress);
    const qint64 unit = Points::common_unit(from, to);
    FUZZ_CHECK(unit == 1 || unit == 10 || unit == 100, QString::number(unit));
    const QString why = QStringLiteral("%1 -> %2 at %3 gave %4").arg(from).arg(to).arg(progress).arg(at);
    if (!(progress > 0.0 && progress < 1.0)) return;
    FUZZ_CHECK(at % unit == 0, why);
    FUZZ_CHECK(at >= std::min(from, to) && at <= std::max(from, to), why);
}

void instants(qint64 ms, int offset_s) {
    const QString iso = IsoTime::to_iso(ms);
    const QTimeZone zone(offset_s);
    const QString time = IsoTime::format_local(ms, false, zone);
    const QString day = IsoTime::format_local(ms, true, zone);
    if (ms < 0 || ms > LAST_ISO_MS) return;
    FUZZ_CHECK(IsoTime::parse_ms(iso) == ms, QStringLiteral("%1 -> %2").arg(ms).arg(iso));
    FUZZ_CHECK(IsoTime::parse_ms(QJsonValue(iso)) == ms, iso);
    // The same instant as Qt shows it at that offset.
    const QDateTime there = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QString why = QStringLiteral("%1 at %2: %3 / %4").arg(ms).arg(offset_s).arg(time, day);
    FUZZ_CHECK(time == QLocale::c().toString(there, QStringLiteral("HH:mm:ss")), why);
    FUZZ_CHECK(day == QLocale::c().toString(there, QStringLiteral("d MMM, HH:mm")), why);
}

void texts(const QString& text) {
    const qint64 cents = Points::parse(text);
    FUZZ_CHECK(cents >= -1, text);
    if (cents >= 0) FUZZ_CHECK(Points::parse(Points::to_api(cents)) == cents, text);
    Points::multiply(12345, text);
    Points::multiply(-12345, text);
    Points::multiply(std::numeric_limits<qint64>::max(), text);
    Points::multiply(std::numeric_limits<qint64>::min(), text);
    // Read, written the canonical way, read again: the same instant.
    const qint64 ms = IsoTime::parse_ms(text);
    if (ms >= 0 && ms <= LAST_ISO_MS) {
        const QString iso = IsoTime::to_iso(ms);
        FUZZ_CHECK(IsoTime::parse_ms(iso) == ms, text + " -> " + iso);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const qint64 a = in.take<qint64>();
    const qint64 b = in.take<qint64>();
    const double progress = in.take<uint16_t>() / 65535.0;
    const qint64 ms = in.take<qint64>();
    // Zones run from -14:00 to +14:00.
    const int offset_s = int(in.take<uint32_t>() % (28 * 3600 + 1)) - 14 * 3600;
    const QString text = QString::fromUtf8(in.rest());

    amounts(a);
    amounts(b);
    // Amounts as they are: huge and small ones, and ones near each other.
    counting(a, b, progress);
    qint64 near = 0;
    if (!__builtin_add_overflow(a, b % 100'000, &near)) counting(a, near, progress);
    instants(ms, offset_s);
    instants((ms % (LAST_ISO_MS + 1) + LAST_ISO_MS + 1) % (LAST_ISO_MS + 1), offset_s);
    texts(text);
    return 0;
}
