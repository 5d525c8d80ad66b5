#pragma once

#include "games/kit/round/coin_flight_state.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/round/staking_controller.h"
#include "games/kit/screen/game_scene_base.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BalanceChip;
class CasinoStage;
class ChipButton;
class ChipRow;
class GlossButton;
class GullakBurst;
class GullakMeter;
class KitBox;
class KitLabel;
class KitPanel;
class LastWinBox;
class Modal;
class ResultHistoryRow;
class ResultReveal;
class TimerRing;
class Tween;

// What every game screen that stages chips on its spots shares, whatever its
// layout: the slip's widgets over the staking controller (chips, Undo,
// Clear, Repeat, ×2, the checks before PLACE, PLACE itself), the top bar's
// round, mode, live and timer readouts, the history detail, the settlement
// toasts, the gullak and the connection banner. A screen builds the widgets
// into the members below and supplies the rules through the pure hooks, all
// over spot ids; the number games reach them through a thin number adapter.
class NumberGameScreen : public GameSceneBase {
    Q_OBJECT
public:
    static constexpr double DETAIL_SECONDS = 3.5;
    static constexpr double REWARD_HOLD_S = 12.0;
    static constexpr double MODE_BADGE_PAD = 10.0;
    // Leads the offline notice; the reason follows.
    static inline const QString CONNECTION_LOST = QStringLiteral("Connection lost \u2014 reconnecting\u2026  ");
    // What the phase label and the ring say while polls go unanswered.
    static inline const QString OFFLINE_PHASE = QStringLiteral("Connection lost");
    static inline const QString OFFLINE_CAPTION = QStringLiteral("offline");

    explicit NumberGameScreen(const QString& game_slug, QWidget* parent = nullptr);
    ~NumberGameScreen() override;

    // --- what the screen is made of (after it became ready) ---
    ResultHistoryRow* history() const { return _history; }
    ResultReveal* banner() const { return _banner; }
    BalanceChip* balance() const { return _balance; }
    GullakMeter* gullak_meter() const { return _gullak; }
    GullakBurst* gullak_burst() const { return _burst; }
    TimerRing* timer_ring() const { return _ring; }
    QWidget* effects_layer() const { return _fx_layer; }
    const QList<ChipButton*>& chip_buttons() const { return _chip_buttons; }
    GlossButton* place_button() const { return _place; }
    GlossButton* undo_button() const { return _undo_btn; }
    GlossButton* clear_button() const { return _clear_btn; }
    GlossButton* repeat_button() const { return _repeat_btn; }
    GlossButton* double_button() const { return _double_btn; }
    GlossButton* fairness_button() const { return _fair_btn; }
    GlossButton* back_button() const { return _back; }
    LastWinBox* last_win_box() const { return _last_win; }
    QString round_label_text() const;
    QString phase_label_text() const;
    QString mode_text() const;
    QString total_text() const;
    QString detail_text() const;
    QColor detail_color() const;
    QString connection_text() const;
    bool connection_banner_shown() const;
    QString live_text() const;
    StakingController* staking() const { return _staking; }
    qint64 chosen_chip() const { return _staking->chosen_chip(); }
    const QList<qint64>& chip_list() const { return _staking->chip_values(); }
    int undo_depth() const { return _staking->undo_depth(); }
    bool has_last_submitted() const { return _staking->has_last_submitted(); }
    const QString& reveal_key() const { return _reveal_key; }
    const std::shared_ptr<CoinFlightState>& coin_state() const { return _coin_state; }

    // --- the controls, as their buttons and taps call them ---
    void choose_chip(qint64 cents);
    // Stakes the chosen chip on number n, where the game's spots are numbers;
    // a game whose spots are not stakes them through _stage_spot its own way.
    virtual void stage_number(int n) { Q_UNUSED(n) }
    void undo();
    void clear_slip();
    void repeat_last();
    void double_slip();
    // Sends the slip; the screen shows the bets going out and coming back
    // through _on_bets_out, _on_bets_back and _refresh_bets.
    QCoro::Task<> place();
    void open_fairness();
    virtual QString fairness_round() const;
    void show_history_detail(const HistoryEntry& entry);

