/*
 * Joins the round records coming from the base screen to the felt widget: it decides when a joker
 * appears, when a result is dealt card by card and when the old cards leave. _on_tick drives
 * _update_felt, which shows a joker or asks for a clear first; _on_result starts the table's deal,
 * and the table's matched signal brings control back to _on_matched for the banner, token and
 * stakes. The _deal_ fields carry the result across that gap. _busy, _hold_until_ms and the
 * table's own state keep the next joker from cutting into a clear, a finished deal or a late
 * result.
 */
#include "games/andar_bahar/andar_bahar_screen.h"

#include "core/andar_bahar_rules.h"
#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "games/andar_bahar/andar_bahar_table.h"
#include "games/cards/card_atlas.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/kit/screen/status_line.h"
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
#include <QJsonArray>
#include <QResizeEvent>

namespace {

using R = AndarBaharRules;

const QColor FRAME_TOP(0x1c0730);
const QColor FRAME_BOTTOM(0x07020d);
constexpr int FRAME_MARGIN = 12;
const QColor ROOM_TOP(0x2a0d4a);
const QColor ROOM_BOTTOM(0x07030f);
const QColor BAR_FILL = QColor::fromRgbF(0.1f, 0.04f, 0.2f, 0.92f);
const QColor STRIP_FILL = QColor::fromRgbF(0.08f, 0.03f, 0.16f, 0.6f);
constexpr int STATUS_LINES = 3;
const QString PALETTE = QStringLiteral("andar_bahar");
const QString NONE = QStringLiteral("\u2014");

// Gives the history row its way from a side's code to a ball number. The numbers have to stay
// inside the 1 to 2 range that _build_history_strip sets on the same row.
QHash<QString, int> side_numbers() {
    QHash<QString, int> m;
    for (const QString& s : R::SIDES) m.insert(s, R::side_number(s));
    return m;
}

}  // namespace

AndarBaharScreen::AndarBaharScreen(QWidget* parent) : RulesBoardScreenOf(R::SLUG, parent) {
    _detail_seconds = DETAIL_S;
    _palette = PALETTE;
}

AndarBaharScreen::~AndarBaharScreen() {
    *_alive = false;
    // The exit work runs here, while this class's members still exist; in a base destructor they
    // would already be gone. It is skipped when _left is set or the screen never became ready.
    if (!_left && is_ready()) AndarBaharScreen::_exit_tree();
}

void AndarBaharScreen::_cancel_view() {
    if (_table) _table->clear_cards(false);
}

void AndarBaharScreen::_void_view() {
    if (_table) _table->clear_cards();
}

// Local ticks for the hold after a match. Compare them with _hold_until_ms and nothing else: the
// age of a pending round is taken from clock.now_ms(), which is on another scale.
qint64 AndarBaharScreen::_local_ms() const {
    const Clock* c = Clock::instance();
    return c ? c->ticks_msec() : 0;
}

// ---------------------------------------------------------------------------
// Construction

void AndarBaharScreen::_build_game_ui() {
    QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    // The deck is painted while the screen lives; the felt bakes the card
    // back into its picture, so it bakes again once the deck is there.
    _atlas = new CardAtlas(this);
    _add_casino_backdrop(content, ROOM_TOP, ROOM_BOTTOM);

    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(6);
    column->addWidget(_make_top_bar(BAR_FILL, KitPaint::with_alpha(UiKit::GOLD, 0.45), QStringLiteral("ANDAR BAHAR")));
    column->addWidget(_build_history_strip());

    // The table fills the body and takes its taps; a body transparent to the
    // pointer would hide the table from hit-testing as well.
    _table = new AndarBaharTable;
    // A pointer into the table, not a copy: stakes put in or taken out through _settling are the
    // ones the felt paints, and _show_joker's clearing of the map is seen through it too.
    _settling = &_table->settling;
    _board_box = _boxed(_table);
    column->addWidget(_board_box, 1);
    _board_box->installEventFilter(this);
    _build_connection_banner(_board_box);
    column->addWidget(_build_bottom_bar());

    // The table's picture names whether the atlas is there; a table kept
    // from an earlier opening need not be painted again for it.
    connect(_atlas, &CardAtlas::ready_to_draw, _table, qOverload<>(&QWidget::update));
    connect(_table, &AndarBaharTable::side_pressed, this, &AndarBaharScreen::stage_side);
    // matched comes when the last card lands and starts the reveal; deal_finished follows later
    // and only brings stakes, status and buttons up to date.
    connect(_table, &AndarBaharTable::matched, this, &AndarBaharScreen::_on_matched);
    connect(_table, &AndarBaharTable::deal_finished, this, &AndarBaharScreen::_refresh_table);

    // The banner shows from the first card: the deal is no draw it would hide.
    _finish_board_ui();
}

