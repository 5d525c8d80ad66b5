/*
 * Runs a twelve-number game screen from building its widgets to clearing the last reveal. The
 * slip's changes and the round hooks meet in _refresh_board, which redraws the board from the
 * ledger and the slip. A result passes the gates of _on_result, waits in _land for the view to
 * come to rest, and then marks the board and opens the banner, whose signals bring the payout
 * flights and the final clearing. The board's settling map carries the old round's stakes, summed
 * by number, through that sequence. _reveal_key tells a resumed _land whether its result is still
 * the current one.
 */
#include "games/standard/standard_game_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/shared/bar_panel.h"
#include "games/shared/casino_stage.h"
#include "games/shared/chip_art.h"
#include "games/shared/chip_button.h"
#include "games/shared/chip_row.h"
#include "games/shared/game_fx.h"
#include "games/shared/mini_ball.h"
#include "games/shared/result_history_row.h"
#include "games/shared/result_reveal.h"
#include "games/shared/spin_wheel_board.h"
#include "games/standard/game_view.h"
#include "games/standard/status_line.h"
#include "services/fx.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// Coroutines here hold QPointers to the screen and its view, and return as
// soon as either is gone after a wait.

namespace {

using BetState = LedgerEntry::State;

// Takes the payout's place while the round has no multiplier text.
const QString NO_PAYOUT = QStringLiteral("\u2014");
const QString TIMES_STAKE = QStringLiteral("\u00d7 stake");

constexpr int STATUS_LINES = 3;

// "7" and 7 read 7; anything that is not a whole number reads 0.
KitPanel* bar_panel(const QColor& fill, int radius, double border_alpha, int margin) {
    return BarPanel::make(fill, radius, KitPaint::with_alpha(UiKit::GOLD, border_alpha), margin);
}

}  // namespace

// Makes no widgets. They come in _build_game_ui, and until then the pointers are null, which is
// why _refresh_board, _fit_view_box and status_text test them first.
StandardGameScreen::StandardGameScreen(const QString& game_slug, Values values, QWidget* parent)
    : NumberGameScreen(game_slug, parent), _values(std::move(values)) {}

// Clears the shared flag first, so whoever kept a copy of it can tell that the screen is gone. The
// leaving step then runs here if the screen was ready and had not left yet.
StandardGameScreen::~StandardGameScreen() {
    *_alive = false;
    if (!_left && is_ready()) StandardGameScreen::_exit_tree();
}

void StandardGameScreen::_exit_tree() {
    NumberGameScreen::_exit_tree();
    // The view is null when the screen leaves before its widgets were built.
    if (_view) _view->cancel();
}

// ---------------------------------------------------------------------------
// Construction

QWidget* StandardGameScreen::_make_backdrop() {
    auto* stage = new CasinoStage;
    // Returned without a parent; _build_game_ui hands it to _set_room together with the content
    // widget.
    stage->room_top = _values.room_top;
    stage->room_bottom = _values.room_bottom;
    stage->hall = true;
    return stage;
}

