/*
 * Connects a twelve-symbol betting board and a reveal chamber to the shared round, slip and result
 * handling of its base classes. Taps stage chips through the base, and _refresh_board copies the
 * staged and confirmed stakes back onto the board. A closed phase locks the board and the chamber;
 * a result then passes through _on_result into the _land coroutine, which waits for the chamber's
 * show before it marks the winner and moves chips. The chamber's state decides whether a reveal
 * may start and whether it counted, so the hooks read it rather than keep a copy. _build_game_ui
 * has to run before the round hooks, since most of them use the board and chamber without a null
 * check.
 */
#include "games/titli_sorat/titli_sorat_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "core/titli_sorat_rules.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/kit/screen/status_line.h"
#include "games/titli_sorat/titli_board.h"
#include "games/titli_sorat/titli_chamber.h"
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
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// Coroutines here hold QPointers to the screen and its chamber, and return as
// soon as either is gone after a wait.

namespace {

using R = TitliSoratRules;

const QColor FRAME_TOP(0x1c0730);
const QColor FRAME_BOTTOM(0x07020d);
constexpr int FRAME_MARGIN = 12;
const QColor ROOM_TOP(0x1f0b3d);
const QColor ROOM_BOTTOM(0x07030f);
const QColor BAR_FILL = QColor::fromRgbF(0.1f, 0.04f, 0.2f, 0.92f);
const QColor STRIP_FILL = QColor::fromRgbF(0.08f, 0.03f, 0.16f, 0.6f);
constexpr int STATUS_LINES = 3;
constexpr int CHIP_W = 62;
constexpr int CHIP_H = 72;

const QString NO_PAYOUT = QStringLiteral("\u2014");
const QString TIMES_STAKE = QStringLiteral("\u00d7 stake");
// %1 is filled on each board refresh, because the payout text depends on the current round.
const QString IDLE_STATUS =
    QStringLiteral("Tap symbols to place chips \u00b7 a winning symbol pays %1 \u00b7 Rules for details");
const QString RULES_FOOTER = QStringLiteral(
    "Payout (set by the server, stake included): %1. 12 symbols \u2014 every symbol has the same chance. Limits %2 "
    "\u2013 %3 per bet. The symbol is derived from the round's committed seed (%4); the fairness panel re-derives it "
    "on this device. Points are virtual and non-redeemable.");

}  // namespace

// Sets only the palette name; the widgets come later in _build_game_ui, which hands the same name
// to the history row.
TitliSoratScreen::TitliSoratScreen(QWidget* parent) : RulesBoardScreenOf(R::SLUG, parent) {
    _palette = QStringLiteral("titli");
}

TitliSoratScreen::~TitliSoratScreen() {
    *_alive = false;
    // Runs the exit step only for a screen that became ready and has not left yet. The qualified
    // name spells out what a destructor does anyway: a subclass override can no longer be reached
    // here.
    if (!_left && is_ready()) TitliSoratScreen::_exit_tree();
}

void TitliSoratScreen::_cancel_view() {
    // Cancelling completes the reveal that _land is waiting on, so that coroutine wakes up and
    // ends its draw without a winner. The check covers a call before the chamber is built.
    if (_chamber) _chamber->cancel();
}

// ---------------------------------------------------------------------------
// Construction

