/*
 * Puts the wheel, the felt, the history and the betting bar on one screen and turns round events
 * into what they show. The variant is set before the base class is built, because the layout, the
 * texts and the payouts are all read from RouletteLayout. A phase that closes betting locks the
 * table and starts the wheel once; a result then begins a reveal, and _land waits for the ball
 * before it lights the winner, shows the banner and moves the chips. Size changes mark the
 * backdrop as stale, and its next paint brings it into line with the body, the felt and the bowl.
 */
#include "games/roulette/roulette_screen.h"

#include "core/points.h"
#include "core/roulette_layout.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/casino_stage.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/kit/screen/status_line.h"
#include "games/roulette/roulette_table.h"
#include "games/roulette/roulette_wheel.h"
#include "services/fx.h"
#include "services/router.h"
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

// Coroutines here hold QPointers to the screen and its wheel, and return as
// soon as either is gone after a wait.

namespace {


const QColor FRAME_TOP(0x1d0a0d);
const QColor FRAME_BOTTOM(0x060203);
constexpr int FRAME_MARGIN = 12;
const QColor BAR_FILL = QColor::fromRgbF(0.16f, 0.05f, 0.04f, 0.92f);
const QColor STRIP_FILL = QColor::fromRgbF(0.12f, 0.04f, 0.03f, 0.6f);
const QColor PLAQUE_FILL(0x2a140b);
const QColor PLAQUE_BORDER(0xb8913e);
const QColor PLAQUE_TEXT(0xf2d88c);
constexpr int PLAQUE_PX = 12;
constexpr int PLAQUE_GAP = 14;     // px between the plaque's bottom and the felt
constexpr int TABLE_INSET = 4;     // px above and below the table in its box
constexpr int STATUS_LINES = 3;
constexpr double DETAIL_GOLD_S = 3.5;
const QString DOT = QStringLiteral("  \u00b7  ");

QString times(const QString& type) { return RouletteLayout::mult_text(type) + QStringLiteral("\u00d7"); }

// The router's slug, set as the variant before anything is built.
QString choose_variant() {
    // Without a router, or without a slug in its parameters, the European wheel is chosen.
    const Router* router = Router::instance();
    const QString slug = router ? router->params.value(QStringLiteral("slug")).toString() : QString();
    RouletteLayout::set_variant(slug.isEmpty() ? RouletteLayout::SLUG : slug);
    return RouletteLayout::slug();
}

}  // namespace

// The base constructor's argument is evaluated first, so the variant is already set when the base
// is built and when the title below asks for it.
RouletteScreen::RouletteScreen(QWidget* parent) : BoardGameScreen(choose_variant(), parent) {
    _palette = QStringLiteral("roulette");
    _title = RouletteLayout::american() ? QStringLiteral("AMERICAN ROULETTE") : QStringLiteral("EUROPEAN ROULETTE");
}

RouletteScreen::~RouletteScreen() {
    *_alive = false;
    // Done here, while this class's members still exist: once the base destructor runs, virtual
    // calls no longer reach this class. _left keeps the exit from running twice, and a screen that
    // never became ready has nothing to exit.
    if (!_left && is_ready()) RouletteScreen::_exit_tree();
}

void RouletteScreen::_cancel_view() {
    // The wheel is null until the body is built. A landing that is cancelled comes back to _land
    // with an outcome other than Landed, and so shows no winner.
    if (_wheel) _wheel->cancel();
}

// ---------------------------------------------------------------------------
// Construction

void RouletteScreen::_build_game_ui() {
    QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    _backdrop = _add_casino_stage(content);
    // The filter sees the backdrop's paint event before the backdrop does, which is where a queued
    // sync is carried out.
    _backdrop->installEventFilter(this);
    if (RouletteLayout::american()) _backdrop->felt_color = RouletteTable::FELT_BLUE;

    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(6);
    column->addWidget(_make_top_bar(BAR_FILL, KitPaint::with_alpha(UiKit::GOLD, 0.45), _title));
    column->addWidget(_build_history_strip());
    // The body has the only stretch, so it takes the height the bars and the strip leave over.
    column->addWidget(_build_body(), 1);
    column->addWidget(_build_bottom_bar());

    // The phase places the plaque.
    _finish_board_ui();
}

