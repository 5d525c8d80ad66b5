/*
 * Declares the effects behind FxKit, with the performance overlay kept as one member that the four
 * overlay methods have in common.
 */
#pragma once

#include "services/fx_kit.h"

#include <QPointer>

// The shared effects drawn with the interface kit's particles, tweens and
// sheen, for one Fx.
class KitFx : public FxKit {
public:
    explicit KitFx(Fx& fx) : _fx(fx) {}

    ParticleBurst* burst(QWidget* parent, QPointF pos, const QString& kind, int amount) override;
    void pop(QWidget* node, double peak, double seconds) override;
    void shake(QWidget* node, double px, double seconds) override;
    Tween* fly(QWidget* layer, const QImage& texture, QPointF from, QPointF to, QSizeF size,
               double seconds) override;
    void count_up(QObject* node, qint64 from_cents, qint64 to_cents, double seconds,
                  std::function<void(qint64)> apply) override;
    void prewarm(QWidget* parent) override;

    PerfOverlay* perf_overlay() const override;
    void show_perf_overlay() override;
    void drop_perf_overlay() override;
    void set_perf_text(const QString& line) override;

private:
    // Held by reference, so the Fx must outlive this object.
    Fx& _fx;
    // Turns null by itself when the overlay is destroyed, for example along with its parent, so
    // test it before use.
    QPointer<PerfOverlay> _perf_overlay;
};
