#include "core/lucky_card_rules.h"

QString LuckyCardRules::card_of_number(int n) { return n >= 1 && n <= 12 ? CARDS[size_t(n - 1)] : QString(); }

int LuckyCardRules::number_of_card(const QString& code) {
    for (size_t i = 0; i < CARDS.size(); ++i)
        if (CARDS[i] == code) return int(i) + 1;
    return 0;
}

QString LuckyCardRules::card_name(const QString& code) {
    if (number_of_card(code) == 0) return {};
    const QString r = rank(code);
    const QString s = suit(code);
    const QString rank_name = r == QLatin1String("J")   ? QStringLiteral("Jack")
                              : r == QLatin1String("Q") ? QStringLiteral("Queen")
                                                        : QStringLiteral("King");
    const QString suit_name = s == QLatin1String("H")   ? QStringLiteral("Hearts")
                              : s == QLatin1String("S") ? QStringLiteral("Spades")
                              : s == QLatin1String("D") ? QStringLiteral("Diamonds")
                                                        : QStringLiteral("Clubs");
    return QStringLiteral("%1 of %2").arg(rank_name, suit_name);
}
