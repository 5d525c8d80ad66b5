/*
 * Keeps the wallets in memory, keyed by username, with amounts in whole cents. After open() has
 * set the starting amount, post() is the one place that changes a balance, and it records the
 * matching transaction in the same call; set_balance() goes through it too. So the start plus the
 * signed amounts in the history equals the balance.
 */
#include "devserver/dev_wallets.h"

#include "core/iso_time.h"
#include "core/points.h"
#include "devserver/dev_random.h"

#include <QJsonArray>

// Opening a name that already has a wallet replaces it, history included. The starting amount
// itself is not recorded as a transaction.
void DevWallets::open(const QString& username, qint64 start_cents) {
    Wallet w;
    w.start = start_cents;
    w.balance = start_cents;
    _wallets.insert(username, w);
}

bool DevWallets::has(const QString& username) const {
    return _wallets.contains(username);
}

qint64 DevWallets::balance(const QString& username) const {
    const auto it = _wallets.constFind(username);
    return it == _wallets.cend() ? -1 : it->balance;
}

qint64 DevWallets::start_balance(const QString& username) const {
    const auto it = _wallets.constFind(username);
    return it == _wallets.cend() ? -1 : it->start;
}

int DevWallets::post(const QString& username, const QString& type, qint64 signed_cents,
                     const QJsonObject& metadata, qint64 now_ms) {
    auto it = _wallets.find(username);
    if (it == _wallets.end()) return 0;
    // The whole balance may be spent: with 500 held, -500 passes and leaves 0, while -501 is
    // refused.
    if (signed_cents < 0 && -signed_cents > it->balance) return 0;
    it->balance += signed_cents;
    Transaction tx;
    // One counter serves all wallets and starts at 1, so an id is never the 0 that reports a
    // refusal.
    tx.id = _next_id++;
    tx.uuid = DevRandom::uuid();
    tx.username = username;
    tx.type = type;
    tx.metadata = metadata;
    tx.created_ms = now_ms;
    tx.amount_cents = signed_cents < 0 ? -signed_cents : signed_cents;
    tx.credit = signed_cents >= 0;
    tx.balance_after_cents = it->balance;
    it->history.append(tx);
    return tx.id;
}

void DevWallets::set_balance(const QString& username, qint64 cents, qint64 now_ms) {
    const qint64 now = balance(username);
    if (now < 0 || now == cents) return;
    // Going from 500 to 300 posts -200. A negative target asks for more than the balance, so
    // post() refuses it and nothing changes.
    post(username, "ADMIN_ADJUSTMENT", cents - now, QJsonObject{{"note", "set by test"}}, now_ms);
}

QList<DevWallets::Transaction> DevWallets::transactions(const QString& username) const {
    QList<Transaction> out;
    const auto it = _wallets.constFind(username);
    if (it == _wallets.cend()) return out;
    out.reserve(it->history.size());
    for (auto t = it->history.crbegin(); t != it->history.crend(); ++t) out.append(*t);
    return out;
}

// The amount has no sign here; "direction" tells a debit from a credit.
QJsonObject DevWallets::to_json(const Transaction& tx) {
    const QJsonObject entry{
        {"amount", Points::to_api(tx.amount_cents)},
        {"direction", tx.credit ? "credit" : "debit"},
        {"balance_after", Points::to_api(tx.balance_after_cents)},
    };
    return QJsonObject{
        {"id", tx.id},
        {"uuid", tx.uuid},
        {"type", tx.type},
        {"metadata", tx.metadata},
        {"created_at", IsoTime::to_iso(tx.created_ms)},
        {"entries", QJsonArray{entry}},
    };
}
