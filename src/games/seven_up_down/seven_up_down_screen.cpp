#include "games/seven_up_down/seven_up_down_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/shared/bar_panel.h"
#include "games/shared/casino_stage.h"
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
#include <QEvent>
#include <QResizeEvent>

// The roll is a coroutine that holds a QPointer to the screen and does
// nothing more once the screen is gone or left after its wait.

namespace {

using BetState = LedgerEntry::State;
using Table = SevenUpDownTable;

const QColor FRAME_TOP(0x0b2418);
const QColor FRAME_BOTTOM(0x030a06);
constexpr int FRAME_MARGIN = 12;
const QColor ROOM_TOP(0x1a0b2e);
const QColor ROOM_BOTTOM(0x07030f);
constexpr int COLUMN_GAP = 6;
constexpr int STATUS_LINES = 3;
const QColor BAR_FILL = QColor::fromRgbF(0.03f, 0.1f, 0.07f, 0.92f);
const QColor STRIP_FILL = QColor::fromRgbF(0.02f, 0.08f, 0.05f, 0.6f);
const QString PALETTE = QStringLiteral("sud");
const QString NONE = QStringLiteral("\u2014");


const QString IDLE_STATUS = QStringLiteral("Tap 7 DOWN, LUCKY 7 or 7 UP to place chips \u00b7 Rules for payouts");

KitPanel* bar(const QColor& fill, int radius, double border_alpha, int margin) {
    return BarPanel::make(fill, radius, KitPaint::with_alpha(UiKit::GOLD, border_alpha), margin);
}

// "a + b = s".
QString pair_text(int a, int b, int sum) { return QStringLiteral("%1 + %2 = %3").arg(a).arg(b).arg(sum); }

QString label_of(const QString& selection) { return SevenUpDownRules::LABELS.value(selection); }

}  // namespace

SevenUpDownScreen::SevenUpDownScreen(StageMaker make_stage, QWidget* parent)
    : NumberGameScreen(SevenUpDownRules::SLUG, parent), _make_stage(std::move(make_stage)) {}

SevenUpDownScreen::~SevenUpDownScreen() {
    *_alive = false;
    if (!_left && is_ready()) SevenUpDownScreen::_exit_tree();
}

void SevenUpDownScreen::_exit_tree() {
    NumberGameScreen::_exit_tree();
    if (_table) _table->cancel();
}

// ---------------------------------------------------------------------------
// Construction

void SevenUpDownScreen::_build_game_ui() {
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

    // The box only keeps the table's place; the table fills it and takes the taps.
    _table_box = new QWidget;
    _table_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* fill = new QVBoxLayout(_table_box);
    fill->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<SudStage> stage = _make_stage ? _make_stage() : std::make_unique<SudStage3D>();
    _table = new Table(std::move(stage));
    fill->addWidget(_table);
    connect(_table, &Table::selection_pressed, this, &SevenUpDownScreen::stage_selection);
    column->addWidget(_table_box, 1);
    _table_box->installEventFilter(this);
    _build_connection_banner(_table_box);

    column->addWidget(_build_bottom_bar());

    _build_overlays();
    _banner->palette = PALETTE;
    _banner->quiet_begin = true;
    connect(_banner, &ResultReveal::finished, this, &SevenUpDownScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &SevenUpDownScreen::_on_settlement_shown);

    connect(_slip, &BetSlip::changed, this, &SevenUpDownScreen::_refresh_board);
    _refresh_board();
    _on_phase_changed(phase);
    _prewarm_later();
}

QWidget* SevenUpDownScreen::_build_top_bar() {
    KitPanel* panel = bar(BAR_FILL, 18, 0.45, 8);
    KitBox* row = BarPanel::row_in(panel, 10);
    _add_back_button(row, 50, 18, 104);
    _add_brand(row, 42, 11, QStringLiteral("7 UP 7 DOWN"), 21);
    row->box()->addSpacing(10);
    _add_round_info(row, 16, 12, 12);
    _add_ring_and_phase(row, 56, 17, 150);
    _add_gullak_and_balance(row, 20);
    return panel;
}

