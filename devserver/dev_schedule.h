#pragma once

#include <QtGlobal>

// How one game's rounds run: betting, then a lock until the next round
// starts. The round is drawn draw_lead_ms into its lock (its "ends_at"), so
// the app plays the draw while betting is locked and the next round opens on
// a clear table. late_draw is a fault: the draw only at the lock's end, with
// its result landing in the next round's betting.
struct DevSchedule {
    qint64 betting_ms = 40000;
    qint64 lock_ms = 5000;
    qint64 result_delay_ms = 0;  // from the draw to its published result
    qint64 draw_lead_ms = 0;     // from the close of betting to the draw
    bool late_draw = false;

    qint64 period_ms() const { return betting_ms + lock_ms; }
    // From the close of betting to the round's end, when it is drawn.
    qint64 draw_after_close_ms() const { return late_draw ? lock_ms : draw_lead_ms; }
    bool valid() const {
        return betting_ms > 0 && lock_ms >= 0 && result_delay_ms >= 0 && draw_lead_ms >= 0 &&
               draw_lead_ms <= lock_ms;
    }

    // The same schedule with the late draw switched on.
    DevSchedule late(qint64 result_delay = 2000) const {
        DevSchedule s = *this;
        s.late_draw = true;
        s.result_delay_ms = result_delay;
        return s;
    }
};
