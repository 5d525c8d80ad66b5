#include "core/seven_up_down_rules.h"

QString SevenUpDownRules::category(int sum) {
    if (sum < 2 || sum > 12) return {};
    if (sum < 7) return QStringLiteral("down");
    if (sum == 7) return QStringLiteral("seven");
    return QStringLiteral("up");
}

QColor SevenUpDownRules::color_of_total(int sum) {
    const QString c = category(sum);
    if (c == QLatin1String("down")) return QColor(0x1f47c2);
    if (c == QLatin1String("seven")) return QColor(0xd4a017);
    if (c == QLatin1String("up")) return QColor(0xb3122a);
    return QColor(0xbebebe);
}
