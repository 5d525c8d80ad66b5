#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>

// One streamed HTTP exchange: the response head once it arrives, then the
// body read piece by piece as it comes, so a large download never sits in
// memory whole. The owner polls it; redirects are not followed.
class HttpStream : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        Connecting,  // resolving, connecting, sending
        Sent,        // the request is out; no response yet
        Receiving,   // status and headers are in; the body is arriving
        Ended,       // nothing more arrives (what has arrived may still be read)
    };

    using QObject::QObject;

    virtual void abort() = 0;
    // Body bytes that have arrived and not been read yet.
    virtual qint64 available() const = 0;
    // At most max of them.
    virtual QByteArray read(qint64 max) = 0;

    // The first header of that name (names match in any case), or empty.
    QByteArray header(const QByteArray& name) const;

    Phase phase = Phase::Connecting;
    int status = 0;  // 0 until a response came
    QList<QPair<QByteArray, QByteArray>> headers;
    int result = -1;  // HttpResult once Ended; SUCCESS for a clean end
};
