#pragma once

#include <QString>

// Estimate of the server's time: the server_now of a response plus half its
// round trip, carried forward on the device's monotonic ticks. A slow answer
// does not replace a recent anchor taken from a faster one.
class ServerClock {
public:
    static constexpr qint64 RESYNC_AFTER_MS = 30000;
    // Slack over twice the anchor's round trip before an offer counts as slow.
    static constexpr qint64 ROUND_TRIP_SLACK_MS = 50;

    // True when the offer became the new anchor.
    bool sync(const QString& server_now_iso, qint64 request_start_ticks, qint64 response_end_ticks);
    // Server epoch ms; the device's wall clock while unsynced.
    qint64 now_ms() const;
    bool is_synced() const { return _anchor_server_ms >= 0; }
    // The device's monotonic tick (the engine clock's milliseconds).
    qint64 ticks() const;

    qint64 anchor_server_ms() const { return _anchor_server_ms; }
    qint64 anchor_ticks() const { return _anchor_ticks; }
    qint64 anchor_round_trip() const { return _anchor_round_trip; }

private:
    qint64 _anchor_server_ms = -1;
    qint64 _anchor_ticks = 0;
    qint64 _anchor_round_trip = 0;
};
