/*
 * Keeps accounts by username and tokens by digest in memory, with the current time passed in by
 * the caller. Passwords are checked by hashing the attempt with the account's own salt, and tokens
 * are found by hashing the text presented. A token stays in the table after it stops working, so
 * check_token can tell why.
 */
#include "devserver/dev_accounts.h"

#include "core/iso_time.h"
#include "engine/crypto.h"

namespace {
constexpr int SALT_BYTES = 16;
}

QByteArray DevAccounts::digest(const QByteArray& salt, const QString& password) {
    return Crypto::sha256(salt + password.toUtf8());
}

QByteArray DevAccounts::token_key(const QString& token) {
    return Crypto::sha256(token.toUtf8());
}

void DevAccounts::add(const DevAccount& account) {
    Account a;
    a.config = account;
    // The stored copy loses the plain password; the digest below is taken from the caller's
    // record, which still has it.
    a.config.password.clear();
    a.id = int(_order.size()) + 1;
    a.salt = Crypto::random_bytes(SALT_BYTES);
    a.password_digest = digest(a.salt, account.password);
    // This test must come before the insert, or a new name would already be found and never reach
    // _order.
    if (!_accounts.contains(account.username)) _order.append(account.username);
    _accounts.insert(account.username, a);
}

bool DevAccounts::exists(const QString& username) const {
    return _accounts.contains(username);
}

QStringList DevAccounts::usernames() const {
    return _order;
}

QString DevAccounts::role(const QString& username) const {
    const auto it = _accounts.constFind(username);
    return it == _accounts.cend() ? QString() : it->config.role;
}

QJsonObject DevAccounts::user_record(const QString& username) const {
    const auto it = _accounts.constFind(username);
    if (it == _accounts.cend()) return {};
    QJsonObject o{
        {"id", it->id},
        {"username", it->config.username},
        {"name", it->config.name.isEmpty() ? it->config.username : it->config.name},
        {"role", it->config.role},
        {"status", "active"},
    };
    // The time starts at -1, so the field is null until note_login runs.
    o.insert("last_login_at",
             it->last_login_ms >= 0 ? QJsonValue(IsoTime::to_iso(it->last_login_ms)) : QJsonValue());
    return o;
}

bool DevAccounts::check_password(const QString& username, const QString& password) const {
    const auto it = _accounts.constFind(username);
    if (it == _accounts.cend()) return false;
    return digest(it->salt, password) == it->password_digest;
}

void DevAccounts::set_password(const QString& username, const QString& password) {
    auto it = _accounts.find(username);
    if (it == _accounts.end()) return;
    // A new salt changes the digest even when the password stays the same. Tokens already issued
    // are not touched.
    it->salt = Crypto::random_bytes(SALT_BYTES);
    it->password_digest = digest(it->salt, password);
}

void DevAccounts::note_login(const QString& username, qint64 now_ms) {
    auto it = _accounts.find(username);
    if (it != _accounts.end()) it->last_login_ms = now_ms;
}

QString DevAccounts::issue_token(const QString& username, qint64 now_ms, qint64 ttl_ms) {
    const QByteArray raw = Crypto::random_bytes(TOKEN_BYTES);
    // A short result from the random source gives an empty token and stores nothing, so callers
    // must treat empty as failure.
    if (raw.size() != TOKEN_BYTES) return {};
    const QString token = QString::fromLatin1(raw.toHex());
    _tokens.insert(token_key(token), Token{username, now_ms + ttl_ms, TokenState::Valid});
    return token;
}

DevAccounts::TokenState DevAccounts::check_token(const QString& token, qint64 now_ms,
                                                 QString* username) const {
    if (token.isEmpty()) return TokenState::Unknown;
    const auto it = _tokens.constFind(token_key(token));
    if (it == _tokens.cend()) return TokenState::Unknown;
    // The recorded reason is tested before the time, so a token ended by a sign-in elsewhere still
    // says so after its expiry.
    if (it->ended != TokenState::Valid) return it->ended;
    // The expiry moment itself is too late: issued at 1000 for 500 ms, a token works at 1499 and
    // not at 1500.
    if (now_ms >= it->expires_ms) return TokenState::Expired;
    if (username) *username = it->username;
    return TokenState::Valid;
}

void DevAccounts::end_token(const QString& token) {
    auto it = _tokens.find(token_key(token));
    // The first reason sticks; ending a token again does not overwrite it.
    if (it != _tokens.end() && it->ended == TokenState::Valid) it->ended = TokenState::Ended;
}

void DevAccounts::end_all_tokens(const QString& username, bool elsewhere) {
    for (auto& t : _tokens) {
        if (t.username == username && t.ended == TokenState::Valid)
            t.ended = elsewhere ? TokenState::SignedInElsewhere : TokenState::Ended;
    }
}

void DevAccounts::expire_all_tokens(const QString& username) {
    for (auto& t : _tokens) {
        // Zero puts the expiry in the past for any real clock time, while tokens already ended
        // keep reporting their own reason.
        if (t.username == username) t.expires_ms = 0;
    }
}
