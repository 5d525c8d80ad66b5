#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class HttpStream;

// One HTTP exchange in flight. It reports completion once through `finished`;
// abort() cancels it without a further report.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void abort() = 0;

    int result = -1;  // HttpTransport::Result once finished
    int status = 0;
    QByteArray body;

signals:
    void finished();
};

// Transport results, as numbered in "Network error (%d)." texts.
struct HttpResult {
    static constexpr int SUCCESS = 0;
    static constexpr int TIMED_OUT = 1;
    static constexpr int CANT_CONNECT = 2;
    static constexpr int CANT_RESOLVE = 3;
    static constexpr int CONNECTION_ERROR = 4;
    static constexpr int TLS_FAILED = 5;
    static constexpr int BODY_LIMIT = 6;
    static constexpr int CANCELLED = 7;
    static constexpr int OTHER = 8;
};

struct HttpRequestSpec {
    QString url;
    QStringList headers;  // "Name: value" lines
    QString method = "GET";
    QByteArray payload;
    double backstop_seconds = 20.0;  // the client's own time-out behind the caller's deadline
};

// Starts HTTP exchanges. The app has one (QtHttpTransport); tests may script one.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Returns the exchange, or nullptr with a start error text in `error`.
    virtual HttpExchange* start(const HttpRequestSpec& spec, QString* error) = 0;
    // Starts a streamed exchange (large downloads); nullptr with a start
    // error text when it can't. Transports that only answer whole bodies
    // don't stream.
    virtual HttpStream* open_stream(const HttpRequestSpec& spec, QString* error) {
        if (error) *error = QStringLiteral("streaming is not supported");
        return nullptr;
    }
};
