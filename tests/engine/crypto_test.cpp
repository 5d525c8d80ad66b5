/*
 * Checks the hashing, keyed hashing, random bytes and RSA signature checks. Hashes are compared
 * with fixed digests. For signatures the tests make fresh keys and sign with OpenSSL directly, so
 * the verifier is measured against an independent signer. One genuine signature must pass first;
 * then the data, the signature or the key is changed one at a time, so each refusal has a single
 * cause.
 */
#include "engine/crypto.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct KeyPair {
    QByteArray public_pem;
    // Owns the key. A function pointer deleter has to be given even while the pointer is null.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};

KeyPair make_key(const char* type, unsigned bits = 2048) {
    KeyPair pair;
    // Zero bits selects the call without a size argument, which Ed25519 needs because its key size
    // is fixed.
    pair.key.reset(bits ? EVP_PKEY_Q_keygen(nullptr, nullptr, type, size_t(bits))
                        : EVP_PKEY_Q_keygen(nullptr, nullptr, type));
    if (!pair.key) return pair;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, pair.key.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory inside the BIO, so the bytes are copied before it is
    // freed.
    pair.public_pem = QByteArray(data, int(size));
    BIO_free(bio);
    return pair;
}

QByteArray sign_sha256(EVP_PKEY* key, const QByteArray& data) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    // The first EVP_DigestSign has no buffer and only reports the largest possible size. The
    // second writes the signature and sets the real size, to which the array is then cut. If setup
    // fails, the result stays empty.
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size, in, size_t(data.size())) == 1) {
        signature.resize(qsizetype(size));
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size, in, size_t(data.size()));
        signature.resize(qsizetype(size));
    }
    EVP_MD_CTX_free(ctx);
    return signature;
}

}  // namespace

TEST(Crypto, Sha256KnownVectors) {
    EXPECT_EQ(Crypto::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::sha256_hex(QByteArray()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // These 56 bytes do not fit one 64-byte block once padding is added: 56 + 1 + 8 = 65, so a
    // second block is hashed.
    EXPECT_EQ(Crypto::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Crypto::sha256(QByteArray(1'000'000, 'a')).toHex(),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Crypto, HmacSha256KnownVectors) {
    // RFC 4231 test cases 1 and 2.
    EXPECT_EQ(Crypto::hmac_sha256(QByteArray(20, '\x0b'), "Hi There").toHex(),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Crypto::hmac_sha256("Jefe", "what do ya want for nothing?").toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Crypto::hmac_sha256(QByteArray(), QByteArray()).toHex(),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Crypto, RandomBytes) {
    EXPECT_TRUE(Crypto::random_bytes(0).isEmpty());
    EXPECT_TRUE(Crypto::random_bytes(-3).isEmpty());
    const QByteArray a = Crypto::random_bytes(32);
    const QByteArray b = Crypto::random_bytes(32);
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
}

TEST(Crypto, RsaVerifySha256) {
    const KeyPair rsa = make_key("RSA");
    ASSERT_FALSE(rsa.public_pem.isEmpty());
    const QByteArray manifest = R"({"game":"wheel12","files":[]})";
    const QByteArray signature = sign_sha256(rsa.key.get(), manifest);
    ASSERT_FALSE(signature.isEmpty());

    EXPECT_TRUE(Crypto::rsa_verify_sha256(rsa.public_pem, manifest, signature));

    QByteArray altered = manifest;
    altered[3] = 'G';
    EXPECT_FALSE(Crypto::rsa_verify_sha256(rsa.public_pem, altered, signature));
    QByteArray bad_signature = signature;
    // Flips one bit and keeps the length, so the refusal comes from the content; the next check
    // shortens the signature instead.
    bad_signature[10] = char(bad_signature[10] ^ 1);
    EXPECT_FALSE(Crypto::rsa_verify_sha256(rsa.public_pem, manifest, bad_signature));
    EXPECT_FALSE(Crypto::rsa_verify_sha256(rsa.public_pem, manifest, signature.left(signature.size() - 1)));
    EXPECT_FALSE(Crypto::rsa_verify_sha256(rsa.public_pem, manifest, QByteArray()));

    const KeyPair other = make_key("RSA");
    EXPECT_FALSE(Crypto::rsa_verify_sha256(other.public_pem, manifest, signature));
    EXPECT_FALSE(Crypto::rsa_verify_sha256("not a key", manifest, signature));
    EXPECT_FALSE(Crypto::rsa_verify_sha256(QByteArray(), manifest, signature));
    QByteArray broken_pem = rsa.public_pem;
    // Index 40 lies past the 27 characters of the header line, inside the base64 text. The
    // replacement always differs from the old character and is still valid base64, so the damage
    // is in the decoded key.
    broken_pem[40] = broken_pem[40] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Crypto::rsa_verify_sha256(broken_pem, manifest, signature));
}

TEST(Crypto, RsaVerifyRefusesOtherKeyTypes) {
    // An Ed25519 signature is valid for its own key, but this check is RSA only.
    const KeyPair ed = make_key("ED25519", 0);
    ASSERT_FALSE(ed.public_pem.isEmpty());
    const QByteArray data = "payload";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char sig[64];
    size_t size = sizeof(sig);
    // No digest is named because Ed25519 does its own hashing and OpenSSL refuses one here.
    ASSERT_EQ(EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, ed.key.get()), 1);
    ASSERT_EQ(EVP_DigestSign(ctx, sig, &size, reinterpret_cast<const unsigned char*>(data.constData()),
                             size_t(data.size())),
              1);
    EVP_MD_CTX_free(ctx);
    EXPECT_FALSE(Crypto::rsa_verify_sha256(ed.public_pem, data, QByteArray(reinterpret_cast<char*>(sig), int(size))));
}
