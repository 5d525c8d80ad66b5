/*
 * Turns one HTTP reply, or a failure to get one, into an ApiResult whose kind and message callers
 * can use directly. The body is parsed first, so data is filled for failures too; a 2xx status
 * then returns early, and any other status goes on to collect field errors and pick a kind and a
 * message. Since QJsonObject loses the order of its keys, a small scanner walks the raw body a
 * second time to recover the order of the error fields. The accessors only read the finished
 * result and give empty values when the data has another shape.
 */
#include "core/api_result.h"

#include "core/j.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>

namespace {
const QString SESSION_ENDED = QStringLiteral("Your session has ended. Please sign in again.");

// Minimal scanner over JSON text (already known to parse).
struct Scan {
    const QByteArray& s;
    qsizetype i = 0;
    // Raw reads: the scan touches every byte of bodies that may be megabytes.
    const char* d = s.constData();
    const qsizetype n = s.size();
    void ws() {
        while (i < n && (d[i] == ' ' || d[i] == '\n' || d[i] == '\r' || d[i] == '\t')) ++i;
    }
    // Steps over the string starting at i; true when it holds an escape.
    bool skip_string() {
        bool escaped = false;
        ++i;
        while (i < n && d[i] != '"') {
            if (d[i] == '\\') {
                escaped = true;
                // Steps over the escaped character as well, so \" does not end the string. This
                // can carry i past n, which is why later reads test i < n first.
                i += 2;
            } else {
                ++i;
            }
        }
        ++i;
        return escaped;
    }
    QString string() {
        // For "ab" at 0 the scan ends at 4, so the text starts at 1 and has length 4 - 0 - 2 = 2.
        const qsizetype start = i;
        // Only escapes need the JSON reader; most keys are plain text.
        if (!skip_string()) return QString::fromUtf8(d + start + 1, std::max<qsizetype>(0, i - start - 2));
        const QJsonDocument doc = QJsonDocument::fromJson("[" + s.mid(start, i - start) + "]");
        return doc.array().at(0).toString();
    }
    // A string or container is consumed with its closing character. A number, true, false or null
    // stops at the following comma or bracket, which is left for members().
    void skip_value() {
        ws();
        if (i >= n) return;
        if (d[i] == '"') {
            skip_string();
            return;
        }
        int depth = 0;
        while (i < n) {
            const char c = d[i];
            // Brackets and commas inside a string must not count as structure.
            if (c == '"') {
                skip_string();
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            else if (c == '}' || c == ']') {
                if (depth == 0) return;
                --depth;
                if (depth == 0) {
                    ++i;
                    return;
                }
            } else if (depth == 0 && c == ',') return;
            ++i;
        }
    }
    // Keys of the object starting at i, in order; calls on_member for each.
    template <typename F>
    void members(F on_member) {
        ws();
        if (i >= n || d[i] != '{') return;
        ++i;
        for (;;) {
            ws();
            if (i >= n || d[i] == '}') return;
            if (d[i] == ',') {
                ++i;
                continue;
            }
            if (d[i] != '"') return;
            const QString key = string();
            ws();
            if (i < n && d[i] == ':') ++i;
            ws();
            on_member(key);
        }
    }
};

QStringList errors_key_order(const QByteArray& raw) {
    QStringList order;
    Scan sc{raw};
    sc.members([&](const QString& key) {
        if (key == "errors" && sc.i < raw.size() && raw[sc.i] == '{') {
            sc.members([&](const QString& field) {
                order << field;
                sc.skip_value();
            });
            // The inner walk stopped on the closing brace of "errors"; without this step the outer
            // walk would take it for its own end.
            ++sc.i;
        } else {
            sc.skip_value();
        }
    });
    return order;
}
}  // namespace

ApiResult ApiResult::from_response(int status, const QString& body, qint64 started, qint64 finished) {
    ApiResult r;
    r.status = status;
    r.request_ticks = started;
    r.response_ticks = finished;
    if (!body.isEmpty()) {
        QJsonParseError err;
        // Wrap so that scalar bodies parse too.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + body.toUtf8() + "]", &err);
        // The size test refuses text that parses only because of the wrapping: 1,2 becomes an
        // array of two, and blank text an empty one. In both cases data stays null.
        if (err.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
            r.data = doc.array().at(0);
    }
    if (status >= 200 && status <= 299) {
        r.ok = true;
        r.kind = QStringLiteral("ok");
        return r;
    }

    QString server_message;
    QString reason;
    if (r.data.isObject()) {
        const QJsonObject o = r.data.toObject();
        server_message = J::text(o, "message");
        reason = J::text(o, "reason");
        const QJsonValue errors = o.value("errors");
        if (errors.isObject()) {
            const QJsonObject eo = errors.toObject();
            // QJsonObject sorts its keys; the server's order comes from the raw text.
            // Each field once (the raw text may repeat one), and only fields the object holds.
            QSet<QString> listed;
            listed.reserve(eo.size());
            r.field_errors.reserve(eo.size());
            auto add = [&](const QString& key) {
                const auto it = eo.constFind(key);
                if (it == eo.constEnd() || listed.contains(key)) return;
                listed.insert(key);
                const QJsonValue v = it.value();
                // A list of messages is cut to its first; an empty list or a plain value is passed
                // on as it is.
                const QJsonValue shown = v.isArray() && !v.toArray().isEmpty() ? v.toArray().at(0) : v;
                r.field_errors.append({key, J::text(QJsonObject{{"v", shown}}, "v")});
            };
            // With "stake" before "amount" in the body, stake comes first here and so supplies the
            // 422 message. The second loop adds whatever the scan did not yield.
            for (const QString& key : errors_key_order(body.toUtf8())) add(key);
            for (auto it = eo.constBegin(); it != eo.constEnd(); ++it) add(it.key());
        }
    }

    // The kind also decides outcome_unknown(): 5xx, 3xx and unlisted statuses count as unknown,
    // while 409 or 422 do not.
    switch (status) {
    case 401:
        r.kind = QStringLiteral("unauthorized");
        r.message = (reason == "signed_in_elsewhere" && !server_message.isEmpty()) ? server_message : SESSION_ENDED;
        break;
    case 403:
        r.kind = QStringLiteral("forbidden");
        r.message = (!server_message.isEmpty() && server_message != "This action is unauthorized.")
                        ? server_message
                        : QStringLiteral("You do not have access to this.");
        break;
    case 404:
        r.kind = QStringLiteral("not_found");
        r.message = QStringLiteral("Not found.");
        break;
    case 409:
        r.kind = QStringLiteral("conflict");
        r.message = !server_message.isEmpty() ? server_message : QStringLiteral("This request conflicts with an earlier one.");
        break;
    case 419:
        r.kind = QStringLiteral("unauthorized");
        r.message = SESSION_ENDED;
        break;
    case 422:
        r.kind = QStringLiteral("validation");
        r.message = !r.field_errors.isEmpty() ? r.field_errors.first().second : server_message;
        break;
    case 429:
        r.kind = QStringLiteral("rate_limited");
        r.message = (!server_message.isEmpty() && server_message != "Too Many Attempts.")
                        ? server_message
                        : QStringLiteral("Too many requests. Please wait a moment.");
        break;
    default:
        if (status >= 500) {
            r.kind = QStringLiteral("server");
            r.message = QStringLiteral("The server is having trouble. Please try again.");
        } else if (status >= 300 && status <= 399) {
            // A redirect is not followed: to the player the server is not there.
            r.kind = QStringLiteral("network");
            r.message = QStringLiteral("Cannot reach the server. Check your connection.");
        } else {
            r.kind = QStringLiteral("network");
            r.message = QStringLiteral("Unexpected response (%1).").arg(status);
        }
    }
    // Reached by a 422 that has no usable text, giving "Request failed (422).".
    if (r.message.isEmpty()) r.message = QStringLiteral("Request failed (%1).").arg(status);
    return r;
}

// Status stays 0 and data null, as no reply was read; timed_out is left false here.
ApiResult ApiResult::network_error(const QString& message, qint64 started, qint64 finished) {
    ApiResult r;
    r.kind = QStringLiteral("network");
    r.message = message;
    r.request_ticks = started;
    r.response_ticks = finished;
    return r;
}

QJsonObject ApiResult::dict() const { return data.isObject() ? data.toObject() : QJsonObject(); }

// Accepts both a list wrapped in an object's "data" member and a bare array.
QJsonArray ApiResult::rows() const {
    if (data.isObject()) {
        const QJsonValue d = data.toObject().value("data");
        if (d.isArray()) return d.toArray();
    }
    if (data.isArray()) return data.toArray();
    return {};
}

QJsonObject ApiResult::meta() const { return J::obj(data, "meta"); }

QString ApiResult::first_error() const { return field_errors.isEmpty() ? message : field_errors.first().second; }

// An empty string means no message for that field.
QString ApiResult::field_error(const QString& field) const {
    for (const auto& [k, v] : field_errors)
        if (k == field) return v;
    return {};
}
