/*
 * Runs the horse race table on the shared number game screen: it builds the bars, course and bet
 * panel, stages taps into the slip, and swaps the course between betting board and race view.
 * Round, phase and tick hooks refresh the texts and let _choose_stage decide what is shown. A
 * result starts a race through _start_race; while it runs, its history ball is reserved and its
 * settlement waits in _held until the crossing. _race_round, _race_key and _race_winner describe
 * the race being shown and are cleared when it finishes.
 */
#include "games/horse_race/horse_race_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/horse_race/confirm_glow.h"
#include "games/horse_race/horse_cards.h"
#include "games/horse_race/horse_race_view.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/pieces/gullak_meter.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/result_history_row.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/node_effect.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// Every tap, hook and the view's events arrive on the main thread; the only
// waits are the base's (placing), which return when the screen is gone.

namespace {

using BetState = LedgerEntry::State;

const QString WARN = QStringLiteral("warn");
const QString DASH = QStringLiteral("\u2014");
const QString DOT = QStringLiteral(" \u00b7 ");
const QChar MINUS(0x2212);
const QString SWITCH_TWEEN = QStringLiteral("horse_race_switch");

const QColor FRAME_TOP(0x0b1640);
const QColor FRAME_BOTTOM(0x05070f);
const QColor BAR_FILL = QColor::fromRgbF(0.03f, 0.05f, 0.14f, 0.94f);
const QColor STRIP_FILL = QColor::fromRgbF(0.03f, 0.05f, 0.14f, 0.7f);
const QColor PANEL_FILL = QColor::fromRgbF(0.02f, 0.03f, 0.1f, 0.97f);
const QColor TRAY_FILL(0x070c22);
const QColor TOTALS_FILL(0x03050c);
const QColor TOTALS_BORDER(0x2c3658);
const QColor POTENTIAL_INK(0x4ade80);

const QColor BANNER_LOSS(0x3b1d06);
const QColor BANNER_WIN(0x0f5d39);
const QColor BANNER_ALARM(0x5b1225);
const QColor BANNER_BONUS(0x4a3b0b);
const QColor BANNER_EVENT(0x334155);

constexpr int VIBRATE_STAGE_MS = 15;

QString plural(qint64 n) { return n > 1 ? QStringLiteral("s") : QString(); }

// Rounds up, so a clock still reads 1 during the last second: 4001 ms gives 5, 4000 gives 4, and a
// time already past gives 0.
QString seconds_up(qint64 ms) { return QString::number(std::max<qint64>(0, (ms + 999) / 1000)); }

KitLabel* black_label(const QString& text, int size, const QColor& color) {
    auto* l = new KitLabel(text);
    l->setFont(UiKit::sized(UiKit::black_font(), size));
    l->set_color(color);
    return l;
}

// A caption over a value, one box of the totals board.
KitLabel* add_total(KitBox* row, const QString& caption, const QColor& ink) {
    KitBox* box = UiKit::vbox(0);
    box->setMinimumWidth(80);
    KitLabel* c = UiKit::label(caption, 10, UiKit::MUTED, true);
    c->setAlignment(Qt::AlignCenter);
    box->add(c);
    KitLabel* v = black_label(QStringLiteral("0"), 20, ink);
    v->setAlignment(Qt::AlignCenter);
    box->add(v);
    row->add(box, 0, Qt::AlignVCenter);
    return v;
}

QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedSize(1, 34);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(StyleBox::css_color(TOTALS_BORDER)));
    return line;
}

}  // namespace

HorseRaceScreen::HorseRaceScreen(QWidget* parent) : NumberGameScreen(R::SLUG, parent) {
    _round_noun = QStringLiteral("Race");
    _place_word = QStringLiteral("CONFIRM");
    _detail_seconds = DETAIL_S;
    _staking->round_noun = QStringLiteral("race");
    _staking->taken_word = QStringLiteral("accepted");
}

HorseRaceScreen::~HorseRaceScreen() {
    *_alive = false;
    // The teardown runs here while this class's members still exist. The qualified name spells out
    // that a call from a destructor cannot reach a further override.
    if (!_left && is_ready()) HorseRaceScreen::_exit_tree();
}

