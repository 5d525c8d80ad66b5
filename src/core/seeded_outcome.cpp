/*
 * Turns seeds into numbers by hashing text and reading the digests. index() hashes the seeds to a
 * base, walks numbered blocks made from it, and reduces the first accepted word modulo n;
 * list_index() instead hashes the base once more and reduces its first 8 bytes. Nothing is stored
 * between calls, so equal inputs give equal results.
 */
#include "core/seeded_outcome.h"

#include "engine/crypto.h"

namespace {
constexpr quint64 WORD_SPACE = quint64(1) << 32;
constexpr int WORDS_PER_BLOCK = 8;
constexpr int LIST_INDEX_BYTES = 8;
}  // namespace

QString SeededOutcome::base(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const QString text = server_seed + ':' + client_seed + ':' + QString::number(nonce);
    return Crypto::sha256_hex(text.toUtf8());
}

quint64 SeededOutcome::limit(qint64 n) {
    if (n < 1 || quint64(n) > WORD_SPACE) return 0;
    // For n = 6 this is 715827882 * 6 = 4294967292, so the top four word values are rejected and
    // each remainder is equally frequent.
    return (WORD_SPACE / quint64(n)) * quint64(n);
}

QList<SeededOutcome::Word> SeededOutcome::accepted_words(const QString& base,
                                                         const QString& game_word, qint64 n,
                                                         int count) {
    const QByteArray prefix = (base + ':' + game_word + ':').toUtf8();
    // The capture by reference holds because the walk finishes before prefix goes out of scope.
    return accepted_words([&prefix](int block) { return Crypto::sha256(prefix + QByteArray::number(block)); },
                          n, count);
}

QList<SeededOutcome::Word> SeededOutcome::accepted_words(const std::function<QByteArray(int)>& block_digest,
                                                         qint64 n, int count) {
    QList<Word> out;
    const quint64 bound = limit(n);
    if (bound == 0 || count < 1) return out;
    // Unbounded in principle; a whole block is rejected only when all eight
    // words fall in the top 2^32 - bound values.
    for (int block = 0; out.size() < count; ++block) {
        const QByteArray digest = block_digest(block);
        // A wrong-sized digest drops the words already accepted too, so a caller never gets a
        // partial list.
        if (digest.size() != WORDS_PER_BLOCK * 4) return {};
        const auto* d = reinterpret_cast<const unsigned char*>(digest.constData());
        for (int i = 0; i < WORDS_PER_BLOCK && out.size() < count; ++i) {
            // Big-endian: the digest's first byte is the word's highest.
            const quint32 w = (quint32(d[4 * i]) << 24) | (quint32(d[4 * i + 1]) << 16) |
                              (quint32(d[4 * i + 2]) << 8) | quint32(d[4 * i + 3]);
            if (w < bound) out.append(Word{w, block, i});
        }
    }
    return out;
}

qint64 SeededOutcome::index(const QString& server_seed, const QString& client_seed, qint64 nonce,
                            const QString& game_word, qint64 n) {
    const QList<Word> words = accepted_words(base(server_seed, client_seed, nonce), game_word, n, 1);
    if (words.isEmpty()) return -1;
    return qint64(words.first().value % quint64(n));
}

qint64 SeededOutcome::list_index(const QString& server_seed, const QString& client_seed,
                                 qint64 nonce, qint64 n) {
    if (n <= 0) return 0;
    const QByteArray hex = base(server_seed, client_seed, nonce).toLatin1();
    // The second hash is over the 64 hex characters, not the 32 raw bytes.
    const QByteArray digest = Crypto::sha256(hex);
    if (digest.size() < LIST_INDEX_BYTES) return 0;
    // Byte by byte, so the 64-bit prefix never overflows.
    const quint64 m = quint64(n);
    quint64 r = 0;
    for (int i = 0; i < LIST_INDEX_BYTES; ++i) {
        const quint64 byte = quint8(digest[i]);
        // r stays below n, yet r * 256 can pass 64 bits for a large n, hence the 128-bit step.
        // With n = 10, bytes 1 and 2 give 1, then 258 mod 10 = 8.
        r = static_cast<quint64>((static_cast<unsigned __int128>(r) * 256 + byte) % m);
    }
    return qint64(r);
}
