#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One bet in a game's ledger, by its idempotency key.
struct LedgerEntry {
    // OTHER is a status the server reports that this app does not know; its
    // text is kept in other_state and written back as it came.
    enum class State { NONE, SENDING, ACCEPTED, UNKNOWN, REJECTED, WON, LOST, VOID, REFUNDED, REVERSED, OTHER };

    QString key;
    QString game;
    QString round_uuid;
    qint64 round_number = 0;
    QString spot;
    qint64 cents = 0;
    State state = State::NONE;
    QString other_state;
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

    bool is_empty() const { return key.isEmpty() && state == State::NONE; }
    bool is_final() const { return is_final_state(state); }
    // Sent from here with no known outcome: blocks its round, is reconciled.
    bool is_unknown() const { return state == State::SENDING || state == State::UNKNOWN; }
    bool has_winning_number() const { return !winning_number.isUndefined(); }

    // The state as the file and the server write it: "sending", "accepted",
    // "unknown", a final state or the server's own status.
    QString state_text() const;
    void set_state_text(const QString& text);
    // The named state of a text; OTHER for a text it does not name, NONE for empty.
    static State state_of(const QString& text);
    // The text of a named state; empty for NONE and OTHER.
    static QString text_of(State state);

    static bool is_final_state(const QString& state);
    static bool is_final_state(State state);

    bool operator==(const LedgerEntry&) const = default;

    QJsonObject to_json() const;
    // Appends the compact text of to_json() as JsonText writes it, without
    // building the object.
    void append_json_text(QByteArray& out) const;
    // Lenient: texts and numbers of the wrong type read as empty and 0.
    static LedgerEntry from_json(const QJsonObject& o);
};
