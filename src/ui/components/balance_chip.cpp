#include "ui/components/balance_chip.h"

#include "core/points.h"
#include "engine/clock.h"
#include "services/fx.h"
#include "services/wallet.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/scaled_copy.h"
#include "ui/ui_kit.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {
// The coin: the "coin" texture, or two gold discs when there is none.
class CoinIcon : public QWidget {
public:
    explicit CoinIcon(int side) {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage coin = Fx::instance() ? Fx::instance()->tex(QStringLiteral("coin")) : QImage();
        if (!coin.isNull()) {
            p.drawImage(QRectF(rect()), coin);
            return;
        }
        const double r = std::min(width(), height()) / 2.0;
        const QPointF c = QRectF(rect()).center();
        KitPaint::disc(p, c, r, UiKit::darkened(UiKit::GOLD, 0.25));
        KitPaint::disc(p, c, 0.82 * r, UiKit::GOLD);
    }
};

// The widest text an amount up to `cents` can take in this font: the bold
// digits are not equally wide, so every digit counts as the widest one.
int widest_amount_px(const QFontMetrics& fm, qint64 cents, bool with_cents) {
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(d);
    QString text = Points::format(cents, with_cents);
    for (QChar& c : text)
        if (c.isDigit()) c = widest;
    return fm.horizontalAdvance(text);
}
}  // namespace

BalanceChip::BalanceChip(int font_size, QWidget* parent)
    : KitPanel(UiKit::box(UiKit::at(Qt::black, 35), 999, UiKit::at(UiKit::GOLD, 50), 2, 18), parent),
      _font_size(font_size) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _coin = new CoinIcon(font_size);
    _value = UiKit::label(UNKNOWN, font_size, UiKit::GOLD_2, true);
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _unit = UiKit::label(QStringLiteral("pts"), int(0.7 * font_size), UiKit::MUTED);
    layout->addWidget(_coin, 0, Qt::AlignVCenter);
    layout->addWidget(_value, 0, Qt::AlignVCenter);
    layout->addWidget(_unit, 0, Qt::AlignBottom);
    add(row);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (Wallet* wallet = Wallet::instance())
        connect(wallet, &Wallet::balance_changed, this, [this]() { _on_balance_changed(); });
    _show(target_cents());
}

// The bump's copy lives in the window: it goes with the chip.
BalanceChip::~BalanceChip() { delete _chip_copy; }

void BalanceChip::showEvent(QShowEvent* event) {
    KitPanel::showEvent(event);
    if (_shown_once) return;
    _shown_once = true;
    _stop_count();
    _show(target_cents());
}

qint64 BalanceChip::target_cents() const {
    const qint64 balance = Wallet::instance() ? Wallet::instance()->balance_cents : -1;
    if (balance < 0) return -1;
    return std::max<qint64>(0, balance - uncollected);
}

QString BalanceChip::value_text() const { return _value->text(); }

qint64 BalanceChip::_step_target() const {
    const qint64 target = target_cents();
    if (uncollected == 0 || _rise_from < 0 || target <= _rise_from) return target;
    // Coins bring odd shares of the payout: rise by the units of the amounts
    // the rise starts and ends at, so 10,000 to 10,050 never shows 10,021.30.
    const qint64 unit = Points::common_unit(_rise_from, target + uncollected);
    return _rise_from + (target - _rise_from) / unit * unit;
}

void BalanceChip::_show(qint64 cents) {
    shown_cents = cents;
    _value->setText(cents < 0 ? UNKNOWN : Points::format(cents));
    // A count keeps the width it reserved at its start.
    if (!_count) _reserve_width(cents, cents);
}

