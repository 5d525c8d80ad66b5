#include "games/standard/standard_game_screen.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "games/roulette/casino_stage.h"
#include "games/shared/chip_art.h"
#include "games/shared/chip_button.h"
#include "games/shared/game_fx.h"
#include "games/shared/gullak_burst.h"
#include "games/shared/gullak_meter.h"
#include "games/shared/last_win_box.h"
#include "games/shared/mini_ball.h"
#include "games/shared/result_history_row.h"
#include "games/spin_wheel/spin_wheel_board.h"
#include "games/standard/game_view.h"
#include "games/standard/status_line.h"
#include "games/ten_ka_dam/result_reveal.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// Coroutines here hold QPointers to the screen and its view, and return as
// soon as either is gone after a wait.

namespace {

const QString ACCEPTED = LedgerEntry::ACCEPTED;
const QString REJECTED = LedgerEntry::REJECTED;
const QString SENDING = LedgerEntry::SENDING;
const QString UNKNOWN = LedgerEntry::UNKNOWN;
const QString WON = QStringLiteral("won");
const QString LOST = QStringLiteral("lost");

const QString NO_PAYOUT = QStringLiteral("\u2014");
const QString TIMES_STAKE = QStringLiteral("\u00d7 stake");
const QChar MINUS(0x2212);
const QString CONNECTION_LOST = QStringLiteral("Connection lost \u2014 reconnecting\u2026  ");
const QColor BANNER_FILL(0x5b1225);

constexpr int STATUS_LINES = 3;
constexpr int VIBRATE_STAGE_MS = 15;
constexpr int VIBRATE_WIN_MS = 80;

QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

bool reduced_motion() { return Fx::instance() && Fx::instance()->reduced_motion; }

// "7" and 7 read 7; anything that is not a whole number reads 0.
int whole_number(const QJsonValue& v) {
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), v);
    const QString text = J::text(holder, QStringLiteral("v")).trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

int code_of(const QJsonObject& result) {
    return whole_number(J::obj(result, QStringLiteral("winning_outcome")).value(QStringLiteral("code")));
}

// An emblem texture in a fixed box, kept in aspect and centred.
class EmblemBox : public QWidget {
public:
    explicit EmblemBox(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(42, 42);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Fx* fx = Fx::instance();
        const QImage img = fx ? fx->tex(QStringLiteral("emblem")) : QImage();
        if (img.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF s = QSizeF(img.size()).scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), img);
    }
};

class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(10, 10); }
    QColor color = UiKit::SUCCESS;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect());
    }
};

KitLabel* black_label(const QString& text, int size, const QColor& color) {
    auto* l = new KitLabel(text);
    l->setFont(UiKit::sized(UiKit::black_font(), size));
    l->set_color(color);
    return l;
}

KitPanel* bar_panel(const QColor& fill, int radius, double border_alpha, int margin) {
    auto* panel = new KitPanel(UiKit::box(fill, radius, with_alpha(UiKit::GOLD, border_alpha), 1, margin));
    panel->content()->setContentsMargins(margin, margin, margin, margin);
    return panel;
}

KitBox* row_in(KitPanel* panel, int spacing) {
    KitBox* row = UiKit::hbox(spacing);
    row->box()->setContentsMargins(0, 0, 0, 0);
    panel->add(row);
    return row;
}

}  // namespace

StandardGameScreen::StandardGameScreen(const QString& game_slug, Values values, QWidget* parent)
    : GameSceneBase(game_slug, parent), _values(std::move(values)) {}

StandardGameScreen::~StandardGameScreen() {
    *_alive = false;
    if (!_left && is_ready()) StandardGameScreen::_exit_tree();
}

void StandardGameScreen::_exit_tree() {
    _left = true;
    GameSceneBase::_exit_tree();
    if (_view) _view->cancel();
}

// ---------------------------------------------------------------------------
// Construction

QWidget* StandardGameScreen::_make_backdrop() {
    auto* stage = new CasinoStage;
    stage->room_top = _values.room_top;
    stage->room_bottom = _values.room_bottom;
    stage->hall = true;
    return stage;
}

