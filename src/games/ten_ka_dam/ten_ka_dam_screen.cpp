/*
 * Builds the widgets of the ten-number game and keeps them in step with the slip, the ledger, the
 * round and the results. A press on a tile stages a spot in the slip, and the slip's change signal
 * leads back to _refresh_table, which recomputes the tiles, side list, totals and controls from
 * the current data rather than patching them. A fresh live result takes a longer path: the banner
 * rolls, the table follows it with a spotlight, and the ball then flies to a slot held in the
 * history row. While that banner rolls, _winner withholds the number, so a refresh in between does
 * not give the draw away. _reveal_round and _reveal_key tie these steps to one result.
 */
#include "games/ten_ka_dam/ten_ka_dam_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "core/ten_ka_dam_rules.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/pieces/gullak_meter.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/ten_ka_dam/ka_dam_table.h"
#include "games/ten_ka_dam/number_tile.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

// Coroutines here hold a QPointer to the screen and return as soon as it is
// gone after a wait.

namespace {


const QColor FRAME_TOP(0x0b1030);
const QColor FRAME_BOTTOM(0x05060f);
constexpr int FRAME_MARGIN = 12;
// The offline banner hangs this far below the top of the table.
constexpr int BANNER_TOP = 8;
const QColor SOFT_TEXT(0xc5d0ea);

constexpr int VIBRATE_STAGE_MS = 15;
constexpr int VIBRATE_WIN_MS = 80;
constexpr int GOLD_BURST = 46;
constexpr int SPARK_BURST = 20;
constexpr int CONFETTI_BURST = 70;

// One navy for the panels at an opacity the caller picks, so bars differ only in how much of the
// frame shows through.
QColor panel_fill(double alpha) { return QColor::fromRgbF(0.03f, 0.05f, 0.16f, float(alpha)); }

KitPanel* panel(double fill_alpha, int radius, const QColor& border, int margin) {
    return BarPanel::make(panel_fill(fill_alpha), radius, border, margin);
}

}  // namespace

// Creates no widgets: the widget pointers stay null until _build_game_ui runs, which is why
// methods that can be called earlier test them first.
TenKaDamScreen::TenKaDamScreen(QWidget* parent) : BoardGameScreen(TenKaDamRules::SLUG, parent) {}

// The alive flag is cleared before any teardown, so code that shares it can tell that the screen
// is going away.
TenKaDamScreen::~TenKaDamScreen() {
    *_alive = false;
    // The call names its class because virtual dispatch in a destructor no longer follows the
    // usual path. It is skipped when the screen has already left or never became ready, so the
    // exit work is not repeated or run on a half-built screen.
    if (!_left && is_ready()) NumberGameScreen::_exit_tree();
}

// Null before the table is built and for a number without a tile, so callers check the result
// before using it.
NumberTile* TenKaDamScreen::tile(int n) const { return _table ? _table->tiles.value(n) : nullptr; }

// ---------------------------------------------------------------------------
// Construction

void TenKaDamScreen::_build_game_ui() {
    setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    // The slip has to exist before the connect and the _refresh_table call below, as both use it
    // without a null check.
    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(8);
    column->addWidget(_build_top_bar());
    column->addWidget(_build_history_strip());
    column->addWidget(_build_body(), 1);
    column->addWidget(_build_bottom_bar());

    // Has to run before the connects that follow, which need _banner as their sender.
    _build_overlays();
    connect(_banner, &ResultReveal::cycle, this, &TenKaDamScreen::_on_banner_cycle);
    connect(_banner, &ResultReveal::finished, this, &TenKaDamScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &TenKaDamScreen::_on_settlement_shown);

    connect(_slip, &BetSlip::changed, this, &TenKaDamScreen::_refresh_table);
    _refresh_table();
    // A phase change that came before the bars were built was dropped by the _phase_label check,
    // so the current phase is applied here by hand.
    _on_phase_changed(phase);
    _prewarm_later();
}

QWidget* TenKaDamScreen::_build_top_bar() {
    KitPanel* bar = panel(0.92, 18, KitPaint::with_alpha(UiKit::GOLD, 0.35), 10);
    KitBox* row = BarPanel::row_in(bar, 12);
    _add_back_button(row, 52, 18, 110);
    _add_brand(row, 46, 12, QStringLiteral("10 KA DAM"), 26);
    _add_round_info(row, 17, 13, 13);
    _add_ring_and_phase(row, 62, 18, 170);
    _add_gullak_and_balance(row, 22);
    return bar;
}

