/*
 * Runs the table of a twelve-card wheel game: taps become staged chips, and a result becomes a
 * wheel landing followed by the win show. _refresh_board rebuilds what the board and the bar show
 * from the ledger and the slip. A round runs from _on_phase_changed, which locks the board and
 * starts the spin, to _on_result, which decides whether to reveal, and on to _land, which waits
 * for the wheel before it lights the winner. _reveal_key ties a waiting landing to its result, so
 * a landing that was overtaken leaves the newer reveal alone.
 */
#include "games/lucky_card/lucky_card_screen.h"

#include "core/j.h"
#include "core/lucky_card_rules.h"
#include "core/points.h"
#include "games/cards/card_atlas.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/kit/screen/status_line.h"
#include "games/lucky_card/lucky_card_board.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/fx.h"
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
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

namespace {

using R = LuckyCardRules;
using BetState = LedgerEntry::State;

const QString NO_PAYOUT = QStringLiteral("\u2014");
constexpr int STATUS_LINES = 3;

const QColor FRAME_TOP(0x2a0710);
const QColor FRAME_BOTTOM(0x0a0204);
const QColor ROOM_TOP(0x3a0a14);
const QColor ROOM_BOTTOM(0x0a0204);
const QColor BAR_FILL = QColor::fromRgbF(0.16f, 0.03f, 0.06f, 0.92f);
const QColor STRIP_FILL = QColor::fromRgbF(0.12f, 0.02f, 0.05f, 0.6f);

}  // namespace

LuckyCardScreen::LuckyCardScreen(QWidget* parent) : RulesBoardScreenOf(R::SLUG, parent) {
    // Set before the UI is built, because _build_history_strip copies it into the history row.
    _palette = QStringLiteral("card12");
    _stack_chip_px = STACK_CHIP_PX;
}

LuckyCardScreen::~LuckyCardScreen() {
    *_alive = false;
    // Skipped when the screen was already left or never became ready. It has to run in this
    // destructor: once the base destructor runs, virtual hooks such as _cancel_view no longer
    // reach this class.
    if (!_left && is_ready()) LuckyCardScreen::_exit_tree();
}

// Cancelling resumes a _land that is still waiting, with an outcome other than Landed, so it stops
// before the win show. The wheel is null until _build_game_ui has run.
void LuckyCardScreen::_cancel_view() {
    if (_wheel) _wheel->cancel();
}

// ---------------------------------------------------------------------------
// Construction

void LuckyCardScreen::_build_game_ui() {
    QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, 12);
    // The shared card picture lives as long as the screen.
    _atlas = new CardAtlas(this);
    _add_casino_backdrop(content, ROOM_TOP, ROOM_BOTTOM);

    // The slip is made before the board, since _refresh_board reads its total once a board and a
    // ledger exist.
    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(6);
    column->addWidget(_make_top_bar(BAR_FILL, KitPaint::with_alpha(UiKit::GOLD, 0.45), QStringLiteral("DUZIV UVER 12")));

    _body = new QWidget;
    auto* body_row = new QHBoxLayout(_body);
    body_row->setContentsMargins(0, 0, 0, 0);
    body_row->setSpacing(BODY_SPACING);
    // _split_body works from the body's own size, so the screen listens to the body's events,
    // resizes among them.
    _body->installEventFilter(this);

    _wheel_column = new QWidget;
    auto* wheel_col = new QVBoxLayout(_wheel_column);
    wheel_col->setContentsMargins(0, 0, 0, 0);
    wheel_col->setSpacing(2);
    _wheel = new LuckyCardWheel;
    _wheel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    wheel_col->addWidget(_wheel, 1);
    KitLabel* note = UiKit::label(QStringLiteral("FOR AMUSEMENT ONLY \u00b7 VIRTUAL POINTS"), 11, UiKit::MUTED, true);
    note->setAlignment(Qt::AlignCenter);
    wheel_col->addWidget(note, 0);
    // Stretch 0 here and 1 for the right side: _split_body pins this column's width and the board
    // takes what is left.
    body_row->addWidget(_wheel_column, 0);

    _right = new QWidget;
    auto* right_col = new QVBoxLayout(_right);
    right_col->setContentsMargins(0, 0, 0, 0);
    right_col->setSpacing(6);
    right_col->addWidget(_build_history_strip());
    _board = new LuckyCardBoard;
    // Points into the board, so writes through _settling change the board's own member. The
    // pointer is good only while the board lives.
    _settling = &_board->settling;
    _board_box = _boxed(_board);
    connect(_board, &LuckyCardBoard::spot_pressed, this, [this](const QString& spot) { stage_spot(spot); });
    right_col->addWidget(_board_box, 1);
    body_row->addWidget(_right, 1);
    column->addWidget(_body, 1);

    _build_connection_banner(_board_box);
    column->addWidget(_build_bottom_bar());

    // The card picture can become ready after the first paint. Until then the wheel's hub shows a
    // plain rounded rectangle, so both views are drawn again here.
    connect(_atlas, &CardAtlas::ready_to_draw, this, [this]() {
        _board->refresh();
        _wheel->update();
    });
    _finish_board_ui();
}