void StandardGameScreen::_build_game_ui() {
    QWidget* content = setup_frame(_values.frame_top, _values.frame_bottom, _values.frame_margin);
    _backdrop = _make_backdrop();
    if (_backdrop) {
        _backdrop->setParent(this);
        _backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
        _backdrop->setGeometry(rect());
        _backdrop->stackUnder(content);
    }

    _slip = new BetSlip(this);
    slip = _slip;

    QVBoxLayout* column = content_layout();
    column->setSpacing(6);
    column->addWidget(_build_top_bar());

    _body = new QWidget;
    auto* body_row = new QHBoxLayout(_body);
    body_row->setContentsMargins(0, 0, 0, 0);
    body_row->setSpacing(BODY_SPACING);
    _body->installEventFilter(this);

    _view_box = new QWidget;
    _view_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* view_fill = new QVBoxLayout(_view_box);
    view_fill->setContentsMargins(0, 0, 0, 0);
    _view = _make_view();
    view_fill->addWidget(_view);
    body_row->addWidget(_view_box, 0);

    _right = new QWidget;
    auto* right_col = new QVBoxLayout(_right);
    right_col->setContentsMargins(0, 0, 0, 0);
    right_col->setSpacing(6);
    right_col->addWidget(_build_history_strip());
    _board_box = new QWidget;
    auto* board_fill = new QVBoxLayout(_board_box);
    board_fill->setContentsMargins(0, 0, 0, 0);
    _board = new SpinWheelBoard;
    _board->set_style(_values.board_style);
    board_fill->addWidget(_board);
    connect(_board, &SpinWheelBoard::number_pressed, this, &StandardGameScreen::stage_number);
    right_col->addWidget(_board_box, 1);
    body_row->addWidget(_right, 1);
    column->addWidget(_body, 1);

    _conn_banner = UiKit::card(BANNER_FILL, 14, 10);
    _conn_banner->content()->setContentsMargins(10, 10, 10, 10);
    _conn_text = UiKit::label(QString(), 18, UiKit::TEXT, true);
    _conn_banner->add(_conn_text);
    _conn_banner->setParent(_board_box);
    _conn_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _conn_banner->hide();
    _board_box->installEventFilter(this);

    column->addWidget(_build_bottom_bar());

    _burst = new GullakBurst(this);
    connect(_burst, &GullakBurst::coins_released, this, &StandardGameScreen::_on_coins_released);
    _banner = new ResultReveal(this);
    _banner->palette = _values.palette;
    _reveal = _banner;
    connect(_banner, &ResultReveal::finished, this, &StandardGameScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &StandardGameScreen::_on_settlement_shown);
    _fx_layer = new QWidget(this);
    _fx_layer->setObjectName(QStringLiteral("effects_layer"));
    _fx_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    _fx_layer->setGeometry(rect());
    _fx_layer->show();
    _fx_layer->raise();

    // Built while the screen is being shown: what was not hidden on purpose
    // has to be shown now.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
    _fx_layer->raise();

    connect(_slip, &BetSlip::changed, this, &StandardGameScreen::_refresh_board);
    _refresh_board();
    _on_phase_changed(phase);
    if (Clock* c = Clock::instance())
        c->call_after(0, this, [this]() {
            if (Fx* fx = Fx::instance()) fx->prewarm(this);
        });
}

QWidget* StandardGameScreen::_build_top_bar() {
    KitPanel* panel = bar_panel(_values.bar_fill, 18, _values.top_border_alpha, 8);
    KitBox* row = row_in(panel, 10);

    _back = new GlossButton(QStringLiteral("\u2039  Lobby"), GlossButton::Look::DARK, 50, 18);
    _back->setMinimumWidth(104);
    connect(_back, &QAbstractButton::clicked, this, [this]() { leave(); });
    row->add(_back, 0, Qt::AlignVCenter);
    row->add(new EmblemBox, 0, Qt::AlignVCenter);

    KitBox* brand = UiKit::vbox(0);
    brand->add(UiKit::label(BuildInfo::APP_NAME.toUpper(), 11, UiKit::GOLD, true));
    brand->add(black_label(_values.title, 21, UiKit::GOLD_2));
    row->add(brand, 0, Qt::AlignVCenter);
    row->box()->addSpacing(10);

    KitBox* info = UiKit::vbox(2);
    _round_label = UiKit::label(QStringLiteral("Round \u2014"), 16, UiKit::TEXT, true);
    info->add(_round_label);
    _mode_badge = UiKit::badge(QStringLiteral("\u2026"), with_alpha(Qt::white, 0.1), UiKit::TEXT_SOFT, 12);
    _mode_label = _mode_badge->findChild<KitLabel*>();
    info->add(_mode_badge, 0, Qt::AlignLeft);
    row->add(info, 0, Qt::AlignVCenter);

    KitBox* live = UiKit::hbox(6);
    auto* dot = new Dot;
    _live_dot = dot;
    live->add(dot, 0, Qt::AlignVCenter);
    _live_label = UiKit::label(QStringLiteral("LIVE"), 12, UiKit::SUCCESS, true);
    live->add(_live_label, 0, Qt::AlignVCenter);
    row->add(live, 0, Qt::AlignVCenter);

    row->add_stretch();
    _ring = new TimerRing;
    _ring->setFixedSize(56, 56);
    row->add(_ring, 0, Qt::AlignVCenter);
    _phase_label = UiKit::label(QString(), 17, UiKit::GOLD_2, true);
    _phase_label->setMinimumWidth(150);
    row->add(_phase_label, 0, Qt::AlignVCenter);
    row->add_stretch();

    _gullak = new GullakMeter;
    row->add(_gullak, 0, Qt::AlignVCenter);
    _balance = new BalanceChip(20);
    row->add(_balance, 0, Qt::AlignVCenter);
    return panel;
}

