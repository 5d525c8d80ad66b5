/*
 * Ties a dice table to the round's phases, the bet slip and the result banner. A result enters at
 * _on_result, which claims it by key and starts _roll; once the dice land, that lights the
 * winners, presents the banner and sends a token to the reserved history place. The banner's
 * signals then pay out and clean up. Stakes of the round just ended stay in the table's settling
 * map: filled at the round change, losers taken out at the landing, the rest at the settlement or
 * when the banner finishes.
 */
#pragma once

#include "games/shared/bar_panel.h"
#include "games/shared/casino_stage.h"
#include "games/shared/chip_row.h"
#include "games/shared/game_fx.h"
#include "games/shared/mini_ball.h"
#include "games/shared/number_game_screen.h"
#include "games/shared/result_history_row.h"
#include "games/shared/result_reveal.h"
#include "core/points.h"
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
class DiceTableScreenOf : public NumberGameScreen {
public:
    using StageMaker = std::function<std::unique_ptr<StageT>()>;
    using Roll = typename RulesT::Roll;

    // Seconds for a roll whose result is late or no longer fresh; other rolls take the look's
    // normal_roll_s.
    static constexpr double LATE_ROLL_S = 1.1;
    static constexpr qint64 FRESH_MS = 10000;
    static constexpr double RESERVE_S = 10.0;
    static constexpr int HISTORY_BALL = 34;
    static constexpr int HISTORY_GAP = 8;
    static constexpr int TOKEN_PX = 54;
    static constexpr int TOKEN_LIFT = 40;
    static constexpr double STAGE_FLIGHT_S = 0.28;
    static constexpr int STAGE_CHIP_PX = 40;
    static constexpr int STACK_CHIP_PX = 34;
    static constexpr qint64 DEFAULT_MIN_CENTS = 1000;
    static constexpr qint64 DEFAULT_MAX_CENTS = 1000000;

    // What differs between the games' screens and is only data.
    struct Look {
        QString palette;
        QString idle_status;
        QString place_unit;  // PLACE's minimum is per this
        int min_total = 0;
        int max_total = 0;
        double normal_roll_s = 0;
    };

    // Null until _build_game_ui has run, which is why the handlers below test it first.
    TableT* table() const { return _table; }
    QString status_text() const { return _status ? _status->text() : QString(); }
    const QString& reveal_round() const { return _reveal_round; }
    // Counts rolls that landed and were shown; one that was interrupted or overtaken is not
    // counted.
    int landings = 0;

    virtual Modal* show_rules() = 0;

    void _exit_tree() override {
        NumberGameScreen::_exit_tree();
        if (_table) _table->cancel();
    }

protected:
    static inline const QColor BAR_FILL = QColor::fromRgbF(0.03f, 0.1f, 0.07f, 0.92f);

    // Keeps the stage maker for later instead of building the table here: the game's virtual parts
    // cannot be reached from a base constructor, so they are called from _build_game_ui.
    DiceTableScreenOf(const QString& slug, Look look, StageMaker make_stage, QWidget* parent)
        : NumberGameScreen(slug, parent), _look(std::move(look)), _make_stage(std::move(make_stage)) {}

    ~DiceTableScreenOf() override {
        *_alive = false;
        // A screen destroyed without being left first still gets its exit. The qualified name pins
        // the call to this class's version, since the derived game's part is already destroyed by
        // now.
        if (!_left && is_ready()) DiceTableScreenOf::_exit_tree();
    }

