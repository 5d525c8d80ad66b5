/*
 * Provides the common body of a number-betting screen: top and bottom bars, overlays, chip
 * staging, bet placing, and the way a draw and its payout are told. The builders store widget
 * pointers which the refresh methods write to later, so a bar has to be built before its values
 * are refreshed. Stakes live in the slip owned by the StakingController; the screen passes taps to
 * it, shows its Notices as toasts and refreshes the buttons. place() hands the slip over as
 * orders, waits for submit_bets and then settles the outcome with the controller. A payout that
 * arrives during a reveal is parked in _pending_win until the banner has told it or the draw has
 * ended without it, so the last-win box does not give the result away.
 */
#include "games/kit/screen/number_game_screen.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/pieces/gullak_meter.h"
#include "games/kit/screen/bar_panel.h"
#include "games/kit/screen/casino_stage.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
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
#include "ui/kit_paint.h"
#include "ui/kit_panel.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The typographic minus sign rather than the ASCII hyphen, used for the signed amounts in the
// settlement toasts.
const QChar MINUS(0x2212);

const QColor OFFLINE_FILL(0x5b1225);
// Kept clear between the offline banner and its holder's sides.
constexpr int OFFLINE_SIDE_GAP = 8;
// The button text changes between a placing notice, a bare word and an amount; this floor keeps
// the button from shrinking with the shorter ones.
constexpr int PLACE_MIN_W = 180;

// An emblem texture in a fixed box, kept in aspect and centred.
class EmblemBox : public QWidget {
public:
    explicit EmblemBox(int side, QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Fx* fx = Fx::instance();
        // The texture is looked up on every paint, so without Fx or without the image the box
        // stays blank but still takes its space in the row.
        const QImage img = fx ? fx->tex(QStringLiteral("emblem")) : QImage();
        if (img.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 200 x 100 image in a 42 px box becomes 42 x 21 and is drawn 10.5 px from the top; the
        // floating-point rectangle keeps that half pixel.
        const QSizeF s = QSizeF(img.size()).scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), img);
    }
};

// A round status light of 10 px. The colour is a plain field, so whoever changes it has to call
// update() for the change to be painted, as _on_connection does.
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

// The word black concerns the font; the text colour is the one passed in. The label has no parent
// until a box takes it.
KitLabel* black_label(const QString& text, int size, const QColor& color) {
    auto* l = new KitLabel(text);
    l->setFont(UiKit::sized(UiKit::black_font(), size));
    l->set_color(color);
    return l;
}

}  // namespace

// The slip is borrowed from the controller, so _staking has to be initialised before _slip; the
// order in which the members are declared decides that, not the order written here. The callback
// lets the controller ask this screen for the payload of a spot.
NumberGameScreen::NumberGameScreen(const QString& game_slug, QWidget* parent)
    : GameSceneBase(game_slug, parent),
      _staking(new StakingController(
          [this](const QString& round_uuid, const QString& spot, qint64 cents, const QString& key) {
              return _spot_payload(round_uuid, spot, cents, key);
          },
          this)),
      _slip(_staking->slip()) {}

// Runs before the base destructors delete the child widgets. Chip flights that end during that
// deletion hold a copy of this flag and read it to know that the screen is gone.
NumberGameScreen::~NumberGameScreen() { *_alive = false; }

// The mark is set before the base class does its part, so a place() that resumes later, or a
// history-detail timer, finds it and leaves the widgets alone.
void NumberGameScreen::_exit_tree() {
    _left = true;
    GameSceneBase::_exit_tree();
}

// ---------------------------------------------------------------------------
// Building blocks

void NumberGameScreen::_make_slip() { slip = _slip; }

void NumberGameScreen::_add_back_button(KitBox* row, int height, int text_px, int min_w) {
    _back = new GlossButton(QStringLiteral("\u2039  Lobby"), GlossButton::Look::DARK, height, text_px);
    _back->setMinimumWidth(min_w);
    connect(_back, &QAbstractButton::clicked, this, [this]() { leave(); });
    row->add(_back, 0, Qt::AlignVCenter);
}

void NumberGameScreen::_add_brand(KitBox* row, int emblem_px, int app_px, const QString& title, int title_px) {
    row->add(new EmblemBox(emblem_px), 0, Qt::AlignVCenter);
    KitBox* brand = UiKit::vbox(0);
    brand->add(UiKit::label(BuildInfo::APP_NAME.toUpper(), app_px, UiKit::GOLD, true));
    brand->add(black_label(title, title_px, UiKit::GOLD_2));
    row->add(brand, 0, Qt::AlignVCenter);
}

void NumberGameScreen::_add_round_info(KitBox* row, int round_px, int badge_px, int live_px) {
    KitBox* info = UiKit::vbox(2);
    _round_label = UiKit::label(QStringLiteral("Round \u2014"), round_px, UiKit::TEXT, true);
    info->add(_round_label);
    _mode_badge = UiKit::badge(QStringLiteral("\u2026"), KitPaint::with_alpha(Qt::white, 0.1), UiKit::TEXT_SOFT, badge_px);
    // Kept because _refresh_mode rewrites the badge text in place. The lookup takes the KitLabel
    // inside the badge, so the badge must hold one.
    _mode_label = _mode_badge->findChild<KitLabel*>();
    // Padded as it stays once the mode is known, so the bar keeps its height
    // then and what lies under it is not laid out (and repainted) again.
    _mode_badge->set_style(UiKit::box(KitPaint::with_alpha(Qt::white, 0.1), 999, Qt::transparent, 0, MODE_BADGE_PAD));
    info->add(_mode_badge, 0, Qt::AlignLeft);
    row->add(info, 0, Qt::AlignVCenter);

    KitBox* live = UiKit::hbox(6);
    auto* dot = new Dot;
    // Dot is local to this source, so the field holds it as a plain widget and _on_connection
    // casts it back to set the colour. No other type may be stored there.
    _live_dot = dot;
    live->add(dot, 0, Qt::AlignVCenter);
    _live_label = UiKit::label(QStringLiteral("LIVE"), live_px, UiKit::SUCCESS, true);
    live->add(_live_label, 0, Qt::AlignVCenter);
    row->add(live, 0, Qt::AlignVCenter);
}

// Places the timer ring and the phase text between two stretches, which keeps them in the middle
// of the free space and pushes whatever is added afterwards to the right end.
void NumberGameScreen::_add_ring_and_phase(KitBox* row, int ring_px, int phase_px, int phase_min_w) {
    row->add_stretch();
    _ring = new TimerRing;
    _ring->setFixedSize(ring_px, ring_px);
    row->add(_ring, 0, Qt::AlignVCenter);
    _phase_label = UiKit::label(QString(), phase_px, UiKit::GOLD_2, true);
    // As wide as the longest phase text and a space, so no phase is cut when
    // the row is full: a scaled window draws text a little wider or narrower.
    int widest = phase_min_w;
    // Measures each phase text with the real label and font. This counts on the phases being
    // numbered without gaps from NO_ROUND to VOID; a phase added outside that range would not be
    // measured and could be cut.
    for (int p = RoundPhase::NO_ROUND; p <= RoundPhase::VOID; ++p) {
        _phase_label->setText(RoundPhase::label(RoundPhase::Phase(p)));
        widest = std::max(widest, _phase_label->sizeHint().width() + _phase_label->fontMetrics().horizontalAdvance(' '));
    }
    // Removes the last text used for measuring; the minimum width found above stays.
    _phase_label->setText(QString());
    _phase_label->setMinimumWidth(widest);
    row->add(_phase_label, 0, Qt::AlignVCenter);
    row->add_stretch();
}