void BalanceChip::_reserve_width(qint64 a, qint64 b) {
    if (a < 0 || b < 0) {
        _value->setMinimumWidth(0);
        _value->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    // While coins are held the number is on its way to the whole balance.
    if (uncollected > 0 && Wallet::instance()) b = std::max(b, Wallet::instance()->balance_cents);
    const bool with_cents = Points::common_unit(a, b) < 100;
    // Fixed rather than minimum: a label keeps the size hint it last worked out
    // with its old minimum until its text changes.
    _value->setFixedWidth(widest_amount_px(_value->fontMetrics(), std::max(a, b), with_cents));
}

void BalanceChip::_stop_count() {
    if (_count) _count->stop();
    _count = nullptr;
}

void BalanceChip::_move_to(qint64 target, double seconds) {
    _stop_count();
    if (target < 0) {
        _show(-1);
        return;
    }
    if (shown_cents < 0 || Fx::motion_reduced() || !isVisible()) {
        _show(target);
        return;
    }
    if (shown_cents == target) return;
    const qint64 from = shown_cents;
    _reserve_width(from, target);
    _count = Tween::run(
        this, seconds, QEasingCurve::OutCubic, [this, from, target](double k) { _show(Points::count_step(from, target, k)); },
        [this]() {
            _count = nullptr;
            _reserve_width(shown_cents, shown_cents);
        });
}

void BalanceChip::_on_balance_changed() {
    _move_to(_step_target(), BALANCE_SECONDS);
    if (uncollected == 0 && isVisible()) _bump();
}

void BalanceChip::_bump() {
    // In the window, so the grown chip is not cut at the edge of its row.
    if (!_chip_copy) _chip_copy = ScaledCopy::over(this, window());
    if (!_chip_copy) return;
    ++bumps;
    // Up over 0.1 s, back over 0.18 s, linear.
    Tween::run_named(
        QStringLiteral("mv_bump"), this, 0.28, QEasingCurve::Linear,
        [this](double k) {
            const double t = k * 0.28;
            if (_chip_copy) _chip_copy->set_scale(t < 0.1 ? 1.0 + 0.08 * t / 0.1 : 1.08 - 0.08 * (t - 0.1) / 0.18);
        },
        [this]() { delete _chip_copy; });
}

void BalanceChip::hold(qint64 cents, double timeout) {
    if (cents <= 0) return;
    uncollected += cents;
    _stop_count();
    _show(target_cents());
    _rise_from = shown_cents;
    const int generation = ++_release_generation;
    if (!isVisible()) return;
    if (Clock* clock = Clock::instance()) {
        clock->call_after(qint64(std::lround(timeout * 1000)), this, [this, generation]() {
            if (generation == _release_generation && uncollected > 0) release_all();
        });
    }
}

void BalanceChip::collect(qint64 cents) {
    uncollected = std::max<qint64>(0, uncollected - cents);
    _move_to(_step_target(), COLLECT_SECONDS);
    pulse();
}

void BalanceChip::release_all() {
    ++_release_generation;
    if (uncollected == 0 && shown_cents == target_cents()) return;
    uncollected = 0;
    _move_to(target_cents(), RELEASE_SECONDS);
}

void BalanceChip::pulse() {
    if (!_coin || Fx::motion_reduced()) return;
    if (!_coin_copy) _coin_copy = ScaledCopy::over(_coin, this);
    if (!_coin_copy) return;
    ++coin_pulses;
    // To 1.35 over 0.06 s, back over 0.16 s with an overshoot.
    Tween::run_named(
        QStringLiteral("mv_pulse"), _coin, 0.22, QEasingCurve::Linear,
        [this](double k) {
            const double t = k * 0.22;
            const double s = t < 0.06 ? 1.0 + 0.35 * t / 0.06
                                      : 1.35 - 0.35 * QEasingCurve(QEasingCurve::OutBack).valueForProgress((t - 0.06) / 0.16);
            if (_coin_copy) _coin_copy->set_scale(s);
        },
        [this]() { delete _coin_copy; });
}

QPointF BalanceChip::coin_global_center() const {
    const QWidget* w = window();
    if (_coin && _coin->isVisible()) return QPointF(_coin->mapTo(w, _coin->rect().center()));
    return QPointF(mapTo(w, rect().center()));
}