// The order matters. The slip must exist before the first _refresh_board, which reads it, and that
// refresh also writes the status line and the total, so it comes after the bottom bar. The current
// phase is then applied by hand, so a screen opened while bets are closed starts with its board
// locked.
void StandardGameScreen::_build_game_ui() {
    QWidget* content = setup_frame(_values.frame_top, _values.frame_bottom, _values.frame_margin);
    _set_room(_make_backdrop(), content);

    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(6);
    column->addWidget(_build_top_bar());

    _body = new QWidget;
    auto* body_row = new QHBoxLayout(_body);
    body_row->setContentsMargins(0, 0, 0, 0);
    body_row->setSpacing(BODY_SPACING);
    // The view's width follows from the body's size, so eventFilter has to hear of each resize.
    _body->installEventFilter(this);

    _view_box = new QWidget;
    // Covers the child view too: presses on it go to what lies beneath.
    _view_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* view_fill = new QVBoxLayout(_view_box);
    view_fill->setContentsMargins(0, 0, 0, 0);
    _view = _make_view();
    view_fill->addWidget(_view);
    // No stretch here: _fit_view_box fixes this width, and the right column, with stretch 1, takes
    // what is left.
    body_row->addWidget(_view_box, 0);

    _right = new QWidget;
    auto* right_col = new QVBoxLayout(_right);
    right_col->setContentsMargins(0, 0, 0, 0);
    right_col->setSpacing(6);
    right_col->addWidget(_build_history_strip());
    _board_box = new QWidget;
    auto* board_fill = new QVBoxLayout(_board_box);
    board_fill->setContentsMargins(0, 0, 0, 0);
    _board = new SpinWheelBoard;
    _board->set_style(_values.board_style);
    board_fill->addWidget(_board);
    connect(_board, &SpinWheelBoard::number_pressed, this, &StandardGameScreen::stage_number);
    right_col->addWidget(_board_box, 1);
    body_row->addWidget(_right, 1);
    column->addWidget(_body, 1);

    _build_connection_banner(_board_box);

    column->addWidget(_build_bottom_bar());

    _build_overlays();
    _banner->palette = _values.palette;
    connect(_banner, &ResultReveal::finished, this, &StandardGameScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &StandardGameScreen::_on_settlement_shown);

    connect(_slip, &BetSlip::changed, this, &StandardGameScreen::_refresh_board);
    _refresh_board();
    _on_phase_changed(phase);
    _prewarm_later();
}

QWidget* StandardGameScreen::_build_top_bar() {
    return _make_top_bar(_values.bar_fill, KitPaint::with_alpha(UiKit::GOLD, _values.top_border_alpha), _values.title);
}