QWidget* SevenUpDownScreen::_build_history_strip() {
    KitPanel* panel = bar(STRIP_FILL, 16, 0.2, 6);
    KitBox* row = BarPanel::row_in(panel, 10);
    row->add(UiKit::label(QStringLiteral("LAST 10"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    _history->palette = PALETTE;
    _history->min_number = 2;
    _history->max_number = 12;
    _history->ball_d = HISTORY_BALL;
    _history->gap = HISTORY_GAP;
    _history->number_fn = [](const QJsonObject& r) {
        return SevenUpDownRules::history_number(ResultRecord::parse(r));
    };
    connect(_history, &ResultHistoryRow::entry_tapped, this, &SevenUpDownScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _add_history_detail(row);
    _rules_btn = _add_rules_and_fairness(row, [this]() { show_rules(); });
    return panel;
}

QWidget* SevenUpDownScreen::_build_bottom_bar() {
    KitPanel* panel = bar(BAR_FILL, 18, 0.4, 6);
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
    // PLACE says its minimum per selection.
    disconnect(_place, &QAbstractButton::clicked, this, nullptr);
    connect(_place, &QAbstractButton::clicked, this, [this]() { place_selections(); });
    return panel;
}

// ---------------------------------------------------------------------------
// Layout

void SevenUpDownScreen::resizeEvent(QResizeEvent* event) {
    GameSceneBase::resizeEvent(event);
    if (_backdrop) _backdrop->setGeometry(rect());
    if (_fx_layer) _fx_layer->setGeometry(rect());
}

bool SevenUpDownScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _table_box && event->type() == QEvent::Resize) _place_connection_banner();
    return GameSceneBase::eventFilter(watched, event);
}

void SevenUpDownScreen::_place_connection_banner() {
    if (!_conn_banner || !_table_box) return;
    _conn_banner->adjustSize();
    const QSize s = _conn_banner->sizeHint().boundedTo(_table_box->size());
    _conn_banner->setGeometry((_table_box->width() - s.width()) / 2, 0, s.width(), s.height());
    _conn_banner->raise();
}

// ---------------------------------------------------------------------------
// Staging and placing

void SevenUpDownScreen::stage_selection(const QString& selection) {
    if (_banner) _banner->dismiss(true);
    if (!SevenUpDownRules::is_selection(selection) || !_has_chip() || !_stage_spot(selection)) return;
    _table->flash(selection);
    _staged_feedback(_table, _table->chip_anchor(selection), STAGE_CHIP_PX, STAGE_FLIGHT_S);
}

QCoro::Task<> SevenUpDownScreen::place_selections() { return _place_with_minimum_per(QStringLiteral("selection")); }

void SevenUpDownScreen::_show_refused(const QString& spot) {
    if (_table) _table->flash(spot);
}

// ---------------------------------------------------------------------------
// The table and the status line

void SevenUpDownScreen::_refresh_board() {
    if (!_table || !ledger) return;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    const StakingController::PlacedLook look = _look_placed(entries);
    for (const QString& s : look.grew) {
        _table->flash(s);
        ++confirm_fx_count;
    }
    Table::Stakes staged;
    for (const BetSlip::Row& r : _slip->entries()) staged[r.spot] += r.cents;
    _table->placed = look.placed;
    _table->staged = staged;
    _table->refresh();

    const QStringList lines = _bet_status_lines(entries);
    _status->setText(lines.isEmpty() ? IDLE_STATUS : lines.join(QLatin1Char('\n')));

    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

QString SevenUpDownScreen::status_text() const { return _status ? _status->text() : QString(); }

// ---------------------------------------------------------------------------
// Round hooks

void SevenUpDownScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    if (_table) {
        QMap<QString, QString> multipliers;
        for (const QString& s : SevenUpDownRules::SELECTIONS) {
            const QString m = SevenUpDownRules::multiplier_text(new_round, s);
            if (!m.isEmpty()) multipliers[s] = m;
        }
        _table->set_multipliers(multipliers);
    }
    _refresh_round_label();
    _last_countdown = -1;
    if (!_table) return;
    Table::Stakes settling;
    if (!old_round.uuid.isEmpty() && result_for(old_round.uuid).is_empty())
        for (const LedgerEntry& e : ledger->for_round(old_round.uuid))
            if (e.state == BetState::ACCEPTED || e.state == BetState::WON || e.state == BetState::LOST)
                settling[e.spot] += e.cents;
    _table->settling = settling;
    _refresh_board();
}

void SevenUpDownScreen::_on_pending_result_changed(qint64 round_number) {
    _refresh_round_label();
    if (_table)
        _table->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING #%1").arg(round_number) : QString());
}

void SevenUpDownScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label || !_table) return;
    const bool closed = _show_phase(p);
    _table->locked = closed;
    _table->refresh();
    if (closed && _lock_round_once()) _table->cover_and_shake();
    _finish_phase_change(p);
}

