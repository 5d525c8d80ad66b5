#include "games/titli_sorat/titli_sorat_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "core/titli_sorat_rules.h"
#include "games/shared/bar_panel.h"
#include "games/shared/chip_button.h"
#include "games/shared/chip_row.h"
#include "games/shared/game_fx.h"
#include "games/shared/mini_ball.h"
#include "games/shared/result_history_row.h"
#include "games/shared/result_reveal.h"
#include "games/standard/status_line.h"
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

using BetState = LedgerEntry::State;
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
const QString IDLE_STATUS =
    QStringLiteral("Tap symbols to place chips \u00b7 a winning symbol pays %1 \u00b7 Rules for details");
const QString RULES_FOOTER = QStringLiteral(
    "Payout (set by the server, stake included): %1. 12 symbols \u2014 every symbol has the same chance. Limits %2 "
    "\u2013 %3 per bet. The symbol is derived from the round's committed seed (%4); the fairness panel re-derives it "
    "on this device. Points are virtual and non-redeemable.");

KitPanel* bar_panel(const QColor& fill, int radius, double border_alpha, int margin) {
    return BarPanel::make(fill, radius, KitPaint::with_alpha(UiKit::GOLD, border_alpha), margin);
}

}  // namespace

TitliSoratScreen::TitliSoratScreen(QWidget* parent) : NumberGameScreen(R::SLUG, parent) {}

TitliSoratScreen::~TitliSoratScreen() {
    *_alive = false;
    if (!_left && is_ready()) TitliSoratScreen::_exit_tree();
}

void TitliSoratScreen::_exit_tree() {
    NumberGameScreen::_exit_tree();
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
    _board_box = new QWidget;
    auto* board_fill = new QVBoxLayout(_board_box);
    board_fill->setContentsMargins(0, 0, 0, 0);
    _board = new TitliBoard;
    board_fill->addWidget(_board);
    connect(_board, &TitliBoard::symbol_pressed, this, &TitliSoratScreen::stage_symbol);
    body_row->addWidget(_board_box, 1);

    _chamber_box = new QWidget;
    auto* chamber_fill = new QVBoxLayout(_chamber_box);
    chamber_fill->setContentsMargins(0, 0, 0, 0);
    _chamber = new TitliChamber;
    chamber_fill->addWidget(_chamber);
    body_row->addWidget(_chamber_box, 0);
    column->addWidget(_body, 1);

    _build_connection_banner(_board_box);
    column->addWidget(_build_bottom_bar());

    _build_overlays();
    _banner->palette = QStringLiteral("titli");
    _banner->quiet_begin = true;
    connect(_banner, &ResultReveal::finished, this, &TitliSoratScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &TitliSoratScreen::_on_settlement_shown);

    connect(_slip, &BetSlip::changed, this, &TitliSoratScreen::_refresh_board);
    _refresh_board();
    _on_phase_changed(phase);
    _prewarm_later();
}

QWidget* TitliSoratScreen::_build_history_strip() {
    KitPanel* panel = bar_panel(STRIP_FILL, 16, 0.2, 6);
    KitBox* row = BarPanel::row_in(panel, 10);
    row->add(UiKit::label(QStringLiteral("LAST 10"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    _history->min_number = 1;
    _history->max_number = R::COUNT;
    _history->code_map = R::CODE_MAP();
    _history->palette = QStringLiteral("titli");
    _history->ball_d = HISTORY_BALL;
    _history->gap = HISTORY_GAP;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &TitliSoratScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row);
    _rules_btn = _add_rules_and_fairness(row, [this]() { open_rules(); });
    return panel;
}

QWidget* TitliSoratScreen::_build_bottom_bar() {
    auto* status = new StatusLine(STATUS_LINES);
    _status = status;
    // PLACE says its minimum per symbol.
    return _make_bottom_bar(BAR_FILL, status, [this]() { place_symbols(); });
}

// ---------------------------------------------------------------------------
// Layout

bool TitliSoratScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == _body) _split_body();
        else if (watched == _board_box) _place_connection_banner();
    }
    return GameSceneBase::eventFilter(watched, event);
}

void TitliSoratScreen::_split_body() {
    if (!_body || !_chamber_box) return;
    const int avail = _body->width() - BODY_SPACING;
    if (avail <= 0) return;
    const int w = int(std::min(CHAMBER_SHARE * avail, CHAMBER_HEIGHT_SHARE * _body->height()));
    _chamber_box->setMinimumWidth(std::max(0, w));
    _chamber_box->setMaximumWidth(std::max(0, w));
}

void TitliSoratScreen::_place_connection_banner() { _center_connection_banner(_board_box); }

// ---------------------------------------------------------------------------
// Staging

void TitliSoratScreen::stage_symbol(const QString& symbol) {
    if (_banner) _banner->dismiss(true);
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

QList<qint64> TitliSoratScreen::_chip_values(qint64 min_cents, qint64 max_cents) const {
    return R::chip_values(min_cents, max_cents);
}

QJsonObject TitliSoratScreen::_spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                                            const QString& key) const {
    return R::build_bet_payload(round_uuid, spot, cents, key);
}

// ---------------------------------------------------------------------------
// The board and the bar

