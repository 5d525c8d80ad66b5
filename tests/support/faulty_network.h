#pragma once

#include "engine/clock.h"
#include "engine/http_transport.h"
#include "engine/qt_http_transport.h"
#include "devserver/dev_reply.h"
#include "devserver/dev_request.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A fault of the network between the app and the server, for one route: a
// method and a path below "/api/v1" in which "*" stands for one segment. It
// fires once, on the first request that matches, either before the server
// sees the request (which then never reaches it, except through a delay or a
// call) or after the server has acted (only the answer is disturbed).
struct NetFault {
    enum class Kind {
        Delay,    // the request or its answer takes delay_ms longer
        Drop,     // the connection is cut: no answer
        Replace,  // answered with status and body instead
        Cut,      // the answer's body ends half-way
        Call,     // something else happens at the server meanwhile (`call`)
    };
    enum class When { BeforeActing, AfterActing };

    QString method;
    QString path;
    Kind kind = Kind::Delay;
    When when = When::BeforeActing;
    qint64 delay_ms = 0;  // on the test's Clock
    int status = 0;
    QByteArray body;
    std::function<void()> call;
    QString name;  // how histories name it
};

// The app's transport in a test: every request goes to the real server (over
// loopback HTTP, or in-process), one at a time and in the order the app made
// them, and every answer reaches the app only inside settle(), in that same
// order. What the app sees then depends on the test's script and Clock alone,
// never on how fast sockets or threads are, so one seed replays one run.
// Delays are on the Clock's time.
class FaultyNetwork : public QObject, public HttpTransport {
public:
    FaultyNetwork() = default;
    ~FaultyNetwork() override { drop_app(); }

    // While it says true, settle() keeps turning the event loop (the server
    // settling a round over several turns).
    std::function<bool()> server_busy;
    // When set, requests go to it in-process instead of over loopback HTTP.
    std::function<DevReply(const DevRequest&)> in_process;
    // Each fault as it fires: the bet's key (empty for requests without
    // one) and the fault's name.
    std::function<void(const QString& key, const QString& fault)> on_fault;

    void add(NetFault fault) { _faults.push_back(std::move(fault)); }
    void clear() { _faults.clear(); }

    HttpExchange* start(const HttpRequestSpec& spec, QString*) override {
        auto flight = std::make_shared<Flight>();
        flight->seq = _next_seq++;
        flight->spec = spec;
        flight->ex = new Exchange(this);
        QPointer<Exchange> ex = flight->ex;
        flight->ex->flight = flight;
        flight->fault = _take_fault(spec);
        if (flight->fault && on_fault) on_fault(_key_of(spec), flight->fault->name);
        const NetFault* f = flight->fault ? &*flight->fault : nullptr;
        if (f && f->when == NetFault::When::BeforeActing && f->kind != NetFault::Kind::Cut) {
            switch (f->kind) {
            case NetFault::Kind::Drop: _answer_later(flight, f->delay_ms, HttpResult::CONNECTION_ERROR, 0, {}); break;
            case NetFault::Kind::Replace: _answer_later(flight, f->delay_ms, HttpResult::SUCCESS, f->status, f->body); break;
            case NetFault::Kind::Delay:
                Clock::instance()->call_after(f->delay_ms, this, [this, flight]() { _queue.push_back(flight); });
                break;
            default:
                if (f->call) f->call();
                _queue.push_back(flight);
            }
        } else {
            _queue.push_back(flight);
        }
        return ex.data();
    }

    // Turns the event loop until every request made is answered by the server
    // or held by a fault, and hands every answer due to the app; answers start
    // new requests, which are seen through as well.
    void settle() {
        if (idle()) return;
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (_wire) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                continue;
            }
            if (!_queue.empty()) {
                _send_next();
                continue;
            }
            if (server_busy && server_busy()) continue;
            if (_ready.empty()) return;
            std::vector<std::shared_ptr<Flight>> due;
            due.swap(_ready);
            std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
            for (const auto& f : due)
                if (f->ex && !f->ex->aborted) f->ex->complete(f->result, f->status, f->body);
        }
    }

    // The app went away: its exchanges end with it, while what is already on
    // the way to the server still gets there.
    void drop_app() {
        const QObjectList exchanges = children();
        qDeleteAll(exchanges);
        _ready.clear();
    }

    int requests() const { return _next_seq; }
    // Nothing on its way to the server or to the app.
    bool idle() const { return !_wire && _queue.empty() && _ready.empty() && !(server_busy && server_busy()); }


