#pragma once

#include "games/shared/coin_flight_state.h"
#include "games/shared/game_scene_base.h"
#include "games/shared/history_entry.h"
#include "ui/kit_panel.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class BalanceChip;
class ChipButton;
class GlossButton;
class GullakBurst;
class GullakMeter;
class KaDamTable;
class KitBox;
class KitLabel;
class KitPanel;
class LastWinBox;
class NumberTile;
class QScrollArea;
class ResultHistoryRow;
class ResultReveal;
class TimerRing;

// The game screen of 10 Ka Dam, in its own older layout: the history strip
// across the top, the felt table with its ten balls filling the body beside
// a list of the round's bets, and the chip bar below. The banner animates
// the draw itself (it flashes numbers the table spotlights, then lands on
// the server's number); the table shows the staged and placed chips and
// the winner. Everything else behaves as on the standard game screen.
class TenKaDamScreen : public GameSceneBase {
    Q_OBJECT
public:
    static inline const QHash<QString, QString> STATE_MARKS{
        {QStringLiteral("sending"), QStringLiteral("\u2026")}, {QStringLiteral("unknown"), QStringLiteral("?")},
        {QStringLiteral("accepted"), QStringLiteral("\u2713")}, {QStringLiteral("won"), QStringLiteral("WON")},
        {QStringLiteral("lost"), QStringLiteral("lost")},       {QStringLiteral("rejected"), QStringLiteral("\u2715")},
        {QStringLiteral("void"), QStringLiteral("void")},       {QStringLiteral("refunded"), QStringLiteral("refund")},
    };

    static constexpr qint64 FRESH_MS = 10000;
    static constexpr double RESERVE_S = 6.0;
    static constexpr double DETAIL_SECONDS = 3.5;
    static constexpr double MESSAGE_SECONDS = 3.5;
    static constexpr double STAGE_FLIGHT_S = 0.3;
    static constexpr int STAGE_CHIP_PX = 46;
    static constexpr double REWARD_HOLD_S = 12.0;
    static constexpr double LOSE_POP = 1.04;
    static constexpr double LOSE_POP_S = 0.3;
    static constexpr int SIDE_MIN_W = 226;
    static inline const QString IDLE_DETAIL = QStringLiteral("Tap a ball for its round");

    explicit TenKaDamScreen(QWidget* parent = nullptr);
    ~TenKaDamScreen() override;

    // --- what the screen is made of (after it became ready) ---
    KaDamTable* table() const { return _table; }
    NumberTile* tile(int n) const;
    ResultHistoryRow* history() const { return _history; }
    ResultReveal* banner() const { return _banner; }
    BalanceChip* balance() const { return _balance; }
    GullakMeter* gullak_meter() const { return _gullak; }
    GullakBurst* gullak_burst() const { return _burst; }
    TimerRing* timer_ring() const { return _ring; }
    QWidget* effects_layer() const { return _fx_layer; }
    QWidget* side_panel() const { return _side; }
    const QList<ChipButton*>& chip_buttons() const { return _chip_buttons; }
    GlossButton* place_button() const { return _place; }
    GlossButton* undo_button() const { return _undo_btn; }
    GlossButton* clear_button() const { return _clear_btn; }
    GlossButton* repeat_button() const { return _repeat_btn; }
    GlossButton* double_button() const { return _double_btn; }
    GlossButton* sound_button() const { return _sound_btn; }
    GlossButton* fairness_button() const { return _fair_btn; }
    GlossButton* back_button() const { return _back; }
    QString round_label_text() const;
    QString phase_label_text() const;
    QString mode_text() const;
    QString totals_text() const;
    QString info_text() const;
    QString total_text() const;
    QString detail_text() const;
    QColor detail_color() const;
    QString connection_text() const;
    bool connection_banner_shown() const;
    QString live_text() const;
    // The side list as shown: one (spot text, amount, mark) per row; a
    // single row of "No bets yet" when empty.
    QList<QStringList> side_rows() const;
    qint64 chosen_chip() const { return _chosen_chip; }
    const QList<qint64>& chip_list() const { return _chip_list; }
    int undo_depth() const { return int(_undo.size()); }
    bool has_last_submitted() const { return _last_submitted.has_value(); }
    const QString& reveal_key() const { return _reveal_key; }
    const QString& reveal_round() const { return _reveal_round; }
    const std::shared_ptr<CoinFlightState>& coin_state() const { return _coin_state; }
    bool submitting() const { return _submitting; }

    // A result row's drawn number, 0 when it has none.
    static int number_of(const QJsonObject& result);

    // --- the controls, as their buttons and taps call them ---
    void choose_chip(qint64 cents);
    void stage_number(int n);
    void undo();
    void clear_slip();
    void repeat_last();
    void double_slip();
    QCoro::Task<> place();
    void toggle_sound();
    void open_fairness();
    QString fairness_round() const;
    void show_history_detail(const HistoryEntry& entry);