QWidget* LuckyCardScreen::_build_history_strip() {
    auto* history = new ResultHistoryRow;
    history->min_number = 1;
    history->max_number = 12;
    history->palette = _palette;
    for (auto it = R::CODE_MAP().cbegin(); it != R::CODE_MAP().cend(); ++it) history->code_map.insert(it.key(), it.value());
    // A raw row goes through the same ResultRecord parse that _show_newest_at_rest uses, so the
    // strip and the resting wheel read it alike.
    history->number_fn = [](const QJsonObject& row) { return R::result_number(ResultRecord::parse(row)); };
    history->ball_d = HISTORY_BALL;
    history->gap = HISTORY_GAP;
    return _make_history_strip(history, STRIP_FILL, 0.2, [this]() { open_rules(); });
}

QWidget* LuckyCardScreen::_build_bottom_bar() {
    auto* status = new StatusLine(STATUS_LINES);
    _status = status;
    // PLAY says its minimum per spot, as the board calls them.
    return _make_bottom_bar(BAR_FILL, status, [this]() { place_bets(); }, 22, QStringLiteral("PLAY"));
}

ChipButton* LuckyCardScreen::_make_chip(qint64 cents) {
    ChipButton* b = NumberGameScreen::_make_chip(cents);
    // Keeps the base class's button and changes only its size; the fixed size stops the layout
    // from stretching or squeezing it.
    b->setMinimumSize(CHIP_W, CHIP_H);
    b->setFixedSize(CHIP_W, CHIP_H);
    return b;
}

// ---------------------------------------------------------------------------
// Layout

void LuckyCardScreen::_split_body() {
    if (!_body || !_wheel_column) return;
    const int available = _body->width() - BODY_SPACING;
    // Before the first layout the body can be narrower than the gap, which leaves nothing to
    // split.
    if (available <= 0) return;
    // The smaller of two limits wins. A body 1214 wide and 600 high leaves 1200, so the width is
    // min(480, 570) = 480; at a height of 400 it is min(480, 380) = 380, which keeps the round
    // wheel from getting a column wider than it can fill.
    const int w = int(std::min(WHEEL_SHARE * available, WHEEL_HEIGHT_SHARE * _body->height()));
    // Equal minimum and maximum pin the width, whatever the size hints inside the column say.
    _wheel_column->setMinimumWidth(w);
    _wheel_column->setMaximumWidth(w);
}

// ---------------------------------------------------------------------------
// Staging

QStringList LuckyCardScreen::stage_spot(const QString& spot) {
    // Comes before the checks, so even a tap that stages nothing takes down the last result's
    // banner.
    if (_banner) _banner->dismiss(true);
    if (!R::is_spot(spot) || !_has_chip()) return {};
    // A card, a suit and a rank all go through the same path: spread_spots turns the tapped spot
    // into card spots, and the group flag tells the controller that one tap stands for several.
    const QList<QPair<QString, qint64>> staged = _stage_spread(R::spread_spots(spot), R::is_group(spot),
                                                                R::MAX_BETS_PER_ROUND, QStringLiteral("card"));
    // Nothing was staged, so there is no flash, sound or vibration, and the caller gets an empty
    // list.
    if (staged.isEmpty()) return {};
    _board->flash(spot);
    _sound(QStringLiteral("chip_tap"));
    _vibrate(15);
    QStringList spots;
    for (const auto& [s, cents] : staged) {
        // Recorded before the motion checks, so the returned list is complete even when no chip
        // flies.
        spots << s;
        if (Fx::motion_reduced() || !_fx_layer) continue;
        ChipButton* from = _chosen_chip_button();
        if (!from) continue;
        // Both ends go through window coordinates into the layer's own, because the chip button
        // and the board sit under different parents.
        _fly_chip_face(_fx_layer, _to_layer(_fx_layer, _to_window(from, QRectF(from->rect()).center())),
                       _to_layer(_fx_layer, _to_window(_board, _board->chip_anchor(s))), STAGE_CHIP_PX,
                       STAGE_FLIGHT_S);
    }
    return spots;
}

// A refused spot flashes just as a staged one does; the flash says which spot is meant, not that
// the bet was taken.
void LuckyCardScreen::_show_refused(const QString& spot) { _board->flash(spot); }

// ---------------------------------------------------------------------------
// What the board and the bar show

