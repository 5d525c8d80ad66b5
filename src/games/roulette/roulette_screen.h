#pragma once

#include "games/kit/screen/board_game_screen.h"

#include <QMap>
#include <QPointer>
#include <QString>

class CasinoStage;
class KitLabel;
class KitPanel;
class Modal;
class RouletteTable;
class RouletteWheel;

// The game screen of European and American roulette; the slug it is opened
// with chooses the variant for everything on it. The wheel stands on the
// left and the perspective betting table on the right, both set into the
// casino backdrop. Chips are staged on any spot of the table; when betting
// closes the wheel spins, and a fresh result lands the ball in the server's
// pocket before the winners light, the banner tells the result and the
// losing chips leave the table.
class RouletteScreen : public BoardGameScreen {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 4.2;
    static constexpr double LATE_LAND_S = 1.8;
    static constexpr int TABLE_MIN = 720;
    static constexpr int BODY_GAP = 10;
    static constexpr double WHEEL_MIN_SHARE = 0.34;
    static constexpr double WHEEL_MAX_SHARE = 0.5;
    static constexpr double RESERVE_S = 9.0;
    static constexpr int HISTORY_BALL = 36;
    static constexpr int STAGE_CHIP_PX = 40;
    static constexpr int RULES_WIDTH = 820;
    static constexpr qint64 DEFAULT_MIN_CENTS = 100;
    static constexpr qint64 DEFAULT_MAX_CENTS = 500000;

    // The variant follows the router's slug (European without one).
    explicit RouletteScreen(QWidget* parent = nullptr);
    ~RouletteScreen() override;

    // --- what the screen is made of (after it became ready) ---
    RouletteWheel* wheel() const { return _wheel; }
    RouletteTable* table() const { return _table; }
    CasinoStage* backdrop() const { return _backdrop; }
    QWidget* wheel_box() const { return _wheel_box; }
    KitPanel* plaque() const { return _plaque; }
    QString plaque_text() const;
    QString title_text() const;

    // --- the controls, as the table and the buttons call them ---
    void stage_spot(const QString& bet_type, const QString& selection);
    // A straight bet on pocket n (37 for 00).
    void stage_number(int n) override;
    QCoro::Task<> place_spots() { return _place_with_minimum_per(QStringLiteral("spot")); }
    Modal* open_rules();

    // --- diagnostic counters ---
    int wheel_starts = 0;

protected:
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;
    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override;
    QString _key_prefix() const override { return QStringLiteral("rl"); }
    void _refresh_bets() override { _refresh_table(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _idle_detail() const override { return IDLE_DETAIL; }

    void _build_game_ui() override;
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;

    void _cancel_view() override;
    void _show_newest_at_rest(const QJsonArray& rows) override;
    QPointF _win_origin() const override;
    void _winner_goes_dark() override;
    void _show_round(const RoundRecord& new_round) override;
    void _redraw_board() override;
    QPointF _stack_anchor(const QString& spot) const override;
    void _split_body() override;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_history_strip();
    QWidget* _build_body();
    QWidget* _build_bottom_bar();

    void _sync_backdrop_later();
    void _sync_backdrop();
    void _place_plaque();

    void _refresh_table();
    void _refresh_status(const QList<LedgerEntry>& entries);

    QCoro::Task<> _land(int n, QString key, qint64 round_number, bool has_bets, double seconds);
    QPointF _wheel_center_window() const;

    CasinoStage* _backdrop = nullptr;
    QWidget* _wheel_box = nullptr;
    RouletteWheel* _wheel = nullptr;
    RouletteTable* _table = nullptr;
    KitPanel* _plaque = nullptr;
    KitLabel* _plaque_label = nullptr;
    QString _title;
    bool _sync_queued = false;
};
