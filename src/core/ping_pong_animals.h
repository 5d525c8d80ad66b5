#pragma once

#include <QString>

#include <array>

// Ping Pong: the fixed mapping between the numbers 1..12 and the animals,
// and their labels. The animals data file, sprite sheets, thumbnails and the
// betting rules join this class with the game.
class PingPongAnimals {
public:
    PingPongAnimals() = delete;

    static inline const std::array<QString, 12> IDS{
        QStringLiteral("lion"),    QStringLiteral("sparrow"), QStringLiteral("cat"),   QStringLiteral("cuckoo"),
        QStringLiteral("crow"),    QStringLiteral("goat"),    QStringLiteral("rooster"), QStringLiteral("horse"),
        QStringLiteral("dog"),     QStringLiteral("bull"),    QStringLiteral("monkey"), QStringLiteral("elephant"),
    };

    static bool is_number(int n) { return n >= 1 && n <= 12; }
    // Empty outside 1..12.
    static QString id_of(int n);
    // 0 for an id outside the table.
    static int number_of(const QString& id);
    // The id with its first letter in upper case.
    static QString display_name(const QString& id);
    // "8 · Horse"; empty outside 1..12.
    static QString label(int n);
};
