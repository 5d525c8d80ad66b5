#include "engine/clock.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {
Clock* g_clock = nullptr;
}

// Feeds Qt's property animations the clock's time in manual mode.
//
// Qt's animation timer forgets its time base whenever the driver stops, and
// rebuilds it (from zero) when the next animation's queued start call runs;
// meanwhile it may have restarted the driver with no animation to run. So the
// driver's own time is rebased at that queued call, or the first animation
// after an idle spell would jump by the whole idle time.
class ManualAnimationDriver : public QAnimationDriver {
public:
    explicit ManualAnimationDriver(Clock* clock) : _clock(clock) {}
    qint64 elapsed() const override { return _clock->ticks_msec() - _start; }
    void step() {
        // Deliver Qt's queued animation start so it begins on this frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (isRunning()) advance();
    }

protected:
    void start() override {
        _start = _clock->ticks_msec();
        QAnimationDriver::start();
    }
    void stop() override {
        _base_lost = true;
        QAnimationDriver::stop();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (_base_lost && event->type() == QEvent::MetaCall &&
            qstrcmp(watched->metaObject()->className(), "QUnifiedTimer") == 0) {
            _base_lost = false;
            _start = _clock->ticks_msec();
        }
        return false;
    }

private:
    Clock* _clock;
    qint64 _start = 0;
    bool _base_lost = true;
};

Clock::Clock(Mode mode, QObject* parent) : QObject(parent), _mode(mode) {
    Q_ASSERT(!g_clock);
    g_clock = this;
    _elapsed.start();
    _due_timer.setSingleShot(true);
    _due_timer.setTimerType(Qt::PreciseTimer);
    connect(&_due_timer, &QTimer::timeout, this, [this]() { _fire_due(); });
    if (_mode == Mode::Real) {
        _frame_timer.setTimerType(Qt::PreciseTimer);
        _frame_timer.setInterval(FRAME_MS);
        connect(&_frame_timer, &QTimer::timeout, this, [this]() { _real_tick(); });
        _frame_timer.start();
    } else {
        _anim_driver = std::make_unique<ManualAnimationDriver>(this);
        _anim_driver->install();
        QCoreApplication::instance()->installEventFilter(_anim_driver.get());
    }
}

Clock::~Clock() {
    _frame_timer.stop();
    _due_timer.stop();
    _end_pending_waits();
    // Plain callbacks are dropped, not run: what they would touch is going too.
    _timers.clear();
    if (_anim_driver) {
        QCoreApplication::instance()->removeEventFilter(_anim_driver.get());
        _anim_driver->uninstall();
    }
    if (g_clock == this) g_clock = nullptr;
}

void Clock::_end_pending_waits() {
    // Each waiter resumes with false and its guards find their owners gone,
    // so its frame (and the chain awaiting it) is freed. A waiter that waits
    // again is ended in the next pass; a bounded number of passes keeps a
    // careless loop from holding the teardown forever.
    static constexpr int MAX_PASSES = 64;
    _closing = true;
    for (int pass = 0; pass < MAX_PASSES && pending_waits() > 0; ++pass) {
        std::vector<std::coroutine_handle<>> waiters;
        waiters.swap(_frame_waiters);
        for (const auto& [id, h] : _sleepers) {
            waiters.push_back(h);
            cancel(id);
        }
        _sleepers.clear();
        for (auto h : waiters) h.resume();
    }
    if (pending_waits() > 0)
        qWarning("Clock: %d waits still pending at teardown", pending_waits());
}

Clock* Clock::instance() { return g_clock; }

qint64 Clock::ticks_msec() const {
    return _mode == Mode::Real ? _elapsed.elapsed() : _manual_now;
}

Clock::TimerId Clock::call_after(qint64 ms, std::function<void()> fn) {
    const TimerId id = _next_id++;
    _add_timer(id, ms, std::move(fn));
    return id;
}

void Clock::_add_timer(TimerId id, qint64 ms, std::function<void()> fn) {
    _timers.emplace(ticks_msec() + std::max<qint64>(0, ms), std::make_pair(id, std::move(fn)));
    if (_mode == Mode::Real && !_closing) _arm_real_timer();
}