void LuckyCardScreen::_refresh_board() {
    // A refresh may arrive before the board is built or a ledger is attached.
    if (!_board || !ledger) return;
    const QList<LedgerEntry> entries = _round_entries();
    const StakingController::PlacedLook look =
        _look_confirmed(entries, [this](const QString& spot) { _board->flash(spot); });
    // The first look at a new round sends a seated wheel back to rest and its card back to the
    // hub. release() ignores every state but SEATED, so a spin or a landing is not disturbed.
    if (look.new_round && _wheel) _wheel->release();
    _board->placed = look.placed;
    _board->staged = _staged_by_spot();
    _board->refresh();

    _show_status(entries, QStringLiteral("Tap a card, or a suit / rank to bet on each of its cards \u00b7 a card pays "
                                         "%1 \u00b7 Rules for details")
                              .arg(_card_multiplier()));

    // Staged chips plus the round's entries that were not rejected. With 500 cents staged, one
    // entry of 1000 and a rejected one of 500, the bar shows 1500 cents.
    qint64 play = _slip->total();
    for (const LedgerEntry& e : entries)
        if (e.state != BetState::REJECTED) play += e.cents;
    _total->setText(Points::format(play));
    _refresh_chips();
    _refresh_controls();
}

// Reads the current round's multiplier for a single card: "11" becomes "11×", and a round without
// that value shows a dash.
QString LuckyCardScreen::_card_multiplier() const {
    const QString m = R::multipliers(round).value(QStringLiteral("card"));
    return m.isEmpty() ? NO_PAYOUT : m + QStringLiteral("\u00d7");
}

// ---------------------------------------------------------------------------
// Round hooks

void LuckyCardScreen::_show_round(const RoundRecord& new_round) {
    _board->set_multipliers(R::multipliers(new_round));
    _board->set_limits(min_cents, max_cents);
}

void LuckyCardScreen::_redraw_board() { _board->refresh(); }

QPointF LuckyCardScreen::_stack_anchor(const QString& spot) const { return _to_window(_board, _board->chip_anchor(spot)); }

void LuckyCardScreen::_on_phase_changed(RoundPhase::Phase p) {
    // A phase can be reported before the bar has its label; then there is nothing to update yet.
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    _board->locked = closed;
    _board->set_limits(min_cents, max_cents);
    // The lock is asked for only while betting is closed. Clearing the old winner and starting the
    // spin hang on its answer, so a repeated closed phase need not restart them.
    if (closed && _lock_round_once()) {
        // The last round's card stays lit through the next betting window.
        _board->winning.clear();
        _wheel->start_spin();
    }
    // Lock, limits and winner are all set by now, so one refresh shows them together.
    _board->refresh();
    _finish_phase_change(p);
}

void LuckyCardScreen::_on_result(const ResultRecord& result, bool is_live) {
    const QString card = R::result_card(result);
    // A result that yields no card has nothing to land on and is dropped.
    if (card.isEmpty()) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    const bool fresh = _is_fresh(result, FRESH_MS);
    const LuckyCardWheel::State s = _wheel->state();
    // The last argument says whether the wheel is free: spinning or idle. A landing in progress or
    // a seated card counts as busy.
    if (!_may_reveal(result, key, is_live, fresh,
                     s == LuckyCardWheel::State::SPINNING || s == LuckyCardWheel::State::IDLE))
        return;

    const bool has_bets = _begin_reveal(result, key, RESERVE_S);
    _wheel->set_pending_text(QString());
    // A late or stale result lands in 1.2 s instead of 4.6 s, so the show does not fall further
    // behind the round.
    const double seconds = (is_late_result(result) || !fresh) ? LATE_LAND_S : NORMAL_LAND_S;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself
    // after its first wait.
    _land(card, key, result.round_number, has_bets, seconds);
}

// The strings are taken by value because the coroutine outlives the caller's locals. Everything
// after the wait must hold for a screen that has moved on in the meantime.
QCoro::Task<> LuckyCardScreen::_land(QString card, QString key, qint64 round_number, bool has_bets, double seconds) {
    QPointer<LuckyCardScreen> self(this);
    const RollOutcome outcome = co_await _wheel->land_on(card, seconds);
    // Checked before any other member is touched, since the screen may have been destroyed during
    // the wait.
    if (!self || _left) co_return;
    // Another result may have taken over the reveal while this one waited; only the landing that
    // still owns the key may end the draw.
    const bool current = key == _reveal_key;
    // Landed alone is not enough: the wheel must still show this card when the coroutine resumes.
    if (outcome != RollOutcome::Landed || _wheel->highlight() != card) {
        if (current) _end_reveal_draw(false);
        co_return;
    }

    ++landings;
    _board->winning = card;
    _board->refresh();
    _sound(QStringLiteral("impact"));
    Fx* fx = Fx::instance();
    if (fx && !fx->simple_shading() && !Fx::motion_reduced() && _fx_layer)
        fx->burst(_fx_layer, _to_layer(_fx_layer, _hub_window()), QStringLiteral("gold"), WIN_BURST);
    const int number = R::number_of_card(card);
    _banner->present(round_number, number, has_bets);
    if (current) _end_reveal_draw(true);
    const QPointF hub = _hub_window();
    // Screen y grows downwards, so subtracting TOKEN_LIFT raises the token 40 pixels above the
    // hub.
    _fly_result_token(number, key, hub, hub - QPointF(0, TOKEN_LIFT));
    _collect_stakes(hub, [&card](const QString& spot) { return R::spot_wins(spot, card); });
}

