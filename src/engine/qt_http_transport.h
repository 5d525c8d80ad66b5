#pragma once

#include "engine/http_transport.h"

#include <QNetworkAccessManager>

// HTTP over one QNetworkAccessManager on the main loop. Redirects are not
// followed; response bodies beyond MAX_BODY_BYTES end the exchange.
class QtHttpTransport : public HttpTransport {
public:
    static constexpr qint64 MAX_BODY_BYTES = 8 * 1024 * 1024;

    QtHttpTransport();
    HttpExchange* start(const HttpRequestSpec& spec, QString* error) override;

    QNetworkAccessManager& manager() { return _nam; }

private:
    QNetworkAccessManager _nam;
};
