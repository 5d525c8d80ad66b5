#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Runs the test in the named time zone (TZ) and puts the previous one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
        : _had(qEnvironmentVariableIsSet("TZ")), _previous(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (_had) {
            qputenv("TZ", _previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool _had;
    QByteArray _previous;
};
