#pragma once

#include "devserver/dev_socket_guard.h"

#include <QTcpServer>

// The listening socket of the local server: every connection gets a guard
// (limits and timeouts the HTTP server lacks) before the HTTP server sees it.
class DevTcpGuard : public QTcpServer {
    Q_OBJECT
public:
    DevTcpGuard(DevSocketGuard::Limits limits, Clock* clock, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    DevSocketGuard::Limits _limits;
    QPointer<Clock> _clock;
};
