#include "core/lucky_ball_rules.h"

#include "core/fair_verifier.h"
#include "core/j.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QRegularExpression>

QJsonObject LuckyBallRules::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                              const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), BET_TYPE);
    body.insert(QStringLiteral("selection"), QString::number(number));
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

QString LuckyBallRules::spot_id(int number) { return SPOT_PREFIX + QString::number(number); }

int LuckyBallRules::number_of_spot(const QString& spot) {
    const QString rest = spot.startsWith(SPOT_PREFIX) ? spot.mid(SPOT_PREFIX.size()) : spot;
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(rest);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok ? n : 0;
}

QColor LuckyBallRules::color(int n) { return is_number(n) ? COLORS[size_t(n - 1)] : NEUTRAL; }

QString LuckyBallRules::color_name(int n) { return is_number(n) ? COLOR_NAMES[size_t(n - 1)] : QString(); }

QList<qint64> LuckyBallRules::chip_values(qint64 min_cents, qint64 max_cents) {
    QList<qint64> out;
    for (const qint64 v : CHIP_VALUES) {
        const qint64 c = v * 100;
        if ((min_cents <= 0 || c >= min_cents) && (max_cents <= 0 || c <= max_cents)) out.append(c);
    }
    if (out.isEmpty() && min_cents > 0) out.append(min_cents);
    return out;
}

QString LuckyBallRules::multiplier_text(const RoundRecord& round) {
    const QJsonValue own = round.details.value(QStringLiteral("lucky_ball"));
    if (!own.isObject()) return QString();
    const QJsonValue m = own.toObject().value(QStringLiteral("multiplier"));
    if (m.isUndefined() || m.isNull()) return QString();
    return FairVerifier::outcome_text(m);
}

int LuckyBallRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const qint64 i = SeededOutcome::index(server_seed, client_seed, nonce, GAME_WORD, BALLS);
    return i < 0 ? 0 : int(i) + 1;
}

LuckyBallRules::Check LuckyBallRules::verify(const QJsonObject& f) {
    Check out;
    const QString seed = J::text(f, QStringLiteral("server_seed_reveal"));
    if (seed.isEmpty()) {
        out.reason = NOT_REVEALED;
        return out;
    }
    // Exact comparison: a commitment in another case does not hold.
    out.commitment_ok = Crypto::sha256_hex(seed.toUtf8()) == J::text(f, QStringLiteral("server_seed_hash"));
    // A house-mode round was not drawn from the seeds; re-deriving it would
    // only report a false failure.
    const QJsonValue mode = f.value(QStringLiteral("winner_mode"));
    if (!mode.isUndefined() && !mode.isNull() && FairVerifier::outcome_text(mode) != QLatin1String("fair")) {
        out.reason = FairVerifier::NOT_FAIR_MODE;
        return out;
    }
    out.derived = derive(seed, J::text(f, QStringLiteral("client_seed")), J::num(f, QStringLiteral("nonce")));
    out.available = true;
    const QJsonValue won = f.value(QStringLiteral("winning_outcome"));
    const bool has_outcome = !won.isUndefined() && !won.isNull();
    out.matches = out.commitment_ok && has_outcome && FairVerifier::outcome_text(won) == QString::number(out.derived);
    if (!out.matches) out.reason = MISMATCH;
    return out;
}
