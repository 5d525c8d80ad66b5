/*
 * Seals a byte array with AES-256-GCM under a key derived from a pass, and stores magic, salt, IV,
 * tag and ciphertext in that order. Reading cuts the file at the same offsets, gets the key from
 * the stored salt and returns the content only once the tag matches. Both directions first look in
 * a small process-wide list of derived keys, so repeated use of a file with the same pass skips
 * the slow derivation. That list and the derivation counter have no lock, so callers must not use
 * them from several threads at once.
 */
#include "engine/encrypted_file.h"

#include "engine/crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr char MAGIC[] = "MVEF1\n";
// Leaves out the literal's closing zero: 7 - 1 = 6 bytes.
constexpr int MAGIC_BYTES = sizeof(MAGIC) - 1;
constexpr int SALT_BYTES = 16;
constexpr int IV_BYTES = 12;
constexpr int TAG_BYTES = 16;
constexpr int KEY_BYTES = 32;
// 6 + 16 + 12 + 16 = 50, the offset where the ciphertext starts. A file of exactly 50 bytes holds
// empty content.
constexpr int HEADER_BYTES = MAGIC_BYTES + SALT_BYTES + IV_BYTES + TAG_BYTES;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Key bytes are wiped when they go out of scope.
struct Key {
    unsigned char bytes[KEY_BYTES] = {};
    // OPENSSL_cleanse is used because a plain memset just before destruction may be optimised
    // away.
    ~Key() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
};

struct ClearErrors {
    ~ClearErrors() { ERR_clear_error(); }
};

// The non-const data() detaches a shared array first, so writing through this pointer can't alter
// another copy.
unsigned char* u(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }
const unsigned char* u(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

// Counts attempts, including failed ones; forget_keys() does not reset it.
int g_derivations = 0;

// A derived key with what it was derived for; the pass only as a digest.
struct KnownKey {
    QString path;
    QByteArray pass_digest;
    QByteArray salt;
    Key key;
};
constexpr std::size_t MAX_KNOWN_KEYS = 4;

std::vector<KnownKey>& known_keys() {
    static std::vector<KnownKey> keys;
    return keys;
}

QByteArray pass_digest(const QString& pass) { return Crypto::sha256(pass.toUtf8()); }

// The key kept for the file and pass (and salt, when given).
const KnownKey* known_key(const QString& path, const QString& pass, const QByteArray* salt) {
    // Writing passes no salt, as any kept key for the file will do. Reading passes the file's own
    // salt, since the file may have been replaced by one sealed under another. The pointer goes
    // into the vector and is good only until the list next changes.
    const QByteArray digest = pass_digest(pass);
    for (const KnownKey& k : known_keys())
        if (k.path == path && k.pass_digest == digest && (!salt || k.salt == *salt)) return &k;
    return nullptr;
}

void remember_key(const QString& path, const QString& pass, const QByteArray& salt, const Key& key) {
    std::vector<KnownKey>& keys = known_keys();
    const QByteArray digest = pass_digest(pass);
    // One entry per path and pass: a new salt replaces the old one.
    std::erase_if(keys, [&](const KnownKey& k) { return k.path == path && k.pass_digest == digest; });
    // The entry added longest ago goes first, and lookups don't renew it. With four kept, a fifth
    // pushes out the first.
    if (keys.size() >= MAX_KNOWN_KEYS) keys.erase(keys.begin());
    KnownKey& k = keys.emplace_back();
    k.path = path;
    k.pass_digest = digest;
    k.salt = salt;
    std::copy(std::begin(key.bytes), std::end(key.bytes), k.key.bytes);
}

bool derive_key(const QString& pass, const QByteArray& salt, Key& key) {
    ++g_derivations;
    QByteArray secret = pass.toUtf8();
    const bool ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), u(salt), int(salt.size()),
                                      EncryptedFile::PBKDF2_ITERATIONS, EVP_sha256(), KEY_BYTES,
                                      key.bytes) == 1;
    // Wipes the UTF-8 copy made here; the caller's string is untouched.
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    return ok;
}

}  // namespace

