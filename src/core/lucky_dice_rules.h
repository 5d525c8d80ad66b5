#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

// Everything fixed about Lucky 3 Dice: three dice under a jar; bets on Small,
// Big, Odd, Even (any triple loses them) or on one exact total 3..18. The
// server sets every multiplier; this class reads, checks and explains.
class LuckyDiceRules {
public:
    LuckyDiceRules() = delete;

    static inline const QString SLUG = QStringLiteral("lucky-3-dice");
    static inline const QString ALGORITHM = QStringLiteral("L3D-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("lucky_3_dice");
    // The word of the per-die hash text: "<base>:lucky3:die<i>:<block>".
    static inline const QString GAME_WORD = QStringLiteral("lucky3");
    static inline const QString TOTAL_TYPE = QStringLiteral("total");
    static inline const QString TOTAL_PREFIX = QStringLiteral("total:");
    static inline const QString TOTAL_KEY_PREFIX = QStringLiteral("total_");

    static constexpr int DICE = 3;
    static constexpr int SIDES = 6;
    static constexpr int MIN_TOTAL = 3;
    static constexpr int MAX_TOTAL = 18;

    static inline const std::array<QString, 4> EVEN_MONEY{QStringLiteral("small"), QStringLiteral("big"),
                                                          QStringLiteral("odd"), QStringLiteral("even")};
    static inline const QMap<QString, QString> LABELS{{QStringLiteral("small"), QStringLiteral("SMALL")},
                                                      {QStringLiteral("big"), QStringLiteral("BIG")},
                                                      {QStringLiteral("odd"), QStringLiteral("ODD")},
                                                      {QStringLiteral("even"), QStringLiteral("EVEN")}};
    static inline const QMap<QString, QString> RANGES{{QStringLiteral("small"), QStringLiteral("4 \u2013 10")},
                                                      {QStringLiteral("big"), QStringLiteral("11 \u2013 17")},
                                                      {QStringLiteral("odd"), QStringLiteral("ODD TOTAL")},
                                                      {QStringLiteral("even"), QStringLiteral("EVEN TOTAL")}};
    // Of the 216 ordered rolls, how many give each total; the keys are the
    // total spots in order.
    static inline const QMap<int, int> WAYS{{3, 1},   {4, 3},   {5, 6},   {6, 10},  {7, 15},  {8, 21},
                                            {9, 25},  {10, 27}, {11, 27}, {12, 25}, {13, 21}, {14, 15},
                                            {15, 10}, {16, 6},  {17, 3},  {18, 1}};
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Small / Big"),
         QStringLiteral("Total 4\u201310 (Small) or 11\u201317 (Big). Any triple loses.")},
        {QStringLiteral("Odd / Even"), QStringLiteral("Odd or even total. Any triple loses.")},
        {QStringLiteral("Total"),
         QStringLiteral("The exact total of the three dice, 3 to 18. Rarer totals pay more.")},
        {QStringLiteral("Roll"), QStringLiteral("When betting closes the cup is shaken; the three dice roll out "
                                                "when the server publishes the round.")},
    };

    struct Spot {
        QString type;
        QString selection;
    };

    // A published roll that passed the row check, dice in the server's order.
    struct Roll {
        QList<int> dice;
        int sum = 0;
        bool is_empty() const { return dice.isEmpty(); }
    };

    // The device check; `dice` are the derived dice in derivation order
    // (empty when unavailable), `derived` their sum.
    struct Check : FairnessCheck {
        QList<int> dice;
    };

    // "total:<rest>" gives type "total" and the rest; anything else itself.
    static Spot parse_spot(const QString& spot);
    // One of the 20 spots, totals in canonical decimal only.
    static bool is_spot(const QString& spot);
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& spot, qint64 stake_cents,
                                         const QString& key);
    static QString multiplier_key(const QString& spot);
    // The spot's multiplier as the round's details give it; empty when absent.
    static QString multiplier_text(const RoundRecord& round, const QString& spot);
    // Every spot's multiplier that the round gives, by multiplier_key.
    static QMap<QString, QString> multipliers(const RoundRecord& round);

    static bool is_triple(const QList<int>& roll);
    static bool wins(const QString& spot, const QList<int>& roll);
    static QStringList all_spots();
    static QStringList winning_spots(const QList<int>& roll);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);

    // "a-b-c" of the dice sorted ascending; empty unless three dice 1..6.
    static QString code_of(const QList<int>& dice);
    static Roll result_roll(const ResultRecord& row);
    // The total of an accepted row, 0 for a refused one.
    static int history_number(const ResultRecord& row);

    // The three dice, die 1 first, each from its own block stream.
    static QList<int> derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    static Check verify(const FairnessRecord& f);
};
