/*
 * Lays a dice table under a column of bars and keeps it in step with the bet slip, the round's
 * phase and the results. Taps and keys stage symbols in the slip, whose change signal redraws the
 * board through _refresh_board. A phase that closes betting covers and shakes the dice; a result
 * that passes the checks in _on_result starts _throw, which waits for the dice, then lights the
 * winners and presents the banner, token and stakes. The reveal round and key are set before that
 * wait, because later steps compare against them.
 */
#include "games/dice/bowl/dice_bowl_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/dice/bowl/dice_bowl_backdrop.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>

// The throw is a coroutine that holds a QPointer to the screen and returns
// as soon as the screen is gone after its wait.

namespace {

const QColor FRAME_TOP(0x5a0d12);
const QColor FRAME_BOTTOM(0x1c0306);
constexpr int FRAME_MARGIN = 12;
// The offline banner hangs this far below the top of the table.
constexpr int BANNER_TOP = 8;
// Serves both as the column's spacing and in the table's cover height, so the table's top edge
// stays level with the strip's.
constexpr int COLUMN_GAP = 8;
constexpr int STATUS_LINES = 3;
const QColor PANEL_FILL(0x3a070c);


KitPanel* panel(double fill_alpha, int radius, const QColor& border, int margin) {
    return BarPanel::make(KitPaint::with_alpha(PANEL_FILL, fill_alpha), radius, border, margin);
}

}  // namespace

DiceBowlScreen::DiceBowlScreen(const QString& slug, const DiceBowl::Game& game, Texts texts, QWidget* parent)
    : BoardGameScreen(slug, parent), _game(game), _texts(std::move(texts)) {
    _palette = _texts.palette;
}

// Virtual calls in a destructor no longer reach a derived game's screen, and the qualified name
// makes that plain. The exit step is skipped for a screen that was never ready or has already
// left.
DiceBowlScreen::~DiceBowlScreen() {
    *_alive = false;
    if (!_left && is_ready()) DiceBowlScreen::_exit_tree();
}

qint64 DiceBowlScreen::seed_of(const QString& uuid) {
    // FNV-1a over the UTF-8 text: the same on every run and build.
    quint32 h = 2166136261u;
    for (const char c : uuid.toUtf8()) {
        // The cast matters where char is signed: a byte above 0x7f would otherwise be
        // sign-extended and flip the upper 24 bits as well, giving another seed on another
        // platform.
        h ^= quint8(c);
        // The product is meant to overflow; unsigned arithmetic wraps modulo 2^32, which the hash
        // relies on.
        h *= 16777619u;
    }
    // Dropping the top bit keeps the seed within 0 to 2147483647: a hash of 0x811c9dc5, for
    // instance, becomes 0x011c9dc5.
    return qint64(h & 0x7fffffffu);
}

// ---------------------------------------------------------------------------
// Construction