QWidget* StandardGameScreen::_build_history_strip() {
    KitPanel* panel = bar_panel(_values.strip_fill, 16, _values.strip_border_alpha, 6);
    KitBox* row = row_in(panel, 10);
    row->add(UiKit::label(QStringLiteral("LAST"), 11, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    _history->min_number = 1;
    _history->max_number = 12;
    _history->palette = _values.palette;
    _history->ball_d = HISTORY_BALL;
    _history->gap = HISTORY_GAP;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &StandardGameScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _detail = UiKit::label(QString(), 14, UiKit::MUTED);
    _detail->setMinimumWidth(0);
    _detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->add(_detail, 1, Qt::AlignVCenter);

    _rules_btn = new GlossButton(QStringLiteral("Rules"), GlossButton::Look::GHOST, 40, 14);
    _rules_btn->setMinimumWidth(72);
    connect(_rules_btn, &QAbstractButton::clicked, this, [this]() { open_rules(); });
    row->add(_rules_btn, 0, Qt::AlignVCenter);
    _fair_btn = new GlossButton(QStringLiteral("Fairness"), GlossButton::Look::GHOST, 40, 14);
    _fair_btn->setMinimumWidth(88);
    connect(_fair_btn, &QAbstractButton::clicked, this, [this]() { open_fairness(); });
    row->add(_fair_btn, 0, Qt::AlignVCenter);
    return panel;
}

QWidget* StandardGameScreen::_build_bottom_bar() {
    KitPanel* panel = bar_panel(_values.bar_fill, 18, _values.bottom_border_alpha, 6);
    KitBox* row = row_in(panel, 8);

    _chip_row = UiKit::hbox(2);
    _chip_row->box()->setContentsMargins(0, 0, 0, 0);
    row->add(_chip_row, 0, Qt::AlignVCenter);

    auto* status = new StatusLine(STATUS_LINES);
    status->setFont(UiKit::default_font(13));
    status->set_color(UiKit::TEXT_SOFT);
    status->setMaximumHeight(status->sizeHint().height());
    _status = status;
    row->add(_status, 1, Qt::AlignVCenter);

    auto small = [row](const QString& text) {
        auto* b = new GlossButton(text, GlossButton::Look::DARK, 56, 17);
        b->setMinimumWidth(72);
        // They give up their padding before the status line loses its words.
        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
        row->add(b, 0, Qt::AlignVCenter);
        return b;
    };
    _undo_btn = small(QStringLiteral("Undo"));
    _clear_btn = small(QStringLiteral("Clear"));
    _repeat_btn = small(QStringLiteral("Repeat"));
    _double_btn = small(QStringLiteral("\u00d72"));
    connect(_undo_btn, &QAbstractButton::clicked, this, &StandardGameScreen::undo);
    connect(_clear_btn, &QAbstractButton::clicked, this, &StandardGameScreen::clear_slip);
    connect(_repeat_btn, &QAbstractButton::clicked, this, &StandardGameScreen::repeat_last);
    connect(_double_btn, &QAbstractButton::clicked, this, &StandardGameScreen::double_slip);

    KitBox* stake = UiKit::vbox(0);
    stake->setMinimumWidth(84);
    KitLabel* caption = UiKit::label(QStringLiteral("TOTAL STAKE"), 11, UiKit::MUTED, true);
    caption->setAlignment(Qt::AlignCenter);
    stake->add(caption);
    _total = black_label(QStringLiteral("0"), 24, UiKit::GOLD_2);
    _total->setAlignment(Qt::AlignCenter);
    stake->add(_total);
    row->add(stake, 0, Qt::AlignVCenter);

    _last_win = new LastWinBox(11, 24, 84);
    row->add(_last_win, 0, Qt::AlignVCenter);

    _place = new GlossButton(QStringLiteral("PLACE BET"), GlossButton::Look::GOLD, 62, 22);
    _place->setMinimumWidth(180);
    connect(_place, &QAbstractButton::clicked, this, [this]() { place(); });
    row->add(_place, 0, Qt::AlignVCenter);
    return panel;
}

// ---------------------------------------------------------------------------
// Layout

void StandardGameScreen::resizeEvent(QResizeEvent* event) {
    GameSceneBase::resizeEvent(event);
    if (_backdrop) _backdrop->setGeometry(rect());
    if (_fx_layer) _fx_layer->setGeometry(rect());
}

bool StandardGameScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == _body) _fit_view_box();
        else if (watched == _board_box) _place_connection_banner();
    }
    return GameSceneBase::eventFilter(watched, event);
}

void StandardGameScreen::_fit_view_box() {
    if (!_body || !_view_box || !_right) return;
    const int available = _body->width() - BODY_SPACING;
    if (available <= 0) return;
    const double by_share = _values.view_share * available;
    const double by_height = VIEW_HEIGHT_SHARE * _body->height();
    const double by_column = available - _right->minimumSizeHint().width();
    const int w = int(std::max(0.0, std::min({by_share, by_height, by_column})));
    _view_box->setFixedWidth(w);
}

void StandardGameScreen::_place_connection_banner() {
    if (!_conn_banner || !_board_box) return;
    _conn_banner->adjustSize();
    const QSize s = _conn_banner->sizeHint().boundedTo(_board_box->size());
    _conn_banner->setGeometry((_board_box->width() - s.width()) / 2, 0, s.width(), s.height());
    _conn_banner->raise();
}

// ---------------------------------------------------------------------------
// Staging

void StandardGameScreen::choose_chip(qint64 cents) {
    _chosen_chip = cents;
    if (_banner) _banner->dismiss(true);
    _sound(QStringLiteral("chip_tap"));
    for (ChipButton* b : std::as_const(_chip_buttons)) b->set_selected(b->value == _chosen_chip);
}

void StandardGameScreen::stage_number(int n) {
    if (_banner) _banner->dismiss(true);
    if (!_is_number(n)) return;
    if (_chosen_chip <= 0) {
        _toast(QStringLiteral("Choose a chip first."), QStringLiteral("warn"));
        return;
    }
    const QString spot = _spot_id(n);
    const QString refused = _slip->add(spot, _chosen_chip, max_cents);
    if (!refused.isEmpty()) {
        _toast(refused, QStringLiteral("warn"));
        return;
    }
    _undo.append({spot, _chosen_chip});
    _board->flash(n);
    _sound(QStringLiteral("chip_tap"));
    _vibrate(VIBRATE_STAGE_MS);

    if (reduced_motion() || !_fx_layer) return;
    ChipButton* from = nullptr;
    for (ChipButton* b : std::as_const(_chip_buttons))
        if (b->value == _chosen_chip) {
            from = b;
            break;
        }
    Fx* fx = Fx::instance();
    if (!from || !fx) return;
    const QPointF a = _to_layer(_to_window(from, QRectF(from->rect()).center()));
    const QPointF b = _to_layer(_to_window(_board, _board->chip_anchor(n)));
    Tween* flight = fx->fly(_fx_layer, fx->chip_face(_chosen_chip), a, b, QSizeF(STAGE_CHIP_PX, STAGE_CHIP_PX),
                            STAGE_FLIGHT_S);
    // The flight may end with the screen itself; then it lands silently.
    if (flight)
        connect(flight, &QObject::destroyed, [alive = _alive]() {
            if (*alive)
                if (Sfx* s = Sfx::instance()) s->play(QStringLiteral("chip_land"));
        });
}

