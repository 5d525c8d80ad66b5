/*
 * Stores bets in the order they were placed, with lookups by player and key, by round, and a count
 * per player and round. add updates the store and all of these together, so new bets must go
 * through it. The lookups hold positions rather than pointers, which stay right as the store
 * grows. query filters and pages the bets, and to_json shapes one for a reply.
 */
#include "devserver/dev_bets.h"

#include "core/iso_time.h"
#include "core/points.h"
#include "devserver/dev_random.h"

#include <algorithm>

namespace {
QString key_of(const QString& username, const QString& key) {
    // The newline keeps pairs apart: without it "ab" with "c" and "a" with "bc" would share a key.
    return username + '\n' + key;
}
}  // namespace

DevBet* DevBets::by_key(const QString& username, const QString& key) {
    const auto it = _by_key.constFind(key_of(username, key));
    return it == _by_key.cend() ? nullptr : &_bets[size_t(*it)];
}

DevBet& DevBets::add(DevBet bet) {
    const int index = int(_bets.size());
    bet.id = index + 1;
    bet.uuid = DevRandom::uuid();
    // A repeated player and key would point the lookup at the newer bet, so look it up with by_key
    // before adding.
    _by_key.insert(key_of(bet.username, bet.idempotency_key), index);
    _by_round[bet.round_uuid].append(index);
    // Here the round comes first in the key; count_in_round must build it in the same order.
    ++_per_player_round[key_of(bet.round_uuid, bet.username)];
    _bets.push_back(std::move(bet));
    return _bets.back();
}

QList<DevBet*> DevBets::of_round(const QString& round_uuid) {
    QList<DevBet*> out;
    // value() gives an empty list for an unknown round and adds no entry for it.
    for (int i : _by_round.value(round_uuid)) out.append(&_bets[size_t(i)]);
    return out;
}

int DevBets::count_in_round(const QString& username, const QString& round_uuid) const {
    return _per_player_round.value(key_of(round_uuid, username));
}

QList<const DevBet*> DevBets::query(const Query& q, int* total) const {
    QList<const DevBet*> matches;
    auto consider = [&](const DevBet& b) {
        // The username must match even when empty, whereas the filters below are off when empty or
        // negative. Both time limits are inclusive.
        if (b.username != q.username) return;
        if (!q.game.isEmpty() && b.slug != q.game) return;
        if (q.from_ms >= 0 && b.placed_ms < q.from_ms) return;
        if (q.to_ms >= 0 && b.placed_ms > q.to_ms) return;
        matches.append(&b);
    };
    if (!q.round.isEmpty()) {
        // The round's positions were appended in placing order, so the reversal below suits both
        // branches.
        for (int i : _by_round.value(q.round)) consider(_bets[size_t(i)]);
    } else {
        for (const DevBet& b : _bets) consider(b);
    }
    // Newest first; bets are stored in the order they were placed.
    std::reverse(matches.begin(), matches.end());
    *total = int(matches.size());
    const qint64 per_page = std::max(1, q.per_page);
    // In 64 bits: a page near the top of int would overflow the offset.
    const qint64 first = (qint64(std::max(1, q.page)) - 1) * per_page;
    // With 45 matches at 20 a page, page 3 starts at 40 and holds 5; page 4 starts at 60 and is
    // empty, while total stays 45.
    if (first >= matches.size()) return {};
    return matches.mid(first, per_page);
}

QJsonObject DevBets::to_json(const DevBet& b) {
    QJsonValue settlement;  // null until settled
    if (b.settled()) {
        // Empty texts are sent as null, so a bet settled without a winning number or multiplier
        // shows null for it.
        settlement = QJsonObject{
            {"payout", Points::to_api(b.payout_cents)},
            {"winning_number", b.winning_number.isEmpty() ? QJsonValue() : QJsonValue(b.winning_number)},
            {"multiplier", b.multiplier.isEmpty() ? QJsonValue() : QJsonValue(b.multiplier)},
            {"settled_at", IsoTime::to_iso(b.settled_ms)},
        };
    }
    return QJsonObject{
        {"uuid", b.uuid},
        {"idempotency_key", b.idempotency_key},
        {"status", b.status},
        {"bet_type", b.bet_type},
        {"selection", b.selection},
        {"spot", b.spot},
        {"total_stake", Points::to_api(b.stake_cents)},
        {"round", QJsonObject{{"uuid", b.round_uuid}, {"round_number", b.round_number}}},
        {"game", QJsonObject{{"slug", b.slug}, {"name", b.game_name}}},
        {"placed_at", IsoTime::to_iso(b.placed_ms)},
        {"settlement", settlement},
    };
}
