#pragma once

#include "games/kit/screen/board_game_screen.h"
#include "ui/kit_panel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class KaDamTable;
class KitBox;
class KitLabel;
class KitPanel;
class NumberTile;
class QScrollArea;

// The game screen of 10 Ka Dam, in its own older layout: the history strip
// across the top, the felt table with its ten balls filling the body beside
// a list of the round's bets, and the chip bar below. The banner animates
// the draw itself (it flashes numbers the table spotlights, then lands on
// the server's number); the table shows the staged and placed chips and
// the winner. Everything else behaves as on the standard game screen.
class TenKaDamScreen : public BoardGameScreen {
    Q_OBJECT
public:
    static inline const QHash<QString, QString> STATE_MARKS{
        {QStringLiteral("sending"), QStringLiteral("\u2026")}, {QStringLiteral("unknown"), QStringLiteral("?")},
        {QStringLiteral("accepted"), QStringLiteral("\u2713")}, {QStringLiteral("won"), QStringLiteral("WON")},
        {QStringLiteral("lost"), QStringLiteral("lost")},       {QStringLiteral("rejected"), QStringLiteral("\u2715")},
        {QStringLiteral("void"), QStringLiteral("void")},       {QStringLiteral("refunded"), QStringLiteral("refund")},
    };

    static constexpr double RESERVE_S = 6.0;
    static constexpr double STAGE_FLIGHT_S = 0.3;
    static constexpr int STAGE_CHIP_PX = 46;
    static constexpr double LOSE_POP = 1.04;
    static constexpr double LOSE_POP_S = 0.3;
    static constexpr int SIDE_MIN_W = 226;

    explicit TenKaDamScreen(QWidget* parent = nullptr);
    ~TenKaDamScreen() override;

    // --- what the screen is made of (after it became ready) ---
    KaDamTable* table() const { return _table; }
    NumberTile* tile(int n) const;
    QWidget* side_panel() const { return _side; }
    GlossButton* sound_button() const { return _sound_btn; }
    QString totals_text() const;
    QString info_text() const;
    // The side list as shown: one (spot text, amount, mark) per row; a
    // single row of "No bets yet" when empty.
    QList<QStringList> side_rows() const;
    const QString& reveal_round() const { return _reveal_round; }
    bool submitting() const { return _staking->submitting(); }

    // --- the controls, as their buttons and taps call them ---
    void stage_number(int n) override;
    void toggle_sound();

    // --- diagnostic counters ---
    int reveals_started = 0;
    int chip_flights = 0;
    int table_refreshes = 0;
    int input_traces = 0;

protected:
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;
    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override;
    QString _key_prefix() const override;
    void _refresh_bets() override { _refresh_table(); }
    void _show_refused(const QString& spot) override;
    // The tiles of the bets being sent pulse until the answers are in.
    void _on_bets_out(const QList<BetSlip::Row>& staged) override;
    void _on_bets_back() override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _idle_detail() const override { return IDLE_DETAIL; }
    bool _hide_replaced_chips() const override { return true; }

    // --- the round loop's hooks ---
    void _build_game_ui() override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;
    // A round change cuts a rolling banner short.
    void _show_round(const RoundRecord& new_round) override;
    // The winner's tile follows the results.
    void _show_newest_at_rest(const QJsonArray& rows) override;
    void _on_banner_finished() override;
    void _on_settlement_shown(qint64 stake_cents, qint64 payout_cents) override;

private:
    QWidget* _build_top_bar();
    QWidget* _build_history_strip();
    QWidget* _build_body();
    QWidget* _build_side_panel();
    QWidget* _build_bottom_bar();
    void _place_connection_banner() override;

    void _refresh_table();
    void _refresh_side(const QList<LedgerEntry>& entries);
    void _refresh_info();
    // Whether the game has given a payout multiplier above 0.
    bool _multiplier_known() const;
    void _refresh_sound_caption();
    int _winner() const;

    void _on_banner_cycle(int n, bool final);
    void _fly_result_ball(int n);
    void _fly_chip(int n);

    // Widgets.
    KaDamTable* _table = nullptr;
    KitPanel* _side = nullptr;
    QScrollArea* _list_scroll = nullptr;
    KitBox* _list = nullptr;
    QList<QStringList> _side_rows;
    QList<QPointer<NumberTile>> _pulsing;
    KitLabel* _totals = nullptr;
    GlossButton* _sound_btn = nullptr;
    KitLabel* _info = nullptr;
};
