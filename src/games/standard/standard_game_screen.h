/*
 * Sets the frame that a twelve-number game fills in. A Values bundle, given at construction, fixes
 * colours, timings and texts, while the pure hooks supply the view, the chips and the translation
 * between numbers and spots. The protected hooks receive the round's events, and the private
 * methods turn them into board, banner and flight changes. A reveal is spread over several of
 * these calls, so its progress lives in members such as _locked_round, _reveal_key and _animated.
 * The widget pointers are null until _build_game_ui has run.
 */
#pragma once

#include "games/shared/coin_flight_state.h"
#include "games/shared/game_scene_base.h"
#include "games/shared/history_entry.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// Only pointers to these are held here, so the declarations are enough and the widgets' headers
// stay out of whatever includes this one.
class BalanceChip;
class ChipButton;
class GameView;
class GlossButton;
class GullakBurst;
class GullakMeter;
class KitBox;
class KitLabel;
class KitPanel;
class LastWinBox;
class ResultHistoryRow;
class ResultReveal;
class SpinWheelBoard;
class TimerRing;

// The standard game screen of the twelve-number games: a top bar, the
// result view beside the history strip and the 12-box board, and a bottom
// bar with chips, the status line, Undo, Clear, Repeat, ×2, the stake, the
// last win and PLACE. It stages chips locally and hands them to the round
// engine's submit_bets; it animates every fresh result exactly once on its
// view and shows the settlement. A game supplies its values, its view and
// its rules by overriding the pure hooks below.
class StandardGameScreen : public GameSceneBase {
    Q_OBJECT
public:
    // What a game sets for itself.
    struct Values {
        QString title;
        // Handed to the banner, the history strip and the flying token alike, so one number keeps
        // one look on its whole way.
        QString palette;
        QString board_style;
        QColor frame_top = QColor(0x1a0b33);
        QColor frame_bottom = QColor(0x07030f);
        int frame_margin = 12;
        QColor room_top = QColor(0x1f0b3d);
        QColor room_bottom = QColor(0x07030f);
        // Share of the body's width, less the spacing, that the view may take. It is an upper
        // limit: the body's height or the right column's minimum can make the view narrower.
        double view_share = 0.48;
        // The last value is the opacity, here and in strip_fill; below 1 the room shows through.
        QColor bar_fill = QColor::fromRgbF(0.1f, 0.04f, 0.2f, 0.92f);
        // This and the other border alphas set how strongly the gold border of their bar shows.
        double top_border_alpha = 0.45;
        double bottom_border_alpha = 0.4;
        QColor strip_fill = QColor::fromRgbF(0.08f, 0.03f, 0.16f, 0.6f);
        double strip_border_alpha = 0.2;
        // Seconds the view takes to land on a result that is fresh and on time.
        double normal_land_s = 4.6;
        // Seconds for a result that is late or no longer fresh, so that the screen catches up
        // sooner.
        double late_land_s = 1.8;
        // Age in milliseconds up to which a live result still earns a reveal of its own. An older
        // one is revealed only if the view is waiting for that very round.
        qint64 fresh_ms = 10000;
        // Timer ring caption while the round draws.
        QString drawing_caption = QStringLiteral("spinning");
        QString rules_title;
        QList<QPair<QString, QString>> rules_rows;
        // %1 payout, %2 minimum, %3 maximum, %4 algorithm.
        QString rules_footer;
        int rules_width = 820;
        // %1 payout.
        QString idle_status;
        // %1 round, %2 number, %3 colour name, %4 time suffix.
        QString history_detail;
        // Named in the rules, and in the fairness rows when the record itself gives no algorithm.
        QString algorithm;
        QString key_prefix = QStringLiteral("sw");
    };

    static constexpr int BODY_SPACING = 14;
    // Limits the view's width by the body's height: a body 500 high allows a view at most 540
    // wide.
    static constexpr double VIEW_HEIGHT_SHARE = 1.08;
    static constexpr int HISTORY_BALL = 30;
    static constexpr int HISTORY_GAP = 6;
    // Must outlast the landing, since the token flies only while its place is still reserved. The
    // default landing of 4.6 seconds leaves more than 5 to spare; a game with a longer landing has
    // to keep below this.
    static constexpr double RESERVE_S = 10.0;
    static constexpr int TOKEN_PX = 54;
    static constexpr double DETAIL_SECONDS = 3.5;
    static constexpr double MESSAGE_SECONDS = 3.5;
    static constexpr double STAGE_FLIGHT_S = 0.28;
    static constexpr int STAGE_CHIP_PX = 40;
    static constexpr int STACK_CHIP_PX = 34;
    static constexpr double STACK_FLIGHT_S = 0.45;
    static constexpr double STACK_FLIGHT_STEP_S = 0.05;
    static constexpr int STACK_FLIGHT_CHIPS = 3;
    static constexpr double REWARD_HOLD_S = 12.0;
    // Quoted in the rules, like the maximum below, while the limit in force is not positive.
    static constexpr qint64 DEFAULT_MIN_CENTS = 1000;
    static constexpr qint64 DEFAULT_MAX_CENTS = 1000000;
    // Chips get this fixed size whatever their amount, so the chip row does not change its height
    // with the values.
    static constexpr int CHIP_W = 62;
    static constexpr int CHIP_H = 72;

