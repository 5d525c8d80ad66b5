#pragma once

#include "devserver/dev_account.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// Accounts, passwords and bearer tokens. Passwords are kept only as salted
// SHA-256 digests and tokens only as digests, so a dump of the server's
// memory holds neither.
class DevAccounts {
public:
    // Why a token no longer works.
    enum class TokenState { Valid, Unknown, Expired, Ended, SignedInElsewhere };

    static constexpr int TOKEN_BYTES = 32;

    void add(const DevAccount& account);
    bool exists(const QString& username) const;
    QStringList usernames() const;
    QString role(const QString& username) const;

    // The user record the app reads ("id", "username", "name", "role", "status", "last_login_at").
    QJsonObject user_record(const QString& username) const;

    bool check_password(const QString& username, const QString& password) const;
    void set_password(const QString& username, const QString& password);
    void note_login(const QString& username, qint64 now_ms);

    // A fresh random token for the user, valid for ttl_ms.
    QString issue_token(const QString& username, qint64 now_ms, qint64 ttl_ms);
    // The token's owner in *username when it is valid.
    TokenState check_token(const QString& token, qint64 now_ms, QString* username) const;
    void end_token(const QString& token);
    // Ends every token of the user; `elsewhere` marks them as ended by a
    // sign-in on another device.
    void end_all_tokens(const QString& username, bool elsewhere = false);
    void expire_all_tokens(const QString& username);

private:
    struct Account {
        DevAccount config;
        int id = 0;
        QByteArray salt;
        QByteArray password_digest;
        qint64 last_login_ms = -1;
    };
    struct Token {
        QString username;
        qint64 expires_ms = 0;
        TokenState ended = TokenState::Valid;
    };
    static QByteArray digest(const QByteArray& salt, const QString& password);
    static QByteArray token_key(const QString& token);

    QHash<QString, Account> _accounts;  // by username
    QList<QString> _order;
    QHash<QByteArray, Token> _tokens;   // by digest of the token
};
