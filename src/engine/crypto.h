#pragma once

#include <QByteArray>
#include <QString>

// SHA-256, secure random bytes and RSA-SHA256 signature checks (OpenSSL).
class Crypto {
public:
    static QByteArray sha256(const QByteArray& data);
    static QString sha256_hex(const QByteArray& data);
    static QByteArray hmac_sha256(const QByteArray& key, const QByteArray& data);
    // Cryptographically secure; empty only if the system source fails.
    static QByteArray random_bytes(int count);
    // True when the PEM text holds an RSA public key that loads.
    static bool rsa_public_key_loads(const QByteArray& public_key_pem);
    // PEM public key; signature over SHA-256 of data (PKCS#1 v1.5).
    static bool rsa_verify_sha256(const QByteArray& public_key_pem, const QByteArray& data,
                                  const QByteArray& signature);
};