void TitliSoratScreen::_refresh_board() {
    if (!_board || !ledger) return;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    const StakingController::PlacedLook look = _look_placed(entries);
    for (const QString& spot : look.grew) {
        _board->flash(spot);
        ++confirm_fx_count;
    }
    QMap<QString, qint64> staged_now;
    for (const BetSlip::Row& r : _slip->entries()) staged_now[r.spot] += r.cents;
    _board->placed = look.placed;
    _board->staged = staged_now;
    _board->refresh();

    if (auto* status = qobject_cast<StatusLine*>(_status)) {
        QStringList lines = _bet_status_lines(entries);
        if (lines.isEmpty()) lines << IDLE_STATUS.arg(_payout_text());
        status->setText(lines.join(QLatin1Char('\n')));
    }
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

QString TitliSoratScreen::_payout_text() const {
    const QString m = R::multiplier_text(round);
    return m.isEmpty() ? NO_PAYOUT : m + TIMES_STAKE;
}

// ---------------------------------------------------------------------------
// Round hooks

void TitliSoratScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    _refresh_round_label();
    _last_countdown = -1;
    _board->set_multiplier(R::multiplier_text(new_round));
    _board->settling.clear();
    const bool old_unresolved =
        !old_round.is_empty() && !old_round.uuid.isEmpty() && result_for(old_round.uuid).is_empty();
    if (old_unresolved) {
        for (const LedgerEntry& e : ledger->for_round(old_round.uuid)) {
            if (e.state != BetState::ACCEPTED && e.state != BetState::WON && e.state != BetState::LOST) continue;
            _board->settling[e.spot] += e.cents;
        }
        if (old_round.uuid == _locked_round && _chamber->state() == TitliChamber::State::LOCKED &&
            _chamber->pending_text().isEmpty())
            _chamber->set_pending_text(QStringLiteral("DRAWING #%1\u2026").arg(old_round.round_number));
    }
    _refresh_board();
}

void TitliSoratScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    _board->locked = closed;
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
    if (!_may_reveal(result, key, is_live, fresh, s == TitliChamber::State::LOCKED || s == TitliChamber::State::IDLE))
        return;

    const bool has_bets = _begin_reveal(result, key, RESERVE_S);
    _chamber->set_pending_text(QString());
    const double seconds = (is_late_result(result) || !fresh) ? LATE_REVEAL_S : NORMAL_REVEAL_S;
    _land(symbol, key, result.round_number, has_bets, seconds);
}

QCoro::Task<> TitliSoratScreen::_land(QString symbol, QString key, qint64 round_number, bool has_bets,
                                      double seconds) {
    QPointer<TitliSoratScreen> self(this);
    QPointer<TitliChamber> chamber(_chamber);
    co_await chamber->reveal(symbol, seconds);
    if (!self || _left) co_return;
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
        fx->burst(_fx_layer, _to_layer(chamber->symbol_global_center()), QStringLiteral("gold"), LANDING_BURST);
    const int n = R::index_of(symbol) + 1;
    _banner->present(round_number, n, has_bets);
    if (current) _end_reveal_draw(true);
    _fly_result_token(symbol, key);
    _collect_losing_chips(symbol);
}

void TitliSoratScreen::_fly_result_token(const QString& symbol, const QString& key) {
    if (!_result_token_may_fly(key)) return;
    ++flights_started;
    auto* token = new MiniBall(R::index_of(symbol) + 1, TOKEN_PX, true);
    token->palette = QStringLiteral("titli");
    const QPointF from = _chamber->symbol_global_center();
    GameFx::fly_to_history(_fx_layer, token, from, from - QPointF(0, TOKEN_RISE_PX), _history, key);
}

void TitliSoratScreen::_collect_losing_chips(const QString& winner) {
    const QPointF house = _chamber->symbol_global_center();
    const QMap<QString, qint64> stacks = _board->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) {
        if (it.key() == winner) continue;
        _fly_stack(it.key(), it.value(), house);
        _board->settling.remove(it.key());
    }
    _board->refresh();
}

void TitliSoratScreen::_fly_stack(const QString& symbol, qint64 cents, QPointF target_window) {
    ++chips_collected;
    if (Fx::motion_reduced()) return;
    _fly_stack_on_layer(_to_layer(_to_window(_board, _board->chip_anchor(symbol))), _to_layer(target_window), cents,
                        STACK_CHIP_PX);
}

void TitliSoratScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    if (rows.isEmpty() || _chamber->state() != TitliChamber::State::IDLE || !_chamber->shown().isEmpty()) return;
    const QString symbol = R::result_symbol(ResultRecord::parse(rows.first()));
    if (!symbol.isEmpty()) _chamber->show_last(symbol);
}

void TitliSoratScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    const QString symbol = R::symbol_of_number(_banner->revealed_number);
    const QPointF origin = symbol.isEmpty() ? _chamber->symbol_global_center() : _board->tile_global_center(symbol);
    if (!_settlement_feedback(payout_cents, origin)) return;
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
    const QPointF coin = _balance->coin_global_center();
    const QMap<QString, qint64> stacks = _board->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) _fly_stack(it.key(), it.value(), coin);
    _board->settling.clear();
    _board->refresh();
}

void TitliSoratScreen::_on_banner_finished() {
    _release_reveal();
    // The winner stays lit until the next round closes.
    _board->settling.clear();
    _board->refresh();
}

void TitliSoratScreen::_on_round_void(const QString&) {
    _chamber->show_void();
    _banner->show_void();
}

void TitliSoratScreen::_on_pending_result_changed(qint64 round_number) {
    _refresh_round_label();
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
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    return RULES_FOOTER.arg(_payout_text(), Points::format(lo), Points::format(hi), R::ALGORITHM);
}

Modal* TitliSoratScreen::open_rules() {
    return _open_rules(QStringLiteral("Titli Sorat rules"), 820, R::RULES, 90, rules_footer(), 14);
}

QString TitliSoratScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    return QStringLiteral("Round #%1  \u00b7  %2%3")
        .arg(entry.round_number)
        .arg(R::label(R::symbol_of_number(entry.number)), when);
}

QString TitliSoratScreen::status_text() const {
    const auto* status = qobject_cast<const KitLabel*>(_status);
    return status ? status->text() : QString();
}
