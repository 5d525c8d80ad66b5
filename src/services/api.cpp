#include "services/api.h"

#include "core/j.h"
#include "engine/clock.h"
#include "services/app_config.h"
#include "services/build_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

#include <coroutine>
#include <utility>

namespace {
Api* g_api = nullptr;

QString value_text(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return {};
    return J::text(QJsonObject{{"v", v}}, "v");
}
}  // namespace

Api::Api(HttpTransport* transport, QObject* parent) : QObject(parent), _transport(transport) { g_api = this; }

// Shared by perform() and the handlers that end its wait, which may run after
// its frame is gone.
struct Api::Wait {
    bool done = false;
    std::coroutine_handle<> waiter;
    TransportOutcome out;
    QPointer<HttpExchange> exchange;
    void wake() {
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
    // Ends the wait as cancelled unless it already has an outcome.
    void cancel() {
        if (done) return;
        done = true;
        out.result = HttpResult::CANCELLED;
        if (exchange) exchange->abort();
    }
};

Api::~Api() {
    // Every caller still waiting gets a cancelled outcome now, while the
    // clock and the transport live; the services above are already gone, so
    // their guards end those chains. A request started meanwhile ends at once.
    _closing = true;
    while (!_waits.empty()) {
        std::vector<std::weak_ptr<Wait>> waits;
        waits.swap(_waits);
        for (const auto& weak : waits) {
            if (auto wait = weak.lock()) {
                wait->cancel();
                wait->wake();
            }
        }
    }
    if (g_api == this) g_api = nullptr;
}

int Api::pending_waits() const {
    int n = 0;
    for (const auto& weak : _waits)
        if (auto wait = weak.lock(); wait && wait->waiter) ++n;
    return n;
}

Api* Api::instance() { return g_api; }

QString Api::_query_string(const QueryMap& query) {
    QStringList pairs;
    for (const auto& [key, value] : query) {
        const QString text = value_text(value);
        if (text.isEmpty()) continue;
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key)) + "=" +
                     QString::fromLatin1(QUrl::toPercentEncoding(text));
    }
    return pairs.isEmpty() ? QString() : "?" + pairs.join('&');
}

QString Api::_network_message(int transport_result) {
    switch (transport_result) {
    case HttpResult::TIMED_OUT: return TIMEOUT_MESSAGE;
    case HttpResult::CANT_CONNECT:
    case HttpResult::CANT_RESOLVE:
    case HttpResult::CONNECTION_ERROR: return QStringLiteral("Cannot reach the server. Check your connection.");
    case HttpResult::TLS_FAILED: return QStringLiteral("Secure connection failed.");
    case HttpResult::BODY_LIMIT: return QStringLiteral("The response was too large.");
    default: return QStringLiteral("Network error (%1).").arg(transport_result);
    }
}

// Arguments of co_await calls are named locals: GCC 12 mishandles temporaries there.
QCoro::Task<ApiResult> Api::get_json(QString path, QueryMap query, bool auth) {
    const QString method = QStringLiteral("GET");
    const QJsonValue no_body(QJsonValue::Undefined);
    ApiResult r = co_await request(method, path, no_body, auth, query);
    co_return r;
}

QCoro::Task<ApiResult> Api::post_json(QString path, QJsonValue body, bool auth) {
    const QString method = QStringLiteral("POST");
    QJsonValue sent = body;
    if (sent.isUndefined()) sent = QJsonObject();
    const QueryMap no_query;
    ApiResult r = co_await request(method, path, sent, auth, no_query);
    co_return r;
}

