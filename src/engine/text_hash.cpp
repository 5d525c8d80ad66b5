/*
 * Folds the UTF-8 bytes of a text into 32 bits, with each multiplication wrapping modulo 2^32.
 */
#include "engine/text_hash.h"

namespace {
constexpr quint32 FNV_OFFSET = 2166136261u;
constexpr quint32 FNV_PRIME = 16777619u;
}  // namespace

quint32 TextHash::of(const QString& text) {
    quint32 h = FNV_OFFSET;
    for (const char byte : text.toUtf8()) {
        h ^= quint8(byte);
        h *= FNV_PRIME;
    }
    return h;
}
