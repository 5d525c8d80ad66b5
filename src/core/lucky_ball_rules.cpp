/*
 * Fits a draw of one ball in twelve onto the shared NumberBet, FairVerifier and SeededOutcome
 * helpers, adding this game's constants. Balls count from 1 while the tables and the seeded index
 * count from 0, so the shift by one is made here. verify passes derive on as a function, so the
 * device check and direct callers share one derivation.
 */
#include "core/lucky_ball_rules.h"

#include "core/number_bet.h"
#include "core/fair_verifier.h"
#include "core/points.h"
#include "core/seeded_outcome.h"


QJsonObject LuckyBallRules::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                              const QString& key) {
    return NumberBet::payload(BET_TYPE, round_uuid, number, stake_cents, key);
}

QString LuckyBallRules::spot_id(int number) { return SPOT_PREFIX + QString::number(number); }

int LuckyBallRules::number_of_spot(const QString& spot) { return NumberBet::leading_number(spot, SPOT_PREFIX); }

QColor LuckyBallRules::color(int n) { return is_number(n) ? COLORS[size_t(n - 1)] : NEUTRAL; }

QString LuckyBallRules::color_name(int n) { return is_number(n) ? COLOR_NAMES[size_t(n - 1)] : QString(); }

QList<qint64> LuckyBallRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString LuckyBallRules::multiplier_text(const RoundRecord& round) {
    const QJsonValue own = round.details.value(QStringLiteral("lucky_ball"));
    if (!own.isObject()) return QString();
    const QJsonValue m = own.toObject().value(QStringLiteral("multiplier"));
    if (m.isUndefined() || m.isNull()) return QString();
    return FairVerifier::outcome_text(m);
}

int LuckyBallRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    // Index 6 becomes ball 7. A negative index becomes 0, which is_number refuses, so color gives
    // NEUTRAL for it.
    const qint64 i = SeededOutcome::index(server_seed, client_seed, nonce, GAME_WORD, BALLS);
    return i < 0 ? 0 : int(i) + 1;
}

FairnessCheck LuckyBallRules::verify(const FairnessRecord& f) { return NumberBet::verify(f, &derive); }
