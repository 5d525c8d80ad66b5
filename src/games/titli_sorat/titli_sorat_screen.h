#pragma once

#include "core/titli_sorat_rules.h"
#include "games/kit/screen/rules_board_screen_of.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class GlossButton;
class KitLabel;
class Modal;
class TitliBoard;
class TitliChamber;

// The Titli Sorat game screen: the standard layout with the history strip
// across the full width, the symbol board on the left and the reveal chamber
// on the right. A tap on a tile stages a chip on its symbol; when betting
// closes the chamber reads "NO MORE BETS"; a fresh result plays the chamber's
// show and lands on the drawn symbol, after which the tile lights up, the
// banner fades in and the token flies into the strip.
class TitliSoratScreen : public RulesBoardScreenOf<TitliSoratRules> {
    Q_OBJECT
public:
    static constexpr double NORMAL_REVEAL_S = 2.3;
    static constexpr double LATE_REVEAL_S = 0.85;
    static constexpr double RESERVE_S = 10.0;
    static constexpr int BODY_SPACING = 12;
    static constexpr double CHAMBER_SHARE = 0.3;
    static constexpr double CHAMBER_HEIGHT_SHARE = 0.82;
    static constexpr int HISTORY_BALL = 36;
    static constexpr int HISTORY_GAP = 8;
    static constexpr double TOKEN_RISE_PX = 40;
    static constexpr int STAGE_CHIP_PX = 36;
    static constexpr int LANDING_BURST = 26;
    static constexpr double DETAIL_S = 3.5;

    explicit TitliSoratScreen(QWidget* parent = nullptr);
    ~TitliSoratScreen() override;

    // --- what the screen is made of (after it became ready) ---
    TitliBoard* board() const { return _board; }
    TitliChamber* chamber() const { return _chamber; }
    QWidget* chamber_box() const { return _chamber_box; }

    // --- the controls, as their taps call them ---
    void stage_symbol(const QString& symbol);
    // Number n is the symbol at position n - 1, as the result strip numbers them.
    void stage_number(int n) override { stage_symbol(TitliSoratRules::symbol_of_number(n)); }
    // PLACE, its minimum told per symbol.
    QCoro::Task<> place_symbols();
    Modal* open_rules();
    QString rules_footer() const;

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

protected:
    QString _key_prefix() const override { return QStringLiteral("ts"); }
    void _refresh_bets() override { _refresh_board(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    ChipButton* _make_chip(qint64 cents) override;
    QString _drawing_caption() const override { return QStringLiteral("reveal"); }

    void _build_game_ui() override;
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;

    void _cancel_view() override;
    void _void_view() override;
    void _show_pending(qint64 round_number) override;
    void _show_newest_at_rest(const QJsonArray& rows) override;
    QPointF _win_origin() const override;
    void _show_round(const RoundRecord& new_round) override;
    void _redraw_board() override;
    QPointF _stack_anchor(const QString& spot) const override;
    void _split_body() override;

private:
    QWidget* _build_history_strip();
    QWidget* _build_bottom_bar();
    void _refresh_board();
    QString _payout_text() const;
    QCoro::Task<> _land(QString symbol, QString key, qint64 round_number, bool has_bets, double seconds);

    QWidget* _chamber_box = nullptr;
    TitliBoard* _board = nullptr;
    TitliChamber* _chamber = nullptr;
};
