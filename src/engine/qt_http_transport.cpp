/*
 * Runs HTTP exchanges over Qt's network manager and turns its signals into results. A spec is
 * first checked and made into a request. The reply is then wrapped either in an exchange that
 * gathers the whole body and emits finished(), or in a stream whose phase, status and headers are
 * polled while its body is read on demand. Each wrapper marks its end before aborting the reply,
 * so the finish signal that follows is ignored.
 */
#include "engine/qt_http_transport.h"

#include "engine/http_stream.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {

int result_of(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::NoError: return HttpResult::SUCCESS;
    case QNetworkReply::TimeoutError: return HttpResult::TIMED_OUT;
    case QNetworkReply::ConnectionRefusedError: return HttpResult::CANT_CONNECT;
    case QNetworkReply::HostNotFoundError: return HttpResult::CANT_RESOLVE;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: return HttpResult::CONNECTION_ERROR;
    case QNetworkReply::SslHandshakeFailedError: return HttpResult::TLS_FAILED;
    case QNetworkReply::OperationCanceledError: return HttpResult::CANCELLED;
    default: return HttpResult::OTHER;
    }
}

class QtExchange : public HttpExchange {
public:
    explicit QtExchange(QNetworkReply* reply) : _reply(reply) {
        reply->setParent(this);
        connect(reply, &QNetworkReply::readyRead, this, [this]() { _read(); });
        connect(reply, &QNetworkReply::finished, this, [this]() { _finish(); });
    }

    void abort() override {
        // Set before the abort because QNetworkReply::abort() emits finished() at once; _finish()
        // then returns without a report.
        _done = true;
        if (_reply) _reply->abort();
    }

private:
    void _read() {
        if (_done) return;
        body += _reply->readAll();
        // A body of exactly MAX_BODY_BYTES still passes; one byte more discards everything
        // gathered and reports BODY_LIMIT.
        if (body.size() > QtHttpTransport::MAX_BODY_BYTES) {
            _done = true;
            body.clear();
            result = HttpResult::BODY_LIMIT;
            _reply->abort();
            emit finished();
        }
    }

    void _finish() {
        if (_done) return;
        // Collects bytes not yet taken by a readyRead. This can itself pass the limit and report,
        // so _done is tested again to keep finished() from being emitted twice.
        _read();
        if (_done) return;
        _done = true;
        const QVariant code = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int error = _reply->error();
        // Network-layer errors (1..99) win over a status: a connection cut in
        // the middle of an answer leaves the status of its first line behind.
        // Any other HTTP error status is still a response: the caller reads it.
        if (error > 0 && error < 100) {
            result = result_of(_reply->error());
        } else if (code.isValid()) {
            // A 404, for instance, comes as ContentNotFoundError (203), outside 1..99, so it ends
            // as SUCCESS with status 404.
            status = code.toInt();
            result = HttpResult::SUCCESS;
        } else {
            result = result_of(_reply->error());
        }
        emit finished();
    }

    // The reply can be deleted before this object, so the pointer must clear itself for abort() to
    // test.
    QPointer<QNetworkReply> _reply;
    bool _done = false;
};

class QtStream : public HttpStream {
public:
    explicit QtStream(QNetworkReply* reply) : _reply(reply) {
        reply->setParent(this);
        connect(reply, &QNetworkReply::requestSent, this, [this]() {
            // Moves forward from Connecting only, so a late signal can't undo Receiving or Ended.
            if (phase == Phase::Connecting) phase = Phase::Sent;
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this]() { _take_head(); });
        connect(reply, &QNetworkReply::finished, this, [this]() { _finish(); });
    }

