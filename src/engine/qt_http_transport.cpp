#include "engine/qt_http_transport.h"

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
        _done = true;
        if (_reply) _reply->abort();
    }

private:
    void _read() {
        if (_done) return;
        body += _reply->readAll();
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
            status = code.toInt();
            result = HttpResult::SUCCESS;
        } else {
            result = result_of(_reply->error());
        }
        emit finished();
    }

    QPointer<QNetworkReply> _reply;
    bool _done = false;
};

}  // namespace

QtHttpTransport::QtHttpTransport() {
    _nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpExchange* QtHttpTransport::start(const HttpRequestSpec& spec, QString* error) {
    const QUrl url(spec.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        if (error) *error = url.isValid() ? QStringLiteral("invalid address") : url.errorString();
        return nullptr;
    }
    if (url.scheme() != "http" && url.scheme() != "https") {
        if (error) *error = QStringLiteral("unsupported scheme");
        return nullptr;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(static_cast<int>(spec.backstop_seconds * 1000));
    for (const QString& line : spec.headers) {
        const int colon = line.indexOf(':');
        if (colon <= 0) continue;
        req.setRawHeader(line.left(colon).trimmed().toUtf8(), line.mid(colon + 1).trimmed().toUtf8());
    }
    QNetworkReply* reply = nullptr;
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