void NumberGameScreen::_add_history_detail(KitBox* row, const QString& text) {
    _detail = UiKit::label(text, 14, UiKit::MUTED);
    _detail->setMinimumWidth(0);
    // With an ignored width hint, a zero minimum and a stretch of 1, the label takes what the row
    // has left. A long detail text therefore cannot widen the row or push the buttons out.
    _detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->add(_detail, 1, Qt::AlignVCenter);
}

// Returns the Rules button to the caller, while the Fairness button is kept in _fair_btn. The
// rules callback is moved into the connection, so it lives as long as that connection does.
GlossButton* NumberGameScreen::_add_rules_and_fairness(KitBox* row, std::function<void()> open_rules) {
    auto* rules = new GlossButton(QStringLiteral("Rules"), GlossButton::Look::GHOST, 40, 14);
    rules->setMinimumWidth(72);
    connect(rules, &QAbstractButton::clicked, this, [open_rules = std::move(open_rules)]() { open_rules(); });
    row->add(rules, 0, Qt::AlignVCenter);
    _fair_btn = new GlossButton(QStringLiteral("Fairness"), GlossButton::Look::GHOST, 40, 14);
    _fair_btn->setMinimumWidth(88);
    connect(_fair_btn, &QAbstractButton::clicked, this, [this]() { open_fairness(); });
    row->add(_fair_btn, 0, Qt::AlignVCenter);
    return rules;
}

// Builds the rules dialog from name and text pairs and opens it over this screen. The pays list is
// matched to the rows by index and may be shorter: with five rows and three pays, the last two
// rows have no pay column and their text takes the width.
Modal* NumberGameScreen::_open_rules(const QString& title, int width, const QList<QPair<QString, QString>>& rows,
                                     int name_min_w, const QString& footer, int footer_px, const QStringList& pays) {
    auto* dialog = new Modal(title, width);
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [name, text] = rows.at(i);
        KitBox* row = UiKit::hbox(12);
        KitLabel* t = UiKit::label(name, 17, UiKit::GOLD_2);
        t->setMinimumWidth(name_min_w);
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->add(t, 0, Qt::AlignTop);
        KitLabel* body = UiKit::label(text, 15, UiKit::TEXT_SOFT);
        body->setWordWrap(true);
        row->add(body, 1);
        if (i < pays.size()) {
            KitLabel* pay = UiKit::label(pays.at(i), 17, UiKit::TEXT);
            pay->setMinimumWidth(50);
            pay->setAlignment(Qt::AlignRight | Qt::AlignTop);
            row->add(pay, 0, Qt::AlignTop);
        }
        dialog->body()->add(row);
    }
    KitLabel* foot = UiKit::label(footer, footer_px, UiKit::MUTED);
    foot->setWordWrap(true);
    // Gives the footer a name under which findChild can reach it among the other labels of the
    // dialog.
    foot->setObjectName(QStringLiteral("rules_footer"));
    dialog->body()->add(foot);
    dialog->add_close();
    dialog->open_on(this);
    return dialog;
}

namespace {
constexpr int VIBRATE_STAGE_MS = 15;
constexpr int VIBRATE_WIN_MS = 80;
constexpr int SPARK_BURST = 18;
constexpr int CONFETTI_BURST = 60;
// The upper limit asked of ChipArt::breakdown, so a large stake does not send a long train of
// chips across the screen.
constexpr int STACK_CHIPS = 3;
constexpr double STACK_FLIGHT_S = 0.45;
// Added to the flight time once per chip in the stack: three chips take 0.45, 0.50 and 0.55 s and
// so land one after the other.
constexpr double STACK_STEP_S = 0.05;
// The starting offset from one chip to the next, right and up: (0, 0), (3, -4), (6, -8). It makes
// the chips look stacked before they leave.
const QPointF STACK_STEP(3, -4);
}  // namespace

// Plays the sound and effects for a settled round and returns whether it was a win. On a loss the
// balance holds are dropped at once, since no payout is left to reveal; on a win they are left in
// place, and releasing them is up to the code that follows.
bool NumberGameScreen::_settlement_feedback(qint64 payout_cents, QPointF origin_window, int gold_particles) {
    if (payout_cents <= 0) {
        _sound(QStringLiteral("lose"));
        _balance->release_all();
        return false;
    }
    _sound(QStringLiteral("win"));
    _vibrate(VIBRATE_WIN_MS);
    if (Fx* fx = Fx::instance(); fx && _fx_layer) {
        // The origin comes in window coordinates, while the effects are drawn in those of the
        // layer, so it is converted once for both bursts.
        const QPointF at = _to_layer(_fx_layer, origin_window);
        fx->burst(_fx_layer, at, QStringLiteral("gold"), gold_particles);
        fx->burst(_fx_layer, at, QStringLiteral("sparks"), SPARK_BURST);
        // The confetti starts from the top centre of the layer, not from the origin, and is left
        // out below high quality.
        if (fx->quality >= Fx::HIGH)
            fx->burst(_fx_layer, QPointF(_fx_layer->width() / 2.0, 0), QStringLiteral("confetti"), CONFETTI_BURST);
    }
    return true;
}

// Answers a staged chip with sound, vibration and a flight from the chosen chip button to the
// anchor, which is given in the view's own coordinates.
void NumberGameScreen::_staged_feedback(QWidget* view, QPointF anchor, int chip_px, double seconds) {
    _sound(QStringLiteral("chip_tap"));
    _vibrate(VIBRATE_STAGE_MS);
    // Tested after sound and vibration, so a player with reduced motion still gets those two.
    if (Fx::motion_reduced() || !Fx::instance() || !_fx_layer) return;
    ChipButton* from = _chosen_chip_button();
    if (!from) return;
    // The button and the view may sit in different parents, so both points go through window
    // coordinates before they are turned into layer coordinates.
    const QPointF a = _to_layer(_fx_layer, _to_window(from, QRectF(from->rect()).center()));
    _fly_chip_face(_fx_layer, a, _to_layer(_fx_layer, _to_window(view, anchor)), chip_px, seconds);
}

// Checks the minimum per spot before handing over to place(). A submission under way or an empty
// slip ends silently here. When betting is closed the minimum is not mentioned, so that place()
// can give the refusal. The unit is taken by value because a coroutine may outlive the caller's
// string.
QCoro::Task<> NumberGameScreen::_place_with_minimum_per(QString unit) {
    if (_banner) _banner->dismiss(true);
    if (placing || _staking->submitting() || _slip->is_empty()) co_return;
    if (accepts_bets() && min_cents > 0 && !_slip->below_minimum(min_cents).isEmpty()) {
        _toast(QStringLiteral("Minimum bet is %1 points per %2.").arg(Points::format(min_cents), unit),
               QStringLiteral("warn"));
        co_return;
    }
    co_await place();
}

// Flies a small stack that stands for the stake. Both points must already be in layer coordinates,
// unlike the anchor of _staged_feedback. The chips start apart but share one target.
void NumberGameScreen::_fly_stack_on_layer(QPointF from, QPointF to, qint64 cents, int chip_px) {
    Fx* fx = Fx::instance();
    if (Fx::motion_reduced() || !fx || !_fx_layer) return;
    const QList<qint64> faces = ChipArt::breakdown(cents, STACK_CHIPS);
    for (int i = 0; i < faces.size(); ++i)
        fx->fly(_fx_layer, fx->chip_face(faces[i]), from + STACK_STEP * i, to, QSizeF(chip_px, chip_px),
                STACK_FLIGHT_S + STACK_STEP_S * i);
}

