#include "devserver/dev_connection.h"

#include "devserver/dev_socket_guard.h"

namespace {

QByteArray reason_phrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 409: return "Conflict";
    case 419: return "Page Expired";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

}  // namespace

bool DevConnection::alive() const {
    return _socket && _socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray DevConnection::head(const DevReply& reply, qint64 content_length) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason_phrase(reply.status) + "\r\n";
    if (!reply.content_type.isEmpty()) out += "Content-Type: " + reply.content_type + "\r\n";
    if (content_length >= 0) out += "Content-Length: " + QByteArray::number(content_length) + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Cache-Control: no-store\r\n\r\n";
    return out;
}

void DevConnection::send(const DevReply& reply) {
    if (!alive()) return;
    QByteArray out;
    out.reserve(reply.body.size() + 160);
    out += head(reply, reply.body.size());
    out += reply.body;
    _socket->write(out);
    DevSocketGuard::answered(_socket);
}

void DevConnection::drop() {
    if (!_socket) return;
    DevSocketGuard::answered(_socket);
    // A client resends a request whose connection closes before an answer
    // has begun (Qt's does so up to twice), so a silent close would never
    // reach the caller. An answer cut off inside its body is not resent and
    // comes out as a closed connection; its status is a 5xx so that even a
    // client that trusted a cut-off answer would take the outcome as unknown.
    if (_socket->state() == QAbstractSocket::ConnectedState) {
        _socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Type: application/json\r\n"
                       "Content-Length: 1024\r\n\r\n{");
        _socket->flush();
    }
    _socket->disconnectFromHost();
}
