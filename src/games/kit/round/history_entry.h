#pragma once

#include "core/bonus_info.h"

#include <QMetaType>
#include <QString>

// One ball of the result history strip, as a tap on it reports it.
struct HistoryEntry {
    QString key;
    int number = 0;
    qint64 round_number = 0;
    QString round_uuid;
    QString generated_at;
    BonusInfo bonus;
};

Q_DECLARE_METATYPE(HistoryEntry)
