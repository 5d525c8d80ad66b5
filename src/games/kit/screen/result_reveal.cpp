/*
 * Drives the banner that announces a round's result, from waiting text to fade-out. begin() opens
 * it for a round, reveal() steps through other numbers first, and present() goes straight to the
 * result; both result paths end in _present_result(). While _rolling is set, a settlement is
 * queued and a plain dismiss() is ignored. _gen is raised by begin(), reveal(), show_void() and a
 * forced dismiss(), so timers and hop runs started under an older value give up. Texts and inks
 * depend on the palette, and _place() fits the banner to its content.
 */
#include "games/kit/screen/result_reveal.h"

#include "core/lucky_ball_rules.h"
#include "core/lucky_card_rules.h"
#include "core/ping_pong_animals.h"
#include "core/points.h"
#include "core/roulette_layout.h"
#include "core/seven_up_down_rules.h"
#include "core/titli_sorat_rules.h"
#include "engine/clock.h"
#include "games/kit/screen/mini_ball.h"
#include "services/fx.h"
#include "services/game_registry.h"
#include "services/sfx.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"
#include "ui/node_effect.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// Looked up before the game modules and the built-in table on each call of texts(), so an entry
// here overrides both for its palette.
QHash<QString, ResultReveal::PaletteTexts> ResultReveal::custom_palettes;

namespace {
constexpr int FRAME_MARGIN = 36;  // room around the panel for its shadow and the medal's glow
constexpr double BALL_POP = 1.22, BALL_POP_S = 0.32;
constexpr double BONUS_POP = 1.15, BONUS_POP_S = 0.3;
const QColor RESULT_INK(0xffd977);
const QColor TEXT_INK(0xf4f7ff);
const QColor WIN_INK(0x7dffa8);
const QColor VOID_INK(0xf59e0b);
const QColor PAID_INK(0xf5b82e);
const QColor EVENT_INK(0xcbd5e1);

StyleBox panel_box() {
    StyleBox b = UiKit::box(QColor::fromRgbF(0.05f, 0.04f, 0.16f, 0.92f), 24, QColor(0xf5b82e), 2, 16);
    b.shadow = QColor::fromRgbF(0, 0, 0, 0.55f);
    b.shadow_size = 18;
    return b;
}

// Paints the panel's box (and its shadow, outside the panel) behind it, from
// a picture kept while the panel's place and size stay.
class BannerFrame : public QWidget {
public:
    explicit BannerFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QWidget* panel = nullptr;
    PaintCache box;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!panel) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect at = panel->geometry();
        box.draw(p, rect(),
                 QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()),
                 [&](QPainter& q) { panel_box().paint(q, QRectF(at)); });
    }
};

