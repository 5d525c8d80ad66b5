/*
 * Does the pot's accounting: stakes and direct fills raise one pool, and a burst takes equal
 * whole-cent shares out of it and records them in the history. The pool is held in 1/10000 cent
 * and becomes cents only for comparing, sharing and showing.
 */
#include "devserver/dev_gullak.h"

#include "core/iso_time.h"
#include "core/points.h"

#include <algorithm>
#include <cmath>

// The threshold is kept at 1 cent or more, since status_json divides by it.
DevGullak::DevGullak(bool enabled, qint64 threshold_cents, int contribution_bp)
    : _enabled(enabled), _threshold_cents(std::max<qint64>(1, threshold_cents)),
      _contribution_bp(contribution_bp) {}

// A stake of 1000 cents at 50 bp adds 50000 units, which is 5 cents.
void DevGullak::contribute(qint64 stake_cents) {
    if (!_enabled || stake_cents <= 0) return;
    // bp of the stake, in units of 1/10000 cent: stake * bp / 10000 cents.
    _pool_units += stake_cents * _contribution_bp;
}

void DevGullak::fill(qint64 cents) {
    if (cents > 0) _pool_units += cents * UNITS_PER_CENT;
}

// A pool of 1000 cents and 3 players gives 333 each: 999 leave, and 1 cent stays with any
// fraction. With fewer cents than players nobody is paid and the pool is left as it was.
std::optional<DevGullak::Distribution> DevGullak::burst(const QString& round_uuid, int round_number,
                                                        const QStringList& players, qint64 now_ms) {
    if (!armed() || players.isEmpty()) return std::nullopt;
    const qint64 pool = pool_cents();
    const qint64 each = pool / players.size();
    if (each <= 0) return std::nullopt;
    Distribution d;
    d.round_uuid = round_uuid;
    d.round_number = round_number;
    d.distributed_ms = now_ms;
    for (const QString& p : players) d.shares.append({p, each});
    d.total_cents = each * players.size();
    _pool_units -= d.total_cents * UNITS_PER_CENT;
    _history.append(d);
    return d;
}

QJsonObject DevGullak::status_json() const {
    const qint64 pool = pool_cents();
    // Cut to two decimals below, not rounded, so 99.996 reads 99.99 and not 100 while the pot is
    // still filling.
    const double percent = std::min(100.0, 100.0 * double(pool) / double(_threshold_cents));
    return QJsonObject{
        {"enabled", _enabled},
        {"pool_balance", Points::to_api(pool)},
        {"threshold", Points::to_api(_threshold_cents)},
        {"progress_percent", _enabled ? std::floor(percent * 100.0) / 100.0 : 0.0},
        {"state", !_enabled ? "disabled" : armed() ? "armed" : "filling"},
        {"contribution_percent", _contribution_bp / 100.0},
    };
}

QJsonObject DevGullak::distribution_json(const Distribution& d, const QString& username) {
    QJsonValue reward;  // null: the caller had no share
    for (const auto& s : d.shares) {
        if (s.first == username) reward = Points::to_api(s.second);
    }
    return QJsonObject{
        {"round_uuid", d.round_uuid},
        {"round_number", d.round_number},
        {"distributed_at", IsoTime::to_iso(d.distributed_ms)},
        {"total_pool", Points::to_api(d.total_cents)},
        {"eligible_players", int(d.shares.size())},
        {"player_reward", reward},
    };
}
