/*
 * Holds one RSA key pair, signs data with it and exports it as PEM or DER. A signer comes from
 * generate or from_pem, both of which return null instead of a signer without a key, so the other
 * methods can use the key unchecked. Failures show as empty byte arrays.
 */
#include "devserver/dev_pack_signer.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <limits>

namespace {

// Copies the bytes, because the buffer belongs to the BIO and goes away with it.
QByteArray bio_text(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? QByteArray(data, n) : QByteArray();
}

}  // namespace

std::shared_ptr<DevPackSigner> DevPackSigner::generate(int bits) {
    EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
    // Empties the thread's OpenSSL error queue, so a failure here is not mistaken for one in a
    // later, unrelated call.
    ERR_clear_error();
    return key ? std::make_shared<DevPackSigner>(key) : nullptr;
}

std::shared_ptr<DevPackSigner> DevPackSigner::from_pem(const QByteArray& private_pem) {
    if (private_pem.isEmpty() || private_pem.size() > std::numeric_limits<int>::max()) return nullptr;
    // The BIO reads straight from the caller's bytes without copying, so private_pem has to
    // outlive it.
    BIO* bio = BIO_new_mem_buf(private_pem.constData(), int(private_pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    ERR_clear_error();
    // PEM can hold other key types, such as EC, which the RSA padding in sign would not accept.
    if (key && !EVP_PKEY_is_a(key, "RSA")) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return key ? std::make_shared<DevPackSigner>(key) : nullptr;
}

// Takes ownership of the key: the destructor frees it, so the caller must not.
DevPackSigner::DevPackSigner(EVP_PKEY* key) : _key(key) {}

DevPackSigner::~DevPackSigner() { EVP_PKEY_free(_key); }

QByteArray DevPackSigner::sign(const QByteArray& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Belongs to ctx once EVP_DigestSignInit has set it, and is freed along with it.
    EVP_PKEY_CTX* pctx = nullptr;
    QByteArray out;
    size_t length = 0;
    if (ctx && EVP_DigestSignInit(ctx, &pctx, EVP_sha256(), nullptr, _key) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) > 0 &&
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.constData()),
                       size_t(data.size())) == 1) {
        // The call with a null buffer gave the largest possible length, 384 bytes for a 3072-bit
        // key; the second call sets the length really written.
        out.resize(qsizetype(length));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                           reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1)
            out.resize(qsizetype(length));
        else
            out.clear();
    }
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    return out;
}

QByteArray DevPackSigner::public_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray out;
    if (bio && PEM_write_bio_PUBKEY(bio, _key) == 1) out = bio_text(bio);
    BIO_free(bio);
    return out;
}

QByteArray DevPackSigner::public_der() const {
    unsigned char* der = nullptr;
    // Given a null pointer, OpenSSL allocates the buffer itself, hence the OPENSSL_free below.
    const int n = i2d_PUBKEY(_key, &der);
    QByteArray out = n > 0 ? QByteArray(reinterpret_cast<const char*>(der), n) : QByteArray();
    OPENSSL_free(der);
    return out;
}

QByteArray DevPackSigner::private_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray out;
    // The null cipher writes the key unencrypted, so from_pem can read it back without a
    // passphrase.
    if (bio && PEM_write_bio_PrivateKey(bio, _key, nullptr, nullptr, 0, nullptr, nullptr) == 1) out = bio_text(bio);
    BIO_free(bio);
    return out;
}
