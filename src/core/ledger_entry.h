#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One bet in a game's ledger, by its idempotency key.
struct LedgerEntry {
    static inline const QString SENDING = QStringLiteral("sending");
    static inline const QString ACCEPTED = QStringLiteral("accepted");
    static inline const QString UNKNOWN = QStringLiteral("unknown");
    static inline const QString REJECTED = QStringLiteral("rejected");

    QString key;
    QString game;
    QString round_uuid;
    qint64 round_number = 0;
    QString spot;
    qint64 cents = 0;
    // "sending", "accepted", "unknown", a final state or any other server status.
    QString state;
    QString bet_uuid;
    // Stake included; 0 until settled.
    qint64 payout_cents = 0;
    QString message;
    // The request body while the bet may still have to be sent.
    QJsonObject payload;
    // Unix seconds when the intent was recorded; 0 when first learned from the server.
    qint64 sent_at = 0;
    // The settlement's winning number as sent; undefined until settled.
    QJsonValue winning_number = QJsonValue::Undefined;

    bool is_empty() const { return key.isEmpty() && state.isEmpty(); }
    bool is_final() const;
    // Sent from here with no known outcome: blocks its round, is reconciled.
    bool is_unknown() const { return state == SENDING || state == UNKNOWN; }
    bool has_winning_number() const { return !winning_number.isUndefined(); }

    static bool is_final_state(const QString& state);

    bool operator==(const LedgerEntry&) const = default;

    QJsonObject to_json() const;
    // Lenient: texts and numbers of the wrong type read as empty and 0.
    static LedgerEntry from_json(const QJsonObject& o);
};
