#pragma once

#include <QString>

#include <vector>

// Synthesizes the call of one Ping Pong animal (a source through moving
// formants, shaped syllable by syllable) as 16-bit mono WAV.
class AnimalCall {
public:
    static constexpr int RATE = 22050;

    // At least `seconds` long; empty for an unknown animal.
    static std::vector<float> make(const QString& id, double seconds);
    static bool write_wav(const std::vector<float>& samples, const QString& path);
};
