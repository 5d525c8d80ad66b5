#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The two seeded derivations by which a round's outcome follows from its
// revealed server seed, the client seed and the nonce. The game server draws
// with them and the app re-derives with them, so both sides share this code;
// golden vectors made outside C++ pin it down.
class SeededOutcome {
public:
    // One accepted 32-bit word of a block stream and where it was found.
    struct Word {
        quint32 value = 0;
        int block = 0;  // block number b of "<base>:<game word>:<b>"
        int word = 0;   // 0..7 within that block's digest
    };

    // Lower-case hex SHA-256 of "<server seed>:<client seed>:<nonce>".
    static QString base(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // Words at or above this are rejected: floor(2^32 / n) * n. 0 for n outside 1..2^32.
    static quint64 limit(qint64 n);
    // The first `count` words below limit(n), in block order and word order,
    // from the blocks SHA-256("<base>:<game word>:<b>") for b = 0, 1, 2, ...
    // Empty for n outside 1..2^32 or count < 1.
    static QList<Word> accepted_words(const QString& base, const QString& game_word, qint64 n,
                                      int count = 1);
    // The same walk over any block source: block(b) gives the 32-byte digest
    // of block b. Empty for bad n or count, or a digest of another size.
    static QList<Word> accepted_words(const std::function<QByteArray(int block)>& block, qint64 n,
                                      int count = 1);
    // The first accepted word of the stream as an index 0..n-1 (w mod n); -1 for bad n.
    static qint64 index(const QString& server_seed, const QString& client_seed, qint64 nonce,
                        const QString& game_word, qint64 n);

    // The index into a published outcome list of n entries: the first 8 bytes
    // of SHA-256(lower-case hex SHA-256 of "<server seed>:<client seed>:<nonce>"),
    // big-endian, modulo n. 0 when n <= 0.
    static qint64 list_index(const QString& server_seed, const QString& client_seed, qint64 nonce,
                             qint64 n);
};
