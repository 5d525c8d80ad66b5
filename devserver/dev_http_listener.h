#pragma once

#include "devserver/dev_connection.h"
#include "devserver/dev_request.h"

#include <QAbstractHttpServer>
#include <functional>

// Accepts HTTP on 127.0.0.1 and hands every request under "/api/v1" (and the
// control routes under "/control") to one handler, which answers through the
// connection, now or later.
class DevHttpListener : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr auto API_PREFIX = "/api/v1";
    static constexpr auto CONTROL_PREFIX = "/control";

    enum class Area { Api, Control };
    using Handler = std::function<void(Area area, DevRequest request, DevConnection connection)>;

    explicit DevHttpListener(Handler handler, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler _handler;
};
