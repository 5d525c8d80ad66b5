#include "core/iso_time.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// 2024-03-15T10:20:30Z
constexpr qint64 BASE_MS = 1710498030000;
constexpr qint64 MINUTE_MS = 60'000;

}  // namespace

TEST(IsoTime, ParsesTimestamps) {
    struct Case {
        const char* text;
        qint64 ms;
    };
    const Case cases[] = {
        {"2024-03-15T10:20:30Z", BASE_MS},
        {"2024-03-15T10:20:30", BASE_MS},  // no zone is UTC
        {"2024-03-15 10:20:30Z", BASE_MS},
        {"  2024-03-15T10:20:30Z  ", BASE_MS},
        {"2024-03-15T10:20:30.5Z", BASE_MS + 500},
        {"2024-03-15T10:20:30.123456Z", BASE_MS + 123},  // cut, not rounded
        {"2024-03-15T10:20:30.999999Z", BASE_MS + 999},
        {"2024-03-15T10:20:30+05:30", BASE_MS - 330 * MINUTE_MS},
        {"2024-03-15T10:20:30+0530", BASE_MS - 330 * MINUTE_MS},
        {"2024-03-15T10:20:30-01:00", BASE_MS + 60 * MINUTE_MS},
        {"2024-03-15T10:20:30.250-00:00", BASE_MS + 250},
        {"1970-01-01T00:00:00Z", 0},
        {"2024-02-29T00:00:00Z", 1709164800000},  // leap day
        {"2000-03-01T00:00:00Z", 951868800000},
        {"2024-02-31T00:00:00Z", 1709337600000},  // runs on to Mar 2
        {"2016-12-31T23:59:60Z", 1483228800000},  // leap second is the next minute
        {"2024-03-15t10:20:30Z", -1},
        {"2024-03-15T10:20:30z", -1},
        {"2024-03-15T10:20:30+05", -1},
        {"2024-03-15", -1},
        {"2024-13-01T00:00:00Z", -1},
        {"2024-00-01T00:00:00Z", -1},
        {"2024-03-00T00:00:00Z", -1},
        {"2024-03-32T00:00:00Z", -1},
        {"2024-03-15T24:00:00Z", -1},
        {"2024-03-15T10:60:00Z", -1},
        {"2024-03-15T10:20:61Z", -1},
        {"2024-03-15T10:20:30.Z", -1},
        {"2024-3-15T10:20:30Z", -1},
        {"2024-03-15T10:20:30Z\nX", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(IsoTime::parse_ms(QString::fromUtf8(c.text)), c.ms) << c.text;
}

TEST(IsoTime, ParsesOnlyTextValues) {
    EXPECT_EQ(IsoTime::parse_ms(QJsonValue("2024-03-15T10:20:30Z")), BASE_MS);
    EXPECT_EQ(IsoTime::parse_ms(QJsonValue(double(BASE_MS))), -1);
    EXPECT_EQ(IsoTime::parse_ms(QJsonValue()), -1);
    EXPECT_EQ(IsoTime::parse_ms(QJsonValue(QJsonValue::Undefined)), -1);
}

TEST(IsoTime, ToIsoRoundTrips) {
    EXPECT_EQ(IsoTime::to_iso(BASE_MS + 7), "2024-03-15T10:20:30.007Z");
    EXPECT_EQ(IsoTime::to_iso(0), "1970-01-01T00:00:00.000Z");
    for (qint64 ms : {qint64(0), BASE_MS, BASE_MS + 999, qint64(4102444799999)})
        EXPECT_EQ(IsoTime::parse_ms(IsoTime::to_iso(ms)), ms);
}

TEST(IsoTime, FormatsLocalTimeWithTheCurrentOffset) {
    EXPECT_EQ(IsoTime::format_local(-1), QString::fromUtf8("\u2014"));
    EXPECT_EQ(IsoTime::format_local(-1, true), QString::fromUtf8("\u2014"));

    // Shift a UTC instant by the offset in force now, whatever the zone of this machine.
    const qint64 offset_ms = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
    const QDateTime shown = QDateTime::fromMSecsSinceEpoch(BASE_MS + offset_ms, QTimeZone::utc());
    EXPECT_EQ(IsoTime::format_local(BASE_MS + 999), shown.toString("HH:mm:ss"));
    EXPECT_EQ(IsoTime::format_local(BASE_MS, true), shown.toString("d MMM, HH:mm"));

    const qint64 new_year = IsoTime::parse_ms(QStringLiteral("2025-01-05T03:04:05Z")) - offset_ms;
    EXPECT_EQ(IsoTime::format_local(new_year), "03:04:05");
    EXPECT_EQ(IsoTime::format_local(new_year, true), "5 Jan, 03:04");
}
