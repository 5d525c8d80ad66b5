#pragma once

#include "services/models/bet_history.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>

#include <qcoro/qcorotask.h>

class KitBox;
class KitLabel;
class QComboBox;
class QPushButton;

// The shell's history page: the player's bets as a seven-column table by
// period and game, page by page. A burst of filter changes while a page is
// on its way makes one more request, with the filters as they are then.
class DesktopHistory : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList HEADERS{"Game · Round", "Bet", "Stake", "Result", "Return", "Status", "Placed"};
    static constexpr std::array<double, 7> COLS{0.22, 0.17, 0.11, 0.12, 0.13, 0.12, 0.13};
    static inline const QString NO_BETS = QStringLiteral("No bets yet. Your plays will appear here.");
    static inline const QString NO_MATCH = QStringLiteral("No bets match these filters.");

    explicit DesktopHistory(QWidget* parent = nullptr);

    void set_period(const QString& key);
    void set_game(const QString& slug);
    QueryMap bets_query(qint64 now_s) const { return _history->bets_query(page() + 1, now_s); }
    QCoro::Task<> load_page(bool reset) { return _history->load(reset); }
    void clear_rows();
    void show_bets(const QJsonArray& rows, bool first_page = true);
    static QWidget* bet_row(const QJsonObject& bet, bool striped = false);
    void show_games(const QJsonArray& server_games) { _history->set_games(server_games); }

    // "Showing 3 bets", "Showing 1 bet", empty with none.
    static QString count_text(int shown);
    // The Result and Return cells' texts ("—" while the bet is open).
    static QString result_text(const QJsonObject& bet);
    static QString return_text(const QJsonObject& bet);

    QString period() const { return _history->filter(); }
    QString game() const { return _history->game(); }
    QStringList game_slugs() const { return _history->game_slugs(); }
    int page() const { return _history->bets()->page(); }
    int last_page() const { return _history->bets()->last_page(); }
    bool loading() const { return _history->bets()->loading(); }
    bool again() const { return _history->bets()->again(); }
    int shown() const { return _shown; }

    QList<QPushButton*> period_pills;
    QComboBox* game_picker = nullptr;
    KitBox* rows = nullptr;
    QPushButton* load_more = nullptr;
    KitLabel* count_line = nullptr;

private:
    void _style_pills();

    BetHistory* _history = nullptr;
    int _shown = 0;
};