bool EncryptedFile::write(const QString& path, const QByteArray& plain, const QString& pass) {
    ClearErrors clear_errors;
    // An empty pass would seal the file with a key anyone can derive.
    if (pass.isEmpty() || plain.size() > std::numeric_limits<int>::max() - HEADER_BYTES) return false;

    // Relative and absolute spellings of a path thus share one kept key.
    const QString where = QFileInfo(path).absoluteFilePath();
    QByteArray salt;
    Key key;
    if (const KnownKey* known = known_key(where, pass, nullptr)) {
        // Salt and key are taken together, because the file must carry the salt that yields its
        // key.
        salt = known->salt;
        std::copy(std::begin(known->key.bytes), std::end(known->key.bytes), key.bytes);
    } else {
        salt = Crypto::random_bytes(SALT_BYTES);
        if (salt.size() != SALT_BYTES || !derive_key(pass, salt, key)) return false;
        remember_key(where, pass, salt, key);
    }
    // A fresh IV for every write, also under a kept key.
    const QByteArray iv = Crypto::random_bytes(IV_BYTES);
    // Repeating an IV under one key would break GCM, so the write fails rather than go on without
    // a full random one.
    if (iv.size() != IV_BYTES) return false;

    const QByteArray header = QByteArray(MAGIC, MAGIC_BYTES);
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    // GCM adds no padding, so 1000 plain bytes give written = 1000 and tail = 0; the 16 extra
    // bytes are only room to spare.
    QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
    QByteArray tag(TAG_BYTES, Qt::Uninitialized);
    // The order below is fixed: cipher, IV length, then key and IV, then the magic, then the
    // content. A null output pointer marks the magic as authenticated but not encrypted, and the
    // tag exists only after the final call.
    int written = 0, tail = 0, aad_len = 0;
    // The magic is authenticated too, so the header can't be swapped.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, IV_BYTES, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, u(iv)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &aad_len, u(header), int(header.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(cipher), &written, u(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(cipher) + written, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES, tag.data()) != 1)
        return false;
    cipher.truncate(written + tail);

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the earlier file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Set before any content is written, so the data is never on disk under wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray body = header + salt + iv + tag + cipher;
    if (file.write(body) != body.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> EncryptedFile::read(const QString& path, const QString& pass) {
    ClearErrors clear_errors;
    if (pass.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    // The lower bound ensures the slices below have their full lengths; the upper one fits
    // OpenSSL's int sizes.
    if (data.size() < HEADER_BYTES || data.size() > std::numeric_limits<int>::max()) return std::nullopt;
    if (!data.startsWith(QByteArray(MAGIC, MAGIC_BYTES))) return std::nullopt;

    const QByteArray header = data.left(MAGIC_BYTES);
    const QByteArray salt = data.mid(MAGIC_BYTES, SALT_BYTES);
    const QByteArray iv = data.mid(MAGIC_BYTES + SALT_BYTES, IV_BYTES);
    QByteArray tag = data.mid(MAGIC_BYTES + SALT_BYTES + IV_BYTES, TAG_BYTES);
    const QByteArray cipher = data.mid(HEADER_BYTES);

    const QString where = QFileInfo(path).absoluteFilePath();
    Key key;
    // A wrong pass finds no entry here, so it costs a full derivation on each try.
    const KnownKey* known = known_key(where, pass, &salt);
    if (known) std::copy(std::begin(known->key.bytes), std::end(known->key.bytes), key.bytes);
    else if (!derive_key(pass, salt, key)) return std::nullopt;

    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    int written = 0, tail = 0, aad_len = 0;
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, IV_BYTES, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, u(iv)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &aad_len, u(header), int(header.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), u(plain), &written, u(cipher), int(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES, tag.data()) == 1 &&
        // The tag check happens here; nothing decrypted is returned before it passes.
        EVP_DecryptFinal_ex(ctx.get(), u(plain) + written, &tail) == 1;
    if (!ok) {
        // These bytes were decrypted but failed the check, so they are wiped before the buffer is
        // freed.
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return std::nullopt;
    }
    plain.truncate(written + tail);
    // Only a key that opened the file is kept.
    if (!known) remember_key(where, pass, salt, key);
    return plain;
}

// Destroying the entries runs ~Key, which wipes the key bytes. The next read or write derives
// again.
void EncryptedFile::forget_keys() { known_keys().clear(); }

int EncryptedFile::derivations() { return g_derivations; }
