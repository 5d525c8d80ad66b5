/*
 * Keeps one game's timeline of rounds: works out the current round from the clock, makes rounds
 * with their seeds, draws them when due and reports their state. advance_to drives this and has to
 * run before the lookups, which create nothing themselves. A round's number enters the waiting set
 * when the round is made, and leaves it for the drawn list at the draw, or for good if the round
 * was voided. Without rules, rounds and timing still run but nothing is drawn.
 */
#include "devserver/dev_game_table.h"

#include "core/iso_time.h"
#include "devserver/dev_random.h"
#include "engine/crypto.h"

namespace {
constexpr int SEED_BYTES = 32;
constexpr int CLIENT_SEED_BYTES = 8;
}  // namespace

DevGameTable::DevGameTable(DevGameInfo info, std::unique_ptr<DevGameRules> rules,
                           qint64 origin_ms, DevGullak gullak)
    : _info(std::move(info)), _rules(std::move(rules)), _origin_ms(origin_ms),
      _gullak(std::move(gullak)) {}

// Rounds count from 1. With a 50-second period, 120 seconds after the origin gives 120 / 50 = 2,
// plus 1, so round 3. A time before the origin, or a period that cannot be divided by, gives round
// 1.
int DevGameTable::current_number(qint64 now_ms) const {
    const qint64 period = _info.schedule.period_ms();
    if (now_ms < _origin_ms || period <= 0) return 1;
    return int((now_ms - _origin_ms) / period) + 1;
}

// Hands back the existing round when there is one, so repeated calls keep its uuid, seeds and any
// delayed result time.
DevRound& DevGameTable::_make(int number) {
    auto it = _rounds.find(number);
    if (it != _rounds.end()) return it->second;
    const DevSchedule& s = _info.schedule;
    DevRound r;
    r.uuid = DevRandom::uuid();
    r.number = number;
    r.starts_ms = _origin_ms + qint64(number - 1) * s.period_ms();
    r.closes_ms = r.starts_ms + s.betting_ms;
    r.ends_ms = r.closes_ms + s.draw_after_close_ms();
    r.result_ms = r.ends_ms + s.result_delay_ms;
    r.server_seed = QString::fromLatin1(DevRandom::bytes(SEED_BYTES).toHex());
    // The hash covers the 64-character hex text, not the 32 raw bytes, so whoever checks it must
    // hash the text.
    r.server_seed_hash = Crypto::sha256_hex(r.server_seed.toUtf8());
    r.client_seed = QString::fromLatin1(DevRandom::bytes(CLIENT_SEED_BYTES).toHex());
    r.nonce = number;
    _by_uuid.insert(r.uuid, number);
    if (_rules) _undrawn.insert(number);
    return _rounds.emplace(number, std::move(r)).first->second;
}

QList<DevRound*> DevGameTable::advance_to(qint64 now_ms) {
    const int c = current_number(now_ms);
    // Rounds nobody could see (skipped by a jump in time) are never made.
    for (int n = std::max(1, c - 1); n <= c + 1; ++n) _make(n);
    QList<DevRound*> drawn_now;
    if (!_rules) return drawn_now;
    // Only the few rounds still waiting for their draw are looked at.
    for (auto it = _undrawn.begin(); it != _undrawn.end() && *it <= c;) {
        DevRound& r = _rounds.at(*it);
        // force_void leaves the number in the waiting set; it is dropped here without a draw.
        if (r.is_void) {
            it = _undrawn.erase(it);
            continue;
        }
        if (now_ms < r.result_ms) {
            ++it;
            continue;
        }
        // Copied first, because the erase invalidates the iterator it is read from.
        const int number = *it;
        it = _undrawn.erase(it);
        r.draw = _rules->draw(r.server_seed, r.client_seed, r.nonce);
        r.drawn = true;
        r.result_uuid = DevRandom::uuid();
        // Stamped with the time it was due: a table caught up late reads as
        // if it had run on time.
        r.generated_ms = r.result_ms;
        _drawn.append(number);
        drawn_now.append(&r);
    }
    return drawn_now;
}

DevRound* DevGameTable::find(const QString& uuid) {
    const auto it = _by_uuid.constFind(uuid);
    return it == _by_uuid.cend() ? nullptr : at(*it);
}

DevRound* DevGameTable::at(int number) {
    auto it = _rounds.find(number);
    return it == _rounds.end() ? nullptr : &it->second;
}

QString DevGameTable::status(const DevRound& r, qint64 now_ms) const {
    if (r.is_void) return "void";
    if (now_ms < r.starts_ms) return "scheduled";
    if (now_ms < r.closes_ms) return "open";
    if (now_ms < r.ends_ms) return "bet_locked";
    return r.drawn ? "settled" : "result_pending";
}

QString DevGameTable::result_status(const DevRound& r) {
    if (r.is_void) return "void";
    return r.drawn ? "published" : "pending";
}

QJsonObject DevGameTable::round_json(const DevRound& r, qint64 now_ms) const {
    return QJsonObject{
        {"uuid", r.uuid},
        {"round_number", r.number},
        {"status", status(r, now_ms)},
        {"starts_at", IsoTime::to_iso(r.starts_ms)},
        {"bet_closes_at", IsoTime::to_iso(r.closes_ms)},
        {"ends_at", IsoTime::to_iso(r.ends_ms)},
        {"server_seed_hash", r.server_seed_hash},
        {"details", _rules ? _rules->round_details_for(r.server_seed, r.client_seed, r.nonce) : QJsonObject()},
    };
}

QList<const DevRound*> DevGameTable::drawn(int limit) const {
    QList<const DevRound*> out;
    for (int i = int(_drawn.size()) - 1; i >= 0 && out.size() < limit; --i) {
        const auto it = _rounds.find(_drawn[i]);
        if (it != _rounds.end()) out.append(&it->second);
    }
    return out;
}

// A drawn round is refused because its result already counts. Voiding a round twice succeeds but
// keeps the first time.
DevRound* DevGameTable::force_void(const QString& uuid, qint64 now_ms) {
    DevRound* r = uuid.isEmpty() ? at(current_number(now_ms)) : find(uuid);
    if (!r || r->drawn) return nullptr;
    if (!r->is_void) {
        r->is_void = true;
        r->voided_ms = now_ms;
    }
    return r;
}

// The set is sorted, so the first number that is not void is the oldest waiting round, and the
// search can stop once past the current one. Only result_ms moves: the round still locks and ends
// on time, then reads "result_pending" until it is drawn.
bool DevGameTable::delay_result(qint64 ms, qint64 now_ms) {
    const int c = current_number(now_ms);
    for (int number : _undrawn) {
        if (number > c) break;
        DevRound& r = _rounds.at(number);
        if (r.is_void) continue;
        r.result_ms += ms;
        return true;
    }
    return false;
}
