#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class ManualAnimationDriver;

// The one source of time in the app. Real mode is driven by a ~60 Hz timer;
// manual mode only moves when a test calls advance(), so whole rounds run in
// milliseconds. Timers, frames and Qt property animations all follow it.
class Clock : public QObject {
    Q_OBJECT
public:
    enum class Mode { Real, Manual };
    using TimerId = quint64;

    static constexpr int FRAME_MS = 16;

    explicit Clock(Mode mode, QObject* parent = nullptr);
    ~Clock() override;

    static Clock* instance();

    Mode mode() const { return _mode; }
    // Monotonic milliseconds since the clock was made; never adjusted.
    qint64 ticks_msec() const;

    // Calls fn once after ms milliseconds (on the main loop). The id cancels it.
    TimerId call_after(qint64 ms, std::function<void()> fn);
    void cancel(TimerId id);
    // Like call_after, but the call is dropped when the context object is gone.
    TimerId call_after(qint64 ms, QObject* context, std::function<void()> fn);

    // Awaitables: resume on the next displayed frame, or after some seconds.
    QCoro::Task<> next_frame();
    QCoro::Task<> sleep(double seconds);

    // Manual mode: step time forward by ms, in frames of FRAME_MS, firing due
    // timers in order and advancing property animations.
    void advance(qint64 ms);
    // Manual mode: as advance(), but also lets the event loop deliver network
    // and socket events between frames (for tests against a real server).
    void advance_with_events(qint64 ms, int event_wait_ms = 1);

    // Real mode only: cap on frames per second (0 = uncapped, the 60 Hz timer).
    void set_max_fps(int fps);

    int frame_waiters() const { return static_cast<int>(_frame_waiters.size()); }

signals:
    void frame(double dt);

private:
    struct FrameAwaiter {
        Clock* clock;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { clock->_frame_waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
    struct SleepAwaiter {
        Clock* clock;
        qint64 ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            clock->call_after(ms, [h]() { h.resume(); });
        }
        void await_resume() const noexcept {}
    };

    void _emit_frame(double dt);
    void _fire_due();
    void _arm_real_timer();
    void _real_tick();

    Mode _mode;
    QElapsedTimer _elapsed;
    qint64 _manual_now = 0;
    qint64 _last_frame_ms = 0;
    QTimer _frame_timer;
    QTimer _due_timer;
    TimerId _next_id = 1;
    // due time -> (id, fn); multimap keeps insertion order among equal times.
    std::multimap<qint64, std::pair<TimerId, std::function<void()>>> _timers;
    std::vector<std::coroutine_handle<>> _frame_waiters;
    std::unique_ptr<ManualAnimationDriver> _anim_driver;
};
