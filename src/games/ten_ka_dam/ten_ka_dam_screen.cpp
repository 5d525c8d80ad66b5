#include "games/ten_ka_dam/ten_ka_dam_screen.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "core/ten_ka_dam_rules.h"
#include "engine/clock.h"
#include "games/shared/chip_button.h"
#include "games/shared/game_fx.h"
#include "games/shared/gullak_burst.h"
#include "games/shared/gullak_meter.h"
#include "games/shared/last_win_box.h"
#include "games/shared/mini_ball.h"
#include "games/shared/result_history_row.h"
#include "games/ten_ka_dam/ka_dam_table.h"
#include "games/ten_ka_dam/number_tile.h"
#include "games/ten_ka_dam/result_reveal.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

// Coroutines here hold a QPointer to the screen and return as soon as it is
// gone after a wait.

namespace {

const QString REJECTED = LedgerEntry::REJECTED;
const QString SENDING = LedgerEntry::SENDING;
const QString UNKNOWN = LedgerEntry::UNKNOWN;

const QChar MINUS(0x2212);
const QString CONNECTION_LOST = QStringLiteral("Connection lost \u2014 reconnecting\u2026  ");
const QColor FRAME_TOP(0x0b1030);
const QColor FRAME_BOTTOM(0x05060f);
constexpr int FRAME_MARGIN = 12;
const QColor OFFLINE_FILL(0x5b1225);
const QColor SOFT_TEXT(0xc5d0ea);

constexpr int VIBRATE_STAGE_MS = 15;
constexpr int VIBRATE_WIN_MS = 80;
constexpr int GOLD_BURST = 46;
constexpr int SPARK_BURST = 20;
constexpr int CONFETTI_BURST = 70;

QColor panel_fill(double alpha) { return QColor::fromRgbF(0.03f, 0.05f, 0.16f, float(alpha)); }

QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

bool reduced_motion() { return Fx::instance() && Fx::instance()->reduced_motion; }

// The emblem texture in a fixed box, kept in aspect and centred.
class EmblemBox : public QWidget {
public:
    explicit EmblemBox(int side, QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(side, side);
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

KitPanel* panel(double fill_alpha, int radius, const QColor& border, int margin) {
    auto* p = new KitPanel(UiKit::box(panel_fill(fill_alpha), radius, border, 1, margin));
    p->content()->setContentsMargins(margin, margin, margin, margin);
    return p;
}

KitBox* row_in(KitPanel* p, int spacing) {
    KitBox* row = UiKit::hbox(spacing);
    row->box()->setContentsMargins(0, 0, 0, 0);
    p->add(row);
    return row;
}

}  // namespace

TenKaDamScreen::TenKaDamScreen(QWidget* parent) : GameSceneBase(TenKaDamRules::SLUG, parent) {}

TenKaDamScreen::~TenKaDamScreen() {
    *_alive = false;
    if (!_left && is_ready()) TenKaDamScreen::_exit_tree();
}

void TenKaDamScreen::_exit_tree() {
    _left = true;
    GameSceneBase::_exit_tree();
}

NumberTile* TenKaDamScreen::tile(int n) const { return _table ? _table->tiles.value(n) : nullptr; }

int TenKaDamScreen::number_of(const QJsonObject& result) {
    const QJsonValue code = J::obj(result, QStringLiteral("winning_outcome")).value(QStringLiteral("code"));
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), code);
    bool ok = false;
    const int n = J::text(holder, QStringLiteral("v")).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// ---------------------------------------------------------------------------
// Construction

void TenKaDamScreen::_build_game_ui() {
    setup_frame(FRAME_TOP, FRAME_BOTTOM, FRAME_MARGIN);
    _slip = new BetSlip(this);
    slip = _slip;

    QVBoxLayout* column = content_layout();
    column->setSpacing(8);
    column->addWidget(_build_top_bar());
    column->addWidget(_build_history_strip());
    column->addWidget(_build_body(), 1);
    column->addWidget(_build_bottom_bar());

    _burst = new GullakBurst(this);
    connect(_burst, &GullakBurst::coins_released, this, &TenKaDamScreen::_on_coins_released);
    _banner = new ResultReveal(this);
    _reveal = _banner;
    connect(_banner, &ResultReveal::cycle, this, &TenKaDamScreen::_on_banner_cycle);
    connect(_banner, &ResultReveal::finished, this, &TenKaDamScreen::_on_banner_finished);
    connect(_banner, &ResultReveal::settlement_shown, this, &TenKaDamScreen::_on_settlement_shown);
    _fx_layer = new QWidget(this);
    _fx_layer->setObjectName(QStringLiteral("effects_layer"));
    _fx_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    _fx_layer->setGeometry(rect());

    // Built while the screen is being shown: what was not hidden on purpose
    // has to be shown now.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
    _fx_layer->show();
    _fx_layer->raise();

    connect(_slip, &BetSlip::changed, this, &TenKaDamScreen::_refresh_table);
    _refresh_table();
    _on_phase_changed(phase);
    if (Clock* c = Clock::instance())
        c->call_after(0, this, [this]() {
            if (Fx* fx = Fx::instance()) fx->prewarm(this);
        });
}

QWidget* TenKaDamScreen::_build_top_bar() {
    KitPanel* bar = panel(0.92, 18, with_alpha(UiKit::GOLD, 0.35), 10);
    KitBox* row = row_in(bar, 12);

    _back = new GlossButton(QStringLiteral("\u2039  Lobby"), GlossButton::Look::DARK, 52, 18);
    _back->setMinimumWidth(110);
    connect(_back, &QAbstractButton::clicked, this, [this]() { leave(); });
    row->add(_back, 0, Qt::AlignVCenter);
    row->add(new EmblemBox(46), 0, Qt::AlignVCenter);

    KitBox* brand = UiKit::vbox(0);
    brand->add(UiKit::label(BuildInfo::APP_NAME.toUpper(), 12, UiKit::GOLD, true));
    brand->add(black_label(QStringLiteral("10 KA DAM"), 26, UiKit::GOLD_2));
    row->add(brand, 0, Qt::AlignVCenter);

    KitBox* info = UiKit::vbox(2);
    _round_label = UiKit::label(QStringLiteral("Round \u2014"), 17, UiKit::TEXT, true);
    info->add(_round_label);
    _mode_badge = UiKit::badge(QStringLiteral("\u2026"), with_alpha(Qt::white, 0.1), UiKit::TEXT_SOFT, 13);
    _mode_label = _mode_badge->findChild<KitLabel*>();
    info->add(_mode_badge, 0, Qt::AlignLeft);
    row->add(info, 0, Qt::AlignVCenter);

    KitBox* live = UiKit::hbox(6);
    auto* dot = new Dot;
    _live_dot = dot;
    live->add(dot, 0, Qt::AlignVCenter);
    _live_label = UiKit::label(QStringLiteral("LIVE"), 13, UiKit::SUCCESS, true);
    live->add(_live_label, 0, Qt::AlignVCenter);
    row->add(live, 0, Qt::AlignVCenter);

    row->add_stretch();
    _ring = new TimerRing;
    _ring->setFixedSize(62, 62);
    row->add(_ring, 0, Qt::AlignVCenter);
    _phase_label = UiKit::label(QString(), 18, UiKit::GOLD_2, true);
    _phase_label->setMinimumWidth(170);
    row->add(_phase_label, 0, Qt::AlignVCenter);
    row->add_stretch();

    _gullak = new GullakMeter;
    row->add(_gullak, 0, Qt::AlignVCenter);
    _balance = new BalanceChip(22);
    row->add(_balance, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* TenKaDamScreen::_build_history_strip() {
    KitPanel* strip = panel(0.7, 16, with_alpha(Qt::white, 0.06), 8);
    KitBox* row = row_in(strip, 10);
    row->add(UiKit::label(QStringLiteral("LAST 10"), 12, UiKit::MUTED, true), 0, Qt::AlignVCenter);

    _history = new ResultHistoryRow;
    connect(_history, &ResultHistoryRow::entry_tapped, this, &TenKaDamScreen::show_history_detail);
    row->add(_history, 0, Qt::AlignVCenter);

    _detail = UiKit::label(IDLE_DETAIL, 14, UiKit::MUTED);
    _detail->setMinimumWidth(0);
    _detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->add(_detail, 1, Qt::AlignVCenter);
    return strip;
}

QWidget* TenKaDamScreen::_build_body() {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // The holder handles no pointer input; the table's tiles do.
    _holder = new QWidget;
    _holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* fill = new QVBoxLayout(_holder);
    fill->setContentsMargins(0, 0, 0, 0);
    _table = new KaDamTable;
    fill->addWidget(_table);
    for (NumberTile* t : std::as_const(_table->tiles)) {
        const int n = t->number;
        connect(t, &QAbstractButton::pressed, this, [this, n]() { stage_number(n); });
    }

    _conn_banner = UiKit::card(OFFLINE_FILL, 14, 10);
    _conn_banner->content()->setContentsMargins(10, 10, 10, 10);
    _conn_text = UiKit::label(QString(), 18, UiKit::TEXT, true);
    _conn_banner->add(_conn_text);
    _conn_banner->setParent(_holder);
    _conn_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _conn_banner->hide();
    _holder->installEventFilter(this);

    row->addWidget(_holder, 1);
    row->addWidget(_build_side_panel(), 0);
    return body;
}

QWidget* TenKaDamScreen::_build_side_panel() {
    _side = panel(0.85, 20, with_alpha(Qt::white, 0.08), 12);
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
    holder_layout->addStretch(1);
    _list_scroll->setWidget(holder);
    UiKit::keep_scrollable(_list_scroll);
    _side->add(_list_scroll, 1);

    _totals = UiKit::label(QString(), 14, SOFT_TEXT);
    _totals->setWordWrap(true);
    _side->add(_totals);

    KitBox* buttons = UiKit::hbox(6);
    buttons->box()->setContentsMargins(0, 0, 0, 0);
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
    KitPanel* bar = panel(0.92, 20, with_alpha(UiKit::GOLD, 0.3), 8);
    KitBox* row = row_in(bar, 10);

    _chip_row = UiKit::hbox(4);
    _chip_row->box()->setContentsMargins(0, 0, 0, 0);
    row->add(_chip_row, 0, Qt::AlignVCenter);
    row->add_stretch();

    auto small = [row](const QString& text) {
        auto* b = new GlossButton(text, GlossButton::Look::DARK, 58, 18);
        b->setMinimumWidth(76);
        row->add(b, 0, Qt::AlignVCenter);
        return b;
    };
    _undo_btn = small(QStringLiteral("Undo"));
    _clear_btn = small(QStringLiteral("Clear"));
    _repeat_btn = small(QStringLiteral("Repeat"));
    _double_btn = small(QStringLiteral("\u00d72"));
    connect(_undo_btn, &QAbstractButton::clicked, this, &TenKaDamScreen::undo);
    connect(_clear_btn, &QAbstractButton::clicked, this, &TenKaDamScreen::clear_slip);
    connect(_repeat_btn, &QAbstractButton::clicked, this, &TenKaDamScreen::repeat_last);
    connect(_double_btn, &QAbstractButton::clicked, this, &TenKaDamScreen::double_slip);

    KitBox* stake = UiKit::vbox(0);
    stake->setMinimumWidth(100);
    KitLabel* caption = UiKit::label(QStringLiteral("TOTAL STAKE"), 12, UiKit::MUTED, true);
    caption->setAlignment(Qt::AlignCenter);
    stake->add(caption);
    _total = black_label(QStringLiteral("0"), 26, UiKit::GOLD_2);
    _total->setAlignment(Qt::AlignCenter);
    stake->add(_total);
    row->add(stake, 0, Qt::AlignVCenter);

    _last_win = new LastWinBox(12, 26, 100);
    row->add(_last_win, 0, Qt::AlignVCenter);

    _place = new GlossButton(QStringLiteral("PLACE BET"), GlossButton::Look::GOLD, 66, 24);
    _place->setMinimumWidth(180);
    connect(_place, &QAbstractButton::clicked, this, [this]() { place(); });
    row->add(_place, 0, Qt::AlignVCenter);
    return bar;
}

// ---------------------------------------------------------------------------
// Layout

void TenKaDamScreen::resizeEvent(QResizeEvent* event) {
    GameSceneBase::resizeEvent(event);
    if (_fx_layer) _fx_layer->setGeometry(rect());
}

bool TenKaDamScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _holder && event->type() == QEvent::Resize) _place_connection_banner();
    return GameSceneBase::eventFilter(watched, event);
}

void TenKaDamScreen::_place_connection_banner() {
    if (!_conn_banner || !_holder) return;
    _conn_banner->adjustSize();
    const QSize s = _conn_banner->sizeHint().boundedTo(_holder->size());
    _conn_banner->setGeometry((_holder->width() - s.width()) / 2, 8, s.width(), s.height());
    _conn_banner->raise();
}

// ---------------------------------------------------------------------------
// Staging

void TenKaDamScreen::choose_chip(qint64 cents) {
    _chosen_chip = cents;
    if (_banner) _banner->dismiss(true);
    _sound(QStringLiteral("chip_tap"));
    for (ChipButton* b : std::as_const(_chip_buttons)) b->set_selected(b->value == _chosen_chip);
}

void TenKaDamScreen::stage_number(int n) {
    const AppConfig* config = AppConfig::instance();
    if (config && config->is_developer_build()) {
        ++input_traces;
        qDebug().noquote() << QStringLiteral("TVINPUT number %1 chip %2 phase %3")
                                  .arg(n)
                                  .arg(_chosen_chip)
                                  .arg(int(phase));
    }
    if (_banner) _banner->dismiss(true);
    if (!TenKaDamRules::is_valid_number(n)) return;
    if (_chosen_chip <= 0) {
        _toast(QStringLiteral("Choose a chip first."), QStringLiteral("warn"));
        return;
    }
    NumberTile* t = tile(n);
    const QString spot = TenKaDamRules::spot_id(n);
    const QString refused = _slip->add(spot, _chosen_chip, max_cents);
    if (!refused.isEmpty()) {
        _toast(refused, QStringLiteral("warn"));
        if (t) t->reject();
        return;
    }
    _undo.append({spot, _chosen_chip});
    _sound(QStringLiteral("chip_tap"));
    _vibrate(VIBRATE_STAGE_MS);
    if (t) t->bounce();
    _fly_chip(n);
}

void TenKaDamScreen::_fly_chip(int n) {
    NumberTile* t = tile(n);
    Fx* fx = Fx::instance();
    if (reduced_motion() || !fx || !t || !_table) return;
    ChipButton* from = nullptr;
    for (ChipButton* b : std::as_const(_chip_buttons))
        if (b->value == _chosen_chip) {
            from = b;
            break;
        }
    if (!from) return;
    QWidget* layer = _table->fx_layer;
    const QPointF a = _to_layer(layer, _to_window(from, QRectF(from->rect()).center()));
    const QPointF b = _to_layer(layer, _to_window(t, t->staged_base()));
    Tween* flight = fx->fly(layer, fx->chip_face(_chosen_chip), a, b, QSizeF(STAGE_CHIP_PX, STAGE_CHIP_PX),
                            STAGE_FLIGHT_S);
    if (!flight) return;
    ++chip_flights;
    // The flight may end with the screen itself; then it lands silently.
    connect(flight, &QObject::destroyed, [alive = _alive]() {
        if (*alive)
            if (Sfx* s = Sfx::instance()) s->play(QStringLiteral("chip_land"));
    });
}

void TenKaDamScreen::undo() {
    if (_undo.isEmpty()) return;
    const auto [spot, cents] = _undo.takeLast();
    // The slip takes the spot out when it reaches 0.
    _slip->subtract(spot, cents);
    _refresh_controls();
}

void TenKaDamScreen::clear_slip() {
    _undo.clear();
    _slip->clear();
    _refresh_controls();
}

void TenKaDamScreen::repeat_last() {
    if (!_last_submitted) {
        _toast(QStringLiteral("No previous bets to repeat."), QStringLiteral("info"));
        return;
    }
    _undo.clear();
    _slip->load_entries(*_last_submitted);
    _refresh_controls();
}

void TenKaDamScreen::double_slip() {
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

QCoro::Task<> TenKaDamScreen::place() {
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
    QList<QPointer<NumberTile>> pulsing;
    for (const BetSlip::Row& r : staged) {
        const QString key = Idempotency::new_key(TenKaDamRules::KEY_PREFIX);
        const int n = TenKaDamRules::number_of_spot(r.spot);
        orders.append(BetOrder{r.spot, r.cents, TenKaDamRules::build_bet_payload(round.uuid, n, r.cents, key)});
        if (NumberTile* t = tile(n)) {
            t->set_pending(true);
            pulsing.append(t);
        }
    }
    _submitting = true;
    _refresh_table();

    QPointer<TenKaDamScreen> self(this);
    const SubmitSummary summary = co_await submit_bets(orders);
    if (!self) co_return;
    _submitting = false;
    for (const QPointer<NumberTile>& t : std::as_const(pulsing))
        if (t) t->set_pending(false);
    if (_left) co_return;

    _last_submitted = staged;
    for (const QString& spot : summary.sent_spots) _slip->remove(spot);
    for (const BetSlip::Row& r : staged) {
        if (summary.sent_spots.contains(r.spot)) continue;
        ++reject_fx_count;
        if (NumberTile* t = tile(TenKaDamRules::number_of_spot(r.spot))) t->reject();
    }
    _undo.clear();

    if (summary.accepted > 0 && summary.rejected == 0 && summary.unknown == 0) {
        _toast(QStringLiteral("Bet%1 placed.").arg(summary.accepted > 1 ? QStringLiteral("s") : QString()),
               QStringLiteral("success"));
    } else if (!summary.message.isEmpty()) {
        _toast(summary.message, summary.unknown > 0 ? QStringLiteral("warn") : QStringLiteral("error"),
               MESSAGE_SECONDS);
    }
    _refresh_table();
}

void TenKaDamScreen::toggle_sound() {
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
    if (round.is_empty()) return 0;
    if (_banner && _banner->is_rolling() && _reveal_round == round.uuid) return 0;
    const QJsonObject result = result_for(round.uuid);
    if (!result.value(QStringLiteral("winning_outcome")).isObject()) return 0;
    const int n = number_of(result);
    return TenKaDamRules::is_valid_number(n) ? n : 0;
}

void TenKaDamScreen::_refresh_table() {
    if (!_table || !ledger) return;
    ++table_refreshes;
    const QList<LedgerEntry> entries = round.is_empty() ? QList<LedgerEntry>() : ledger->for_round(round.uuid);
    QMap<int, qint64> placed_now;
    for (const LedgerEntry& e : entries) {
        if (e.state == REJECTED || e.state == SENDING || e.state == UNKNOWN) continue;
        placed_now[TenKaDamRules::number_of_spot(e.spot)] += e.cents;
    }
    if (!_placed_round_set || round.uuid != _placed_round) {
        _placed_round_set = true;
        _placed_round = round.uuid;
    } else {
        for (auto it = placed_now.cbegin(); it != placed_now.cend(); ++it) {
            if (it.value() <= _last_placed.value(it.key(), 0)) continue;
            if (NumberTile* t = tile(it.key())) t->confirm();
            ++confirm_fx_count;
        }
    }
    _last_placed = placed_now;

    const int winner = _winner();
    for (NumberTile* t : std::as_const(_table->tiles)) {
        const int n = t->number;
        t->set_state(_slip->stake_for(TenKaDamRules::spot_id(n)), placed_now.value(n, 0), winner == n,
                     winner > 0 && winner != n);
    }
    const bool given = !multiplier.isEmpty() && Points::multiply(100, multiplier) > 0;
    _table->set_payout(given ? TenKaDamRules::multiplier_label(multiplier) : QString());

    _refresh_side(entries);
    _total->setText(Points::format(_slip->total()));
    _refresh_chips();
    _refresh_controls();
    _refresh_info();
}

void TenKaDamScreen::_refresh_side(const QList<LedgerEntry>& entries) {
    QList<QStringList> rows;
    qint64 placed = 0;
    qint64 pays = 0;
    for (const LedgerEntry& e : entries) {
        const QString mark = STATE_MARKS.value(e.state, e.state);
        rows.append({QStringLiteral("No. %1").arg(e.spot), Points::format(e.cents), mark, e.state});
        if (e.state == REJECTED) continue;
        placed += e.cents;
        pays += TenKaDamRules::potential_return(e.cents, multiplier);
    }

    if (rows != _side_rows || _list->box()->count() == 0) {
        _side_rows = rows;
        while (QLayoutItem* item = _list->box()->takeAt(0)) {
            // Hidden at once: the old rows must not show until they are deleted.
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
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
    if (placed > 0)
        lines << QStringLiteral("Placed %1 \u00b7 win pays %2").arg(Points::format(placed), Points::format(pays));
    if (!_slip->is_empty()) {
        const QString total = Points::format(_slip->total());
        lines << ((placing || _submitting) ? QStringLiteral("Sending %1\u2026").arg(total)
                                           : QStringLiteral("Staged %1 (not sent)").arg(total));
    }
    _totals->setText(lines.join(QLatin1Char('\n')));
}

void TenKaDamScreen::_refresh_info() {
    if (!_info) return;
    _info->setText(
        QStringLiteral("Winning number pays %1\u00d7 stake. Limits %2\u2013%3 per number. Virtual points, not redeemable.")
            .arg(TenKaDamRules::multiplier_label(multiplier), Points::format(std::max<qint64>(0, min_cents)),
                 Points::format(std::max<qint64>(0, max_cents))));
}

void TenKaDamScreen::_refresh_chips() {
    const QList<qint64> values =
        min_cents > 0 ? TenKaDamRules::chip_values(min_cents, max_cents) : QList<qint64>();
    if (values == _chip_list && _chip_buttons.size() == values.size()) {
        for (ChipButton* b : std::as_const(_chip_buttons)) b->set_selected(b->value == _chosen_chip);
        return;
    }
    _chip_list = values;
    if (!values.contains(_chosen_chip)) _chosen_chip = values.isEmpty() ? 0 : values.first();
    for (ChipButton* b : std::as_const(_chip_buttons)) {
        b->hide();
        b->deleteLater();
    }
    _chip_buttons.clear();
    for (const qint64 v : values) {
        auto* b = new ChipButton(v);
        connect(b, &QAbstractButton::pressed, this, [this, v]() { choose_chip(v); });
        _chip_row->add(b, 0, Qt::AlignVCenter);
        b->set_selected(v == _chosen_chip);
        _chip_buttons.append(b);
    }
}

void TenKaDamScreen::_refresh_controls() {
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

void TenKaDamScreen::_refresh_mode() {
    if (!_mode_badge) return;
    QString mode = J::text(game, QStringLiteral("winning_mode"));
    if (!results.isEmpty()) mode = J::text(results.first(), QStringLiteral("winner_mode"));
    if (mode.isEmpty()) {
        _mode_label->setText(QStringLiteral("\u2026"));
        return;
    }
    const bool fair = mode == QLatin1String("fair");
    _mode_label->setText(fair ? QStringLiteral("FAIR \u00b7 verifiable")
                              : QStringLiteral("HOUSE MODE \u00b7 not provably fair"));
    _mode_badge->set_style(UiKit::box(fair ? with_alpha(UiKit::SUCCESS, 0.25) : with_alpha(UiKit::WARNING, 0.3), 999,
                                      Qt::transparent, 0, 10));
}

void TenKaDamScreen::_refresh_round_label() {
    if (!_round_label) return;
    QString text = round.is_empty() ? QStringLiteral("No round") : QStringLiteral("Round #%1").arg(round.round_number);
    if (_pending_shown > 0) text += QStringLiteral("  \u00b7  #%1 result pending\u2026").arg(_pending_shown);
    const QList<qint64> overdue = settlement_pending_rounds();
    if (!overdue.isEmpty()) text += QStringLiteral("  \u00b7  #%1 settlement pending\u2026").arg(overdue.last());
    _round_label->setText(text);
}

// ---------------------------------------------------------------------------
// Round hooks

void TenKaDamScreen::_on_round_changed(const RoundRecord&, const RoundRecord&) {
    _refresh_round_label();
    _last_countdown = -1;
    if (_banner && _banner->is_rolling()) _banner->shorten();
    _refresh_table();
}

void TenKaDamScreen::_on_phase_changed(RoundPhase::Phase p) {
    if (!_phase_label) return;
    _phase_label->setText(RoundPhase::label(p));
    QColor color = UiKit::GOLD_2;
    if (p == RoundPhase::CLOSING) color = UiKit::DANGER;
    else if (RoundPhase::accepts_bets(p)) color = UiKit::SUCCESS;
    _phase_label->set_color(color);

    const bool closed = p == RoundPhase::LOCKED || p == RoundPhase::DRAWING;
    _ring->set_locked(closed);
    if (closed && !round.is_empty() && round.uuid != _locked_round) {
        _locked_round = round.uuid;
        _sound(QStringLiteral("lock"));
    }
    if (RoundPhase::accepts_bets(p) && _banner && _banner->is_rolling()) _banner->shorten();
    if (p == RoundPhase::NO_ROUND) _update_ring(0);
    _refresh_controls();
    _refresh_mode();
}

void TenKaDamScreen::_on_tick(qint64, qint64 end_ms) { _update_ring(end_ms); }

void TenKaDamScreen::_update_ring(qint64 end_ms) {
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
        _ring->set_state(0, QStringLiteral("\u2026"), QStringLiteral("drawing"), UiKit::VIOLET, false);
        break;
    default:
        _ring->set_state(0, QStringLiteral("\u2713"), QString(), UiKit::SUCCESS, false);
        break;
    }
}

void TenKaDamScreen::_on_countdown(int seconds) {
    if (seconds == _last_countdown) return;
    _last_countdown = seconds;
    _sound(seconds <= 3 ? QStringLiteral("tick_final") : QStringLiteral("tick"));
}

bool TenKaDamScreen::_is_fresh(const QJsonObject& result) const {
    const qint64 generated = IsoTime::parse_ms(result.value(QStringLiteral("generated_at")));
    if (generated < 0) return true;
    return clock.now_ms() - generated <= FRESH_MS;
}

void TenKaDamScreen::_on_result(const QJsonObject& result, bool is_live) {
    const int n = number_of(result);
    if (!TenKaDamRules::is_valid_number(n)) return;
    const QString key = ResultHistoryRow::key_of(result);
    if (is_live && _is_fresh(result) && !_animated.contains(key)) {
        _animated.insert(key);
        const QJsonObject result_round = J::obj(result, QStringLiteral("round"));
        const QString uuid = J::text(result_round, QStringLiteral("uuid"));
        bool has_bets = false;
        for (const LedgerEntry& e : ledger->for_round(uuid))
            if (e.state != REJECTED) has_bets = true;
        _reveal_round = uuid;
        _reveal_key = key;
        _history->reserve(key, RESERVE_S);
        _table->set_dim(true);
        ++reveals_started;
        _banner->reveal(J::num(result_round, QStringLiteral("round_number")), n, has_bets, is_late_result(result));
    }
    _refresh_table();
}

void TenKaDamScreen::_on_banner_cycle(int n, bool final) {
    _table->set_spotlight(n, final);
    if (!final) return;
    _refresh_table();
    _fly_result_ball(n);
}

void TenKaDamScreen::_fly_result_ball(int n) {
    const QString key = _reveal_key;
    if (key.isEmpty() || !_history->is_reserved(key)) return;
    NumberTile* t = tile(n);
    if (reduced_motion() || !t) {
        _history->release(key);
        _history->settle_first();
        return;
    }
    ++flights_started;
    auto* ball = new MiniBall(n, t->ball_diameter(), true);
    ball->palette = QStringLiteral("kadam");
    const QPointF from = _table->ball_global_center(n);
    const QPointF mid = _to_window(_table, QRectF(_table->rect()).center());
    GameFx::fly_to_history(_fx_layer, ball, from, mid, _history, key);
}

void TenKaDamScreen::_on_banner_finished() {
    _table->set_dim(false);
    _table->clear_spotlight();
    if (_coin_state->in_flight == 0) _balance->release_all();
    if (!_reveal_key.isEmpty() && _history->is_reserved(_reveal_key) && !_banner->is_rolling())
        _history->release(_reveal_key);
}

void TenKaDamScreen::_on_results_history(const QJsonArray& rows) {
    _history->sync(rows);
    _refresh_mode();
    _refresh_table();
}

void TenKaDamScreen::_on_settled(const SettlementSummary& summary) {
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
    _refresh_table();
}

void TenKaDamScreen::_on_settlement_shown(qint64 stake_cents, qint64 payout_cents) {
    const int n = _banner->revealed_number;
    const bool on_table = TenKaDamRules::is_valid_number(n) && tile(n);
    if (payout_cents <= 0) {
        _sound(QStringLiteral("lose"));
        if (stake_cents > 0 && on_table) tile(n)->nudge(LOSE_POP, LOSE_POP_S);
        return;
    }
    _sound(QStringLiteral("win"));
    _vibrate(VIBRATE_WIN_MS);
    Fx* fx = Fx::instance();
    if (on_table && fx) {
        QWidget* layer = _table->fx_layer;
        const QPointF at = _table->ball_center(n);
        fx->burst(layer, at, QStringLiteral("gold"), GOLD_BURST);
        fx->burst(layer, at, QStringLiteral("sparks"), SPARK_BURST);
        if (fx->quality >= Fx::HIGH)
            fx->burst(layer, QPointF(layer->width() / 2.0, 0), QStringLiteral("confetti"), CONFETTI_BURST);
    }
    const QPointF origin = on_table ? _table->ball_global_center(n) : _to_window(_table, QRectF(_table->rect()).center());
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, origin, payout_cents, _coin_state);
}

void TenKaDamScreen::_on_ledger_changed() { _refresh_table(); }

void TenKaDamScreen::_on_connection(bool ok, const QString& message) {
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

void TenKaDamScreen::_on_gullak_status(const QJsonObject& status) { _gullak->apply_status(status); }

void TenKaDamScreen::_on_gullak_reward(const QJsonObject& payload) {
    const QString seen = J::text(payload, QStringLiteral("round_uuid")) + QLatin1Char('|') +
                         J::text(payload, QStringLiteral("distributed_at"));
    if (_seen_rewards.contains(seen)) return;
    _seen_rewards.insert(seen);

    QJsonObject info;
    info.insert(QStringLiteral("total_cents"),
                std::max<qint64>(0, Points::parse(payload.value(QStringLiteral("total_pool")))));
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

void TenKaDamScreen::_on_coins_released(QPointF at, qint64 cents) {
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, at, cents, _coin_state);
}

void TenKaDamScreen::_on_round_void(const QString&) { _banner->show_void(); }

void TenKaDamScreen::_on_pending_result_changed(qint64) { _refresh_round_label(); }

void TenKaDamScreen::_on_settlement_pending_changed() { _refresh_round_label(); }

// ---------------------------------------------------------------------------
// Fairness and the history detail

QString TenKaDamScreen::fairness_round() const {
    const bool before_draw = phase == RoundPhase::BETTING || phase == RoundPhase::CLOSING ||
                             phase == RoundPhase::WAITING || phase == RoundPhase::NO_ROUND ||
                             phase == RoundPhase::LOCKED;
    // The current round's seed is not revealed before its draw.
    if (before_draw && !results.isEmpty())
        return J::text(J::obj(results.first(), QStringLiteral("round")), QStringLiteral("uuid"));
    return round.uuid;
}

void TenKaDamScreen::open_fairness() {
    const QString uuid = fairness_round();
    if (!uuid.isEmpty()) show_fairness(uuid);
}

void TenKaDamScreen::show_history_detail(const HistoryEntry& entry) {
    _sound(QStringLiteral("click"));
    const qint64 at = IsoTime::parse_ms(entry.generated_at);
    const QString when = at >= 0 ? QStringLiteral("  \u00b7  ") + IsoTime::format_local(at) : QString();
    _detail->setText(QStringLiteral("Round #%1  \u00b7  winning %2%3").arg(entry.round_number).arg(entry.number).arg(when));
    _detail->set_color(UiKit::GOLD_2);
    const int gen = ++_detail_generation;
    if (Clock* c = Clock::instance())
        c->call_after(qint64(DETAIL_SECONDS * 1000), this, [this, gen]() {
            if (gen != _detail_generation || _left) return;
            _detail->setText(IDLE_DETAIL);
            _detail->set_color(UiKit::MUTED);
        });
}

// ---------------------------------------------------------------------------
// Readers for tests and tools

QString TenKaDamScreen::round_label_text() const { return _round_label ? _round_label->text() : QString(); }
QString TenKaDamScreen::phase_label_text() const { return _phase_label ? _phase_label->text() : QString(); }
QString TenKaDamScreen::mode_text() const { return _mode_label ? _mode_label->text() : QString(); }
QString TenKaDamScreen::totals_text() const { return _totals ? _totals->text() : QString(); }
QString TenKaDamScreen::info_text() const { return _info ? _info->text() : QString(); }
QString TenKaDamScreen::total_text() const { return _total ? _total->text() : QString(); }
QString TenKaDamScreen::detail_text() const { return _detail ? _detail->text() : QString(); }
QColor TenKaDamScreen::detail_color() const { return _detail ? _detail->color() : QColor(); }
QString TenKaDamScreen::connection_text() const { return _conn_text ? _conn_text->text() : QString(); }
bool TenKaDamScreen::connection_banner_shown() const { return _conn_banner && !_conn_banner->isHidden(); }
QString TenKaDamScreen::live_text() const { return _live_label ? _live_label->text() : QString(); }

QList<QStringList> TenKaDamScreen::side_rows() const {
    if (_side_rows.isEmpty()) return {{QStringLiteral("No bets yet")}};
    QList<QStringList> out;
    for (const QStringList& r : _side_rows) out.append(r.mid(0, 3));
    return out;
}

// ---------------------------------------------------------------------------
// Small doors

QPointF TenKaDamScreen::_to_window(const QWidget* w, QPointF local) const {
    if (!w) return local;
    const QWidget* top = w->window();
    return top && top != w ? QPointF(w->mapTo(top, local.toPoint())) + (local - local.toPoint()) : local;
}

QPointF TenKaDamScreen::_to_layer(const QWidget* layer, QPointF window_point) const {
    if (!layer) return window_point;
    const QWidget* top = layer->window();
    return top && top != layer
               ? QPointF(layer->mapFrom(top, window_point.toPoint())) + (window_point - window_point.toPoint())
               : window_point;
}

void TenKaDamScreen::_toast(const QString& text, const QString& kind, double seconds) {
    Router* router = Router::instance();
    if (!router) return;
    if (seconds > 0) router->toast(text, kind, seconds);
    else router->toast(text, kind);
}

void TenKaDamScreen::_sound(const QString& key) {
    if (Sfx* s = Sfx::instance()) s->play(key);
}

void TenKaDamScreen::_vibrate(int ms) {
    if (Sfx* s = Sfx::instance()) s->vibrate(ms);
}