QWidget* StandardGameScreen::_build_history_strip() {
    KitPanel* panel = bar_panel(_values.strip_fill, 16, _values.strip_border_alpha, 6);
    KitBox* row = BarPanel::row_in(panel, 10);
    row->add(UiKit::label(QStringLiteral("LAST"), 11, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    // The same range as the default _is_number; a game that overrides that test still gets 1 to 12
    // here.
    _history->min_number = 1;
    _history->max_number = 12;
    _history->palette = _values.palette;
    _history->ball_d = HISTORY_BALL;
    _history->gap = HISTORY_GAP;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &StandardGameScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row);
    _rules_btn = _add_rules_and_fairness(row, [this]() { open_rules(); });
    return panel;
}

QWidget* StandardGameScreen::_build_bottom_bar() {
    KitPanel* panel = bar_panel(_values.bar_fill, 18, _values.bottom_border_alpha, 6);
    KitBox* row = BarPanel::row_in(panel, 8);

    _chip_row = new ChipRow(2);
    row->add(_chip_row, 0, Qt::AlignVCenter);

    auto* status = new StatusLine(STATUS_LINES);
    status->setFont(UiKit::default_font(13));
    status->set_color(UiKit::TEXT_SOFT);
    // Read after setFont, so that the height limit is taken with the status line's own font in
    // place.
    status->setMaximumHeight(status->sizeHint().height());
    _status = status;
    row->add(_status, 1, Qt::AlignVCenter);

    // They give up their padding before the status line loses its words.
    _add_slip_buttons(row, 56, 17, 72, true);
    _add_stake_and_place(row, 11, 24, 84, 62, 22);
    return panel;
}

// ---------------------------------------------------------------------------
// Layout

bool StandardGameScreen::eventFilter(QObject* watched, QEvent* event) {
    // The resize is only observed. The event still goes on to the base and then to the widget
    // itself.
    if (event->type() == QEvent::Resize) {
        if (watched == _body) _fit_view_box();
        else if (watched == _board_box) _place_connection_banner();
    }
    return GameSceneBase::eventFilter(watched, event);
}

// Takes the smallest of three limits: the game's share of the width, a share of the height, and
// what the right column's minimum leaves over. With a body of 1000 by 500 and a right minimum of
// 600, 986 is available and the limits are 473.28, 540 and 386, so the view gets 386. A negative
// remainder becomes 0, since a widget cannot have a negative width.
void StandardGameScreen::_fit_view_box() {
    if (!_body || !_view_box || !_right) return;
    const int available = _body->width() - BODY_SPACING;
    if (available <= 0) return;
    const double by_share = _values.view_share * available;
    const double by_height = VIEW_HEIGHT_SHARE * _body->height();
    const double by_column = available - _right->minimumSizeHint().width();
    const int w = int(std::max(0.0, std::min({by_share, by_height, by_column})));
    _view_box->setFixedWidth(w);
}

void StandardGameScreen::_place_connection_banner() { _center_connection_banner(_board_box); }

// ---------------------------------------------------------------------------
// Staging

void StandardGameScreen::stage_number(int n) {
    if (_banner) _banner->dismiss(true);
    // _stage_spot comes last because it is the step that changes the slip; a number such as 13, or
    // a missing chip, stops the line before anything is staged.
    if (!_is_number(n) || !_has_chip() || !_stage_spot(_spot_id(n))) return;
    _board->flash(n);
    _staged_feedback(_board, _board->chip_anchor(n), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

void StandardGameScreen::_show_refused(const QString& spot) { _board->flash(_number_of_spot(spot)); }

// ---------------------------------------------------------------------------
// Refreshing what the board and the bar show

void StandardGameScreen::_refresh_board() {
    if (!_board || !ledger) return;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    // The ledger and the slip speak of spots and the board of numbers; the lambda translates, so
    // the look can be handed to the board directly.
    const NumberLook look =
        _by_number(_look_placed(entries), [this](const QString& spot) { return _number_of_spot(spot); });
    if (look.new_round && _view) _view->release();
    for (const int n : look.grew) {
        _board->flash(n);
        ++confirm_fx_count;
    }
    QMap<int, qint64> staged_now;
    // Rows on the same number add up: 1000 and 500 cents on 7 show as one stack of 1500.
    for (const BetSlip::Row& r : _slip->entries()) staged_now[_number_of_spot(r.spot)] += r.cents;
    // Both maps are replaced as a whole, so a bet that was taken back disappears without a removal
    // step.
    _board->placed = look.placed;
    _board->staged = staged_now;
    _board->update();

    _refresh_status(entries);
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

void StandardGameScreen::_refresh_status(const QList<LedgerEntry>& entries) {
    QStringList lines = _bet_status_lines(entries);
    // With no bets to report, the game's idle line fills the space, its %1 replaced by the payout.
    if (lines.isEmpty()) lines << _values.idle_status.arg(_payout_text());
    _status->setText(lines.join(QLatin1Char('\n')));
}

QString StandardGameScreen::_payout_text() const {
    // A multiplier of "10" reads "10× stake"; an empty one gives the dash alone.
    const QString m = _multiplier_text(round);
    return m.isEmpty() ? NO_PAYOUT : m + TIMES_STAKE;
}

ChipButton* StandardGameScreen::_make_chip(qint64 cents) {
    ChipButton* b = NumberGameScreen::_make_chip(cents);
    b->setMinimumSize(CHIP_W, CHIP_H);
    b->setFixedSize(CHIP_W, CHIP_H);
    return b;
}

// ---------------------------------------------------------------------------
// Round hooks

void StandardGameScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    _refresh_round_label();
    // Back to the field's starting value, so the new round's countdown begins as on a fresh
    // screen.
    _last_countdown = -1;
    _board->set_multiplier(_multiplier_text(new_round));
    _board->settling.clear();
    // The old round's stakes stay on the board while its result is still to come; _land and
    // _on_settlement_shown later fly them away. If the result is already known, nothing is carried
    // over.
    if (!old_round.is_empty() && !old_round.uuid.isEmpty() && result_for(old_round.uuid).is_empty()) {
        for (const LedgerEntry& e : ledger->for_round(old_round.uuid)) {
            // Stakes in any other state are left out, so no chips fly for them.
            if (e.state != BetState::ACCEPTED && e.state != BetState::WON && e.state != BetState::LOST) continue;
            _board->settling[_number_of_spot(e.spot)] += e.cents;
        }
    }
    _refresh_board();
}

void StandardGameScreen::_on_phase_changed(RoundPhase::Phase p) {
    // The hook can be called before the bars exist.
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    _board->locked = closed;
    _board->update();
    // The lock is tried only when bets are closed, and its answer decides whether the view starts
    // to spin.
    if (closed && _lock_round_once()) _view->start_spin();
    _finish_phase_change(p);
}

// Lets a result through to the reveal if it is live and fresh, or if it belongs to the locked
// round and the view is spinning or idle. So a result that arrives late or not live still ends the
// spin that waits for it, while an old result of another round starts nothing.
void StandardGameScreen::_on_result(const ResultRecord& result, bool is_live) {
    const int n = result.number();
    if (!_is_number(n)) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    if (_animated.contains(key)) return;
    const QString& uuid = result.round_uuid;
    const bool fresh = _is_fresh(result, _values.fresh_ms);
    const GameView::State s = _view->state();
    const bool waiting_for_it = !uuid.isEmpty() && uuid == _locked_round &&
                                (s == GameView::State::SPINNING || s == GameView::State::IDLE);
    if (!((is_live && fresh) || waiting_for_it)) return;

    // Recorded only after the gates above, so a result turned away now can still be revealed if it
    // comes again and qualifies.
    _animated.insert(key);
    const bool has_bets = _round_has_bets(uuid);
    // An earlier round's win waits no longer than the next reveal.
    _show_pending_win();
    _reveal_drawing = true;
    _reveal_round = uuid;
    _reveal_key = key;
    // Holds the result's place in the history strip until the token arrives there, so the strip
    // does not give the number away before the view has landed.
    _history->reserve(key, RESERVE_S);
    const qint64 round_number = result.round_number;
    _banner->begin(round_number, has_bets);
    _view->set_pending_text(QString());
    // With the default values a late result lands in 1.8 seconds instead of 4.6.
    const double seconds = (is_late_result(result) || !fresh) ? _values.late_land_s : _values.normal_land_s;
    // Not awaited: the coroutine runs up to its first wait and then goes on by itself, so this
    // hook returns at once.
    _land(n, key, round_number, has_bets, seconds);
}

QCoro::Task<> StandardGameScreen::_land(int n, QString key, qint64 round_number, bool has_bets, double seconds) {
    QPointer<StandardGameScreen> self(this);
    QPointer<GameView> view(_view);
    co_await view->land_on(n, seconds);
    if (!self || _left) co_return;
    // Worked out after the wait, because a newer result may have replaced _reveal_key meanwhile. A
    // reveal that was overtaken must not end the newer one's draw.
    const bool current = key == _reveal_key;
    // Any other highlight means that the landing was cut short; the number is then neither marked
    // on the board nor presented.
    if (!view || view->highlight() != n) {
        if (current) _end_reveal_draw(false);
        co_return;
    }

    ++landings;
    _board->winning = n;
    _board->update();
    _sound(QStringLiteral("impact"));
    _banner->present(round_number, n, has_bets);
    if (current) _end_reveal_draw(true);
    _fly_result_token(n, key);
    _collect_losing_chips(n);
}

void StandardGameScreen::_fly_result_token(int n, const QString& key) {
    // Without a reservation there is no place in the strip to fly to.
    if (key.isEmpty() || !_history->is_reserved(key)) return;
    // With reduced motion the number appears in the strip at once, and no flight is counted.
    if (Fx::motion_reduced()) {
        _history->release(key);
        _history->settle_first();
        return;
    }
    ++flights_started;
    auto* token = new MiniBall(n, TOKEN_PX, true);
    token->palette = _values.palette;
    const QPointF from = _to_window(_view, _view->token_point());
    GameFx::fly_to_history(_fx_layer, token, from, _to_window(_view, _view->token_turn_point()), _history, key);
}

void StandardGameScreen::_collect_losing_chips(int winning) {
    const QPointF house = _view_center_window();
    // The loop walks a copy because it removes entries from the board's own map. With 1000 on 3
    // and 500 on 7 and 7 winning, the stack on 3 flies to the view's centre and the one on 7 stays
    // for _on_settlement_shown.
    const QMap<int, qint64> stacks = _board->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) {
        if (it.key() == winning) continue;
        _fly_stack(it.key(), it.value(), house);
        _board->settling.remove(it.key());
    }
    _board->update();
}

// Expects its target in window coordinates and converts both ends to the effects layer. The
// counter goes up by one per stack, not per chip.
void StandardGameScreen::_fly_stack(int n, qint64 cents, QPointF target_window) {
    ++chips_collected;
    _fly_stack_on_layer(_to_layer(_to_window(_board, _board->chip_anchor(n))), _to_layer(target_window), cents,
                        STACK_CHIP_PX);
}

void StandardGameScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    // The first row's number is shown at rest only if the game asks for it and the view is idle
    // with nothing highlighted, so a refresh of the history cannot overwrite a spin or a landed
    // number.
    if (!_values.newest_at_rest || rows.isEmpty() || _view->state() != GameView::State::IDLE ||
        _view->highlight() != 0)
        return;
    const int n = ResultRecord::parse(rows.first()).number();
    if (n > 0) _view->show_number(n);
}

void StandardGameScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    const int n = _banner->revealed_number;
    // Without a revealed number there is no winning box, so the coins start from the middle of the
    // view.
    const QPointF origin = _is_number(n) ? _board->box_global_center(n) : _view_center_window();
    // When this answers false, the stacks stay where they are until _on_banner_finished clears
    // them.
    if (!_settlement_feedback(payout_cents, origin)) return;
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
    const QPointF coin = _balance->coin_global_center();
    // After a normal landing just the winning stack is left here, as _land has sent the others
    // away.
    const QMap<int, qint64> stacks = _board->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) _fly_stack(it.key(), it.value(), coin);
    _board->settling.clear();
    _board->update();
}

