#pragma once

#include "engine/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QTcpSocket;

// Watches the raw bytes of one connection before the HTTP server reads them:
// refuses a request whose head or body is too big or whose length is not a
// plain number, and closes a connection that stays idle, or sends a request
// too slowly, for too long. It follows the request framing only; parsing the
// request is left to the HTTP server.
class DevSocketGuard : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 timeout_ms = 10000;
        qint64 max_head_bytes = 64 * 1024;
        qint64 max_body_bytes = 1024 * 1024;
    };

    // Must be made before anything else connects to the socket's readyRead.
    DevSocketGuard(QTcpSocket* socket, Limits limits, Clock* clock);
    ~DevSocketGuard() override;

    // The server answered one request on the socket (no-op for an unguarded one).
    static void answered(QTcpSocket* socket);

private:
    void _on_ready_read();
    // Follows the bytes; returns the status to refuse with, or 0.
    int _feed(const QByteArray& bytes);
    int _head_done();
    void _request_complete();
    void _refuse(int status);
    void _rearm();
    void _on_deadline();
    qint64 _now() const;

    QTcpSocket* _socket;
    Limits _limits;
    QPointer<Clock> _clock;
    Clock::TimerId _timer = 0;

    QByteArray _head;           // of the request being read
    qint64 _body_left = 0;      // bytes of its body still to come
    qint64 _started_ms = -1;    // when its first byte came; -1 between requests
    qint64 _last_ms = 0;        // when the connection was last busy
    int _waiting = 0;           // requests read whole and not answered yet
    bool _refused = false;
};
