/*
 * Turns the JSON body of a fairness reply into one record for the verifiers to read. Text fields
 * go through J::text, while given() notes separately whether a key was present, so an empty value
 * and an absent one stay apart. A fetch that went wrong becomes a record holding just its error
 * message, which failed() then reports.
 */
#include "core/fairness_record.h"

#include "core/j.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// An empty string or a 0 counts as given, an absent or null key does not. has_reveal can therefore
// be true while revealed() is false.
bool given(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

}  // namespace

FairnessRecord FairnessRecord::parse(const QJsonObject& body) {
    FairnessRecord r;
    r.round_number = std::max<qint64>(0, J::num(body, QStringLiteral("round_number")));
    const QString mode = QStringLiteral("winner_mode");
    const QString outcome = QStringLiteral("winning_outcome");
    const QString reveal = QStringLiteral("server_seed_reveal");
    r.winner_mode = J::text(body, mode);
    r.has_winner_mode = given(body, mode);
    r.winning_outcome = J::text(body, outcome);
    r.has_winning_outcome = given(body, outcome);
    r.server_seed_hash = J::text(body, QStringLiteral("server_seed_hash"));
    r.server_seed_reveal = J::text(body, reveal);
    r.has_reveal = given(body, reveal);
    r.client_seed = J::text(body, QStringLiteral("client_seed"));
    r.nonce = J::num(body, QStringLiteral("nonce"));
    r.nonce_text = J::text(body, QStringLiteral("nonce"));
    const QJsonValue verification = body.value(QStringLiteral("verification"));
    if (verification.isObject()) {
        const QJsonValue list = verification.toObject().value(QStringLiteral("outcomes"));
        if (list.isArray()) {
            for (const QJsonValue& item : list.toArray()) {
                // J::text looks a value up by key, so a bare array item is wrapped in a one-entry
                // object to be converted like the other fields.
                const QJsonObject holder{{QStringLiteral("v"), item}};
                r.outcomes.append(J::text(holder, QStringLiteral("v")));
            }
        }
    }
    r.details = J::obj(body, QStringLiteral("details"));
    r.algorithm = J::text(r.details, QStringLiteral("algorithm"));
    r.note = J::text(body, QStringLiteral("note"));
    return r;
}

FairnessRecord FairnessRecord::failure(const QString& message) {
    FairnessRecord r;
    r.error = message;
    return r;
}
