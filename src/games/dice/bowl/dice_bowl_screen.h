#pragma once

#include "core/dice_bowl.h"
#include "games/dice/bowl/dice_bowl_table.h"
#include "games/kit/screen/board_game_screen.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class DiceBowlBackdrop;
class KitLabel;
class Modal;

// The game screen of a dice-bowl game: the standard screen's bars over one
// full-width dice table that sits behind the history strip. Chips are staged
// on symbols (the spot id is the symbol id) and refused while betting is
// closed; the round's dice are thrown on the table when the result is in.
// Bau Cua Ca Cop and Jhandi Munda supply their table, backdrop and texts.
class DiceBowlScreen : public BoardGameScreen {
    Q_OBJECT
public:
    // Everything the two games' screens tell apart besides table and backdrop.
    struct Texts {
        QString title;
        QString palette;
        QString key_prefix;
        QString algorithm;
        QString idle_status;
        QString rules_title;
        QList<QPair<QString, QString>> rules_rows;
        // The payout list item of k matching dice, with k and the multiplier.
        std::function<QString(int k, const QString& multiplier)> payout_item;
        QString rules_footer;
    };

    static constexpr double RESERVE_S = 16.0;
    static constexpr int HISTORY_BALL = 44;
    static constexpr int RULES_WIDTH = 860;
    static constexpr int STAGE_CHIP_PX = 46;
    static constexpr int TOKEN_LIFT = 40;
    static constexpr int STACK_CHIPS = 3;
    static constexpr int CHIP_W = 62;
    static constexpr int CHIP_H = 72;

    ~DiceBowlScreen() override;

    DiceBowlTable* table() const { return _table; }
    const DiceBowl::Game& game_rules() const { return _game; }
    KitLabel* status_label() const { return _status; }
    const QString& reveal_round() const { return _reveal_round; }

    // --- the controls, as the table, the buttons and the keys call them ---
    void stage_symbol(const QString& symbol);
    QCoro::Task<> place_symbols();
    Modal* show_rules();

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;


    // A stable non-negative seed of a round's uuid.
    static qint64 seed_of(const QString& uuid);

protected:
    DiceBowlScreen(const QString& slug, const DiceBowl::Game& game, Texts texts, QWidget* parent);

    virtual DiceBowlTable* _make_table() = 0;
    virtual DiceBowlBackdrop* _make_backdrop() = 0;
    // The bottom bar's status line of at most `lines` lines.
    virtual KitLabel* _make_status(int lines) const = 0;
    // The outcome text of a roll number in the history detail.
    virtual QString _outcome_text(int n) const { return DiceBowl::outcome_text(_game, n); }

    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override;
    QString _key_prefix() const override { return _texts.key_prefix; }
    void _refresh_bets() override { _refresh_board(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _drawing_caption() const override { return QStringLiteral("throwing"); }
    ChipButton* _make_chip(qint64 cents) override;

    void _build_game_ui() override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;

    void _cancel_view() override;
    // The table's history columns, and the newest dice at rest on an empty table.
    void _show_newest_at_rest(const QJsonArray& rows) override;
    QPointF _win_origin() const override;
    // Dice that landed while a later round takes bets go dark with their banner.
    void _winner_goes_dark() override;
    void _show_round(const RoundRecord& new_round) override;
    void _redraw_board() override;
    QPointF _stack_anchor(const QString& spot) const override;

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_top_bar();
    QWidget* _build_history_strip();
    QWidget* _build_bottom_bar();
    void _place_connection_banner() override;
    void _place_table();

    void _refresh_board();
    void _render_status();
    bool _played_bets(const QString& round_uuid) const;
    QCoro::Task<> _throw(ResultRecord result, DiceBowl::Roll roll, bool short_roll);
    void _toast_closed();
    void _apply_quality();

    const DiceBowl::Game& _game;
    const Texts _texts;
    DiceBowlTable* _table = nullptr;
    DiceBowlBackdrop* _backdrop = nullptr;
    QWidget* _holder = nullptr;
    QWidget* _strip = nullptr;
    QPointer<QWidget> _closed_toast;
    // The round whose betting was last seen open.
    QString _betting_round;
};