void DiceBowlScreen::_build_game_ui() {
    setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    _make_slip();

    _backdrop = _make_backdrop();
    _set_room(_backdrop, content());

    QVBoxLayout* column = content_layout();
    column->setSpacing(COLUMN_GAP);
    column->addWidget(_build_top_bar());
    _strip = _build_history_strip();
    column->addWidget(_strip);

    // The holder only keeps the table's place in the column; the table lies
    // under it (and reaches up behind the strip), so taps pass to it.
    _holder = new QWidget;
    _holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    _holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(_holder, 1);
    column->addWidget(_build_bottom_bar());

    _table = _make_table();
    // Points into the table object, so it is valid only as long as this table lives.
    _settling = &_table->settling;
    _table->setParent(content());
    // A newly parented child is stacked above its siblings and would cover the strip and the bars;
    // lowering puts it behind them.
    _table->lower();
    connect(_table, &DiceBowlTable::spot_pressed, this, &DiceBowlScreen::stage_symbol);
    // The table is in no layout. Watching the two widgets that are is how it learns about a new
    // place or size.
    _holder->installEventFilter(this);
    _strip->installEventFilter(this);
    _build_connection_banner(_holder);

    _build_overlays();
    _banner->palette = _palette;
    _banner->quiet_begin = true;
    connect(_banner, &ResultReveal::finished, this, &DiceBowlScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &DiceBowlScreen::_on_settlement_shown);

    connect(_slip, &BetSlip::changed, this, &DiceBowlScreen::_refresh_board);
    if (Fx* fx = Fx::instance()) connect(fx, &Fx::quality_changed, this, &DiceBowlScreen::_apply_quality);
    // The signal reports later changes only, so the present level is applied by hand. The table
    // and backdrop must exist by now, as _apply_quality skips whichever is null.
    _apply_quality();

    _refresh_board();
    _on_phase_changed(phase);
    // The column may not have handed out its final geometry while the screen is still being built,
    // so the table is placed again after a zero delay.
    if (Clock* c = Clock::instance()) c->call_after(0, this, [this]() { _place_table(); });
    _prewarm_later();
}

QWidget* DiceBowlScreen::_build_top_bar() {
    return _make_top_bar(KitPaint::with_alpha(PANEL_FILL, 0.92), KitPaint::with_alpha(UiKit::GOLD, 0.3), _texts.title);
}

