#pragma once

#include "core/lucky_card_rules.h"
#include "games/kit/screen/rules_board_screen_of.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class CardAtlas;
class GlossButton;
class KitLabel;
class LuckyCardBoard;
class LuckyCardWheel;
class Modal;

// The Duziv Uver 12 game screen: the standard screen's bars around the card
// wheel and the card board. A tap on a suit or a rank stages the chosen chip
// on each of its cards, under the round's limit of card bets and the
// per-card maximum, as one undo step. The wheel spins when betting closes
// and lands on the server's card; the board keeps the winning card lit
// until the next round locks.
//
// The landing is a coroutine that holds a QPointer to the screen and does
// nothing more once the screen is gone or left, or the landing did not seat.
class LuckyCardScreen : public RulesBoardScreenOf<LuckyCardRules> {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 4.6;
    static constexpr double LATE_LAND_S = 1.2;
    static constexpr double RESERVE_S = 10.0;
    static constexpr int BODY_SPACING = 14;
    static constexpr double WHEEL_SHARE = 0.4;
    static constexpr double WHEEL_HEIGHT_SHARE = 0.95;
    static constexpr int HISTORY_BALL = 34;
    static constexpr int HISTORY_GAP = 6;
    static constexpr int TOKEN_LIFT = 40;
    static constexpr int STAGE_CHIP_PX = 34;
    static constexpr int STACK_CHIP_PX = 32;
    static constexpr int WIN_BURST = 26;
    static constexpr int CHIP_W = 58;
    static constexpr int CHIP_H = 70;
    static constexpr qint64 DEFAULT_MIN_CENTS = 500;

    explicit LuckyCardScreen(QWidget* parent = nullptr);
    ~LuckyCardScreen() override;

    LuckyCardBoard* board() const { return _board; }
    LuckyCardWheel* wheel() const { return _wheel; }
    QWidget* wheel_column() const { return _wheel_column; }
    QString win_text() const;

    // --- the controls, as the board and the buttons call them ---
    // Stages the chosen chip on a spot's cards; the card spots staged.
    QStringList stage_spot(const QString& spot);
    // The card of outcome number n, for the tools that stage by number.
    void stage_number(int n) override { stage_spot(LuckyCardRules::card_spot(LuckyCardRules::card_of_number(n))); }
    QCoro::Task<> place_bets() { return _place_with_minimum_per(QStringLiteral("spot")); }
    Modal* open_rules();

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

protected:
    QString _key_prefix() const override { return QStringLiteral("lc"); }
    void _refresh_bets() override { _refresh_board(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _drawing_caption() const override { return QStringLiteral("spinning"); }
    ChipButton* _make_chip(qint64 cents) override;

    void _build_game_ui() override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;

    void _cancel_view() override;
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
    QString _card_multiplier() const;

    QCoro::Task<> _land(QString card, QString key, qint64 round_number, bool has_bets, double seconds);
    QPointF _hub_window() const;

    CardAtlas* _atlas = nullptr;
    QWidget* _wheel_column = nullptr;
    LuckyCardWheel* _wheel = nullptr;
    QWidget* _right = nullptr;
    LuckyCardBoard* _board = nullptr;
};
