/*
 * start() returns an exchange that does nothing by itself and lists it in started, where a test
 * finds it, reads its spec and plays the server's answer with complete().
 */
#pragma once

#include "engine/http_transport.h"

#include <QPointer>
#include <QVector>

// A transport whose exchanges complete only when a test says so.
class ScriptedExchange : public HttpExchange {
public:
    using HttpExchange::HttpExchange;
    HttpRequestSpec spec;
    bool aborted = false;

    void abort() override { aborted = true; }
    void complete(int status_code, const QByteArray& response_body, int transport_result = HttpResult::SUCCESS) {
        // Set before the emit: a directly connected slot runs inside it and may read all three.
        result = transport_result;
        status = status_code;
        body = response_body;
        emit finished();
    }
    QString header(const QString& name) const {
        for (const QString& line : spec.headers)
            if (line.section(':', 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.section(':', 1).trimmed();
        return {};
    }
    bool has_header(const QString& name) const {
        for (const QString& line : spec.headers)
            if (line.section(':', 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
};

class ScriptedTransport : public HttpTransport {
public:
    QString start_error;  // when set, every start fails with it
    // An exchange that has been deleted stays here as a null entry, so last() can be null though
    // starts were made.
    QVector<QPointer<ScriptedExchange>> started;

    HttpExchange* start(const HttpRequestSpec& spec, QString* error) override {
        if (!start_error.isEmpty()) {
            *error = start_error;
            return nullptr;
        }
        auto* ex = new ScriptedExchange;
        ex->spec = spec;
        started.append(ex);
        return ex;
    }
    ScriptedExchange* last() const { return started.isEmpty() ? nullptr : started.last().data(); }
};
