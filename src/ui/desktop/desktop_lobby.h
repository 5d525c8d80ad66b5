#pragma once

#include "services/models/lobby_feed.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

class DesktopGameCard;
class DesktopHero;
class KitLabel;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The desktop shell's games page: the featured-game banner, the account panel
// with the free-points claims, seven category tabs, a grid of game cards with
// live countdowns and gullak fills, and the points disclaimer. The shell keeps
// it alive while other pages show, so its polls go on behind them.
class DesktopLobby : public QWidget {
    Q_OBJECT
public:
    static constexpr double LIVE_REFRESH_S = 15.0;
    static constexpr double GULLAK_REFRESH_S = 30.0;
    static constexpr double TEXT_REFRESH_S = 0.25;
    static constexpr double CARD_MIN_W = 220.0;
    static constexpr int GAP = 16;
    static constexpr int MARGIN_X = 28;
    static constexpr int FIRST_COLUMNS = 5;
    static constexpr int MIN_COLUMNS = 2;
    static constexpr int MAX_COLUMNS = 7;
    static inline const QString RECENT_KEY = QStringLiteral("recent_games");
    // Whose list RECENT_KEY holds; another player's list waits under
    // RECENT_KEY, "_", and that player's tag until they play again.
    static inline const QString RECENT_OWNER_KEY = QStringLiteral("recent_games_player");
    static constexpr int RECENT_MAX = 5;
    static inline const QString NONE_ENABLED =
        QStringLiteral("No games are enabled for your account yet. Ask your operator.");
    static inline const QString RETRY_SUFFIX = QStringLiteral("  Click Refresh to retry.");
    static inline const QString RECENT_HINT = QStringLiteral("Games you open appear here.");

    static inline const QList<QPair<QString, QString>> CATEGORIES{
        {"all", "All Games"},          {"roulette", "Roulette"},
        {"cards", "Card Games"},       {"dice", "Dice Games"},
        {"numbers", "Numbers & Draws"}, {"symbols", "Symbols & Animals"},
        {"recent", "Recently Played"},
    };
    static inline const QHash<QString, QString> CATEGORY_OF{
        {"european-roulette", "roulette"}, {"american-roulette", "roulette"},
        {"andar-bahar", "cards"},          {"lucky-card-12", "cards"},
        {"7-up-7-down", "dice"},           {"lucky-3-dice", "dice"},
        {"jhandi-munda", "dice"},          {"bau-cua-ca-cop", "dice"},
        {"10-ka-dam", "numbers"},          {"spin-wheel-12", "numbers"},
        {"lucky-12-ball", "numbers"},      {"titli-sorat-12", "symbols"},
        {"ping-pong", "symbols"},          {"horse-race", "symbols"},
    };

    explicit DesktopLobby(QWidget* parent = nullptr);

    // The games list again (the "Refresh" button); nothing while one loads.
    QCoro::Task<> load_games();
    void show_rows(const QList<QVariantMap>& all_rows);
    void set_filter(const QString& key);
    QString filter() const { return _filter; }
    bool matches(const QString& slug, const QString& key) const;

    QStringList recent() const;
    void remember(const QString& slug);
    void open_game(const QString& slug);
    QString featured_slug() const;

    static int columns_for(double width);
    int columns() const { return _columns; }

    void apply_round(const QString& slug, const QJsonObject& reply, qint64 request_ticks, qint64 response_ticks) {
        _feed->apply_round(slug, reply, request_ticks, response_ticks);
    }
    QString live_text(const QString& slug) { return _feed->live_text(slug); }
    void apply_gullak_status(const QString& slug, const QJsonObject& status) {
        _feed->apply_gullak_status(slug, status);
    }
    int visible_count() const { return _visible; }

    // --- what tests and tools read ---
    LobbyFeed* feed() const { return _feed; }
    const QList<QVariantMap>& rows() const { return _rows; }
    DesktopGameCard* card(const QString& slug) const;
    // The cards shown, in grid order.
    QList<DesktopGameCard*> shown_cards() const;
    QPushButton* tab(const QString& key) const { return _tabs.value(key); }
    QPushButton* refresh_button() const { return _refresh; }
    KitLabel* status_line() const { return _status; }
    KitLabel* balance_label() const { return _balance; }
    DesktopHero* hero() const { return _hero; }
    QList<QPushButton*> claim_buttons() const;
    QScrollArea* scroll_area() const { return _scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _account_panel();
    QWidget* _tab_bar();
    void _every(double seconds, void (DesktopLobby::*tick)());
    void _live_tick();
    void _gullak_tick();
    void _tick();
    void _style_tabs();
    void _apply_filter();
    void _place_cards();
    void _update_columns();
    void _set_status(const QString& text);
    void _fill_balance(qint64 cents);
    void _fill_claims();
    void _apply_gullak(const QString& slug);
    QCoro::Task<> _claim(QString kind, QPointer<QPushButton> button);

    LobbyFeed* _feed = nullptr;
    QString _filter = QStringLiteral("all");
    QList<QVariantMap> _rows;
    QHash<QString, QPointer<DesktopGameCard>> _cards;
    // Grid order: lobby order, or the recently played order on that tab.
    QList<QPointer<DesktopGameCard>> _order;
    int _columns = FIRST_COLUMNS;
    int _visible = 0;

    QScrollArea* _scroll = nullptr;
    DesktopHero* _hero = nullptr;
    KitLabel* _balance = nullptr;
    QVBoxLayout* _claims = nullptr;
    QHash<QString, QPushButton*> _tabs;
    QPushButton* _refresh = nullptr;
    KitLabel* _status = nullptr;
    QWidget* _grid_holder = nullptr;
    QGridLayout* _grid = nullptr;
};
