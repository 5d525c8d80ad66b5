#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>

// Everything fixed about 10 Ka Dam: pick one or more of the numbers 1 to 10,
// one number is drawn, and a bet on it pays its stake times the game's flat
// multiplier (stake included). It has no derivation of its own: the round
// engine's default check re-derives a round from its outcome list.
class TenKaDamRules {
public:
    TenKaDamRules() = delete;

    static inline const QString SLUG = QStringLiteral("10-ka-dam");
    static inline const QString BET_TYPE = QStringLiteral("single_number");
    static inline const QString KEY_PREFIX = QStringLiteral("tkd");
    static constexpr std::array<int, 10> NUMBERS{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Whole points, smallest first.
    static constexpr std::array<qint64, 7> CHIP_VALUES{10, 50, 100, 500, 1000, 5000, 10000};
    static constexpr int MAX_CHIPS = 6;

    // The body of one bet: round_uuid, bet_type, selection, amount,
    // idempotency_key. Never a multiplier or payout: the server sets those.
    static QJsonObject build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                         const QString& key);
    static bool is_valid_number(int n) { return n >= 1 && n <= 10; }
    // The spot id of a number ("7"), and back (0 for anything else).
    static QString spot_id(int number) { return QString::number(number); }
    static int number_of_spot(const QString& spot);

    // The chips the screen offers (cents): the table minimum always first,
    // at most MAX_CHIPS of them. A limit <= 0 is not known yet.
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // What a stake pays back when its number is drawn, cut to whole cents.
    static qint64 potential_return(qint64 stake_cents, const QString& multiplier);
    // The multiplier as players read it: "9.000000" reads "9", "9.500000"
    // reads "9.50". Only the fraction is ever trimmed.
    static QString multiplier_label(const QString& multiplier);
};