// Adds up the part of the current batch that is still on its way. With 100, 200 and 300 in
// _sending, where the first has left the SENDING state, the second is SENDING and the third is not
// in the ledger, the result is 500.
qint64 NumberGameScreen::_sending_total(const QList<LedgerEntry>& entries) const {
    if (_sending.isEmpty()) return 0;
    QHash<QString, LedgerEntry::State> state;
    for (const LedgerEntry& e : entries) state.insert(e.key, e.state);
    qint64 total = 0;
    for (auto it = _sending.cbegin(); it != _sending.cend(); ++it) {
        const auto found = state.constFind(it.key());
        // A bet not in the ledger yet waits for its turn to be sent.
        if (found == state.cend() || found.value() == LedgerEntry::State::SENDING) total += it.value();
    }
    return total;
}

// Both conditions matter: a SENDING entry whose key is not in this screen's current batch is not
// on its way here, and _bet_status_lines then counts it among the placed bets.
bool NumberGameScreen::_on_its_way(const LedgerEntry& e) const {
    return e.state == LedgerEntry::State::SENDING && _sending.contains(e.key);
}

// Tells how much on the slip is not part of the batch being sent. With 500 on the slip, 300 of it
// in _sending and the stakes not yet taken, the result is 200. Once they are taken, the slip total
// is used as it is.
qint64 NumberGameScreen::_staged_meanwhile() const {
    qint64 total = _slip->total();
    // A PLACE that first checks unclear bets leaves its stakes on the slip
    // until it sends them; they are told as being sent, not as staged.
    if (!stakes_taken)
        for (const qint64 cents : std::as_const(_sending)) total -= cents;
    // If the slip is emptied while the batch still waits, the subtraction would go below zero;
    // nothing is staged then.
    return std::max<qint64>(0, total);
}

// Gives up to two lines, sending first and staged second. An amount of zero yields no line, so the
// list is empty when nothing is moving, and the note is attached to the staged line alone.
QStringList NumberGameScreen::_sending_lines(const QList<LedgerEntry>& entries, const QString& staged_note) const {
    QStringList lines;
    const qint64 sending = _sending_total(entries);
    if (sending > 0) lines << QStringLiteral("Sending %1\u2026").arg(Points::format(sending));
    const qint64 staged = _staged_meanwhile();
    if (staged > 0) lines << QStringLiteral("Staged %1 (not sent)").arg(Points::format(staged)) + staged_note;
    return lines;
}

// Sums up the round's bets as text. Rejected entries are left out of the count and the amount;
// those on their way are skipped too because _sending_lines tells them, which keeps a stake from
// being shown twice.
QStringList NumberGameScreen::_bet_status_lines(const QList<LedgerEntry>& entries, const QString& staged_note) const {
    int bets = 0;
    qint64 staked = 0;
    QString rejection;
    for (const LedgerEntry& e : entries) {
        if (e.state == LedgerEntry::State::REJECTED) {
            // Overwritten by each later rejection, so the last message in ledger order is the one
            // shown.
            rejection = e.message;
            continue;
        }
        if (_on_its_way(e)) continue;
        ++bets;
        staked += e.cents;
    }
    QStringList lines;
    if (bets > 0)
        lines << QStringLiteral("%1 bet%2 placed \u00b7 %3 \u2713")
                     .arg(bets)
                     .arg(bets > 1 ? QStringLiteral("s") : QString())
                     .arg(Points::format(staked));
    lines << _sending_lines(entries, staged_note);
    if (!rejection.isEmpty()) lines << QStringLiteral("\u2715 ") + rejection;
    return lines;
}

// The order of these calls is the order on the bar from left to right. The stretches inside
// _add_ring_and_phase are what move the gullak meter and the balance to the right end.
KitPanel* NumberGameScreen::_make_top_bar(const QColor& fill, const QColor& border, const QString& title) {
    KitPanel* bar = BarPanel::make(fill, 18, border, 8);
    KitBox* row = BarPanel::row_in(bar, 10);
    _add_back_button(row, 50, 18, 104);
    _add_brand(row, 42, 11, title, 21);
    row->box()->addSpacing(10);
    _add_round_info(row, 16, 12, 12);
    _add_ring_and_phase(row, 56, 17, 150);
    _add_gullak_and_balance(row, 20);
    return bar;
}

void NumberGameScreen::_add_gullak_and_balance(KitBox* row, int balance_px) {
    _gullak = new GullakMeter;
    row->add(_gullak, 0, Qt::AlignVCenter);
    _balance = new BalanceChip(balance_px);
    row->add(_balance, 0, Qt::AlignVCenter);
}

// Adds the slip buttons and connects them to the staging methods. With yielding set, a full row
// may squeeze them below their preferred width, but not below min_w.
void NumberGameScreen::_add_slip_buttons(KitBox* row, int height, int text_px, int min_w, bool yielding,
                                         bool with_double) {
    auto small = [&](const QString& text) {
        auto* b = new GlossButton(text, GlossButton::Look::DARK, height, text_px);
        b->setMinimumWidth(min_w);
        if (yielding) b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
        row->add(b, 0, Qt::AlignVCenter);
        return b;
    };
    _undo_btn = small(QStringLiteral("Undo"));
    _clear_btn = small(QStringLiteral("Clear"));
    _repeat_btn = small(QStringLiteral("Repeat"));
    connect(_undo_btn, &QAbstractButton::clicked, this, &NumberGameScreen::undo);
    connect(_clear_btn, &QAbstractButton::clicked, this, &NumberGameScreen::clear_slip);
    connect(_repeat_btn, &QAbstractButton::clicked, this, &NumberGameScreen::repeat_last);
    // Without the doubling button _double_btn is not set here, which is why _refresh_controls
    // tests that pointer and not the other three.
    if (!with_double) return;
    _double_btn = small(QStringLiteral("\u00d72"));
    connect(_double_btn, &QAbstractButton::clicked, this, &NumberGameScreen::double_slip);
}

// Adds the stake total, the last-win box and the PLACE button. The box gets the same text sizes
// and minimum width as the stake column, so the two match side by side.
void NumberGameScreen::_add_stake_and_place(KitBox* row, int caption_px, int total_px, int min_w, int place_h,
                                            int place_px, const QString& caption_text) {
    KitBox* stake = UiKit::vbox(0);
    stake->setMinimumWidth(min_w);
    KitLabel* caption = UiKit::label(caption_text, caption_px, UiKit::MUTED, true);
    caption->setAlignment(Qt::AlignCenter);
    stake->add(caption);
    _total = black_label(QStringLiteral("0"), total_px, UiKit::GOLD_2);
    _total->setAlignment(Qt::AlignCenter);
    stake->add(_total);
    row->add(stake, 0, Qt::AlignVCenter);

    _last_win = new LastWinBox(caption_px, total_px, min_w);
    row->add(_last_win, 0, Qt::AlignVCenter);

    _place = new GlossButton(QStringLiteral("PLACE BET"), GlossButton::Look::GOLD, place_h, place_px);
    _place->setMinimumWidth(PLACE_MIN_W);
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle. _make_bottom_bar may replace this connection with its own handler.
    connect(_place, &QAbstractButton::clicked, this, [this]() { place(); });
    row->add(_place, 0, Qt::AlignVCenter);
}

