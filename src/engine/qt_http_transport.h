#pragma once

#include "engine/http_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

// HTTP over one QNetworkAccessManager on the main loop. Redirects are not
// followed; response bodies beyond MAX_BODY_BYTES end the exchange. Streams
// hold at most STREAM_BUFFER_BYTES unread: the socket waits for the reader.
class QtHttpTransport : public HttpTransport {
public:
    static constexpr qint64 MAX_BODY_BYTES = 8 * 1024 * 1024;
    static constexpr qint64 STREAM_BUFFER_BYTES = 1024 * 1024;

    QtHttpTransport();
    HttpExchange* start(const HttpRequestSpec& spec, QString* error) override;
    HttpStream* open_stream(const HttpRequestSpec& spec, QString* error) override;

    QNetworkAccessManager& manager() { return _nam; }

private:
    // The request of spec, or false with a start error text.
    static bool _request(const HttpRequestSpec& spec, QNetworkRequest* req, QString* error);

    QNetworkAccessManager _nam;
};
