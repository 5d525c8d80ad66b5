#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One answer: a status with a body. Error answers carry the envelope the app
// reads: "message", optional "errors" (field -> list of texts) and "reason".
struct DevReply {
    int status = 200;
    QByteArray body;
    QByteArray content_type = "application/json";
    // Further response headers (name, value).
    QList<QPair<QByteArray, QByteArray>> headers;

    static DevReply json(const QJsonObject& object, int status = 200);
    static DevReply error(int status, const QString& message, const QJsonObject& errors = {},
                          const QString& reason = {});
    // 422 with one field error (the message repeats the field's text).
    static DevReply field_error(const QString& field, const QString& text);
    static DevReply raw(int status, const QByteArray& body, const QByteArray& content_type);

    // The body as a JSON object (empty when it is not one).
    QJsonObject object() const;
    bool ok() const { return status >= 200 && status < 300; }
};
