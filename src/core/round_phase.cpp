/*
 * Maps a round's status to a screen phase, letting the clock decide while the status is scheduled
 * or open. compute() picks the rule and _by_clock() compares the times, where a negative time
 * means unknown.
 */
#include "core/round_phase.h"

#include <array>

namespace {

// Indexed by the phase's integer value, so the order must match the enumeration.
const std::array<QString, 9> LABELS = {
    QStringLiteral("Waiting for next round"),
    QStringLiteral("Next round starting"),
    QStringLiteral("Place your bets"),
    QStringLiteral("Last call"),
    QStringLiteral("No more bets"),
    QStringLiteral("Drawing result"),
    QStringLiteral("Result"),
    QStringLiteral("Round settled"),
    QStringLiteral("Round void \u2014 stakes refunded"),
};

}  // namespace

RoundPhase::Phase RoundPhase::_by_clock(const RoundRecord& round, qint64 now_ms) {
    // An unknown close time locks betting rather than leaving it open.
    if (round.closes_ms < 0 || now_ms >= round.closes_ms)
        return round.ends_ms >= 0 && now_ms >= round.ends_ms ? DRAWING : LOCKED;
    // With closing at 100000, 94999 is BETTING, 95000 is CLOSING and 100000 is already LOCKED.
    return round.closes_ms - now_ms <= CLOSING_WINDOW_MS ? CLOSING : BETTING;
}

RoundPhase::Phase RoundPhase::compute(const RoundRecord& round, qint64 now_ms, bool has_result) {
    if (round.is_empty()) return NO_ROUND;
    const QString& s = round.status;
    if (s == QLatin1String("scheduled")) {
        // Once the start time passes, the clock takes over without waiting for the status to
        // become "open".
        if (round.starts_ms < 0 || now_ms < round.starts_ms) return WAITING;
        return _by_clock(round, now_ms);
    }
    if (s == QLatin1String("open")) return _by_clock(round, now_ms);
    if (s == QLatin1String("bet_locked"))
        return round.ends_ms >= 0 && now_ms >= round.ends_ms ? DRAWING : LOCKED;
    if (s == QLatin1String("result_pending")) return DRAWING;
    // The drawing phase is held until the caller has the result to show.
    if (s == QLatin1String("result_ready") || s == QLatin1String("settling")) return has_result ? RESULT : DRAWING;
    if (s == QLatin1String("settled")) return SETTLED;
    if (s == QLatin1String("void")) return VOID;
    return NO_ROUND;
}

QString RoundPhase::label(Phase phase) {
    const int i = static_cast<int>(phase);
    if (i < 0 || i >= static_cast<int>(LABELS.size())) return QString();
    return LABELS[static_cast<size_t>(i)];
}