QString capitalised(const QString& s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

ResultReveal::PaletteTexts builtin(const QString& verb, const QString& sub, const QString& result_sub,
                                   std::function<QString(int)> outcome) {
    ResultReveal::PaletteTexts t;
    t.title = verb;
    t.sub = sub;
    t.result_sub = result_sub;
    t.outcome = std::move(outcome);
    return t;
}

// Built on the first call and kept. title and sub are shown while waiting, outcome turns the
// winning number into the main line, and result_sub goes under it when the player has no bets and
// the round has no bonus.
const QHash<QString, ResultReveal::PaletteTexts>& builtin_texts() {
    static const QHash<QString, ResultReveal::PaletteTexts> table = [] {
        const QString spinning = QStringLiteral("SPINNING");
        const QString rolling_ball = QStringLiteral("The ball is rolling…");
        const QString wheel = QStringLiteral("The wheel is spinning…");
        const QString dice = QStringLiteral("The dice are rolling…");
        const QString winning_number = QStringLiteral("Winning number");
        auto number = [](int n) { return QStringLiteral("Number %1").arg(n); };
        QHash<QString, ResultReveal::PaletteTexts> t;
        t.insert("kadam", builtin(spinning, rolling_ball, winning_number, number));
        // Uses the layout's code instead of the plain number, matching what ball_label_for() puts
        // on the medal.
        t.insert("roulette", builtin(spinning, rolling_ball, winning_number,
                                     [](int n) { return QStringLiteral("Number ") + RouletteLayout::code(n); }));
        t.insert("wheel12", builtin(spinning, wheel, winning_number, number));
        t.insert("card12", builtin(spinning, wheel, QStringLiteral("Winning card"), [](int n) {
                     return LuckyCardRules::card_name(LuckyCardRules::card_of_number(n));
                 }));
        t.insert("ball12", builtin(QStringLiteral("DRAWING"), QStringLiteral("The balls are mixing…"),
                                   QStringLiteral("Winning ball"), [](int n) {
                                       return QStringLiteral("Ball %1 · %2")
                                           .arg(n)
                                           .arg(capitalised(LuckyBallRules::color_name(n)));
                                   }));
        t.insert("animal12", builtin(QStringLiteral("REVEALING"), QStringLiteral("The animals are coming…"),
                                     QStringLiteral("Winning animal"), [](int n) { return PingPongAnimals::label(n); }));
        t.insert("titli", builtin(QStringLiteral("REVEALING"), rolling_ball, QStringLiteral("Winning symbol"), [](int n) {
                     return TitliSoratRules::label(TitliSoratRules::symbol_of_number(n));
                 }));
        t.insert("sud", builtin(QStringLiteral("ROLLING"), dice, QStringLiteral("Dice total"), [](int n) {
                     return QStringLiteral("Total %1 · %2")
                         .arg(n)
                         .arg(SevenUpDownRules::LABELS.value(SevenUpDownRules::category(n)));
                 }));
        t.insert("lucky", builtin(QStringLiteral("ROLLING"), dice, QStringLiteral("Dice total"),
                                  [](int n) { return QStringLiteral("Total %1").arg(n); }));
        t.insert("andar_bahar", builtin(QStringLiteral("DEALING"), QStringLiteral("Cards are being dealt…"),
                                        QStringLiteral("Winning side"), [](int n) {
                                            // 1 gives "ANDAR wins" and any other number "BAHAR
                                            // wins", the same split ball_label_for() uses for A
                                            // and B.
                                            return QStringLiteral("%1 wins").arg(n == 1 ? QStringLiteral("ANDAR")
                                                                                        : QStringLiteral("BAHAR"));
                                        }));
        return t;
    }();
    return table;
}

// The label comes back without a parent; _build() gives it one, through the layout or with
// setParent().
KitLabel* text_label(int size, const QColor& color, const QFont& font) {
    auto* l = new KitLabel;
    l->setFont(UiKit::sized(font, size));
    l->set_color(color);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// An empty line takes no room, so the panel keeps no gap where it would be.
void set_line(KitLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The sign is written here and the amount is formatted without it. A stake of 500 with a payout of
// 200 gives MINUS followed by the text for 300; a net of 0 gets a plus.
QString net_text(qint64 net) {
    const QString sign = net >= 0 ? QStringLiteral("+") : QString(ResultReveal::MINUS);
    return sign + Points::format(net >= 0 ? net : -net, true);
}
}  // namespace

ResultReveal::ResultReveal(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    _build();
    if (parent) {
        // The banner covers only part of its parent, so it has to watch the parent's size itself
        // to stay centred.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        _place();
    }
    hide();
}

ResultReveal::~ResultReveal() {
    // Keeps the fade from calling back into the banner while its members are being destroyed.
    if (_fade) _fade->stop();
}

void ResultReveal::_build() {
    auto* frame = new BannerFrame(this);
    _frame = frame;
    _panel = new QWidget(_frame);
    _panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->panel = _panel;
    auto* row = new QHBoxLayout(_panel);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(18);
    // This empty widget just holds the medal's room in the layout. _place() reads its centre and
    // moves _medal_box there.
    _ball_slot = new QWidget;
    _ball_slot->setFixedSize(MEDAL, MEDAL);
    row->addWidget(_ball_slot, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->setAlignment(Qt::AlignVCenter);
    _title = text_label(15, RESULT_INK, UiKit::bold_font());
    _bonus = text_label(17, PAID_INK, UiKit::black_font());
    _bonus->set_outline(QColor::fromRgbF(0, 0, 0, 0.6f), 3);
    _bonus->hide();
    _outcome = text_label(28, TEXT_INK, UiKit::bold_font());
    _outcome->set_outline(QColor::fromRgbF(0, 0, 0, 0.6f), 4);
    _sub = text_label(16, QColor(0xc5d0ea), UiKit::default_font(16));
    for (KitLabel* l : {_title, _bonus, _outcome, _sub}) column->addWidget(l);
    row->addLayout(column, 1);
    _panel->setMinimumWidth(PANEL_MIN_W);

    // The medal lives over the panel, not in it, so its glow is not clipped.
    const int side = MiniBall::side_for(MEDAL);
    _medal_box = new QWidget(_frame);
    _medal_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    _medal_box->resize(side, side);
    _medal = new MiniBall(1, MEDAL, true, _medal_box);
    // The text on the medal comes from _ball_label above it, which can also show a code, a letter
    // or a dash.
    _medal->show_number = false;
    _medal->move(0, 0);
    _ball_label = text_label(32, Qt::white, UiKit::black_font());
    _ball_label->setParent(_medal_box);
    _ball_label->setAlignment(Qt::AlignCenter);
    _ball_label->setGeometry(0, 0, side, side);
    _ball_label->setText(QStringLiteral("?"));
}

bool ResultReveal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) _place();
    // The event is only observed; the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ResultReveal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Modal::raise_under_dialogs(this);
}

// The order matters: the panel gets its size first, the frame is laid around it, and only then can
// the medal be put over its slot. In a parent 1000 wide, a panel of 400 gives a frame at x = 264
// that is 472 wide, and the panel, 36 inside it, lands at 300.
void ResultReveal::_place() {
    if (!_panel) return;
    _panel->adjustSize();
    const QSize ps = _panel->sizeHint().expandedTo(_panel->minimumSizeHint()).expandedTo(QSize(PANEL_MIN_W, 0));
    _panel->resize(ps);
    QWidget* parent = parentWidget();
    const int across = parent ? parent->width() : width();
    const QRect frame((across - ps.width()) / 2 - FRAME_MARGIN, PANEL_TOP - FRAME_MARGIN,
                      ps.width() + 2 * FRAME_MARGIN, ps.height() + 2 * FRAME_MARGIN);
    if (parent) {
        // Only as large as the frame over the screen: a banner as large as
        // the screen repaints all of it when it shows and when it goes.
        setGeometry(frame);
        _frame->setGeometry(rect());
    } else {
        _frame->setGeometry(frame);
    }
    _panel->move(FRAME_MARGIN, FRAME_MARGIN);
    // Applies any pending layout now; otherwise _ball_slot could still report its old place and
    // the medal would land beside it.
    if (QLayout* l = _panel->layout()) l->activate();
    // QRect::center() rounds down: a slot 10 wide gives 4, and the added 1 makes it 5, its true
    // half.
    const QPoint slot_centre = _ball_slot->mapTo(_frame, _ball_slot->rect().center()) + QPoint(1, 1);
    _medal_box->move(slot_centre - QPoint(_medal_box->width() / 2, _medal_box->height() / 2));
    _medal_box->raise();
    _frame->update();
}

void ResultReveal::_place_later() {
    _place();
    // Again once the labels' new texts have been laid out.
    if (Clock* clock = Clock::instance()) clock->call_after(0, this, [this]() { _place(); });
}

// At full opacity an effect already on the frame is settled, and none is asked for if there is
// none. The clamped value is kept because the next fade starts from it and _present_result()
// checks it to see whether a fade-in is needed.
void ResultReveal::_set_opacity(double v) {
    _opacity = std::clamp(v, 0.0, 1.0);
    if (_opacity >= 1.0) {
        if (NodeEffect* e = NodeEffect::find(_frame)) {
            e->set_opacity(1.0);
            NodeEffect::settle(_frame);
        }
        return;
    }
    if (NodeEffect* e = NodeEffect::on(_frame)) e->set_opacity(_opacity);
}

// Starts from the current opacity, so turning round in the middle of a fade does not jump. A fade
// stopped short of its end does not emit finished, so its done callback is dropped: a fade-out
// replaced by a fade-in never reaches hide().
void ResultReveal::_fade_to(double target, double seconds, std::function<void()> done) {
    if (_fade) {
        _fade->stop();
        delete _fade.data();
    }
    Fx* fx = Fx::instance();
    const double s = fx ? fx->dur(seconds) : seconds;
    auto* a = new QVariantAnimation(this);
    a->setStartValue(_opacity);
    a->setEndValue(target);
    // At least 1 ms, so that a zero from dur() does not end the fade inside start(), before the
    // caller has moved on.
    a->setDuration(std::max(1, int(std::lround(s * 1000.0))));
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _set_opacity(v.toDouble()); });
    connect(a, &QVariantAnimation::finished, this, [this, target, done]() {
        _set_opacity(target);
        if (done) done();
    });
    _fade = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// The generation is remembered with the timer. If a result sets a timer at generation 3 and
