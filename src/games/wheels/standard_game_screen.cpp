/*
 * Lays out the result view beside a 12-box board and keeps both in step with the slip, the ledger
 * and the round. Taps enter through stage_number, and _refresh_board redraws the board from the
 * ledger and the slip. A closed phase locks the board and can start the view spinning; a result
 * then passes through _on_result into the coroutine _land, which waits for the view before marking
 * the winner and moving chips. The board works in numbers while stakes are exchanged as spots, so
 * _spot_id and _number_of_spot have to undo each other. The widgets are created in _build_game_ui,
 * and most hooks use them without a null check.
 */
#include "games/wheels/standard_game_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/casino_stage.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/kit/screen/status_line.h"
#include "games/wheels/game_view.h"
#include "games/wheels/spin_wheel_board.h"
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

const QString NO_PAYOUT = QStringLiteral("\u2014");
const QString TIMES_STAKE = QStringLiteral("\u00d7 stake");

constexpr int STATUS_LINES = 3;

}  // namespace

StandardGameScreen::StandardGameScreen(const QString& game_slug, Values values, QWidget* parent)
    : BoardGameScreen(game_slug, parent), _values(std::move(values)) {
    // Read from _values because the constructor's parameter has already been moved from.
    _palette = _values.palette;
}

StandardGameScreen::~StandardGameScreen() {
    *_alive = false;
    // Runs while this part of the object still exists: once the base destructor is reached,
    // virtual calls such as _cancel_view no longer arrive at this class. Skipped if _left is
    // already set or the screen never became ready.
    if (!_left && is_ready()) StandardGameScreen::_exit_tree();
}

void StandardGameScreen::_cancel_view() {
    if (_view) _view->cancel();
}

// ---------------------------------------------------------------------------
// Construction

QWidget* StandardGameScreen::_make_backdrop() {
    auto* stage = new CasinoStage;
    stage->room_top = _values.room_top;
    stage->room_bottom = _values.room_bottom;
    stage->hall = true;
    return stage;
}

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
    _body->installEventFilter(this);

    _view = _make_view();
    _view_box = _boxed(_view);
    // The attribute covers the box's children too, so the view gets no mouse events.
    _view_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stretch 0 leaves the width to _split_body, which fixes it; the right column has stretch 1
    // and takes the rest.
    body_row->addWidget(_view_box, 0);

    _right = new QWidget;
    auto* right_col = new QVBoxLayout(_right);
    right_col->setContentsMargins(0, 0, 0, 0);
    right_col->setSpacing(6);
    right_col->addWidget(_build_history_strip());
    _board = new SpinWheelBoard;
    _board->set_style(_values.board_style);
    _board_box = _boxed(_board);
    connect(_board, &SpinWheelBoard::number_pressed, this, &StandardGameScreen::stage_number);
    right_col->addWidget(_board_box, 1);
    body_row->addWidget(_right, 1);
    column->addWidget(_body, 1);

    _build_connection_banner(_board_box);

    column->addWidget(_build_bottom_bar());

    _finish_board_ui();
}

QWidget* StandardGameScreen::_build_top_bar() {
    return _make_top_bar(_values.bar_fill, KitPaint::with_alpha(UiKit::GOLD, _values.top_border_alpha), _values.title);
}

QWidget* StandardGameScreen::_build_history_strip() {
    auto* history = new ResultHistoryRow;
    history->min_number = 1;
    history->max_number = 12;
    history->palette = _palette;
    history->ball_d = HISTORY_BALL;
    history->gap = HISTORY_GAP;
    return _make_history_strip(history, _values.strip_fill, _values.strip_border_alpha, [this]() { open_rules(); },
                               QStringLiteral("LAST"), 11);
}

QWidget* StandardGameScreen::_build_bottom_bar() {
    _status = new StatusLine(STATUS_LINES);
    return _make_bottom_bar(_values.bar_fill, _status, {}, 24, QStringLiteral("TOTAL STAKE"),
                            _values.bottom_border_alpha);
}

// ---------------------------------------------------------------------------
// Layout