// Prepares the hidden offline banner. It floats over the holder instead of sitting in its layout,
// so nothing shifts when it appears, and it lets clicks through to what lies below.
void NumberGameScreen::_build_connection_banner(QWidget* holder) {
    _conn_banner = UiKit::card(OFFLINE_FILL, 14, 10);
    _conn_banner->content()->setContentsMargins(10, 10, 10, 10);
    _conn_text = UiKit::label(QString(), 18, UiKit::TEXT, true);
    _conn_banner->add(_conn_text);
    _conn_banner->setParent(holder);
    _conn_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _conn_banner->hide();
    // No layout moves the banner, so the holder's events are routed to this screen's eventFilter.
    holder->installEventFilter(this);
}

QWidget* NumberGameScreen::_add_casino_backdrop(QWidget* content, const QColor& room_top, const QColor& room_bottom) {
    CasinoStage* stage = _add_casino_stage(content);
    stage->room_top = room_top;
    stage->room_bottom = room_bottom;
    stage->hall = true;
    return stage;
}

CasinoStage* NumberGameScreen::_add_casino_stage(QWidget* content) {
    auto* stage = new CasinoStage;
    _set_room(stage, content);
    return stage;
}

// Puts the backdrop behind the content, filling the screen. The content must be a direct child of
// this screen, because stackUnder works between siblings. Null clears the field, and resizeEvent
// then has no room to follow.
void NumberGameScreen::_set_room(QWidget* room, QWidget* content) {
    _room = room;
    if (!room) return;
    room->setParent(this);
    room->setAttribute(Qt::WA_TransparentForMouseEvents);
    room->setGeometry(rect());
    room->stackUnder(content);
}

// The room and the effects layer are in no layout, so they are stretched to the screen by hand on
// every resize. Either may be absent, for instance during a resize before the overlays are built.
void NumberGameScreen::resizeEvent(QResizeEvent* event) {
    GameSceneBase::resizeEvent(event);
    if (_room) _room->setGeometry(rect());
    if (_fx_layer) _fx_layer->setGeometry(rect());
}

// Sizes the banner to its text, centres it in the holder at the given top and wraps the text when
// one line does not fit. In a holder 400 px wide the room is 384: a 300 px banner stays on one
// line at x = 50, while one that needs more than 384 is wrapped to that width at x = 8.
void NumberGameScreen::_center_connection_banner(QWidget* holder, int top) {
    if (!_conn_banner || !holder) return;
    const int room = std::max(1, holder->width() - 2 * OFFLINE_SIDE_GAP);
    // Wrapping left on from an earlier, longer message would spoil the measuring of a single line,
    // so it is switched off first.
    _conn_text->setWordWrap(false);
    // A scaled window may draw the line a little wider than it measures.
    const int slack = _conn_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2;
    QSize s = _conn_banner->sizeHint();
    if (s.width() + slack > room) {
        _conn_text->setWordWrap(true);
        s = QSize(room, _conn_banner->heightForWidth(room));
    }
    // Limits the height to what the holder has below top; the lower bound of 1 keeps the size
    // valid in a holder that has not been laid out yet.
    s = s.boundedTo(QSize(room, std::max(1, holder->height() - top)));
    _conn_banner->setGeometry((holder->width() - s.width()) / 2, top, s.width(), s.height());
    _conn_banner->raise();
}

// Builds the betting bar around a status label supplied by the caller. A place callback, when
// given, takes over from the default place().
KitPanel* NumberGameScreen::_make_bottom_bar(const QColor& fill, KitLabel* status, std::function<void()> place,
                                             int total_px, const QString& caption, double border_alpha) {
    KitPanel* panel = BarPanel::make(fill, 18, KitPaint::with_alpha(UiKit::GOLD, border_alpha), 6);
    KitBox* row = BarPanel::row_in(panel, 8);
    _chip_row = new ChipRow(2);
    row->add(_chip_row, 0, Qt::AlignVCenter);
    status->setFont(UiKit::default_font(13));
    status->set_color(UiKit::TEXT_SOFT);
    // Fixes the height to what the label needs for the text it holds at this moment, so a longer
    // status later cannot make the bar grow. The label should therefore already hold as many lines
    // as it is meant to show.
    status->setMaximumHeight(status->sizeHint().height());
    row->add(status, 1, Qt::AlignVCenter);
    _add_slip_buttons(row, 56, 17, 72, true);
    _add_stake_and_place(row, 11, total_px, 84, 62, 22, caption);
    if (place) {
        // Removes the click handler that _add_stake_and_place has just connected; without this,
        // one click would run both the default place() and the callback.
        disconnect(_place, &QAbstractButton::clicked, this, nullptr);
        connect(_place, &QAbstractButton::clicked, this, [place = std::move(place)]() { place(); });
    }
    return panel;
}

// Creates what lies above the content. Widgets made later stack above their earlier siblings, so
// this belongs after the content is built; the effects layer comes last and is raised so that
// coins and bursts fly over the banner.
void NumberGameScreen::_build_overlays(bool with_banner) {
    _burst = new GullakBurst(this);
    connect(_burst, &GullakBurst::coins_released, this, &NumberGameScreen::_on_coins_released);
    if (with_banner) {
        _banner = new ResultReveal(this);
        _reveal = _banner;
        connect(_banner, &ResultReveal::settlement_shown, this, [this](qint64, qint64 payout) {
            // Cleared before the box is updated, as the banner has now told this payout and
            // neither the finished handler nor _end_reveal_draw may tell it again.
            _pending_win.reset();
            _last_win->show_cents(payout);
        });
        // Gone without telling the settlement (dismissed): the box tells it once
        // the draw is over.
        connect(_banner, &ResultReveal::finished, this, [this]() {
            // During the draw the parked win stays where it is, and _end_reveal_draw decides how
            // to show it.
            if (!_reveal_drawing) _show_pending_win();
        });
    }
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
}

// Puts the effects prewarming off through a call with no delay, so it does not run inside the code
// that builds the screen. Without a Clock there is no prewarming.
void NumberGameScreen::_prewarm_later() {
    if (Clock* c = Clock::instance())
        c->call_after(0, this, [this]() {
            if (Fx* fx = Fx::instance()) fx->prewarm(this);
        });
}

// ---------------------------------------------------------------------------
// Staging

void NumberGameScreen::choose_chip(qint64 cents) {
    _staking->choose_chip(cents);
    if (_banner) _banner->dismiss(true);
    _sound(QStringLiteral("chip_tap"));
    // Comparing by value marks the new chip and clears the old one in the same pass.
    for (ChipButton* b : std::as_const(_chip_buttons)) b->set_selected(b->value == cents);
}

// Returns whether a chip is chosen and tells the player if not. An empty notice means all is well,
// and _toast ignores it, so no test is needed before the call.
bool NumberGameScreen::_has_chip() {
    const StakingController::Notice missing = _staking->needs_chip();
    _toast(missing);
    return missing.is_empty();
}

// Stages the chosen chip on one spot and returns whether it was accepted. Unlike _stage_spread it
// does not refresh the controls itself.
bool NumberGameScreen::_stage_spot(const QString& spot) {
    const StakingController::Notice refused = _staking->stage(spot, max_cents);
    _toast(refused);
    return refused.is_empty();
}

