/*
 * Steps a 64-bit linear state and scrambles the old value into each 32-bit output, from which the
 * real and range draws are built.
 */
#include "engine/seeded_rng.h"

namespace {
constexpr quint64 MULTIPLIER = 6364136223846793005ULL;
constexpr double TWO_POW_32 = 4294967296.0;
}  // namespace

SeededRng::SeededRng(quint64 seed, quint64 stream) { this->seed(seed, stream); }

void SeededRng::seed(quint64 seed, quint64 stream) {
    _state = 0;
    // The increment must be odd for the state to run through all 2^64 values; the shift drops the
    // stream's top bit.
    _inc = (stream << 1u) | 1u;
    next_u32();
    _state += seed;
    next_u32();
}

quint32 SeededRng::next_u32() {
    const quint64 old = _state;
    _state = old * MULTIPLIER + _inc;
    const auto xorshifted = quint32(((old >> 18u) ^ old) >> 27u);
    const auto rot = quint32(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double SeededRng::randf() { return next_u32() / TWO_POW_32; }

double SeededRng::uniform(double lo, double hi) { return lo + (hi - lo) * randf(); }

int SeededRng::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const quint32 bound = quint32(qint64(hi) - qint64(lo) + 1);
    // The full range holds 2^32 values, which wraps to 0 and would divide by zero below.
    if (bound == 0) return int(qint64(lo) + qint64(next_u32()));  // the whole int range
    // Reject the few low values that would make some results more likely.
    const quint32 threshold = (0u - bound) % bound;
    // For 1..6 the threshold is 4: draws 0 to 3 are repeated, leaving a multiple of 6.
    for (;;) {
        const quint32 r = next_u32();
        if (r >= threshold) return int(qint64(lo) + qint64(r % bound));
    }
}

quint64 SeededRng::hash_text(const QString& text) {
    quint64 h = 14695981039346656037ULL;
    for (const char c : text.toUtf8()) h = (h ^ quint8(c)) * 1099511628211ULL;
    return h;
}