void StandardGameScreen::undo() {
    if (_undo.isEmpty()) return;
    const auto [spot, cents] = _undo.takeLast();
    // The slip takes the spot out when it reaches 0.
    _slip->subtract(spot, cents);
    _refresh_controls();
}

void StandardGameScreen::clear_slip() {
    _undo.clear();
    _slip->clear();
    _refresh_controls();
}

void StandardGameScreen::repeat_last() {
    if (!_last_submitted) {
        _toast(QStringLiteral("No previous bets to repeat."), QStringLiteral("info"));
        return;
    }
    _undo.clear();
    _slip->load_entries(*_last_submitted);
    _refresh_controls();
}

void StandardGameScreen::double_slip() {
    if (_slip->is_empty()) return;
    const QList<BetSlip::Row> rows = _slip->entries();
    if (max_cents > 0)
        for (const BetSlip::Row& r : rows)
            if (r.cents * 2 > max_cents) {
                _toast(QStringLiteral("Doubling would exceed the maximum bet."), QStringLiteral("warn"));
                return;
            }
    QList<BetSlip::Row> doubled;
    for (const BetSlip::Row& r : rows) doubled.append({r.spot, r.cents * 2});
    _undo.clear();
    _slip->load_entries(doubled);
    _refresh_controls();
}

QCoro::Task<> StandardGameScreen::place() {
    if (_banner) _banner->dismiss(true);
    if (placing || _submitting || _slip->is_empty()) co_return;
    if (!accepts_bets()) {
        _toast(QStringLiteral("Betting is closed for this round."), QStringLiteral("warn"));
        co_return;
    }
    if (min_cents > 0 && !_slip->below_minimum(min_cents).isEmpty()) {
        _toast(QStringLiteral("Minimum bet is %1 points per number.").arg(Points::format(min_cents)),
               QStringLiteral("warn"));
        co_return;
    }
    const Wallet* wallet = Wallet::instance();
    if (wallet && wallet->balance_cents >= 0 && _slip->total() > wallet->balance_cents) {
        _toast(QStringLiteral("Not enough points for these bets."), QStringLiteral("warn"));
        co_return;
    }

    const QList<BetSlip::Row> staged = _slip->entries();
    QList<BetOrder> orders;
    for (const BetSlip::Row& r : staged) {
        const QString key = Idempotency::new_key(_values.key_prefix);
        orders.append(BetOrder{r.spot, r.cents, _bet_payload(round.uuid, _number_of_spot(r.spot), r.cents, key)});
    }
    _submitting = true;
    _refresh_controls();

    QPointer<StandardGameScreen> self(this);
    const SubmitSummary summary = co_await submit_bets(orders);
    if (!self) co_return;
    _submitting = false;
    if (_left) co_return;

    _last_submitted = staged;
    for (const QString& spot : summary.sent_spots) _slip->remove(spot);
    for (const BetSlip::Row& r : staged) {
        if (summary.sent_spots.contains(r.spot)) continue;
        ++reject_fx_count;
        _board->flash(_number_of_spot(r.spot));
    }
    _undo.clear();

    if (summary.accepted > 0 && summary.rejected == 0 && summary.unknown == 0) {
        _toast(QStringLiteral("Bet%1 placed.").arg(summary.accepted > 1 ? QStringLiteral("s") : QString()),
               QStringLiteral("success"));
    } else if (!summary.message.isEmpty()) {
        _toast(summary.message, summary.unknown > 0 ? QStringLiteral("warn") : QStringLiteral("error"),
               MESSAGE_SECONDS);
    }
    _refresh_board();
}

// ---------------------------------------------------------------------------
// Refreshing what the board and the bar show

void StandardGameScreen::_refresh_board() {
    if (!_board || !ledger) return;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    QMap<int, qint64> placed_now;
    for (const LedgerEntry& e : entries) {
        if (e.state == REJECTED || e.state == SENDING || e.state == UNKNOWN) continue;
        placed_now[_number_of_spot(e.spot)] += e.cents;
    }
    if (!_placed_round_set || round.uuid != _placed_round) {
        _placed_round_set = true;
        _placed_round = round.uuid;
        _last_placed = placed_now;
        if (_view) _view->release();
    } else {
        for (auto it = placed_now.cbegin(); it != placed_now.cend(); ++it) {
            if (it.value() <= _last_placed.value(it.key(), 0)) continue;
            _board->flash(it.key());
            ++confirm_fx_count;
        }
        _last_placed = placed_now;
    }
    QMap<int, qint64> staged_now;
    for (const BetSlip::Row& r : _slip->entries()) staged_now[_number_of_spot(r.spot)] += r.cents;
    _board->placed = placed_now;
    _board->staged = staged_now;
    _board->update();

    _refresh_status(entries);
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
}

void StandardGameScreen::_refresh_status(const QList<LedgerEntry>& entries) {
    int bets = 0;
    qint64 staked = 0;
    QString rejection;
    for (const LedgerEntry& e : entries) {
        if (e.state == REJECTED) {
            rejection = e.message;
            continue;
        }
        ++bets;
        staked += e.cents;
    }
    QStringList lines;
    if (bets > 0)
        lines << QStringLiteral("%1 bet%2 placed \u00b7 %3 \u2713")
                     .arg(bets)
                     .arg(bets > 1 ? QStringLiteral("s") : QString())
                     .arg(Points::format(staked));
    if (!_slip->is_empty()) {
        const QString total = Points::format(_slip->total());
        lines << ((placing || _submitting) ? QStringLiteral("Sending %1\u2026").arg(total)
                                           : QStringLiteral("Staged %1 (not sent)").arg(total));
    }
    if (!rejection.isEmpty()) lines << QStringLiteral("\u2715 ") + rejection;
    if (lines.isEmpty()) lines << _values.idle_status.arg(_payout_text());
    _status->setText(lines.join(QLatin1Char('\n')));
}