// begin() then raises it to 4, the timer finds the mismatch and leaves the new round's banner
// alone.
void ResultReveal::_auto_hide(double seconds) {
    const quint64 gen = _gen;
    if (Clock* clock = Clock::instance())
        clock->call_after(std::llround(seconds * 1000.0), this, [this, gen]() {
            if (gen == _gen) dismiss();
        });
}

// Returns nothing when neither source has texts for the palette. A hit matters beyond the wording:
// ball_label_for() then leaves the medal without text and _style_medal() picks white ink.
std::optional<ResultReveal::PaletteTexts> ResultReveal::registered_texts(const QString& palette) {
    if (auto it = custom_palettes.constFind(palette); it != custom_palettes.constEnd()) return it.value();
    const GameModule* module = GameRegistry::find_palette(palette);
    if (!module || !module->reveal_texts) return std::nullopt;
    const GameModule::RevealTexts& r = *module->reveal_texts;
    return PaletteTexts{r.outcome, r.title, r.sub, r.result_sub};
}

ResultReveal::PaletteTexts ResultReveal::texts() const {
    if (auto registered = registered_texts(palette)) return *registered;
    const auto& table = builtin_texts();
    // A palette that is not in the table falls back to the texts of "kadam".
    return table.value(palette, table.value(QStringLiteral("kadam")));
}

