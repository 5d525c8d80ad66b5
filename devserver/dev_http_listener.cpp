/*
 * Turns raw HTTP requests into DevRequest values for one handler. handleRequest turns away remote
 * callers, picks the area from the path prefix, strips that prefix, then gathers the query, body
 * and the two headers in use before handing everything over with the connection. Paths outside
 * both areas are declined, and missingHandler answers them with a 404.
 */
#include "devserver/dev_http_listener.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {

QString method_name(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "OTHER";
    }
}

}  // namespace

DevHttpListener::DevHttpListener(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), _handler(std::move(handler)) {}

bool DevHttpListener::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Listening on loopback already keeps others out; this is a second lock.
    if (!request.remoteAddress().isLoopback()) {
        socket->abort();
        // True marks the request as dealt with, so missingHandler does not try to answer on the
        // aborted socket.
        return true;
    }
    // Kept encoded: a "%2F" inside a segment must not turn into a separator.
    // DevPathPattern decodes each segment after splitting.
    const QString full = request.url().path(QUrl::PrettyDecoded);
    Area area;
    QString path;
    // The slash keeps "/api/v10" from matching. "/api/v1/games" becomes "/games", and the bare
    // prefix becomes "/" further down.
    if (full == API_PREFIX || full.startsWith(QString(API_PREFIX) + '/')) {
        area = Area::Api;
        path = full.mid(int(strlen(API_PREFIX)));
    } else if (full == CONTROL_PREFIX || full.startsWith(QString(CONTROL_PREFIX) + '/')) {
        area = Area::Control;
        path = full.mid(int(strlen(CONTROL_PREFIX)));
    } else {
        return false;
    }
    if (path.isEmpty()) path = "/";

    DevRequest r;
    r.method = method_name(request.method());
    r.path = path;
    r.query = request.query();
    r.body = request.body();
    if (!r.body.trimmed().isEmpty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
        // Broken JSON, or JSON that is not an object, is still passed on, with json_ok false and
        // the raw body kept, so the handler decides the answer.
        r.json_ok = err.error == QJsonParseError::NoError && doc.isObject();
        if (r.json_ok) r.json = doc.object();
    }
    for (const auto& h : request.headers()) {
        if (h.first.compare("range", Qt::CaseInsensitive) == 0) r.range = h.second.trimmed();
        if (h.first.compare("authorization", Qt::CaseInsensitive) == 0) {
            const QByteArray v = h.second.trimmed();
            // Seven is the length of "bearer " with its space. The scheme matches in either case,
            // and a header without a token leaves bearer unset.
            if (v.size() > 7 && v.left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
                r.bearer = QString::fromUtf8(v.mid(7).trimmed());
        }
    }
    // This comes last because r is moved away. The connection goes along by value, so the handler
    // can answer after this method has returned.
    _handler(area, std::move(r), DevConnection(socket));
    return true;
}

void DevHttpListener::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    Q_UNUSED(request);
    DevConnection(socket).send(DevReply::error(404, "Not found."));
}