QWidget* AndarBaharScreen::_build_history_strip() {
    auto* history = new ResultHistoryRow;
    history->min_number = 1;
    history->max_number = 2;
    history->code_map = side_numbers();
    history->palette = PALETTE;
    history->ball_d = HISTORY_BALL;
    history->gap = HISTORY_GAP;
    KitPanel* panel = _make_history_strip(history, STRIP_FILL, 0.2, [this]() { open_rules(); });
    _rules_btn->setMinimumWidth(84);
    if (_fair_btn) _fair_btn->setMinimumWidth(96);
    return panel;
}

QWidget* AndarBaharScreen::_build_bottom_bar() {
    auto* status = new StatusLine(STATUS_LINES);
    _status = status;
    // PLACE says its minimum per side.
    return _make_bottom_bar(BAR_FILL, status, [this]() { place_sides(); });
}

// ---------------------------------------------------------------------------
// Staging and the felt's stakes

void AndarBaharScreen::stage_side(const QString& side) {
    // The banner goes on any tap, even one that stages nothing. _stage_spot stands last in the
    // condition below, so it is not reached for an unknown side or without a chip, and the flash
    // and chip flight follow only a stake it accepted.
    if (_banner) _banner->dismiss(true);
    if (!R::is_side(side) || !_has_chip() || !_stage_spot(side)) return;
    _table->flash(side);
    _staged_feedback(_table, _table->chip_anchor(side), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

QCoro::Task<> AndarBaharScreen::place_sides() { return _place_with_minimum_per(QStringLiteral("side")); }

void AndarBaharScreen::_show_refused(const QString& spot) {
    if (_table) _table->flash(spot);
}

QList<qint64> AndarBaharScreen::_chip_values(qint64 min_cents, qint64 max_cents) const {
    if (min_cents <= 0) return {};
    return RulesBoardScreenOf::_chip_values(min_cents, max_cents);
}

// Reads the multiplier from the current round's details, so the text can change with the round: a
// multiplier text of 1.9 gives "1.9×", and an empty one gives a dash.
QString AndarBaharScreen::_pays(const QString& side) const {
    const QString m = R::multiplier_text(R::round_details(round), side);
    return m.isEmpty() ? NONE : m + QStringLiteral("\u00d7");
}

QString AndarBaharScreen::idle_status() const {
    return QStringLiteral("Tap ANDAR or BAHAR to place chips \u00b7 Andar pays %1, Bahar pays %2 \u00b7 Rules for details")
        .arg(_pays(R::ANDAR), _pays(R::BAHAR));
}

void AndarBaharScreen::_refresh_table() {
    if (!_table || !ledger) return;
    const QList<LedgerEntry> entries = _round_entries();
    const StakingController::PlacedLook look =
        _look_confirmed(entries, [this](const QString& spot) { _table->flash(spot); });
    // Both maps are replaced whole from the ledger and the slip, so a spot that no longer has a
    // stake vanishes without being removed by hand. They must be set before refresh() for the new
    // stacks to be shown.
    _table->placed = look.placed;
    _table->staged = _staged_by_spot();
    _table->refresh();

    _show_status(entries, idle_status());
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

// ---------------------------------------------------------------------------
// The felt between rounds

void AndarBaharScreen::_on_tick(qint64 close_ms, qint64 end_ms) {
    NumberGameScreen::_on_tick(close_ms, end_ms);
    _update_felt();
}

// Runs on each tick and decides what the felt shows between rounds. It does nothing while a clear
// is under way, because the cleared handler in _clear_then_show picks up the joker itself.
void AndarBaharScreen::_update_felt() {
    if (!_table || _busy || _table->clearing()) return;
    const QJsonObject game = R::round_details(round);
    _table->set_multipliers({{R::ANDAR, R::multiplier_text(game, R::ANDAR)},
                             {R::BAHAR, R::multiplier_text(game, R::BAHAR)}});
    const QJsonValue j = game.value(QStringLiteral("joker"));
    // Anything but a valid card code counts as no joker, and without a joker the felt is left as
    // it is further down.
    const QString joker = j.isString() && R::is_card(j.toString()) ? j.toString() : QString();

    const QString& prev = previous_round.uuid;
    // True while the previous round's joker still lies there, its result is unknown and its deal
    // has neither started nor finished. The felt is then held for that result instead of going to
    // the new round.
    const bool waits = !prev.isEmpty() && _table->joker_round() == prev && result_for(prev).is_empty() &&
                       !_table->dealing() && _table->dealt_round() != prev;
    // Milliseconds since the previous round ended. With STALE_DEAL_MS at 6000, a wait of 4500
    // keeps the old joker, while at 6000 the result is given up for the felt and the new joker may
    // come.
    const qint64 waited = waits ? clock.now_ms() - previous_round.ends_ms : 0;
    const QString caption = waits && _pending_shown > 0
                                ? QStringLiteral("ROUND #%1 \u00b7 RESULT PENDING").arg(previous_round.round_number)
                                : QString();
    // Compared first, since this runs on each tick and a refresh is needed only when the caption
    // changes.
    if (caption != _table->pending_text) {
        _table->pending_text = caption;
        _table->refresh();
    }

    // Round and card must both agree: two rounds in a row can have the same joker, and the second
    // must still replace the first.
    const bool on_felt = _table->joker_round() == round.uuid && _table->joker() == joker;
    if (joker.isEmpty() || on_felt || _table->dealing() || _local_ms() < _hold_until_ms ||
        (waits && waited < STALE_DEAL_MS))
        return;
    // On a bare felt the joker can drop at once; otherwise the old cards have to leave first.
    if (_table->cards().isEmpty() && _table->joker().isEmpty()) {
        _show_joker(joker, round.uuid);
        return;
    }
    _clear_then_show(round.uuid);
}

void AndarBaharScreen::_clear_then_show(const QString& round_uuid) {
    // Stops _update_felt from starting a second clear on the next tick. The handler is connected
    // before clear_cards() is called, so the signal it waits for cannot be missed.
    _busy = true;
    // One wake-up per clear; a screen gone meanwhile drops the connection.
    connect(
        _table, &AndarBaharTable::cleared, this,
        [this, round_uuid]() {
            // Released before the checks below. If the round has moved on meanwhile, nothing is
            // shown here, but the next tick finds the felt free and handles the new round.
            _busy = false;
            if (_left || round.uuid != round_uuid) return;
            // Read again from the round as it is now, because its details may have been updated
            // during the clear.
            const QJsonValue j = R::round_details(round).value(QStringLiteral("joker"));
            if (j.isString() && R::is_card(j.toString())) _show_joker(j.toString(), round_uuid);
        },
        Qt::SingleShotConnection);
    _table->clear_cards();
}

void AndarBaharScreen::_show_joker(const QString& card, const QString& round_uuid) {
    if (_table->joker_round() == round_uuid && _table->joker() == card) return;
    // Stakes of an earlier round leave with its cards. For example, stakes settling for round A
    // are dropped when the joker of round B appears, while those marked for the joker's own round
    // stay.
    if (_settling_round != round_uuid) {
        _table->settling.clear();
        _settling_round.clear();
    }
    const Fx* fx = Fx::instance();
    _table->set_joker(card, round_uuid, fx && fx->ambient_motion());
    ++jokers_shown;
}

// ---------------------------------------------------------------------------
// Round hooks

void AndarBaharScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    BoardGameScreen::_on_round_changed(new_round, old_round);
    // Read after the base hook has run, so it reflects the settling stakes that hook leaves. The
    // old round's id is what later lets _show_joker tell whose stakes they are; with none on the
    // felt the mark is empty.
    if (_table) _settling_round = _table->settling.isEmpty() ? QString() : old_round.uuid;
}

void AndarBaharScreen::_redraw_board() {
    if (_table) _table->refresh();
}

QPointF AndarBaharScreen::_stack_anchor(const QString& spot) const {
    return _to_window(_table, _table->chip_anchor(spot));
}

void AndarBaharScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label || !_table) return;
    const bool closed = _show_phase(p);
    // Set before the refresh below, because the pills, the shade over the zones and the caption
    // are painted from it.
    _table->locked = closed;
    // The lock only sounds: the deal waits for the result.
    _lock_round_once();
    _table->refresh();
    _finish_phase_change(p);
}

