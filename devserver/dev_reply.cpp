/*
 * Builds and reads back reply bodies; the error helpers go through json(), so they share its
 * compact form and default content type.
 */
#include "devserver/dev_reply.h"

#include <QJsonArray>
#include <QJsonDocument>

DevReply DevReply::json(const QJsonObject& object, int status) {
    DevReply r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

DevReply DevReply::error(int status, const QString& message, const QJsonObject& errors,
                         const QString& reason) {
    QJsonObject o{{"message", message}};
    // Empty parts are left out, so a client finds the key only when it holds something.
    if (!errors.isEmpty()) o.insert("errors", errors);
    if (!reason.isEmpty()) o.insert("reason", reason);
    return json(o, status);
}

DevReply DevReply::field_error(const QString& field, const QString& text) {
    return error(422, text, QJsonObject{{field, QJsonArray{text}}});
}

DevReply DevReply::raw(int status, const QByteArray& body, const QByteArray& content_type) {
    DevReply r;
    r.status = status;
    r.body = body;
    r.content_type = content_type;
    return r;
}

QJsonObject DevReply::object() const {
    // A parse failure or a top-level array yields an empty object here.
    return QJsonDocument::fromJson(body).object();
}
