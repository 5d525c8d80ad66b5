/*
 * Follows the framing of requests on one connection by peeking at each chunk, and answers a breach
 * of the limits with an error reply and a disconnect. _feed() alternates between collecting a head
 * and counting off a body, whose length _head_done() takes from the headers. A request read whole
 * counts as owed until answered() is called for it. _started_ms, _last_ms and _waiting together
 * decide which deadline _rearm() sets, if any. Once _refused is set, it stays set.
 */
#include "devserver/dev_socket_guard.h"

#include "devserver/dev_connection.h"

#include <QList>
#include <QTcpSocket>

namespace {

// Index just past the blank line that ends a head ("\r\n\r\n" or bare "\n\n",
// which the HTTP parser takes too), or -1.
qsizetype head_end(const QByteArray& h, qsizetype from) {
    // _feed() resumes the scan two bytes before the new data, because the ending may be split,
    // with "\n\r" closing one chunk and "\n" opening the next. For a fresh head that start is -2,
    // hence the clamp to 0.
    for (qsizetype i = std::max<qsizetype>(0, from); i < h.size(); ++i) {
        if (h[i] != '\n') continue;
        if (i + 1 < h.size() && h[i + 1] == '\n') return i + 2;
        if (i + 2 < h.size() && h[i + 1] == '\r' && h[i + 2] == '\n') return i + 3;
    }
    return -1;
}

constexpr int MAX_LENGTH_DIGITS = 18;  // fits qint64

}  // namespace

// The socket is the parent, which is how answered() finds the guard again. Without a clock no
// timer is ever set: the size limits still hold, the timeouts do not.
DevSocketGuard::DevSocketGuard(QTcpSocket* socket, Limits limits, Clock* clock)
    : QObject(socket), _socket(socket), _limits(limits), _clock(clock) {
    _last_ms = _now();
    connect(socket, &QTcpSocket::readyRead, this, &DevSocketGuard::_on_ready_read);
    _rearm();
}

DevSocketGuard::~DevSocketGuard() {
    if (_clock && _timer) _clock->cancel(_timer);
}

// Restarts the idle period from now, since the wait so far was the server's. Must be called for
// each answered request: while the count stays above zero, a quiet connection has no deadline.
void DevSocketGuard::answered(QTcpSocket* socket) {
    if (!socket) return;
    auto* guard = socket->findChild<DevSocketGuard*>(QString(), Qt::FindDirectChildrenOnly);
    if (!guard || guard->_refused) return;
    if (guard->_waiting > 0) --guard->_waiting;
    guard->_last_ms = guard->_now();
    guard->_rearm();
}

qint64 DevSocketGuard::_now() const {
    return _clock ? _clock->ticks_msec() : 0;
}

void DevSocketGuard::_on_ready_read() {
    if (_refused) {
        _socket->readAll();  // the HTTP server gets nothing more from this client
        return;
    }
    // Peeked, not read: the HTTP server's own slot reads the same bytes next.
    const int refusal = _feed(_socket->peek(_socket->bytesAvailable()));
    if (refusal) {
        // Drained before the reply, so the HTTP server's slot, which runs after this one, finds
        // nothing of this chunk.
        _socket->readAll();
        _refuse(refusal);
        return;
    }
    _rearm();
}

int DevSocketGuard::_feed(const QByteArray& bytes) {
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        if (_body_left > 0) {
            // A chunk may run past the body: with 5 body bytes due and 8 at hand, 5 are counted
            // off and 3 go to the next request.
            const qsizetype take = qsizetype(std::min<qint64>(_body_left, bytes.size() - pos));
            _body_left -= take;
            pos += take;
            if (_body_left == 0) _request_complete();
            continue;
        }
        if (_started_ms < 0) {
            // Blank lines between requests are skipped by the parser too.
            while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
            if (pos == bytes.size()) break;
            _started_ms = _now();
        }
        const qsizetype before = _head.size();
        // Never hold more than one byte past the limit: that is enough to refuse.
        const qsizetype room = qsizetype(_limits.max_head_bytes + 1) - before;
        const qsizetype take = std::min(bytes.size() - pos, std::max<qsizetype>(room, 0));
        _head += bytes.mid(pos, take);
        const qsizetype end = head_end(_head, before - 2);
        if (end < 0) {
            if (_head.size() > _limits.max_head_bytes) return 431;
            pos += take;
            continue;
        }
        if (end > _limits.max_head_bytes) return 431;
        // end counts from the start of the head, pos from the start of the chunk: with 10 bytes
        // held before and the head ending at 14, only 4 bytes of this chunk belong to it.
        pos += end - before;
        _head.truncate(end);
        if (const int refusal = _head_done()) return refusal;
    }
    return 0;
}

