#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A round's fairness record as the server published it, read once from the
// reply: the commitment and its reveal, the seeds, the outcome and its mode,
// the outcome list of the generic check, and the game's own details.
struct FairnessRecord {
    // The round the record is of, 0 when the reply does not say.
    qint64 round_number = 0;
    // "winner_mode" as text; the round was drawn from the seeds when "fair".
    QString winner_mode;
    bool has_winner_mode = false;
    // The server's outcome as text (a JSON number 7 reads "7").
    QString winning_outcome;
    bool has_winning_outcome = false;
    // The published SHA-256 commitment, hexadecimal as sent.
    QString server_seed_hash;
    // The seed as text once revealed; empty before.
    QString server_seed_reveal;
    // The reply names a reveal (not absent, not null), even an empty one.
    bool has_reveal = false;
    QString client_seed;
    qint64 nonce = 0;
    // The nonce as sent, for showing.
    QString nonce_text;
    // "verification"."outcomes" as texts, in the order the derivation
    // indexes them; empty when not published.
    QStringList outcomes;
    // The game's own derivation details (empty when not an object).
    QJsonObject details;
    // "details"."algorithm"; empty when absent.
    QString algorithm;
    QString note;
    // Why the record could not be fetched; empty when it was.
    QString error;

    bool revealed() const { return !server_seed_reveal.isEmpty(); }
    bool failed() const { return !error.isEmpty(); }

    static FairnessRecord parse(const QJsonObject& body);
    static FairnessRecord failure(const QString& message);
};
