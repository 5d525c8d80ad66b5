/*
 * Checks the manual clock, where time moves only when a test advances it. The first tests cover
 * what one advance delivers: timers at their due times, frames of 16 ms, resumed coroutines and Qt
 * animations. The teardown tests destroy a clock while coroutines still wait on it. Each pending
 * wait must then resume with false so that its coroutine can finish, and plain callbacks must not
 * run. The logs and flags live outside the clock's block because coroutines write to them during
 * its destruction.
 */
#include "engine/clock.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

#include "task_runner.h"

TEST(Clock, ManualTimersFireInOrderAtTheirOwnTime) {
    Clock clock(Clock::Mode::Manual);
    std::vector<std::pair<int, qint64>> fired;
    clock.call_after(50, [&]() { fired.push_back({2, clock.ticks_msec()}); });
    clock.call_after(5, [&]() { fired.push_back({1, clock.ticks_msec()}); });
    const auto cancelled = clock.call_after(20, [&]() { fired.push_back({9, clock.ticks_msec()}); });
    clock.cancel(cancelled);
    // A timer added from a callback that is already due runs in the same advance.
    clock.call_after(30, [&]() { clock.call_after(0, [&]() { fired.push_back({3, clock.ticks_msec()}); }); });
    // One advance steps through the due times instead of jumping to 100, so each callback reads
    // its own time. The nested timer is added at 30 with no delay and fires at 30, ahead of the
    // one at 50 that was registered first.
    clock.advance(100);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, qint64(5)));
    EXPECT_EQ(fired[1], std::make_pair(3, qint64(30)));
    EXPECT_EQ(fired[2], std::make_pair(2, qint64(50)));
    EXPECT_EQ(clock.ticks_msec(), 100);
}

TEST(Clock, FramesStepEveryFrameRegardlessOfChunks) {
    Clock clock(Clock::Mode::Manual);
    int frames = 0;
    double total = 0;
    QObject::connect(&clock, &Clock::frame, [&](double dt) {
        ++frames;
        total += dt;
    });
    // Steps shorter than a frame must add up across calls: 160 steps of 1 ms make 10 frames of 16
    // ms.
    for (int i = 0; i < 160; ++i) clock.advance(1);
    EXPECT_EQ(frames, 10);
    EXPECT_NEAR(total, 0.160, 1e-9);
}

QCoro::Task<int> count_frames_then_sleep(Clock& clock, std::vector<qint64>& marks) {
    co_await clock.next_frame();
    marks.push_back(clock.ticks_msec());
    co_await clock.next_frame();
    marks.push_back(clock.ticks_msec());
    co_await clock.sleep(0.5);
    marks.push_back(clock.ticks_msec());
    co_return 7;
}

TEST(Clock, AwaitablesResumeOnFramesAndAfterSleep) {
    Clock clock(Clock::Mode::Manual);
    std::vector<qint64> marks;
    auto result = drive(count_frames_then_sleep(clock, marks), clock, 2000);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 7);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], 16);
    EXPECT_EQ(marks[1], 32);
    // The sleep starts at 32 and ends at 32 + 500. As 532 is no multiple of 16, a sleep rounded to
    // the next frame would fail here.
    EXPECT_EQ(marks[2], 532);
}

TEST(Clock, CallAfterWithContextIsDroppedWhenTheContextDies) {
    Clock clock(Clock::Mode::Manual);
    bool called = false;
    auto* ctx = new QObject;
    clock.call_after(10, ctx, [&]() { called = true; });
    delete ctx;
    clock.advance(20);
    EXPECT_FALSE(called);
}