// An empty result means the medal carries no text for this palette, and _run_hops() relies on that
// to decide whether to show the UNDRAWN mark. For example, 1 gives "A" for andar_bahar and "1" for
// ball12.
QString ResultReveal::ball_label_for(int n) const {
    if (registered_texts(palette)) return {};
    if (palette == QLatin1String("roulette")) return RouletteLayout::code(n);
    if (palette == QLatin1String("card12") || palette == QLatin1String("animal12") || palette == QLatin1String("titli"))
        return {};
    if (palette == QLatin1String("andar_bahar")) return n == 1 ? QStringLiteral("A") : QStringLiteral("B");
    return QString::number(n);
}

// Sets the medal's look and the label's ink but not the label's text, which each caller writes
// itself.
void ResultReveal::_style_medal(int n) {
    _medal->palette = palette;
    _medal->number = n;
    _medal->update();
    static const QStringList WHITE{"roulette", "andar_bahar", "wheel12", "sud", "titli", "lucky", "card12"};
    if (WHITE.contains(palette) || registered_texts(palette)) {
        _ball_label->set_color(Qt::white);
        _ball_label->set_outline(QColor::fromRgbF(0, 0, 0, 0.6f), 3);
    } else if (palette == QLatin1String("ball12")) {
        _ball_label->set_color(LuckyBallRules::ink(n));
        // The outline is cleared explicitly because the label is reused and may still have one
        // from another palette.
        _ball_label->set_outline(Qt::transparent, 0);
    } else {
        _ball_label->set_color(UiKit::darkened(UiKit::ball_colors(n).dark, 0.35));
        _ball_label->set_outline(Qt::transparent, 0);
    }
}

