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
    // True when the frame came or the time passed; false when the clock went
    // first: its teardown ends every pending wait, so none is left suspended.
    QCoro::Task<bool> next_frame();
    QCoro::Task<bool> sleep(double seconds);

    // Manual mode: step time forward by ms, in frames of FRAME_MS, firing due
    // timers in order and advancing property animations.
    void advance(qint64 ms);
    // Manual mode: as advance(), but also lets the event loop deliver network
    // and socket events between frames (for tests against a real server).
    void advance_with_events(qint64 ms, int event_wait_ms = 1);

    // Real mode only: cap on frames per second (0 = uncapped, the 60 Hz timer).
    void set_max_fps(int fps);

    int frame_waiters() const { return static_cast<int>(_frame_waiters.size()); }
    // Coroutines suspended on next_frame() or sleep().
    int pending_waits() const { return static_cast<int>(_frame_waiters.size() + _sleepers.size()); }
    // True while the destructor ends the pending waits.
    bool closing() const { return _closing; }

signals:
    void frame(double dt);

private:
    struct FrameAwaiter {
        Clock* clock;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { clock->_frame_waiters.push_back(h); }
        bool await_resume() const noexcept { return !clock->_closing; }
    };
    struct SleepAwaiter {
        Clock* clock;
        qint64 ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { clock->_add_sleeper(ms, h); }
        bool await_resume() const noexcept { return !clock->_closing; }
    };

    void _add_timer(TimerId id, qint64 ms, std::function<void()> fn);
    void _add_sleeper(qint64 ms, std::coroutine_handle<> h);
    void _wake_sleeper(TimerId id);
    void _end_pending_waits();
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
    // Sleeping coroutines by the id of the timer that wakes them.
    std::map<TimerId, std::coroutine_handle<>> _sleepers;
    bool _closing = false;
    std::unique_ptr<ManualAnimationDriver> _anim_driver;
};
