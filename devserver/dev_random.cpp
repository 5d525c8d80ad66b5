/*
 * Hands out random bytes and UUIDs, drawn from one process-wide seeded generator once seed() has
 * set it, and from the crypto generator otherwise.
 */
#include "devserver/dev_random.h"

#include "engine/crypto.h"

#include <QUuid>

#include <optional>
#include <random>

namespace {
std::optional<std::mt19937_64>& seeded() {
    static std::optional<std::mt19937_64> rng;
    return rng;
}
}  // namespace

QByteArray DevRandom::bytes(int n) {
    std::optional<std::mt19937_64>& rng = seeded();
    if (!rng) return Crypto::random_bytes(n);
    QByteArray out(n, Qt::Uninitialized);
    // One 64-bit draw is spent per byte, so bytes(2) called twice replays the same values as
    // bytes(4).
    for (int i = 0; i < n; ++i) out[i] = char((*rng)() & 0xff);
    return out;
}

QString DevRandom::uuid() {
    QByteArray raw = bytes(16);
    raw[6] = char((raw[6] & 0x0f) | 0x40);  // version 4
    raw[8] = char((raw[8] & 0x3f) | 0x80);  // the RFC 4122 variant
    return QUuid::fromRfc4122(raw).toString(QUuid::WithoutBraces);
}

void DevRandom::seed(quint64 seed) {
    if (seed == 0) seeded().reset();
    else seeded().emplace(seed);
}
