#pragma once

#include <QString>

#include <array>

// Titli Sorat: the twelve symbols by position and their display names. The
// symbol images and the betting rules join this class with the game.
class TitliSoratRules {
public:
    TitliSoratRules() = delete;

    static inline const std::array<QString, 12> SYMBOLS{
        QStringLiteral("rabbit"), QStringLiteral("umbrella"),     QStringLiteral("pigeon"), QStringLiteral("ball"),
        QStringLiteral("butterfly"), QStringLiteral("sun"),       QStringLiteral("rose"),   QStringLiteral("diya"),
        QStringLiteral("spinning_top"), QStringLiteral("cow"),    QStringLiteral("kite"),   QStringLiteral("bucket"),
    };

    // Empty outside 1..12.
    static QString symbol_of_number(int n);
    // 1..12, 0 for an id that is not a symbol.
    static int number_of_symbol(const QString& id);
    // The display name; the id itself when it is not a symbol.
    static QString label(const QString& id);
};
