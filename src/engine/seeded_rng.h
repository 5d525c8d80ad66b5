#pragma once

#include <QString>
#include <QtGlobal>

// The one generator for every seeded picture and motion: PCG32 (XSH-RR) with
// its own mapping from integers to reals and ranges, so the same seed draws
// the same numbers on every platform and build. Not for secrets: keys come
// from Crypto.
class SeededRng {
public:
    static constexpr quint64 DEFAULT_STREAM = 0xda3e39cb94b95bdbULL;

    explicit SeededRng(quint64 seed = 0, quint64 stream = DEFAULT_STREAM);

    void seed(quint64 seed, quint64 stream = DEFAULT_STREAM);

    quint32 next_u32();
    // Uniform in [0, 1), in steps of 2^-32.
    double randf();
    // Uniform in [lo, hi).
    double uniform(double lo, double hi);
    // Uniform integer in lo..hi inclusive, without modulo bias; lo when hi < lo.
    int range(int lo, int hi);

    // A stable 64-bit seed for a text (FNV-1a over its UTF-8 bytes).
    static quint64 hash_text(const QString& text);

private:
    quint64 _state = 0;
    quint64 _inc = 1;
};