void TitliSoratScreen::_build_game_ui() {
    QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    _add_casino_backdrop(content, ROOM_TOP, ROOM_BOTTOM);

    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(6);
    column->addWidget(_make_top_bar(BAR_FILL, KitPaint::with_alpha(UiKit::GOLD, 0.45), QStringLiteral("TITLI SORAT")));
    column->addWidget(_build_history_strip());

    _body = new QWidget;
    auto* body_row = new QHBoxLayout(_body);
    body_row->setContentsMargins(0, 0, 0, 0);
    body_row->setSpacing(BODY_SPACING);
    _body->installEventFilter(this);

    // The boxes handle no input of their own; marking them transparent to the
    // mouse would take it from the board and the chamber inside them too.
    _board = new TitliBoard;
    // Points at the board's own member, so it is valid only as long as this board lives.
    _settling = &_board->settling;
    _board_box = _boxed(_board);
    connect(_board, &TitliBoard::symbol_pressed, this, &TitliSoratScreen::stage_symbol);
    // The board has the stretch and takes whatever width is left; the chamber has none, as
    // _split_body pins its width.
    body_row->addWidget(_board_box, 1);

    _chamber = new TitliChamber;
    _chamber_box = _boxed(_chamber);
    body_row->addWidget(_chamber_box, 0);
    column->addWidget(_body, 1);

    _build_connection_banner(_board_box);
    column->addWidget(_build_bottom_bar());

    _finish_board_ui();
    _banner->quiet_begin = true;
}

QWidget* TitliSoratScreen::_build_history_strip() {
    auto* history = new ResultHistoryRow;
    // History numbers count from 1 while symbol indexes count from 0, so index 0 appears as number
    // 1 and the last symbol as R::COUNT.
    history->min_number = 1;
    history->max_number = R::COUNT;
    history->code_map = R::CODE_MAP();
    history->palette = _palette;
    history->ball_d = HISTORY_BALL;
    history->gap = HISTORY_GAP;
    return _make_history_strip(history, STRIP_FILL, 0.2, [this]() { open_rules(); });
}

QWidget* TitliSoratScreen::_build_bottom_bar() {
    auto* status = new StatusLine(STATUS_LINES);
    _status = status;
    // PLACE says its minimum per symbol.
    return _make_bottom_bar(BAR_FILL, status, [this]() { place_symbols(); });
}

// ---------------------------------------------------------------------------
// Layout

void TitliSoratScreen::_split_body() {
    if (!_body || !_chamber_box) return;
    const int avail = _body->width() - BODY_SPACING;
    if (avail <= 0) return;
    // The smaller of the two shares wins: in a wide, low body the height limits the chamber, and
    // in a narrow one the width does. Equal minimum and maximum widths then fix the box at that
    // size.
    const int w = int(std::min(CHAMBER_SHARE * avail, CHAMBER_HEIGHT_SHARE * _body->height()));
    _chamber_box->setMinimumWidth(std::max(0, w));
    _chamber_box->setMaximumWidth(std::max(0, w));
}

// ---------------------------------------------------------------------------
// Staging

