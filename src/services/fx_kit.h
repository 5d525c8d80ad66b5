#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class Fx;
class ParticleBurst;
class PerfOverlay;
class QObject;
class QWidget;
class Tween;

// The shared effects as the interface kit draws them: particles, tweens and
// the developer performance overlay. Each Fx gets its own from the
// factory installed at start-up; without one the effects do nothing.
class FxKit {
public:
    using Factory = std::function<std::unique_ptr<FxKit>(Fx& fx)>;

    virtual ~FxKit() = default;

    static void install(Factory factory);
    // Null when no factory is installed.
    static std::unique_ptr<FxKit> make(Fx& fx);

    virtual ParticleBurst* burst(QWidget* parent, QPointF pos, const QString& kind, int amount) = 0;
    virtual void pop(QWidget* node, double peak, double seconds) = 0;
    virtual void shake(QWidget* node, double px, double seconds) = 0;
    virtual Tween* fly(QWidget* layer, const QImage& texture, QPointF from, QPointF to, QSizeF size,
                       double seconds) = 0;
    virtual void count_up(QObject* node, qint64 from_cents, qint64 to_cents, double seconds,
                          std::function<void(qint64)> apply) = 0;
    virtual void prewarm(QWidget* parent) = 0;

    // The overlay joins the stage's scene once there is a stage.
    virtual PerfOverlay* perf_overlay() const = 0;
    virtual void show_perf_overlay() = 0;
    virtual void drop_perf_overlay() = 0;
    virtual void set_perf_text(const QString& line) = 0;
};
