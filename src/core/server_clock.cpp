/*
 * Keeps one anchor, a server time paired with a device tick, and reads the time as the anchor plus
 * the ticks elapsed since.
 */
#include "core/server_clock.h"

#include "core/iso_time.h"
#include "engine/clock.h"

#include <QDateTime>

bool ServerClock::sync(const QString& server_now_iso, qint64 request_start_ticks, qint64 response_end_ticks) {
    const qint64 server_ms = IsoTime::parse_ms(server_now_iso);
    if (server_ms < 0 || response_end_ticks < request_start_ticks) return false;
    const qint64 round_trip = response_end_ticks - request_start_ticks;
    const bool stale = !is_synced() || ticks() - _anchor_ticks > RESYNC_AFTER_MS;
    // An anchor with a 100 ms trip turns away offers slower than 250 ms until it is stale.
    if (!stale && round_trip > 2 * _anchor_round_trip + ROUND_TRIP_SLACK_MS) return false;
    // Assumes the server read its clock midway through the trip.
    _anchor_server_ms = server_ms + round_trip / 2;
    _anchor_ticks = response_end_ticks;
    _anchor_round_trip = round_trip;
    return true;
}

qint64 ServerClock::now_ms() const {
    if (!is_synced()) return QDateTime::currentMSecsSinceEpoch();
    return _anchor_server_ms + (ticks() - _anchor_ticks);
}

qint64 ServerClock::ticks() const {
    const Clock* clock = Clock::instance();
    return clock ? clock->ticks_msec() : 0;
}
