/*
 * Supplies what board screens share around their board: the history strip, the status lines, the
 * result banner's wiring and the flights of chips, coins and tokens. When the round changes,
 * stakes of the old round that have no result yet move into the settling stakes. A shown
 * settlement flies them to the balance, and the end of the banner clears whatever is left. The
 * history strip has to be made before results arrive, and _finish_board_ui has to run once the
 * board can already be drawn, because it refreshes bets and phase at once.
 */
#include "games/kit/screen/board_game_screen.h"

#include "games/kit/pieces/game_fx.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "ui/components/balance_chip.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMap>

BoardGameScreen::BoardGameScreen(const QString& game_slug, QWidget* parent) : NumberGameScreen(game_slug, parent) {}

void BoardGameScreen::_exit_tree() {
    NumberGameScreen::_exit_tree();
    _cancel_view();
}

// ---------------------------------------------------------------------------
// Building blocks

QWidget* BoardGameScreen::_boxed(QWidget* inner) {
    // The box has no parent yet, so the caller must place it; the inner widget becomes the box's
    // child through the layout.
    auto* box = new QWidget;
    auto* fill = new QVBoxLayout(box);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(inner);
    return box;
}

KitPanel* BoardGameScreen::_make_history_strip(ResultHistoryRow* history, const QColor& fill, double border_alpha,
                                               std::function<void()> open_rules, const QString& caption,
                                               int caption_px) {
    KitPanel* panel = BarPanel::make(fill, 16, KitPaint::with_alpha(UiKit::GOLD, border_alpha), 6);
    KitBox* row = BarPanel::row_in(panel, 10);
    row->add(UiKit::label(caption, caption_px, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    // The results hook and the token flight use this pointer without a null check, so the strip
    // must exist before either runs.
    _history = history;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &NumberGameScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row, _idle_detail());
    _rules_btn = _add_rules_and_fairness(row, std::move(open_rules));
    return panel;
}

void BoardGameScreen::_finish_board_ui() {
    // The overlays come first because the lines below use the banner straight away.
    _build_overlays();
    _banner->palette = _palette;
    connect(_banner, &ResultReveal::finished, this, [this]() { _on_banner_finished(); });
    connect(_banner, &ResultReveal::settlement_shown, this,
            [this](qint64 stake, qint64 payout) { _on_settlement_shown(stake, payout); });

    connect(_slip, &BetSlip::changed, this, [this]() { _refresh_bets(); });
    // The signal only reports later changes, so the first state of bets and phase is shown by
    // hand.
    _refresh_bets();
    _on_phase_changed(phase);
    _prewarm_later();
}

void BoardGameScreen::_show_status(const QList<LedgerEntry>& entries, const QString& idle) {
    // The status label is optional; a screen without one skips the text, and status_text then
    // returns an empty string.
    if (!_status) return;
    QStringList lines = _bet_status_lines(entries);
    if (lines.isEmpty()) lines << idle;
    _status->setText(lines.join(QLatin1Char('\n')));
}

QList<LedgerEntry> BoardGameScreen::_round_entries() const {
    return round.is_empty() || !ledger ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
}

QMap<QString, qint64> BoardGameScreen::_staged_by_spot() const {
    QMap<QString, qint64> staged;
    for (const BetSlip::Row& r : _slip->entries()) staged[r.spot] += r.cents;
    return staged;
}

StakingController::PlacedLook BoardGameScreen::_look_confirmed(const QList<LedgerEntry>& entries,
                                                              const std::function<void(const QString&)>& flash) {
    // The first look at a round reports no growth, so bets that were already placed when it came
    // up do not flash.
    const StakingController::PlacedLook look = _look_placed(entries);
    for (const QString& spot : look.grew) {
        flash(spot);
        ++confirm_fx_count;
    }
    return look;
}

QString BoardGameScreen::status_text() const { return _status ? _status->text() : QString(); }

bool BoardGameScreen::eventFilter(QObject* watched, QEvent* event) {
    // Resizes are only observed here: the base filter still gets the event and decides whether it
    // goes any further.
    if (event->type() == QEvent::Resize) {
        if (watched == _body) _split_body();
        if (watched == _board_box) _place_connection_banner();
    }
    return NumberGameScreen::eventFilter(watched, event);
}

void BoardGameScreen::_place_connection_banner() { _center_connection_banner(_board_box); }

// ---------------------------------------------------------------------------
// Round hooks

void BoardGameScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    _refresh_round_label();
    _last_countdown = -1;
    _show_round(new_round);
    // This replaces whatever was still settling. If the old round already has its result, the list
    // is empty and the board is cleared of settling stakes.
    _set_settling_stakes(_unresolved_stakes(old_round));
    _refresh_bets();
}

void BoardGameScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    _show_newest_at_rest(rows);
}

void BoardGameScreen::_on_round_void(const QString&) {
    _void_view();
    _banner->show_void();
}

void BoardGameScreen::_on_pending_result_changed(qint64 round_number) {
    _refresh_round_label();
    _show_pending(round_number);
}

void BoardGameScreen::_on_banner_finished() {
    _release_reveal();
    _winner_goes_dark();
    // Stakes that _collect_stakes was told to keep also go here, so nothing settles beyond its
    // banner.
    _set_settling_stakes({});
}

void BoardGameScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    const QPointF origin = _win_origin();
    // When the feedback declines, neither coins nor stakes fly, and the stakes stay on the board
    // until the banner finishes.
    if (!_settlement_feedback(payout_cents, origin)) return;
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
    // With no keeps function given, every settling stake flies to the balance.
    _collect_stakes(_balance->coin_global_center());
}

// ---------------------------------------------------------------------------
// The settling stakes and the result's token

QList<BoardGameScreen::Stake> BoardGameScreen::_settling_stakes() const {
    QList<Stake> stakes;
    // A null _settling means this screen keeps no settling stakes; reading then gives an empty
    // list and setting does nothing.
    if (!_settling) return stakes;
    for (auto it = _settling->cbegin(); it != _settling->cend(); ++it) stakes.append({it.key(), it.value()});
    return stakes;
}

void BoardGameScreen::_set_settling_stakes(const QList<Stake>& stakes) {
    if (!_settling) return;
    _settling->clear();
    // Stakes naming the same spot are added together, so 100 and 200 on one spot settle as 300.
    for (const Stake& s : stakes) (*_settling)[s.first] += s.second;
    _redraw_board();
}

QList<BoardGameScreen::Stake> BoardGameScreen::_unresolved_stakes(const RoundRecord& old_round) const {
    if (old_round.is_empty() || old_round.uuid.isEmpty() || !result_for(old_round.uuid).is_empty() || !ledger)
        return {};
    QMap<QString, qint64> by_spot;
    // Only accepted, won and lost bets had a stake on the board: an accepted 200 and a rejected
    // 100 on one spot give 200.
    for (const LedgerEntry& e : ledger->for_round(old_round.uuid))
        if (e.state == LedgerEntry::State::ACCEPTED || e.state == LedgerEntry::State::WON ||
            e.state == LedgerEntry::State::LOST)
            by_spot[e.spot] += e.cents;
    QList<Stake> stakes;
    for (auto it = by_spot.cbegin(); it != by_spot.cend(); ++it) stakes.append({it.key(), it.value()});
    return stakes;
}

void BoardGameScreen::_collect_stakes(QPointF to_window, const std::function<bool(const QString&)>& keeps) {
    QList<Stake> left;
    // The loop runs over a copy, so the settling stakes can be replaced afterwards without
    // disturbing it.
    for (const Stake& s : _settling_stakes()) {
        if (keeps && keeps(s.first)) {
            left.append(s);
            continue;
        }
        _fly_stack(s.first, s.second, to_window);
    }
    // Only the kept stakes remain: with A and B settling and keeps true for B, A flies and B stays
    // on the board.
    _set_settling_stakes(left);
}

void BoardGameScreen::_fly_stack(const QString& spot, qint64 cents, QPointF to_window) {
    // This counts stacks, not chips or cents: collecting three spots adds 3.
    ++chips_collected;
    // Start and target are both converted to the effects layer's coordinates, because the stack
    // moves on that layer.
    _fly_stack_on_layer(_to_layer(_fx_layer, _stack_anchor(spot)), _to_layer(_fx_layer, to_window), cents,
                        _stack_chip_px);
}

void BoardGameScreen::_fly_result_token(int number, const QString& key, QPointF from, QPointF via,
                                        const QString& land_sound) {
    // The check comes before the token is created and counted, so a refused flight leaves nothing
    // to delete and flights_started untouched.
    if (!_result_token_may_fly(key)) return;
    ++flights_started;
    auto* token = new MiniBall(number, TOKEN_PX, true);
    token->palette = _palette;
    // The key that was checked above also names the history entry the token flies to, so both must
    // belong to the same result.
    GameFx::fly_to_history(_fx_layer, token, from, via, _history, key, land_sound);
}