// The two are switched together: hiding the slot gives its room to the texts, but the medal is
// outside the layout and would stay on screen. The layout changes, so _place_later() has to
// follow.
void ResultReveal::_show_ball_box(bool on) {
    _ball_slot->setVisible(on);
    _medal_box->setVisible(on);
}

// Must come before the round's result is presented, as _present_result() reads the map just once.
// Round numbers of 0 or less are ignored, and entries are dropped from the front of the map once
// it holds more than BONUS_ROUNDS.
void ResultReveal::set_bonus(qint64 round_number, BonusInfo info) {
    if (round_number <= 0) return;
    bonus_by_round.insert(round_number, info);
    while (bonus_by_round.size() > BONUS_ROUNDS) bonus_by_round.erase(bonus_by_round.begin());
}

QList<int> ResultReveal::hop_numbers(int winning, int hops) {
    QList<int> out;
    for (int i = 0; i < hops; ++i) {
        // Steps by 3 and wraps into 1 to 10; the second modulo keeps a negative remainder in
        // range. A value equal to the winning number moves on by one, so the draw never shows the
        // result early: 7 gives 8, 1, 4 and then 8 instead of 7.
        int shown = (((winning + 3 * i) % 10) + 10) % 10 + 1;
        if (shown == winning) shown = (shown % 10) + 1;
        out.append(shown);
    }
    return out;
}

// Raising _gen first retires timers and hops left from the previous round, and resetting _queued
// keeps an old settlement from appearing under the new one.
void ResultReveal::begin(qint64 round_number, bool has_bets) {
    ++_gen;
    _bonus->hide();
    _queued.reset();
    revealed_number = 0;
    show();
    // A running fade would overwrite the opacity set on the next line.
    if (_fade) _fade->stop();
    _set_opacity(0.0);
    const PaletteTexts t = texts();
    _title->setText(QStringLiteral("ROUND #%1 · %2").arg(round_number).arg(t.title));
    set_line(_outcome, QString());
    set_line(_sub, has_bets ? CHECKING : t.sub);
    _ball_label->setText(QString());
    _show_ball_box(false);
    _place_later();
    // With quiet_begin the banner is shown but fully transparent; _present_result() sees the
    // opacity below 1 and fades it in with the result.
    if (!quiet_begin) _fade_to(1.0, FADE_IN_S);
    _rolling = true;
}

void ResultReveal::reveal(qint64 round_number, int winning, bool has_bets, bool short_reveal) {
    const quint64 gen = ++_gen;
    _bonus->hide();
    _queued.reset();
    revealed_number = 0;
    _hurry = short_reveal;
    show();
    if (_fade) _fade->stop();
    _set_opacity(0.0);
    _title->setText(QStringLiteral("ROUND #%1 · DRAWING").arg(round_number));
    set_line(_outcome, QString());
    _outcome->set_color(TEXT_INK);
    set_line(_sub, has_bets ? CHECKING : QStringLiteral("Drawing the winning number…"));
    _place_later();
    _fade_to(1.0, FADE_IN_S);
    _rolling = true;
    Fx* fx = Fx::instance();
    int hops = NORMAL_HOPS;
    // Reduced motion comes before the short draw. With 0 hops the coroutine has nothing to wait
    // for and goes straight on to the result, without the spin sound.
    if (fx && fx->reduced_motion) hops = 0;
    else if (short_reveal || (fx && fx->quality == Fx::LOW)) hops = SHORT_HOPS;
    if (hops > 0)
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("spin"));
    _run_hops(gen, round_number, winning, has_bets, hops);
}