void SevenUpDownScreen::_on_result(const ResultRecord& result, bool is_live) {
    if (!_table) return;
    const SevenUpDownRules::Roll roll = SevenUpDownRules::result_roll(result);
    if (roll.is_empty()) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    if (_animated.contains(key)) return;
    // COVERED, GATHERING, EMPTY and RESTING all still wait for a result.
    const bool waiting = !result.round_uuid.isEmpty() && result.round_uuid == _locked_round &&
                         _table->state() != Table::State::ROLLING;
    const bool fresh = is_live && _is_fresh(result, FRESH_MS);
    if (!fresh && !waiting) return;

    _animated.insert(key);
    // An earlier round's win waits no longer than the next reveal.
    _show_pending_win();
    _reveal_drawing = true;
    _reveal_round = result.round_uuid;
    _reveal_key = key;
    _history->reserve(key, RESERVE_S);
    _banner->begin(result.round_number, _round_has_bets(result.round_uuid));
    _table->set_pending_text(QString());
    _roll(result, roll, is_late_result(result) || !fresh ? LATE_ROLL_S : NORMAL_ROLL_S);
}

QCoro::Task<> SevenUpDownScreen::_roll(ResultRecord result, SevenUpDownRules::Roll roll, double seconds) {
    QPointer<SevenUpDownScreen> self(this);
    const RollOutcome outcome = co_await _table->roll(roll.dice, seconds);
    if (!self || _left) co_return;
    const bool current = ResultHistoryRow::key_of(result.raw) == _reveal_key;
    // A void, a newer roll or leaving took over: this result shows nothing.
    if (outcome != RollOutcome::Landed || _table->state() != Table::State::RESTING || _table->faces() != roll.dice) {
        if (current) _end_reveal_draw(false);
        co_return;
    }
    ++landings;
    _table->winning = roll.category;
    _table->refresh();
    _sound(QStringLiteral("impact"));
    _banner->present(result.round_number, roll.sum, _round_has_bets(result.round_uuid));
    if (current) _end_reveal_draw(true);
    _fly_result_token(result, roll.sum);

    // The losing stakes go to the dice; the winner's waits for the settlement.
    const QPointF dice = _table->dice_global_center();
    const Table::Stakes stacks = _table->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) {
        if (it.key() == roll.category) continue;
        _fly_stack(it.key(), it.value(), dice);
        _table->settling.remove(it.key());
    }
    _table->refresh();
}

void SevenUpDownScreen::_fly_result_token(const ResultRecord& result, int sum) {
    const QString key = ResultHistoryRow::key_of(result.raw);
    if (!_history->is_reserved(key)) return;
    if (Fx::motion_reduced()) {
        _history->release(key);
        _history->settle_first();
        return;
    }
    ++flights_started;
    auto* token = new MiniBall(sum, TOKEN_PX, true);
    token->palette = PALETTE;
    const QPointF from = _table->dice_global_center();
    GameFx::fly_to_history(_fx_layer, token, from, from - QPointF(0, TOKEN_LIFT), _history, key);
}

void SevenUpDownScreen::_fly_stack(const QString& selection, qint64 cents, QPointF to_window) {
    _fly_stack_on_layer(_to_layer(_fx_layer, _to_window(_table, _table->chip_anchor(selection))),
                        _to_layer(_fx_layer, to_window), cents, STACK_CHIP_PX);
}

void SevenUpDownScreen::_on_banner_finished() {
    _release_reveal();
    if (!_table) return;
    // The winning zone stays lit until the next lock; only the waiting stakes go.
    _table->settling.clear();
    _table->refresh();
}

void SevenUpDownScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    // The win bursts from the zone of the total's category.
    const QString zone = SevenUpDownRules::category(_banner->revealed_number);
    const QPointF origin = zone.isEmpty() ? _table->dice_global_center() : _table->zone_global_center(zone);
    if (!_settlement_feedback(payout_cents, origin)) return;
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
    const QPointF coin = _balance->coin_global_center();
    const Table::Stakes stacks = _table->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) _fly_stack(it.key(), it.value(), coin);
    _table->settling.clear();
    _table->refresh();
}

void SevenUpDownScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    if (!_table || rows.isEmpty() || !rows.first().isObject() || _table->state() != Table::State::EMPTY) return;
    const SevenUpDownRules::Roll newest = SevenUpDownRules::result_roll(ResultRecord::parse(rows.first()));
    if (!newest.is_empty()) _table->show_resting(newest.dice);
}

void SevenUpDownScreen::_on_round_void(const QString&) {
    if (_table) _table->cancel();
    _banner->show_void();
}

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

Modal* SevenUpDownScreen::show_rules() {
    QStringList pays;
    for (const QString& s : SevenUpDownRules::SELECTIONS) {
        const QString m = SevenUpDownRules::multiplier_text(round, s);
        pays << label_of(s) + QLatin1Char(' ') + (m.isEmpty() ? NONE : m + QStringLiteral("\u00d7"));
    }
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    const QString footer =
        QStringLiteral("Payouts (set by the server, stake included): %1. Of the 36 equally likely dice pairs, 15 "
                       "total 2\u20136, 6 total 7 and 15 total 8\u201312. Limits %2 \u2013 %3 per bet. Both dice are "
                       "derived from the round's committed seed (%4); the fairness panel re-derives them on this "
                       "device. Points are virtual and non-redeemable.")
            .arg(pays.join(QStringLiteral(", ")), Points::format(lo), Points::format(hi), SevenUpDownRules::ALGORITHM);
    return _open_rules(QStringLiteral("7 Up 7 Down rules"), RULES_WIDTH, SevenUpDownRules::RULES, 90, footer, 14);
}

FairnessCheck SevenUpDownScreen::verify_fairness(const FairnessRecord& f) {
    const SevenUpDownRules::Check c = SevenUpDownRules::verify(f);
    FairnessCheck check = c;
    check.derived_outcome = c.available && c.dice.size() == SevenUpDownRules::DICE
                                ? pair_text(c.dice[0], c.dice[1], c.dice[0] + c.dice[1]) + QStringLiteral(" \u00b7 ") +
                                      label_of(c.category)
                                : QString();
    if (!c.available) check.commitment_ok = false;
    return check;
}

QList<QPair<QString, QString>> SevenUpDownScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonValue dice = f.details.value(QStringLiteral("dice"));
    if (!dice.isArray() || dice.toArray().size() != SevenUpDownRules::DICE) return {};
    auto value = [](const QJsonValue& v) { return v.isString() ? v.toString().toInt() : int(v.toDouble()); };
    const QJsonArray d = dice.toArray();
    const int sum = int(J::num(f.details, QStringLiteral("sum"), 0));
    const QString category = J::text(f.details, QStringLiteral("derived_category"));
    return {{QStringLiteral("Dice"), pair_text(value(d[0]), value(d[1]), sum)},
            {QStringLiteral("Category"),
             SevenUpDownRules::is_selection(category) ? label_of(category) : QStringLiteral("?")},
            {QStringLiteral("Algorithm"),
             J::text(f.details, QStringLiteral("algorithm"), SevenUpDownRules::ALGORITHM)}};
}

QString SevenUpDownScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    ResultRecord row = result_for(entry.round_uuid);
    if (row.is_empty())
        for (const QJsonValue& v : results) {
            const ResultRecord r = ResultRecord::parse(v);
            if (r.round_uuid == entry.round_uuid) {
                row = r;
                break;
            }
        }
    const SevenUpDownRules::Roll roll = SevenUpDownRules::result_roll(row);
    if (roll.is_empty()) return QStringLiteral("Round #%1  \u00b7  %2%3").arg(entry.round_number).arg(NONE, when);
    return QStringLiteral("Round #%1  \u00b7  %2  \u00b7  %3%4")
        .arg(entry.round_number)
        .arg(pair_text(roll.dice[0], roll.dice[1], roll.sum), label_of(roll.category), when);
}
