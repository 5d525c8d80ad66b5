#include "ui/components/balance_chip.h"

#include "core/points.h"
#include "engine/clock.h"
#include "services/fx.h"
#include "services/wallet.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/node_effect.h"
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

bool reduced_motion() { return Fx::instance() && Fx::instance()->reduced_motion; }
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

void BalanceChip::_show(qint64 cents) {
    shown_cents = cents;
    _value->setText(cents < 0 ? UNKNOWN : Points::format(cents));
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
    if (shown_cents < 0 || reduced_motion() || !isVisible()) {
        _show(target);
        return;
    }
    if (shown_cents == target) return;
    const qint64 from = shown_cents;
    _count = Tween::run(this, seconds, QEasingCurve::OutCubic,
                        [this, from, target](double k) { _show(qint64(std::llround(from + (target - from) * k))); });
}

void BalanceChip::_on_balance_changed() {
    _move_to(target_cents(), BALANCE_SECONDS);
    if (uncollected == 0 && isVisible()) _bump();
}

void BalanceChip::_bump() {
    NodeEffect* effect = NodeEffect::on(this);
    if (!effect) return;
    ++bumps;
    effect->clear_pivot();
    QPointer<NodeEffect> guard(effect);
    // Up over 0.1 s, back over 0.18 s, linear.
    Tween::run_named(
        QStringLiteral("mv_bump"), this, 0.28, QEasingCurve::Linear,
        [guard](double k) {
            if (!guard) return;
            const double t = k * 0.28;
            guard->set_scale(t < 0.1 ? 1.0 + 0.08 * t / 0.1 : 1.08 - 0.08 * (t - 0.1) / 0.18);
        },
        [this, guard]() {
            if (guard) guard->set_scale(1.0);
            NodeEffect::settle(this);
        });
}

void BalanceChip::hold(qint64 cents, double timeout) {
    if (cents <= 0) return;
    uncollected += cents;
    _stop_count();
    _show(target_cents());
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
    _move_to(target_cents(), COLLECT_SECONDS);
    pulse();
}

void BalanceChip::release_all() {
    ++_release_generation;
    if (uncollected == 0 && shown_cents == target_cents()) return;
    uncollected = 0;
    _move_to(target_cents(), RELEASE_SECONDS);
}

void BalanceChip::pulse() {
    if (!_coin || reduced_motion()) return;
    NodeEffect* effect = NodeEffect::on(_coin);
    if (!effect) return;
    ++coin_pulses;
    effect->clear_pivot();
    QPointer<NodeEffect> guard(effect);
    // To 1.35 over 0.06 s, back over 0.16 s with an overshoot.
    Tween::run_named(
        QStringLiteral("mv_pulse"), _coin, 0.22, QEasingCurve::Linear,
        [guard](double k) {
            if (!guard) return;
            const double t = k * 0.22;
            if (t < 0.06)
                guard->set_scale(1.0 + 0.35 * t / 0.06);
            else
                guard->set_scale(1.35 - 0.35 * QEasingCurve(QEasingCurve::OutBack).valueForProgress((t - 0.06) / 0.16));
        },
        [this, guard]() {
            if (guard) guard->set_scale(1.0);
            NodeEffect::settle(_coin);
        });
}

QPointF BalanceChip::coin_global_center() const {
    const QWidget* w = window();
    if (_coin && _coin->isVisible()) return QPointF(_coin->mapTo(w, _coin->rect().center()));
    return QPointF(mapTo(w, rect().center()));
}
