#pragma once

#include "core/andar_bahar_rules.h"
#include "games/kit/screen/rules_board_screen_of.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class AndarBaharTable;
class CardAtlas;
class GlossButton;
class Modal;

// The Andar Bahar game screen: the standard bars over the felt. While a
// round is open the felt shows its joker and takes chips on ANDAR and BAHAR;
// a fresh result is dealt card by card until the match, then the winner is
// named, the losing stakes go into the shoe and the token flies to the
// history. A finished deal stays on view a moment before the next joker.
class AndarBaharScreen : public RulesBoardScreenOf<AndarBaharRules> {
    Q_OBJECT
public:
    static constexpr qint64 HOLD_AFTER_MATCH_MS = 3600;
    static constexpr qint64 STALE_DEAL_MS = 6000;
    static constexpr double RESERVE_S = 14.0;
    // A tapped ball's line stays this long: it carries the deal as well.
    static constexpr double DETAIL_S = 4.0;
    static constexpr int HISTORY_BALL = 34;
    static constexpr int HISTORY_GAP = 8;
    static constexpr int STAGE_CHIP_PX = 40;
    static constexpr int RULES_WIDTH = 820;

    explicit AndarBaharScreen(QWidget* parent = nullptr);
    ~AndarBaharScreen() override;

    AndarBaharTable* table() const { return _table; }
    CardAtlas* atlas() const { return _atlas; }
    bool felt_busy() const { return _busy; }
    const QString& deal_round() const { return _deal_round; }

    // --- the controls, as the felt and the buttons call them ---
    void stage_side(const QString& side);
    // The sides by their numbers, 1 for andar and 2 for bahar.
    void stage_number(int n) override { stage_side(AndarBaharRules::side_of_number(n)); }
    QCoro::Task<> place_sides();
    Modal* open_rules();
    QString rules_footer() const;
    QString idle_status() const;

    // --- diagnostic counters ---
    int deals_started = 0;
    int deals_matched = 0;
    int jokers_shown = 0;

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

protected:
    // No chips until the game's minimum is known.
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;
    QString _key_prefix() const override { return QStringLiteral("ab"); }
    void _refresh_bets() override { _refresh_table(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _idle_detail() const override { return QStringLiteral("Tap a result for its round"); }
    QString _drawing_caption() const override { return QStringLiteral("dealing"); }

    void _build_game_ui() override;
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_tick(qint64 close_ms, qint64 end_ms) override;
    void _on_result(const ResultRecord& result, bool is_live) override;

    void _cancel_view() override;
    void _void_view() override;
    void _redraw_board() override;
    QPointF _stack_anchor(const QString& spot) const override;
    // The deal stays on the felt, and its stakes with it, until the next joker.
    void _on_banner_finished() override;
    // The coins come from the side; the burst from the matching card.
    void _on_settlement_shown(qint64 stake_cents, qint64 payout_cents) override;

private:
    QWidget* _build_history_strip();
    QWidget* _build_bottom_bar();
    void _refresh_table();
    QString _pays(const QString& side) const;
    void _update_felt();
    void _clear_then_show(const QString& round_uuid);
    void _show_joker(const QString& card, const QString& round_uuid);
    void _on_matched(const QString& side, const QString& card);
    void _after_present(const QString& side, const QString& key);
    QPointF _winner_point(const QString& side) const;
    qint64 _local_ms() const;

    CardAtlas* _atlas = nullptr;
    AndarBaharTable* _table = nullptr;

    // The deal in hand.
    QString _deal_round, _deal_key;
    bool _deal_has_bets = false;
    qint64 _deal_number = 0;
    qint64 _hold_until_ms = 0;
    bool _busy = false;
    // The round whose stakes stand on the felt as settling.
    QString _settling_round;
};
