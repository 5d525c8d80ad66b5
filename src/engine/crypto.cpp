/*
 * Wraps OpenSSL's digest, MAC, random and RSA calls behind functions that keep no state between
 * calls. Failure shows as an empty array or false, so callers test the size or the result. OpenSSL
 * objects sit in unique_ptrs, which frees them on every early return, and the RSA checks empty
 * OpenSSL's error queue as they leave.
 */
#include "engine/crypto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <limits>
#include <memory>

namespace {

// The free function is a template argument, so the deleter holds no data and one template serves
// the three handle types.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;

const unsigned char* bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

constexpr int SHA256_BYTES = 32;

}  // namespace

QByteArray Crypto::sha256(const QByteArray& data) {
    QByteArray digest(SHA256_BYTES, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char*>(digest.data()),
                   &length, EVP_sha256(), nullptr) != 1 ||
        length != SHA256_BYTES)
        return QByteArray();
    return digest;
}

// Gives 64 lowercase hex digits, or an empty string when the digest failed.
QString Crypto::sha256_hex(const QByteArray& data) {
    return QString::fromLatin1(sha256(data).toHex());
}

QByteArray Crypto::hmac_sha256(const QByteArray& key, const QByteArray& data) {
    QByteArray mac(SHA256_BYTES, Qt::Uninitialized);
    size_t length = 0;
    // EVP_Q_mac returns a pointer to the output or null, not 1, so the test differs from the one
    // in sha256.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, bytes(key), size_t(key.size()), bytes(data),
                   size_t(data.size()), reinterpret_cast<unsigned char*>(mac.data()), size_t(mac.size()),
                   &length) ||
        length != SHA256_BYTES)
        return QByteArray();
    return mac;
}

QByteArray Crypto::random_bytes(int count) {
    // A count of zero or less gives the same empty array as a failure.
    if (count <= 0) return QByteArray();
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) return QByteArray();
    return out;
}

bool Crypto::rsa_public_key_loads(const QByteArray& public_key_pem) {
    if (public_key_pem.isEmpty() || public_key_pem.size() > std::numeric_limits<int>::max()) return false;
    // Declared before the handles, so it is destroyed after them and also clears errors raised
    // while they are freed.
    struct ClearErrors {
        ~ClearErrors() { ERR_clear_error(); }
    } clear_errors;
    // The BIO reads the caller's bytes in place and takes an int length, hence the size limit
    // above.
    BioPtr bio(BIO_new_mem_buf(public_key_pem.constData(), int(public_key_pem.size())));
    if (!bio) return false;
    PkeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // The PEM reader accepts other key types too, such as EC, so the type is checked separately.
    return key && EVP_PKEY_is_a(key.get(), "RSA");
}

bool Crypto::rsa_verify_sha256(const QByteArray& public_key_pem, const QByteArray& data,
                               const QByteArray& signature) {
    if (public_key_pem.isEmpty() || signature.isEmpty()) return false;
    // A rejected key or signature must not leave errors queued for later calls.
    struct ClearErrors {
        ~ClearErrors() { ERR_clear_error(); }
    } clear_errors;
    if (public_key_pem.size() > std::numeric_limits<int>::max()) return false;

    BioPtr bio(BIO_new_mem_buf(public_key_pem.constData(), int(public_key_pem.size())));
    if (!bio) return false;
    PkeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA")) return false;

    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx) return false;
    EVP_PKEY_CTX* pctx = nullptr;  // owned by ctx
    // This call fills in pctx, so the padding can be set only after it.
    if (EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key.get()) != 1) return false;
    if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0) return false;
    // A mismatch returns 0 and an error may be negative, so only exactly 1 counts as verified.
    return EVP_DigestVerify(ctx.get(), bytes(signature), size_t(signature.size()), bytes(data),
                            size_t(data.size())) == 1;
}
