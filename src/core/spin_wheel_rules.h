#pragma once

#include "core/number_bet.h"
#include "core/round_record.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <numbers>

// Everything fixed about Spin Wheel 12: its slug, numbers and colours, the
// bet body, the chips that fit a round's limits, the payout text of a round,
// the wheel's angle arithmetic and the device check of a round's seeds.
// Angles are radians, 0 straight up from the wheel's centre, growing
// clockwise on screen; segment n sits at (n - 1) steps on the unturned face.
class SpinWheelRules {
public:
    SpinWheelRules() = delete;

    static inline const QString SLUG = QStringLiteral("spin-wheel-12");
    static constexpr int SEGMENTS = 12;
    static inline const QString BET_TYPE = QStringLiteral("single_number");
    static inline const QString ALGORITHM = QStringLiteral("SW12-RS32-v1");
    static inline const QString GAME_WORD = QStringLiteral("wheel");
    static inline const QString SPOT_PREFIX = QStringLiteral("number:");
    static constexpr double STEP = 2.0 * std::numbers::pi / SEGMENTS;

    static inline const std::array<QColor, 4> COLORS{QColor(0xb3122a), QColor(0x1f47c2), QColor(0x0f8a4a),
                                                     QColor(0x6d24b8)};
    static inline const std::array<QString, 4> COLOR_NAMES{QStringLiteral("red"), QStringLiteral("blue"),
                                                           QStringLiteral("green"), QStringLiteral("purple")};
    static inline const QColor NEUTRAL = QColor(0xbebebe);
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

    // Title and text of each row of the rules dialog, in order.
    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"),
         QStringLiteral("Tap one or more numbers 1\u201312 while betting is open. Only PLACE BET sends your bets.")},
        {QStringLiteral("Spin"),
         QStringLiteral("When betting closes the wheel spins and stops on the number the server drew for the round.")},
        {QStringLiteral("Win"),
         QStringLiteral("Each bet on the winning number pays its stake \u00d7 the multiplier shown (stake included).")},
    };

    static inline const QString NOT_REVEALED = NumberBet::NOT_REVEALED;
    static inline const QString MISMATCH = NumberBet::MISMATCH;

    // The body of one bet: round_uuid, bet_type, selection, amount,
    // idempotency_key. Never a multiplier or payout: the server sets those.
    static QJsonObject build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                         const QString& key);
    static QString spot_id(int number);
    // "number:7" and "7" read 7; text without digits reads 0.
    static int number_of_spot(const QString& spot);

    static bool is_number(int n) { return n >= 1 && n <= SEGMENTS; }
    // Grey outside 1..12.
    static QColor color(int n);
    // Empty outside 1..12.
    static QString color_name(int n);

    // Chip amounts in cents within the per-bet limits (a limit <= 0 is open);
    // none fitting gives [min_cents] when there is a minimum, else nothing.
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // details.spin_wheel.multiplier as text; empty when absent.
    static QString multiplier_text(const RoundRecord& round);

    static double segment_center(int n) { return (n - 1) * STEP; }
    // The rotation that puts segment n under the pointer.
    static double rotation_for(int n) { return -segment_center(n); }
    static int number_at(double rotation);

    // The seeded derivation: the number 1..12 of those seeds.
    static int derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // Checks a round's fairness reply on the device.
    static FairnessCheck verify(const FairnessRecord& f);
};