void LuckyCardScreen::_show_newest_at_rest(const QJsonArray& rows) {
    // Only a wheel that is idle and has no card gets one from the history. release() keeps the
    // highlight, so a later history load does not seat the wheel again.
    if (rows.isEmpty() || _wheel->state() != LuckyCardWheel::State::IDLE || !_wheel->highlight().isEmpty()) return;
    const QString card = R::result_card(ResultRecord::parse(rows.first()));
    if (!card.isEmpty()) _wheel->show_card(card);
}

QPointF LuckyCardScreen::_win_origin() const {
    // Winnings start from the winning card on the board, or from the hub when the banner's number
    // maps to no card.
    const QString card = R::card_of_number(_banner->revealed_number);
    return card.isEmpty() ? _hub_window() : _board->spot_global_center(R::card_spot(card));
}

void LuckyCardScreen::_show_pending(qint64 round_number) {
    // A round number of zero or less clears the text.
    _wheel->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING \u00b7 #%1").arg(round_number)
                                              : QString());
}

// ---------------------------------------------------------------------------
// Fairness, rules and the history detail

FairnessCheck LuckyCardScreen::verify_fairness(const FairnessRecord& f) {
    FairnessCheck check = R::verify(f);
    // The verdict names the card.
    check.derived_outcome = check.available ? R::card_name(check.derived_outcome) : QString();
    return check;
}

QList<QPair<QString, QString>> LuckyCardScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonObject& d = f.details;
    // Without a derived card there is nothing to explain, so the panel gets no rows.
    if (!d.contains(QStringLiteral("derived_card"))) return {};
    auto shown = [&d](const char* key) {
        const QJsonValue v = d.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return QStringLiteral("?");
        return J::text(d, QLatin1String(key));
    };
    // The stored index counts from zero and the label from one: index 4 is shown as #5. A missing
    // index gives #0, which no real position uses.
    const qint64 index = d.contains(QStringLiteral("index")) ? J::num(d, QStringLiteral("index")) + 1 : 0;
    const QString algorithm = J::text(d, QStringLiteral("algorithm"));
    return {
        {QStringLiteral("Derived card"), QStringLiteral("%1 (#%2, word %3 of block %4)")
                                             .arg(R::card_name(J::text(d, QStringLiteral("derived_card"))))
                                             .arg(index)
                                             .arg(shown("word"), shown("block"))},
        {QStringLiteral("Algorithm"), algorithm.isEmpty() ? R::ALGORITHM : algorithm},
    };
}

Modal* LuckyCardScreen::open_rules() {
    // A limit of zero or less means the round has not given one, so the default is quoted instead.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    const QString footer =
        QStringLiteral("Payouts (set by the server, stake included): %1. 12 cards \u2014 every card has the same "
                       "chance. Limits %2 \u2013 %3 per bet. In Fair mode the card is derived from the round's "
                       "committed seed (%4) and the fairness panel re-derives it on this device. Points are "
                       "virtual and non-redeemable.")
            .arg(QStringLiteral("a card ") + _card_multiplier(), Points::format(lo), Points::format(hi), R::ALGORITHM);
    return _open_rules(QStringLiteral("Duziv Uver 12 rules"), 820, R::RULES, 90, footer, 14);
}

QString LuckyCardScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // %2 and %3 touch, so any gap between the card's name and the time comes from the text in
    // when.
    return QStringLiteral("Round #%1  \u00b7  %2%3")
        .arg(entry.round_number)
        .arg(R::card_name(R::card_of_number(entry.number)), when);
}

// ---------------------------------------------------------------------------
// Readers and small doors

QString LuckyCardScreen::win_text() const { return _last_win ? _last_win->amount_text() : QString(); }

// Worked out at each call, because the card's place follows the wheel's size.
QPointF LuckyCardScreen::_hub_window() const { return _to_window(_wheel, _wheel->card_rect().center()); }
