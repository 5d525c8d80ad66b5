#pragma once

#include <QString>

#include <array>

// Duziv Uver 12: the twelve cards by position and their names. The betting
// rules join this class with the game screen.
class LuckyCardRules {
public:
    LuckyCardRules() = delete;

    static inline const std::array<QString, 12> CARDS{
        QStringLiteral("JH"), QStringLiteral("QH"), QStringLiteral("KH"), QStringLiteral("JS"),
        QStringLiteral("QS"), QStringLiteral("KS"), QStringLiteral("JD"), QStringLiteral("QD"),
        QStringLiteral("KD"), QStringLiteral("JC"), QStringLiteral("QC"), QStringLiteral("KC"),
    };

    // Empty outside 1..12.
    static QString card_of_number(int n);
    // 1..12, 0 for a code that is not one of the cards.
    static int number_of_card(const QString& code);
    static QString rank(const QString& code) { return code.left(1); }
    static QString suit(const QString& code) { return code.mid(1, 1); }
    // "Queen of Spades"; empty for a code that is not one of the cards.
    static QString card_name(const QString& code);
};
