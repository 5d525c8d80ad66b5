#include "core/round_timer.h"

void RoundTimer::set_round(const QString& round_uuid, qint64 starts, qint64 closes, qint64 ends, qint64 now_ms) {
    if (round_uuid != uuid) {
        _countdown_marks.clear();
        _closed_mark = false;
        _ended_mark = false;
    }
    uuid = round_uuid;
    starts_ms = starts;
    closes_ms = closes;
    ends_ms = ends;
    // Joined late: what already passed is marked, not announced.
    if (closes >= 0 && now_ms >= closes) {
        _closed_mark = true;
        for (int s = 1; s <= countdown_from; ++s) _countdown_marks.insert(s);
    }
    if (ends >= 0 && now_ms >= ends) _ended_mark = true;
    tick(now_ms);
}

void RoundTimer::clear() {
    uuid.clear();
    starts_ms = closes_ms = ends_ms = -1;
    _countdown_marks.clear();
    _closed_mark = false;
    _ended_mark = false;
}

void RoundTimer::tick(qint64 now_ms) {
    if (uuid.isEmpty()) return;
    // A handler may set another round; announce for the one that was due.
    const QString current = uuid;
    if (closes_ms >= 0) {
        const qint64 left = closes_ms - now_ms;
        if (left > 0) {
            const int seconds = static_cast<int>((left + 999) / 1000);
            if (seconds >= 1 && seconds <= countdown_from && !_countdown_marks.contains(seconds)) {
                _countdown_marks.insert(seconds);
                if (seconds * 1000LL - left <= COUNTDOWN_GRACE_MS) emit countdown(current, seconds);
            }
        } else if (!_closed_mark) {
            // Once closed, the countdown is over even if the close moves later.
            _closed_mark = true;
            for (int s = 1; s <= countdown_from; ++s) _countdown_marks.insert(s);
            emit closed(current);
        }
    }
    if (uuid != current) return;
    if (ends_ms >= 0 && now_ms >= ends_ms && !_ended_mark) {
        _ended_mark = true;
        emit ended(current);
    }
}
