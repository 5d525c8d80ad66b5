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
    // The status line and headers of reply; a negative length sends no
    // Content-Length (the body then ends when the connection closes).
    static QByteArray head(const DevReply& reply, qint64 content_length);
    // For answers written over time (pack downloads); null once gone.
    QTcpSocket* socket() const { return _socket; }
    // Closes the connection without an answer.
    void drop();

private:
    QPointer<QTcpSocket> _socket;
};