// Stages the chosen chip on several spots at once. It first sorts out the spots that would pass
// the maximum stake or the bet limit, then checks the funds for a group, and stages what is left.
// It returns the spots really staged, with the chip value of each, or an empty list after a
// refusal. It expects at least one target.
QList<QPair<QString, qint64>> NumberGameScreen::_stage_spread(const QStringList& targets, bool group, int max_bets,
                                                              const QString& unit) {
    const QString& round_noun = _staking->round_noun;
    const QString warn = QStringLiteral("warn");
    auto plural = [](int n) { return n > 1 ? QStringLiteral("s") : QString(); };
    const qint64 chip = _staking->chosen_chip();
    // Bets already in the ledger for this round use up the limit together with those on the slip;
    // rejected ones do not.
    int open_bets = 0;
    if (ledger && !round.is_empty())
        for (const LedgerEntry& e : ledger->for_round(round.uuid))
            if (e.state != LedgerEntry::State::REJECTED) ++open_bets;

    QStringList fit;
    int over_max = 0, over_limit = 0, new_spots = 0;
    for (const QString& spot : targets) {
        const qint64 have = _slip->stake_for(spot);
        // Reaching the maximum exactly is allowed: with a maximum of 1000 and a chip of 100, a
        // spot holding 900 passes and one holding 950 is skipped. A maximum of 0 means that none
        // is applied here.
        if (max_cents > 0 && have + chip > max_cents) {
            ++over_max;
            continue;
        }
        if (have == 0) {
            // A spot already on the slip needs no further bet, so just new ones are counted. With
            // a limit of 10, six bets open and three on the slip, the first new spot fits as the
            // tenth and the second is skipped.
            if (open_bets + _slip->count() + new_spots + 1 > max_bets) {
                ++over_limit;
                continue;
            }
            ++new_spots;
        }
        fit << spot;
    }
    // If no spot is left, the bet limit is named before the stake maximum, even when both have
    // played a part.
    if (fit.isEmpty()) {
        if (over_limit > 0)
            _toast(QStringLiteral("You can place at most %1 bets in one %2.").arg(max_bets).arg(round_noun), warn);
        else
            _toast(QStringLiteral("Maximum bet is %1 points per %2.").arg(Points::format(max_cents), unit), warn);
        return {};
    }
    if (group) {
        const Wallet* wallet = Wallet::instance();
        // A balance of -1 stands for not known, and the funds check below is then skipped.
        const qint64 balance = wallet ? wallet->balance_cents : -1;
        const qint64 needs = chip * fit.size();
        // A group goes on as a whole or not at all. With a balance of 1000, 400 on the slip and
        // seven spots at 100, the total would be 1100, so nothing is staged rather than a part of
        // the group.
        if (balance >= 0 && _slip->total() + needs > balance) {
            _toast(QStringLiteral("Not enough points: %1 %2s \u00d7 %3 needs %4.")
                       .arg(fit.size())
                       .arg(unit, Points::format(chip), Points::format(needs)),
                   warn);
            return {};
        }
    }
    QList<QPair<QString, qint64>> staged;
    // The result is built from what stage_each reports back, not from the list handed to it, so a
    // caller animates just the chips that were accepted.
    for (const QString& s : _staking->stage_each(fit, max_cents)) staged.append({s, chip});
    // One toast at the most is shown for a partly staged spread; skipped maximum bets are told
    // before a reached limit.
    if (over_max > 0)
        _toast(QStringLiteral("%1 %2%3 already at the maximum bet \u2014 skipped.").arg(over_max).arg(unit, plural(over_max)),
               warn);
    else if (over_limit > 0)
        _toast(QStringLiteral("Bet limit for this %1 reached \u2014 %2 %3%4 skipped.")
                   .arg(round_noun)
                   .arg(over_limit)
                   .arg(unit, plural(over_limit)),
               warn);
    _refresh_controls();
    return staged;
}

ChipButton* NumberGameScreen::_chosen_chip_button() const {
    for (ChipButton* b : std::as_const(_chip_buttons))
        if (b->value == _staking->chosen_chip()) return b;
    return nullptr;
}

// Flies the face of the chosen chip over the layer and plays the landing sound when the flight
// object is destroyed. The result is null when there is no Fx or no flight was started, so callers
// have to test it.
Tween* NumberGameScreen::_fly_chip_face(QWidget* layer, QPointF from, QPointF to, int px, double seconds) {
    Fx* fx = Fx::instance();
    if (!fx) return nullptr;
    Tween* flight = fx->fly(layer, fx->chip_face(_staking->chosen_chip()), from, to, QSizeF(px, px), seconds);
    // The flight may end with the screen itself; then it lands silently.
    if (flight)
        connect(flight, &QObject::destroyed, [alive = _alive]() {
            // The connection has no receiver object, so it can fire after the screen is gone. The
            // flag is captured as a shared copy for that reason; reading it through this would
            // touch a deleted screen.
            if (*alive)
                if (Sfx* s = Sfx::instance()) s->play(QStringLiteral("chip_land"));
        });
    return flight;
}

void NumberGameScreen::undo() {
    if (!_staking->undo()) return;
    _refresh_controls();
}

void NumberGameScreen::clear_slip() {
    _staking->clear();
    _refresh_controls();
}

// The controller's refusal, if there is one, is shown as a toast, and the buttons are refreshed
// when the slip was filled.
void NumberGameScreen::repeat_last() {
    const StakingController::Notice refused = _staking->repeat_last();
    _toast(refused);
    if (refused.is_empty()) _refresh_controls();
}

void NumberGameScreen::double_slip() {
    if (_slip->is_empty()) return;
    const StakingController::Notice refused = _staking->double_slip(max_cents);
    _toast(refused);
    if (refused.is_empty()) _refresh_controls();
}

// ---------------------------------------------------------------------------
// Placing

bool NumberGameScreen::_can_place() {
    // Done before the checks, so the result banner goes away even when the bet is then refused.
    if (_banner) _banner->dismiss(true);
    const Wallet* wallet = Wallet::instance();
    // The controller decides from a snapshot of the screen's state. A missing wallet is passed as
    // -1, the same mark for an unknown balance as in _stage_spread.
    const std::optional<StakingController::Notice> refused =
        _staking->refusal({placing, accepts_bets(), min_cents, wallet ? wallet->balance_cents : -1});
    // No value means go ahead. A notice that is present stops the bet even if it is empty; then it
    // stops without a toast.
    if (!refused) return true;
    _toast(*refused);
    return false;
}

// Sends the slip as bets and brings the outcome back to it. Until the wait the steps run in one
// go, so the slip and the buttons already show the submission before control returns to the event
// loop.
QCoro::Task<> NumberGameScreen::place() {
    if (!_can_place()) co_return;

    const StakingController::Submission submission = _staking->begin_submit(round.uuid, _key_prefix());
    _refresh_controls();
    _on_bets_out(submission.staged);

    // The screen may be deleted while submit_bets is waiting. The guarded pointer is tested before
    // any member is touched again.
    QPointer<NumberGameScreen> self(this);
    _sending.clear();
    // The amounts are kept by order key so that the status lines can match them with ledger
    // entries; orders that share a key are added together.
    for (const BetOrder& o : submission.orders) _sending[o.key] += o.cents;
    const SubmitSummary summary = co_await submit_bets(submission.orders);
    if (!self) co_return;
    _sending.clear();
    // Runs even if the player has left in the meantime, because the controller has to close the
    // submission it began. The effects, the toast and the refresh after it are skipped in that
    // case.
    const StakingController::SubmitOutcome outcome = _staking->finish_submit(submission, summary);
    _on_bets_back();
    if (_left) co_return;

    for (const QString& spot : outcome.refused) {
        ++reject_fx_count;
        _show_refused(spot);
    }
    _toast(outcome.notice);
    _refresh_bets();
}