    // --- the game's part ---
    virtual QWidget* _build_top_bar() = 0;
    // The bottom bar's status line, showing at most this many lines.
    virtual KitLabel* _make_status(int lines) const = 0;
    // Routes the table's taps to the screen's staging.
    virtual void _connect_table() = 0;
    // Taps on anything this rejects stage nothing.
    virtual bool _is_spot(const QString& spot) const = 0;
    // Called on each phase change with either value, so it has to unlock as well as lock.
    virtual void _lock_table(bool closed) = 0;
    // Asked at each round change, and the answer replaces what the table had.
    virtual QMap<QString, QString> _multipliers(const RoundRecord& round) const = 0;
    // Lights the roll's winners on the table.
    virtual void _mark_winners(const Roll& roll) = 0;
    // _roll asks this after _mark_winners for the same roll, so the answer may rest on what that
    // call stored.
    virtual bool _is_winner(const QString& spot) const = 0;
    // Where a win of this total bursts from.
    virtual QPointF _win_origin(int total) const = 0;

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
        // _stage_spot comes last because it is the step that changes the slip; the cheaper tests
        // must have passed before it runs. The banner is dismissed even when the tap is then
        // refused.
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
        // Still empty when neither source knows the round.
        return row;
    }

    static KitPanel* _bar(const QColor& fill, int radius, double border_alpha, int margin) {
        return BarPanel::make(fill, radius, KitPaint::with_alpha(UiKit::GOLD, border_alpha), margin);
    }

    void _build_game_ui() override {
        QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
        this->_add_casino_backdrop(content, ROOM_TOP, ROOM_BOTTOM);

        _make_slip();

        QVBoxLayout* column = content_layout();
        column->setSpacing(COLUMN_GAP);
        column->addWidget(_build_top_bar());
        column->addWidget(_build_history_strip());

        // The box only keeps the table's place; the table fills it and takes the taps.
        _table_box = new QWidget;
        _table_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* fill = new QVBoxLayout(_table_box);
        fill->setContentsMargins(0, 0, 0, 0);
        // The stage is handed straight to the table, so the maker runs once for each build of the
        // screen.
        _table = new TableT(_make_stage());
        fill->addWidget(_table);
        _connect_table();
        column->addWidget(_table_box, 1);
        // Resizes of the box reach eventFilter, which centres the connection banner over the table
        // again.
        _table_box->installEventFilter(this);
        _build_connection_banner(_table_box);

        column->addWidget(_build_bottom_bar());

        _build_overlays();
        _banner->palette = _look.palette;
        _banner->quiet_begin = true;
        connect(_banner, &ResultReveal::finished, this, [this]() { _on_banner_finished(); });
        connect(_banner, &ResultReveal::settlement_shown, this,
                [this](qint64 stake, qint64 payout) { _on_settlement_shown(stake, payout); });

        connect(_slip, &BetSlip::changed, this, [this]() { _refresh_board(); });
        // The board and phase handlers return early while there is no table, so anything that
        // arrived before this point had no effect on it. Running both now brings the new widgets
        // up to the current bets and phase.
        _refresh_board();
        _on_phase_changed(phase);
        _prewarm_later();
    }

    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override {
        if (_table) _table->set_multipliers(_multipliers(new_round));
        _refresh_round_label();
        _last_countdown = -1;
        if (!_table) return;
        typename TableT::Stakes settling;
        // Stakes are carried over only if the old round's result is not in yet; otherwise the map
        // stays empty. Entries on the same spot add up: accepted bets of 1000 and 500 cents on one
        // spot become a single stack of 1500. Entries in other states are left out.
        if (!old_round.uuid.isEmpty() && result_for(old_round.uuid).is_empty())
            for (const LedgerEntry& e : ledger->for_round(old_round.uuid))
                if (e.state == LedgerEntry::State::ACCEPTED || e.state == LedgerEntry::State::WON ||
                    e.state == LedgerEntry::State::LOST)
                    settling[e.spot] += e.cents;
        // Replaces the map rather than merging, so stacks left from an even earlier round
        // disappear here.
        _table->settling = settling;
        _refresh_board();
    }

    void _on_phase_changed(RoundPhase::Phase p) override {
        if (!_phase_label || !_table) return;
        const bool closed = _show_phase(p);
        _lock_table(closed);
        _table->refresh();
        // The test for closed comes first so that an open phase does not use up the round's one
        // lock. A round that passes through several closed phases therefore starts a single shake.
        if (closed && _lock_round_once()) _table->cover_and_shake();
        _finish_phase_change(p);
    }

    void _on_result(const ResultRecord& result, bool is_live) override {
        if (!_table) return;
        const Roll roll = RulesT::result_roll(result);
        if (roll.is_empty()) return;
        // The same result can be delivered more than once; its key lets just one delivery through
        // to the dice.
        const QString key = ResultHistoryRow::key_of(result.raw);
        if (_animated.contains(key)) return;
        // Every state but ROLLING still waits for a result.
        const bool waiting = !result.round_uuid.isEmpty() && result.round_uuid == _locked_round &&
                             _table->state() != TableT::State::ROLLING;
        // A result is played if it is live and fresh, or if the table is still waiting on the
        // round it locked. The second case lets a result fetched late, for example after a lost
        // connection, still end the shake.
        const bool fresh = is_live && _is_fresh(result, FRESH_MS);
        if (!fresh && !waiting) return;

        // Recorded after the tests above, so a delivery turned away there can still be played if
        // the result comes again and qualifies.
        _animated.insert(key);
        const bool has_bets = _round_has_bets(result.round_uuid);
        // An earlier round's win waits no longer than the next reveal.
        _show_pending_win();
        _reveal_drawing = true;
        // These two name the reveal in progress. _roll compares its own key with _reveal_key after
        // the wait to learn whether a newer result has taken over.
        _reveal_round = result.round_uuid;
        _reveal_key = key;
        // Holds the result's place in the strip so the number does not show there before the dice
        // do. _fly_result_token looks for this reservation later.
        _history->reserve(key, RESERVE_S);
        _banner->begin(result.round_number, has_bets);
        _table->set_pending_text(QString());
        // The coroutine runs at once up to its first wait and then returns here; its task is not
        // kept, and it finishes by itself.
        _roll(result, roll, is_late_result(result) || !fresh ? LATE_ROLL_S : _look.normal_roll_s);
    }

    void _on_results_history(const QJsonArray& rows) override {
        _history->sync(rows);
        _refresh_mode();
        // The newest result is laid out only on an EMPTY table, so someone arriving between rolls
        // sees dice, while a shake, a roll or dice already lying there are not disturbed. Row 0 is
        // taken as the newest.
        if (!_table || rows.isEmpty() || !rows.first().isObject() || _table->state() != TableT::State::EMPTY) return;
        const Roll newest = RulesT::result_roll(ResultRecord::parse(rows.first()));
        if (!newest.is_empty()) _table->show_resting(newest.dice);
    }

    void _on_round_void(const QString&) override {
        if (_table) _table->cancel();
        _banner->show_void();
    }

    // A number of 0 or less means nothing is pending and clears the table's text.
    void _on_pending_result_changed(qint64 round_number) override {
        _refresh_round_label();
        if (_table)
            _table->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING #%1").arg(round_number)
                                                      : QString());
    }

    QString _drawing_caption() const override { return QStringLiteral("rolling"); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _table_box && event->type() == QEvent::Resize) _place_connection_banner();
        return GameSceneBase::eventFilter(watched, event);
    }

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
        KitPanel* panel = _bar(STRIP_FILL, 16, 0.2, 6);
        KitBox* row = BarPanel::row_in(panel, 10);
        row->add(UiKit::label(QStringLiteral("LAST 10"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);

        _history = new ResultHistoryRow;
        _history->palette = _look.palette;
        _history->min_number = _look.min_total;
        _history->max_number = _look.max_total;
        _history->ball_d = HISTORY_BALL;
        _history->gap = HISTORY_GAP;
        _history->number_fn = [](const QJsonObject& r) { return RulesT::history_number(ResultRecord::parse(r)); };
        connect(_history, &ResultHistoryRow::entry_tapped, this, &NumberGameScreen::show_history_detail);
        row->add(_history, 0, Qt::AlignVCenter);

        _add_history_detail(row);
        _rules_btn = _add_rules_and_fairness(row, [this]() { show_rules(); });
        return panel;
    }

    QWidget* _build_bottom_bar() {
        KitPanel* panel = _bar(BAR_FILL, 18, 0.4, 6);
        KitBox* row = BarPanel::row_in(panel, 8);

        _chip_row = new ChipRow(2);
        row->add(_chip_row, 0, Qt::AlignVCenter);

        _status = _make_status(STATUS_LINES);
        _status->setFont(UiKit::default_font(13));
        _status->set_color(UiKit::TEXT_SOFT);
        // Measured after the font is set, because the hint depends on it. The cap stops a long
        // status from making the bar taller at the table's expense.
        _status->setMaximumHeight(_status->sizeHint().height());
        row->add(_status, 1, Qt::AlignVCenter);

        _add_slip_buttons(row, 56, 17, 72, true);
        _add_stake_and_place(row, 11, 24, 84, 62, 22);
        // PLACE says its minimum per the game's unit.
        disconnect(_place, &QAbstractButton::clicked, this, nullptr);
        // The disconnect above dropped every clicked connection from PLACE to this screen; without
        // it one click would also run the earlier handler.
        connect(_place, &QAbstractButton::clicked, this, [this]() { _place_staged(); });
        return panel;
    }

    void _place_connection_banner() override { _center_connection_banner(_table_box); }

    // Rebuilds the table's placed and staged stakes from the ledger and the slip instead of
    // adjusting them, so it can be called after any change and in any order. With no round, the
    // ledger part is empty.
    void _refresh_board() {
        if (!_table || !ledger) return;
        const QList<LedgerEntry> entries =
            round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
        const StakingController::PlacedLook look = _look_placed(entries);
        // Spots whose placed stake has grown since the last look flash as confirmation.
        for (const QString& s : look.grew) {
            _table->flash(s);
            ++confirm_fx_count;
        }
        // What PLACE is sending left the slip but stays on the table until answered.
        typename TableT::Stakes staged = this->stakes_on_their_way();
        // Adds to what is already on its way: 500 cents being sent and 1000 in the slip on one
        // spot show as 1500 staged.
        for (const BetSlip::Row& r : _slip->entries()) staged[r.spot] += r.cents;
        _table->placed = look.placed;
        _table->staged = staged;
        _table->refresh();

        const QStringList lines = _bet_status_lines(entries);
        _status->setText(lines.isEmpty() ? _look.idle_status : lines.join(QLatin1Char('\n')));

        _total->setText(Points::format(_slip->total()));
        _refresh_chips();
        _refresh_controls();
    }

    // The result and the roll are taken by value because the coroutine outlives the call that
    // started it, and references to the caller's objects would dangle after the wait.
    QCoro::Task<> _roll(ResultRecord result, Roll roll, double seconds) {
        QPointer<DiceTableScreenOf> self(this);
        const RollOutcome outcome = co_await _table->roll(roll.dice, seconds);
        // Must be the first thing after the wait: the screen may have been deleted meanwhile, and
        // reading any member, _left included, is valid only once self has been found non-null.
        if (!self || _left) co_return;
        const bool current = ResultHistoryRow::key_of(result.raw) == _reveal_key;
        // A void, a newer roll or leaving took over: this result shows nothing.
        if (outcome != RollOutcome::Landed || _table->state() != TableT::State::RESTING ||
            _table->faces() != roll.dice) {
            // An overtaken roll must not end the reveal, which by now belongs to the newer result.
            if (current) _end_reveal_draw(false);
            co_return;
        }
        ++landings;
        // Has to come before the loop over the stacks below, which asks _is_winner.
        _mark_winners(roll);
        _table->refresh();
        _sound(QStringLiteral("impact"));
        _banner->present(result.round_number, roll.sum, _round_has_bets(result.round_uuid));
        if (current) _end_reveal_draw(true);
        _fly_result_token(result, roll.sum);

        // The losing stakes go to the dice; the winners' wait for the settlement.
        const QPointF dice = _table->dice_global_center();
        // A copy, since the loop removes entries from the table's own map. With 1000 cents on a
        // losing spot and 500 on a winning one, the 1000 flies to the dice and leaves the map,
        // while the 500 stays for _on_settlement_shown.
        const typename TableT::Stakes stacks = _table->settling;
        for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) {
            if (_is_winner(it.key())) continue;
            _fly_stack(it.key(), it.value(), dice);
            _table->settling.remove(it.key());
        }
        _table->refresh();
    }

    void _fly_result_token(const ResultRecord& result, int sum) {
        const QString key = ResultHistoryRow::key_of(result.raw);
        // If the place is no longer held there is nothing for a token to fill, so none is sent.
        if (!_history->is_reserved(key)) return;
        // With reduced motion the place is released at once and the number appears without a
        // flight.
        if (Fx::motion_reduced()) {
            _history->release(key);
            _history->settle_first();
            return;
        }
        ++flights_started;
        auto* token = new MiniBall(sum, TOKEN_PX, true);
        token->palette = _look.palette;
        const QPointF from = _table->dice_global_center();
        // The token first rises 40 px above the dice and then heads for the strip. The key goes
        // along because the place is still reserved at this point.
        GameFx::fly_to_history(_fx_layer, token, from, from - QPointF(0, TOKEN_LIFT), _history, key);
    }

    // The target must be in window coordinates. The start is a table-local anchor and goes through
    // the window first; both ends are then mapped to the effects layer.
    void _fly_stack(const QString& spot, qint64 cents, QPointF to_window) {
        _fly_stack_on_layer(_to_layer(_fx_layer, _to_window(_table, _table->chip_anchor(spot))),
                            _to_layer(_fx_layer, to_window), cents, STACK_CHIP_PX);
    }

    void _on_banner_finished() {
        // Done before the table test, so the reveal is released even if there is no table.
        _release_reveal();
        if (!_table) return;
        // The winners stay lit until the next lock; only the waiting stakes go.
        _table->settling.clear();
        _table->refresh();
    }

    void _on_settlement_shown(qint64, qint64 payout_cents) {
        const QPointF origin = _win_origin(_banner->revealed_number);
        // When this declines, the stacks stay where they are and _on_banner_finished clears them.
        if (!_settlement_feedback(payout_cents, origin)) return;
        coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
        const QPointF coin = _balance->coin_global_center();
        const typename TableT::Stakes stacks = _table->settling;
        // The remaining stacks follow the coins to the balance. They must be read before the clear
        // below, which takes them off the table as their flying copies set out.
        for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) _fly_stack(it.key(), it.value(), coin);
        _table->settling.clear();
        _table->refresh();
    }

    Look _look;
    StageMaker _make_stage;
    QWidget* _table_box = nullptr;
    TableT* _table = nullptr;
    KitLabel* _status = nullptr;
    GlossButton* _rules_btn = nullptr;
};