    // The values are taken over here, and values() gives them out read-only.
    StandardGameScreen(const QString& game_slug, Values values, QWidget* parent = nullptr);
    ~StandardGameScreen() override;

    const Values& values() const { return _values; }

    // --- what the screen is made of (after it became ready) ---
    GameView* view() const { return _view; }
    SpinWheelBoard* board() const { return _board; }
    ResultHistoryRow* history() const { return _history; }
    ResultReveal* banner() const { return _banner; }
    BalanceChip* balance() const { return _balance; }
    GullakMeter* gullak_meter() const { return _gullak; }
    GullakBurst* gullak_burst() const { return _burst; }
    TimerRing* timer_ring() const { return _ring; }
    QWidget* effects_layer() const { return _fx_layer; }
    QWidget* view_box() const { return _view_box; }
    QWidget* right_column() const { return _right; }
    QWidget* body() const { return _body; }
    const QList<ChipButton*>& chip_buttons() const { return _chip_buttons; }
    GlossButton* place_button() const { return _place; }
    GlossButton* undo_button() const { return _undo_btn; }
    GlossButton* clear_button() const { return _clear_btn; }
    GlossButton* repeat_button() const { return _repeat_btn; }
    GlossButton* double_button() const { return _double_btn; }
    GlossButton* rules_button() const { return _rules_btn; }
    GlossButton* fairness_button() const { return _fair_btn; }
    GlossButton* back_button() const { return _back; }
    QString round_label_text() const;
    QString phase_label_text() const;
    QString mode_text() const;
    QString status_text() const;
    QString total_text() const;
    QString detail_text() const;
    QColor detail_color() const;
    QString connection_text() const;
    bool connection_banner_shown() const;
    QString live_text() const;
    qint64 chosen_chip() const { return _chosen_chip; }
    const QList<qint64>& chip_list() const { return _chip_list; }
    int undo_depth() const { return int(_undo.size()); }
    bool has_last_submitted() const { return _last_submitted.has_value(); }
    const QString& locked_round() const { return _locked_round; }
    const QString& reveal_key() const { return _reveal_key; }
    const std::shared_ptr<CoinFlightState>& coin_state() const { return _coin_state; }

    // --- the controls, as their buttons and taps call them ---
    void choose_chip(qint64 cents);
    // Does nothing for a number the game does not have or when no chip is at hand. An open banner
    // is dismissed even then.
    void stage_number(int n);
    void undo();
    void clear_slip();
    void repeat_last();
    void double_slip();
    QCoro::Task<> place();
    Modal* open_rules();
    void open_fairness();
    QString fairness_round() const;
    void show_history_detail(const HistoryEntry& entry);

    // --- diagnostic counters ---
    int confirm_fx_count = 0;
    int reject_fx_count = 0;
    // Token flights to the history strip; with reduced motion none are started or counted.
    int flights_started = 0;
    int coins_spawned = 0;
    int gullak_animations = 0;
    int gullak_bursts = 0;
    // Landings that were presented; one that was cut short does not count.
    int landings = 0;
    // Counts stacks, both those that go to the house and those that go to the balance.
    int chips_collected = 0;
    qint64 last_win_cents = 0;

    // Also called by the destructor when the screen goes away without having left first.
    void _exit_tree() override;

protected:
    // --- what each game supplies ---
    virtual GameView* _make_view() = 0;
    // The room behind the controls; the casino room by default.
    virtual QWidget* _make_backdrop();
    virtual QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const = 0;
    // The bare number, such as "10", or an empty text while it is unknown; _payout_text adds the
    // sign and the word.
    virtual QString _multiplier_text(const RoundRecord& r) const = 0;
    virtual QJsonObject _bet_payload(const QString& round_uuid, int number, qint64 cents,
                                     const QString& key) const = 0;
    // Must be undone exactly by _number_of_spot. Staging stores the spot and drawing reads the
    // number back from it, so a mismatch would put the chip on another box.
    virtual QString _spot_id(int number) const = 0;
    virtual int _number_of_spot(const QString& spot) const = 0;
    // Gate for staging as well as for results: a number that fails here can be neither bet on nor
    // revealed.
    virtual bool _is_number(int n) const { return n >= 1 && n <= 12; }
    virtual QString _color_name(int number) const = 0;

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
    QList<QPair<QString, QString>> fairness_rows(const QJsonObject& f) override;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_top_bar();
    QWidget* _build_history_strip();
    QWidget* _build_bottom_bar();
    void _fit_view_box();
    void _place_connection_banner();