QWidget* RouletteScreen::_build_history_strip() {
    auto* history = new ResultHistoryRow;
    history->palette = _palette;
    history->ball_d = HISTORY_BALL;
    // 0 is a real pocket, so the range starts there. The American range ends at DOUBLE_ZERO, which
    // keeps 00 a ball of its own, apart from 0.
    history->min_number = 0;
    history->max_number = RouletteLayout::american() ? RouletteLayout::DOUBLE_ZERO : 36;
    // Only the codes of this wheel's pockets show: "00" is the ball 37 on the
    // American wheel and no ball at all on the European one (read as a whole
    // number it would pass for 0).
    for (int n : RouletteLayout::wheel()) history->code_map.insert(RouletteLayout::code(n), n);
    KitPanel* strip = _make_history_strip(history, STRIP_FILL, 0.2, [this]() { open_rules(); });
    _rules_btn->setMinimumWidth(84);
    _rules_btn->setMaximumWidth(84);
    _fair_btn->setMinimumWidth(96);
    _fair_btn->setMaximumWidth(96);
    return strip;
}

QWidget* RouletteScreen::_build_body() {
    _body = new QWidget;
    auto* row = new QHBoxLayout(_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(BODY_GAP);
    _body->installEventFilter(this);

    _wheel = new RouletteWheel;
    _wheel_box = _boxed(_wheel);
    // The attribute covers the children too, so presses over the wheel go to what lies beneath it.
    _wheel_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    _wheel->installEventFilter(this);
    // No stretch for the wheel, whose width _split_body fixes; the table's box, added with stretch
    // 1, takes the rest.
    row->addWidget(_wheel_box, 0);

    _board_box = new QWidget;
    _board_box->installEventFilter(this);
    auto* table_fill = new QVBoxLayout(_board_box);
    table_fill->setContentsMargins(0, TABLE_INSET, 0, TABLE_INSET);
    _table = new RouletteTable;
    // Points at a member of the table, so it is valid only as long as the table lives.
    _settling = &_table->settling;
    _table->set_embedded(true, CasinoStage::CUSHION + 2);
    table_fill->addWidget(_table);
    _table->installEventFilter(this);
    // A press on the felt goes straight to stage_spot, with the bet type and the selection as its
    // arguments.
    connect(_table, &RouletteTable::spot_pressed, this, &RouletteScreen::stage_spot);
    connect(_table, &RouletteTable::hover_changed, this, [this](const QString&) { _place_plaque(); });

    _plaque = BarPanel::make(PLAQUE_FILL, 8, PLAQUE_BORDER, 6);
    // A child of the table's box but in no layout: _place_plaque sizes and places it by hand above
    // the felt. It lets the mouse through, so it cannot take a press meant for the table.
    _plaque->setParent(_board_box);
    _plaque->setAttribute(Qt::WA_TransparentForMouseEvents);
    _plaque_label = UiKit::label(QString(), PLAQUE_PX, PLAQUE_TEXT);
    _plaque_label->setFont(UiKit::sized(GameFonts::serif(), PLAQUE_PX));
    _plaque_label->setAlignment(Qt::AlignCenter);
    _plaque->add(_plaque_label);

    _build_connection_banner(_board_box);
    row->addWidget(_board_box, 1);
    return _body;
}

QWidget* RouletteScreen::_build_bottom_bar() {
    auto* status = new StatusLine(STATUS_LINES);
    _status = status;
    return _make_bottom_bar(BAR_FILL, status, [this]() { place_spots(); });
}

// ---------------------------------------------------------------------------
// Layout

void RouletteScreen::resizeEvent(QResizeEvent* event) {
    NumberGameScreen::resizeEvent(event);
    _sync_backdrop_later();
}

bool RouletteScreen::eventFilter(QObject* watched, QEvent* event) {
    // The flag is cleared before the sync, so a request made during it is kept for the next paint.
    // The event is still passed on below, and the backdrop then paints with the new geometry.
    if (watched == _backdrop && event->type() == QEvent::Paint && _sync_queued) {
        _sync_queued = false;
        _sync_backdrop();
    }
    if (event->type() == QEvent::Resize) {
        if (watched == _body || watched == _table || watched == _wheel) _sync_backdrop_later();
        // The plaque's place depends on the box's size and on where the felt lies in the table, so
        // a change in either moves it.
        if (watched == _board_box || watched == _table) _place_plaque();
    }
    // The body splits and the connection banner follows the table's box there.
    return BoardGameScreen::eventFilter(watched, event);
}

void RouletteScreen::_split_body() {
    if (!_body || !_wheel_box) return;
    const int avail = _body->width() - BODY_GAP;
    const int h = _body->height();
    // A body not yet laid out can be narrower than the gap. A negative avail would also turn the
    // two clamp bounds below the wrong way round.
    if (avail <= 0 || h <= 0) return;
    // (h - 10) / HEIGHT_PER_R is the largest radius the height allows; twice that plus 12 px is
    // the widest box the wheel can use.
    const double by_height = (h - 10) / RouletteWheel::HEIGHT_PER_R * 2 + 12;
    // The wheel gets what is left after the table's minimum, within its own share of the width. In
    // a narrow body the wheel's minimum share wins, and the table falls below TABLE_MIN.
    double w = std::clamp(double(avail - TABLE_MIN), WHEEL_MIN_SHARE * avail, WHEEL_MAX_SHARE * avail);
    // The height limit comes last and may take the wheel under its minimum share, which leaves the
    // spare width to the table.
    w = std::min(w, by_height);
    // Equal minimum and maximum fix the width; the floor of 0 keeps a negative size from Qt.
    _wheel_box->setMinimumWidth(int(std::max(0.0, w)));
    _wheel_box->setMaximumWidth(int(std::max(0.0, w)));
}

void RouletteScreen::_sync_backdrop_later() {
    // At the backdrop's next paint, once the layout has settled: a screen
    // being laid out passes through several sizes, and each new table the
    // backdrop is given paints it again.
    _sync_queued = true;
    // Several requests before the next paint end in a single sync, as the flag is merely set again
    // and Qt merges pending updates.
    if (_backdrop) _backdrop->update();
}

void RouletteScreen::_sync_backdrop() {
    if (!_backdrop || !_body || !_table || !_wheel) return;
    const QPointF body_top = _to_window(_body, QPointF(0, 0));
    const QPointF stage_left = _to_window(_backdrop, QPointF(0, 0));
    // Reaches 6 px past the backdrop on both sides, so the table's side edges fall outside it: a
    // backdrop 1000 px wide from x = 0 gives -6 to 1006.
    const QRectF rect(stage_left.x() - 6, body_top.y(), _backdrop->width() + 12, _body->height());
    const double slope = _table->edge_slope();
    const QRectF well = _wheel->bowl_ellipse_global();
    // Unchanged geometry stops here, so the backdrop is not given the same table twice.
    if (rect == _backdrop->table_rect() && slope == _backdrop->edge_slope() && well == _backdrop->wheel_rect()) return;
    _backdrop->set_table(rect, slope, well);
}

void RouletteScreen::_place_plaque() {
    if (!_plaque || !_board_box || !_table) return;
    QString first, second;
    const QString hover = _table->hover_spot();
    // A hovered spot takes the plaque over; with none, it shows the limits and the payouts.
    if (!hover.isEmpty()) {
        first = RouletteTable::hover_text(hover).toUpper();
        second = QStringLiteral("TAP TO PLACE A CHIP");
    } else {
        // A limit of 0 or less counts as not set and falls back to the default.
        const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
        const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
        first = QStringLiteral("TABLE LIMITS %1 \u2013 %2").arg(Points::format(lo), Points::format(hi));
        const QString top = RouletteLayout::american()
                                ? QStringLiteral("TOP LINE %1").arg(times(RouletteLayout::TOPLINE)) + DOT
                                : QString();
        // The top line text brings its own trailing dot, so on the European wheel %5 is empty and
        // no stray separator stands before LINE. The multiplier of red serves for EVEN.
        second = QStringLiteral("STRAIGHT %1  \u00b7  SPLIT %2  \u00b7  STREET %3  \u00b7  CORNER %4  \u00b7  %5LINE %6  \u00b7  "
                                "DOZEN %7  \u00b7  EVEN %8")
                     .arg(times(RouletteLayout::STRAIGHT), times(RouletteLayout::SPLIT), times(RouletteLayout::STREET),
                          times(RouletteLayout::CORNER), top, times(RouletteLayout::LINE), times(RouletteLayout::DOZEN),
                          times(QStringLiteral("red")));
    }
    _plaque_label->setText(first + QLatin1Char('\n') + second);
    _plaque->adjustSize();
    const QSize s = _plaque->sizeHint().boundedTo(_board_box->size());
    const QPolygonF quad = _table->felt_quad();
    // The quad is in the table's own coordinates; adding the table's y brings it into those of the
    // box, where the plaque lives.
    const double felt_top = _table->y() + (quad.isEmpty() ? 0.0 : quad.first().y());
    // With the felt at 80 and a plaque 40 high, y is 80 - 14 - 40 = 26. With the felt at 52 the
    // sum is -2, so the plaque sits at 0 and the gap shrinks to 12. At 48 it is hidden, because 48
    // is not above 40 + 10.
    const int y = std::max(0, int(std::round(felt_top - PLAQUE_GAP - s.height())));
    _plaque->setGeometry((_board_box->width() - s.width()) / 2, y, s.width(), s.height());
    const bool shown = felt_top > s.height() + 10;
    _plaque->setVisible(shown);
    if (shown) _plaque->raise();
    // The table learns whether the plaque is on view, and is repainted just when that changes, not
    // at every hover.
    if (_table->hover_label_external != shown) {
        _table->hover_label_external = shown;
        _table->update();
    }
}

// ---------------------------------------------------------------------------
// Staging and placing

void RouletteScreen::stage_spot(const QString& bet_type, const QString& selection) {
    // The banner goes at any press, even one that stages nothing.
    if (_banner) _banner->dismiss(true);
    if (!RouletteLayout::is_offered(bet_type)) return;
    if (!_has_chip()) return;
    const QString spot = RouletteLayout::spot_id(bet_type, selection);
    // A spot that was not staged gets no flash and no flying chip.
    if (!_stage_spot(spot)) return;
    _table->flash(spot);
    _staged_feedback(_table, _to_layer(_table, _table->spot_global_center(spot)), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

void RouletteScreen::stage_number(int n) {
    // Numbers without a pocket on the current wheel are dropped. What goes on is the code and not
    // the number, so 37 on the American wheel is staged as "00".
    if (RouletteLayout::pocket_index(n) < 0) return;
    stage_spot(RouletteLayout::STRAIGHT, RouletteLayout::code(n));
}

void RouletteScreen::_show_refused(const QString& spot) {
    if (_table) _table->flash(spot);
}

QList<qint64> RouletteScreen::_chip_values(qint64 min_cents, qint64 max_cents) const {
    return RouletteLayout::chip_values(min_cents, max_cents);
}

QJsonObject RouletteScreen::_spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                                          const QString& key) const {
    // Takes the spot id apart again into the type and selection that stage_spot joined with
    // spot_id.
    const RouletteLayout::Spot s = RouletteLayout::parse_spot(spot);
    return RouletteLayout::build_bet_payload(round_uuid, s.type, s.selection, cents, key);
}

// ---------------------------------------------------------------------------
// What the table and the bar show

void RouletteScreen::_refresh_table() {
    if (!_table || !ledger) return;
    // Read once and shared with the status line, so both show the same bets.
    const QList<LedgerEntry> entries = _round_entries();
    const StakingController::PlacedLook look = _look_placed(entries);
    // Within a round a grown stake is the server's confirmation of a bet.
    if (!look.new_round)
        for (const QString& spot : look.grew) {
            _table->flash(spot);
            ++confirm_fx_count;
        }
    // Stakes confirmed and stakes still on the slip are handed over separately. These are plain
    // fields, so the table must be told to repaint.
    _table->placed = look.placed;
    _table->staged = _staged_by_spot();
    _table->update();

    _refresh_status(entries);
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

void RouletteScreen::_refresh_status(const QList<LedgerEntry>& entries) {
    // The multipliers are looked up at each refresh, so the hint follows the payouts that
    // _on_round_changed applied.
    _show_status(entries, QStringLiteral("Tap a number, or a line / corner between numbers for split %1\u00d7, street %2\u00d7, "
                                "corner %3\u00d7, six line %4\u00d7 \u00b7 Rules for all bets")
                     .arg(RouletteLayout::mult_text(RouletteLayout::SPLIT), RouletteLayout::mult_text(RouletteLayout::STREET),
                          RouletteLayout::mult_text(RouletteLayout::CORNER), RouletteLayout::mult_text(RouletteLayout::LINE)));
}

// ---------------------------------------------------------------------------
// Round hooks

void RouletteScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    // The payouts and the layout follow the round before anything shows them.
    RouletteLayout::apply_round(new_round);
    BoardGameScreen::_on_round_changed(new_round, old_round);
}

// The plaque shows limits and payouts, which may differ from those of the round before.
void RouletteScreen::_show_round(const RoundRecord&) { _place_plaque(); }

void RouletteScreen::_redraw_board() { _table->update(); }

QPointF RouletteScreen::_stack_anchor(const QString& spot) const { return _table->spot_global_center(spot); }

void RouletteScreen::_on_phase_changed(RoundPhase::Phase p) {
    // A phase can arrive before the interface is built; nothing is there to show it yet.
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    _table->locked = closed;
    // Clears the hover as betting closes, so the plaque goes back from its invitation to place a
    // chip to the limits.
    if (closed) _table->set_hover_spot(QString());
    _table->update();
    // The closed state may be reported more than once in a round; the lock lets the wheel start
    // for the first report alone. While betting is open the lock is not even asked.
    if (closed && _lock_round_once()) {
        ++wheel_starts;
        _wheel->start_spin();
    }
    _place_plaque();
    _finish_phase_change(p);
}

void RouletteScreen::_on_result(const ResultRecord& result, bool is_live) {
    const int n = RouletteLayout::num(result.code);
    // Turns away a code that cannot be read as well as a number this wheel has no pocket for,
    // before any reveal state is touched.
    if (n < 0 || RouletteLayout::pocket_index(n) < 0) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    // Only a live result counts as fresh here, for the landing time too.
    const bool fresh = is_live && _is_fresh(result, FRESH_MS);
    if (!_may_reveal(result, key, is_live, fresh, _wheel->state == RouletteWheel::State::SPINNING)) return;

    // Comes before _land, which compares its own key with the one of the reveal in progress.
    const bool has_bets = _begin_reveal(result, key, RESERVE_S);
    // A live result on time lands at the normal pace. A late one takes LATE_LAND_S, and so does
    // one that is not live, since fresh is then false.
    const double seconds = (is_late_result(result) || !fresh) ? LATE_LAND_S : NORMAL_LAND_S;
    _land(n, key, result.round_number, has_bets, seconds);
}

// The key is taken by value: the coroutine keeps its own copy across the wait, while a reference
// could outlive the caller's string.
QCoro::Task<> RouletteScreen::_land(int n, QString key, qint64 round_number, bool has_bets, double seconds) {
    QPointer<RouletteScreen> self(this);
    QPointer<RouletteWheel> wheel(_wheel);
    const RollOutcome outcome = co_await wheel->land_on(n, seconds);
    // The pointer is tested before _left, which may not be read once the screen is gone.
    if (!self || _left) co_return;
    // Another reveal may have begun during the wait. Its draw is then not this landing's to end,
    // so both calls of _end_reveal_draw depend on this.
    const bool current = key == _reveal_key;
    // A newer landing, a cancel or a void came first: no winner, no chips.
    if (outcome != RollOutcome::Landed || !wheel || wheel->highlight != n) {
        if (current) _end_reveal_draw(false);
        co_return;
    }
    ++landings;
    // Set after the wait, so the felt does not give the number away while the ball is still
    // moving.
    _table->winning = n;
    _table->update();
    _sound(QStringLiteral("impact"));
    _banner->present(round_number, n, has_bets);
    if (current) _end_reveal_draw(true);
    // The token takes off from the winning pocket, so its start is worked out now, with the wheel
    // where the landing left it.
    _fly_result_token(n, key, _to_window(_wheel, _wheel->pocket_point(n)), _wheel_center_window(),
                      QStringLiteral("ball_bounce"));
    // Outside bets lose on 0 and 00 too.
    _collect_stakes(_wheel_center_window(), [n](const QString& spot) { return RouletteLayout::wins(spot, n); });
}

void RouletteScreen::_show_newest_at_rest(const QJsonArray& rows) {
    // A wheel that already has a ball or is not idle is left alone, so loading the history cannot
    // disturb a spin or a landing.
    if (rows.isEmpty() || _wheel->has_ball() || _wheel->state != RouletteWheel::State::IDLE) return;
    const int n = RouletteLayout::num(ResultRecord::parse(rows.first()).code);
    if (n < 0 || RouletteLayout::pocket_index(n) < 0) return;
    // A freshly opened screen shows the last ball lying in its pocket, unlit.
    _wheel->ball_rel = RouletteLayout::pocket_angle(n);
    _wheel->ball_radius = RouletteWheel::POCKET;
    _wheel->update();
}

QPointF RouletteScreen::_win_origin() const {
    const int n = _table->winning;
    // 0 is a winning number like the others, so a negative value is what stands for no winner; the
    // flight then starts from the wheel's centre.
    return n >= 0 ? _to_window(_wheel, _wheel->pocket_point(n)) : _wheel_center_window();
}

// -1 and not 0, which would light the zero pocket.
void RouletteScreen::_winner_goes_dark() { _table->winning = -1; }

// ---------------------------------------------------------------------------
// Dialogs and the history detail

Modal* RouletteScreen::open_rules() {
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    QList<QPair<QString, QString>> rows;
    QStringList pays;
    // Names and payouts go into two lists filled in step, so the payout at an index belongs to the
    // row at the same index.
    for (const RouletteLayout::RuleRow& r : RouletteLayout::rules()) {
        rows.append({r.name, r.how});
        pays.append(r.pays);
    }
    const QString title = (RouletteLayout::american() ? QStringLiteral("American") : QStringLiteral("European")) +
                          QStringLiteral(" Roulette rules");
    // arg applies to the second literal alone, since a member call binds tighter than +. A percent
    // sign in the zero rule's text is therefore left as it is.
    const QString footer =
        RouletteLayout::zero_rule() +
        QStringLiteral(" Payouts are total return (stake included). Limits %1 \u2013 %2 per bet. Results come from the "
                       "server's Fair draw; points are virtual and non-redeemable.")
            .arg(Points::format(lo), Points::format(hi));
    return _open_rules(title, RULES_WIDTH, rows, 250, footer, 14, pays);
}

QString RouletteScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // The time follows the colour with nothing between them, so when must bring its own separator.
    return QStringLiteral("Round #%1  \u00b7  %2 %3%4")
        .arg(entry.round_number)
        .arg(RouletteLayout::code(entry.number), RouletteLayout::color(entry.number), when);
}

// ---------------------------------------------------------------------------
// Readers and small doors

QString RouletteScreen::plaque_text() const { return _plaque_label ? _plaque_label->text() : QString(); }
QString RouletteScreen::title_text() const { return _title; }

// In window coordinates, the common ground for flights that start or end at the wheel.
QPointF RouletteScreen::_wheel_center_window() const { return _to_window(_wheel, _wheel->center()); }