QWidget* DiceBowlScreen::_build_history_strip() {
    KitPanel* strip = panel(0.85, 16, KitPaint::with_alpha(Qt::white, 0.06), 6);
    KitBox* row = BarPanel::row_in(strip, 10);
    row->add(UiKit::label(QStringLiteral("LAST 10"), 11, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    _history->palette = _palette;
    _history->min_number = 0;
    _history->max_number = DiceBowl::max_number(_game);
    _history->ball_d = HISTORY_BALL;
    // Capturing the Game's address instead of `this` leaves the callback independent of the
    // screen; it needs only the rules to stay alive.
    const DiceBowl::Game* g = &_game;
    _history->number_fn = [g](const QJsonObject& row) {
        return DiceBowl::history_number(*g, ResultRecord::parse(row));
    };
    connect(_history, &ResultHistoryRow::entry_tapped, this, &DiceBowlScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row);
    _rules_btn = _add_rules_and_fairness(row, [this]() { show_rules(); });
    return strip;
}

QWidget* DiceBowlScreen::_build_bottom_bar() {
    // At most three lines, as every game's bar has it: a longer text ends in
    // an ellipsis instead of growing the bar over the table.
    _status = _make_status(STATUS_LINES);
    // PLACE says its minimum per symbol.
    KitPanel* bar = _make_bottom_bar(KitPaint::with_alpha(PANEL_FILL, 0.92), _status, [this]() { place_symbols(); }, 24,
                                     QStringLiteral("TOTAL STAKE"), 0.35);
    // Every chip keeps its full width; the status text gives way instead of
    // painting over the last chip.
    _chip_row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return bar;
}


// ---------------------------------------------------------------------------
// Layout

void DiceBowlScreen::resizeEvent(QResizeEvent* event) {
    NumberGameScreen::resizeEvent(event);
    _place_table();
}

bool DiceBowlScreen::eventFilter(QObject* watched, QEvent* event) {
    // The layout can move or resize these two without the screen itself changing size, for example
    // when the status text takes another line and the bottom bar grows.
    if ((watched == _holder || watched == _strip) && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        _place_table();
        if (watched == _holder) _place_connection_banner();
    }
    return GameSceneBase::eventFilter(watched, event);
}

// Stretches the table upwards from the holder's place until it also lies behind the strip. With a
// strip 56 high, the cover is 56 + 8 = 64; a holder at y 120 and 400 high then gives a table at y
// 56 and 464 high, and the bottom edge stays at 520. The holder's geometry is used unmapped, so
// both widgets must share a parent.
void DiceBowlScreen::_place_table() {
    // Resize events can arrive before _build_game_ui has made these widgets.
    if (!_table || !_holder || !_strip) return;
    const int cover = _strip->height() + COLUMN_GAP;
    const QRect h = _holder->geometry();
    _table->setGeometry(h.x(), h.y() - cover, h.width(), h.height() + cover);
    _table->set_cover_top(cover);
}

void DiceBowlScreen::_place_connection_banner() { _center_connection_banner(_holder, BANNER_TOP); }

void DiceBowlScreen::_apply_quality() {
    const Fx* fx = Fx::instance();
    // Without an Fx service the screen runs at the highest level.
    const int q = fx ? fx->quality : Fx::HIGH;
    if (_table) _table->apply_quality(q);
    if (_backdrop) _backdrop->apply_quality(q);
}

// ---------------------------------------------------------------------------
// Staging and placing

void DiceBowlScreen::stage_symbol(const QString& symbol) {
    // Comes before every check, so even a tap that stages nothing clears the banner away.
    if (_banner) _banner->dismiss(true);
    if (DiceBowl::face_of(_game, symbol) < 0) return;
    if (!accepts_bets()) {
        _toast_closed();
        return;
    }
    // The order counts: nothing is staged without a selected chip, and the flash and the flying
    // chip follow only when the spot was really staged.
    if (!_has_chip() || !_stage_spot(symbol)) return;
    _table->flash(symbol);
    _staged_feedback(_table, _table->chip_anchor(symbol), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

ChipButton* DiceBowlScreen::_make_chip(qint64 cents) {
    ChipButton* b = NumberGameScreen::_make_chip(cents);
    b->setMinimumSize(CHIP_W, CHIP_H);
    b->setFixedSize(CHIP_W, CHIP_H);
    return b;
}

void DiceBowlScreen::_toast_closed() {
    // One toast at a time however fast the taps come: while the last one
    // still shows, it answers every tap.
    static const QString CLOSED = QStringLiteral("Betting is closed for this round.");
    Router* router = Router::instance();
    if (!router) return;
    // The QPointer turns null once the toast widget is deleted. The router's list and the label's
    // text are checked too, so a toast that has left the list or now says something else does not
    // swallow the new message.
    if (_closed_toast && router->toasts().contains(_closed_toast.data())) {
        const KitLabel* label = _closed_toast->findChild<KitLabel*>();
        if (label && label->text() == CLOSED) return;
    }
    _closed_toast = router->toast(CLOSED, QStringLiteral("warn"));
}

QCoro::Task<> DiceBowlScreen::place_symbols() { return _place_with_minimum_per(QStringLiteral("symbol")); }

void DiceBowlScreen::_show_refused(const QString& spot) {
    if (_table) _table->flash(spot);
}

QJsonObject DiceBowlScreen::_spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                                          const QString& key) const {
    return DiceBowl::payload(round_uuid, spot, cents, key);
}

void DiceBowlScreen::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k == Qt::Key_Escape || k == Qt::Key_Back) {
        GameSceneBase::keyPressEvent(event);
        return;
    }
    // Excludes only the keypad's digits; the keypad's Enter still places the bets.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool digit = k >= Qt::Key_1 && k <= Qt::Key_6 && !keypad;
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (!digit && !enter && k != Qt::Key_Backspace && k != Qt::Key_Delete) {
        GameSceneBase::keyPressEvent(event);
        return;
    }
    // Accepted before the repeat test, so the repeats of a held key end here and do not travel on
    // to a parent widget.
    event->accept();
    // Holding a key down stages one chip, not one per repeat.
    if (event->isAutoRepeat()) return;
    // The digit key codes are consecutive, so key 1 gives index 0 and key 6 gives index 5; the
    // game needs at least six symbols for this.
    if (digit) stage_symbol(_game.symbols[size_t(k - Qt::Key_1)]);
    else if (enter) place_symbols();
    else if (k == Qt::Key_Backspace) undo();
    else clear_slip();
}

// ---------------------------------------------------------------------------
// The board

bool DiceBowlScreen::_played_bets(const QString& round_uuid) const { return _round_has_bets(round_uuid); }

// Rebuilds everything that depends on stakes: the table's placed and staged amounts, the status,
// the total, the chips and the controls. It runs on each slip change and, through _refresh_bets,
// whenever the base class asks.
void DiceBowlScreen::_refresh_board() {
    if (!_table || !ledger) return;
    const QList<LedgerEntry> entries = _round_entries();
    const StakingController::PlacedLook look =
        _look_confirmed(entries, [this](const QString& s) { _table->flash(s); });
    DiceBowlTable::Stakes staged;
    // Rows on the same spot add up: 100 and 250 cents on one symbol show as 350.
    for (const BetSlip::Row& r : _slip->entries()) staged[r.spot] += r.cents;
    _table->placed = look.placed;
    _table->staged = staged;
    _table->refresh();
    _render_status();
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

void DiceBowlScreen::_render_status() {
    if (!_status || !ledger) return;
    // The staged line tells the most the slip's best stake could return.
    qint64 best = 0;
    // Each row is valued as if all dice showed its symbol, and the highest value is kept, not the
    // sum. Rows that could return 500 and 900 give 900, since one throw cannot be all of two
    // symbols.
    for (const BetSlip::Row& r : _slip->entries())
        best = std::max(best, DiceBowl::potential_cents(_game, round, r.cents, _game.dice));
    const QString up_to = best > 0 ? QStringLiteral(" \u00b7 up to %1").arg(Points::format(best)) : QString();
    const QString hint = DiceBowl::payout_hint(_game, round);
    const QStringList lines = _bet_status_lines(_round_entries(), up_to);
    // Without any bet lines the idle text appears, followed by the payout hint in brackets when
    // there is one.
    _status->setText(lines.isEmpty()
                         ? _texts.idle_status + (hint.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hint))
                         : lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------
// Round hooks

void DiceBowlScreen::_show_round(const RoundRecord& new_round) {
    if (_table) _table->hint = DiceBowl::payout_hint(_game, new_round);
}

void DiceBowlScreen::_redraw_board() {
    if (_table) _table->refresh();
}

QPointF DiceBowlScreen::_stack_anchor(const QString& spot) const { return _to_window(_table, _table->chip_anchor(spot)); }

void DiceBowlScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label || !_table) return;
    const bool closed = _show_phase(p);
    _table->set_locked(closed);
    // _lock_round_once is asked only when betting is closed, and it keeps further closed phases of
    // the same round from starting the shake again. The seed comes from the round's uuid, as it
    // does for the throw.
    if (closed && _lock_round_once()) _table->cover_and_shake(seed_of(round.uuid));
    // A new round's betting opens on a table without last round's winners.
    if (!closed && (p == RoundPhase::BETTING || p == RoundPhase::CLOSING) && !round.is_empty() &&
        round.uuid != _betting_round) {
        // Remembered so that the step from BETTING to CLOSING within one round does not clear the
        // highlight a second time.
        _betting_round = round.uuid;
        _table->highlight_winners({});
    }
    _finish_phase_change(p);
}

// Decides whether a result is thrown at all. It must be readable, not yet animated, and either
// fresh or the one the covered table is waiting for; everything else is left to the history.
void DiceBowlScreen::_on_result(const ResultRecord& result, bool is_live) {
    if (!_table) return;
    const DiceBowl::Roll roll = DiceBowl::result_roll(_game, result);
    if (roll.is_empty()) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    if (_animated.contains(key)) return;
    const DiceBowlTable::State st = _table->state();
    // A table already covered for this round has to be uncovered by its result, so such a result
    // is accepted even when it is old or not live.
    const bool covering = result.round_uuid == _locked_round &&
                          (st == DiceBowlTable::State::CLOSING || st == DiceBowlTable::State::SHAKING);
    const bool fresh = is_live && _is_fresh(result, FRESH_MS);
    if (!fresh && !covering) return;

    // Marked only after the checks above, so a result turned away now can still be thrown if it
    // comes again and qualifies.
    _animated.insert(key);
    const bool has_bets = _played_bets(result.round_uuid);
    _reveal_round = result.round_uuid;
    _reveal_key = key;
    // Uses the same key under which _throw later sends the token to the history.
    _history->reserve(key, RESERVE_S);
    _banner->begin(result.round_number, has_bets);
    // The returned task is not awaited; the coroutine starts at once and goes on by itself. A late
    // or stale result gets the short roll.
    _throw(result, roll, is_late_result(result) || !fresh);
}

// The parameters are taken by value because the coroutine outlives the call, and references to the
// caller's objects would dangle after the first wait.
QCoro::Task<> DiceBowlScreen::_throw(ResultRecord result, DiceBowl::Roll roll, bool short_roll) {
    QPointer<DiceBowlScreen> self(this);
    _reveal_drawing = true;
    const RollOutcome outcome = co_await _table->roll(roll.faces, seed_of(result.round_uuid), short_roll);
    if (!self || _left) co_return;
    // Landing alone is not enough: the table may have moved on by the time the coroutine resumes,
    // so its state and faces are checked too. The key comparison below keeps an abandoned throw
    // from ending the reveal of a newer result.
    if (outcome != RollOutcome::Landed || _table->state() != DiceBowlTable::State::RESTING ||
        _table->faces() != roll.faces) {
        // Cancelled or replaced: this result presents nothing.
        if (_reveal_key == ResultHistoryRow::key_of(result.raw)) _end_reveal_draw(false);
        co_return;
    }
    ++landings;
    const QStringList winners = DiceBowl::winners(_game, roll.dice);
    _table->highlight_winners(DiceBowl::winning_faces(_game, roll.faces));
    _sound(QStringLiteral("impact"));
    // Asked again instead of reusing the answer from _on_result, as bets may have been confirmed
    // during the throw.
    const bool has_bets = _played_bets(result.round_uuid);
    _banner->present(result.round_number, DiceBowl::encode(roll.faces), has_bets);
    _end_reveal_draw(true);
    const QPointF dice = _table->dice_global_center();
    _fly_result_token(DiceBowl::history_number(_game, result), ResultHistoryRow::key_of(result.raw), dice,
                      dice - QPointF(0, TOKEN_LIFT));
    // `winners` is captured by reference and lives in this coroutine's frame, so the test must not
    // be kept beyond it.
    _collect_stakes(dice, [&winners](const QString& s) { return winners.contains(s); });
}

void DiceBowlScreen::_winner_goes_dark() {
    // The highlight stays while the revealed round is still the current one; it goes out only when
    // a different round is taking bets.
    if (_table && accepts_bets() && round.uuid != _reveal_round) _table->highlight_winners({});
}

QPointF DiceBowlScreen::_win_origin() const { return _table->dice_global_center(); }

void DiceBowlScreen::_show_newest_at_rest(const QJsonArray& rows) {
    if (!_table) return;
    // One list per die face, each holding one count per round in the order of the rows. A roll
    // with faces 0, 0 and 3 appends 2 to list 0, 1 to list 3 and 0 to the others, so all lists
    // keep equal length.
    QList<QList<int>> lists(DiceBowl::SIDES);
    int taken = 0;
    for (const QJsonValue& v : rows) {
        // Only readable rolls are counted, so a bad row is passed over without using up one of the
        // HISTORY columns.
        if (taken >= DiceBowlTable::HISTORY) break;
        if (!v.isObject()) continue;
        const DiceBowl::Roll roll = DiceBowl::result_roll(_game, ResultRecord::parse(v));
        if (roll.is_empty()) continue;
        ++taken;
        const QList<int> counts = DiceBowl::counts(_game, roll.dice);
        for (int i = 0; i < DiceBowl::SIDES; ++i) lists[i].append(counts.value(i));
    }
    _table->history = lists;
    _table->refresh();
    // Dice are laid down only on an empty table, so a shake or throw in progress is not replaced.
    // Only the first row is tried; if it is unreadable, the table stays empty.
    if (!rows.isEmpty() && _table->state() == DiceBowlTable::State::EMPTY && rows.first().isObject()) {
        const DiceBowl::Roll newest = DiceBowl::result_roll(_game, ResultRecord::parse(rows.first()));
        if (!newest.is_empty()) _table->show_resting(newest.faces);
    }
}

void DiceBowlScreen::_cancel_view() {
    if (_table) _table->cancel();
}

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

Modal* DiceBowlScreen::show_rules() {
    const QMap<QString, QString> m = DiceBowl::multipliers(_game, round);
    QStringList pays;
    // Goes through the possible match counts: with min_match 1 and three dice it looks up m1, m2
    // and m3. A missing multiplier is shown as a dash.
    for (int k = _game.min_match; k <= _game.dice; ++k) {
        const QString v = m.value(QStringLiteral("m%1").arg(k));
        pays << _texts.payout_item(k, v.isEmpty() ? QStringLiteral("\u2014") : v + QStringLiteral("\u00d7"));
    }
    // A limit of zero or less counts as not set, and the default is shown instead.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    // The footer takes payouts, minimum, maximum and algorithm as %1 to %4. Passing them in one
    // arg call replaces all four in a single pass, so a percent sign inside one value is not taken
    // for a placeholder.
    return _open_rules(_texts.rules_title, RULES_WIDTH, _texts.rules_rows, 120,
                       _texts.rules_footer.arg(pays.join(QStringLiteral(", ")), Points::format(lo), Points::format(hi),
                                               _texts.algorithm),
                       13);
}

namespace {
// An id the game does not know is kept as it is, so the text still shows every die.
QString names_of(const DiceBowl::Game& g, const QStringList& ids) {
    QStringList names;
    for (const QString& id : ids) {
        const int face = DiceBowl::face_of(g, id);
        names << (face >= 0 ? g.labels[size_t(face)] : id);
    }
    return names.join(QStringLiteral(" \u00b7 "));
}
}  // namespace

FairnessCheck DiceBowlScreen::verify_fairness(const FairnessRecord& f) {
    FairnessCheck check = DiceBowl::verify(_game, f);
    // The derived outcome arrives as ids joined by a comma and a space, and the split must match
    // that exactly for the lookup to find the names. When the check is unavailable the outcome is
    // emptied.
    check.derived_outcome =
        check.available ? names_of(_game, check.derived_outcome.split(QStringLiteral(", "))) : QString();
    return check;
}

QList<QPair<QString, QString>> DiceBowlScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonObject& details = f.details;
    const QJsonArray dice = details.value(QStringLiteral("dice")).toArray();
    // A record without a dice array, or with the wrong number of dice, yields no rows at all
    // instead of a partial outcome.
    if (!details.value(QStringLiteral("dice")).isArray() || dice.size() != _game.dice) return {};
    QStringList ids;
    for (const QJsonValue& v : dice) ids << v.toString();
    // The record's own algorithm name wins; the game's text is the fallback.
    const QString algorithm = J::text(details, QStringLiteral("algorithm"), _texts.algorithm);
    return {{QStringLiteral("Dice"), names_of(_game, ids)}, {QStringLiteral("Algorithm"), algorithm}};
}

QString DiceBowlScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // `when` follows the outcome directly, so it has to bring its own separator.
    return QStringLiteral("Round #%1  \u00b7  %2%3").arg(entry.round_number).arg(_outcome_text(entry.number)).arg(when);
}