StakingController::PlacedLook NumberGameScreen::_look_placed(const QList<LedgerEntry>& entries) {
    return _staking->look_placed(round.uuid, entries);
}

// Turns a look at the placed bets from spots into numbers. Several spots may belong to one number:
// two spots for 7 with 100 and 200 give 300 placed on 7, and 7 appears once in the list of grown
// numbers, which is sorted.
NumberGameScreen::NumberLook NumberGameScreen::_by_number(const StakingController::PlacedLook& look,
                                                          const std::function<int(const QString&)>& number_of_spot) {
    NumberLook out;
    out.new_round = look.new_round;
    for (auto it = look.placed.cbegin(); it != look.placed.cend(); ++it)
        out.placed[number_of_spot(it.key())] += it.value();
    for (const QString& spot : look.grew) {
        const int n = number_of_spot(spot);
        if (!out.grew.contains(n)) out.grew.append(n);
    }
    std::sort(out.grew.begin(), out.grew.end());
    return out;
}

// ---------------------------------------------------------------------------
// Refreshing the bars

void NumberGameScreen::_refresh_chips() {
    // Without a known minimum the list is empty, so no chips are offered until the limits have
    // arrived.
    const QList<qint64> values = min_cents > 0 ? _chip_values(min_cents, max_cents) : QList<qint64>();
    // With the same values the buttons are kept and just marked again, so a routine refresh does
    // not replace a button under the player's finger. The size test covers a controller that knows
    // the values before the buttons exist.
    if (values == _staking->chip_values() && _chip_buttons.size() == values.size()) {
        for (ChipButton* b : std::as_const(_chip_buttons)) b->set_selected(b->value == _staking->chosen_chip());
        return;
    }
    // Set before the new buttons are made, because they are marked from chosen_chip, which is read
    // from the controller afterwards.
    _staking->set_chip_values(values);
    const bool hide = _hide_replaced_chips();
    for (ChipButton* b : std::as_const(_chip_buttons)) {
        if (hide) b->hide();
        // Deleted later, since this may run inside a signal of one of these buttons. Until then a
        // replaced button would still be visible, hence the optional hiding.
        b->deleteLater();
    }
    _chip_buttons.clear();
    for (const qint64 v : values) {
        ChipButton* b = _make_chip(v);
        // Reacts to the press rather than the completed click, so the chip is chosen as soon as it
        // is touched.
        connect(b, &QAbstractButton::pressed, this, [this, v]() { choose_chip(v); });
        _chip_row->add(b);
        b->set_selected(v == _staking->chosen_chip());
        _chip_buttons.append(b);
    }
}

ChipButton* NumberGameScreen::_make_chip(qint64 cents) { return new ChipButton(cents); }

void NumberGameScreen::_refresh_controls() {
    // The PLACE button stands for the whole bar: once it exists, the undo, clear and repeat
    // buttons are used without a test, so _add_slip_buttons must have run as well.
    if (!_place) return;
    const bool busy = placing || _staking->submitting();
    const bool empty = _slip->is_empty();
    _place->setEnabled(accepts_bets() && !busy && !empty);
    // A submission takes precedence over the slip contents, so chips staged meanwhile do not
    // change the text until it is over.
    if (busy) _place->setText(QStringLiteral("PLACING\u2026"));
    else if (empty) _place->setText(QStringLiteral("%1 BET").arg(_place_word));
    else _place->setText(QStringLiteral("%1 %2").arg(_place_word, Points::format(_slip->total())));
    _undo_btn->setEnabled(_staking->undo_depth() > 0);
    _clear_btn->setEnabled(!empty);
    if (_double_btn) _double_btn->setEnabled(!empty);
    _repeat_btn->setEnabled(_staking->has_last_submitted());
}

void NumberGameScreen::_refresh_mode() {
    if (!_mode_badge) return;
    // The mode of the latest result takes the place of the one in the game data. If that result
    // carries no mode, the badge shows an ellipsis and does not fall back to the game.
    QString mode = J::text(game, QStringLiteral("winning_mode"));
    if (!results.isEmpty()) mode = J::text(results.first(), QStringLiteral("winner_mode"));
    if (mode.isEmpty()) {
        _mode_label->setText(QStringLiteral("\u2026"));
        return;
    }
    // Any value other than exactly "fair" is shown as house mode, so an unknown mode is not
    // presented as verifiable.
    const bool fair = mode == QLatin1String("fair");
    _mode_label->setText(fair ? QStringLiteral("FAIR \u00b7 verifiable")
                              : QStringLiteral("HOUSE MODE \u00b7 not provably fair"));
    _mode_badge->set_style(UiKit::box(fair ? KitPaint::with_alpha(UiKit::SUCCESS, 0.25) : KitPaint::with_alpha(UiKit::WARNING, 0.3), 999,
                                      Qt::transparent, 0, MODE_BADGE_PAD));
}

void NumberGameScreen::_refresh_round_label() {
    if (!_round_label) return;
    // Builds one line from up to three parts, for example "Round #12 · #11 result pending…".
    // Without a round it starts with "No" and the noun in lower case.
    QString text = round.is_empty() ? QStringLiteral("No %1").arg(_round_noun.toLower())
                                    : QStringLiteral("%1 #%2").arg(_round_noun).arg(round.round_number);
    if (_pending_shown > 0) text += QStringLiteral("  \u00b7  #%1 result pending\u2026").arg(_pending_shown);
    const QList<qint64> overdue = settlement_pending_rounds();
    // Several rounds may be waiting for settlement; the last in the list is the one named, to keep
    // the line short.
    if (!overdue.isEmpty()) text += QStringLiteral("  \u00b7  #%1 settlement pending\u2026").arg(overdue.last());
    _round_label->setText(text);
}

// ---------------------------------------------------------------------------
// Phases and the ring

bool NumberGameScreen::_show_phase(RoundPhase::Phase p) {
    _phase_label->setText(RoundPhase::label(p));
    QColor color = UiKit::GOLD_2;
    // Tested before accepts_bets, so the warning colour wins even if bets are still taken while
    // closing.
    if (p == RoundPhase::CLOSING) color = UiKit::DANGER;
    else if (RoundPhase::accepts_bets(p)) color = UiKit::SUCCESS;
    _phase_label->set_color(color);

    // The return value tells the caller that betting is over but the result is not out yet; the
    // ring shows the same state.
    const bool closed = p == RoundPhase::LOCKED || p == RoundPhase::DRAWING;
    _ring->set_locked(closed);
    return closed;
}

// Returns true the first time a round is seen as locked and plays the sound then; repeated calls
// for the same round do nothing. The remembered round is also what _may_reveal compares a result
// with.
bool NumberGameScreen::_lock_round_once() {
    if (round.is_empty() || round.uuid == _locked_round) return false;
    _locked_round = round.uuid;
    _sound(QStringLiteral("lock"));
    return true;
}

void NumberGameScreen::_finish_phase_change(RoundPhase::Phase p) {
    // The ring is reset here directly, without waiting for a tick to bring it up to date.
    if (p == RoundPhase::NO_ROUND) _update_ring(0);
    _refresh_controls();
    _refresh_mode();
}

void NumberGameScreen::_on_tick(qint64, qint64 end_ms) { _update_ring(end_ms); }

