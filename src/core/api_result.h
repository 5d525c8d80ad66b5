#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// The outcome of one request to the game server. Failures are values: every
// outcome (any status, a time-out, a transport failure) is one of these.
class ApiResult {
public:
    bool ok = false;
    int status = 0;
    QJsonValue data = QJsonValue::Null;
    QString kind = QStringLiteral("network");
    QString message;
    // Field name to its first message, in the order the server listed them.
    QList<QPair<QString, QString>> field_errors;
    qint64 request_ticks = 0;
    qint64 response_ticks = 0;
    bool timed_out = false;

    static ApiResult from_response(int status, const QString& body, qint64 started, qint64 finished);
    static ApiResult network_error(const QString& message, qint64 started, qint64 finished);

    QJsonObject dict() const;
    QJsonArray rows() const;
    QJsonObject meta() const;
    QString first_error() const;
    QString field_error(const QString& field) const;
    bool outcome_unknown() const { return kind == "network" || kind == "server"; }
};
