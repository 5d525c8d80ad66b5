#pragma once

#include <QtGlobal>

// How one game's rounds run: betting, then locked until the round ends, then
// the draw a little later. The next round starts when one ends.
struct DevSchedule {
    qint64 betting_ms = 40000;
    qint64 lock_ms = 5000;
    qint64 result_delay_ms = 2000;  // from the round's end to its published result

    qint64 period_ms() const { return betting_ms + lock_ms; }
    bool valid() const { return betting_ms > 0 && lock_ms >= 0 && result_delay_ms >= 0; }
};
