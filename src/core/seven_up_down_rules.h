#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Everything fixed about 7 Up 7 Down: two dice; the player backs 7 DOWN
// (total 2..6), LUCKY 7 (7) or 7 UP (8..12). A selection is its own spot id,
// bet type and multiplier key. The server sets every multiplier and draws
// every roll; this class reads, checks and explains them.
class SevenUpDownRules {
public:
    SevenUpDownRules() = delete;

    static inline const QString SLUG = QStringLiteral("7-up-7-down");
    static inline const QString ALGORITHM = QStringLiteral("SUD-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("seven_up_down");
    // Blocks of the one stream both dice come from: "<base>:dice:<block>".
    static inline const QString GAME_WORD = QStringLiteral("dice");
    static constexpr int DICE = 2;
    static constexpr int SIDES = 6;

    static inline const std::array<QString, 3> SELECTIONS{QStringLiteral("down"), QStringLiteral("seven"),
                                                          QStringLiteral("up")};
    static inline const QHash<QString, QString> LABELS{
        {QStringLiteral("down"), QStringLiteral("7 DOWN")},
        {QStringLiteral("seven"), QStringLiteral("LUCKY 7")},
        {QStringLiteral("up"), QStringLiteral("7 UP")},
    };
    static inline const QHash<QString, QString> RANGES{
        {QStringLiteral("down"), QStringLiteral("2 \u2013 6")},
        {QStringLiteral("seven"), QStringLiteral("7")},
        {QStringLiteral("up"), QStringLiteral("8 \u2013 12")},
    };
    static inline const QHash<QString, QColor> COLORS{
        {QStringLiteral("down"), QColor(0x1f47c2)},
        {QStringLiteral("seven"), QColor(0xd4a017)},
        {QStringLiteral("up"), QColor(0xb3122a)},
    };
    static inline const QColor GREY = QColor(0xbebebe);
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"), QStringLiteral("Back 7 DOWN, LUCKY 7 or 7 UP (one or more) while betting is open. "
                                               "Only PLACE BET sends your bets.")},
        {QStringLiteral("Roll"), QStringLiteral("When betting closes the cup is shaken; the two dice roll when the "
                                                "server publishes the round.")},
        {QStringLiteral("Win"), QStringLiteral("Total 2\u20136 = 7 DOWN, exactly 7 = LUCKY 7, 8\u201312 = 7 UP. A "
                                               "winning bet pays its stake \u00d7 the multiplier shown (stake "
                                               "included).")},
    };

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

    // A published roll that passed the row check, dice in the server's order.
    struct Roll {
        QList<int> dice;
        int sum = 0;
        QString category;
        bool is_empty() const { return dice.isEmpty(); }
    };

    // The device check; `dice` are the derived dice in derivation order and
    // `derived` their sum (empty and 0 when unavailable), `category` the
    // sum's category, also in derived_outcome.
    struct Check : FairnessCheck {
        QList<int> dice;
        QString category;
    };

    static bool is_selection(const QString& s);
    // "down" for 2..6, "seven" for 7, "up" for 8..12, empty otherwise.
    static QString category(int sum);
    static QColor color_of_total(int sum);
    // The body of one bet: round_uuid, bet_type (the selection), amount,
    // idempotency_key. No selection member, never a multiplier or payout.
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& selection, qint64 stake_cents,
                                         const QString& key);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // The selection's multiplier as the round gives it: a text unchanged, a
    // number in its decimal writing; empty when absent or null.
    static QString multiplier_text(const RoundRecord& round, const QString& selection);

    static Roll result_roll(const ResultRecord& row);
    // The total of an accepted row, 0 for a refused one.
    static int history_number(const ResultRecord& row);

    // Both dice, in the order the stream gives them.
    static QList<int> derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The dice of any block stream (block(b) is the 32-byte digest of block
    // b): the first two words below the limit, each (w mod 6) + 1. Words at
    // or above the limit almost never occur in a real stream, so tests drive
    // them through here.
    static QList<int> dice_of(const std::function<QByteArray(int block)>& block);
    static Check verify(const FairnessRecord& f);
};
