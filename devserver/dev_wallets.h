#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// Every player's points and the transactions that moved them. A balance only
// ever changes through a transaction, so a wallet's history always adds up.
class DevWallets {
public:
    struct Transaction {
        int id = 0;
        QString uuid;
        QString username;
        QString type;  // "BET", "WIN", "REFUND", "VOID", "GULLAK_REWARD", "FREE_GRANT", "ADMIN_ADJUSTMENT"
        QJsonObject metadata;
        qint64 created_ms = 0;
        qint64 amount_cents = 0;  // always >= 0
        bool credit = true;
        qint64 balance_after_cents = 0;
    };

    void open(const QString& username, qint64 start_cents);
    bool has(const QString& username) const;
    qint64 balance(const QString& username) const;  // -1 for an unknown wallet
    qint64 start_balance(const QString& username) const;

    // Credits (amount > 0) or debits (amount < 0) the wallet. A debit larger than
    // the balance is refused and changes nothing. Returns the transaction id or 0.
    int post(const QString& username, const QString& type, qint64 signed_cents,
             const QJsonObject& metadata, qint64 now_ms);
    // Brings the balance to `cents` with one adjustment transaction.
    void set_balance(const QString& username, qint64 cents, qint64 now_ms);

    // Newest first.
    QList<Transaction> transactions(const QString& username) const;
    static QJsonObject to_json(const Transaction& tx);

private:
    struct Wallet {
        qint64 start = 0;
        qint64 balance = 0;
        QList<Transaction> history;  // oldest first
    };
    QHash<QString, Wallet> _wallets;
    int _next_id = 1;
};