void AndarBaharScreen::_on_result(const ResultRecord& result, bool is_live) {
    if (!_table) return;
    const QString side = result.code;
    if (!R::is_side(side)) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    // The deal runs only for a live, fresh result: the table has no locked wait.
    if (!_may_reveal(result, key, is_live, _is_fresh(result, FRESH_MS), false)) return;

    _animated.insert(key);
    const QString& uuid = result.round_uuid;
    // Kept in members because _on_matched needs them when the last card lands, long after the
    // result passed in here may be gone. They must be complete before deal() is called: with
    // reduced motion the table emits matched inside that call.
    _deal_round = uuid;
    _deal_key = key;
    _deal_has_bets = _round_has_bets(uuid);
    _deal_number = result.round_number;
    _show_pending_win();
    _reveal_round = uuid;
    _reveal_key = key;
    _history->reserve(key, RESERVE_S);

    const QJsonObject deal = R::result_deal(result);
    // A deal needs its cards, this round's joker on the felt and a table that is neither dealing
    // nor clearing. In any other case the winner is named at once, without cards.
    if (!deal.isEmpty() && _table->joker_round() == uuid && !_table->dealing() && !_table->clearing()) {
        _reveal_drawing = true;
        _banner->begin(result.round_number, _deal_has_bets);
        ++deals_started;
        // A late result gets the shorter deal, so that the felt catches up with the round.
        _table->deal(deal.value(QStringLiteral("cards")).toArray(), uuid,
                     is_late_result(result) ? QStringLiteral("short") : QStringLiteral("normal"));
        return;
    }
    _banner->present(result.round_number, R::side_number(side), _deal_has_bets);
    // An empty winning_side makes _winner_point use the side's own spot, as no matching card lies
    // on the felt in this branch.
    _table->winning_side.clear();
    _table->refresh();
    _after_present(side, key);
}

