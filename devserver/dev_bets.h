#pragma once

#include "devserver/dev_bet.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <deque>

// Every bet placed on the server, found by id, by its player's idempotency
// key and by round.
class DevBets {
public:
    struct Query {
        QString username;
        QString game;       // slug; empty for all
        QString round;      // round uuid; empty for all
        qint64 from_ms = -1;  // placed at or after; -1 for no bound
        qint64 to_ms = -1;    // placed at or before; -1 for no bound
        int page = 1;
        int per_page = 20;
    };

    DevBet* by_key(const QString& username, const QString& key);
    DevBet& add(DevBet bet);
    QList<DevBet*> of_round(const QString& round_uuid);
    // How many bets the player has placed in that round.
    int count_in_round(const QString& username, const QString& round_uuid) const;
    // The page asked for, newest first, and the number of all matches.
    QList<const DevBet*> query(const Query& q, int* total) const;
    const std::deque<DevBet>& all() const { return _bets; }

    static QJsonObject to_json(const DevBet& bet);

private:
    std::deque<DevBet> _bets;  // stable addresses
    QHash<QString, int> _by_key;           // username + '\n' + key -> index
    QHash<QString, QList<int>> _by_round;  // round uuid -> indices
    QHash<QString, int> _per_player_round;  // round uuid + '\n' + username -> bets
};