TEST(Clock, DrivesPropertyAnimationsInManualMode) {
    Clock clock(Clock::Mode::Manual);
    QWidget w;
    w.setWindowOpacity(1.0);
    QPropertyAnimation anim(&w, "pos");
    anim.setDuration(1000);
    anim.setStartValue(QPoint(0, 0));
    anim.setEndValue(QPoint(1000, 0));
    anim.start();
    clock.advance(500);
    // Half of the duration gives half of the way; the 40 pixels equal 40 ms of travel, two and a
    // half frames.
    EXPECT_NEAR(w.pos().x(), 500, 40);
    clock.advance(600);
    EXPECT_EQ(anim.state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(w.pos().x(), 1000);
}

TEST(Clock, AnimationStartedAfterAnIdleSpellStillRunsItsWholeLength) {
    Clock clock(Clock::Mode::Manual);
    {
        QVariantAnimation warm;
        warm.setDuration(100);
        warm.setStartValue(0.0);
        warm.setEndValue(1.0);
        warm.start();
        clock.advance(200);
    }
    // If the idle 10 s were charged to the next animation, its 1000 ms would be over at the first
    // step and it would read 1000, not about 500, after half its time.
    clock.advance(10000);  // nothing animates for a while
    QVariantAnimation anim;
    anim.setDuration(1000);
    anim.setStartValue(0.0);
    anim.setEndValue(1000.0);
    anim.start();
    clock.advance(500);
    EXPECT_NEAR(anim.currentValue().toDouble(), 500, 40);
    clock.advance(600);
    EXPECT_EQ(anim.state(), QAbstractAnimation::Stopped);
}

TEST(Clock, AnimationStartedWhileAnotherRunsKeepsPace) {
    Clock clock(Clock::Mode::Manual);
    clock.advance(3000);
    QVariantAnimation a, b;
    for (auto* anim : {&a, &b}) {
        anim->setStartValue(0.0);
        anim->setEndValue(1000.0);
    }
    a.setDuration(2000);
    b.setDuration(1000);
    a.start();
    clock.advance(500);
    b.start();
    clock.advance(500);
    // The first has run 1000 of its 2000 ms and the second 500 of its 1000 ms, so both stand near
    // 500 although they started at different times.
    EXPECT_NEAR(a.currentValue().toDouble(), 500, 40);
    EXPECT_NEAR(b.currentValue().toDouble(), 500, 40);
}

// Waits that record how they ended: true when the time came, false when the
// clock went first; `ended` counts each exactly once.
struct WaitLog {
    std::vector<bool> outcomes;
    int ended = 0;
};

// co_await only as a whole initialiser: GCC 12 mishandles it inside larger expressions.
QCoro::Task<> wait_frame(Clock& clock, WaitLog& log) {
    const bool came = co_await clock.next_frame();
    log.outcomes.push_back(came);
    ++log.ended;
}

QCoro::Task<> wait_sleep(Clock& clock, double seconds, WaitLog& log) {
    const bool passed = co_await clock.sleep(seconds);
    log.outcomes.push_back(passed);
    ++log.ended;
}

// Keeps waiting for frames while they come, as an animation loop does.
QCoro::Task<> frame_loop(Clock* clock, WaitLog& log) {
    for (;;) {
        const bool came = co_await clock->next_frame();
        // Leaving on false is required: a clock being destroyed answers new waits with false too,
        // so the loop would otherwise never end.
        if (!came) break;
    }
    log.outcomes.push_back(false);
    ++log.ended;
}

// Waits again once the clock has ended its first wait.
QCoro::Task<> wait_twice(Clock* clock, WaitLog& log) {
    const bool first = co_await clock->sleep(5);
    log.outcomes.push_back(first);
    // After teardown this wait begins while the clock is already being destroyed, and it must end
    // with false instead of staying pending.
    const bool second = co_await clock->next_frame();
    log.outcomes.push_back(second);
    ++log.ended;
}

TEST(ClockTeardown, EndsEveryPendingWaitOnceWithFalseAndRunsNoPlainCallback) {
    WaitLog frame, sleep, loop, twice, elapsed;
    bool callback_ran = false;
    {
        Clock clock(Clock::Mode::Manual);
        // QCoro tasks start at once and keep running after the returned Task is discarded, so a
        // plain call is enough. This wait ends in the 20 ms advance below, before teardown.
        wait_sleep(clock, 0.01, elapsed);
        clock.advance(20);
        wait_frame(clock, frame);
        wait_sleep(clock, 30, sleep);
        frame_loop(&clock, loop);
        wait_twice(&clock, twice);
        clock.call_after(1000, [&]() { callback_ran = true; });
        clock.advance(100);
        // The frame wait has ended by now. The sleep, the loop and the first wait of wait_twice
        // remain; the plain callback is not counted.
        EXPECT_EQ(clock.pending_waits(), 3);
        EXPECT_EQ(frame.ended + sleep.ended + loop.ended + twice.ended, 1);
    }
    EXPECT_EQ(elapsed.outcomes, std::vector<bool>{true});
    EXPECT_EQ(frame.outcomes, std::vector<bool>{true});
    EXPECT_EQ(sleep.outcomes, std::vector<bool>{false});
    EXPECT_EQ(loop.outcomes, std::vector<bool>{false});
    EXPECT_EQ(twice.outcomes, (std::vector<bool>{false, false}));
    for (const WaitLog* log : {&elapsed, &frame, &sleep, &loop, &twice}) EXPECT_EQ(log->ended, 1);
    EXPECT_FALSE(callback_ran);
    EXPECT_EQ(Clock::instance(), nullptr);
}

TEST(ClockTeardown, AWaiterWhoseOwnerIsGoneReturnsWithoutTouchingIt) {
    auto* owner = new QObject;
    bool touched = false;
    int ended = 0;
    // Without captures, nothing depends on the lambda object after a suspension. The QPointer is
    // taken by value, so it lives in the coroutine and turns null when the owner is deleted.
    auto guarded = [](Clock& clock, QPointer<QObject> self, bool& touched, int& ended) -> QCoro::Task<> {
        co_await clock.sleep(10);
        // Counted before the owner check, which proves that the coroutine did resume.
        ++ended;
        if (!self) co_return;
        touched = true;
    };
    {
        Clock clock(Clock::Mode::Manual);
        guarded(clock, owner, touched, ended);
        delete owner;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(touched);
}
