#pragma once

#include "devserver/dev_schedule.h"

#include <QString>

// One game of the catalog as the server runs it.
struct DevGameInfo {
    QString slug;
    QString name;
    DevSchedule schedule;
    qint64 min_cents = 1000;      // 10 points
    qint64 max_cents = 1000000;   // 10,000 points
};