QCoro::Task<> ResultReveal::_run_hops(quint64 gen, qint64 round_number, int winning, bool has_bets, int hops) {
    // The banner can be destroyed during a sleep or by a slot of cycle, so self is checked after
    // each of these before any member is used.
    QPointer<ResultReveal> self(this);
    Clock* clock = Clock::instance();
    double wait = HOP_WAIT_S;
    const QList<int> numbers = hop_numbers(winning, hops);
    for (int i = 0; i < hops; ++i) {
        if (!self || !_rolling || _gen != gen || !isVisible()) co_return;
        const int shown = numbers[i];
        _style_medal(shown);
        // The medal flashes with the draw, but a number on it reads as the result.
        _ball_label->setText(ball_label_for(shown).isEmpty() ? QString() : UNDRAWN);
        ++hops_shown;
        emit cycle(shown, false);
        if (!self || !clock) co_return;
        // In a hurried draw all but the last two hops use the short wait. The normal wait keeps
        // growing meanwhile, so with 6 hops the fifth waits HOP_WAIT_S times HOP_GROWTH to the
        // fourth power, and the draw still slows down at its end.
        const double step = (_hurry && i < hops - 2) ? HOP_HURRY_S : wait;
        co_await clock->sleep(step);
        if (!self) co_return;
        wait *= HOP_GROWTH;
    }
    // Checked once more because another round, a void notice or a hidden window may have come
    // during the last sleep.
    if (!self || _gen != gen || !isVisible()) co_return;
    _present_result(round_number, winning, has_bets);
}

void ResultReveal::present(qint64 round_number, int winning, bool has_bets) {
    // A banner already up is not begun again, since begin() would drop a queued settlement that is
    // waiting for this result.
    if (isHidden()) begin(round_number, has_bets);
    _present_result(round_number, winning, has_bets);
}

// Ends in one of three ways. Without bets it shows the outcome with the palette's closing line or
// the bonus note. With bets and a queued settlement it shows that settlement; with bets alone it
// shows the outcome and leaves the sub line as it was until show_settlement() is called.
void ResultReveal::_present_result(qint64 round_number, int winning, bool has_bets) {
    if (_opacity < 1.0) _fade_to(1.0, FADE_IN_S);
    _show_ball_box(true);
    // From here on a settlement is shown at once instead of being queued, and a plain dismiss()
    // works again.
    _rolling = false;
    revealed_number = winning;
    ++presents;
    _title->setText(QStringLiteral("ROUND #%1 · RESULT").arg(round_number));
    _style_medal(winning);
    _ball_label->setText(ball_label_for(winning));
    emit cycle(winning, true);
    Fx* fx = Fx::instance();
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("impact"));
    _place_later();
    if (fx) fx->pop(_medal_box, BALL_POP, BALL_POP_S);

    // A round without an entry yields a default BonusInfo.
    const BonusInfo bonus = bonus_by_round.value(round_number);
    const QString headline = BonusInfo::headline(bonus);
    _bonus->setText(headline);
    _bonus->set_color(BonusInfo::is_paid(bonus) ? PAID_INK : EVENT_INK);
    _bonus->setVisible(!headline.isEmpty());
    if (!headline.isEmpty() && fx) fx->pop(_bonus, BONUS_POP, BONUS_POP_S);

    const PaletteTexts t = texts();
    const QString outcome = t.outcome ? t.outcome(winning) : QString();
    if (!has_bets) {
        set_line(_outcome, outcome);
        _outcome->set_color(RESULT_INK);
        set_line(_sub, bonus.is_none() ? t.result_sub : BonusInfo::note(bonus));
        _auto_hide(bonus.is_none() ? HIDE_RESULT_S : HIDE_BONUS_S);
        return;
    }
    if (_queued) {
        const Settlement s = *_queued;
        // Cleared before use, so the settlement cannot be shown a second time.
        _queued.reset();
        _show_settlement_now(s.stake, s.payout);
        return;
    }
    set_line(_outcome, outcome);
    _outcome->set_color(RESULT_INK);
    _auto_hide(HIDE_WAITING_S);
}

