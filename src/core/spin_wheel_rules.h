#pragma once

#include <QColor>
#include <QString>

#include <array>

// Spin Wheel 12: the colours of its twelve numbers. The betting rules and
// the seeded derivation join this class with the game screen.
class SpinWheelRules {
public:
    SpinWheelRules() = delete;

    static inline const std::array<QColor, 4> COLORS{QColor(0xb3122a), QColor(0x1f47c2), QColor(0x0f8a4a),
                                                     QColor(0x6d24b8)};
    static inline const std::array<QString, 4> COLOR_NAMES{QStringLiteral("red"), QStringLiteral("blue"),
                                                           QStringLiteral("green"), QStringLiteral("purple")};
    static inline const QColor NEUTRAL = QColor(0xbebebe);

    static bool is_number(int n) { return n >= 1 && n <= 12; }
    // Grey outside 1..12.
    static QColor color(int n);
    // Empty outside 1..12.
    static QString color_name(int n);
};
