/*
 * Plays short effects on widgets: bursts, pops, shakes, flying images and counting numbers. The
 * moving ones give Tween a step function and mostly an end function, while textures, particle
 * scale and the reduced-motion switch come from _fx. Under reduced motion pop and shake do nothing
 * and count_up goes straight to its last value. prewarm uses the shared resources ahead of time,
 * and the last methods manage one performance overlay in the stage's scene.
 */
#include "ui/kit_fx.h"

#include "core/points.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "ui/components/perf_overlay.h"
#include "ui/node_effect.h"
#include "ui/particle_burst.h"
#include "ui/sheen_material.h"
#include "ui/tween.h"

#include <QEasingCurve>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// An image flying along a curve on an effects layer.
class FlyImage : public QWidget {
public:
    FlyImage(QWidget* layer, const QImage& image, QSizeF size) : QWidget(layer), _image(image), _size(size) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Rounded up so a fractional size is not cut off at the edge.
        resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    void place(QPointF centre, double scale) {
        _scale = scale;
        // The widget keeps its size and scale changes just the picture drawn in its middle, so
        // shrinking does not shift the centre.
        move(int(std::lround(centre.x() - width() / 2.0)), int(std::lround(centre.y() - height() / 2.0)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits the image into the scaled box without distorting it: a 200x100 image in a 50x50 box
        // at 0.7 is drawn 35x17.5.
        QSizeF s = QSizeF(_image.size()).scaled(_size * _scale, Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), _image);
    }

private:
    QImage _image;
    QSizeF _size;
    double _scale = 1.0;
};

}  // namespace

// Fx's own member: only the layers above services ask for the material.
std::unique_ptr<SheenMaterial> Fx::sheen_material() const { return std::make_unique<SheenMaterial>(); }

ParticleBurst* KitFx::burst(QWidget* parent, QPointF pos, const QString& kind, int amount) {
    const int count = int(std::lround(amount * _fx.particle_scale()));
    // Rounding can leave nothing to show: 3 particles at a scale of 0.1 round to 0. Callers must
    // expect null here, and also for a hidden parent.
    if (count <= 0 || !parent || !parent->isVisible()) return nullptr;
    const ParticleBurst::Settings settings =
        ParticleBurst::settings_for(kind, _fx.tex(QStringLiteral("sparkle")), _fx.tex(QStringLiteral("coin")));
    return new ParticleBurst(parent, pos, count, settings);
}

void KitFx::pop(QWidget* node, double peak, double seconds) {
    if (!node || _fx.reduced_motion) return;
    NodeEffect* effect = NodeEffect::on(node);
    if (!effect) return;
    effect->clear_pivot();
    // The widget or its effect may be destroyed while the tween runs, so the callbacks check
    // guarded pointers.
    QPointer<NodeEffect> guard(effect);
    QPointer<QWidget> target(node);
    Tween::run_named(
        QStringLiteral("mv_pop"), node, seconds, QEasingCurve::Linear,
        [guard, peak](double k) {
            if (!guard) return;
            // The first 40% of the time grows to peak, the rest returns to 1. With peak 1.2, k 0.2
            // gives 1.1 and k 0.4 gives 1.2; OutBack then overshoots, so the scale dips just below
            // 1 before it ends there.
            if (k < 0.4) {
                guard->set_scale(1.0 + (peak - 1.0) * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(k / 0.4));
            } else {
                const double t = QEasingCurve(QEasingCurve::OutBack).valueForProgress((k - 0.4) / 0.6);
                guard->set_scale(peak + (1.0 - peak) * t);
            }
        },
        [guard, target]() {
            if (guard) guard->set_scale(1.0);
            if (target) NodeEffect::settle(target);
        });
}

void KitFx::shake(QWidget* node, double px, double seconds) {
    if (!node || _fx.reduced_motion) return;
    const QPoint start = node->pos();
    // Five decaying, alternating offsets, then back to the start.
    QList<double> targets;
    // With px 10 the offsets are 10, -8, 6, -4 and 2.
    for (int i = 0; i < 5; ++i) targets.append(px * (1.0 - i / 5.0) * (i % 2 == 0 ? 1.0 : -1.0));
    targets.append(0.0);
    QPointer<QWidget> guard(node);
    Tween::run_named(
        QStringLiteral("mv_shake"), node, seconds, QEasingCurve::Linear,
        [guard, start, targets](double v) {
            if (!guard) return;
            const double k = std::clamp(v, 0.0, 1.0) * 6.0;
            // Six equal stretches, each sliding from the previous target to the next. At v 0.25, k
            // is 1.5, halfway from 10 to -8, so x is 1. At v 1, k is 6, and the cap keeps the
            // index on the last target, giving 0.
            const int step = std::min(5, int(k));
            const double from = step == 0 ? 0.0 : targets[step - 1];
            const double x = from + (targets[step] - from) * (k - step);
            // Offsets are added to the position read at the start, not to the current one, so they
            // do not pile up.
            guard->move(start + QPoint(int(std::lround(x)), 0));
        },
        [guard, start]() {
            if (guard) guard->move(start);
        });
}