// Draws the ring for the current phase from the time left until the end of the round. Phases not
// named in the switch get an empty ring with a tick mark.
void NumberGameScreen::_update_ring(qint64 end_ms) {
    if (!_ring) return;
    if (round.is_empty() || phase == RoundPhase::NO_ROUND) {
        _ring->set_state(0, QStringLiteral("--"), QString(), UiKit::MUTED, false);
        return;
    }
    // Rounds up, so the display reaches 0 when the time is really over: 1 ms and 1000 ms give 1,
    // 1001 ms gives 2, and a negative time gives 0.
    auto seconds_up = [](qint64 ms) { return QString::number(std::max<qint64>(0, (ms + 999) / 1000)); };
    // At least 1, so a round whose start and end are equal does not cause a division by zero. In a
    // 60 s round with 15 s left the fraction is 0.25.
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
        // Before the start the ring counts down to the beginning of the round, not to its end, and
        // so reads the clock itself. Once the start has passed while the phase is still WAITING,
        // it shows an ellipsis.
        const qint64 to_start = round.starts_ms - clock.now_ms();
        const QString big = to_start > 0 ? seconds_up(to_start) : QStringLiteral("\u2026");
        _ring->set_state(1, big, QStringLiteral("starting"), UiKit::MUTED, false);
        break;
    }
    case RoundPhase::DRAWING:
        _ring->set_state(0, QStringLiteral("\u2026"), _drawing_caption(), UiKit::VIOLET, false);
        break;
    default:
        _ring->set_state(0, QStringLiteral("\u2713"), QString(), UiKit::SUCCESS, false);
        break;
    }
}

void NumberGameScreen::_on_countdown(int seconds) {
    // The same second may be reported more than once; just a change makes a sound. The last three
    // seconds have their own tick.
    if (seconds == _last_countdown) return;
    _last_countdown = seconds;
    _sound(seconds <= 3 ? QStringLiteral("tick_final") : QStringLiteral("tick"));
}

// ---------------------------------------------------------------------------
// Results, settlement and the gullak

bool NumberGameScreen::_is_fresh(const ResultRecord& result, qint64 fresh_ms) const {
    // A negative time means that it is unknown, and such a result counts as fresh. Otherwise the
    // limit is inclusive: with fresh_ms at 5000, a result exactly 5 s old is still fresh.
    if (result.generated_ms < 0) return true;
    return clock.now_ms() - result.generated_ms <= fresh_ms;
}

// Decides whether a result gets the full reveal, at most once per key. Normally it has to be live
// and fresh; a stage that waits for the draw of the locked round gets its result even if it comes
// late or by another way.
bool NumberGameScreen::_may_reveal(const ResultRecord& result, const QString& key, bool is_live, bool fresh,
                                   bool stage_waits) const {
    if (_animated.contains(key)) return false;
    // The test for an empty uuid is needed because _locked_round may be empty too, and two empty
    // values would count as a match.
    const bool waiting_for_it = stage_waits && !result.round_uuid.isEmpty() && result.round_uuid == _locked_round;
    return (is_live && fresh) || waiting_for_it;
}

bool NumberGameScreen::_round_has_bets(const QString& round_uuid) const {
    for (const LedgerEntry& e : ledger->for_round(round_uuid))
        if (e.state != LedgerEntry::State::REJECTED) return true;
    return false;
}

// Starts the reveal of a result and returns whether the player has bets in that round. The caller
// should have asked _may_reveal first; storing the key here is what makes that method refuse the
// same result from now on.
bool NumberGameScreen::_begin_reveal(const ResultRecord& result, const QString& key, double reserve_s) {
    _animated.insert(key);
    const bool has_bets = _round_has_bets(result.round_uuid);
    // An earlier round's win waits no longer than the next reveal.
    _show_pending_win();
    // Set before the banner begins. While it is true, a settlement for this round is parked and a
    // finished banner does not empty the parked win into the box.
    _reveal_drawing = true;
    _reveal_round = result.round_uuid;
    _reveal_key = key;
    _history->reserve(key, reserve_s);
    _banner->begin(result.round_number, has_bets);
    return has_bets;
}

// Tells the caller whether to fly the result to its reserved place in the history. True leaves the
// reservation standing for the flight to end; with reduced motion the entry is released and
// settled at once, and there is nothing to fly.
bool NumberGameScreen::_result_token_may_fly(const QString& key) {
    if (key.isEmpty() || !_history->is_reserved(key)) return false;
    if (!Fx::motion_reduced()) return true;
    _history->release(key);
    _history->settle_first();
    return false;
}

void NumberGameScreen::_release_reveal() {
    // Coins still in the air are bringing the held amount to the balance, so the holds stay until
    // none are left.
    if (_coin_state->in_flight == 0) _balance->release_all();
    // While the banner is still rolling, the history keeps the entry back, as it would give the
    // result away.
    if (!_reveal_key.isEmpty() && _history->is_reserved(_reveal_key) && !_banner->is_rolling())
        _history->release(_reveal_key);
}