QWidget* TenKaDamScreen::_build_history_strip() {
    KitPanel* strip = panel(0.7, 16, KitPaint::with_alpha(Qt::white, 0.06), 8);
    KitBox* row = BarPanel::row_in(strip, 10);
    row->add(UiKit::label(QStringLiteral("LAST 10"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &TenKaDamScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row, IDLE_DETAIL);
    return strip;
}

QWidget* TenKaDamScreen::_build_body() {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // The box handles no pointer input; the table's tiles do.
    _table = new KaDamTable;
    _board_box = _boxed(_table);
    _board_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (NumberTile* t : std::as_const(_table->tiles)) {
        const int n = t->number;
        // Uses pressed, not clicked, so the chip is staged as the finger goes down and sliding off
        // the tile does not cancel it. The number is captured by value because the loop variable
        // is gone when the signal fires.
        connect(t, &QAbstractButton::pressed, this, [this, n]() { stage_number(n); });
    }

    _build_connection_banner(_board_box);

    // The table takes all the spare width; the side panel, with stretch 0, keeps to its own size,
    // at least SIDE_MIN_W.
    row->addWidget(_board_box, 1);
    row->addWidget(_build_side_panel(), 0);
    return body;
}

QWidget* TenKaDamScreen::_build_side_panel() {
    _side = panel(0.85, 20, KitPaint::with_alpha(Qt::white, 0.08), 12);
    _side->setMinimumWidth(SIDE_MIN_W);
    _side->content()->setSpacing(8);
    _side->add(UiKit::label(QStringLiteral("THIS ROUND"), 13, UiKit::MUTED, true));

    _list_scroll = new QScrollArea;
    _list_scroll->setWidgetResizable(true);
    _list_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list_scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(0, 0, 0, 0);
    holder_layout->setSpacing(0);
    _list = UiKit::vbox(4);
    _list->box()->setContentsMargins(0, 0, 0, 0);
    holder_layout->addWidget(_list);
    // The stretch under the list takes up the free height, so a few rows stay together at the top
    // instead of spreading over the scroll area.
    holder_layout->addStretch(1);
    _list_scroll->setWidget(holder);
    UiKit::keep_scrollable(_list_scroll);
    _side->add(_list_scroll, 1);

    _totals = UiKit::label(QString(), 14, SOFT_TEXT);
    _totals->setWordWrap(true);
    _side->add(_totals);

    KitBox* buttons = UiKit::hbox(6);
    buttons->box()->setContentsMargins(0, 0, 0, 0);
    // Made without text; _refresh_sound_caption fills it in below, so the wording lives in one
    // place.
    _sound_btn = new GlossButton(QString(), GlossButton::Look::GHOST, 44, 14);
    connect(_sound_btn, &QAbstractButton::clicked, this, &TenKaDamScreen::toggle_sound);
    buttons->add(_sound_btn, 1);
    _fair_btn = new GlossButton(QStringLiteral("Fairness"), GlossButton::Look::GHOST, 44, 14);
    connect(_fair_btn, &QAbstractButton::clicked, this, &TenKaDamScreen::open_fairness);
    buttons->add(_fair_btn, 1);
    _side->add(buttons);
    _refresh_sound_caption();

    _info = UiKit::label(QString(), 12, UiKit::MUTED);
    _info->setWordWrap(true);
    _side->add(_info);
    return _side;
}

QWidget* TenKaDamScreen::_build_bottom_bar() {
    KitPanel* bar = panel(0.92, 20, KitPaint::with_alpha(UiKit::GOLD, 0.3), 8);
    KitBox* row = BarPanel::row_in(bar, 10);

    _chip_row = new ChipRow(4);
    row->add(_chip_row, 0, Qt::AlignVCenter);
    row->add_stretch();

    _add_slip_buttons(row, 58, 18, 76, false);
    _add_stake_and_place(row, 12, 26, 100, 66, 24);
    return bar;
}

// ---------------------------------------------------------------------------
// Layout

void TenKaDamScreen::_place_connection_banner() { _center_connection_banner(_board_box, BANNER_TOP); }

// ---------------------------------------------------------------------------
// Staging

void TenKaDamScreen::stage_number(int n) {
    // Behind the performance overlay's switch like the other developer
    // traces (it is only ever on in developer builds): a line per tap floods
    // the console otherwise.
    const Fx* fx = Fx::instance();
    if (fx && fx->perf_overlay_on()) {
        ++input_traces;
        qDebug().noquote() << QStringLiteral("TVINPUT number %1 chip %2 phase %3")
                                  .arg(n)
                                  .arg(chosen_chip())
                                  .arg(int(phase));
    }
    // Comes before the checks, so a tap puts the banner away even when no chip is chosen and
    // nothing gets staged.
    if (_banner) _banner->dismiss(true);
    if (!TenKaDamRules::is_valid_number(n) || !_has_chip()) return;
    NumberTile* t = tile(n);
    // A refusal ends here with the tile's reject effect; sound, vibration and the flying chip
    // belong to a successful stage only. A missing tile drops just the tile's own effects, not the
    // staging.
    if (!_stage_spot(TenKaDamRules::spot_id(n))) {
        if (t) t->reject();
        return;
    }
    _sound(QStringLiteral("chip_tap"));
    _vibrate(VIBRATE_STAGE_MS);
    if (t) t->bounce();
    _fly_chip(n);
}

void TenKaDamScreen::_fly_chip(int n) {
    NumberTile* t = tile(n);
    if (Fx::motion_reduced() || !Fx::instance() || !t || !_table) return;
    ChipButton* from = _chosen_chip_button();
    if (!from) return;
    QWidget* layer = _table->fx_layer;
    // The chip button and the tile have different parents, so both points go through window
    // coordinates into those of the effects layer, where the chip is drawn.
    const QPointF a = _to_layer(layer, _to_window(from, QRectF(from->rect()).center()));
    const QPointF b = _to_layer(layer, _to_window(t, t->staged_base()));
    // Counts only the flights that _fly_chip_face reports as started.
    if (_fly_chip_face(layer, a, b, STAGE_CHIP_PX, STAGE_FLIGHT_S)) ++chip_flights;
}

void TenKaDamScreen::_on_bets_out(const QList<BetSlip::Row>& staged) {
    for (const BetSlip::Row& r : staged)
        if (NumberTile* t = tile(TenKaDamRules::number_of_spot(r.spot))) {
            t->set_pending(true);
            // Remembered so that _on_bets_back stops exactly the tiles set pulsing here, whatever
            // the slip holds by then. The list keeps QPointers, so a tile deleted in the meantime
            // reads as null.
            _pulsing.append(t);
        }
    _refresh_table();
}

void TenKaDamScreen::_on_bets_back() {
    for (const QPointer<NumberTile>& t : std::as_const(_pulsing))
        if (t) t->set_pending(false);
    _pulsing.clear();
}

void TenKaDamScreen::_show_refused(const QString& spot) {
    if (NumberTile* t = tile(TenKaDamRules::number_of_spot(spot))) t->reject();
}

QList<qint64> TenKaDamScreen::_chip_values(qint64 min_cents, qint64 max_cents) const {
    return TenKaDamRules::chip_values(min_cents, max_cents);
}

QJsonObject TenKaDamScreen::_spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                                          const QString& key) const {
    // Turns the spot id back into its number, the reverse of the spot_id call in stage_number.
    return TenKaDamRules::build_bet_payload(round_uuid, TenKaDamRules::number_of_spot(spot), cents, key);
}

QString TenKaDamScreen::_key_prefix() const { return TenKaDamRules::KEY_PREFIX; }

void TenKaDamScreen::toggle_sound() {
    // With no Sfx the sound counts as on, so the toggle then writes false. The caption is read
    // back from Sfx afterwards instead of from the value just written, so it shows the state Sfx
    // reports.
    const bool on = Sfx::instance() ? Sfx::instance()->sound_on() : true;
    if (AppConfig* config = AppConfig::instance()) config->set_pref(QStringLiteral("sound"), !on);
    _refresh_sound_caption();
}

void TenKaDamScreen::_refresh_sound_caption() {
    if (!_sound_btn) return;
    const bool on = Sfx::instance() ? Sfx::instance()->sound_on() : true;
    _sound_btn->setText(on ? QStringLiteral("Sound on") : QStringLiteral("Sound off"));
}

// ---------------------------------------------------------------------------
// The table, the side list and the bars

int TenKaDamScreen::_winner() const {
    // 0 stands for "no winner to show"; _refresh_table relies on this when it tests winner > 0
    // before dimming tiles.
    if (round.is_empty()) return 0;
    // The result may already be stored while the banner is still rolling towards it. Without this
    // test, any refresh in that time, such as one caused by staging a chip, would light the
    // winning tile early.
    if (_banner && _banner->is_rolling() && _reveal_round == round.uuid) return 0;
    const ResultRecord result = result_for(round.uuid);
    if (!result.has_outcome) return 0;
    const int n = result.number();
    return TenKaDamRules::is_valid_number(n) ? n : 0;
}

void TenKaDamScreen::_refresh_table() {
    // Slip, ledger and result events can all lead here, so a call before the table or ledger
    // exists does nothing.
    if (!_table || !ledger) return;
    ++table_refreshes;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    // Gives the placed stake per number, and in grew the numbers whose placed stake has risen;
    // those get the confirm flash.
    const NumberLook look = _by_number(_look_placed(entries), &TenKaDamRules::number_of_spot);
    const QMap<int, qint64>& placed_now = look.placed;
    for (const int n : look.grew) {
        if (NumberTile* t = tile(n)) t->confirm();
        ++confirm_fx_count;
    }

    const int winner = _winner();
    // With winner 7, tile 7 is highlighted and the other tiles are dimmed. With winner 0, no tile
    // is either.
    for (NumberTile* t : std::as_const(_table->tiles)) {
        const int n = t->number;
        t->set_state(_slip->stake_for(TenKaDamRules::spot_id(n)), placed_now.value(n, 0), winner == n,
                     winner > 0 && winner != n);
    }
    _table->set_payout(_multiplier_known() ? TenKaDamRules::multiplier_label(multiplier) : QString());

    _refresh_side(entries);
    // Shows what is staged in the slip; chips already placed are summed separately in
    // _refresh_side.
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
    _refresh_info();
}

// Makes one pass over the round's entries for both the rows and the sums, then rebuilds the row
// widgets only if the rows differ from those on show. The totals text is set on each call.
void TenKaDamScreen::_refresh_side(const QList<LedgerEntry>& entries) {
    QList<QStringList> rows;
    qint64 placed = 0;
    // One number wins: the most the round can pay is the best single
    // number's return, its bets together.
    QMap<int, qint64> pays_if_wins;
    for (const LedgerEntry& e : entries) {
        const QString state = e.state_text();
        // A state without an entry in STATE_MARKS shows its own name.
        const QString mark = STATE_MARKS.value(state, state);
        // The fourth field is the raw state. It is not shown as text but picks the mark's colour
        // below, and side_rows cuts it off.
        rows.append({QStringLiteral("No. %1").arg(e.spot), Points::format(e.cents), mark, state});
        // A rejected bet stays in the list, so the player sees its mark, but adds nothing to the
        // sums.
        if (e.state == LedgerEntry::State::REJECTED) continue;
        placed += e.cents;
        pays_if_wins[TenKaDamRules::number_of_spot(e.spot)] += TenKaDamRules::potential_return(e.cents, multiplier);
    }
    qint64 pays = 0;
    // Takes the largest sum, not the total. If number 4 has bets returning 900 and 1800 and number
    // 7 one returning 2000, the sums are 2700 and 2000, and pays becomes 2700.
    for (const qint64 v : std::as_const(pays_if_wins)) pays = std::max(pays, v);

    // The count test matters on the first call with no bets: both row lists are empty and equal,
    // yet the "No bets yet" label still has to be made.
    if (rows != _side_rows || _list->box()->count() == 0) {
        _side_rows = rows;
        while (QLayoutItem* item = _list->box()->takeAt(0)) {
            // Hidden at once: the old rows must not show until they are deleted.
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            // takeAt hands the layout item to the caller, and deleting the item does not delete
            // its widget, so the widget needs its own deleteLater above.
            delete item;
        }
        if (rows.isEmpty()) {
            _list->add(UiKit::label(QStringLiteral("No bets yet"), 14, UiKit::MUTED));
        } else {
            for (const QStringList& r : std::as_const(rows)) {
                KitBox* line = UiKit::hbox(6);
                line->box()->setContentsMargins(0, 0, 0, 0);
                line->add(UiKit::label(r[0], 15, UiKit::TEXT, true), 1);
                line->add(UiKit::label(r[1], 15, SOFT_TEXT));
                line->add(UiKit::label(r[2], 14, UiKit::status_color(r[3]), true));
                _list->add(line);
            }
        }
    }

    QStringList lines;
    if (placed > 0) {
        // The return waits for the round's multiplier.
        lines << (_multiplier_known()
                      ? QStringLiteral("Placed %1 \u00b7 win pays %2").arg(Points::format(placed), Points::format(pays))
                      : QStringLiteral("Placed %1").arg(Points::format(placed)));
    }
    // These lines are added even when nothing is placed, so the label may hold only them, or be
    // empty when there are none.
    lines << _sending_lines(entries);
    _totals->setText(lines.join(QLatin1Char('\n')));
}

bool TenKaDamScreen::_multiplier_known() const {
    // The multiplier is text, so it is tried out on 100 cents: "9" gives 900 and counts as known,
    // while "0" gives 0 and does not. Empty text stops at the first test.
    return !multiplier.isEmpty() && Points::multiply(100, multiplier) > 0;
}

void TenKaDamScreen::_refresh_info() {
    if (!_info) return;
    // Each sentence that needs the round's values waits for them, so an
    // unknown round never reads as a payout of 0 or limits of 0.
    QStringList parts;
    if (_multiplier_known())
        parts << QStringLiteral("Winning number pays %1\u00d7 stake.").arg(TenKaDamRules::multiplier_label(multiplier));
    // Both limits must be above 0, as the sentence names them together.
    if (min_cents > 0 && max_cents > 0)
        parts << QStringLiteral("Limits %1\u2013%2 per number.").arg(Points::format(min_cents), Points::format(max_cents));
    parts << QStringLiteral("Virtual points, not redeemable.");
    _info->setText(parts.join(QLatin1Char(' ')));
}

// ---------------------------------------------------------------------------
// Round hooks

void TenKaDamScreen::_show_round(const RoundRecord&) {
    if (_banner && _banner->is_rolling()) _banner->shorten();
}

void TenKaDamScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label) return;
    // The return value of _show_phase decides whether the round is locked on this change.
    if (_show_phase(p)) _lock_round_once();
    // A rolling banner keeps the table dimmed and the winner hidden, so it is cut short once the
    // phase takes bets again.
    if (RoundPhase::accepts_bets(p) && _banner && _banner->is_rolling()) _banner->shorten();
    _finish_phase_change(p);
}

