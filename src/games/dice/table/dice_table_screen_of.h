#pragma once

#include "core/points.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/round/draw_waiters.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/board_game_screen.h"
#include "games/kit/screen/casino_stage.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "services/fx.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QResizeEvent>
#include <QString>

#include <functional>
#include <memory>

class Modal;

// A dice-table game screen: the standard screen's bars over one full-width
// 3D table under the history strip. The table shakes the dice when betting
// closes and rolls the server's dice when the result is in; the game says
// how its table is staged, locked and lit and how its texts read.
//
// The roll is a coroutine that holds a QPointer to the screen and does
// nothing more once the screen is gone or left after its wait.
template <class TableT, class StageT, class RulesT>
class DiceTableScreenOf : public BoardGameScreen {
public:
    using StageMaker = std::function<std::unique_ptr<StageT>()>;
    using Roll = typename RulesT::Roll;

    static constexpr double LATE_ROLL_S = 1.1;
    static constexpr double RESERVE_S = 10.0;
    static constexpr int HISTORY_BALL = 34;
    static constexpr int HISTORY_GAP = 8;
    static constexpr int TOKEN_LIFT = 40;
    static constexpr int STAGE_CHIP_PX = 40;

    // What differs between the games' screens and is only data.
    struct Look {
        QString palette;
        QString idle_status;
        QString place_unit;  // PLACE's minimum is per this
        int min_total = 0;
        int max_total = 0;
        double normal_roll_s = 0;
    };

    TableT* table() const { return _table; }
    const QString& reveal_round() const { return _reveal_round; }

    virtual Modal* show_rules() = 0;

protected:
    static inline const QColor BAR_FILL = QColor::fromRgbF(0.03f, 0.1f, 0.07f, 0.92f);

    DiceTableScreenOf(const QString& slug, Look look, StageMaker make_stage, QWidget* parent)
        : BoardGameScreen(slug, parent), _look(std::move(look)), _make_stage(std::move(make_stage)) {
        _palette = _look.palette;
    }

    ~DiceTableScreenOf() override {
        *_alive = false;
        if (!_left && is_ready()) DiceTableScreenOf::_exit_tree();
    }

    // --- the game's part ---
    virtual QWidget* _build_top_bar() = 0;
    // The bottom bar's status line, showing at most this many lines.
    virtual KitLabel* _make_status(int lines) const = 0;
    // Routes the table's taps to the screen's staging.
    virtual void _connect_table() = 0;
    virtual bool _is_spot(const QString& spot) const = 0;
    virtual void _lock_table(bool closed) = 0;
    virtual QMap<QString, QString> _multipliers(const RoundRecord& round) const = 0;
    // Lights the roll's winners on the table.
    virtual void _mark_winners(const Roll& roll) = 0;
    virtual bool _is_winner(const QString& spot) const = 0;
    // Where a win of this total bursts from.
    virtual QPointF _origin_of_total(int total) const = 0;

    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override {
        return RulesT::chip_values(min_cents, max_cents);
    }
    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override {
        return RulesT::build_bet_payload(round_uuid, spot, cents, key);
    }
    void _refresh_bets() override { _refresh_board(); }
    void _show_refused(const QString& spot) override {
        if (_table) _table->flash(spot);
    }

    void _stage_on_table(const QString& spot) {
        if (_banner) _banner->dismiss(true);
        if (!_is_spot(spot) || !_has_chip() || !_stage_spot(spot)) return;
        _table->flash(spot);
        _staged_feedback(_table, _table->chip_anchor(spot), STAGE_CHIP_PX, STAGE_FLIGHT_S);
    }
    QCoro::Task<> _place_staged() { return _place_with_minimum_per(_look.place_unit); }

    // The result row of a history entry, from the results kept or the list.
    ResultRecord _history_row(const HistoryEntry& entry) const {
        ResultRecord row = result_for(entry.round_uuid);
        if (row.is_empty())
            for (const QJsonValue& v : results) {
                const ResultRecord r = ResultRecord::parse(v);
                if (r.round_uuid == entry.round_uuid) return r;
            }
        return row;
    }

    static KitPanel* _bar(const QColor& fill, int radius, double border_alpha, int margin) {
        return BarPanel::make(fill, radius, KitPaint::with_alpha(UiKit::GOLD, border_alpha), margin);
    }

