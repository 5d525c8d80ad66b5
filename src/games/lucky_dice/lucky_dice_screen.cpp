#include "games/lucky_dice/lucky_dice_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "games/shared/bar_panel.h"
#include "games/shared/casino_stage.h"
#include "games/shared/chip_art.h"
#include "games/shared/chip_button.h"
#include "games/shared/chip_row.h"
#include "games/shared/game_fx.h"
#include "games/shared/mini_ball.h"
#include "games/shared/result_history_row.h"
#include "games/shared/result_reveal.h"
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
#include <QDateTime>
#include <QEvent>
#include <QResizeEvent>

// The roll is a coroutine that holds a QPointer to the screen and returns as
// soon as the screen is gone or left after its wait.

namespace {

using BetState = LedgerEntry::State;

const QColor FRAME_TOP(0x0b2418);
const QColor FRAME_BOTTOM(0x030a06);
constexpr int FRAME_MARGIN = 12;
const QColor ROOM_TOP(0x1a0b2e);
const QColor ROOM_BOTTOM(0x07030f);
constexpr int COLUMN_GAP = 6;
constexpr int STATUS_LINES = 3;
const QColor BAR_FILL = QColor::fromRgbF(0.03f, 0.1f, 0.07f, 0.92f);
const QColor STRIP_FILL = QColor::fromRgbF(0.02f, 0.08f, 0.05f, 0.6f);


const QString IDLE_STATUS =
    QStringLiteral("Tap SMALL, BIG, ODD, EVEN or a total to place chips \u00b7 Rules for payouts");

KitPanel* bar_panel(const QColor& fill, int radius, double border_alpha, int margin) {
    return BarPanel::make(fill, radius, KitPaint::with_alpha(UiKit::GOLD, border_alpha), margin);
}

int sum_of(const QList<int>& dice) {
    int s = 0;
    for (int v : dice) s += v;
    return s;
}

QString dice_text(const QList<int>& dice, int sum) {
    QStringList parts;
    for (int v : dice) parts << QString::number(v);
    return QStringLiteral("%1 = %2").arg(parts.join(QStringLiteral(" \u00b7 "))).arg(sum);
}

QString total_spot(int n) { return LuckyDiceRules::TOTAL_PREFIX + QString::number(n); }

}  // namespace

LuckyDiceScreen::LuckyDiceScreen(StageMaker make_stage, QWidget* parent)
    : NumberGameScreen(LuckyDiceRules::SLUG, parent), _make_stage(std::move(make_stage)) {}

LuckyDiceScreen::~LuckyDiceScreen() {
    *_alive = false;
    if (!_left && is_ready()) LuckyDiceScreen::_exit_tree();
}

void LuckyDiceScreen::_exit_tree() {
    NumberGameScreen::_exit_tree();
    if (_table) _table->cancel();
}

// ---------------------------------------------------------------------------
// Construction

void LuckyDiceScreen::_build_game_ui() {
    QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    auto* room = new CasinoStage;
    room->room_top = ROOM_TOP;
    room->room_bottom = ROOM_BOTTOM;
    room->hall = true;
    _backdrop = room;
    _backdrop->setParent(this);
    _backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    _backdrop->setGeometry(rect());
    _backdrop->stackUnder(content);

    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(COLUMN_GAP);
    column->addWidget(_build_top_bar());
    column->addWidget(_build_history_strip());

    _table_box = new QWidget;
    _table_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* fill = new QVBoxLayout(_table_box);
    fill->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<LuckyStage> stage = _make_stage ? _make_stage() : std::make_unique<LuckyStage3D>();
    _table = new LuckyDiceTable(std::move(stage));
    fill->addWidget(_table);
    connect(_table, &LuckyDiceTable::spot_pressed, this, &LuckyDiceScreen::stage_spot);
    column->addWidget(_table_box, 1);
    _table_box->installEventFilter(this);
    _build_connection_banner(_table_box);

    column->addWidget(_build_bottom_bar());

    _build_overlays();
    _banner->palette = QStringLiteral("lucky");
    _banner->quiet_begin = true;
    connect(_banner, &ResultReveal::finished, this, &LuckyDiceScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &LuckyDiceScreen::_on_settlement_shown);

    connect(_slip, &BetSlip::changed, this, &LuckyDiceScreen::_refresh_board);
    _refresh_board();
    _on_phase_changed(phase);
    _prewarm_later();
}

QWidget* LuckyDiceScreen::_build_top_bar() {
    return _make_top_bar(BAR_FILL, KitPaint::with_alpha(UiKit::GOLD, 0.45), QStringLiteral("LUCKY 3 DICE"));
}

