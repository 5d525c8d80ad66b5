#pragma once

#include "services/api.h"
#include "services/models/bet_history.h"
#include "ui/portrait_screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class KitBox;
class QComboBox;
class QPushButton;
class QTimeZone;

// The phone bet history: the player's bets page by page, by period and game.
class HistoryScreen : public PortraitScreen {
    Q_OBJECT
public:
    // Period key -> caption, in button order; the empty key is every period.
    static inline const QList<QPair<QString, QString>>& PERIODS = BetHistory::PERIODS;
    // Bet status -> badge text; a status not listed reads in title case.
    static inline const QMap<QString, QString>& STATE_TEXT = BetHistory::STATE_TEXT;
    static inline const QString ALL_GAMES = QStringLiteral("All games");
    static inline const QString NO_BETS = QStringLiteral("No bets yet. Your plays will appear here.");
    static inline const QString NO_MATCH = QStringLiteral("No bets match these filters.");

    explicit HistoryScreen(QWidget* parent = nullptr);

    // The bounds of a period ("from", and "to" for yesterday) as UTC texts,
    // for a device at now_s (Unix seconds) in the given zone, each bound with
    // the offset in force at it. Empty for "" and for an unknown key.
    static QMap<QString, QString> period_query(const QString& key, qint64 now_s, const QTimeZone& zone);
    // The same in a zone whose local time is always bias_min minutes ahead of UTC.
    static QMap<QString, QString> period_query(const QString& key, qint64 now_s, int bias_min);
    // What the bet was on: "Number 7", "Red", "Dozen 2".
    static QString spot_text(const QJsonObject& bet);
    static QString state_text(const QString& status);
    static QWidget* bet_row(const QJsonObject& bet);
    // The query of the next page, its period in the device's time zone.
    QueryMap bets_query(qint64 now_s) const;

    QCoro::Task<> _load(bool reset) { return _history->load(reset); }
    void _set_filter(const QString& key);
    void _set_game(int index);
    QCoro::Task<> _load_games() { return _history->load_games(); }
    void show_games(const QJsonArray& server_games) { _history->set_games(server_games); }

    // The parts tests and the screenshot tool look at.
    QList<QPushButton*> period_buttons;
    QComboBox* game_picker = nullptr;
    KitBox* bet_list = nullptr;
    QPushButton* load_more = nullptr;

    QString filter() const { return _history->filter(); }
    QString game() const { return _history->game(); }
    QStringList game_slugs() const { return _history->game_slugs(); }
    int page() const { return _history->bets()->page(); }
    int last_page() const { return _history->bets()->last_page(); }
    bool loading() const { return _history->bets()->loading(); }
    bool again() const { return _history->bets()->again(); }

private:
    BetHistory* _history = nullptr;
};
