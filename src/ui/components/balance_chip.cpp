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
#include <QVariantAnimation>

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
    if (!_count) return;
    _count->stop();
    delete _count;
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
    _count = new QVariantAnimation(this);
    _count->setStartValue(double(shown_cents));
    _count->setEndValue(double(target));
    _count->setDuration(std::max(1, int(std::lround(seconds * 1000))));
    _count->setEasingCurve(QEasingCurve::OutCubic);
    connect(_count, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _show(qint64(std::llround(v.toDouble()))); });
    _count->start();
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
    auto* a = new QVariantAnimation(this);
    a->setStartValue(0.0);
    a->setEndValue(0.28);
    a->setDuration(280);
    QPointer<NodeEffect> guard(effect);
    connect(a, &QVariantAnimation::valueChanged, this, [guard](const QVariant& v) {
        if (!guard) return;
        const double t = v.toDouble();
        guard->set_scale(t < 0.1 ? 1.0 + 0.08 * t / 0.1 : 1.08 - 0.08 * (t - 0.1) / 0.18);
    });
    connect(a, &QVariantAnimation::finished, this, [this, guard]() {
        if (guard) guard->set_scale(1.0);
        NodeEffect::settle(this);
    });
    a->start(QAbstractAnimation::DeleteWhenStopped);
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
    auto* a = new QVariantAnimation(_coin);
    a->setStartValue(0.0);
    a->setEndValue(0.22);
    a->setDuration(220);
    QPointer<NodeEffect> guard(effect);
    connect(a, &QVariantAnimation::valueChanged, _coin, [guard](const QVariant& v) {
        if (!guard) return;
        const double t = v.toDouble();
        if (t < 0.06)
            guard->set_scale(1.0 + 0.35 * t / 0.06);
        else
            guard->set_scale(1.35 - 0.35 * QEasingCurve(QEasingCurve::OutBack).valueForProgress((t - 0.06) / 0.16));
    });
    connect(a, &QVariantAnimation::finished, _coin, [this, guard]() {
        if (guard) guard->set_scale(1.0);
        NodeEffect::settle(_coin);
    });
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

QPointF BalanceChip::coin_global_center() const {
    const QWidget* w = window();
    if (_coin && _coin->isVisible()) return QPointF(_coin->mapTo(w, _coin->rect().center()));
    return QPointF(mapTo(w, rect().center()));
}
