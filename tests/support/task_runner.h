#pragma once

#include "engine/clock.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace detail {
template <typename T>
QCoro::Task<> store_result(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
}
inline QCoro::Task<> mark_done(QCoro::Task<> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}
}  // namespace detail

// Runs a coroutine on the manual clock until it finishes or max_ms pass.
// With events, the event loop also runs between frames (real sockets).
template <typename T>
std::optional<T> drive(QCoro::Task<T>&& task, Clock& clock, qint64 max_ms = 60000, bool events = false) {
    auto out = std::make_shared<std::optional<T>>();
    detail::store_result(std::move(task), out);
    for (qint64 t = 0; !out->has_value() && t <= max_ms; t += Clock::FRAME_MS) {
        if (events)
            clock.advance_with_events(Clock::FRAME_MS);
        else
            clock.advance(Clock::FRAME_MS);
    }
    return *out;
}

inline bool drive_void(QCoro::Task<>&& task, Clock& clock, qint64 max_ms = 60000, bool events = false) {
    auto done = std::make_shared<bool>(false);
    detail::mark_done(std::move(task), done);
    for (qint64 t = 0; !*done && t <= max_ms; t += Clock::FRAME_MS) {
        if (events)
            clock.advance_with_events(Clock::FRAME_MS);
        else
            clock.advance(Clock::FRAME_MS);
    }
    return *done;
}