// Ignored while the banner is hidden. During a draw the amounts are held back, as they would give
// the result away; a second call then replaces the first.
void ResultReveal::show_settlement(qint64 stake_cents, qint64 payout_cents) {
    if (isHidden()) return;
    if (_rolling) {
        _queued = Settlement{stake_cents, payout_cents};
        return;
    }
    _show_settlement_now(stake_cents, payout_cents);
}

void ResultReveal::_show_settlement_now(qint64 stake, qint64 payout) {
    const QString sub = QStringLiteral("Staked %1 · net %2").arg(Points::format(stake, true), net_text(payout - stake));
    set_line(_sub, sub);
    // Any payout counts as a win, even one below the stake: staking 1000 and getting 400 back
    // shows "You won" with 400 in the win colour, while the sub line gives a net of minus 600.
    if (payout > 0) {
        _outcome->set_color(WIN_INK);
        // The count-up may outlast the label, so the callback holds it weakly.
        QPointer<KitLabel> outcome(_outcome);
        auto apply = [outcome](qint64 v) {
            if (outcome) set_line(outcome, QStringLiteral("You won %1").arg(Points::format(v, true)));
        };
        apply(0);
        if (Fx* fx = Fx::instance()) fx->count_up(_outcome, 0, payout, COUNT_UP_S, apply);
        else apply(payout);
        _auto_hide(HIDE_WIN_S);
    } else {
        set_line(_outcome, QStringLiteral("No win this round"));
        _outcome->set_color(TEXT_INK);
        _auto_hide(HIDE_LOSS_S);
    }
    _place_later();
    emit settlement_shown(stake, payout);
}

// Works from any state: the new generation stops a running draw, and the notice appears at full
// opacity without a fade, even if the banner was hidden.
void ResultReveal::show_void() {
    ++_gen;
    _rolling = false;
    show();
    if (_fade) _fade->stop();
    _set_opacity(1.0);
    _title->setText(QStringLiteral("ROUND VOID"));
    _bonus->hide();
    // The medal keeps what it showed; its label takes the palette's ink, which
    // it has not had yet when the void notice is the banner's first showing.
    _style_medal(_medal->number);
    _ball_label->setText(QStringLiteral("—"));
    set_line(_outcome, QStringLiteral("Stakes refunded"));
    _outcome->set_color(VOID_INK);
    set_line(_sub, QString());
    _place_later();
    _auto_hide(HIDE_VOID_S);
}

// A plain call waits for the draw to be over and does nothing until then. A forced one ends the
// draw, and its new generation stops the hops and pending timers.
void ResultReveal::dismiss(bool force) {
    if (isHidden()) return;
    if (_rolling && !force) return;
    if (force) {
        _rolling = false;
        ++_gen;
    }
    const quint64 gen = _gen;
    _fade_to(0.0, FADE_OUT_S, [this, gen, force]() {
        // A plain fade-out must not hide the banner if a new round has taken it over meanwhile.
        // finished is emitted only once the banner is really hidden.
        if (!force && gen != _gen) return;
        hide();
        emit finished();
    });
}

QString ResultReveal::title_text() const { return _title->text(); }
QString ResultReveal::bonus_text() const { return _bonus->text(); }
// isHidden() reads the label's own flag, so the answer holds even while the banner or its window
// is off screen.
bool ResultReveal::bonus_visible() const { return !_bonus->isHidden(); }
QString ResultReveal::outcome_text() const { return _outcome->text(); }
QColor ResultReveal::outcome_color() const { return _outcome->color(); }
QString ResultReveal::sub_text() const { return _sub->text(); }
QString ResultReveal::ball_label_text() const { return _ball_label->text(); }
bool ResultReveal::ball_box_visible() const { return !_medal_box->isHidden(); }