void TenKaDamScreen::_on_result(const ResultRecord& result, bool is_live) {
    const int n = result.number();
    // A result without a valid number changes nothing here, not even the table.
    if (!TenKaDamRules::is_valid_number(n)) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    // Only a live, recent result that has not been animated yet gets a reveal. Old results and
    // repeats go straight to the refresh below.
    if (is_live && _is_fresh(result, FRESH_MS) && !_animated.contains(key)) {
        // Noted before the reveal starts, so the same result delivered again cannot start a second
        // one.
        _animated.insert(key);
        const QString& uuid = result.round_uuid;
        const bool has_bets = _round_has_bets(uuid);
        // An earlier round's win waits no longer than the next reveal.
        _show_pending_win();
        // Has to be set before the refresh at the end, because _winner compares it with the
        // current round to know whose result to hold back.
        _reveal_round = uuid;
        _reveal_key = key;
        // Holds the result's place in the history until the flying ball lands, for at most
        // RESERVE_S seconds.
        _history->reserve(key, RESERVE_S);
        _table->set_dim(true);
        ++reveals_started;
        _banner->reveal(result.round_number, n, has_bets, is_late_result(result));
    }
    _refresh_table();
}

void TenKaDamScreen::_on_banner_cycle(int n, bool final) {
    _table->set_spotlight(n, final);
    // Passing numbers only move the spotlight; the refresh and the flight wait for the number the
    // banner lands on.
    if (!final) return;
    _refresh_table();
    _fly_result_ball(n);
}