void TitliSoratScreen::stage_symbol(const QString& symbol) {
    // Comes before the checks, so even a tap that stages nothing clears the banner.
    if (_banner) _banner->dismiss(true);
    // The order matters: _stage_spot does the staging, so it runs last, after the symbol is known
    // to be valid and a chip is selected. The flash and the flying chip follow only a successful
    // stage.
    if (!R::is_symbol(symbol) || !_has_chip() || !_stage_spot(symbol)) return;
    _board->flash(symbol);
    _staged_feedback(_board, _board->chip_anchor(symbol), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

QCoro::Task<> TitliSoratScreen::place_symbols() { return _place_with_minimum_per(QStringLiteral("symbol")); }

ChipButton* TitliSoratScreen::_make_chip(qint64 cents) {
    ChipButton* b = NumberGameScreen::_make_chip(cents);
    b->setFixedSize(CHIP_W, CHIP_H);
    return b;
}

void TitliSoratScreen::_show_refused(const QString& spot) { _board->flash(spot); }

// ---------------------------------------------------------------------------
// The board and the bar

void TitliSoratScreen::_refresh_board() {
    if (!_board || !ledger) return;
    const QList<LedgerEntry> entries = _round_entries();
    const StakingController::PlacedLook look =
        _look_confirmed(entries, [this](const QString& spot) { _board->flash(spot); });
    // Both stake maps are replaced before the refresh, so the board never repaints with new placed
    // chips beside old staged ones.
    _board->placed = look.placed;
    _board->staged = _staged_by_spot();
    _board->refresh();

    _show_status(entries, IDLE_STATUS.arg(_payout_text()));
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

// Without a multiplier the dash stands alone; a multiplier text of "10" would give "10× stake".
QString TitliSoratScreen::_payout_text() const {
    const QString m = R::multiplier_text(round);
    return m.isEmpty() ? NO_PAYOUT : m + TIMES_STAKE;
}

// ---------------------------------------------------------------------------
// Round hooks

void TitliSoratScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    BoardGameScreen::_on_round_changed(new_round, old_round);
    const bool old_unresolved =
        !old_round.is_empty() && !old_round.uuid.isEmpty() && result_for(old_round.uuid).is_empty();
    // The caption names the old round only while the chamber is still locked for that very round.
    // A text already there, such as the one from _show_pending, is kept.
    if (old_unresolved && old_round.uuid == _locked_round && _chamber->state() == TitliChamber::State::LOCKED &&
        _chamber->pending_text().isEmpty())
        _chamber->set_pending_text(QStringLiteral("DRAWING #%1\u2026").arg(old_round.round_number));
}

void TitliSoratScreen::_show_round(const RoundRecord& new_round) {
    _board->set_multiplier(R::multiplier_text(new_round));
}

void TitliSoratScreen::_redraw_board() { _board->refresh(); }

QPointF TitliSoratScreen::_stack_anchor(const QString& spot) const {
    return _to_window(_board, _board->chip_anchor(spot));
}

void TitliSoratScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    _board->locked = closed;
    // _lock_round_once is asked only in a closed phase. When it answers false, the winner and the
    // chamber stay as they are, so a further closed phase does not interrupt a running show.
    if (closed && _lock_round_once()) {
        _board->winning.clear();
        _chamber->lock();
    }
    _board->refresh();
    _finish_phase_change(p);
}

void TitliSoratScreen::_on_result(const ResultRecord& result, bool is_live) {
    const QString symbol = R::result_symbol(result);
    if (symbol.isEmpty()) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    const bool fresh = _is_fresh(result, FRESH_MS);
    const TitliChamber::State s = _chamber->state();
    // The last argument is true only for a chamber at rest or locked, not while it is cycling,
    // landed or void.
    if (!_may_reveal(result, key, is_live, fresh, s == TitliChamber::State::LOCKED || s == TitliChamber::State::IDLE))
        return;

    const bool has_bets = _begin_reveal(result, key, RESERVE_S);
    _chamber->set_pending_text(QString());
    // A late or stale result gets the late duration, everything else the normal one.
    const double seconds = (is_late_result(result) || !fresh) ? LATE_REVEAL_S : NORMAL_REVEAL_S;
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without its task object.
    _land(symbol, key, result.round_number, has_bets, seconds);
}

// The strings are taken by value because the coroutine outlives the caller's arguments once it
// suspends.
QCoro::Task<> TitliSoratScreen::_land(QString symbol, QString key, qint64 round_number, bool has_bets,
                                      double seconds) {
    QPointer<TitliSoratScreen> self(this);
    QPointer<TitliChamber> chamber(_chamber);
    co_await chamber->reveal(symbol, seconds);
    // self is tested first, since reading _left on a destroyed screen would be invalid.
    if (!self || _left) co_return;
    // False when another reveal has taken over the key; this one must then not end the newer one's
    // draw.
    const bool current = key == _reveal_key;
    // A newer reveal, a cancel or a void came first: no winner, no chips.
    if (!chamber || chamber->state() != TitliChamber::State::LANDED || chamber->shown() != symbol) {
        if (current) _end_reveal_draw(false);
        co_return;
    }

    ++landings;
    _board->winning = symbol;
    _board->refresh();
    Fx* fx = Fx::instance();
    if (fx && fx->quality != Fx::LOW && !fx->reduced_motion)
        fx->burst(_fx_layer, _to_layer(_fx_layer, chamber->symbol_global_center()), QStringLiteral("gold"),
                  LANDING_BURST);
    const int n = R::index_of(symbol) + 1;
    _banner->present(round_number, n, has_bets);
    if (current) _end_reveal_draw(true);
    const QPointF from = _chamber->symbol_global_center();
    _fly_result_token(n, key, from, from - QPointF(0, TOKEN_RISE_PX));
    _collect_stakes(from, [&symbol](const QString& spot) { return spot == symbol; });
}

void TitliSoratScreen::_show_newest_at_rest(const QJsonArray& rows) {
    // History fills the chamber only if it is idle and has never shown a symbol, so a live result
    // is not overwritten.
    if (rows.isEmpty() || _chamber->state() != TitliChamber::State::IDLE || !_chamber->shown().isEmpty()) return;
    const QString symbol = R::result_symbol(ResultRecord::parse(rows.first()));
    if (!symbol.isEmpty()) _chamber->show_last(symbol);
}

QPointF TitliSoratScreen::_win_origin() const {
    // A number that maps to no symbol falls back to the chamber's centre.
    const QString symbol = R::symbol_of_number(_banner->revealed_number);
    return symbol.isEmpty() ? _chamber->symbol_global_center() : _board->tile_global_center(symbol);
}

void TitliSoratScreen::_void_view() { _chamber->show_void(); }

void TitliSoratScreen::_show_pending(qint64 round_number) {
    _chamber->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING #%1").arg(round_number) : QString());
}

// ---------------------------------------------------------------------------
// Fairness

FairnessCheck TitliSoratScreen::verify_fairness(const FairnessRecord& f) {
    const R::Check c = R::verify(f);
    FairnessCheck out = c;
    out.derived_outcome = c.available ? R::label(c.symbol) : QString();
    return out;
}

QList<QPair<QString, QString>> TitliSoratScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonObject& d = f.details;
    if (!d.contains(QStringLiteral("derived_symbol"))) return {};
    const auto text = [&d](const char* key) {
        const QJsonValue v = d.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return QStringLiteral("?");
        return J::text(d, QLatin1String(key));
    };
    const QJsonValue index = d.value(QStringLiteral("index"));
    // Shown counting from 1: index 4 reads "#5", and a missing or null index reads "#0".
    const qint64 number = index.isUndefined() || index.isNull() ? 0 : J::num(d, QStringLiteral("index")) + 1;
    const QString algorithm = J::text(d, QStringLiteral("algorithm"));
    return {
        {QStringLiteral("Derived symbol"), QStringLiteral("%1 (#%2, word %3 of block %4)")
                                               .arg(R::label(J::text(d, QStringLiteral("derived_symbol"))))
                                               .arg(number)
                                               .arg(text("word"), text("block"))},
        {QStringLiteral("Algorithm"), algorithm.isEmpty() ? R::ALGORITHM : algorithm},
    };
}

// ---------------------------------------------------------------------------
// Dialogs and the history detail

QString TitliSoratScreen::rules_footer() const {
    // A limit of zero or less counts as not set and gives way to the default.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    // All four values go in with one call, so a percent sign inside one of them is not taken for a
    // placeholder.
    return RULES_FOOTER.arg(_payout_text(), Points::format(lo), Points::format(hi), R::ALGORITHM);
}

Modal* TitliSoratScreen::open_rules() {
    return _open_rules(QStringLiteral("Titli Sorat rules"), 820, R::RULES, 90, rules_footer(), 14);
}

QString TitliSoratScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // The symbol and the time are joined without a separator, so when has to bring its own.
    return QStringLiteral("Round #%1  \u00b7  %2%3")
        .arg(entry.round_number)
        .arg(R::label(R::symbol_of_number(entry.number)), when);
}


