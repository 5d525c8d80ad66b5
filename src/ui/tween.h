#pragma once

#include <QEasingCurve>
#include <QObject>

#include <functional>

// A short animation on the app's clock: calls step with the eased progress
// (0..1) on every frame for its length, then step(1) and done. It belongs
// to its owner and frees itself when it ends or is stopped.
class Tween : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(double)>;
    using Done = std::function<void()>;

    // Starts at once; the first step comes with the next frame.
    static Tween* run(QObject* owner, double seconds, const QEasingCurve& curve, Step step, Done done = {});
    // As run, replacing the owner's running tween of that name.
    static Tween* run_named(const QString& name, QObject* owner, double seconds, const QEasingCurve& curve, Step step,
                            Done done = {});
    static Tween* find(const QObject* owner, const QString& name);

    // Ends here without the last step or done.
    void stop();
    bool running() const { return _running; }
    double seconds() const { return _ms / 1000.0; }

private:
    Tween(QObject* owner, double seconds, const QEasingCurve& curve, Step step, Done done);
    void _on_frame();

    qint64 _start = 0;
    double _ms = 1;
    QEasingCurve _curve;
    Step _step;
    Done _done;
    bool _running = true;
};
