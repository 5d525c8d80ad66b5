/*
 * Derives a revealed round's outcome again from its seeds and compares it with the server's.
 * verify() stops at the first condition that fails and gives its reason; only a record that passes
 * them all is marked available.
 */
#include "core/fair_verifier.h"

#include "core/j.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QJsonArray>

bool FairVerifier::commitment_ok(const QString& server_seed_hash, const QString& server_seed_reveal) {
    if (server_seed_hash.isEmpty() || server_seed_reveal.isEmpty()) return false;
    // Hashes the seed's text as UTF-8, not bytes decoded from it; lowering both sides makes the
    // case of the hex digits irrelevant.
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

FairnessCheck FairVerifier::verify(const FairnessRecord& record) {
    FairnessCheck check;
    if (!record.revealed()) {
        check.reason = NOT_REVEALED;
        return check;
    }
    // Set before the mode and outcome checks, so those early returns still report it.
    check.commitment_ok = commitment_ok(record.server_seed_hash, record.server_seed_reveal);
    if (record.winner_mode != QLatin1String("fair")) {
        check.reason = NOT_FAIR_MODE;
        return check;
    }
    if (record.outcomes.isEmpty()) {
        check.reason = NO_OUTCOMES;
        return check;
    }
    // The list is known to be non-empty here, so there is an entry to pick.
    const qint64 index =
        derive_index(record.server_seed_reveal, record.client_seed, record.nonce, record.outcomes.size());
    check.available = true;
    check.derived_outcome = record.outcomes.at(index);
    check.matches_server = check.commitment_ok && check.derived_outcome == record.winning_outcome;
    return check;
}
