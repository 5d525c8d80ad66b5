#pragma once

#include <cstdint>

// Seeded white noise and random picks, the same on every build, so the
// generated sounds never change unless their recipe does.
class NoiseSource {
public:
    explicit NoiseSource(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ULL + 1) {}

    uint64_t next() {
        // splitmix64
        uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform in [-1, 1).
    double white() { return 2.0 * unit() - 1.0; }

private:
    uint64_t _state;
};