int DevSocketGuard::_head_done() {
    const QList<QByteArray> lines = _head.split('\n');
    _head.clear();
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") return 411;  // only a declared length can be held to the limit
        if (name != "content-length") continue;
        // Checked by hand because toLongLong() would also take a sign: "+5" and "-1" are refused,
        // as is "5, 5".
        bool digits = !value.isEmpty() && value.size() <= MAX_LENGTH_DIGITS;
        for (const char c : value) digits = digits && c >= '0' && c <= '9';
        if (!digits) return 400;
        const qint64 n = value.toLongLong();
        // A repeated header passes only if it agrees: 10 and 10 is fine, 10 and 11 is not.
        if (length >= 0 && n != length) return 400;
        length = n;
    }
    if (length > _limits.max_body_bytes) return 413;
    // With no Content-Length, length is still -1 and the body is empty. Such a request must be
    // completed here, as _feed() completes only those with body bytes to count.
    _body_left = std::max<qint64>(length, 0);
    if (_body_left == 0) _request_complete();
    return 0;
}

void DevSocketGuard::_request_complete() {
    ++_waiting;
    _started_ms = -1;
    _last_ms = _now();
}

void DevSocketGuard::_refuse(int status) {
    // Set before the reply goes out: from here on neither answered() nor new data sets the timer
    // again.
    _refused = true;
    if (_clock && _timer) _clock->cancel(_timer);
    _timer = 0;
    QString message;
    switch (status) {
    case 400: message = "The request's Content-Length is not a valid length."; break;
    case 408: message = "The request took too long to arrive."; break;
    case 411: message = "A request body needs a Content-Length."; break;
    case 413: message = "The request body is too large."; break;
    case 431: message = "The request headers are too large."; break;
    default: message = "The request was refused."; break;
    }
    DevConnection(_socket).send(DevReply::error(status, message));
    _socket->disconnectFromHost();
}

void DevSocketGuard::_rearm() {
    if (!_clock) return;
    if (_timer) _clock->cancel(_timer);
    _timer = 0;
    // While the server owes an answer the client is not the one keeping it.
    if (_started_ms < 0 && _waiting > 0) return;
    // A request is timed as a whole from its first byte, so sending it in drips gains nothing:
    // with a timeout of 10000, a first byte at 2000 and another at 9000, 3000 ms are left.
    const qint64 since = _started_ms >= 0 ? _started_ms : _last_ms;
    const qint64 left = std::max<qint64>(0, since + _limits.timeout_ms - _now());
    _timer = _clock->call_after(left, this, [this]() {
        _timer = 0;
        _on_deadline();
    });
}

void DevSocketGuard::_on_deadline() {
    if (_refused || _socket->state() != QAbstractSocket::ConnectedState) return;
    if (_started_ms < 0 && _waiting > 0) return;
    const qint64 since = _started_ms >= 0 ? _started_ms : _last_ms;
    // Too early, so the timer is set again for the remainder.
    if (_now() < since + _limits.timeout_ms) {
        _rearm();
        return;
    }
    if (_started_ms >= 0) {
        _refuse(408);  // half-sent: say why before closing
        return;
    }
    // Idle between requests: there is no request to reply to, so the connection just closes.
    _refused = true;
    _socket->disconnectFromHost();
}
