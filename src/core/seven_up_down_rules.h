#pragma once

#include <QColor>
#include <QHash>
#include <QString>

// 7 Up 7 Down: the categories of a two-dice total and their names and
// colours. The betting rules join this class with the game screen.
class SevenUpDownRules {
public:
    SevenUpDownRules() = delete;

    static inline const QHash<QString, QString> LABELS{
        {QStringLiteral("down"), QStringLiteral("7 DOWN")},
        {QStringLiteral("seven"), QStringLiteral("LUCKY 7")},
        {QStringLiteral("up"), QStringLiteral("7 UP")},
    };

    // "down" for 2..6, "seven" for 7, "up" for 8..12, empty otherwise.
    static QString category(int sum);
    static QColor color_of_total(int sum);
};