QWidget* LuckyDiceScreen::_build_history_strip() {
    KitPanel* panel = bar_panel(STRIP_FILL, 16, 0.2, 6);
    KitBox* row = BarPanel::row_in(panel, 10);
    row->add(UiKit::label(QStringLiteral("LAST 10"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    _history->palette = QStringLiteral("lucky");
    _history->min_number = LuckyDiceRules::MIN_TOTAL;
    _history->max_number = LuckyDiceRules::MAX_TOTAL;
    _history->ball_d = HISTORY_BALL;
    _history->gap = HISTORY_GAP;
    _history->number_fn = [](const QJsonObject& r) { return LuckyDiceRules::history_number(ResultRecord::parse(r)); };
    connect(_history, &ResultHistoryRow::entry_tapped, this, &LuckyDiceScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row);
    _rules_btn = _add_rules_and_fairness(row, [this]() { show_rules(); });
    return panel;
}

QWidget* LuckyDiceScreen::_build_bottom_bar() {
    KitPanel* panel = bar_panel(BAR_FILL, 18, 0.4, 6);
    KitBox* row = BarPanel::row_in(panel, 8);

    _chip_row = new ChipRow(2);
    row->add(_chip_row, 0, Qt::AlignVCenter);

    auto* status = new StatusLine(STATUS_LINES);
    status->setFont(UiKit::default_font(13));
    status->set_color(UiKit::TEXT_SOFT);
    status->setMaximumHeight(status->sizeHint().height());
    _status = status;
    row->add(_status, 1, Qt::AlignVCenter);

    _add_slip_buttons(row, 56, 17, 72, true);
    _add_stake_and_place(row, 11, 24, 84, 62, 22);
    // PLACE says its minimum per bet.
    disconnect(_place, &QAbstractButton::clicked, this, nullptr);
    connect(_place, &QAbstractButton::clicked, this, [this]() { place_spots(); });
    return panel;
}

// ---------------------------------------------------------------------------
// Layout

void LuckyDiceScreen::resizeEvent(QResizeEvent* event) {
    GameSceneBase::resizeEvent(event);
    if (_backdrop) _backdrop->setGeometry(rect());
    if (_fx_layer) _fx_layer->setGeometry(rect());
}

bool LuckyDiceScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _table_box && event->type() == QEvent::Resize) _place_connection_banner();
    return GameSceneBase::eventFilter(watched, event);
}

void LuckyDiceScreen::_place_connection_banner() {
    if (!_conn_banner || !_table_box) return;
    _conn_banner->adjustSize();
    const QSize s = _conn_banner->sizeHint().boundedTo(_table_box->size());
    _conn_banner->setGeometry((_table_box->width() - s.width()) / 2, 0, s.width(), s.height());
    _conn_banner->raise();
}

// ---------------------------------------------------------------------------
// Staging and placing

void LuckyDiceScreen::stage_spot(const QString& spot) {
    if (_banner) _banner->dismiss(true);
    if (!LuckyDiceRules::is_spot(spot) || !_has_chip() || !_stage_spot(spot)) return;
    _table->flash(spot);
    _staged_feedback(_table, _table->chip_anchor(spot), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

QCoro::Task<> LuckyDiceScreen::place_spots() { return _place_with_minimum_per(QStringLiteral("bet")); }

void LuckyDiceScreen::_show_refused(const QString& spot) {
    if (_table) _table->flash(spot);
}

// ---------------------------------------------------------------------------
// The table and the status line

void LuckyDiceScreen::_refresh_board() {
    if (!_table || !ledger) return;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    const StakingController::PlacedLook look = _look_placed(entries);
    for (const QString& s : look.grew) {
        _table->flash(s);
        ++confirm_fx_count;
    }
    LuckyDiceTable::Stakes staged;
    for (const BetSlip::Row& r : _slip->entries()) staged[r.spot] += r.cents;
    _table->placed = look.placed;
    _table->staged = staged;
    _table->refresh();

    QStringList lines = _bet_status_lines(entries);
    if (lines.isEmpty()) lines << IDLE_STATUS;
    _status->setText(lines.join(QLatin1Char('\n')));

    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

QString LuckyDiceScreen::status_text() const { return _status ? _status->text() : QString(); }

// ---------------------------------------------------------------------------
// Round hooks

void LuckyDiceScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    if (_table) _table->set_multipliers(LuckyDiceRules::multipliers(new_round));
    _refresh_round_label();
    _last_countdown = -1;
    if (!_table) return;
    LuckyDiceTable::Stakes settling;
    if (!old_round.uuid.isEmpty() && result_for(old_round.uuid).is_empty())
        for (const LedgerEntry& e : ledger->for_round(old_round.uuid))
            if (e.state == BetState::ACCEPTED || e.state == BetState::WON || e.state == BetState::LOST)
                settling[e.spot] += e.cents;
    _table->settling = settling;
    _refresh_board();
}

void LuckyDiceScreen::_on_pending_result_changed(qint64 round_number) {
    _refresh_round_label();
    if (_table)
        _table->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING #%1").arg(round_number) : QString());
}

void LuckyDiceScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label || !_table) return;
    const bool closed = _show_phase(p);
    _table->set_locked(closed);
    _table->refresh();
    if (closed && _lock_round_once()) _table->cover_and_shake();
    _finish_phase_change(p);
}

void LuckyDiceScreen::_on_result(const ResultRecord& result, bool is_live) {
    if (!_table) return;
    const LuckyDiceRules::Roll roll = LuckyDiceRules::result_roll(result);
    if (roll.is_empty()) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    if (_animated.contains(key)) return;
    const bool waiting = !result.round_uuid.isEmpty() && result.round_uuid == _locked_round &&
                         _table->state() != LuckyDiceTable::State::ROLLING;
    const bool fresh = is_live && _is_fresh(result, FRESH_MS);
    if (!fresh && !waiting) return;

    _animated.insert(key);
    const bool has_bets = _round_has_bets(result.round_uuid);
    // An earlier round's win waits no longer than the next reveal.
    _show_pending_win();
    _reveal_drawing = true;
    _reveal_round = result.round_uuid;
    _reveal_key = key;
    _history->reserve(key, RESERVE_S);
    _banner->begin(result.round_number, has_bets);
    _table->set_pending_text(QString());
    _roll(result, roll.dice, is_late_result(result) || !fresh ? LATE_ROLL_S : NORMAL_ROLL_S);
}

QCoro::Task<> LuckyDiceScreen::_roll(ResultRecord result, QList<int> dice, double seconds) {
    QPointer<LuckyDiceScreen> self(this);
    const RollOutcome outcome = co_await _table->roll(dice, seconds);
    if (!self || _left) co_return;
    const bool current = ResultHistoryRow::key_of(result.raw) == _reveal_key;
    // A void, a newer roll or leaving took over: this result shows nothing.
    if (outcome != RollOutcome::Landed || _table->state() != LuckyDiceTable::State::RESTING ||
        _table->faces() != dice) {
        if (current) _end_reveal_draw(false);
        co_return;
    }
    ++landings;
    _table->winning = LuckyDiceRules::winning_spots(dice);
    _table->refresh();
    _sound(QStringLiteral("impact"));
    const int sum = sum_of(dice);
    _banner->present(result.round_number, sum, _round_has_bets(result.round_uuid));
    if (current) _end_reveal_draw(true);
    _fly_result_token(result, sum);

    // The losing stakes go to the jar; the winners' wait for the settlement.
    const QPointF jar = _table->dice_global_center();
    const LuckyDiceTable::Stakes stacks = _table->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) {
        if (_table->winning.contains(it.key())) continue;
        _fly_stack(it.key(), it.value(), jar);
        _table->settling.remove(it.key());
    }
    _table->refresh();
}

