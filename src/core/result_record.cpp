/*
 * Turns one JSON result row into a flat record in a single pass, and reads the drawn code as an
 * integer on request.
 */
#include "core/result_record.h"

#include "core/iso_time.h"
#include "core/j.h"

int ResultRecord::number() const {
    bool ok = false;
    // "00", "0" and unreadable text all come out as 0 here; only the code text tells them apart.
    const int n = code.trimmed().toInt(&ok);
    return ok ? n : 0;
}

ResultRecord ResultRecord::parse(const QJsonValue& value) {
    ResultRecord r;
    if (!value.isObject()) return r;
    const QJsonObject row = value.toObject();
    r.raw = row;
    r.uuid = J::text(row, QStringLiteral("uuid"));
    const QJsonObject round = J::obj(row, QStringLiteral("round"));
    r.round_uuid = J::text(round, QStringLiteral("uuid"));
    r.round_number = J::num(round, QStringLiteral("round_number"));
    const QJsonValue outcome = row.value(QStringLiteral("winning_outcome"));
    r.has_outcome = outcome.isObject();
    // toObject() on a value that is no object gives an empty one, so the code needs no check
    // first.
    r.code = J::text(outcome.toObject(), QStringLiteral("code"));
    r.winner_mode = J::text(row, QStringLiteral("winner_mode"));
    r.generated_at = J::text(row, QStringLiteral("generated_at"));
    r.generated_ms = IsoTime::parse_ms(row.value(QStringLiteral("generated_at")));
    r.details = J::obj(row, QStringLiteral("details"));
    return r;
}
