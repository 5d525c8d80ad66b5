/*
 * Builds the body of a single-number bet, reads numbers back out of spot ids, picks chip amounts
 * and checks a drawn round on the device. The functions keep no state between calls. verify runs
 * begin_check first and calls the game's own derive function only when that returns true;
 * otherwise the result carries a reason and no derivation is made.
 */
#include "core/number_bet.h"

#include "core/fair_verifier.h"
#include "core/j.h"
#include "core/points.h"
#include "engine/crypto.h"

#include <QRegularExpression>

QJsonObject NumberBet::payload(const QString& bet_type, const QString& round_uuid, int number, qint64 stake_cents,
                               const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), bet_type);
    body.insert(QStringLiteral("selection"), QString::number(number));
    // Sent as decimal text with two places, not as cents: 1050 goes out as "10.50".
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

int NumberBet::leading_number(const QString& spot, const QString& prefix) {
    const QString rest = spot.startsWith(prefix) ? spot.mid(prefix.size()) : spot;
    // Leading digits with an optional sign, the way a lenient integer read goes.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(rest);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    // toInt fails past the range of int, so a long run of digits reads 0, the same as no digits.
    const int n = m.captured(1).toInt(&ok);
    return ok ? n : 0;
}

int NumberBet::whole_number(const QString& spot, const QString& prefix) {
    const QString rest = spot.startsWith(prefix) ? spot.mid(prefix.size()) : spot;
    bool ok = false;
    const int n = rest.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QList<qint64> NumberBet::chips_within(std::span<const qint64> points, qint64 min_cents, qint64 max_cents) {
    QList<qint64> out;
    for (const qint64 v : points) {
        // Limits are in cents, chips in points: with limits 2000 and 10000, chips 10, 50, 100 and
        // 500 become 1000, 5000, 10000 and 50000, and the middle two stay.
        const qint64 c = v * 100;
        if ((min_cents <= 0 || c >= min_cents) && (max_cents <= 0 || c <= max_cents)) out.append(c);
    }
    return out;
}

QList<qint64> NumberBet::chips_or_minimum(std::span<const qint64> points, qint64 min_cents, qint64 max_cents) {
    QList<qint64> out = chips_within(points, min_cents, max_cents);
    if (out.isEmpty() && min_cents > 0) out.append(min_cents);
    return out;
}

bool NumberBet::begin_check(const FairnessRecord& f, FairnessCheck& out) {
    const QString& seed = f.server_seed_reveal;
    if (seed.isEmpty()) {
        out.reason = NOT_REVEALED;
        return false;
    }
    // Exact comparison: a commitment in another case does not hold.
    out.commitment_ok = Crypto::sha256_hex(seed.toUtf8()) == f.server_seed_hash;
    // A house-mode round was not drawn from the seeds; re-deriving it would
    // only report a false failure.
    if (f.has_winner_mode && f.winner_mode != QLatin1String("fair")) {
        // commitment_ok is already set here, so the caller still learns whether the seed fits its
        // hash.
        out.reason = FairVerifier::NOT_FAIR_MODE;
        return false;
    }
    return true;
}

FairnessCheck NumberBet::verify(const FairnessRecord& f, Derive derive) {
    FairnessCheck out;
    if (!begin_check(f, out)) return out;
    out.derived = derive(f.server_seed_reveal, f.client_seed, f.nonce);
    out.available = true;
    out.derived_outcome = out.derived > 0 ? QString::number(out.derived) : QString();
    // The outcomes are compared as text, so a published "07" does not match a derived 7.
    out.matches_server =
        out.commitment_ok && f.has_winning_outcome && f.winning_outcome == QString::number(out.derived);
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}
