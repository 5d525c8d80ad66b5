#pragma once

#include "core/dice_bowl.h"
#include "core/dice_bowl_rules.h"
#include "core/number_bet.h"

#include <QList>
#include <QPair>

// Everything fixed about Jhandi Munda: six dice of six symbols in a cup; a
// bet on a symbol wins when at least two dice show it and returns stake x
// "m<k>" for k matching dice. A symbol's place in SYMBOLS is its face
// index: the die face, the table zone and the digit of the count code.
class JhandiMundaRules : public DiceBowlRules<JhandiMundaRules> {
public:
    JhandiMundaRules() = delete;

    static inline const QString SLUG = QStringLiteral("jhandi-munda");
    static inline const QString ALGORITHM = QStringLiteral("JM6-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("jhandi_munda");
    static inline const QString GAME_WORD = QStringLiteral("jhandi");
    static inline const QString BET_TYPE = DiceBowl::BET_TYPE;
    static inline const std::array<QString, 6> SYMBOLS{QStringLiteral("hukum"), QStringLiteral("munda"),
                                                       QStringLiteral("pan"), QStringLiteral("chidi"),
                                                       QStringLiteral("jhanda"), QStringLiteral("et")};
    static inline const std::array<QString, 6> LABELS{QStringLiteral("Hukum"), QStringLiteral("Munda"),
                                                      QStringLiteral("Pan"), QStringLiteral("Chidi"),
                                                      QStringLiteral("Jhanda"), QStringLiteral("Et")};
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};
    static constexpr int DICE = 6;
    static constexpr int MIN_MATCH = 2;
    static constexpr int MAX_NUMBER = 46655;

    // Title and text of each row of the rules dialog, in order.
    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"), QStringLiteral("Put chips on one or more symbols. Each symbol is its own bet.")},
        {QStringLiteral("Win"), QStringLiteral("Six dice are thrown. A symbol wins when 2 or more dice show it; "
                                               "0 or 1 matching die loses.")},
        {QStringLiteral("Pays"), QStringLiteral("The return depends on how many dice match (2 to 6), stake "
                                                "included \u2014 see the table below.")},
        {QStringLiteral("Throw"), QStringLiteral("When betting closes the cup is shaken; the dice jump out when "
                                                 "the server publishes the round.")},
    };

    static const DiceBowl::Game& game();
};
