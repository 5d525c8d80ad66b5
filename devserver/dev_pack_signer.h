#pragma once

#include <QByteArray>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

// The local server's content-signing key: an RSA key pair made when the
// server starts (or read from a PEM file), signing manifests with
// RSASSA-PKCS1-v1_5 over SHA-256. Never built in.
class DevPackSigner {
public:
    static constexpr int KEY_BITS = 3072;

    // A fresh key pair; null on failure.
    static std::shared_ptr<DevPackSigner> generate(int bits = KEY_BITS);
    // A PEM private key (PKCS#8 or traditional); null when it is not an RSA key.
    static std::shared_ptr<DevPackSigner> from_pem(const QByteArray& private_pem);

    explicit DevPackSigner(EVP_PKEY* key);
    ~DevPackSigner();
    DevPackSigner(const DevPackSigner&) = delete;
    DevPackSigner& operator=(const DevPackSigner&) = delete;

    QByteArray sign(const QByteArray& data) const;  // empty on failure
    QByteArray public_pem() const;
    QByteArray public_der() const;  // SubjectPublicKeyInfo
    QByteArray private_pem() const;

private:
    EVP_PKEY* _key;
};