    // --- diagnostic counters ---
    int confirm_fx_count = 0;
    int reject_fx_count = 0;
    int flights_started = 0;
    int coins_spawned = 0;
    int gullak_animations = 0;
    int gullak_bursts = 0;
    qint64 last_win_cents = 0;

    void _exit_tree() override;

protected:
    // --- what each game supplies ---
    virtual QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const = 0;
    // The request body of one bet on a spot.
    virtual QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                                      const QString& key) const = 0;
    // What the bets' idempotency keys start with.
    virtual QString _key_prefix() const = 0;
    // Redraws what shows the slip and the round's bets.
    virtual void _refresh_bets() = 0;
    // The feedback on a spot whose bet was not sent.
    virtual void _show_refused(const QString& spot) = 0;
    // While PLACE's bets are out, and once they are back (also when the
    // screen has been left meanwhile).
    virtual void _on_bets_out(const QList<BetSlip::Row>& staged) { Q_UNUSED(staged) }
    virtual void _on_bets_back() {}
    // The history detail line of one entry; `when` is empty or "  ·  <time>".
    virtual QString _history_detail_text(const HistoryEntry& entry, const QString& when) const = 0;
    // What the detail line shows when it has nothing to say.
    virtual QString _idle_detail() const { return QString(); }
    // Timer ring caption while the round draws.
    virtual QString _drawing_caption() const { return QStringLiteral("drawing"); }
    // A new chip for the chip row.
    virtual ChipButton* _make_chip(qint64 cents);
    // Whether replaced chips hide at once rather than when they are deleted.
    virtual bool _hide_replaced_chips() const { return false; }

    // --- the round loop's hooks every such screen handles alike ---
    void _on_tick(qint64 close_ms, qint64 end_ms) override;
    void _on_countdown(int seconds) override;
    void _on_settled(const SettlementSummary& summary) override;
    void _on_ledger_changed() override;
    void _on_connection(bool ok, const QString& message) override;
    void _on_gullak_status(const QJsonObject& status) override;
    void _on_gullak_reward(const QJsonObject& payload) override;
    void _on_settlement_pending_changed() override;

    // --- building blocks: the parts every layout has, at its own sizes ---
    void _make_slip();
    void _add_back_button(KitBox* row, int height, int text_px, int min_w);
    void _add_brand(KitBox* row, int emblem_px, int app_px, const QString& title, int title_px);
    // The round label over the mode badge, then the live dot and its word.
    void _add_round_info(KitBox* row, int round_px, int badge_px, int live_px);
    // The timer ring and the phase label, between two stretches.
    void _add_ring_and_phase(KitBox* row, int ring_px, int phase_px, int phase_min_w);
    void _add_gullak_and_balance(KitBox* row, int balance_px);
    // The landscape top bar: Back, the brand with the title, the round
    // readouts, the ring and phase, the gullak and the balance.
    KitPanel* _make_top_bar(const QColor& fill, const QColor& border, const QString& title);
    // The history strip's detail line, taking what room is left.
    void _add_history_detail(KitBox* row, const QString& text = QString());
    // Rules (opening `open_rules`) and Fairness; returns the Rules button.
    GlossButton* _add_rules_and_fairness(KitBox* row, std::function<void()> open_rules);
    // Opens a rules dialog: a row per (name, text) with the name column at
    // least name_min_w wide, then the footer at footer_px, then Close. With
    // pays, row i ends in pays[i], right-aligned.
    Modal* _open_rules(const QString& title, int width, const QList<QPair<QString, QString>>& rows, int name_min_w,
                       const QString& footer, int footer_px, const QStringList& pays = {});
    // What the status line says of this round's bets and the slip: bets
    // placed, what is being sent, what is staged (followed by staged_note),
    // the last rejection; empty when nothing is to be said.
    QStringList _bet_status_lines(const QList<LedgerEntry>& entries, const QString& staged_note = QString()) const;
    // The stakes of the running PLACE that have no answer yet.
    qint64 _sending_total(const QList<LedgerEntry>& entries) const;
    // What the slip holds that no running PLACE is sending.
    qint64 _staged_meanwhile() const;
    // A bet of the running PLACE with no answer yet: told as being sent, not as placed.
    bool _on_its_way(const LedgerEntry& e) const;
    // "Sending %s…" for the first, "Staged %s (not sent)" and staged_note for
    // the second; each only when there is something to say.
    QStringList _sending_lines(const QList<LedgerEntry>& entries, const QString& staged_note = QString()) const;
    // A settlement's first feedback: a loss sounds and lets the balance go
    // (false); a win sounds, vibrates and bursts at origin, a window point (true).
    bool _settlement_feedback(qint64 payout_cents, QPointF origin_window, int gold_particles = 40);
    // A chip just staged: its tap and buzz, and the chosen chip's face
    // flying to anchor, a point of view.
    void _staged_feedback(QWidget* view, QPointF anchor, int chip_px, double seconds);
    // PLACE where the minimum is told per unit ("bet", "symbol"); the other
    // refusals are the shared ones.
    QCoro::Task<> _place_with_minimum_per(QString unit);
    // A stake's chips flying as a small stack, between points of the effects layer.
    void _fly_stack_on_layer(QPointF from, QPointF to, qint64 cents, int chip_px);
    // Undo, Clear, Repeat and ×2; `yielding` ones give up their padding
    // before what stretches beside them does.
    void _add_slip_buttons(KitBox* row, int height, int text_px, int min_w, bool yielding, bool with_double = true);
    // The total stake (under its caption), the last win and PLACE.
    void _add_stake_and_place(KitBox* row, int caption_px, int total_px, int min_w, int place_h, int place_px,
                              const QString& caption = QStringLiteral("TOTAL STAKE"));
    // The offline banner, floating over `holder` (which reports its resizes).
    void _build_connection_banner(QWidget* holder);
    // The casino room with its hall behind `content`, as large as the screen
    // (the screen keeps it so on resizes).
    QWidget* _add_casino_backdrop(QWidget* content, const QColor& room_top, const QColor& room_bottom);
    // A bare stage behind `content`, as large as the screen, for the caller to dress.
    CasinoStage* _add_casino_stage(QWidget* content);
    // Puts `room` behind `content`, as large as the screen; the screen keeps
    // it so, and the effects layer too, on resizes.
    void _set_room(QWidget* room, QWidget* content);
    void resizeEvent(QResizeEvent* event) override;
    // The offline banner centred along the top of `holder`, `top` px down,
    // over it; a reason too long for one line wraps onto more.
    void _center_connection_banner(QWidget* holder, int top = 0);
    // The landscape bottom bar: the chip row, `status` (three lines at 13 px,
    // soft), Undo, Clear, Repeat and ×2, the stake and PLACE, which runs
    // `place` instead of the plain placing (when given).
    KitPanel* _make_bottom_bar(const QColor& fill, KitLabel* status, std::function<void()> place, int total_px = 24,
                               const QString& caption = QStringLiteral("TOTAL STAKE"), double border_alpha = 0.4);
    // The gullak burst, the result banner and the effects layer over it all;
    // then shows what the screen built while it was being shown.
    void _build_overlays(bool with_banner = true);
    void _prewarm_later();
    // The phase label and its colour, and the ring's lock; true while the
    // round no longer takes bets (locked or drawing).
    bool _show_phase(RoundPhase::Phase p);
    // True, with the lock sound, the first time the current round locks.
    bool _lock_round_once();
    // The end of every phase change: the idle ring, the controls, the mode.
    void _finish_phase_change(RoundPhase::Phase p);
    void _update_ring(qint64 end_ms);
    void _refresh_controls();
    void _refresh_mode();
    void _refresh_round_label();
    void _refresh_chips();

    // Staging: false, with a toast, when no chip is chosen.
    bool _has_chip();
    // Adds the chosen chip on a spot; false, with a toast, when the slip refuses.
    bool _stage_spot(const QString& spot);
    // Adds the chosen chip on each of one tap's targets as one undo step,
    // skipping those at the maximum and new ones past max_bets for the round
    // (its open bets and the slip count); a group must fit the balance whole.
    // Toasts name the targets by `unit` ("card") and the round by the staking's round_noun.
    // The (spot, cents) pairs staged.
    QList<QPair<QString, qint64>> _stage_spread(const QStringList& targets, bool group, int max_bets,
                                                const QString& unit);
    ChipButton* _chosen_chip_button() const;
    // A chip face flying on a layer; it lands with a sound unless the screen
    // is gone by then.
    Tween* _fly_chip_face(QWidget* layer, QPointF from, QPointF to, int px, double seconds);

    // Placing: dismisses the banner, then false, with a toast where one is
    // due, when the slip cannot be sent now.
    bool _can_place();

    // The ledger's placed stake per spot this round (see StakingController).
    StakingController::PlacedLook _look_placed(const QList<LedgerEntry>& entries);

    // --- the number adapter, for games whose spots are numbers ---
    // A look read by number: stakes of spots with the same number added,
    // the numbers that grew in rising order.
    struct NumberLook {
        QMap<int, qint64> placed;
        bool new_round = false;
        QList<int> grew;
    };
    static NumberLook _by_number(const StakingController::PlacedLook& look,
                                 const std::function<int(const QString&)>& number_of_spot);

    // Results.
    bool _is_fresh(const ResultRecord& result, qint64 fresh_ms) const;
    // Whether the stage draws a result now: one not drawn before that is
    // live and fresh, or the round the stage locked for while it still waits.
    bool _may_reveal(const ResultRecord& result, const QString& key, bool is_live, bool fresh,
                     bool stage_waits) const;
    bool _round_has_bets(const QString& round_uuid) const;
    // A result's draw begins: the key is taken, an earlier win shows, the
    // history holds the ball for `reserve_s` and the banner starts. True
    // when the round had bets.
    bool _begin_reveal(const ResultRecord& result, const QString& key, double reserve_s);
    // False when the result's ball cannot fly to the history: not held there,
    // or motion is reduced (the ball is let in at once).
    bool _result_token_may_fly(const QString& key);
    // Lets the revealed ball into the history and the balance count on.
    void _release_reveal();
    // A screen whose view draws the result beside the banner calls this when
    // that draw has ended: landed, the banner tells a settlement it could not
    // show before; stopped, the WIN box tells it once the banner is gone.
    void _end_reveal_draw(bool landed);
    void _show_pending_win();
    void _on_coins_released(QPointF at, qint64 cents);

    QPointF _to_window(const QWidget* w, QPointF local) const;
    QPointF _to_layer(const QWidget* layer, QPointF window_point) const;
    void _toast(const QString& text, const QString& kind, double seconds = -1.0);
    void _toast(const StakingController::Notice& notice);
    void _sound(const QString& key);
    void _vibrate(int ms);

    bool _left = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    // Staging: the controller, and its slip, the one the round engine
    // takes the sent stakes from once the screen is built.
    StakingController* _staking = nullptr;
    BetSlip* _slip = nullptr;
    // The running PLACE's bets by request key, with their stakes.
    QHash<QString, qint64> _sending;

    // The payout the WIN box shows once the reveal of its round is over.
    struct PendingWin {
        QString round_uuid;
        qint64 stake = 0;
        qint64 payout = 0;
    };
    std::optional<PendingWin> _pending_win;
    // The view still draws the result of the reveal round.
    bool _reveal_drawing = false;

    // How long a tapped ball's detail line stays.
    double _detail_seconds = DETAIL_SECONDS;
    // What the round label calls a round, and the word on the PLACE button.
    QString _round_noun = QStringLiteral("Round");
    QString _place_word = QStringLiteral("PLACE");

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
    KitPanel* _conn_banner = nullptr;
    KitLabel* _conn_text = nullptr;
    GlossButton* _fair_btn = nullptr;
    ChipRow* _chip_row = nullptr;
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
    QWidget* _room = nullptr;

private:
    // Where the connection banner goes when it shows.
    virtual void _place_connection_banner() = 0;
};
