/*
 * Turns time elapsed on the clock into eased progress and passes it to a callback on each frame
 * signal. Finishing and stopping both clear _running, disconnect from the clock and defer
 * deletion, so an ended tween can exist for a while but does nothing more.
 */
#include "ui/tween.h"

#include "engine/clock.h"

#include <algorithm>

Tween::Tween(QObject* owner, double seconds, const QEasingCurve& curve, Step step, Done done)
    : QObject(owner), _ms(std::max(1.0, seconds * 1000.0)), _curve(curve), _step(std::move(step)), _done(std::move(done)) {
    Clock* clock = Clock::instance();
    _start = clock ? clock->ticks_msec() : 0;
    if (clock) connect(clock, &Clock::frame, this, &Tween::_on_frame);
}

Tween* Tween::run(QObject* owner, double seconds, const QEasingCurve& curve, Step step, Done done) {
    return new Tween(owner, seconds, curve, std::move(step), std::move(done));
}

Tween* Tween::find(const QObject* owner, const QString& name) {
    if (!owner) return nullptr;
    // Ended tweens awaiting deletion keep their name, so they are passed over.
    for (Tween* t : owner->findChildren<Tween*>(name, Qt::FindDirectChildrenOnly))
        if (t->running()) return t;
    return nullptr;
}

Tween* Tween::run_named(const QString& name, QObject* owner, double seconds, const QEasingCurve& curve, Step step,
                        Done done) {
    if (Tween* old = find(owner, name)) old->stop();
    Tween* t = run(owner, seconds, curve, std::move(step), std::move(done));
    t->setObjectName(name);
    return t;
}

void Tween::stop() {
    if (!_running) return;
    _running = false;
    if (Clock* c = Clock::instance()) disconnect(c, &Clock::frame, this, nullptr);
    deleteLater();
}

void Tween::_on_frame() {
    if (!_running) return;
    Clock* clock = Clock::instance();
    // At 125 ms of a 500 ms tween, k is 0.25 before easing. The length is at least 1 ms, so the
    // division holds for zero seconds.
    const double k = clock ? std::min(1.0, (clock->ticks_msec() - _start) / _ms) : 1.0;
    if (_step) _step(_curve.valueForProgress(k));
    // The step may have called stop(), in which case done must not run.
    if (k < 1.0 || !_running) return;
    _running = false;
    if (Clock* c = Clock::instance()) disconnect(c, &Clock::frame, this, nullptr);
    // done may free the owner (and so this tween): nothing of ours after it.
    Done done = std::move(_done);
    deleteLater();
    if (done) done();
}
