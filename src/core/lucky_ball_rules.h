#pragma once

#include <QColor>
#include <QString>

#include <array>

// Zediz 12 Eduv: the colours, colour names and ink of its twelve balls. The
// betting rules and the seeded derivation join this class with the game.
class LuckyBallRules {
public:
    LuckyBallRules() = delete;

    static inline const std::array<QColor, 12> COLORS{
        QColor(0xf2c21b), QColor(0x1e4fd8), QColor(0xd42020), QColor(0x6a2bc0), QColor(0xf07a12), QColor(0x12924a),
        QColor(0x8e1b2b), QColor(0x24242c), QColor(0xe0408c), QColor(0x0fa3a3), QColor(0x7cc21e), QColor(0x3aa0f0),
    };
    static inline const std::array<QString, 12> COLOR_NAMES{
        QStringLiteral("yellow"), QStringLiteral("blue"),   QStringLiteral("red"),  QStringLiteral("purple"),
        QStringLiteral("orange"), QStringLiteral("green"),  QStringLiteral("maroon"), QStringLiteral("black"),
        QStringLiteral("pink"),   QStringLiteral("teal"),   QStringLiteral("lime"), QStringLiteral("sky"),
    };
    static inline const QColor NEUTRAL = QColor(0xbebebe);
    static inline const QColor INK = QColor(0x15121c);

    static bool is_number(int n) { return n >= 1 && n <= 12; }
    static QColor color(int n);
    static QString color_name(int n);
    static QColor ink(int) { return INK; }
};