void HorseRaceScreen::_exit_tree() {
    NumberGameScreen::_exit_tree();
    if (_cards) _cards->release();
    // Fx is shared and can outlast the screen, so its link is cut to keep a later quality change
    // from reaching a screen that has left.
    if (Fx* fx = Fx::instance()) disconnect(fx, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------
// Construction

void HorseRaceScreen::_build_game_ui() {
    QWidget* content = setup_frame(FRAME_TOP, FRAME_BOTTOM, 8);
    Q_UNUSED(content)
    _make_slip();

    QVBoxLayout* column = content_layout();
    column->setSpacing(5);
    column->addWidget(_build_top_bar());
    column->addWidget(_build_history_strip());
    column->addWidget(_build_course(), 1);
    column->addWidget(_build_bet_panel());

    _build_overlays(false);

    // The connections follow the builders, since the slip, board and view they use are made above.
    connect(_slip, &BetSlip::changed, this, &HorseRaceScreen::_refresh_panel);
    // The status line tells the balance when nothing else is to be said.
    if (Wallet* wallet = Wallet::instance()) connect(wallet, &Wallet::balance_changed, this, &HorseRaceScreen::_refresh_panel);
    connect(_cards, &HorseCards::spot_pressed, this, [this](const QString& spot) { tap_spot(spot); });
    connect(_view, &HorseRaceView::winner_crossed, this, &HorseRaceScreen::_on_winner_crossed);
    connect(_view, &HorseRaceView::race_finished, this, [this](const QList<int>&) { _on_race_finished(); });
    if (Fx* fx = Fx::instance())
        connect(fx, &Fx::quality_changed, this, [this]() {
            _apply_graphics();
            _refresh_confirm_glow();
        });
    _apply_graphics();

    _refresh_panel();
    // The first stage is set without the tween, as there is no earlier stage to move away from.
    _choose_stage(true);
    // The hook is run by hand once, so labels, countdowns and stage match the phase the screen
    // opens in instead of waiting for the next change.
    _on_phase_changed(phase);
    _apply_orientation();
    // The course is placed again after a zero delay, because the layouts may not have given it its
    // final size while the screen is still being built.
    if (Clock* c = Clock::instance()) c->call_after(0, this, [this]() { _layout_course(); });
}

KitPanel* HorseRaceScreen::_build_top_bar() {
    KitPanel* bar = BarPanel::make(BAR_FILL, 18, KitPaint::with_alpha(UiKit::GOLD, 0.45), 8);
    KitBox* row = BarPanel::row_in(bar, 10);
    _add_back_button(row, 50, 18, 104);
    _brand = UiKit::hbox(0);
    _add_brand(_brand, 0, 11, QStringLiteral("HORSE RACE"), 21);
    row->add(_brand, 0, Qt::AlignVCenter);
    _add_round_info(row, 16, 12, 12);
    _round_label->setText(QStringLiteral("Race \u2014"));
    _add_ring_and_phase(row, 52, 17, 150);
    _add_gullak_and_balance(row, 20);
    return bar;
}

KitPanel* HorseRaceScreen::_build_history_strip() {
    KitPanel* panel = BarPanel::make(STRIP_FILL, 16, KitPaint::with_alpha(UiKit::GOLD, 0.2), 5);
    KitBox* row = BarPanel::row_in(panel, 10);
    row->add(UiKit::label(QStringLiteral("LAST RACES"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);
    _history = new ResultHistoryRow;
    _history->min_number = 1;
    _history->max_number = R::HORSES;
    _history->palette = QStringLiteral("ball12");
    // The strip hands over raw JSON rows, so each is parsed here and R picks the number for the
    // ball.
    _history->number_fn = [](const QJsonObject& r) { return R::result_number(ResultRecord::parse(r)); };
    _history->ball_d = HISTORY_BALL;
    _history->gap = HISTORY_GAP;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &HorseRaceScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);
    _add_history_detail(row);
    _add_rules_and_fairness(row, [this]() { show_rules(); });
    return panel;
}

QWidget* HorseRaceScreen::_build_course() {
    _course = new QWidget;
    _course->setObjectName(QStringLiteral("horse_race_course"));
    _course->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view, board and banner are placed by hand and not by a layout, so the course's own
    // resize events are needed, and eventFilter receives them.
    _course->installEventFilter(this);

    _view = new HorseRaceView(_course);
    _cards = new HorseCards(_course);

    _race_banner = UiKit::card(BANNER_LOSS, 14, 10);
    _banner_label = UiKit::label(QString(), 18, UiKit::TEXT, true);
    _banner_label->setAlignment(Qt::AlignCenter);
    _banner_label->setWordWrap(true);
    _race_banner->add(_banner_label);
    _race_banner->setParent(_course);
    // Taps pass through the banner to the horse cards beneath it.
    _race_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _race_banner->hide();
    return _course;
}

KitPanel* HorseRaceScreen::_build_bet_panel() {
    _bet_panel = BarPanel::make(PANEL_FILL, 18, KitPaint::with_alpha(UiKit::GOLD, 0.5), 6);
    auto* rows_host = new QWidget;
    // A box layout with a changeable direction lets _apply_orientation turn rows A and B from side
    // by side to one above the other.
    _bet_rows = new QBoxLayout(QBoxLayout::LeftToRight, rows_host);
    _bet_rows->setContentsMargins(0, 0, 0, 0);
    _bet_rows->setSpacing(8);
    _bet_panel->add(rows_host);

    // Row A: the chip tray, then what is picked, staged and accepted.
    KitBox* row_a = UiKit::hbox(8);
    KitPanel* tray = UiKit::card(TRAY_FILL, 14, 0);
    tray->set_style(UiKit::box(TRAY_FILL, 14, KitPaint::with_alpha(UiKit::GOLD, 0.3), 1, 0));
    tray->content()->setContentsMargins(10, 4, 6, 4);
    KitBox* tray_row = UiKit::hbox(6);
    KitBox* title = UiKit::vbox(0);
    title->setMinimumWidth(62);
    title->add(UiKit::label(QStringLiteral("YOUR BET"), 11, UiKit::GOLD, true));
    _lock_label = UiKit::label(QString(), 11, UiKit::SUCCESS, true);
    title->add(_lock_label);
    tray_row->add(title, 0, Qt::AlignVCenter);
    _chip_row = new ChipRow(2);
    // The chips come with the game's limits; the panel keeps their height
    // meanwhile, so the board above keeps its size when they arrive.
    const QMargins room = _chip_row->box()->contentsMargins();
    _chip_row->setMinimumHeight(CHIP_H + room.top() + room.bottom());
    tray_row->add(_chip_row, 0, Qt::AlignVCenter);
    tray->add(tray_row);
    row_a->add(tray, 0, Qt::AlignVCenter);

    KitBox* text = UiKit::vbox(1);
    text->setMinimumHeight(72);
    _pick = UiKit::label(QString(), 13, UiKit::GOLD_2, true);
    _pick->setWordWrap(true);
    // Two lines at most, read from the top; the whole line is its tooltip.
    _pick->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _pick->setMaximumHeight(2 * _pick->fontMetrics().lineSpacing() + 2);
    // An Ignored width here and on the two labels below keeps a long text from widening the panel;
    // the text gives way to the chips and buttons.
    _pick->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _status = UiKit::label(QString(), 12, UiKit::TEXT_SOFT);
    _status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _receipt = UiKit::label(QString(), 12, UiKit::SUCCESS);
    _receipt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->add(_pick);
    text->add(_status);
    text->add(_receipt);
    text->box()->addStretch(1);
    row_a->add(text, 1);
    _bet_rows->addWidget(row_a, 1);

    // Row B: the slip's buttons, the totals and confirm.
    KitBox* row_b = UiKit::hbox(8);
    row_b->add_stretch();
    _add_slip_buttons(row_b, 46, 15, 58, false, false);
    KitPanel* totals = UiKit::card(TOTALS_FILL, 12, 0);
    totals->set_style(UiKit::box(TOTALS_FILL, 12, TOTALS_BORDER, 1, 0));
    totals->content()->setContentsMargins(6, 3, 6, 3);
    KitBox* totals_row = UiKit::hbox(6);
    _total_bet = add_total(totals_row, QStringLiteral("TOTAL BET"), UiKit::GOLD_2);
    totals_row->add(divider(), 0, Qt::AlignVCenter);
    _potential = add_total(totals_row, QStringLiteral("POTENTIAL WIN"), POTENTIAL_INK);
    totals_row->add(divider(), 0, Qt::AlignVCenter);
    _last_win = new LastWinBox(10, 20, 80);
    _last_win->set_caption(QStringLiteral("LAST WIN"));
    totals_row->add(_last_win, 0, Qt::AlignVCenter);
    totals->add(totals_row);
    row_b->add(totals, 0, Qt::AlignVCenter);
    _place = new GlossButton(QStringLiteral("CONFIRM BET"), GlossButton::Look::GOLD, 56, 20);
    _place->setMinimumWidth(184);
    connect(_place, &QAbstractButton::clicked, this, [this]() { confirm(); });
    row_b->add(_place, 0, Qt::AlignVCenter);
    _glow = new ConfirmGlow(_place);
    _bet_rows->addWidget(row_b, 0);
    return _bet_panel;
}

// The fixed height is the one _build_bet_panel has already set aside for the chip row, so both
// must go on using CHIP_H.
ChipButton* HorseRaceScreen::_make_chip(qint64 cents) {
    ChipButton* b = NumberGameScreen::_make_chip(cents);
    b->setFixedSize(CHIP_W, CHIP_H);
    return b;
}

// ---------------------------------------------------------------------------
// Layout and graphics

void HorseRaceScreen::resizeEvent(QResizeEvent* event) {
    NumberGameScreen::resizeEvent(event);
    _apply_orientation();
}

bool HorseRaceScreen::eventFilter(QObject* watched, QEvent* event) {
    // The course can change size while the screen does not, for instance when the bet panel below
    // it grows, so a resize of the screen alone would miss some cases.
    if (watched == _course && event->type() == QEvent::Resize) _layout_course();
    return NumberGameScreen::eventFilter(watched, event);
}

void HorseRaceScreen::_apply_orientation() {
    // A resize can arrive before _build_game_ui has made the rows; that method calls this one
    // again at its end.
    if (!_bet_rows) return;
    _portrait = height() > width();
    _bet_rows->setDirection(_portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (_brand) _brand->setVisible(!_portrait);
    if (_gullak) _gullak->setVisible(!_portrait);
    // Laid out directly, because the view's shape depends on _portrait even when the course keeps
    // its size.
    _layout_course();
}

void HorseRaceScreen::_layout_course() {
    if (!_course || !_view || !_cards) return;
    const QRect area = _course->rect();
    if (_portrait) {
        // In portrait the view's height follows the course's width, capped by the course's height,
        // and the view is centred between top and bottom.
        const int h = std::min(area.height(), int(PORTRAIT_VIEW_SHARE * area.width()));
        _view->setGeometry(0, (area.height() - h) / 2, area.width(), h);
    } else {
        _view->setGeometry(area);
    }
    // While the switch runs the tween moves the board, and setting its geometry here would make it
    // jump.
    if (!Tween::find(this, SWITCH_TWEEN)) _cards->setGeometry(area);
    if (_race_banner && _race_banner->isVisible()) {
        // One line when the course is wide enough; the wrapping label alone would ask for a narrow box.
        const QMargins m = _race_banner->content()->contentsMargins();
        const int one_line = _banner_label->fontMetrics().horizontalAdvance(_banner_label->text()) + m.left() +
                             m.right() + 2 * BANNER_PAD;
        // At least 10 stay free on either side. On a course 500 wide, a text that needs 620 gets
        // 480, wraps, and takes its height from heightForWidth.
        const int w = std::min(one_line, std::max(0, area.width() - 20));
        const int h = std::max(30, _race_banner->heightForWidth(w) > 0 ? _race_banner->heightForWidth(w)
                                                                      : _race_banner->sizeHint().height());
        // The lower edge is fixed at BANNER_LOW above the course's bottom, so a banner of two
        // lines grows upwards.
        _race_banner->setGeometry((area.width() - w) / 2, area.height() - BANNER_LOW - h, w, h);
        _race_banner->raise();
    }
}

void HorseRaceScreen::_apply_graphics() {
    const AppConfig* config = AppConfig::instance();
    const Fx* fx = Fx::instance();
    // Phones always draw the light tier; the desktop follows its quality setting.
    const bool low = !config || !config->desktop_edition || (fx && fx->quality == Fx::LOW);
    // _graphics_low is empty until the first call, so the first tier reaches the children
    // whichever it is. After that an unchanged tier stops here and spares them a redraw.
    if (_graphics_low && *_graphics_low == low) return;
    _graphics_low = low;
    if (_view) _view->set_low_graphics(low);
    if (_cards) _cards->set_low_graphics(low);
}

void HorseRaceScreen::_refresh_confirm_glow() {
    if (!_glow || !_place) return;
    const Fx* fx = Fx::instance();
    // Without Fx the glow may still be shown, but its motion flag is passed as false.
    const bool shown = _place->isEnabled() && (!fx || fx->quality != Fx::LOW);
    _glow->set_state(shown, fx && fx->ambient_motion());
}

// ---------------------------------------------------------------------------
// Board or race

const RoundRecord& HorseRaceScreen::_timing_round() const { return round.is_empty() ? previous_round : round; }

// Tells whether the result of a closed round may still come. It drops an expired wait itself, so
// the first check after the deadline also ends the wait.
bool HorseRaceScreen::_race_awaited() {
    if (_await_round.isEmpty()) return false;
    if (clock.now_ms() < _await_until_ms) return true;
    _await_round.clear();
    return false;
}

void HorseRaceScreen::_choose_stage(bool instant) {
    if (!_view) return;
    // One of four reasons keeps the race on stage: it is running, bets are locked, the draw is on,
    // or a result is still awaited. The last one bridges the gap when the next round has opened
    // before the previous result came in.
    const bool race = _view->is_racing() || phase == RoundPhase::LOCKED || phase == RoundPhase::DRAWING ||
                      _race_awaited();
    // Reduced motion turns the switch into a plain cut.
    _switch_to(race ? RACE : BETTING, instant || Fx::motion_reduced());
}

void HorseRaceScreen::_switch_to(const QString& state, bool instant) {
    // The hooks ask for a stage far more often than it changes. Without this return, each call
    // would start the tween over.
    if (state == _stage_state) return;
    _stage_state = state;
    // A switch can be reversed half way. The old tween is stopped before the new start values are
    // set, as otherwise both would move the board.
    if (Tween* running = Tween::find(this, SWITCH_TWEEN)) running->stop();
    const QRect area = _course->rect();
    const bool race = state == RACE;
    // The bar's ring and phase belong to the race; during betting the board shows a clock of its
    // own, fed through set_countdown.
    if (_ring) _ring->setVisible(race);
    if (_phase_label) _phase_label->setVisible(race);
    // Going back to the board takes the banner down with the race, while the switch to the race
    // leaves it up.
    if (!race) _hide_banner();

    // The end state, shared by the cut and the tween, leaves exactly one of board and view
    // visible. Opacity returns to 1 even when the board ends up hidden, so that its next showing
    // does not begin transparent.
    auto settle = [this, area, race]() {
        if (NodeEffect* e = NodeEffect::find(_cards)) e->set_opacity(1.0);
        NodeEffect::settle(_cards);
        _cards->setGeometry(area);
        _cards->setVisible(!race);
        _view->setVisible(race);
        if (_race_banner->isVisible()) _race_banner->raise();
    };
    if (instant) {
        settle();
        return;
    }
    // Both stay visible during the fade: the view at the back, the board over it and the banner on
    // top.
    _view->show();
    _cards->show();
    _cards->raise();
    if (_race_banner->isVisible()) _race_banner->raise();
    NodeEffect* fade = NodeEffect::on(_cards);
    // A board that leaves rises by BOARD_RISE_PX while fading out; one that returns starts
    // BOARD_DROP_PX lower and fades in. At k = 0.5 the opacity is 0.5 either way.
    const int from_y = race ? 0 : BOARD_DROP_PX;
    const int to_y = race ? -BOARD_RISE_PX : 0;
    const double from_o = race ? 1.0 : 0.0;
    const double to_o = race ? 0.0 : 1.0;
    if (fade) fade->set_opacity(from_o);
    _cards->move(area.x(), area.y() + from_y);
    // The guarded pointer lets a step that comes after the board's deletion do nothing.
    QPointer<HorseCards> cards(_cards);
    Tween::run_named(
        SWITCH_TWEEN, this, SWITCH_S, QEasingCurve::OutCubic,
        [this, cards, area, from_y, to_y, from_o, to_o](double k) {
            if (!cards) return;
            cards->move(area.x(), area.y() + int(std::lround(from_y + (to_y - from_y) * k)));
            if (NodeEffect* e = NodeEffect::find(cards)) e->set_opacity(from_o + (to_o - from_o) * k);
        },
        settle);
}

// ---------------------------------------------------------------------------
// Staging

QStringList HorseRaceScreen::tap_spot(const QString& spot) {
    // The result lists the spots that took a stake. It is empty for an unknown id, for closed
    // betting, when _has_chip says no, and when nothing could be staged.
    if (!R::is_spot(spot)) return {};
    if (!accepts_bets()) {
        _toast(QStringLiteral("Betting is closed for this race."), WARN);
        return {};
    }
    if (!_has_chip()) return {};
    const QString previous = _last_spot;
    // Set before staging, because a change of the slip runs _refresh_panel, which reads _last_spot
    // for the lit cards and the pick line. The former spot is kept to be put back when nothing was
    // staged.
    _last_spot = spot;
    // A group is staged as stakes on its horses. The slip then holds horse spots, which is why the
    // pick line has to add a group's stakes up again.
    const QList<QPair<QString, qint64>> staged = _stage_spread(R::spread_spots(spot), R::is_group(spot),
                                                               R::MAX_BETS_PER_ROUND, QStringLiteral("horse"));
    if (staged.isEmpty()) {
        _last_spot = previous;
        _refresh_panel();
        return {};
    }
    _sound(QStringLiteral("chip_tap"));
    _vibrate(VIBRATE_STAGE_MS);
    _refresh_panel();
    QStringList spots;
    for (const auto& [s, cents] : staged) spots << s;
    return spots;
}

// ---------------------------------------------------------------------------
// The panel

void HorseRaceScreen::_refresh_panel() {
    // Everything is worked out afresh from ledger, slip and round, with no running totals kept
    // between calls, so any hook may call this as often as it likes.
    if (!_cards || !ledger) return;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    const QMap<QString, QString> mult = R::multipliers(round);
    const QStringList names = R::names(round);
    const bool open = accepts_bets();

    QMap<QString, qint64> confirmed;
    QMap<QString, qint64> counted;  // every spot's stake that may still win
    qint64 stake = 0;
    int count = 0;
    QString rejection;
    // A rejected bet counts nowhere and leaves its message, a later one replacing an earlier one.
    // An entry with is_unknown set counts in the stake and the possible win, but not on the
    // board's badges.
    for (const LedgerEntry& e : entries) {
        if (e.state == BetState::REJECTED) {
            rejection = e.message;
            continue;
        }
        ++count;
        stake += e.cents;
        counted[e.spot] += e.cents;
        if (!e.is_unknown()) confirmed[e.spot] += e.cents;
    }
    QMap<QString, qint64> staged;
    for (const BetSlip::Row& r : _slip->entries()) {
        staged[r.spot] += r.cents;
        counted[r.spot] += r.cents;
    }

    // A badge adds staged and confirmed cents: 50 staged on a horse with 100 confirmed shows 150.
    // Spots at 0 are left out of the map.
    QMap<QString, qint64> shown;
    for (const QString& spot : R::all_spots()) {
        const qint64 v = staged.value(spot) + confirmed.value(spot);
        if (v > 0) shown.insert(spot, v);
    }
    // The winner is marked once the view has shown it and until the horses are back at the gates.
    // 0 stands for no winner.
    const int winner = _view && _view->winner_shown() && !_view->at_gates() ? _race_winner : 0;
    _cards->show_state(shown, open, winner, _last_spot);
    _refresh_board_texts();

    if (open) {
        _lock_label->setText(QStringLiteral("OPEN"));
        _lock_label->set_color(UiKit::SUCCESS);
    } else {
        const QString lock = phase == RoundPhase::WAITING ? QStringLiteral("next race soon")
                             : round.is_empty()           ? QStringLiteral("no race")
                                                          : QStringLiteral("LOCKED");
        _lock_label->setText(lock.toUpper());
        _lock_label->set_color(UiKit::DANGER);
    }

    // The pick line.
    QString pick;
    if (R::is_group(_last_spot)) {
        const QStringList horses = R::spread_spots(_last_spot);
        qint64 sum = 0;
        for (const QString& h : horses) sum += staged.value(h);
        if (sum > 0) {
            // The group's horses may hold different stakes (a horse staked
            // before the group, or some skipped at a limit).
            int staked = 0;
            qint64 low = 0, high = 0;
            QString best;
            for (const QString& h : horses) {
                const qint64 v = staged.value(h);
                if (v <= 0) continue;
                // The first staked horse sets low, since starting from 0 would hide the real
                // minimum. Stakes of 20, 20 and 50 end with low 20, high 50 and staked 3, so the
                // line tells 90 in all on 3 horses.
                low = staked == 0 ? v : std::min(low, v);
                if (v > high) {
                    high = v;
                    best = h;
                }
                ++staked;
            }
            // One horse wins, so the payout is worked out from the group's highest single stake
            // and not from the sum.
            const QString pays = Points::format(R::potential_payout(mult, best, high));
            if (low == high)
                pick = QStringLiteral("%1 \u00b7 %2 on each of %3 horses \u00b7 %4 \u00b7 the winner pays %5")
                           .arg(R::spot_label(_last_spot), Points::format(high))
                           .arg(staked)
                           .arg(Points::format(sum), pays);
            else
                pick = QStringLiteral("%1 \u00b7 %2 in all on %3 horses \u00b7 the winner pays up to %4")
                           .arg(R::spot_label(_last_spot), Points::format(sum))
                           .arg(staked)
                           .arg(pays);
        }
    } else if (staged.value(_last_spot) > 0) {
        const qint64 s = staged.value(_last_spot);
        const qint64 pays = R::potential_payout(mult, _last_spot, s);
        pick = QStringLiteral("%1 \u00b7 %2 \u00b7 pays %3%4")
                   .arg(R::spot_label_named(_last_spot, names), Points::format(s),
                        pays > 0 ? Points::format(pays) : DASH,
                        pays > 0 ? QStringLiteral(" (%1\u00d7)").arg(mult.value(QStringLiteral("horse")))
                                 : QString());
    }
    // Still empty when nothing is staged on the last spot. Accepted bets do not fill this line;
    // they are told by the receipt.
    if (pick.isEmpty())
        pick = open ? QStringLiteral("Tap a horse, or a group to bet on all its horses")
                    : QStringLiteral("Betting is closed for this race");
    _pick->setText(pick);
    _pick->setToolTip(pick);

    // The status line: its first line, or the rejection when there is one.
    QStringList lines;
    if (placing || _staking->submitting())
        lines << QStringLiteral("Sending %1\u2026").arg(Points::format(_slip->total()));
    else if (!_slip->is_empty())
        lines << QStringLiteral("Staged %1 \u00b7 not sent yet").arg(Points::format(_slip->total()));
    if (!rejection.isEmpty()) lines << QStringLiteral("\u2715 ") + rejection;
    if (lines.isEmpty()) {
        const Wallet* wallet = Wallet::instance();
        // Minus 1 stands for a missing wallet and ends as a dash. With a balance of 900 cents and
        // a held win of 300, the line tells 600.
        qint64 balance = wallet ? wallet->balance_cents : -1;
        // A win held for the crossing is not told here either.
        if (balance >= 0 && _held) balance = std::max<qint64>(0, balance - _held->payout_cents);
        lines << QStringLiteral("Balance %1").arg(balance >= 0 ? Points::format(balance) : DASH);
    }
    // A rejection is added after the sending or staged line, so taking the last line lets it win.
    // The tooltip keeps them all.
    _status->setText(rejection.isEmpty() ? lines.first() : lines.last());
    _status->setToolTip(lines.join(QLatin1Char('\n')));
    // The count covers the entries that were not rejected, including those still unknown.
    _receipt->setText(count > 0 ? QStringLiteral("\u2713 %1 bet%2 accepted \u00b7 %3")
                                      .arg(count)
                                      .arg(plural(count), Points::format(stake))
                                : QString());

    // The totals.
    _total_bet->setText(Points::format(stake + _slip->total()));
    // The best case over all possible winners: for each horse the payouts it would bring are
    // summed, and the largest sum is shown. With 10 on horse 3 and 20 on horse 5 at 11 times, the
    // sums are 110 and 220, so the board reads 220 and not 330.
    qint64 best = 0;
    for (int w = 1; w <= R::HORSES; ++w) {
        qint64 sum = 0;
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            if (R::spot_wins(it.key(), w)) sum += R::potential_payout(mult, it.key(), it.value());
        best = std::max(best, sum);
    }
    _potential->setText(Points::format(best));

    _refresh_chips();
    _refresh_controls();
    // Reads whether the confirm button is enabled, so it comes after the controls have been
    // refreshed.
    _refresh_confirm_glow();
}

QString HorseRaceScreen::_horse_pay_text() const {
    const QString m = R::multipliers(round).value(QStringLiteral("horse"));
    return m.isEmpty() ? DASH : m + QStringLiteral("\u00d7");
}

void HorseRaceScreen::_refresh_board_texts() {
    if (!_cards) return;
    const QString title =
        round.round_number > 0 ? QStringLiteral("RACE #%1").arg(round.round_number) : QStringLiteral("RACE");
    QString headline, sub;
    if (accepts_bets()) {
        headline = phase == RoundPhase::CLOSING ? QStringLiteral("LAST CALL!") : QStringLiteral("PLACE YOUR BETS");
        sub = QStringLiteral("One horse pays %1 \u00b7 a group bets on each of its 6 horses").arg(_horse_pay_text());
    } else if (phase == RoundPhase::WAITING) {
        headline = QStringLiteral("NEXT RACE SOON");
        // Counted from the shared clock on each tick: a start 2500 ms ahead reads 3 s. Once the
        // time is past, the line says soon rather than 0 s.
        const qint64 to_start = round.starts_ms - clock.now_ms();
        sub = to_start > 0 ? QStringLiteral("Next race opens in %1 s").arg(seconds_up(to_start))
                           : QStringLiteral("Next race opens soon");
    } else if (round.is_empty()) {
        headline = QStringLiteral("WAITING FOR A RACE");
        sub = QStringLiteral("Waiting for the next race\u2026");
    } else {
        headline = QStringLiteral("BETS CLOSED");
        sub = QStringLiteral("Betting is closed");
    }
    const QStringList texts{title, headline, sub};
    // This runs on each tick as well as with each panel refresh, so identical texts stop here and
    // the board is not given them again.
    if (texts == _board_texts) return;
    _board_texts = texts;
    _cards->apply(R::names(round), R::multipliers(round), title, sub, headline);
}

void HorseRaceScreen::_refresh_countdowns() {
    if (!_ring || !_cards) return;
    // A lost connection is handled ahead of the phases, so neither clock goes on counting. The
    // board gets -1 wherever there are no seconds to tell.
    if (!connection_ok) {
        _ring->set_state(0, QStringLiteral("--"), OFFLINE_CAPTION, UiKit::WARNING, false);
        _cards->set_countdown(0, -1, false, OFFLINE_PHASE);
        return;
    }
    const qint64 now = clock.now_ms();
    if (round.is_empty() || phase == RoundPhase::NO_ROUND) {
        _ring->set_state(0, QStringLiteral("--"), QString(), UiKit::MUTED, false);
        _cards->set_countdown(0, -1, false, QStringLiteral("Waiting for the next race"));
        return;
    }
    switch (phase) {
    case RoundPhase::BETTING:
    case RoundPhase::CLOSING: {
        const bool urgent = phase == RoundPhase::CLOSING;
        const qint64 left = round.closes_ms - now;
        // At least 1, so a round that closes at or before its start cannot cause a division by
        // zero. With start 0, close 20000 and now 15000, 5000 are left: the fraction is 0.25 and
        // the clock reads 5.
        const double span = double(std::max<qint64>(1, round.closes_ms - round.starts_ms));
        const double fraction = std::clamp(left / span, 0.0, 1.0);
        const QString secs = seconds_up(left);
        _ring->set_state(fraction, secs, QStringLiteral("bets close"), urgent ? UiKit::DANGER : UiKit::GOLD, urgent);
        _cards->set_countdown(fraction, secs.toInt(), urgent, QStringLiteral("Bets close in %1s").arg(secs));
        break;
    }
    case RoundPhase::LOCKED:
        // During the lock the ring counts on to the round's end, while the board, which is leaving
        // the stage, gets no number.
        _ring->set_state(0, seconds_up(round.ends_ms - now), QStringLiteral("race in"), UiKit::VIOLET, false);
        _cards->set_countdown(0, -1, false, QStringLiteral("Bets closed"));
        break;
    case RoundPhase::WAITING: {
        const qint64 to_start = round.starts_ms - now;
        // A start that is already past shows an ellipsis instead of standing at 0.
        const bool known = to_start > 0;
        _ring->set_state(1, known ? seconds_up(to_start) : QStringLiteral("\u2026"), QStringLiteral("starting"),
                         UiKit::MUTED, false);
        _cards->set_countdown(1, known ? seconds_up(to_start).toInt() : -1, false,
                              known ? QStringLiteral("Next race in %1s").arg(seconds_up(to_start))
                                    : QStringLiteral("Next race soon"));
        break;
    }
    case RoundPhase::DRAWING:
        _ring->set_state(0, QStringLiteral("\u2026"), QStringLiteral("result"), UiKit::VIOLET, false);
        _cards->set_countdown(0, -1, false, QStringLiteral("Bets closed"));
        break;
    default:
        _ring->set_state(0, QStringLiteral("\u2713"), QString(), UiKit::SUCCESS, false);
        _cards->set_countdown(0, -1, false, QString());
        break;
    }
}

// ---------------------------------------------------------------------------
// Round hooks

void HorseRaceScreen::_on_round_changed(const RoundRecord&, const RoundRecord&) {
    _refresh_round_label();
    _last_countdown = -1;
    // The view moves to the new round's gates when it is idle. A race still running, or one whose
    // result is awaited, keeps the view although the next round has opened.
    if (_view && !_view->is_racing() && !_race_awaited() && !round.is_empty()) _view->hold_at_gates(round.round_number);
    _refresh_panel();
    _choose_stage();
}

void HorseRaceScreen::_on_phase_changed(RoundPhase::Phase p) {
    // Does nothing until the top bar exists; _build_game_ui runs this hook itself at the end.
    if (!_phase_label) return;
    const bool closed = _show_phase(p);
    // The wait for a result starts once per round. _awaited_once keeps the uuid after _await_round
    // is cleared, so a later phase of the same round cannot renew a wait that is over.
    // _lock_round_once stands last, so it is called just when the other two tests hold.
    if (closed && round.uuid != _awaited_once && _lock_round_once()) {
        _awaited_once = round.uuid;
        // A negative end means that no deadline can be set, and such a round is not awaited.
        if (round.ends_ms >= 0) {
            _await_round = round.uuid;
            _await_until_ms = round.ends_ms + AWAIT_RESULT_MS;
        }
    }
    _refresh_countdowns();
    _refresh_panel();
    _refresh_mode();
    _choose_stage();
}

void HorseRaceScreen::_on_tick(qint64, qint64) {
    _refresh_board_texts();
    // A wait can run out without any event to tell of it, so the stage is chosen again on each
    // tick while one is open.
    if (!_await_round.isEmpty()) _choose_stage();
    _refresh_countdowns();
}

void HorseRaceScreen::_on_pending_result_changed(qint64) { _refresh_round_label(); }

void HorseRaceScreen::_on_round_void(const QString&) {
    _show_banner(QStringLiteral("This race was cancelled \u2014 all bets are refunded."), BANNER_ALARM);
}

void HorseRaceScreen::_on_connection(bool ok, const QString& message) {
    NumberGameScreen::_on_connection(ok, message);
    // The last argument leaves out the timer, so this banner stays until it is hidden or replaced,
    // for instance by the connection coming back.
    if (!ok) _show_banner(CONNECTION_LOST + message, BANNER_ALARM, true);
    else _hide_banner();
    _refresh_panel();
    _refresh_countdowns();
}

void HorseRaceScreen::_on_bonus(const ResultRecord& result, const BonusInfo& info) {
    // Kept by round, because the bonus is looked up later: at the crossing, or when the settlement
    // is presented.
    if (!result.round_uuid.isEmpty() && !info.is_none()) _bonus.insert(result.round_uuid, info);
}

// ---------------------------------------------------------------------------
// Races

void HorseRaceScreen::_on_result(const ResultRecord& result, bool) {
    // A result without a race in it has nothing to run.
    if (R::result_race(result).is_empty()) return;
    const QString key = ResultHistoryRow::key_of(result.raw);
    // The same result can come live and again with the history. The remembered key lets it start
    // one race.
    if (_animated.contains(key)) return;
    _animated.insert(key);
    // The wait ends before _start_race chooses the stage. A race too late to be shown is then not
    // kept on stage by a wait for a result that has already come.
    if (!result.round_uuid.isEmpty() && result.round_uuid == _await_round) _await_round.clear();
    _start_race(result);
}

void HorseRaceScreen::_start_race(const ResultRecord& result) {
    R::Race race = R::result_race(result);
    const RoundRecord& timed = _timing_round();
    // The run time and the names are not taken from the result but from the round that sets the
    // timing, which is the previous one while the current one is empty.
    race.run_s = R::run_seconds(R::timing(timed).race);
    race.names = R::names(timed);

    qint64 since = ms_since_draw(result);
    // The base counts a round without a known end as long drawn; a race of
    // such a round is dated by its row instead of being skipped.
    const RoundRecord& own = result.round_uuid == round.uuid ? round : previous_round;
    if (!result.round_uuid.isEmpty() && own.uuid == result.round_uuid && own.ends_ms < 0)
        since = result.generated_ms > 0 ? clock.now_ms() - result.generated_ms : -1;
    // Someone who joins late sees the race from where it should be by now: a draw 3500 ms ago
    // gives 3.5 s. An unknown or future draw time starts it from the beginning.
    const double offset = since > 0 ? since / 1000.0 : 0.0;
    const double window = HorseRaceView::window_for(R::plan(race));
    // The race would already be over, so it is counted as skipped. Returning here leaves a race
    // already on screen, its ball and its held settlement untouched.
    if (offset >= window) {
        ++races_skipped;
        _choose_stage();
        return;
    }
    // A race replaced before its crossing gives up what it held back.
    const bool replacing = !_race_round.isEmpty() && _race_round != race.round_id;
    // The view must accept the new race before anything of the old one is given up. After a
    // refusal _race_round, _race_key and _held are as they were.
    if (!_view->start(race, offset)) {
        _choose_stage();
        return;
    }
    if (replacing) {
        if (!_race_key.isEmpty() && _history->is_reserved(_race_key)) _history->release(_race_key);
        if (_held && _held->round_uuid != race.round_id) {
            // Copied out and cleared before it is presented, so nothing that runs from _present
            // still finds it held. The crossing and the finish keep the same order.
            const SettlementSummary held = *_held;
            _held.reset();
            _present(held);
        }
    }
    ++races_started;
    _race_round = race.round_id;
    _race_winner = race.winner;
    _race_key = ResultHistoryRow::key_of(result.raw);
    // The ball is held for the rest of the race and a margin: a 20 s window joined at 5 s gives 15
    // s plus RESERVE_EXTRA_S. _on_race_finished releases it if it is still reserved then.
    _history->reserve(_race_key, window - offset + RESERVE_EXTRA_S);
    _hide_banner();
    _refresh_panel();
    _choose_stage();
}

void HorseRaceScreen::_on_results_history(const QJsonArray& rows) {
    // The last race, still within its window, is joined first: its ball is
    // held back before the strip could show the winner.
    // That is the current round's own when it was drawn in its lock and the
    // row came before the round was awaited.
    if (!rows.isEmpty() && _view && !_view->is_racing()) {
        const ResultRecord newest = ResultRecord::parse(rows.first());
        // A row qualifies when it belongs to the current round or the one before; an older one
        // goes to the strip without a race.
        const bool on_screen = !newest.round_uuid.isEmpty() &&
                               ((!previous_round.is_empty() && newest.round_uuid == previous_round.uuid) ||
                                (!round.is_empty() && newest.round_uuid == round.uuid));
        if (on_screen && !_animated.contains(ResultHistoryRow::key_of(newest.raw))) _on_result(newest, true);
    }
    _history->sync(rows);
    _refresh_mode();
}

void HorseRaceScreen::_on_gullak_status(const QJsonObject& status) {
    NumberGameScreen::_on_gullak_status(status);
    // The meter shows itself for an enabled pot; a portrait bar has no room for it.
    if (_portrait) _gullak->hide();
}

void HorseRaceScreen::_on_winner_crossed(int horse) {
    ++crossings;
    _sound(QStringLiteral("impact"));
    // The official result decides. When the view's horse differs this is logged, and the board
    // goes on marking _race_winner.
    if (horse != _race_winner)
        qDebug().noquote() << QStringLiteral("Horse Race: the view crossed %1 but the official winner is %2")
                                  .arg(horse)
                                  .arg(_race_winner);
    // The winner counts as shown from now on, so this refresh marks it on the cards.
    _refresh_panel();
    // A settlement kept for this race is told now, and its banner goes ahead of one for the bonus.
    if (_held && _held->round_uuid == _race_round) {
        const SettlementSummary held = *_held;
        _held.reset();
        _present(held);
        // Refreshed again because _held is empty now, so the status line no longer takes the win
        // off the balance.
        _refresh_panel();
        return;
    }
    const BonusInfo bonus = _bonus.value(_race_round);
    // A player with bets in the race whose settlement has not come yet sees no bonus banner;
    // _present adds a paid bonus to the winning text when it does.
    if (bonus.is_none() || _round_has_bets(_race_round)) return;
    _show_banner(QStringLiteral("%1 \u00b7 %2").arg(BonusInfo::headline(bonus), BonusInfo::note(bonus)),
                 BonusInfo::is_paid(bonus) ? BANNER_BONUS : BANNER_EVENT);
}

void HorseRaceScreen::_on_race_finished() {
    // Up to here the strip kept the winner's ball back; with the race over it may be shown.
    if (!_race_key.isEmpty() && _history->is_reserved(_race_key)) {
        _history->release(_race_key);
        _history->settle_first();
    }
    // Nothing stays held past its race.
    if (_held) {
        const SettlementSummary held = *_held;
        _held.reset();
        _present(held);
    }
    // Coins still in flight keep the balance held until they land. With none under way, whatever
    // is held is let go here.
    if (_coin_state->in_flight == 0) _balance->release_all();
    // Cleared before the refresh, so no card stays marked, and fairness_round stops holding this
    // round back.
    _race_round.clear();
    _race_winner = 0;
    _race_key.clear();
    // The round may have changed during the race, when _on_round_changed left the view alone. The
    // view catches up with the current round here.
    if (!round.is_empty()) _view->hold_at_gates(round.round_number);
    _refresh_panel();
    _choose_stage();
}

// ---------------------------------------------------------------------------
// Settlement

void HorseRaceScreen::_on_settled(const SettlementSummary& summary) {
    // The figure is stored at once, while the label that shows it waits for _present.
    last_win_cents = summary.payout_cents;
    // A settlement is held when it belongs to the race now running and the crossing is still
    // ahead. One for another round, or one that comes after the crossing, is presented straight
    // away.
    const bool its_race_runs = !summary.round_uuid.isEmpty() && summary.round_uuid == _race_round && _view &&
                               _view->is_racing() && !_view->winner_shown();
    if (its_race_runs) {
        // Told at the crossing; the balance waits for the coins.
        _held = summary;
        // The win is kept off the balance display, which would otherwise give the result away
        // before the horses cross.
        if (summary.payout_cents > 0) _balance->hold(summary.payout_cents, WIN_HOLD_S);
        _refresh_panel();
        return;
    }
    _present(summary);
    _refresh_panel();
}

void HorseRaceScreen::_present(const SettlementSummary& summary) {
    // Round and payout make up the key, so a settlement told twice in a row is presented once.
    // Round abc with 500 gives abc|500; another amount for the same round counts as new.
    const QString key = summary.round_uuid + QLatin1Char('|') + QString::number(summary.payout_cents);
    if (key == _presented) return;
    _presented = key;
    ++settlements_presented;
    _last_win->show_cents(summary.payout_cents);
    const QPointF origin = _view_centre_window();
    // The feedback call's answer chooses between the winning and the losing banner.
    if (_settlement_feedback(summary.payout_cents, origin, WIN_PARTICLES)) {
        // The origin is in window coordinates and the coins are drawn on the effects layer, so it
        // is converted first.
        coins_spawned += GameFx::fly_coins(_fx_layer, _balance, _to_layer(_fx_layer, origin), summary.payout_cents,
                                           _coin_state);
        // The payout includes the stake, so the net is their difference, written as a sign and an
        // absolute amount: 1100 paid on 600 gives +500, and 300 paid on 600 gives a minus and 300.
        const qint64 net = summary.payout_cents - summary.stake_cents;
        const BonusInfo bonus = _bonus.value(summary.round_uuid);
        _show_banner(QStringLiteral("Race #%1 \u00b7 you won %2 (net %3%4)%5")
                         .arg(summary.round_number)
                         .arg(Points::format(summary.payout_cents, true),
                              net >= 0 ? QString(QLatin1Char('+')) : QString(MINUS),
                              Points::format(std::llabs(net), true),
                              BonusInfo::is_paid(bonus) ? QStringLiteral("  \u00b7  ") + BonusInfo::headline(bonus)
                                                        : QString()),
                     BANNER_WIN);
    } else {
        _show_banner(QStringLiteral("Race #%1 \u00b7 no win this time (%2%3)")
                         .arg(summary.round_number)
                         .arg(MINUS)
                         .arg(Points::format(summary.stake_cents, true)),
                     BANNER_LOSS);
    }
}

QPointF HorseRaceScreen::_view_centre_window() const {
    return _to_window(_view, QRectF(_view->rect()).center());
}

// ---------------------------------------------------------------------------
// The banner

void HorseRaceScreen::_show_banner(const QString& text, const QColor& fill, bool stays) {
    if (!_race_banner) return;
    _banner_label->setText(text);
    _race_banner->set_style(UiKit::box(fill, 14, KitPaint::with_alpha(UiKit::GOLD, 0.5), 1, 10));
    _race_banner->show();
    // Fits the banner to its new text. _layout_course passes over a hidden banner, so show has to
    // come first.
    _layout_course();
    // Each showing takes a new number, and the timer hides the banner if that number still holds.
    // With a second text shown meanwhile, the timer of number 4 finds 5 and leaves the newer text
    // alone.
    const int generation = ++_banner_generation;
    if (stays) return;
    if (Clock* c = Clock::instance())
        c->call_after(qint64(BANNER_S * 1000), this, [this, generation]() {
            // The connection is tested as well, so during an outage no older timer takes a banner
            // down.
            if (generation != _banner_generation || !connection_ok || _left) return;
            _race_banner->hide();
        });
}

void HorseRaceScreen::_hide_banner() {
    if (!_race_banner) return;
    // The new number also voids a timer still pending, so it cannot cut short a banner shown soon
    // afterwards.
    ++_banner_generation;
    _race_banner->hide();
}

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

Modal* HorseRaceScreen::show_rules() {
    // A limit that is not above 0 is written as a dash.
    auto limit = [](qint64 cents) { return cents > 0 ? Points::format(cents) : DASH; };
    const QString footer =
        QStringLiteral("Payouts (set by the server, stake included): %1. 12 horses \u2014 every horse has the same "
                       "chance. Limits %2 \u2013 %3 per bet. In Fair mode the winner and the finishing order are "
                       "derived from the round's committed seed (%4); the fairness panel re-derives them on this "
                       "device. Points are virtual and non-redeemable.")
            .arg(QStringLiteral("a horse ") + _horse_pay_text(), limit(min_cents), limit(max_cents),
                 R::RESULT_ALGORITHM);
    return _open_rules(QStringLiteral("Horse Race rules"), 820, R::RULES, 90, footer, 14);
}

QString HorseRaceScreen::fairness_round() const {
    const QString uuid = NumberGameScreen::fairness_round();
    // The base's choice stands unless it is the race on screen with its ball still reserved;
    // opening that one would tell the winner early.
    if (uuid.isEmpty() || uuid != _race_round || _race_key.isEmpty() || !_history->is_reserved(_race_key))
        return uuid;
    // The race still runs: its result stays back as in the strip, and the
    // newest result already shown there is offered instead.
    for (const QJsonValue& v : results) {
        const QJsonObject row = v.toObject();
        const QString round_uuid = J::text(J::obj(row, QStringLiteral("round")), QStringLiteral("uuid"));
        if (!round_uuid.isEmpty() && round_uuid != _race_round && !_history->is_reserved(ResultHistoryRow::key_of(row)))
            return round_uuid;
    }
    // With no other result to offer, the answer is an empty uuid.
    return QString();
}

FairnessCheck HorseRaceScreen::verify_fairness(const FairnessRecord& f) {
    const R::Check check = R::verify(f);
    // R's check supplies the common part, and the outcome is put into words here. It stays empty
    // when the check could not be made.
    FairnessCheck out = check;
    out.derived_outcome = check.available ? QStringLiteral("Horse %1").arg(check.derived) : QString();
    return out;
}

QList<QPair<QString, QString>> HorseRaceScreen::fairness_rows(const FairnessRecord& f) {
    const R::Check check = R::verify(f);
    // Without a usable check there is neither a winner nor an order to list, so no rows are given.
    if (!check.available) return {};
    QStringList order;
    for (const int n : check.order) order << QString::number(n);
    return {
        {QStringLiteral("Derived winner"), QStringLiteral("Horse %1").arg(check.derived)},
        {QStringLiteral("Derived order"), order.join(DOT)},
        {QStringLiteral("Algorithm"), R::RESULT_ALGORITHM},
    };
}

QString HorseRaceScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    // The order comes from the full result of the entry's round. When that yields fewer than three
    // places, the text falls back to the number kept in the entry itself.
    const R::Race race = R::result_race(result_for(entry.round_uuid));
    QString places;
    if (race.order.size() >= 3)
        places = QStringLiteral("  \u00b7  1st %1 \u00b7 2nd %2 \u00b7 3rd %3")
                     .arg(race.order.at(0))
                     .arg(race.order.at(1))
                     .arg(race.order.at(2));
    else
        places = QStringLiteral("  \u00b7  Horse %1").arg(entry.number);
    return QStringLiteral("Race #%1%2%3").arg(entry.round_number).arg(places, when);
}

// ---------------------------------------------------------------------------
// Readers

QString HorseRaceScreen::banner_text() const { return _banner_label ? _banner_label->text() : QString(); }
// Asks isHidden rather than isVisible, so the answer does not depend on whether the course or the
// screen around the banner is shown.
bool HorseRaceScreen::banner_shown() const { return _race_banner && !_race_banner->isHidden(); }
// Like the other readers here, it gives an empty text until the label has been built.
QString HorseRaceScreen::pick_text() const { return _pick ? _pick->text() : QString(); }
QString HorseRaceScreen::status_text() const { return _status ? _status->text() : QString(); }
QString HorseRaceScreen::receipt_text() const { return _receipt ? _receipt->text() : QString(); }
QString HorseRaceScreen::lock_text() const { return _lock_label ? _lock_label->text() : QString(); }
QString HorseRaceScreen::potential_text() const { return _potential ? _potential->text() : QString(); }
QString HorseRaceScreen::total_bet_text() const { return _total_bet ? _total_bet->text() : QString(); }
QString HorseRaceScreen::last_win_text() const { return _last_win ? _last_win->amount_text() : QString(); }