void LuckyDiceScreen::_fly_result_token(const ResultRecord& result, int sum) {
    const QString key = ResultHistoryRow::key_of(result.raw);
    if (!_history->is_reserved(key)) return;
    if (Fx::motion_reduced()) {
        _history->release(key);
        _history->settle_first();
        return;
    }
    ++flights_started;
    auto* ball = new MiniBall(sum, TOKEN_PX, true);
    ball->palette = QStringLiteral("lucky");
    const QPointF from = _table->dice_global_center();
    GameFx::fly_to_history(_fx_layer, ball, from, from - QPointF(0, TOKEN_LIFT), _history, key);
}

void LuckyDiceScreen::_fly_stack(const QString& spot, qint64 cents, QPointF to_window) {
    _fly_stack_on_layer(_to_layer(_fx_layer, _to_window(_table, _table->chip_anchor(spot))),
                        _to_layer(_fx_layer, to_window), cents, STACK_CHIP_PX);
}

void LuckyDiceScreen::_on_banner_finished() {
    _release_reveal();
    if (!_table) return;
    // The lit spots stay until the next lock; only the waiting stakes go.
    _table->settling.clear();
    _table->refresh();
}

void LuckyDiceScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    // The win bursts from the spot of the total, whichever spot paid.
    const QString spot = total_spot(_banner->revealed_number);
    const QPointF origin =
        LuckyDiceRules::is_spot(spot) ? _table->spot_global_center(spot) : _table->dice_global_center();
    if (!_settlement_feedback(payout_cents, origin)) return;
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
    const QPointF coin = _balance->coin_global_center();
    const LuckyDiceTable::Stakes stacks = _table->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) _fly_stack(it.key(), it.value(), coin);
    _table->settling.clear();
    _table->refresh();
}

void LuckyDiceScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    if (!_table || rows.isEmpty() || !rows.first().isObject() || _table->state() != LuckyDiceTable::State::EMPTY)
        return;
    const LuckyDiceRules::Roll newest = LuckyDiceRules::result_roll(ResultRecord::parse(rows.first()));
    if (!newest.is_empty()) _table->show_resting(newest.dice);
}

void LuckyDiceScreen::_on_round_void(const QString&) {
    if (_table) _table->cancel();
    _banner->show_void();
}

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

Modal* LuckyDiceScreen::show_rules() {
    QStringList pays;
    for (const QString& spot : LuckyDiceRules::all_spots()) {
        const LuckyDiceRules::Spot s = LuckyDiceRules::parse_spot(spot);
        const QString label = s.type == LuckyDiceRules::TOTAL_TYPE ? QStringLiteral("Total ") + s.selection
                                                                   : LuckyDiceRules::LABELS.value(spot);
        const QString m = LuckyDiceRules::multiplier_text(round, spot);
        pays << label + QLatin1Char(' ') + (m.isEmpty() ? QStringLiteral("\u2014") : m + QStringLiteral("\u00d7"));
    }
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    const QString footer =
        QStringLiteral("Payouts (set by the server, stake included): %1. Of the 216 equally likely rolls, 105 win "
                       "Small, 105 Big, 105 Odd and 105 Even (triples lose all four). Limits %2 \u2013 %3 per bet. "
                       "All three dice are derived from the round's committed seed (%4); the fairness panel "
                       "re-derives them on this device. Points are virtual and non-redeemable.")
            .arg(pays.join(QStringLiteral(", ")), Points::format(lo), Points::format(hi), LuckyDiceRules::ALGORITHM);
    return _open_rules(QStringLiteral("Lucky 3 Dice rules"), RULES_WIDTH, LuckyDiceRules::RULES, 120, footer, 13);
}

FairnessCheck LuckyDiceScreen::verify_fairness(const FairnessRecord& f) {
    const LuckyDiceRules::Check c = LuckyDiceRules::verify(f);
    FairnessCheck check = c;
    check.derived_outcome = c.available ? dice_text(c.dice, sum_of(c.dice)) : QString();
    if (!c.available) check.commitment_ok = false;
    return check;
}

QList<QPair<QString, QString>> LuckyDiceScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonValue dice = f.details.value(QStringLiteral("dice"));
    if (!dice.isArray() || dice.toArray().size() != LuckyDiceRules::DICE) return {};
    QList<int> values;
    for (const QJsonValue& v : dice.toArray())
        values << (v.isString() ? v.toString().toInt() : int(v.toDouble()));
    const int sum = int(J::num(f.details, QStringLiteral("sum"), 0));
    return {{QStringLiteral("Dice"), dice_text(values, sum)},
            {QStringLiteral("Algorithm"), J::text(f.details, QStringLiteral("algorithm"), LuckyDiceRules::ALGORITHM)}};
}

QString LuckyDiceScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    ResultRecord row = result_for(entry.round_uuid);
    if (row.is_empty())
        for (const QJsonValue& v : results) {
            const ResultRecord r = ResultRecord::parse(v);
            if (r.round_uuid == entry.round_uuid) {
                row = r;
                break;
            }
        }
    const LuckyDiceRules::Roll roll = LuckyDiceRules::result_roll(row);
    QStringList wins;
    for (const QString& spot : LuckyDiceRules::EVEN_MONEY)
        if (!roll.is_empty() && LuckyDiceRules::wins(spot, roll.dice)) wins << LuckyDiceRules::LABELS.value(spot);
    const QString dice = roll.is_empty() ? QStringLiteral("\u2014") : dice_text(roll.dice, roll.sum);
    return QStringLiteral("Round #%1  \u00b7  %2  \u00b7  %3%4")
        .arg(entry.round_number)
        .arg(dice, wins.isEmpty() ? QStringLiteral("TRIPLE") : wins.join(QLatin1Char(' ')), when);
}