void Clock::_add_sleeper(qint64 ms, std::coroutine_handle<> h) {
    const TimerId id = _next_id++;
    _sleepers.emplace(id, h);
    _add_timer(id, ms, [this, id]() { _wake_sleeper(id); });
}

void Clock::_wake_sleeper(TimerId id) {
    const auto it = _sleepers.find(id);
    if (it == _sleepers.end()) return;
    const auto h = it->second;
    _sleepers.erase(it);
    h.resume();
}

Clock::TimerId Clock::call_after(qint64 ms, QObject* context, std::function<void()> fn) {
    QPointer<QObject> guard(context);
    return call_after(ms, [guard, fn = std::move(fn)]() {
        if (guard) fn();
    });
}

void Clock::cancel(TimerId id) {
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        if (it->second.first == id) {
            _timers.erase(it);
            return;
        }
    }
}

QCoro::Task<bool> Clock::next_frame() {
    const bool came = co_await FrameAwaiter{this};
    co_return came;
}

QCoro::Task<bool> Clock::sleep(double seconds) {
    const bool passed = co_await SleepAwaiter{this, static_cast<qint64>(seconds * 1000.0 + 0.5)};
    co_return passed;
}

void Clock::_fire_due() {
    // Fire one at a time: a callback may add or cancel timers.
    while (!_timers.empty()) {
        auto it = _timers.begin();
        if (it->first > ticks_msec()) break;
        auto fn = std::move(it->second.second);
        _timers.erase(it);
        if (fn) fn();
    }
    if (_mode == Mode::Real) _arm_real_timer();
}

void Clock::_arm_real_timer() {
    if (_timers.empty()) {
        _due_timer.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, _timers.begin()->first - ticks_msec());
    if (!_due_timer.isActive() || _due_timer.remainingTime() > wait) _due_timer.start(static_cast<int>(wait));
}

void Clock::_emit_frame(double dt) {
    // Waiters registered while resuming wait for the following frame.
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(_frame_waiters);
    for (auto h : waiters) h.resume();
    emit frame(dt);
}

void Clock::_real_tick() {
    const qint64 now = ticks_msec();
    const double dt = (now - _last_frame_ms) / 1000.0;
    _last_frame_ms = now;
    _fire_due();
    _emit_frame(dt);
}

void Clock::set_max_fps(int fps) {
    if (_mode != Mode::Real) return;
    _frame_timer.setInterval(fps > 0 ? std::max(FRAME_MS, 1000 / fps) : FRAME_MS);
}

void Clock::advance(qint64 ms) {
    Q_ASSERT(_mode == Mode::Manual);
    const qint64 end = _manual_now + std::max<qint64>(0, ms);
    // Walk from event to event: the next due timer or the next frame,
    // whichever comes first, so timers fire at their own time and in order.
    for (;;) {
        const qint64 frame_at = _last_frame_ms + FRAME_MS;
        const qint64 timer_at = _timers.empty() ? frame_at : _timers.begin()->first;
        const qint64 next = std::min(frame_at, timer_at);
        if (next > end) break;
        _manual_now = std::max(_manual_now, next);
        _fire_due();
        if (_manual_now >= frame_at) {
            const double dt = (_manual_now - _last_frame_ms) / 1000.0;
            _last_frame_ms = _manual_now;
            if (_anim_driver) _anim_driver->step();
            _emit_frame(dt);
        }
    }
    _manual_now = end;
}

void Clock::advance_with_events(qint64 ms, int event_wait_ms) {
    Q_ASSERT(_mode == Mode::Manual);
    // Before each frame, let the event loop run until it has been idle for a
    // moment, so loopback sockets settle without clock time racing ahead.
    auto settle = [event_wait_ms]() {
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        if (!d) return;
        int idle = 0;
        while (idle < 2) {
            if (d->processEvents(QEventLoop::AllEvents)) {
                idle = 0;
            } else {
                ++idle;
                QThread::usleep(static_cast<unsigned long>(std::max(1, event_wait_ms)) * 200);
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    qint64 left = std::max<qint64>(0, ms);
    do {
        settle();
        const qint64 step = std::min<qint64>(FRAME_MS, left);
        advance(step);
        left -= step;
    } while (left > 0);
    settle();
}
