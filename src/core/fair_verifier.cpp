#include "core/fair_verifier.h"

#include "core/j.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QJsonArray>

bool FairVerifier::commitment_ok(const QString& server_seed_hash, const QString& server_seed_reveal) {
    if (server_seed_hash.isEmpty() || server_seed_reveal.isEmpty()) return false;
    return Crypto::sha256_hex(server_seed_reveal.toUtf8()).toLower() == server_seed_hash.toLower();
}

qint64 FairVerifier::derive_index(const QString& server_seed, const QString& client_seed, qint64 nonce, qint64 n) {
    return SeededOutcome::list_index(server_seed, client_seed, nonce, n);
}

QString FairVerifier::outcome_text(const QJsonValue& value) {
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), value);
    return J::text(holder, QStringLiteral("v"));
}

FairnessCheck FairVerifier::verify(const QJsonObject& record) {
    FairnessCheck check;
    const QJsonValue reveal_v = record.value(QStringLiteral("server_seed_reveal"));
    if (!reveal_v.isString() || reveal_v.toString().isEmpty()) {
        check.reason = NOT_REVEALED;
        return check;
    }
    const QString reveal = reveal_v.toString();
    check.commitment_ok = commitment_ok(J::text(record, QStringLiteral("server_seed_hash")), reveal);
    if (J::text(record, QStringLiteral("winner_mode")) != QLatin1String("fair")) {
        check.reason = NOT_FAIR_MODE;
        return check;
    }
    const QJsonValue verification = record.value(QStringLiteral("verification"));
    const QJsonValue outcomes_v = verification.toObject().value(QStringLiteral("outcomes"));
    if (!verification.isObject() || !outcomes_v.isArray() || outcomes_v.toArray().isEmpty()) {
        check.reason = NO_OUTCOMES;
        return check;
    }
    const QJsonArray outcomes = outcomes_v.toArray();
    const qint64 index = derive_index(reveal, J::text(record, QStringLiteral("client_seed")),
                                      J::num(record, QStringLiteral("nonce")), outcomes.size());
    check.available = true;
    check.derived_outcome = outcome_text(outcomes.at(index));
    check.matches_server =
        check.commitment_ok && check.derived_outcome == outcome_text(record.value(QStringLiteral("winning_outcome")));
    return check;
}