QString StandardGameScreen::_payout_text() const {
    const QString m = _multiplier_text(round);
    return m.isEmpty() ? NO_PAYOUT : m + TIMES_STAKE;
}

void StandardGameScreen::_refresh_chips() {
    const QList<qint64> values = min_cents > 0 ? _chip_values(min_cents, max_cents) : QList<qint64>();
    if (values == _chip_list && _chip_buttons.size() == values.size()) {
        for (ChipButton* b : std::as_const(_chip_buttons)) b->set_selected(b->value == _chosen_chip);
        return;
    }
    _chip_list = values;
    if (!values.contains(_chosen_chip)) _chosen_chip = values.isEmpty() ? 0 : values.first();
    for (ChipButton* b : std::as_const(_chip_buttons)) b->deleteLater();
    _chip_buttons.clear();
    for (const qint64 v : values) {
        auto* b = new ChipButton(v);
        b->setMinimumSize(CHIP_W, CHIP_H);
        b->setFixedSize(CHIP_W, CHIP_H);
        connect(b, &QAbstractButton::pressed, this, [this, v]() { choose_chip(v); });
        _chip_row->add(b, 0, Qt::AlignVCenter);
        b->set_selected(v == _chosen_chip);
        _chip_buttons.append(b);
    }
}

void StandardGameScreen::_refresh_controls() {
    if (!_place) return;
    const bool busy = placing || _submitting;
    const bool empty = _slip->is_empty();
    _place->setEnabled(accepts_bets() && !busy && !empty);
    if (busy) _place->setText(QStringLiteral("PLACING\u2026"));
    else if (empty) _place->setText(QStringLiteral("PLACE BET"));
    else _place->setText(QStringLiteral("PLACE %1").arg(Points::format(_slip->total())));
    _undo_btn->setEnabled(!_undo.isEmpty());
    _clear_btn->setEnabled(!empty);
    _double_btn->setEnabled(!empty);
    _repeat_btn->setEnabled(_last_submitted.has_value());
}

void StandardGameScreen::_refresh_mode() {
    if (!_mode_badge) return;
    QString mode = J::text(game, QStringLiteral("winning_mode"));
    if (!results.isEmpty()) mode = J::text(results.first(), QStringLiteral("winner_mode"));
    if (mode.isEmpty()) {
        _mode_label->setText(QStringLiteral("\u2026"));
        return;
    }
    const bool fair = mode == QLatin1String("fair");
    _mode_label->setText(fair ? QStringLiteral("FAIR \u00b7 verifiable") : QStringLiteral("HOUSE MODE \u00b7 not provably fair"));
    _mode_badge->set_style(UiKit::box(fair ? with_alpha(UiKit::SUCCESS, 0.25) : with_alpha(UiKit::WARNING, 0.3), 999,
                                      Qt::transparent, 0, 10));
}

void StandardGameScreen::_refresh_round_label() {
    if (!_round_label) return;
    QString text = round.is_empty() ? QStringLiteral("No round") : QStringLiteral("Round #%1").arg(round.round_number);
    if (_pending_shown > 0) text += QStringLiteral("  \u00b7  #%1 result pending\u2026").arg(_pending_shown);
    const QList<qint64> overdue = settlement_pending_rounds();
    if (!overdue.isEmpty()) text += QStringLiteral("  \u00b7  #%1 settlement pending\u2026").arg(overdue.last());
    _round_label->setText(text);
}

// ---------------------------------------------------------------------------
// Round hooks

void StandardGameScreen::_on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) {
    _refresh_round_label();
    _last_countdown = -1;
    _board->set_multiplier(_multiplier_text(new_round));
    _board->settling.clear();
    if (!old_round.is_empty() && !old_round.uuid.isEmpty() && result_for(old_round.uuid).isEmpty()) {
        for (const LedgerEntry& e : ledger->for_round(old_round.uuid)) {
            if (e.state != ACCEPTED && e.state != WON && e.state != LOST) continue;
            _board->settling[_number_of_spot(e.spot)] += e.cents;
        }
    }
    _refresh_board();
}

void StandardGameScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label) return;
    _phase_label->setText(RoundPhase::label(p));
    QColor color = UiKit::GOLD_2;
    if (p == RoundPhase::CLOSING) color = UiKit::DANGER;
    else if (RoundPhase::accepts_bets(p)) color = UiKit::SUCCESS;
    _phase_label->set_color(color);

    const bool closed = p == RoundPhase::LOCKED || p == RoundPhase::DRAWING;
    _ring->set_locked(closed);
    _board->locked = closed;
    _board->update();
    if (closed && !round.is_empty() && round.uuid != _locked_round) {
        _locked_round = round.uuid;
        _sound(QStringLiteral("lock"));
        _view->start_spin();
    }
    if (p == RoundPhase::NO_ROUND) _update_ring(0);
    _refresh_controls();
    _refresh_mode();
}

void StandardGameScreen::_on_tick(qint64, qint64 end_ms) { _update_ring(end_ms); }

