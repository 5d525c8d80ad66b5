#pragma once

// moc cannot parse the standard coroutine header; it needs none of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <vector>

// How a table's roll ended for the caller that awaited it.
enum class RollOutcome {
    Landed,      // the dice came to rest on a roll's faces
    Superseded,  // a later roll replaced this one before it landed
    Cancelled,   // the cover or the throw was abandoned, or the table went
    Refused,     // the faces did not fit the table; nothing changed
};

// The callers suspended in a table's roll. Each waiter is resumed exactly
// once, with the outcome its table hands to resume_all; the list's
// destructor resumes whoever still waits with Cancelled, so no caller is
// left suspended when its table goes.
class DrawWaiters {
public:
    class Awaiter {
    public:
        explicit Awaiter(DrawWaiters* list) : _list(list) {}
        // The coroutine machinery may move it before it suspends; once listed it stays put.
        Awaiter(Awaiter&& o) noexcept : _list(o._list) {}
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter();

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h);
        RollOutcome await_resume() const noexcept { return _outcome; }

    private:
        friend class DrawWaiters;
        DrawWaiters* _list;
        std::coroutine_handle<> _handle;
        RollOutcome _outcome = RollOutcome::Cancelled;
    };

    DrawWaiters() = default;
    DrawWaiters(const DrawWaiters&) = delete;
    DrawWaiters& operator=(const DrawWaiters&) = delete;
    ~DrawWaiters() { resume_all(RollOutcome::Cancelled); }

    // co_await wait() suspends until the next resume_all.
    Awaiter wait() { return Awaiter(this); }
    // Resumes every waiter suspended now; a caller that waits again while
    // being resumed waits for the next call.
    void resume_all(RollOutcome outcome);
    int count() const { return int(_waiting.size()); }

private:
    std::vector<Awaiter*> _waiting;
};
