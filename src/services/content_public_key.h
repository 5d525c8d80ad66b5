#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The public keys trusted to sign content packs, by key id. They are a
// setting of the deployment, never built in: the packaged environment's
// "content" section lists them as "trusted_keys", each "<key id>:<Base64 of
// the key's DER SubjectPublicKeyInfo>", separated by spaces. Without it no
// pack is trusted.
class ContentPublicKey {
public:
    ContentPublicKey() = delete;

    using Keys = QMap<QString, QByteArray>;  // key id -> PEM text

    static inline const QString SECTION = QStringLiteral("content");
    static inline const QString SETTING = QStringLiteral("trusted_keys");

    // The keys of the running deployment (empty without AppConfig).
    static Keys keys();
    // The keys a "trusted_keys" text lists; malformed items are left out.
    static Keys parse(const QString& text);
    // A DER SubjectPublicKeyInfo as a PEM block.
    static QByteArray pem(const QByteArray& der);
};