Tween* KitFx::fly(QWidget* layer, const QImage& texture, QPointF from, QPointF to, QSizeF size, double seconds) {
    if (!layer || texture.isNull() || !layer->isVisible()) return nullptr;
    auto* image = new FlyImage(layer, texture, size);
    image->place(from, 1.0);
    image->show();
    image->raise();
    const QPointF d = to - from;
    // The arc rises with distance up to a limit: 200 px gives a lift of 70, and from about 343 px
    // on it is 120. The control point lies above the start, since y grows downwards.
    const double lift = std::min(120.0, 0.35 * std::hypot(d.x(), d.y()));
    const QPointF control = from - QPointF(0, lift);
    return Tween::run(
        image, _fx.dur(seconds), QEasingCurve::InQuad,
        [image, from, control, to](double k) {
            // A quadratic Bézier curve by repeated interpolation: k 0 gives from and k 1 gives to,
            // while the image shrinks to 0.7 of its size.
            const QPointF a1 = from + (control - from) * k;
            const QPointF b1 = control + (to - control) * k;
            image->place(a1 + (b1 - a1) * k, 1.0 - 0.3 * k);
        },
        [image]() { image->deleteLater(); });
}

void KitFx::count_up(QObject* node, qint64 from_cents, qint64 to_cents, double seconds,
                  std::function<void(qint64)> apply) {
    if (!apply) return;
    // Without an animation the final value is still applied, at once, even when node is null, so
    // the caller's display does not stay at the old number.
    if (!node || _fx.reduced_motion || seconds <= 0) {
        apply(to_cents);
        return;
    }
    Tween::run_named(QStringLiteral("mv_count_up"), node, seconds, QEasingCurve::OutCubic,
                     [apply, from_cents, to_cents](double k) { apply(Points::count_step(from_cents, to_cents, k)); });
}

void KitFx::prewarm(QWidget* parent) {
    if (!parent || !parent->isVisible()) return;
    auto* holder = new QWidget(parent);
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown, but wholly outside the parent's rectangle, so the parent clips it away.
    holder->setGeometry(-64, -64, 32, 32);
    holder->show();
    // Use each shared resource once, off-screen, so the first real effect
    // doesn't pay for creating it.
    QImage scratch(16, 16, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter p(&scratch);
        p.drawImage(scratch.rect(), _fx.glow());
        auto sheen = _fx.sheen_material();
        sheen->rect_size = QSizeF(16, 16);
        sheen->set_strength(0.2);
        QPainterPath shape;
        shape.addRect(scratch.rect());
        sheen->paint(p, shape, 0.1);
    }
    for (const char* kind : {"gold", "coins", "confetti"}) {
        new ParticleBurst(holder, QPointF(16, 16), 1,
                          ParticleBurst::settings_for(QString::fromLatin1(kind), _fx.tex(QStringLiteral("sparkle")),
                                                      _fx.tex(QStringLiteral("coin"))));
    }
    QPointer<QWidget> guard(holder);
    // The parent may destroy the holder before this runs; the guard is then null, and deleting
    // null does nothing.
    if (Clock* clock = Clock::instance()) clock->call_after(200, [guard]() { delete guard.data(); });
}

PerfOverlay* KitFx::perf_overlay() const { return _perf_overlay; }

void KitFx::show_perf_overlay() {
    // Showing it again while one exists keeps the present overlay.
    if (_perf_overlay) return;
    Stage* stage = Stage::instance();
    if (!stage) return;
    _perf_overlay = new PerfOverlay;
    // The scene takes ownership of the item.
    stage->scene()->addItem(_perf_overlay);
}

void KitFx::drop_perf_overlay() { delete _perf_overlay.data(); }

void KitFx::set_perf_text(const QString& line) {
    if (_perf_overlay) _perf_overlay->set_text(line);
}