private:
    struct Flight;
    class Exchange : public HttpExchange {
    public:
        using HttpExchange::HttpExchange;
        std::weak_ptr<Flight> flight;
        bool aborted = false;
        void abort() override { aborted = true; }
        void complete(int res, int code, const QByteArray& text) {
            result = res;
            status = code;
            body = text;
            emit finished();
        }
    };
    struct Flight {
        int seq = 0;
        HttpRequestSpec spec;
        QPointer<Exchange> ex;
        std::optional<NetFault> fault;
        int result = HttpResult::OTHER;
        int status = 0;
        QByteArray body;
    };

    static QString _path_of(const HttpRequestSpec& spec) {
        const QString path = QUrl(spec.url).path();
        const int at = path.indexOf(QStringLiteral("/api/v1"));
        return at < 0 ? path : path.mid(at + 7);
    }
    static QString _key_of(const HttpRequestSpec& spec) {
        return QJsonDocument::fromJson(spec.payload).object().value(QStringLiteral("idempotency_key")).toString();
    }
    static bool _matches(const NetFault& f, const HttpRequestSpec& spec) {
        if (f.method.compare(spec.method, Qt::CaseInsensitive) != 0) return false;
        const QStringList want = f.path.split('/', Qt::SkipEmptyParts);
        const QStringList got = _path_of(spec).split('/', Qt::SkipEmptyParts);
        if (want.size() != got.size()) return false;
        for (int i = 0; i < want.size(); ++i)
            if (want[i] != QLatin1String("*") && want[i] != got[i]) return false;
        return true;
    }
    std::optional<NetFault> _take_fault(const HttpRequestSpec& spec) {
        for (auto it = _faults.begin(); it != _faults.end(); ++it) {
            if (!_matches(*it, spec)) continue;
            NetFault f = std::move(*it);
            _faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    void _answer_later(const std::shared_ptr<Flight>& flight, qint64 delay_ms, int result, int status,
                       const QByteArray& body) {
        flight->result = result;
        flight->status = status;
        flight->body = body;
        if (delay_ms <= 0) {
            _ready.push_back(flight);
            return;
        }
        Clock::instance()->call_after(delay_ms, this, [this, flight]() { _ready.push_back(flight); });
    }

    void _send_next() {
        std::shared_ptr<Flight> flight = _queue.front();
        _queue.pop_front();
        if (in_process) {
            const HttpRequestSpec& spec = flight->spec;
            DevRequest r;
            const QUrl url(spec.url);
            r.method = spec.method.toUpper();
            r.path = _path_of(spec);
            r.query = QUrlQuery(url);
            r.body = spec.payload;
            if (!r.body.isEmpty()) {
                QJsonParseError err;
                const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
                r.json_ok = err.error == QJsonParseError::NoError && doc.isObject();
                if (r.json_ok) r.json = doc.object();
            }
            for (const QString& line : spec.headers)
                if (line.startsWith(QStringLiteral("Authorization: Bearer "))) r.bearer = line.mid(22).trimmed();
            const DevReply reply = in_process(r);
            _on_answer(flight, HttpResult::SUCCESS, reply.status, reply.body);
            return;
        }
        QString error;
        HttpExchange* wire = _real.start(flight->spec, &error);
        if (!wire) {
            _answer_later(flight, 0, HttpResult::CANT_CONNECT, 0, {});
            return;
        }
        _wire = wire;
        QObject::connect(wire, &HttpExchange::finished, this, [this, flight, wire]() {
            _wire = nullptr;
            wire->deleteLater();
            _on_answer(flight, wire->result, wire->status, wire->body);
        });
    }

    void _on_answer(const std::shared_ptr<Flight>& flight, int result, int status, const QByteArray& body) {
        const NetFault* f = flight->fault ? &*flight->fault : nullptr;
        if (!f || (f->when == NetFault::When::BeforeActing && f->kind != NetFault::Kind::Cut)) {
            _answer_later(flight, 0, result, status, body);
            return;
        }
        switch (f->kind) {
        case NetFault::Kind::Drop: _answer_later(flight, f->delay_ms, HttpResult::CONNECTION_ERROR, 0, {}); break;
        case NetFault::Kind::Replace: _answer_later(flight, f->delay_ms, HttpResult::SUCCESS, f->status, f->body); break;
        case NetFault::Kind::Cut: _answer_later(flight, f->delay_ms, result, status, body.left(body.size() / 2)); break;
        case NetFault::Kind::Delay: _answer_later(flight, f->delay_ms, result, status, body); break;
        case NetFault::Kind::Call:
            if (f->call) f->call();
            _answer_later(flight, f->delay_ms, result, status, body);
            break;
        }
    }

    QtHttpTransport _real;
    std::vector<NetFault> _faults;
    std::deque<std::shared_ptr<Flight>> _queue;
    std::vector<std::shared_ptr<Flight>> _ready;
    QPointer<HttpExchange> _wire;
    int _next_seq = 0;
};