QCoro::Task<ApiResult> Api::request(QString method, QString path, QJsonValue body, bool auth, QueryMap query) {
    AppConfig* config = AppConfig::instance();
    const QString url = config->base_url() + PREFIX + path + _query_string(query);
    QStringList headers{
        QStringLiteral("Accept: application/json"),
        QStringLiteral("X-Tavrento-Client: ") + config->client_id,
        QStringLiteral("X-Tavrento-App-Version: ") + BuildInfo::version_name(),
        QStringLiteral("X-Tavrento-App-Build: %1").arg(BuildInfo::VERSION_CODE),
        QStringLiteral("X-Requested-With: XMLHttpRequest"),
    };
    QByteArray payload;
    if (!body.isUndefined() && method.toUpper() != "GET") {
        headers << QStringLiteral("Content-Type: application/json");
        payload = body.isObject()  ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                  : body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                   : QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    const QString sent_token = auth ? token : QString();
    if (!sent_token.isEmpty()) headers << QStringLiteral("Authorization: Bearer ") + sent_token;

    QPointer<Api> self(this);
    const TransportOutcome out = co_await perform(url, headers, method, payload, config->timeout_seconds);
    if (!self || _closing)
        co_return ApiResult::network_error(_network_message(HttpResult::CANCELLED), out.started, out.finished);

    ApiResult result;
    if (!out.error.isEmpty()) {
        result = ApiResult::network_error(QStringLiteral("Could not start the request (%1).").arg(out.error),
                                          out.started, out.finished);
    } else if (out.result != HttpResult::SUCCESS) {
        result = ApiResult::network_error(_network_message(out.result), out.started, out.finished);
        result.timed_out = out.result == HttpResult::TIMED_OUT;
    } else {
        result = ApiResult::from_response(out.status, QString::fromUtf8(out.body), out.started, out.finished);
    }
    // Raised before the caller sees the result, so the session is already cleared then.
    // A refusal of a token since replaced (signed out, or in as someone else)
    // says nothing about the session now held.
    if (result.kind == "unauthorized" && !sent_token.isEmpty() && token == sent_token)
        emit unauthorized(result.message);
    co_return result;
}

QCoro::Task<TransportOutcome> Api::perform(QString url, QStringList headers, QString method, QByteArray payload,
                                           double timeout_seconds) {
    QPointer<Clock> clock = Clock::instance();
    TransportOutcome out;
    out.started = out.finished = clock ? clock->ticks_msec() : 0;
    if (_closing || !clock) {
        out.result = HttpResult::CANCELLED;
        co_return out;
    }

    HttpRequestSpec spec{url, headers, method, payload, timeout_seconds + BACKSTOP_EXTRA_SECONDS};
    QString start_error;
    QPointer<HttpExchange> exchange = _transport->start(spec, &start_error);
    if (!exchange) {
        out.error = start_error.isEmpty() ? QStringLiteral("unknown error") : start_error;
        out.finished = clock->ticks_msec();
        co_return out;
    }

    struct WakeAwaiter {
        Wait* wait;
        bool await_ready() const noexcept { return wait->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { wait->waiter = h; }
        void await_resume() const noexcept {}
    };
    auto wait = std::make_shared<Wait>();
    wait->out = out;
    wait->exchange = exchange;
    std::erase_if(_waits, [](const std::weak_ptr<Wait>& w) { return w.expired(); });
    _waits.push_back(wait);
    QObject::connect(exchange, &HttpExchange::finished, exchange, [wait, ex = exchange.data()]() {
        if (wait->done) return;
        wait->done = true;
        wait->out.result = ex->result;
        wait->out.status = ex->status;
        wait->out.body = ex->body;
        wait->wake();
    });
    // An exchange that goes with its transport ends the wait on the next
    // frame, or when the Api goes, not from inside the transport's teardown.
    QObject::connect(exchange, &QObject::destroyed, this, [wait]() { wait->cancel(); });
    // The deadline is checked once per frame; a completion wakes us at once.
    const QMetaObject::Connection tick = QObject::connect(clock, &Clock::frame, this, [wait]() { wait->wake(); });

    const qint64 deadline = out.started + static_cast<qint64>(timeout_seconds * 1000.0);
    while (!wait->done) {
        if (clock->ticks_msec() >= deadline) {
            wait->done = true;
            wait->out.result = HttpResult::TIMED_OUT;
            if (exchange) exchange->abort();
            break;
        }
        co_await WakeAwaiter{wait.get()};
        // The clock went first: nothing can be waited for any more.
        if (!clock) wait->cancel();
    }
    QObject::disconnect(tick);
    TransportOutcome* shared = &wait->out;
    shared->finished = clock ? clock->ticks_msec() : shared->started;
    if (exchange) exchange->deleteLater();
    co_return *shared;
}