void StandardGameScreen::_update_ring(qint64 end_ms) {
    if (!_ring) return;
    if (round.is_empty() || phase == RoundPhase::NO_ROUND) {
        _ring->set_state(0, QStringLiteral("--"), QString(), UiKit::MUTED, false);
        return;
    }
    auto seconds_up = [](qint64 ms) { return QString::number(std::max<qint64>(0, (ms + 999) / 1000)); };
    const double length = std::max<qint64>(1, round.ends_ms - round.starts_ms);
    const double fraction = std::clamp(end_ms / length, 0.0, 1.0);
    switch (phase) {
    case RoundPhase::BETTING:
        _ring->set_state(fraction, seconds_up(end_ms), QStringLiteral("draw in"), UiKit::GOLD, false);
        break;
    case RoundPhase::CLOSING:
        _ring->set_state(fraction, seconds_up(end_ms), QStringLiteral("draw in"), UiKit::DANGER, true);
        break;
    case RoundPhase::LOCKED:
        _ring->set_state(fraction, seconds_up(end_ms), QStringLiteral("draw in"), UiKit::VIOLET, false);
        break;
    case RoundPhase::WAITING: {
        const qint64 to_start = round.starts_ms - clock.now_ms();
        const QString big = to_start > 0 ? seconds_up(to_start) : QStringLiteral("\u2026");
        _ring->set_state(1, big, QStringLiteral("starting"), UiKit::MUTED, false);
        break;
    }
    case RoundPhase::DRAWING:
        _ring->set_state(0, QStringLiteral("\u2026"), _values.drawing_caption, UiKit::VIOLET, false);
        break;
    default:
        _ring->set_state(0, QStringLiteral("\u2713"), QString(), UiKit::SUCCESS, false);
        break;
    }
}

void StandardGameScreen::_on_countdown(int seconds) {
    if (seconds == _last_countdown) return;
    _last_countdown = seconds;
    _sound(seconds <= 3 ? QStringLiteral("tick_final") : QStringLiteral("tick"));
}

bool StandardGameScreen::_is_fresh(const QJsonObject& result) const {
    const qint64 generated = IsoTime::parse_ms(result.value(QStringLiteral("generated_at")));
    if (generated < 0) return true;
    return clock.now_ms() - generated <= _values.fresh_ms;
}

void StandardGameScreen::_on_result(const QJsonObject& result, bool is_live) {
    const int n = code_of(result);
    if (!_is_number(n)) return;
    const QString key = ResultHistoryRow::key_of(result);
    if (_animated.contains(key)) return;
    const QJsonObject result_round = J::obj(result, QStringLiteral("round"));
    const QString uuid = J::text(result_round, QStringLiteral("uuid"));
    const bool fresh = _is_fresh(result);
    const GameView::State s = _view->state();
    const bool waiting_for_it = !uuid.isEmpty() && uuid == _locked_round &&
                                (s == GameView::State::SPINNING || s == GameView::State::IDLE);
    if (!((is_live && fresh) || waiting_for_it)) return;

    _animated.insert(key);
    bool has_bets = false;
    for (const LedgerEntry& e : ledger->for_round(uuid))
        if (e.state != REJECTED) has_bets = true;
    _reveal_round = uuid;
    _reveal_key = key;
    _history->reserve(key, RESERVE_S);
    const qint64 round_number = J::num(result_round, QStringLiteral("round_number"));
    _banner->begin(round_number, has_bets);
    _view->set_pending_text(QString());
    const double seconds = (is_late_result(result) || !fresh) ? _values.late_land_s : _values.normal_land_s;
    _land(n, key, round_number, has_bets, seconds);
}

QCoro::Task<> StandardGameScreen::_land(int n, QString key, qint64 round_number, bool has_bets, double seconds) {
    QPointer<StandardGameScreen> self(this);
    QPointer<GameView> view(_view);
    co_await view->land_on(n, seconds);
    if (!self || _left || !view || view->highlight() != n) co_return;

    ++landings;
    _board->winning = n;
    _board->update();
    _sound(QStringLiteral("impact"));
    _banner->present(round_number, n, has_bets);
    _fly_result_token(n, key);
    _collect_losing_chips(n);
}

void StandardGameScreen::_fly_result_token(int n, const QString& key) {
    if (key.isEmpty() || !_history->is_reserved(key)) return;
    if (reduced_motion()) {
        _history->release(key);
        _history->settle_first();
        return;
    }
    ++flights_started;
    auto* token = new MiniBall(n, TOKEN_PX, true);
    token->palette = _values.palette;
    const QPointF from = _to_window(_view, _view->token_point());
    GameFx::fly_to_history(_fx_layer, token, from, _view_center_window(), _history, key);
}

void StandardGameScreen::_collect_losing_chips(int winning) {
    const QPointF house = _view_center_window();
    const QMap<int, qint64> stacks = _board->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) {
        if (it.key() == winning) continue;
        _fly_stack(it.key(), it.value(), house);
        _board->settling.remove(it.key());
    }
    _board->update();
}

void StandardGameScreen::_fly_stack(int n, qint64 cents, QPointF target_window) {
    ++chips_collected;
    Fx* fx = Fx::instance();
    if (reduced_motion() || !fx || !_fx_layer) return;
    const QList<qint64> faces = ChipArt::breakdown(cents, STACK_FLIGHT_CHIPS);
    const QPointF anchor = _to_layer(_to_window(_board, _board->chip_anchor(n)));
    const QPointF to = _to_layer(target_window);
    for (int i = 0; i < faces.size(); ++i)
        fx->fly(_fx_layer, fx->chip_face(faces[i]), anchor + QPointF(3 * i, -4 * i), to,
                QSizeF(STACK_CHIP_PX, STACK_CHIP_PX), STACK_FLIGHT_S + STACK_FLIGHT_STEP_S * i);
}

void StandardGameScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    if (rows.isEmpty() || _view->state() != GameView::State::IDLE || _view->highlight() != 0) return;
    const int n = code_of(rows.first().toObject());
    if (n > 0) _view->show_number(n);
}