void TenKaDamScreen::_fly_result_ball(int n) {
    const QString key = _reveal_key;
    // Without a key, or once the reservation has ended, there is no slot left to land in and so no
    // flight.
    if (key.isEmpty() || !_history->is_reserved(key)) return;
    NumberTile* t = tile(n);
    if (Fx::motion_reduced() || !t) {
        // With no flight to end the wait, the slot is released at once; otherwise the result would
        // stay held back until the reservation ran out.
        _history->release(key);
        _history->settle_first();
        return;
    }
    ++flights_started;
    // Takes the tile's current ball diameter, so the flying ball starts at the size of the one it
    // seems to leave.
    auto* ball = new MiniBall(n, t->ball_diameter(), true);
    ball->palette = QStringLiteral("kadam");
    const QPointF from = _table->ball_global_center(n);
    const QPointF mid = _to_window(_table, QRectF(_table->rect()).center());
    GameFx::fly_to_history(_fx_layer, ball, from, mid, _history, key);
}

void TenKaDamScreen::_on_banner_finished() {
    // Dimming and spotlight last for the whole reveal and are lifted together here, whether the
    // banner ran its full length or was shortened.
    _table->set_dim(false);
    _table->clear_spotlight();
    _release_reveal();
}

void TenKaDamScreen::_show_newest_at_rest(const QJsonArray&) { _refresh_table(); }