    // --- the kit's hooks ---
    void _cancel_view() override {
        if (_table) _table->cancel();
    }
    void _show_pending(qint64 round_number) override {
        if (_table)
            _table->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING #%1").arg(round_number)
                                                      : QString());
    }
    void _show_newest_at_rest(const QJsonArray& rows) override {
        if (!_table || rows.isEmpty() || !rows.first().isObject() || _table->state() != TableT::State::EMPTY) return;
        const Roll newest = RulesT::result_roll(ResultRecord::parse(rows.first()));
        if (!newest.is_empty()) _table->show_resting(newest.dice);
    }
    QPointF _win_origin() const override { return _origin_of_total(_banner->revealed_number); }
    void _show_round(const RoundRecord& new_round) override {
        if (_table) _table->set_multipliers(_multipliers(new_round));
    }
    void _redraw_board() override {
        if (_table) _table->refresh();
    }
    QPointF _stack_anchor(const QString& spot) const override { return _to_window(_table, _table->chip_anchor(spot)); }

    void _build_game_ui() override {
        QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
        this->_add_casino_backdrop(content, ROOM_TOP, ROOM_BOTTOM);

        _make_slip();

        QVBoxLayout* column = content_layout();
        column->setSpacing(COLUMN_GAP);
        column->addWidget(_build_top_bar());
        column->addWidget(_build_history_strip());

        // The box only keeps the table's place; the table fills it and takes the taps.
        _table = new TableT(_make_stage());
        _settling = &_table->settling;
        _board_box = _boxed(_table);
        _board_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        _connect_table();
        column->addWidget(_board_box, 1);
        _board_box->installEventFilter(this);
        _build_connection_banner(_board_box);

        column->addWidget(_build_bottom_bar());

        _finish_board_ui();
        _banner->quiet_begin = true;
    }

    void _on_phase_changed(RoundPhase::Phase p) override {
        if (!_phase_label || !_table) return;
        const bool closed = _show_phase(p);
        _lock_table(closed);
        _table->refresh();
        if (closed && _lock_round_once()) _table->cover_and_shake();
        _finish_phase_change(p);
    }

    void _on_result(const ResultRecord& result, bool is_live) override {
        if (!_table) return;
        const Roll roll = RulesT::result_roll(result);
        if (roll.is_empty()) return;
        const QString key = ResultHistoryRow::key_of(result.raw);
        const bool fresh = is_live && _is_fresh(result, FRESH_MS);
        // Every state but ROLLING still waits for a result.
        if (!_may_reveal(result, key, is_live, fresh, _table->state() != TableT::State::ROLLING)) return;

        _begin_reveal(result, key, RESERVE_S);
        _table->set_pending_text(QString());
        _roll(result, roll, is_late_result(result) || !fresh ? LATE_ROLL_S : _look.normal_roll_s);
    }

    QString _drawing_caption() const override { return QStringLiteral("rolling"); }

private:
    static inline const QColor FRAME_TOP = QColor(0x0b2418);
    static inline const QColor FRAME_BOTTOM = QColor(0x030a06);
    static constexpr int FRAME_MARGIN = 12;
    static inline const QColor ROOM_TOP = QColor(0x1a0b2e);
    static inline const QColor ROOM_BOTTOM = QColor(0x07030f);
    static constexpr int COLUMN_GAP = 6;
    static constexpr int STATUS_LINES = 3;
    static inline const QColor STRIP_FILL = QColor::fromRgbF(0.02f, 0.08f, 0.05f, 0.6f);

    QWidget* _build_history_strip() {
        auto* history = new ResultHistoryRow;
        history->palette = _palette;
        history->min_number = _look.min_total;
        history->max_number = _look.max_total;
        history->ball_d = HISTORY_BALL;
        history->gap = HISTORY_GAP;
        history->number_fn = [](const QJsonObject& r) { return RulesT::history_number(ResultRecord::parse(r)); };
        return _make_history_strip(history, STRIP_FILL, 0.2, [this]() { show_rules(); });
    }

    QWidget* _build_bottom_bar() {
        _status = _make_status(STATUS_LINES);
        // PLACE says its minimum per the game's unit.
        return _make_bottom_bar(BAR_FILL, _status, [this]() { _place_staged(); });
    }

    void _refresh_board() {
        if (!_table || !ledger) return;
        const QList<LedgerEntry> entries = _round_entries();
        const StakingController::PlacedLook look =
            _look_confirmed(entries, [this](const QString& s) { _table->flash(s); });
        // What PLACE is sending left the slip but stays on the table until answered.
        typename TableT::Stakes staged = this->stakes_on_their_way();
        for (const BetSlip::Row& r : _slip->entries()) staged[r.spot] += r.cents;
        _table->placed = look.placed;
        _table->staged = staged;
        _table->refresh();

        _show_status(entries, _look.idle_status);

        _total->setText(Points::format(_slip->total()));
        _refresh_chips();
        _refresh_controls();
    }

    QCoro::Task<> _roll(ResultRecord result, Roll roll, double seconds) {
        QPointer<DiceTableScreenOf> self(this);
        const RollOutcome outcome = co_await _table->roll(roll.dice, seconds);
        if (!self || _left) co_return;
        const bool current = ResultHistoryRow::key_of(result.raw) == _reveal_key;
        // A void, a newer roll or leaving took over: this result shows nothing.
        if (outcome != RollOutcome::Landed || _table->state() != TableT::State::RESTING ||
            _table->faces() != roll.dice) {
            if (current) _end_reveal_draw(false);
            co_return;
        }
        ++landings;
        _mark_winners(roll);
        _table->refresh();
        _sound(QStringLiteral("impact"));
        _banner->present(result.round_number, roll.sum, _round_has_bets(result.round_uuid));
        if (current) _end_reveal_draw(true);
        const QPointF dice = _table->dice_global_center();
        _fly_result_token(roll.sum, ResultHistoryRow::key_of(result.raw), dice, dice - QPointF(0, TOKEN_LIFT));
        // The losing stakes go to the dice; the winners' wait for the settlement.
        _collect_stakes(dice, [this](const QString& spot) { return _is_winner(spot); });
    }

    Look _look;
    StageMaker _make_stage;
    TableT* _table = nullptr;
};