void AndarBaharScreen::_on_matched(const QString& side, const QString&) {
    // A match from a deal other than the one in hand is ignored, as the _deal_ fields describe
    // another round.
    if (_table->dealt_round() != _deal_round) return;
    ++deals_matched;
    const bool wins = _deal_has_bets && _table->settling.value(side) > 0;
    _sound(wins ? QStringLiteral("win") : QStringLiteral("impact"));
    _banner->present(_deal_number, R::side_number(side), _deal_has_bets);
    // The finished deal stays in view for this long: a match at tick 50000 keeps _update_felt from
    // replacing the cards before tick 53600.
    _hold_until_ms = _local_ms() + HOLD_AFTER_MATCH_MS;
    _end_reveal_draw(true);
    _after_present(side, _deal_key);
}

void AndarBaharScreen::_after_present(const QString& side, const QString& key) {
    _fly_result_token(R::side_number(side), key, _winner_point(side),
                      _to_window(_table, QPointF(_table->rect().center())), QStringLiteral("card_land"));
    // The losing stakes go into the shoe; the winner's wait for the settlement.
    _collect_stakes(_table->shoe_global(), [&side](const QString& spot) { return spot == side; });
}

// The matching card if there was a deal, else the side's chip spot. The table clears winning_side
// with its cards, so the answer depends on when it is asked.
QPointF AndarBaharScreen::_winner_point(const QString& side) const {
    return _table->winning_side.isEmpty() ? _table->side_global_center(side) : _table->winning_card_global();
}

void AndarBaharScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    // Taken from the banner, so it works the same whether the result was dealt or presented at
    // once.
    const QString side = R::side_of_number(_banner->revealed_number);
    const QPointF origin = _winner_point(side);
    if (!_settlement_feedback(payout_cents, origin)) return;
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, _table->side_global_center(side), payout_cents,
                                       _coin_state);
    const QPointF coin = _balance->coin_global_center();
    // The stake is read and sent flying before it is removed from the map; once removed, the stack
    // is no longer painted on the felt while its copy is in the air.
    const qint64 stake = _table->settling.value(side);
    if (stake > 0) _fly_stack(side, stake, coin);
    _table->settling.remove(side);
    _table->refresh();
}

void AndarBaharScreen::_on_banner_finished() { _release_reveal(); }

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

QString AndarBaharScreen::rules_footer() const {
    // Limits of zero or less mean they are not known yet, and the defaults are shown in their
    // place.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    return QStringLiteral("Payouts (total return, stake included, set by the server): ANDAR %1 \u00b7 BAHAR %2.")
               .arg(_pays(R::ANDAR), _pays(R::BAHAR)) +
           QStringLiteral(" Limits %1 \u2013 %2 per bet. The deck is shuffled from the round's committed seed (%3); "
                          "the fairness panel re-derives every card. Points are virtual and non-redeemable.")
               .arg(Points::format(lo), Points::format(hi), R::ALGORITHM);
}

Modal* AndarBaharScreen::open_rules() {
    return _open_rules(QStringLiteral("Andar Bahar rules"), RULES_WIDTH, R::RULES, 110, rules_footer(), 14);
}

FairnessCheck AndarBaharScreen::verify_fairness(const FairnessRecord& f) {
    const R::Check c = R::verify(f);
    FairnessCheck out = c;
    out.derived_outcome = c.available ? c.derived_winner.toUpper() : QString();
    // A check that could not be made must not pass for a kept commitment, whatever value the rules
    // left in the field. Its outcome is empty for the same reason.
    if (!c.available) out.commitment_ok = false;
    return out;
}

QList<QPair<QString, QString>> AndarBaharScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonObject& d = f.details;
    if (!d.contains(QStringLiteral("joker"))) return {};
    const QJsonValue cards = d.value(QStringLiteral("cards"));
    // The dealing ends on the matching card, so the number of cards is also the position of the
    // match: 9 cards read as "on card 9".
    const int count = cards.isArray() ? int(cards.toArray().size()) : 0;
    const QString algorithm = J::text(d, QStringLiteral("algorithm"));
    return {
        {QStringLiteral("Joker"), R::card_name(J::text(d, QStringLiteral("joker")))},
        {QStringLiteral("Match"), QStringLiteral("%1 on card %2 (%3)")
                                      .arg(R::card_name(J::text(d, QStringLiteral("winning_card"))))
                                      .arg(count)
                                      .arg(J::text(d, QStringLiteral("derived_winner")).toUpper())},
        {QStringLiteral("Deck algorithm"), algorithm.isEmpty() ? R::ALGORITHM : algorithm},
    };
}

QString AndarBaharScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    QString text = QStringLiteral("Round #%1  \u00b7  %2").arg(entry.round_number).arg(R::side_of_number(entry.number).toUpper());
    // Looks for the entry's round among the loaded results and stops at the first one found. If it
    // is not there, or carries no deal, the line keeps just the round, the side and the time, such
    // as "Round #57 · ANDAR" followed by when.
    for (const QJsonValue& v : results) {
        const ResultRecord r = ResultRecord::parse(v);
        if (r.round_uuid != entry.round_uuid) continue;
        const QJsonObject deal = R::result_deal(r);
        if (!deal.isEmpty())
            text += QStringLiteral("  \u00b7  joker %1  \u00b7  matched %2 on card %3")
                        .arg(J::text(deal, QStringLiteral("joker")), J::text(deal, QStringLiteral("winning_card")))
                        .arg(J::num(deal, QStringLiteral("cards_dealt")));
        break;
    }
    return text + when;
}