void TenKaDamScreen::_on_settlement_shown(qint64 stake_cents, qint64 payout_cents) {
    const int n = _banner->revealed_number;
    // The banner's number may have no tile, so the effects tied to a tile depend on this; the
    // sounds do not.
    const bool on_table = TenKaDamRules::is_valid_number(n) && tile(n);
    if (payout_cents <= 0) {
        _sound(QStringLiteral("lose"));
        // The losing tile effect needs a stake: a round the player sat out moves no tile.
        if (stake_cents > 0 && on_table) tile(n)->nudge(LOSE_POP, LOSE_POP_S);
        return;
    }
    _sound(QStringLiteral("win"));
    _vibrate(VIBRATE_WIN_MS);
    Fx* fx = Fx::instance();
    if (on_table && fx) {
        QWidget* layer = _table->fx_layer;
        // The bursts use the table's own effects layer and ball_center; the coins below cross the
        // screen to the balance, so they use _fx_layer and ball_global_center. Swapping the two
        // would put the effects in the wrong place.
        const QPointF at = _table->ball_center(n);
        fx->burst(layer, at, QStringLiteral("gold"), GOLD_BURST);
        fx->burst(layer, at, QStringLiteral("sparks"), SPARK_BURST);
        // Confetti falls from the middle of the layer's top edge, not from the ball, and only from
        // HIGH quality upwards.
        if (fx->quality >= Fx::HIGH)
            fx->burst(layer, QPointF(layer->width() / 2.0, 0), QStringLiteral("confetti"), CONFETTI_BURST);
    }
    // Without a tile the coins start from the middle of the table, so a win still shows its payout
    // flying to the balance.
    const QPointF origin = on_table ? _table->ball_global_center(n) : _to_window(_table, QRectF(_table->rect()).center());
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
}

// ---------------------------------------------------------------------------
// Fairness and the history detail

QString TenKaDamScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // The time text follows the number directly, so it has to bring its own separator. It is
    // filled in last, so a percent sign in it cannot be taken for a placeholder.
    return QStringLiteral("Round #%1  \u00b7  winning %2%3").arg(entry.round_number).arg(entry.number).arg(when);
}

// ---------------------------------------------------------------------------
// Readers for tests and tools

QString TenKaDamScreen::totals_text() const { return _totals ? _totals->text() : QString(); }
QString TenKaDamScreen::info_text() const { return _info ? _info->text() : QString(); }
QList<QStringList> TenKaDamScreen::side_rows() const {
    // Mirrors the label that the list shows when there are no rows.
    if (_side_rows.isEmpty()) return {{QStringLiteral("No bets yet")}};
    QList<QStringList> out;
    for (const QStringList& r : _side_rows) out.append(r.mid(0, 3));
    return out;
}

// ---------------------------------------------------------------------------
// Small doors

