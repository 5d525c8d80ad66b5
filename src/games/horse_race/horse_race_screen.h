#pragma once

#include "core/bonus_info.h"
#include "core/horse_race_rules.h"
#include "core/settlement_summary.h"
#include "games/kit/screen/number_game_screen.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class ConfirmGlow;
class HorseCards;
class HorseRaceView;
class KitBox;
class KitLabel;
class KitPanel;
class Modal;
class QBoxLayout;

// The Horse Race game screen, with a layout of its own: the top bar, the
// strip of the last races, one course area showing either the betting board
// (while bets are open) or the race view (while a race runs), and the bet
// panel. A race is the server's result: its row becomes a race record that
// the view plays from the moment it has reached, and the round's settlement
// waits until the winner has crossed the line. A group tap stakes one chip on
// each of its six horses, so only horse bets are ever sent.
class HorseRaceScreen : public NumberGameScreen {
    Q_OBJECT
public:
    using R = HorseRaceRules;

    static constexpr double SWITCH_S = 0.35;
    static constexpr qint64 AWAIT_RESULT_MS = 8000;
    static constexpr double BANNER_S = 4.5;
    static constexpr double DETAIL_S = 4.0;
    // How long a payout waits on the balance chip for its coins.
    static constexpr double WIN_HOLD_S = 40.0;
    // The race's ball stays out of the strip this long past the show's end.
    static constexpr double RESERVE_EXTRA_S = 2.0;
    static constexpr int WIN_PARTICLES = 36;
    static constexpr int HISTORY_BALL = 32;
    static constexpr int HISTORY_GAP = 6;
    static constexpr double PORTRAIT_VIEW_SHARE = 0.9;
    // The board's slide when it leaves for a race and when it comes back.
    static constexpr int BOARD_RISE_PX = 60;
    static constexpr int BOARD_DROP_PX = 40;
    static constexpr int BANNER_LOW = 34;
    static constexpr int BANNER_PAD = 16;
    static constexpr int CHIP_W = 52;
    static constexpr int CHIP_H = 60;

    static inline const QString BETTING = QStringLiteral("betting");
    static inline const QString RACE = QStringLiteral("race");

    explicit HorseRaceScreen(QWidget* parent = nullptr);
    ~HorseRaceScreen() override;

    // --- what the screen is made of ---
    HorseRaceView* view() const { return _view; }
    HorseCards* cards() const { return _cards; }
    QWidget* course() const { return _course; }
    KitPanel* race_banner() const { return _race_banner; }
    QString banner_text() const;
    bool banner_shown() const;
    QString pick_text() const;
    QString status_text() const;
    QString receipt_text() const;
    QString lock_text() const;
    QString potential_text() const;
    QString total_bet_text() const;
    QString last_win_text() const;
    GlossButton* confirm_button() const { return _place; }
    bool portrait() const { return _portrait; }
    const QString& stage_state() const { return _stage_state; }
    const QString& race_round() const { return _race_round; }
    int race_winner() const { return _race_winner; }
    bool holds_settlement() const { return _held.has_value(); }
    const QString& awaited_round() const { return _await_round; }
    const QString& last_spot() const { return _last_spot; }

    // --- the controls ---
    // A tap on a board spot: a horse or a group. The horse spots staged.
    QStringList tap_spot(const QString& spot);
    void stage_number(int n) override { tap_spot(R::horse_spot(n)); }
    QCoro::Task<> confirm() { return _place_with_minimum_per(QStringLiteral("selection")); }
    Modal* show_rules();

    // The round the Fairness button opens; a race still running keeps its own back.
    QString fairness_round() const override;
    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

    // --- diagnostic counters ---
    int races_started = 0;
    int races_skipped = 0;
    int crossings = 0;
    int settlements_presented = 0;

    void _exit_tree() override;

protected:
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override {
        return R::chip_values(min_cents, max_cents);
    }
    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override {
        return R::build_bet_payload(round_uuid, spot, cents, key);
    }
    QString _key_prefix() const override { return QStringLiteral("hr"); }
    void _refresh_bets() override { _refresh_panel(); }
    void _show_refused(const QString& spot) override { Q_UNUSED(spot) }
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    ChipButton* _make_chip(qint64 cents) override;

    void _build_game_ui() override;
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_tick(qint64 close_ms, qint64 end_ms) override;
    void _on_result(const ResultRecord& result, bool is_live) override;
    void _on_bonus(const ResultRecord& result, const BonusInfo& info) override;
    void _on_results_history(const QJsonArray& rows) override;
    void _on_settled(const SettlementSummary& summary) override;
    void _on_connection(bool ok, const QString& message) override;
    void _on_round_void(const QString& round_uuid) override;
    void _on_gullak_status(const QJsonObject& status) override;
    void _on_pending_result_changed(qint64 round_number) override;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KitPanel* _build_top_bar();
    KitPanel* _build_history_strip();
    QWidget* _build_course();
    KitPanel* _build_bet_panel();
    void _place_connection_banner() override {}
    void _layout_course();
    void _apply_orientation();
    void _apply_graphics();

    // The round whose timing and names a race takes.
    const RoundRecord& _timing_round() const;
    bool _race_awaited();
    void _choose_stage(bool instant = false);
    void _switch_to(const QString& state, bool instant);

    void _refresh_panel();
    void _refresh_board_texts();
    void _refresh_countdowns();
    void _refresh_confirm_glow();
    QString _horse_pay_text() const;

    void _start_race(const ResultRecord& result);
    void _on_winner_crossed(int horse);
    void _on_race_finished();
    void _present(const SettlementSummary& summary);
    void _show_banner(const QString& text, const QColor& fill, bool stays = false);
    void _hide_banner();
    QPointF _view_centre_window() const;

    HorseRaceView* _view = nullptr;
    HorseCards* _cards = nullptr;
    QWidget* _course = nullptr;
    KitPanel* _race_banner = nullptr;
    KitLabel* _banner_label = nullptr;
    KitBox* _brand = nullptr;
    KitPanel* _bet_panel = nullptr;
    QBoxLayout* _bet_rows = nullptr;
    KitLabel* _lock_label = nullptr;
    KitLabel* _pick = nullptr;
    KitLabel* _status = nullptr;
    KitLabel* _receipt = nullptr;
    KitLabel* _total_bet = nullptr;
    KitLabel* _potential = nullptr;
    ConfirmGlow* _glow = nullptr;

    QString _stage_state;
    bool _portrait = false;
    QString _last_spot;

    // The race shown.
    QString _race_round;
    int _race_winner = 0;
    QString _race_key;
    std::optional<SettlementSummary> _held;
    QString _presented;
    // The race expected since its round locked, and until when (server ms).
    QString _await_round;
    qint64 _await_until_ms = 0;
    QString _awaited_once;
    QHash<QString, BonusInfo> _bonus;
    int _banner_generation = 0;
    // What the board was last given: title, headline, sub-line.
    QStringList _board_texts;
    std::optional<bool> _graphics_low;
};