    void abort() override {
        if (phase != Phase::Ended) {
            // Ended is set before the reply is aborted, so _finish() returns early and CANCELLED
            // stands. Aborting after the end keeps the earlier result.
            phase = Phase::Ended;
            result = HttpResult::CANCELLED;
        }
        if (_reply) _reply->abort();
    }
    qint64 available() const override { return _reply ? _reply->bytesAvailable() : 0; }
    QByteArray read(qint64 max) override { return _reply ? _reply->read(max) : QByteArray(); }

private:
    void _take_head() {
        // A non-zero status means the head was already taken, so repeated metadata signals leave
        // status and headers alone.
        if (!_reply || status != 0) return;
        const QVariant code = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid()) return;
        status = code.toInt();
        headers = _reply->rawHeaderPairs();
        if (phase != Phase::Ended) phase = Phase::Receiving;
    }

    void _finish() {
        if (phase == Phase::Ended) return;
        // Takes the head if no earlier signal did, since the choice of result below depends on
        // status.
        _take_head();
        const int error = _reply->error();
        // As for whole answers: a network-layer error (1..99) wins over a
        // status, so a body cut short never reads as a clean end.
        if (error > 0 && error < 100)
            result = result_of(_reply->error());
        else if (status != 0)
            result = HttpResult::SUCCESS;
        else
            result = result_of(_reply->error());
        phase = Phase::Ended;
    }

    QPointer<QNetworkReply> _reply;
};

}  // namespace

QtHttpTransport::QtHttpTransport() {
    _nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

bool QtHttpTransport::_request(const HttpRequestSpec& spec, QNetworkRequest* req, QString* error) {
    const QUrl url(spec.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        // A URL that parses but lacks a scheme or host has no parser error, so it gets a fixed
        // text.
        if (error) *error = url.isValid() ? QStringLiteral("invalid address") : url.errorString();
        return false;
    }
    if (url.scheme() != "http" && url.scheme() != "https") {
        if (error) *error = QStringLiteral("unsupported scheme");
        return false;
    }
    *req = QNetworkRequest(url);
    req->setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Seconds become milliseconds, 20.0 giving 20000. Qt restarts this timer whenever bytes move,
    // so it limits silence, not the total duration.
    req->setTransferTimeout(static_cast<int>(spec.backstop_seconds * 1000));
    for (const QString& line : spec.headers) {
        const int colon = line.indexOf(':');
        // Skips lines with no colon or nothing before it. Only the first colon splits: "X: a:b"
        // gives name "X" and value "a:b". A repeated name replaces the earlier value.
        if (colon <= 0) continue;
        req->setRawHeader(line.left(colon).trimmed().toUtf8(), line.mid(colon + 1).trimmed().toUtf8());
    }
    return true;
}

HttpExchange* QtHttpTransport::start(const HttpRequestSpec& spec, QString* error) {
    QNetworkRequest req;
    if (!_request(spec, &req, error)) return nullptr;
    QNetworkReply* reply = nullptr;
    // Upper-cased so that "get" also takes the GET branch, which leaves the payload out; the other
    // methods send it, even when empty.
    const QByteArray method = spec.method.toUpper().toUtf8();
    if (method == "GET")
        reply = _nam.get(req);
    else if (method == "POST")
        reply = _nam.post(req, spec.payload);
    else
        reply = _nam.sendCustomRequest(req, method, spec.payload);
    if (!reply) {
        if (error) *error = QStringLiteral("no reply object");
        return nullptr;
    }
    // Owned by the manager: an exchange never outlives the connection state it
    // would abort through (the manager deletes its replies first, then these).
    auto* exchange = new QtExchange(reply);
    exchange->setParent(&_nam);
    return exchange;
}

HttpStream* QtHttpTransport::open_stream(const HttpRequestSpec& spec, QString* error) {
    QNetworkRequest req;
    if (!_request(spec, &req, error)) return nullptr;
    // Streams are fetched with GET whatever the spec's method, and its payload is not sent.
    QNetworkReply* reply = _nam.get(req);
    if (!reply) {
        if (error) *error = QStringLiteral("no reply object");
        return nullptr;
    }
    reply->setReadBufferSize(STREAM_BUFFER_BYTES);
    auto* stream = new QtStream(reply);
    stream->setParent(&_nam);
    return stream;
}
