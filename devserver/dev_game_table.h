#pragma once

#include "devserver/dev_game_info.h"
#include "devserver/dev_game_rules.h"
#include "devserver/dev_gullak.h"
#include "devserver/dev_round.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <map>
#include <set>
#include <memory>

// One game's rounds. Round n runs from origin + (n - 1) × period, back to
// back, and ends (is drawn) inside its lock; rounds are made (with a fresh
// seed and its published hash) when they are announced as the next round,
// and drawn when their result is due. The server catches a table up to the
// current time before every request.
class DevGameTable {
public:
    DevGameTable(DevGameInfo info, std::unique_ptr<DevGameRules> rules, qint64 origin_ms,
                 DevGullak gullak);

    const DevGameInfo& info() const { return _info; }
    const DevGameRules* rules() const { return _rules.get(); }
    DevGullak& gullak() { return _gullak; }
    const DevGullak& gullak() const { return _gullak; }

    // Makes the previous, current and next round and draws every round whose
    // result is due. Returns the rounds drawn now, oldest first.
    QList<DevRound*> advance_to(qint64 now_ms);

    int current_number(qint64 now_ms) const;
    DevRound* find(const QString& uuid);
    DevRound* at(int number);

    // "scheduled", "open", "bet_locked", "result_pending", "settled" or "void".
    QString status(const DevRound& r, qint64 now_ms) const;
    // Of a round that has ended: "published", "void" or "pending".
    static QString result_status(const DevRound& r);
    QJsonObject round_json(const DevRound& r, qint64 now_ms) const;
    // Drawn rounds, newest first.
    QList<const DevRound*> drawn(int limit) const;

    // Marks a round void (the current one when uuid is empty). Null when there
    // is no such round or it has already been drawn.
    DevRound* force_void(const QString& uuid, qint64 now_ms);
    // Pushes back the draw of the next round to be drawn. False when none.
    bool delay_result(qint64 ms, qint64 now_ms);

private:
    DevRound& _make(int number);

    DevGameInfo _info;
    std::unique_ptr<DevGameRules> _rules;
    qint64 _origin_ms;
    DevGullak _gullak;
    std::map<int, DevRound> _rounds;  // by number; node addresses stay put
    QHash<QString, int> _by_uuid;
    QList<int> _drawn;                // oldest first
    std::set<int> _undrawn;           // made, not drawn, not void
};
