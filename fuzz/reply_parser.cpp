// A reply from the game server: the status, then the body as it came. Every
// lenient reader is applied to every member of whatever the body parses to.
#include "core/api_result.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "fuzz_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// The statuses the parser tells apart, and then any other.
constexpr int STATUSES[] = {200, 201, 204, 400, 401, 403, 404, 409, 419, 422, 429, 500, 502, 503};

void read_value(const QJsonValue& v) {
    const qint64 cents = Points::parse(v);
    FUZZ_CHECK(cents >= -1, QString::number(cents));
    FUZZ_CHECK(Points::parse_or_zero(v) == std::max<qint64>(0, cents), QString::number(cents));
    if (cents >= 0) {
        Points::format(cents);
        Points::compact(cents);
        Points::to_api(cents);
    }
    const qint64 ms = IsoTime::parse_ms(v);
    if (ms >= 0) IsoTime::to_iso(ms);
    if (v.isString()) {
        const QString s = v.toString();
        FUZZ_CHECK(Points::parse(s) == cents, s);
        FUZZ_CHECK(IsoTime::parse_ms(s) == ms, s);
        Points::multiply(100, s);
    }
}

void read_all(const QJsonValue& d, int depth) {
    read_value(d);
    // Readers on something that is not an object give their defaults.
    if (!d.isObject()) {
        FUZZ_CHECK(J::text(d, "a", "def") == "def", "text of a non-object");
        FUZZ_CHECK(J::num(d, "a", 7) == 7, "num of a non-object");
        FUZZ_CHECK(J::obj(d, "a").isEmpty(), "obj of a non-object");
    }
    if (depth > 64) return;
    if (d.isObject()) {
        const QJsonObject o = d.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString key = it.key();
            const QJsonValue member = it.value();
            read_all(member, depth + 1);
            // Qt 6.4 sorts keys by code point but searches them by UTF-16
            // unit, so one object holding keys past U+FFFF and keys in
            // U+E000..U+FFFF can't find some of its own keys, and a repeated
            // key can then survive parsing twice, with lookup finding the
            // other copy. Readers ask for ASCII keys only, which it always
            // finds, so the readers are checked against what lookup finds.
            if (!o.contains(key)) continue;
            const QJsonValue found = o.value(key);
            const QString text = J::text(d, key, QStringLiteral("\x01"));
            // A text member may itself read "\x01": only null gives both defaults.
            const bool defaulted = text == QStringLiteral("\x01") && J::text(d, key, QStringLiteral("\x02")) == QStringLiteral("\x02");
            FUZZ_CHECK(found.isNull() == defaulted, key);
            if (found.isString()) FUZZ_CHECK(text == found.toString(), key);
            J::num(d, key);
            FUZZ_CHECK(J::obj(d, key) == (found.isObject() ? found.toObject() : QJsonObject()), key);
        }
        FUZZ_CHECK(J::text(d, QStringLiteral("\x02missing"), "def") == "def", "missing key");
    } else if (d.isArray()) {
        for (const QJsonValue& item : d.toArray()) read_all(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const uint8_t pick = in.take<uint8_t>();
    const int status = pick < std::size(STATUSES) ? STATUSES[pick] : 100 + pick * 2;
    const QString body = QString::fromUtf8(in.rest());

    const ApiResult r = ApiResult::from_response(status, body, 10, 20);
    FUZZ_CHECK(r.ok == (status >= 200 && status <= 299), QString::number(status));
    FUZZ_CHECK(r.ok || !r.message.isEmpty(), QString::number(status));
    FUZZ_CHECK(r.request_ticks == 10 && r.response_ticks == 20, "ticks");

    // Each field once, and only fields the errors object holds.
    const QJsonObject errors = r.dict().value("errors").toObject();
    QSet<QString> seen;
    for (const auto& [field, message] : r.field_errors) {
        FUZZ_CHECK(!seen.contains(field), field);
        FUZZ_CHECK(errors.contains(field), field);
        seen.insert(field);
        FUZZ_CHECK(r.field_error(field) == message, field);
    }
    // Completeness is checked only where Qt finds keys reliably: Qt 6.4 can
    // miss keys of an object whose keys include characters beyond U+FFFF.
    bool astral = false;
    for (auto it = errors.begin(); it != errors.end() && !astral; ++it)
        for (const QChar c : it.key())
            if (c.isSurrogate()) astral = true;
    if (!r.ok && !astral) {
        qsizetype findable = 0;
        for (auto it = errors.begin(); it != errors.end(); ++it) findable += errors.contains(it.key());
        FUZZ_CHECK(seen.size() == findable, "a field missing from field_errors");
    }
    r.first_error();
    r.rows();
    r.meta();
    read_all(r.data, 0);
    return 0;
}
