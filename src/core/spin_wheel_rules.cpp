/*
 * Maps between wheel numbers, spots, colours and angles, and hands bet bodies, chips and the seed
 * check to NumberBet. Numbers run from 1 while array and draw indexes run from 0, so conversions
 * shift by one.
 */
#include "core/spin_wheel_rules.h"

#include "core/number_bet.h"
#include "core/fair_verifier.h"
#include "core/points.h"
#include "core/seeded_outcome.h"


#include <cmath>

QJsonObject SpinWheelRules::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                              const QString& key) {
    return NumberBet::payload(BET_TYPE, round_uuid, number, stake_cents, key);
}

QString SpinWheelRules::spot_id(int number) { return SPOT_PREFIX + QString::number(number); }

int SpinWheelRules::number_of_spot(const QString& spot) { return NumberBet::leading_number(spot, SPOT_PREFIX); }

// Four colours repeat around the wheel: 1, 5 and 9 share the first. color_name() must use the same
// index to agree.
QColor SpinWheelRules::color(int n) { return is_number(n) ? COLORS[size_t((n - 1) % 4)] : NEUTRAL; }

QString SpinWheelRules::color_name(int n) { return is_number(n) ? COLOR_NAMES[size_t((n - 1) % 4)] : QString(); }

QList<qint64> SpinWheelRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString SpinWheelRules::multiplier_text(const RoundRecord& round) {
    const QJsonValue own = round.details.value(QStringLiteral("spin_wheel"));
    if (!own.isObject()) return QString();
    const QJsonValue m = own.toObject().value(QStringLiteral("multiplier"));
    if (m.isUndefined() || m.isNull()) return QString();
    return FairVerifier::outcome_text(m);
}

// Undoes rotation_for(): segment 4 is turned by -3 steps, so 3 comes back and gives 4.
int SpinWheelRules::number_at(double rotation) {
    if (!std::isfinite(rotation)) return 1;
    // std::round takes halves away from zero; fmod keeps the turn count small first.
    const double steps = std::round(std::fmod(-rotation, 2.0 * std::numbers::pi) / STEP);
    int i = static_cast<int>(steps) % SEGMENTS;
    // C++ remainders keep the sign: a turn of +1 step gives -1, then 11, so segment 12.
    if (i < 0) i += SEGMENTS;
    return i + 1;
}

int SpinWheelRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const qint64 i = SeededOutcome::index(server_seed, client_seed, nonce, GAME_WORD, SEGMENTS);
    // Index -1 means no draw and becomes 0, which is_number() refuses.
    return i < 0 ? 0 : int(i) + 1;
}

FairnessCheck SpinWheelRules::verify(const FairnessRecord& f) { return NumberBet::verify(f, &derive); }
