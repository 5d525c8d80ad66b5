#pragma once

#include "core/number_bet.h"
#include "core/round_record.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// Everything fixed about Zediz 12 Eduv: its slug, the twelve balls with
// their colours, colour names and ink, the bet body, the chips that fit a
// round's limits, the payout text of a round and the device check of a
// round's seeds. Every place that shows one of its balls colours it here.
class LuckyBallRules {
public:
    LuckyBallRules() = delete;

    static inline const QString SLUG = QStringLiteral("lucky-12-ball");
    static constexpr int BALLS = 12;
    static inline const QString BET_TYPE = QStringLiteral("single_number");
    static inline const QString ALGORITHM = QStringLiteral("LB12-RS32-v1");
    static inline const QString GAME_WORD = QStringLiteral("ball");
    static inline const QString SPOT_PREFIX = QStringLiteral("number:");
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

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

    // Title and text of each row of the rules dialog, in order.
    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"),
         QStringLiteral("Tap one or more balls 1\u201312 while betting is open. Only PLACE BET sends your bets.")},
        {QStringLiteral("Draw"),
         QStringLiteral("When betting closes the machine mixes the 12 balls and extracts the ball the server drew for "
                        "the round.")},
        {QStringLiteral("Win"),
         QStringLiteral("Each bet on the extracted ball pays its stake \u00d7 the multiplier shown (stake included).")},
    };

    static inline const QString NOT_REVEALED = NumberBet::NOT_REVEALED;
    static inline const QString MISMATCH = NumberBet::MISMATCH;

    // round_uuid, bet_type, selection, amount, idempotency_key; never a
    // multiplier or payout: the server sets those.
    static QJsonObject build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                         const QString& key);
    static QString spot_id(int number);
    // "number:7" and "7" read 7; text without digits reads 0.
    static int number_of_spot(const QString& spot);

    static bool is_number(int n) { return n >= 1 && n <= BALLS; }
    // Grey outside 1..12.
    static QColor color(int n);
    // Empty outside 1..12.
    static QString color_name(int n);
    // The one ink every ball's number is printed in.
    static QColor ink(int) { return INK; }

    // Chip amounts in cents within the per-bet limits (a limit <= 0 is open);
    // none fitting gives [min_cents] when there is a minimum, else nothing.
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // details.lucky_ball.multiplier as text; empty when absent.
    static QString multiplier_text(const RoundRecord& round);

    // The seeded derivation: the ball 1..12 of those seeds.
    static int derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // Checks a round's fairness reply on the device.
    static FairnessCheck verify(const FairnessRecord& f);
};
