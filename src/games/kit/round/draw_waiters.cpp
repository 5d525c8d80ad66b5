/*
 * Parks coroutines on a table's waiting list and wakes them all together with one outcome.
 */
#include "games/kit/round/draw_waiters.h"

#include <algorithm>
#include <utility>

DrawWaiters::Awaiter::~Awaiter() {
    // A frame destroyed while still listed must not be resumed later.
    if (!_list) return;
    auto& w = _list->_waiting;
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void DrawWaiters::Awaiter::await_suspend(std::coroutine_handle<> h) {
    _handle = h;
    _list->_waiting.push_back(this);
}

void DrawWaiters::resume_all(RollOutcome outcome) {
    std::vector<Awaiter*> now = std::exchange(_waiting, {});
    for (Awaiter* a : now) {
        a->_outcome = outcome;
        // Cleared before anything resumes, so an awaiter destroyed during its own resume never
        // reaches back into the list.
        a->_list = nullptr;
    }
    for (Awaiter* a : now) a->_handle.resume();
}
