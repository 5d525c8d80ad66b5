#pragma once

#include "core/server_clock.h"
#include "services/models/lobby_feed.h"
#include "ui/portrait_screen.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

#include <qcoro/qcorotask.h>

class GameCard;
class GullakBurst;
class GullakSummary;
class KitBox;
class KitLabel;
class KitPanel;
class QAbstractButton;
class QGridLayout;
class QPushButton;
struct CoinFlightState;

// The phone edition's home: who is signed in, the free-points offers, a
// carousel of the playable games, the gullak summary and a two-column grid
// of every game with a live countdown, from which games are opened. It
// polls each playable game's current round and each allowed game's gullak,
// one request at a time per pass.
class LobbyScreen : public PortraitScreen {
    Q_OBJECT
public:
    class Avatar;
    class FeaturedCard;
    class FeaturedCarousel;
    class Skeleton;

    static constexpr double LIVE_REFRESH_S = 8.0;
    static constexpr double GULLAK_REFRESH_S = 12.0;
    static constexpr double TEXT_REFRESH_S = 0.25;
    static constexpr double HOT_PERCENT = LobbyFeed::HOT_PERCENT;
    static constexpr double BURST_HOLD_S = 12.0;
    static constexpr int SKELETON_TILES = 4;
    static constexpr int CLAIM_BURST = 24;
    static inline const QString NONE_ENABLED =
        QStringLiteral("No games are enabled for your account yet. Ask your operator.");
    static inline const QString RETRY_SUFFIX = QStringLiteral("  Tap Refresh to retry.");
    static inline const QString& GULLAK_SEEN_PREFIX = LobbyFeed::GULLAK_SEEN_PREFIX;

    using Window = LobbyFeed::Window;
    using RoundEntry = LobbyFeed::RoundEntry;

    explicit LobbyScreen(QWidget* parent = nullptr);
    ~LobbyScreen() override;

    // --- the game list ---
    // Starts loading the game list; the running load when one is on its way.
    QCoro::Task<> _load();
    void show_rows(const QList<QVariantMap>& rows);
    void set_filter(const QString& key);
    QString filter() const { return _filter; }

    // --- live status ---
    QCoro::Task<> _refresh_live() { return _feed->refresh_live(); }
    void apply_round(const QString& slug, const QJsonObject& body, qint64 request_ticks, qint64 response_ticks) {
        _feed->apply_round(slug, body, request_ticks, response_ticks);
    }
    QString live_text(const QString& slug) { return _feed->live_text(slug); }
    static QString _mmss(qint64 ms) { return LobbyFeed::mmss(ms); }
    void _update_live();
    QCoro::Task<> _refresh_gullak() { return _feed->refresh_gullak(); }
    void apply_gullak_status(const QString& slug, const QJsonObject& status) {
        _feed->apply_gullak_status(slug, status);
    }
    void _apply_gullak(const QString& slug);
    void apply_gullak_latest(const QString& slug, const QJsonObject& data) { _feed->apply_gullak_latest(slug, data); }
    // enabled, percent (clamped 0..100) and hot of a status.
    static void read_gullak(const QJsonObject& status, bool* enabled, double* percent, bool* hot) {
        LobbyFeed::read_gullak(status, enabled, percent, hot);
    }
    // "/games/<slug><tail>" with the slug as one path segment; empty for a
    // slug that cannot be one.
    static QString game_path(const QString& slug, const QString& tail) { return LobbyFeed::game_path(slug, tail); }

    void on_back() override;

    // --- what tests and tools read ---
    const QList<QVariantMap>& rows() const { return _rows; }
    GameCard* card(const QString& slug) const;
    QList<GameCard*> cards() const;
    FeaturedCarousel* carousel() const { return _carousel; }
    GullakSummary* summary_card() const { return _summary; }
    QWidget* jackpot_section() const { return _jackpot; }
    KitPanel* free_points_banner() const { return _banner; }
    KitLabel* status_line() const { return _status; }
    QAbstractButton* refresh_button() const { return _refresh; }
    QAbstractButton* tab(const QString& key) const;
    GullakBurst* burst() const { return _burst; }
    QWidget* effects_layer() const { return _effects; }
    bool loading() const { return _feed->loading(); }
    bool loaded_once() const { return _loaded_once; }
    bool live_busy() const { return _feed->live_busy(); }
    // The server could not be reached on the last request: no card counts down.
    bool offline() const { return _feed->offline(); }
    bool gullak_busy() const { return _feed->gullak_busy(); }
    const ServerClock& server_clock() const { return _feed->server_clock(); }
    const QHash<QString, RoundEntry>& round_entries() const { return _feed->round_entries(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _build();
    QWidget* _brand_row();
    QWidget* _player_strip();
    QWidget* _section_title(const QString& title, const QString& subtitle);
    QWidget* _tab_row();
    void _every(double seconds, void (LobbyScreen::*tick)());
    void _live_tick();
    void _gullak_tick();
    void _set_status(const QString& text);
    void _on_offline(bool offline, const QString& message);
    void _on_load_failed(const ApiResult& r);
    void _on_burst(const QString& slug, qint64 share, const QJsonObject& info);
    void _style_tabs();
    void _apply_filter();
    void _on_free_points(const QJsonObject& status);
    QCoro::Task<> _claim(QString kind, QPointer<QAbstractButton> button);
    void _fly_coins(QPointF at_global, qint64 cents);

    LobbyFeed* _feed = nullptr;
    QList<QVariantMap> _rows;
    QStringList _card_order;
    QHash<QString, QPointer<GameCard>> _cards;
    QHash<QString, QVariantMap> _gullak_games;
    QString _filter = QStringLiteral("all");
    bool _loaded_once = false;

    std::shared_ptr<CoinFlightState> _coin_state;
    QString _offline_text;

    QWidget* _grid_holder = nullptr;
    QGridLayout* _grid = nullptr;
    QList<QWidget*> _skeletons;
    KitPanel* _banner = nullptr;
    FeaturedCarousel* _carousel = nullptr;
    QWidget* _carousel_section = nullptr;
    QWidget* _jackpot = nullptr;
    GullakSummary* _summary = nullptr;
    KitLabel* _status = nullptr;
    QHash<QString, QPushButton*> _tabs;
    QAbstractButton* _refresh = nullptr;
    QWidget* _effects = nullptr;
    GullakBurst* _burst = nullptr;
};
