#pragma once

#include "core/round_record.h"

#include <QString>

// The phase a game screen shows and obeys, from a round's status and the
// server time. Betting never stays open past the close time on the device.
class RoundPhase {
public:
    enum Phase : int { NO_ROUND, WAITING, BETTING, CLOSING, LOCKED, DRAWING, RESULT, SETTLED, VOID };

    // The last stretch of betting, shown as "Last call".
    static constexpr qint64 CLOSING_WINDOW_MS = 5000;

    static Phase compute(const RoundRecord& round, qint64 now_ms, bool has_result = false);
    static bool accepts_bets(Phase phase) { return phase == BETTING || phase == CLOSING; }
    // Empty for a value outside the enumeration.
    static QString label(Phase phase);

private:
    static Phase _by_clock(const RoundRecord& round, qint64 now_ms);
};
