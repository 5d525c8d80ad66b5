#pragma once

#include "devserver/dev_bets.h"
#include "devserver/dev_game_table.h"
#include "devserver/dev_reply.h"
#include "devserver/dev_schedule.h"
#include "devserver/dev_wallets.h"

#include <QHash>
#include <QSet>
#include <QUrlQuery>
#include <deque>
#include <map>
#include <memory>

// The games side of the server: every game's rounds, the bets on them, their
// settlement and the gullak pots. Callers have already checked that the
// caller is a signed-in player.
class DevPlay {
public:
    struct Config {
        QHash<QString, DevSchedule> schedules;  // per slug, replacing the catalog's
        qint64 gullak_threshold_cents = 50000;  // 500 points
        int gullak_contribution_bp = 200;       // 2 % of every stake
        // Bets settled per step: a round with many bets is settled over
        // several turns of the event loop, so other requests are not held up.
        int settle_slice = 200;
    };

    DevPlay(Config config, DevWallets& wallets, qint64 origin_ms);

    // Draws every round that is due by now_ms, queues its bets for settling
    // and settles one slice of the queue.
    void catch_up(qint64 now_ms);
    // Settles up to one slice of queued bets, oldest round first; a round's
    // gullak bursts once all its bets are settled. True while more wait.
    bool settle_slice();
    bool settling() const { return !_settling.empty(); }

    DevGameTable* table(const QString& slug);
    const DevBets& bets() const { return _bets; }

    bool game_enabled(const QString& username, const QString& slug) const;
    void set_game_enabled(const QString& username, const QString& slug, bool enabled);

    DevReply games() const;
    DevReply player_games(const QString& username) const;
    DevReply current_round(const QString& slug, qint64 now_ms);
    DevReply results(const QString& slug, const QUrlQuery& query);
    DevReply fairness(const QString& slug, const QString& round_uuid);
    DevReply place_bet(const QString& slug, const QString& username, const QJsonObject& body,
                       qint64 now_ms);
    DevReply player_bets(const QString& username, const QUrlQuery& query);
    DevReply gullak_status(const QString& slug);
    DevReply gullak_latest(const QString& slug, const QString& username);
    DevReply gullak_rewards(const QString& username) const;

    // Control.
    bool force_void(const QString& slug, const QString& round_uuid, qint64 now_ms);
    bool delay_result(const QString& slug, qint64 ms, qint64 now_ms);
    bool fill_gullak(const QString& slug, qint64 cents, qint64 now_ms);

    static constexpr auto GAME_UNAVAILABLE = "This game is not available for your account right now.";
    static constexpr auto BETTING_CLOSED = "Betting is closed for this round.";
    static constexpr auto INSUFFICIENT = "Insufficient balance for this bet.";

private:
    // A drawn round whose bets are being settled.
    struct Settling {
        DevGameTable* table = nullptr;
        DevRound* round = nullptr;
        QList<DevBet*> bets;
        qsizetype next = 0;
        QStringList players;  // in order of their first bet
        QSet<QString> seen;
    };
    void _settle(Settling& s, DevBet& bet);
    void _finish(Settling& s);
    void _refund(DevGameTable& table, DevRound& round, qint64 now_ms);
    QJsonObject _game_json(const DevGameTable& table) const;
    QJsonObject _result_row(const DevGameTable& table, const DevRound& round) const;

    int _settle_slice;
    std::deque<Settling> _settling;  // oldest first
    DevWallets& _wallets;
    std::map<QString, std::unique_ptr<DevGameTable>> _tables;
    QList<QString> _order;  // catalog order
    DevBets _bets;
    QSet<QString> _disabled;  // username + '\n' + slug
    struct Reward {
        QString username;
        QString slug;
        int round_number = 0;
        qint64 cents = 0;
        int players = 0;
        qint64 credited_ms = 0;
    };
    QList<Reward> _rewards;  // oldest first
};