void StandardGameScreen::_on_settled(const SettlementSummary& summary) {
    last_win_cents = summary.payout_cents;
    _last_win->show_cents(summary.payout_cents);
    if (summary.round_uuid == _reveal_round && _banner->isVisible()) {
        if (summary.payout_cents > 0 && GameFx::coin_count() > 0) _balance->hold(summary.payout_cents);
        _banner->show_settlement(summary.stake_cents, summary.payout_cents);
    } else {
        const qint64 net = summary.payout_cents - summary.stake_cents;
        if (summary.payout_cents > 0) {
            _sound(QStringLiteral("win"));
            _toast(QStringLiteral("Round #%1: won %2 (net %3%4)")
                       .arg(summary.round_number)
                       .arg(Points::format(summary.payout_cents, true))
                       .arg(net >= 0 ? QString(QLatin1Char('+')) : QString(MINUS))
                       .arg(Points::format(std::llabs(net), true)),
                   QStringLiteral("success"));
        } else {
            _sound(QStringLiteral("lose"));
            _toast(QStringLiteral("Round #%1: no win (%2%3)")
                       .arg(summary.round_number)
                       .arg(MINUS)
                       .arg(Points::format(summary.stake_cents, true)),
                   QStringLiteral("info"));
        }
    }
    _refresh_board();
}

void StandardGameScreen::_on_settlement_shown(qint64, qint64 payout_cents) {
    if (payout_cents <= 0) {
        _sound(QStringLiteral("lose"));
        _balance->release_all();
        return;
    }
    _sound(QStringLiteral("win"));
    _vibrate(VIBRATE_WIN_MS);
    const int n = _banner->revealed_number;
    const QPointF origin = _is_number(n) ? _board->box_global_center(n) : _view_center_window();
    if (Fx* fx = Fx::instance()) {
        const QPointF at = _to_layer(origin);
        fx->burst(_fx_layer, at, QStringLiteral("gold"), 40);
        fx->burst(_fx_layer, at, QStringLiteral("sparks"), 18);
        if (fx->quality >= Fx::HIGH)
            fx->burst(_fx_layer, QPointF(_fx_layer->width() / 2.0, 0), QStringLiteral("confetti"), 60);
    }
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
    const QPointF coin = _balance->coin_global_center();
    const QMap<int, qint64> stacks = _board->settling;
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it) _fly_stack(it.key(), it.value(), coin);
    _board->settling.clear();
    _board->update();
}

void StandardGameScreen::_on_banner_finished() {
    if (_coin_state->in_flight == 0) _balance->release_all();
    if (!_reveal_key.isEmpty() && _history->is_reserved(_reveal_key) && !_banner->is_rolling())
        _history->release(_reveal_key);
    _board->winning = 0;
    _board->settling.clear();
    _board->update();
}

void StandardGameScreen::_on_ledger_changed() { _refresh_board(); }

void StandardGameScreen::_on_connection(bool ok, const QString& message) {
    if (!_conn_banner) return;
    _conn_text->setText(CONNECTION_LOST + message);
    _conn_banner->setVisible(!ok);
    if (!ok) _place_connection_banner();
    const QColor color = ok ? UiKit::SUCCESS : UiKit::WARNING;
    static_cast<Dot*>(_live_dot)->color = color;
    _live_dot->update();
    _live_label->setText(ok ? QStringLiteral("LIVE") : QStringLiteral("RECONNECTING"));
    _live_label->set_color(color);
    _refresh_controls();
}

void StandardGameScreen::_on_gullak_status(const QJsonObject& status) { _gullak->apply_status(status); }

void StandardGameScreen::_on_gullak_reward(const QJsonObject& payload) {
    const QString seen = J::text(payload, QStringLiteral("round_uuid")) + QLatin1Char('|') +
                         J::text(payload, QStringLiteral("distributed_at"));
    if (_seen_rewards.contains(seen)) return;
    _seen_rewards.insert(seen);

    QJsonObject info;
    info.insert(QStringLiteral("total_cents"), std::max<qint64>(0, Points::parse(payload.value(QStringLiteral("total_pool")))));
    info.insert(QStringLiteral("players"), J::num(payload, QStringLiteral("eligible_players")));
    info.insert(QStringLiteral("round_number"), J::text(payload, QStringLiteral("round_number"), QStringLiteral("?")));

    const QJsonValue reward_v = payload.value(QStringLiteral("player_reward"));
    if (!reward_v.isUndefined() && !reward_v.isNull()) {
        ++gullak_animations;
        const qint64 reward = std::max<qint64>(0, Points::parse(reward_v));
        _gullak->celebrate();
        if (reward > 0 && GameFx::coin_count() > 0 && !reduced_motion()) _balance->hold(reward, REWARD_HOLD_S);
        _burst->play(reward, info);
        if (Wallet* w = Wallet::instance()) w->refresh();
    } else {
        ++gullak_bursts;
        _burst->play(0, info);
    }
}

void StandardGameScreen::_on_coins_released(QPointF at, qint64 cents) {
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, at, cents, _coin_state);
}

void StandardGameScreen::_on_round_void(const QString&) {
    _view->cancel();
    _banner->show_void();
}

void StandardGameScreen::_on_pending_result_changed(qint64 round_number) {
    _refresh_round_label();
    _view->set_pending_text(round_number > 0 ? QStringLiteral("RESULT PENDING \u00b7 #%1").arg(round_number)
                                             : QString());
}

void StandardGameScreen::_on_settlement_pending_changed() { _refresh_round_label(); }

