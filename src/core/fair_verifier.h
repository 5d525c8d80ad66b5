#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"

#include <QJsonObject>
#include <QString>

// The generic device check of a round: the revealed seed against its
// commitment, and the outcome re-derived as an index into the outcome list
// the server published for the round.
class FairVerifier {
public:
    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed after the result is published.");
    static inline const QString NOT_FAIR_MODE =
        QStringLiteral("This round did not use Fair mode, so the result cannot be re-derived on the device.");
    static inline const QString NO_OUTCOMES = QStringLiteral("The server did not publish the outcome list for this round.");

    static bool commitment_ok(const QString& server_seed_hash, const QString& server_seed_reveal);
    static qint64 derive_index(const QString& server_seed, const QString& client_seed, qint64 nonce, qint64 n);
    static FairnessCheck verify(const FairnessRecord& record);
    // Outcomes compare as text; whole JSON numbers without a fraction.
    static QString outcome_text(const QJsonValue& value);
};