    // --- diagnostic counters ---
    int confirm_fx_count = 0;
    int reject_fx_count = 0;
    int reveals_started = 0;
    int flights_started = 0;
    int chip_flights = 0;
    int coins_spawned = 0;
    int gullak_animations = 0;
    int gullak_bursts = 0;
    int table_refreshes = 0;
    int input_traces = 0;
    qint64 last_win_cents = 0;

    void _exit_tree() override;

protected:
    // --- the round loop's hooks ---
    void _build_game_ui() override;
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_tick(qint64 close_ms, qint64 end_ms) override;
    void _on_countdown(int seconds) override;
    void _on_result(const QJsonObject& result, bool is_live) override;
    void _on_results_history(const QJsonArray& rows) override;
    void _on_settled(const SettlementSummary& summary) override;
    void _on_ledger_changed() override;
    void _on_connection(bool ok, const QString& message) override;
    void _on_gullak_status(const QJsonObject& status) override;
    void _on_gullak_reward(const QJsonObject& payload) override;
    void _on_round_void(const QString& round_uuid) override;
    void _on_pending_result_changed(qint64 round_number) override;
    void _on_settlement_pending_changed() override;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_top_bar();
    QWidget* _build_history_strip();
    QWidget* _build_body();
    QWidget* _build_side_panel();
    QWidget* _build_bottom_bar();
    void _place_connection_banner();

    void _refresh_table();
    void _refresh_side(const QList<LedgerEntry>& entries);
    void _refresh_info();
    void _refresh_chips();
    void _refresh_controls();
    void _refresh_mode();
    void _refresh_round_label();
    void _refresh_sound_caption();
    void _update_ring(qint64 end_ms);
    int _winner() const;

    bool _is_fresh(const QJsonObject& result) const;
    void _on_banner_cycle(int n, bool final);
    void _fly_result_ball(int n);
    void _on_banner_finished();
    void _on_settlement_shown(qint64 stake_cents, qint64 payout_cents);
    void _on_coins_released(QPointF at, qint64 cents);
    void _fly_chip(int n);

    QPointF _to_window(const QWidget* w, QPointF local) const;
    QPointF _to_layer(const QWidget* layer, QPointF window_point) const;
    void _toast(const QString& text, const QString& kind, double seconds = -1.0);
    void _sound(const QString& key);
    void _vibrate(int ms);

    bool _left = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    // Staging.
    BetSlip* _slip = nullptr;
    qint64 _chosen_chip = 0;
    QList<qint64> _chip_list;
    QList<QPair<QString, qint64>> _undo;
    std::optional<QList<BetSlip::Row>> _last_submitted;
    bool _submitting = false;
    QString _placed_round;
    bool _placed_round_set = false;
    QMap<int, qint64> _last_placed;

    // Round hooks.
    QString _locked_round;
    QString _reveal_round;
    QString _reveal_key;
    QSet<QString> _animated;
    QSet<QString> _seen_rewards;
    int _last_countdown = -1;
    std::shared_ptr<CoinFlightState> _coin_state = std::make_shared<CoinFlightState>();
    int _detail_generation = 0;

    // Widgets.
    GlossButton* _back = nullptr;
    KitLabel* _round_label = nullptr;
    KitPanel* _mode_badge = nullptr;
    KitLabel* _mode_label = nullptr;
    QWidget* _live_dot = nullptr;
    KitLabel* _live_label = nullptr;
    TimerRing* _ring = nullptr;
    KitLabel* _phase_label = nullptr;
    GullakMeter* _gullak = nullptr;
    BalanceChip* _balance = nullptr;
    ResultHistoryRow* _history = nullptr;
    KitLabel* _detail = nullptr;
    QWidget* _holder = nullptr;
    KaDamTable* _table = nullptr;
    KitPanel* _conn_banner = nullptr;
    KitLabel* _conn_text = nullptr;
    KitPanel* _side = nullptr;
    QScrollArea* _list_scroll = nullptr;
    KitBox* _list = nullptr;
    QList<QStringList> _side_rows;
    KitLabel* _totals = nullptr;
    GlossButton* _sound_btn = nullptr;
    GlossButton* _fair_btn = nullptr;
    KitLabel* _info = nullptr;
    KitBox* _chip_row = nullptr;
    QList<ChipButton*> _chip_buttons;
    GlossButton* _undo_btn = nullptr;
    GlossButton* _clear_btn = nullptr;
    GlossButton* _repeat_btn = nullptr;
    GlossButton* _double_btn = nullptr;
    KitLabel* _total = nullptr;
    LastWinBox* _last_win = nullptr;
    GlossButton* _place = nullptr;
    GullakBurst* _burst = nullptr;
    ResultReveal* _banner = nullptr;
    QWidget* _fx_layer = nullptr;
};