QList<QPair<QString, QString>> StandardGameScreen::fairness_rows(const QJsonObject& f) {
    const QJsonValue details_v = f.value(QStringLiteral("details"));
    if (!details_v.isObject()) return {};
    const QJsonObject d = details_v.toObject();
    if (!d.contains(QStringLiteral("derived_number"))) return {};
    auto whole = [&d](const char* key) {
        const QJsonValue v = d.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return QStringLiteral("?");
        return QString::number(J::num(d, QLatin1String(key)));
    };
    const QString algorithm = J::text(d, QStringLiteral("algorithm"));
    return {
        {QStringLiteral("Derived number"),
         QStringLiteral("%1 (word %2 of block %3)").arg(whole("derived_number"), whole("word"), whole("block"))},
        {QStringLiteral("Algorithm"), algorithm.isEmpty() ? _values.algorithm : algorithm},
    };
}

// ---------------------------------------------------------------------------
// Dialogs and the history detail

Modal* StandardGameScreen::open_rules() {
    auto* dialog = new Modal(_values.rules_title, _values.rules_width);
    for (const auto& [title, text] : _values.rules_rows) {
        KitBox* row = UiKit::hbox(12);
        KitLabel* t = UiKit::label(title, 17, UiKit::GOLD_2);
        t->setMinimumWidth(90);
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->add(t, 0, Qt::AlignTop);
        KitLabel* body = UiKit::label(text, 15, UiKit::TEXT_SOFT);
        body->setWordWrap(true);
        row->add(body, 1);
        dialog->body()->add(row);
    }
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    KitLabel* footer = UiKit::label(
        _values.rules_footer.arg(_payout_text(), Points::format(lo), Points::format(hi), _values.algorithm), 14,
        UiKit::MUTED);
    footer->setWordWrap(true);
    footer->setObjectName(QStringLiteral("rules_footer"));
    dialog->body()->add(footer);
    dialog->add_close();
    dialog->open_on(this);
    return dialog;
}

QString StandardGameScreen::fairness_round() const {
    const bool before_draw = phase == RoundPhase::BETTING || phase == RoundPhase::CLOSING ||
                             phase == RoundPhase::WAITING || phase == RoundPhase::NO_ROUND ||
                             phase == RoundPhase::LOCKED;
    // The current round's seed is not revealed before its draw.
    if (before_draw && !results.isEmpty())
        return J::text(J::obj(results.first(), QStringLiteral("round")), QStringLiteral("uuid"));
    return round.uuid;
}

void StandardGameScreen::open_fairness() {
    const QString uuid = fairness_round();
    if (!uuid.isEmpty()) show_fairness(uuid);
}

void StandardGameScreen::show_history_detail(const HistoryEntry& entry) {
    _sound(QStringLiteral("click"));
    const qint64 at = IsoTime::parse_ms(entry.generated_at);
    const QString when = at >= 0 ? QStringLiteral("  \u00b7  ") + IsoTime::format_local(at) : QString();
    _detail->setText(_values.history_detail.arg(entry.round_number)
                         .arg(entry.number)
                         .arg(_color_name(entry.number))
                         .arg(when));
    _detail->set_color(UiKit::GOLD_2);
    const int gen = ++_detail_generation;
    if (Clock* c = Clock::instance())
        c->call_after(qint64(DETAIL_SECONDS * 1000), this, [this, gen]() {
            if (gen != _detail_generation || _left) return;
            _detail->setText(QString());
            _detail->set_color(UiKit::MUTED);
        });
}

// ---------------------------------------------------------------------------
// Readers for tests and tools

QString StandardGameScreen::round_label_text() const { return _round_label ? _round_label->text() : QString(); }
QString StandardGameScreen::phase_label_text() const { return _phase_label ? _phase_label->text() : QString(); }
QString StandardGameScreen::mode_text() const { return _mode_label ? _mode_label->text() : QString(); }
QString StandardGameScreen::status_text() const { return _status ? _status->text() : QString(); }
QString StandardGameScreen::total_text() const { return _total ? _total->text() : QString(); }
QString StandardGameScreen::detail_text() const { return _detail ? _detail->text() : QString(); }
QColor StandardGameScreen::detail_color() const { return _detail ? _detail->color() : QColor(); }
QString StandardGameScreen::connection_text() const { return _conn_text ? _conn_text->text() : QString(); }
bool StandardGameScreen::connection_banner_shown() const { return _conn_banner && !_conn_banner->isHidden(); }
QString StandardGameScreen::live_text() const { return _live_label ? _live_label->text() : QString(); }

// ---------------------------------------------------------------------------
// Small doors

QPointF StandardGameScreen::_to_window(const QWidget* w, QPointF local) const {
    if (!w) return local;
    const QWidget* top = w->window();
    return top && top != w ? QPointF(w->mapTo(top, local.toPoint())) + (local - local.toPoint()) : local;
}

QPointF StandardGameScreen::_to_layer(QPointF window_point) const {
    if (!_fx_layer) return window_point;
    const QWidget* top = _fx_layer->window();
    return top && top != _fx_layer ? QPointF(_fx_layer->mapFrom(top, window_point.toPoint())) +
                                         (window_point - window_point.toPoint())
                                   : window_point;
}

QPointF StandardGameScreen::_view_center_window() const {
    return _to_window(_view, QRectF(_view->rect()).center());
}

void StandardGameScreen::_toast(const QString& text, const QString& kind, double seconds) {
    Router* router = Router::instance();
    if (!router) return;
    if (seconds > 0) router->toast(text, kind, seconds);
    else router->toast(text, kind);
}

void StandardGameScreen::_sound(const QString& key) {
    if (Sfx* s = Sfx::instance()) s->play(key);
}

void StandardGameScreen::_vibrate(int ms) {
    if (Sfx* s = Sfx::instance()) s->vibrate(ms);
}