// Last step of a reveal; it also removes stacks that no flight has taken, so they do not linger
// into the next one.
void StandardGameScreen::_on_banner_finished() {
    _release_reveal();
    _board->winning = 0;
    _board->settling.clear();
    _board->update();
}

void StandardGameScreen::_on_round_void(const QString&) {
    _view->cancel();
    _banner->show_void();
}

void StandardGameScreen::_on_pending_result_changed(qint64 round_number) {
    _refresh_round_label();
    // A round number of 0 or less means that nothing is pending and empties the text.
    _view->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING \u00b7 #%1").arg(round_number)
                                             : QString());
}

QList<QPair<QString, QString>> StandardGameScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonObject& d = f.details;
    // Without a derived number there is nothing to explain, and the empty list adds no rows.
    if (!d.contains(QStringLiteral("derived_number"))) return {};
    auto whole = [&d](const char* key) {
        const QJsonValue v = d.value(QLatin1String(key));
        // A missing detail reads "?" rather than 0, which could pass for a real word or block
        // index.
        if (v.isUndefined() || v.isNull()) return QStringLiteral("?");
        return QString::number(J::num(d, QLatin1String(key)));
    };
    const QString& algorithm = f.algorithm;
    return {
        {QStringLiteral("Derived number"),
         QStringLiteral("%1 (word %2 of block %3)").arg(whole("derived_number"), whole("word"), whole("block"))},
        {QStringLiteral("Algorithm"), algorithm.isEmpty() ? _values.algorithm : algorithm},
    };
}

// ---------------------------------------------------------------------------
// Dialogs and the history detail

Modal* StandardGameScreen::open_rules() {
    // Limits that are not positive count as unknown, and the rules then quote the defaults.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    return _open_rules(_values.rules_title, _values.rules_width, _values.rules_rows, 90,
                       _values.rules_footer.arg(_payout_text(), Points::format(lo), Points::format(hi), _values.algorithm),
                       14);
}

QString StandardGameScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // Each arg call fills the lowest placeholder still left, so the calls must keep the order
    // round, number, colour, time.
    return _values.history_detail.arg(entry.round_number).arg(entry.number).arg(_color_name(entry.number)).arg(when);
}

// ---------------------------------------------------------------------------
// Readers for tests and tools

QString StandardGameScreen::status_text() const { return _status ? _status->text() : QString(); }
// ---------------------------------------------------------------------------
// Small doors

QPointF StandardGameScreen::_view_center_window() const {
    // In window coordinates; serves as the house that losing chips fly to and as the coins'
    // fallback origin.
    return _to_window(_view, QRectF(_view->rect()).center());
}