// Tells the payout of a settled round. If its reveal is running, the amount is parked for the
// banner; otherwise the box, a sound and a toast tell it at once.
void NumberGameScreen::_on_settled(const SettlementSummary& summary) {
    last_win_cents = summary.payout_cents;
    // A banner dismissed during the draw still counts as revealing, so the payout is not shown
    // before the draw has ended.
    const bool revealing = summary.round_uuid == _reveal_round && (_banner->isVisible() || _reveal_drawing);
    if (revealing) {
        // The WIN box tells the payout with the banner, after the draw.
        _pending_win = PendingWin{summary.round_uuid, summary.stake_cents, summary.payout_cents};
        // The payout is held back from the shown balance just when coins will be there to deliver
        // it.
        if (summary.payout_cents > 0 && GameFx::coin_count() > 0) _balance->hold(summary.payout_cents);
        if (_banner->isVisible()) _banner->show_settlement(summary.stake_cents, summary.payout_cents);
    } else {
        // An older parked win is flushed first, so the box ends up showing the newer payout.
        _show_pending_win();
        _last_win->show_cents(summary.payout_cents);
        // The net may be negative on a win: a stake of 500 with a payout of 300 gives -200. The
        // sign is printed separately, so the amount itself is formatted without one.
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
    _refresh_bets();
}

// Moves the parked payout into the last-win box and empties the slot, so calling it twice shows it
// once.
void NumberGameScreen::_show_pending_win() {
    if (!_pending_win) return;
    _last_win->show_cents(_pending_win->payout);
    _pending_win.reset();
}

// Ends the drawing stage and finds the right place for a parked win. A visible banner at rest with
// nothing queued gets it now; one that is still rolling or has it queued is left to tell it
// through its own signals; a hidden one hands it to the box.
void NumberGameScreen::_end_reveal_draw(bool landed) {
    _reveal_drawing = false;
    if (!_pending_win) return;
    if (landed && _pending_win->round_uuid == _reveal_round && _banner->isVisible() && !_banner->is_rolling() &&
        !_banner->has_queued_settlement()) {
        // The banner, dismissed during the draw, never had the settlement.
        _banner->show_settlement(_pending_win->stake, _pending_win->payout);
    } else if (_banner->isHidden()) {
        // isHidden is not the opposite of isVisible: a banner that is merely covered by a hidden
        // parent is neither, and the win then stays parked.
        _show_pending_win();
    }
}

void NumberGameScreen::_on_ledger_changed() { _refresh_bets(); }

void NumberGameScreen::_on_connection(bool ok, const QString& message) {
    if (_conn_banner) {
        _conn_text->setText(CONNECTION_LOST + message);
        _conn_banner->setVisible(!ok);
        // Placed after the new text is set, because the banner's size and wrapping depend on the
        // message.
        if (!ok) _place_connection_banner();
    }
    // A screen built without the round info has no live dot and stops here, with just its banner
    // updated.
    if (!_live_dot) return;
    const QColor color = ok ? UiKit::SUCCESS : UiKit::WARNING;
    static_cast<Dot*>(_live_dot)->color = color;
    _live_dot->update();
    _live_label->setText(ok ? QStringLiteral("LIVE") : QStringLiteral("RECONNECTING"));
    _live_label->set_color(color);
    // Back online, the round loop tells the phase again in its next frame.
    if (!ok && _phase_label) {
        _phase_label->setText(OFFLINE_PHASE);
        _phase_label->set_color(UiKit::WARNING);
    }
    // Replaces the countdown, which cannot be relied on while offline; the next tick draws the
    // ring again.
    if (!ok && _ring) _ring->set_state(0, QStringLiteral("--"), OFFLINE_CAPTION, UiKit::WARNING, false);
    _refresh_controls();
}

void NumberGameScreen::_on_gullak_status(const QJsonObject& status) { _gullak->apply_status(status); }

void NumberGameScreen::_on_gullak_reward(const QJsonObject& payload) {
    // Round and distribution time together identify a reward, so the same message delivered twice
    // is animated once.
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
    // A player_reward field that is present, even with the value 0, means the player took part and
    // gets the full celebration. If it is missing or null, the pool burst is shown without a
    // reward.
    if (!reward_v.isUndefined() && !reward_v.isNull()) {
        ++gullak_animations;
        const qint64 reward = std::max<qint64>(0, Points::parse(reward_v));
        _gullak->celebrate();
        // The hold comes before the wallet refresh below, so the new balance does not show the
        // reward before its coins arrive. It carries a time limit, so it does not depend on the
        // coins alone.
        if (reward > 0 && GameFx::coin_count() > 0 && !Fx::motion_reduced()) _balance->hold(reward, REWARD_HOLD_S);
        _burst->play(reward, info);
        if (Wallet* w = Wallet::instance()) w->refresh();
    } else {
        ++gullak_bursts;
        _burst->play(0, info);
    }
}

// Sends the coins of the burst to the balance chip. The shared _coin_state counts those in flight,
// which _release_reveal reads before it drops the holds.
void NumberGameScreen::_on_coins_released(QPointF at, qint64 cents) {
    coins_spawned += GameFx::fly_coins(_fx_layer, _balance, at, cents, _coin_state);
}

void NumberGameScreen::_on_settlement_pending_changed() { _refresh_round_label(); }

// ---------------------------------------------------------------------------
// Fairness and the history detail

QString NumberGameScreen::fairness_round() const {
    // Before the draw, LOCKED included, the latest finished round is offered instead. If there are
    // no results yet, the current round is returned, and if that is empty too, open_fairness does
    // nothing.
    const bool before_draw = phase == RoundPhase::BETTING || phase == RoundPhase::CLOSING ||
                             phase == RoundPhase::WAITING || phase == RoundPhase::NO_ROUND ||
                             phase == RoundPhase::LOCKED;
    // The current round's seed is not revealed before its draw.
    if (before_draw && !results.isEmpty())
        return J::text(J::obj(results.first(), QStringLiteral("round")), QStringLiteral("uuid"));
    return round.uuid;
}

void NumberGameScreen::open_fairness() {
    const QString uuid = fairness_round();
    if (!uuid.isEmpty()) show_fairness(uuid);
}

// Shows the text for a tapped history entry in the detail label and puts the idle text back after
// _detail_seconds. Without a Clock the detail stays.
void NumberGameScreen::show_history_detail(const HistoryEntry& entry) {
    _sound(QStringLiteral("click"));
    const qint64 at = IsoTime::parse_ms(entry.generated_at);
    // A negative time means the entry's timestamp could not be read; the detail then goes without
    // it.
    const QString when = at >= 0 ? QStringLiteral("  \u00b7  ") + IsoTime::format_local(at) : QString();
    _detail->setText(_history_detail_text(entry, when));
    _detail->set_color(UiKit::GOLD_2);
    // Each tap takes a new number. If a second entry is tapped before the first timer fires, that
    // timer finds 2 instead of its own 1 and leaves the newer text alone.
    const int gen = ++_detail_generation;
    if (Clock* c = Clock::instance())
        c->call_after(qint64(_detail_seconds * 1000), this, [this, gen]() {
            if (gen != _detail_generation || _left) return;
            _detail->setText(_idle_detail());
            _detail->set_color(UiKit::MUTED);
        });
}

// ---------------------------------------------------------------------------
// Readers for tests and tools

QString NumberGameScreen::round_label_text() const { return _round_label ? _round_label->text() : QString(); }
QString NumberGameScreen::phase_label_text() const { return _phase_label ? _phase_label->text() : QString(); }
QString NumberGameScreen::mode_text() const { return _mode_label ? _mode_label->text() : QString(); }
QString NumberGameScreen::total_text() const { return _total ? _total->text() : QString(); }
QString NumberGameScreen::detail_text() const { return _detail ? _detail->text() : QString(); }
QColor NumberGameScreen::detail_color() const { return _detail ? _detail->color() : QColor(); }
QString NumberGameScreen::connection_text() const { return _conn_text ? _conn_text->text() : QString(); }
// Asks whether the banner itself was hidden, not whether it can be seen, so the answer also holds
// while the window is not on screen.
bool NumberGameScreen::connection_banner_shown() const { return _conn_banner && !_conn_banner->isHidden(); }
QString NumberGameScreen::live_text() const { return _live_label ? _live_label->text() : QString(); }

// ---------------------------------------------------------------------------
// Small doors

QPointF NumberGameScreen::_to_window(const QWidget* w, QPointF local) const {
    if (!w) return local;
    const QWidget* top = w->window();
    // The mapping works on whole pixels, so the rounded point is mapped and the remainder added
    // back. For a widget at x = 100, a local 10.6 becomes 11, maps to 111 and ends at 110.6. A
    // widget that is its own window needs no mapping.
    return top && top != w ? QPointF(w->mapTo(top, local.toPoint())) + (local - local.toPoint()) : local;
}

// The reverse of _to_window, with the same care for fractions. Without a layer the point comes
// back unchanged.
QPointF NumberGameScreen::_to_layer(const QWidget* layer, QPointF window_point) const {
    if (!layer) return window_point;
    const QWidget* top = layer->window();
    return top && top != layer
               ? QPointF(layer->mapFrom(top, window_point.toPoint())) + (window_point - window_point.toPoint())
               : window_point;
}

// A duration of 0 or less leaves the choice to the router's own default. Without a router the
// message is dropped.
void NumberGameScreen::_toast(const QString& text, const QString& kind, double seconds) {
    Router* router = Router::instance();
    if (!router) return;
    if (seconds > 0) router->toast(text, kind, seconds);
    else router->toast(text, kind);
}

// An empty notice is how the controller says that nothing is wrong, so callers can pass every
// answer on without testing it.
void NumberGameScreen::_toast(const StakingController::Notice& notice) {
    if (!notice.is_empty()) _toast(notice.text, notice.kind, notice.seconds);
}

// Without a sound service this does nothing, so callers need no check of their own.
void NumberGameScreen::_sound(const QString& key) {
    if (Sfx* s = Sfx::instance()) s->play(key);
}

void NumberGameScreen::_vibrate(int ms) {
    if (Sfx* s = Sfx::instance()) s->vibrate(ms);
}
