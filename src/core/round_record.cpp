/*
 * Reads a round's JSON object into a typed record, turning its three timestamps into milliseconds
 * for direct comparison with a clock.
 */
#include "core/round_record.h"

#include "core/iso_time.h"
#include "core/j.h"

RoundRecord RoundRecord::parse(const QJsonValue& value) {
    RoundRecord r;
    if (!value.isObject()) return r;
    const QJsonObject o = value.toObject();
    // Set for any JSON object, even one without fields; other values return earlier with the
    // defaults.
    r._present = true;
    r.uuid = J::text(o, QStringLiteral("uuid"));
    r.round_number = J::num(o, QStringLiteral("round_number"));
    r.status = J::text(o, QStringLiteral("status"));
    r.starts_ms = IsoTime::parse_ms(o.value(QStringLiteral("starts_at")));
    r.closes_ms = IsoTime::parse_ms(o.value(QStringLiteral("bet_closes_at")));
    r.ends_ms = IsoTime::parse_ms(o.value(QStringLiteral("ends_at")));
    r.server_seed_hash = J::text(o, QStringLiteral("server_seed_hash"));
    r.details = J::obj(o, QStringLiteral("details"));
    return r;
}
