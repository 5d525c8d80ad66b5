#pragma once

#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>
#include <optional>

// One scripted answer; a transport failure when result is not SUCCESS.
struct ScriptedReply {
    int status = 200;
    QByteArray body = "{}";
    int result = HttpResult::SUCCESS;

    static ScriptedReply json(int status, const QJsonObject& body) {
        return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }
    static ScriptedReply failure(int transport_result) { return {0, {}, transport_result}; }
};

// Decides the answer to each request as it is sent; nullopt leaves it
// unanswered, so the request runs into its deadline.
using ScriptedHandler = std::function<std::optional<ScriptedReply>(const ScriptedExchange&)>;

// Drives a task on the manual clock, offering every exchange still open to
// the handler once (the task's own, and any left open before it). With
// events, the event loop runs between frames too (the credential store).
template <typename T>
std::optional<T> drive_answering(QCoro::Task<T>&& task, Clock& clock, ScriptedTransport& transport,
                                 ScriptedHandler handler, qint64 max_ms = 60000, bool events = false) {
    auto out = std::make_shared<std::optional<T>>();
    QSet<ScriptedExchange*> offered;
    auto answer_open = [&]() {
        for (const QPointer<ScriptedExchange>& p : transport.started) {
            ScriptedExchange* ex = p.data();
            if (!ex || ex->aborted || ex->result != -1 || offered.contains(ex)) continue;
            offered.insert(ex);
            if (const std::optional<ScriptedReply> reply = handler(*ex))
                ex->complete(reply->status, reply->body, reply->result);
        }
    };
    detail::store_result(std::move(task), out);
    for (qint64 t = 0; !out->has_value() && t <= max_ms; t += Clock::FRAME_MS) {
        answer_open();
        if (events)
            clock.advance_with_events(Clock::FRAME_MS);
        else
            clock.advance(Clock::FRAME_MS);
    }
    return *out;
}

inline QJsonObject body_of(const ScriptedExchange& ex) { return QJsonDocument::fromJson(ex.spec.payload).object(); }
inline QString path_of(const ScriptedExchange& ex) {
    const QString marker = QStringLiteral("/api/v1");
    const QString url = ex.spec.url;
    const qsizetype at = url.indexOf(marker);
    return at < 0 ? url : url.mid(at + marker.size()).section('?', 0, 0);
}

namespace detail {
inline QCoro::Task<bool> as_bool(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}
}  // namespace detail

inline bool drive_answering_void(QCoro::Task<>&& task, Clock& clock, ScriptedTransport& transport,
                                 ScriptedHandler handler, qint64 max_ms = 60000) {
    return drive_answering(detail::as_bool(std::move(task)), clock, transport, std::move(handler), max_ms)
        .has_value();
}