    // The single way to redraw what the player has staked; it ends with the status line, the
    // total, the chips and the controls, so callers need not refresh those themselves.
    void _refresh_board();
    void _refresh_status(const QList<LedgerEntry>& entries);
    void _refresh_chips();
    void _refresh_controls();
    void _refresh_mode();
    void _refresh_round_label();
    void _update_ring(qint64 end_ms);
    QString _payout_text() const;

    bool _is_fresh(const QJsonObject& result) const;
    // The key is passed by value because the coroutine outlives the caller's own string.
    QCoro::Task<> _land(int n, QString key, qint64 round_number, bool has_bets, double seconds);
    void _fly_result_token(int n, const QString& key);
    void _collect_losing_chips(int winning);
    // The target is in window coordinates, as _to_window gives them.
    void _fly_stack(int n, qint64 cents, QPointF target_window);
    void _on_banner_finished();
    void _on_settlement_shown(qint64 stake_cents, qint64 payout_cents);
    void _on_coins_released(QPointF at, qint64 cents);

    // Methods pass points to each other in window coordinates; _to_layer is the last step before
    // something is drawn on the effects layer.
    QPointF _to_window(const QWidget* w, QPointF local) const;
    QPointF _to_layer(QPointF window_point) const;
    QPointF _view_center_window() const;
    void _toast(const QString& text, const QString& kind, double seconds = -1.0);
    void _sound(const QString& key);
    void _vibrate(int ms);

    Values _values;
    // Read after a wait as well as in the destructor: the object may still exist although the
    // screen has been left.
    bool _left = false;
    // Shared so that a holder can still read it after the screen is destroyed; the destructor sets
    // it to false.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    // Staging.
    BetSlip* _slip = nullptr;
    qint64 _chosen_chip = 0;
    QList<qint64> _chip_list;
    QList<QPair<QString, qint64>> _undo;
    // Empty until there has been a submission, which has_last_submitted reports; an empty list
    // would not tell the two apart.
    std::optional<QList<BetSlip::Row>> _last_submitted;
    bool _submitting = false;
    QString _placed_round;
    bool _placed_round_set = false;
    QMap<int, qint64> _last_placed;

    // Round hooks.
    QString _locked_round;
    QString _reveal_round;
    // Key of the result whose reveal is current. _on_result sets it and _land compares its own key
    // with it after the wait.
    QString _reveal_key;
    // Keys of the results whose reveal has begun. A result that arrives again is stopped by this
    // set and not played twice.
    QSet<QString> _animated;
    QSet<QString> _seen_rewards;
    int _last_countdown = -1;
    // Shared ownership lets coin flights keep the state while they are in the air, whatever
    // happens to the screen.
    std::shared_ptr<CoinFlightState> _coin_state = std::make_shared<CoinFlightState>();
    int _detail_generation = 0;

    // Widgets.
    QWidget* _backdrop = nullptr;
    QWidget* _body = nullptr;
    // Holds the view alone, so the width can be fixed from outside without touching the game's own
    // widget.
    QWidget* _view_box = nullptr;
    // Made by _make_view. It may be gone after a wait, so coroutines follow it through a QPointer.
    GameView* _view = nullptr;
    QWidget* _right = nullptr;
    QWidget* _board_box = nullptr;
    SpinWheelBoard* _board = nullptr;
    KitPanel* _conn_banner = nullptr;
    KitLabel* _conn_text = nullptr;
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
    GlossButton* _rules_btn = nullptr;
    GlossButton* _fair_btn = nullptr;
    KitBox* _chip_row = nullptr;
    QList<ChipButton*> _chip_buttons;
    KitLabel* _status = nullptr;
    GlossButton* _undo_btn = nullptr;
    GlossButton* _clear_btn = nullptr;
    GlossButton* _repeat_btn = nullptr;
    GlossButton* _double_btn = nullptr;
    KitLabel* _total = nullptr;
    LastWinBox* _last_win = nullptr;
    GlossButton* _place = nullptr;
    GullakBurst* _burst = nullptr;
    ResultReveal* _banner = nullptr;
    // Tokens, coins and chip stacks fly here, above the layouts, so they can cross from one widget
    // to another.
    QWidget* _fx_layer = nullptr;
};
