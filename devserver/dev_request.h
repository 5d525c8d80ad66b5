#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

// One request as the server's handlers see it, whether it came over a socket
// or from an in-process call.
struct DevRequest {
    QString method;  // upper case: "GET", "POST", ...
    QString path;    // below "/api/v1", e.g. "/wallet/balance"
    QUrlQuery query;
    QByteArray body;       // raw bytes as sent
    QJsonObject json;      // the body when it parsed as an object
    bool json_ok = true;   // false when a non-empty body was not a JSON object
    QString bearer;        // token from "Authorization: Bearer ..."; empty when absent
    QByteArray range;      // the "Range" header's value; empty when absent
};
