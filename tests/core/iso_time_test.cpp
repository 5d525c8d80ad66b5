#include "core/iso_time.h"
#include "time_zone_scope.h"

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

TEST(IsoTime, FormatsLocalTimeInAFixedOffset) {
    EXPECT_EQ(IsoTime::format_local(-1), QString::fromUtf8("\u2014"));
    EXPECT_EQ(IsoTime::format_local(-1, true), QString::fromUtf8("\u2014"));
    EXPECT_EQ(IsoTime::format_local(-1, true, QTimeZone(0)), QString::fromUtf8("\u2014"));

    struct Case {
        int offset_min;
        const char* utc;
        const char* time;
        const char* date_time;
    };
    const Case cases[] = {
        {330, "2024-03-15T10:20:30.999Z", "15:50:30", "15 Mar, 15:50"},
        {0, "2025-01-05T03:04:05Z", "03:04:05", "5 Jan, 03:04"},
        {-300, "2025-01-01T03:04:05Z", "22:04:05", "31 Dec, 22:04"},  // the day before, west of UTC
        {60, "1970-01-01T00:00:00Z", "01:00:00", "1 Jan, 01:00"},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.offset_min * 60);
        const qint64 ms = IsoTime::parse_ms(QString::fromUtf8(c.utc));
        EXPECT_EQ(IsoTime::format_local(ms, false, zone), c.time) << c.utc;
        EXPECT_EQ(IsoTime::format_local(ms, true, zone), c.date_time) << c.utc;
    }
}

TEST(IsoTime, LocalTimesTakeTheSystemZonesOffsetAtEachInstant) {
    struct Case {
        const char* zone;
        const char* utc;
        const char* time;
        const char* date_time;
    };
    const Case cases[] = {
        {"America/New_York", "2024-01-15T12:00:00Z", "07:00:00", "15 Jan, 07:00"},  // winter, -5
        {"America/New_York", "2024-07-15T12:00:00Z", "08:00:00", "15 Jul, 08:00"},  // summer, -4
        {"America/New_York", "2024-03-10T06:59:59Z", "01:59:59", "10 Mar, 01:59"},  // last second of winter time
        {"America/New_York", "2024-03-10T07:00:00Z", "03:00:00", "10 Mar, 03:00"},
        {"America/New_York", "2024-11-03T05:30:00Z", "01:30:00", "3 Nov, 01:30"},  // the hour shown twice
        {"America/New_York", "2024-11-03T06:30:00Z", "01:30:00", "3 Nov, 01:30"},
        {"Australia/Sydney", "2024-01-15T12:00:00Z", "23:00:00", "15 Jan, 23:00"},  // southern summer, +11
        {"Australia/Sydney", "2024-07-15T12:00:00Z", "22:00:00", "15 Jul, 22:00"},
        {"UTC", "2024-07-15T12:00:00Z", "12:00:00", "15 Jul, 12:00"},
    };
    for (const Case& c : cases) {
        const TimeZoneScope tz(c.zone);
        const qint64 ms = IsoTime::parse_ms(QString::fromUtf8(c.utc));
        EXPECT_EQ(IsoTime::format_local(ms), c.time) << c.zone << " " << c.utc;
        EXPECT_EQ(IsoTime::format_local(ms, true), c.date_time) << c.zone << " " << c.utc;
    }
}