void StandardGameScreen::_split_body() {
    if (!_body || !_view_box || !_right) return;
    const int available = _body->width() - BODY_SPACING;
    if (available <= 0) return;
    // The narrowest of three limits wins: a share of the width, a multiple of the height, and what
    // the right column's minimum leaves over. With 1000 px available, a body 400 px high, a right
    // minimum of 420 and a share of 0.48, they are 480, 432 and 580, so the view gets 432. The
    // clamp to 0 covers a right column that needs more than there is.
    const double by_share = _values.view_share * available;
    const double by_height = VIEW_HEIGHT_SHARE * _body->height();
    const double by_column = available - _right->minimumSizeHint().width();
    const int w = int(std::max(0.0, std::min({by_share, by_height, by_column})));
    _view_box->setFixedWidth(w);
}

// ---------------------------------------------------------------------------
// Staging

void StandardGameScreen::stage_number(int n) {
    if (_banner) _banner->dismiss(true);
    // The order matters: _stage_spot is tried only for a valid number with a chip chosen, and the
    // flash and chip flight below follow only if it accepts. The banner is dismissed by any tap,
    // even one rejected here.
    if (!_is_number(n) || !_has_chip() || !_stage_spot(_spot_id(n))) return;
    _board->flash(n);
    _staged_feedback(_board, _board->chip_anchor(n), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

void StandardGameScreen::_show_refused(const QString& spot) { _board->flash(_number_of_spot(spot)); }

// ---------------------------------------------------------------------------
// Refreshing what the board and the bar show

void StandardGameScreen::_refresh_board() {
    // Does nothing until both the board and the ledger exist.
    if (!_board || !ledger) return;
    const QList<LedgerEntry> entries = _round_entries();
    const NumberLook look =
        _by_number(_look_placed(entries), [this](const QString& spot) { return _number_of_spot(spot); });
    // A new round frees the view from what it was showing before the new stakes are drawn.
    if (look.new_round && _view) _view->release();
    for (const int n : look.grew) {
        _board->flash(n);
        ++confirm_fx_count;
    }
    QMap<int, qint64> staged_now;
    // Rows are summed by number, so two rows of 100 and 250 cents on the same number show as 350.
    // Building a fresh map also drops numbers no longer on the slip.
    for (const BetSlip::Row& r : _slip->entries()) staged_now[_number_of_spot(r.spot)] += r.cents;
    _board->placed = look.placed;
    _board->staged = staged_now;
    _board->update();

    _refresh_status(entries);
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

void StandardGameScreen::_refresh_status(const QList<LedgerEntry>& entries) {
    _show_status(entries, _values.idle_status.arg(_payout_text()));
}

QString StandardGameScreen::_payout_text() const {
    const QString m = _multiplier_text(round);
    // A multiplier text of 11 reads "11× stake"; without one, a dash stands in its place.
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

void StandardGameScreen::_show_round(const RoundRecord& new_round) { _board->set_multiplier(_multiplier_text(new_round)); }

QList<BoardGameScreen::Stake> StandardGameScreen::_settling_stakes() const {
    // Comes out in ascending number order, since QMap iterates by key.
    QList<Stake> stakes;
    for (auto it = _board->settling.cbegin(); it != _board->settling.cend(); ++it)
        stakes.append({_spot_id(it.key()), it.value()});
    return stakes;
}

void StandardGameScreen::_set_settling_stakes(const QList<Stake>& stakes) {
    _board->settling.clear();
    // Adds rather than assigns, so several stakes on one number become one total: 100 and 200
    // cents give 300. The clear above makes the new list replace the old one.
    for (const Stake& s : stakes) _board->settling[_number_of_spot(s.first)] += s.second;
    _board->update();
}

QPointF StandardGameScreen::_stack_anchor(const QString& spot) const {
    return _to_window(_board, _board->chip_anchor(_number_of_spot(spot)));
}

void StandardGameScreen::_on_phase_changed(RoundPhase::Phase p) {
    // Phase changes that arrive before the phase label exists are ignored.
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    _board->locked = closed;
    _board->update();
    // _lock_round_once is asked only when the phase is closed, and the view starts only if it says
    // yes, so a further closed phase need not restart the spin.
    if (closed && _lock_round_once()) _view->start_spin();
    _finish_phase_change(p);
}

void StandardGameScreen::_on_result(const ResultRecord& result, bool is_live) {
    const int n = result.number();
    if (!_is_number(n)) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    const bool fresh = _is_fresh(result, _values.fresh_ms);
    const GameView::State s = _view->state();
    // The last argument tells _may_reveal whether the view can take a new landing: it is spinning
    // or idle, not in some other state.
    if (!_may_reveal(result, key, is_live, fresh, s == GameView::State::SPINNING || s == GameView::State::IDLE))
        return;

    const bool has_bets = _begin_reveal(result, key, RESERVE_S);
    _view->set_pending_text(QString());
    // Late or stale results get the short landing, 1.8 s by default against 4.6 s for a fresh one.
    const double seconds = (is_late_result(result) || !fresh) ? _values.late_land_s : _values.normal_land_s;
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on after its
    // handle is destroyed, so this call returns at the first real wait.
    _land(n, key, result.round_number, has_bets, seconds);
}

// The key is taken by value because the coroutine outlives its caller's variables; a reference
// would dangle after the wait.
QCoro::Task<> StandardGameScreen::_land(int n, QString key, qint64 round_number, bool has_bets, double seconds) {
    QPointer<StandardGameScreen> self(this);
    QPointer<GameView> view(_view);
    co_await view->land_on(n, seconds);
    // self must be tested first, as _left is itself a member of the screen.
    if (!self || _left) co_return;
    // Another reveal may have begun during the wait; only the one still holding _reveal_key may
    // end the draw.
    const bool current = key == _reveal_key;
    // A view that does not rest on n did not finish this landing, so no winner is marked and no
    // stakes are collected.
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
    _fly_result_token(n, key, _to_window(_view, _view->token_point()), _to_window(_view, _view->token_turn_point()));
    // The predicate splits the stakes into those on the winning number and the rest.
    _collect_stakes(_view_center_window(), [this, n](const QString& spot) { return _number_of_spot(spot) == n; });
}

void StandardGameScreen::_show_newest_at_rest(const QJsonArray& rows) {
    // Leaves the view alone if it is busy or already shows a number, so a history update cannot
    // disturb a landing.
    if (!_values.newest_at_rest || rows.isEmpty() || _view->state() != GameView::State::IDLE ||
        _view->highlight() != 0)
        return;
    const int n = ResultRecord::parse(rows.first()).number();
    if (n > 0) _view->show_number(n);
}

QPointF StandardGameScreen::_win_origin() const {
    const int n = _banner->revealed_number;
    // With no valid number on the banner, the view's centre serves as the origin.
    return _is_number(n) ? _board->box_global_center(n) : _view_center_window();
}

void StandardGameScreen::_winner_goes_dark() { _board->winning = 0; }

void StandardGameScreen::_show_pending(qint64 round_number) {
    // Round 42 reads "RESULT PENDING · #42"; zero or a negative number clears the text.
    _view->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING \u00b7 #%1").arg(round_number)
                                             : QString());
}

QList<QPair<QString, QString>> StandardGameScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonObject& d = f.details;
    // Without a derived number there is nothing to explain, so no rows are returned.
    if (!d.contains(QStringLiteral("derived_number"))) return {};
    auto whole = [&d](const char* key) {
        const QJsonValue v = d.value(QLatin1String(key));
        // A missing or null value shows as "?" so that it cannot pass for a real 0, as in "7 (word
        // 2 of block ?)".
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
    // A limit that is zero or negative counts as not set, and the default is shown.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    return _open_rules(_values.rules_title, _values.rules_width, _values.rules_rows, 90,
                       _values.rules_footer.arg(_payout_text(), Points::format(lo), Points::format(hi), _values.algorithm),
                       14);
}

QString StandardGameScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // Each arg() fills the lowest-numbered marker left, so a template without %3 would put the
    // colour name at %4.
    return _values.history_detail.arg(entry.round_number).arg(entry.number).arg(_color_name(entry.number)).arg(when);
}

// ---------------------------------------------------------------------------
// Readers for tests and tools

// ---------------------------------------------------------------------------
// Small doors

QPointF StandardGameScreen::_view_center_window() const {
    // Converting to QRectF first keeps half pixels: a width of 101 gives 50.5, where QRect's own
    // centre gives 50.
    return _to_window(_view, QRectF(_view->rect()).center());
}

