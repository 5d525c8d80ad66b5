#pragma once

#include "core/api_result.h"
#include "services/api.h"
#include "services/models/paged_query.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QTimeZone;

// The player's bets for either edition: "/player/bets" page by page, by
// period and game, the games to filter by, and how a bet reads.
class BetHistory : public QObject {
    Q_OBJECT
public:
    // Period key -> caption, in button order; the empty key is every period.
    static inline const QList<QPair<QString, QString>> PERIODS{
        {"", "All"}, {"today", "Today"}, {"yesterday", "Yesterday"}, {"week", "This week"}, {"month", "This month"},
    };
    // Bet status -> badge text; a status not listed reads in title case.
    static inline const QMap<QString, QString> STATE_TEXT{
        {"accepted", "Awaiting result"}, {"won", "Won"},           {"lost", "Lost"},       {"void", "Void"},
        {"refunded", "Refunded"},        {"reversed", "Reversed"}, {"pending", "Pending"},
    };
    static inline const QString BETS_PATH = QStringLiteral("/player/bets");
    static inline const QString ALL_GAMES = QStringLiteral("All games");

    explicit BetHistory(QObject* parent = nullptr);

    // The bounds of a period ("from", and "to" for yesterday) as UTC texts,
    // for a device at now_s (Unix seconds) in the given zone, each bound with
    // the offset in force at it. Empty for "" and for an unknown key.
    static QMap<QString, QString> period_query(const QString& key, qint64 now_s, const QTimeZone& zone);
    // The same in a zone whose local time is always bias_min minutes ahead of UTC.
    static QMap<QString, QString> period_query(const QString& key, qint64 now_s, int bias_min);
    // What the bet was on, as its game's screen names it when the game says:
    // "Number 7", "Red", "Dozen 2", "7 UP".
    static QString spot_text(const QJsonObject& bet);
    // The settlement's winning number as text, named as its game's screen
    // does when the game says ("17 black", "Jack of Spades"); empty without one.
    static QString result_text(const QJsonObject& bet);
    static QString state_text(const QString& status);
    // "Spin Wheel 12 · #42".
    static QString title_text(const QJsonObject& bet);
    // -1 when the server's figure can't be read.
    static qint64 stake_cents(const QJsonObject& bet);
    // With both decimals; "—" when unreadable, never a made-up 0.00.
    static QString stake_text(const QJsonObject& bet);

    // The query of page, its period in the device's time zone at now_s.
    QueryMap bets_query(int page, qint64 now_s) const;

    PagedQuery* bets() const { return _bets; }
    QCoro::Task<> load(bool reset) { return _bets->load(reset); }
    // A period starts the list over; so does a game other than the present one.
    void set_filter(const QString& key);
    void set_game(const QString& slug);
    QString filter() const { return _filter; }
    QString game() const { return _game; }
    bool filtered() const { return !_filter.isEmpty() || !_game.isEmpty(); }

    // The games with a server row, "All games" (the empty slug) first.
    QCoro::Task<> load_games();
    void set_games(const QJsonArray& server_games);
    QStringList game_slugs() const { return _game_slugs; }
    QStringList game_names() const { return _game_names; }

signals:
    void games_changed();

private:
    PagedQuery* _bets = nullptr;
    QString _filter;
    QString _game;
    QStringList _game_slugs{QString()};
    QStringList _game_names{ALL_GAMES};
};
