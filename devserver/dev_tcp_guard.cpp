#include "devserver/dev_tcp_guard.h"

#include <QTcpSocket>

DevTcpGuard::DevTcpGuard(DevSocketGuard::Limits limits, Clock* clock, QObject* parent)
    : QTcpServer(parent), _limits(limits), _clock(clock) {}

void DevTcpGuard::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Made first, so its readyRead slot sees each chunk before the HTTP server reads it.
    new DevSocketGuard(socket, _limits, _clock);
    addPendingConnection(socket);
}
