#pragma once

#include "devserver/dev_reply.h"

#include <QPointer>
#include <QTcpSocket>

// The socket a request came in on. It may be answered later (a delayed
// answer); when the client has gone by then, nothing is written.
class DevConnection {
public:
    DevConnection() = default;
    explicit DevConnection(QTcpSocket* socket) : _socket(socket) {}

    bool alive() const;
    void send(const DevReply& reply);
    // Closes the connection without an answer.
    void drop();

private:
    QPointer<QTcpSocket> _socket;
};
