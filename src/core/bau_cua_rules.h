#pragma once

#include "core/dice_bowl.h"
#include "core/dice_bowl_rules.h"
#include "core/number_bet.h"

#include <QList>
#include <QPair>

// Everything fixed about Bau Cua Ca Cop: three dice of six symbols under a
// bowl; a bet on a symbol wins when at least one die shows it and returns
// stake x "m<k>" for k matching dice. A symbol's place in SYMBOLS is its face
// index: the die face, the table zone and the digit of the count code.
class BauCuaRules : public DiceBowlRules<BauCuaRules> {
public:
    BauCuaRules() = delete;

    static inline const QString SLUG = QStringLiteral("bau-cua-ca-cop");
    static inline const QString ALGORITHM = QStringLiteral("BC3-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("bau_cua_ca_cop");
    static inline const QString GAME_WORD = QStringLiteral("bau");
    static inline const QString BET_TYPE = DiceBowl::BET_TYPE;
    static inline const std::array<QString, 6> SYMBOLS{QStringLiteral("deer"), QStringLiteral("gourd"),
                                                       QStringLiteral("rooster"), QStringLiteral("fish"),
                                                       QStringLiteral("crab"), QStringLiteral("shrimp")};
    static inline const std::array<QString, 6> LABELS{QStringLiteral("Deer"), QStringLiteral("Gourd"),
                                                      QStringLiteral("Rooster"), QStringLiteral("Fish"),
                                                      QStringLiteral("Crab"), QStringLiteral("Shrimp")};
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};
    static constexpr int DICE = 3;
    static constexpr int SIDES = DiceBowl::SIDES;
    static constexpr int MIN_MATCH = 1;
    static constexpr int MAX_NUMBER = 215;

    // Title and text of each row of the rules dialog, in order.
    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"), QStringLiteral("Put chips on one or more symbols. Each symbol is its own bet.")},
        {QStringLiteral("Win"), QStringLiteral("Three dice are thrown. A symbol wins when 1, 2 or 3 dice show it; "
                                               "no matching die loses.")},
        {QStringLiteral("Pays"), QStringLiteral("The return depends on how many dice match (1 to 3), stake "
                                                "included \u2014 see the table below.")},
        {QStringLiteral("Throw"), QStringLiteral("When betting closes the bowl is shaken; the dice jump out when "
                                                 "the server publishes the round.")},
    };

    static const DiceBowl::Game& game();
};
