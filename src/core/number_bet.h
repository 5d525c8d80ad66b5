#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <span>

// What the single-number games share about a bet: its body, reading a
// number back out of a spot id, the chips that fit a round's limits, and
// the device check of a round drawn by the shared derivation.
class NumberBet {
public:
    NumberBet() = delete;

    // The body of one bet: round_uuid, bet_type, selection, amount,
    // idempotency_key. Never a multiplier or payout: the server sets those.
    static QJsonObject payload(const QString& bet_type, const QString& round_uuid, int number, qint64 stake_cents,
                               const QString& key);

    // The number after an optional prefix, read leniently: leading digits
    // with an optional sign count ("7b" reads 7); no digits read 0.
    static int leading_number(const QString& spot, const QString& prefix);
    // The number after an optional prefix, read strictly: the whole rest,
    // blanks trimmed, or 0.
    static int whole_number(const QString& spot, const QString& prefix);

    // The chip amounts (whole points, given in cents back) within the
    // per-bet limits; a limit <= 0 is open.
    static QList<qint64> chips_within(std::span<const qint64> points, qint64 min_cents, qint64 max_cents);
    // The same, or [min_cents] when none fits and there is a minimum.
    static QList<qint64> chips_or_minimum(std::span<const qint64> points, qint64 min_cents, qint64 max_cents);

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

    // The steps every seeded check begins with: no reveal is not available,
    // the commitment is compared exactly, and a round not drawn in "fair"
    // mode is not available either. True when the outcome is to be derived.
    static bool begin_check(const FairnessRecord& fairness, FairnessCheck& out);

    using Derive = int (*)(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // Checks a fairness record: the commitment, then the number `derive`
    // gives against the published one. A round not drawn in "fair" mode is
    // unavailable, not failed.
    static FairnessCheck verify(const FairnessRecord& fairness, Derive derive);
};
