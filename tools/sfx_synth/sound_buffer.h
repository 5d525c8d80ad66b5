#pragma once

#include "noise_source.h"

#include <cstdint>
#include <string>
#include <vector>

// A sound being synthesized: float samples, mono or stereo, with the few
// instruments the app's effects are made of.
class SoundBuffer {
public:
    static constexpr int RATE = 44100;

    // A sine with a short linear attack, an optional hold and an exponential
    // decay (time constant `decay`), optionally gliding to another frequency.
    struct Partial {
        double freq = 440.0;
        double amp = 1.0;
        double attack = 0.002;
        double hold = 0.0;
        double decay = 0.1;
        double glide_to = 0.0;    // 0: no glide
        double glide_time = 0.1;  // seconds to reach glide_to
        double pan = 0.0;         // -1 left .. 1 right (stereo only)
    };

    enum class Shape { HIT, SWELL };

    // White noise through a high-pass and a low-pass, or a (sweeping) band-pass.
    struct Noise {
        double length = 0.05;
        double amp = 1.0;
        Shape shape = Shape::HIT;
        double attack = 0.001;  // HIT
        double decay = 0.02;    // HIT
        double low_hz = 20.0;
        double high_hz = 18000.0;
        double band_hz = 0.0;  // >0: band-pass around it instead
        double band_to = 0.0;  // >0: the band sweeps to here over the length
        double q = 1.0;
        double pan = 0.0;
    };

    explicit SoundBuffer(double seconds, int channels = 1);

    int channels() const { return _channels; }
    int64_t frames() const { return static_cast<int64_t>(_data.size()) / _channels; }
    double seconds() const { return static_cast<double>(frames()) / RATE; }
    // Sound past the end comes back in at the start (for seamless loops).
    void set_wrap(bool wrap) { _wrap = wrap; }

    void partial(double at, const Partial& p);
    // A struck chime: near-harmonic partials, the upper ones fading sooner.
    void chime(double at, double freq, double amp, double decay, double pan = 0.0);
    // A small hard body struck (plastic, wood, bone): a few short
    // inharmonic modes over a tick of noise.
    void knock(double at, double freq, double amp, double decay, NoiseSource& rng, double pan = 0.0);
    void noise(double at, const Noise& n, NoiseSource& rng);

    // Adds one sample at a frame (wrapping or dropping what falls outside).
    void add(int64_t frame, double value, double pan = 0.0);

    // Mixes in `other`, which runs `fade` seconds longer than this buffer;
    // its overhang is cross-faded over the start so the loop has no seam.
    void add_loop(const SoundBuffer& other, double fade);

    // Removes DC, fades the ends so nothing clicks and scales to the peak.
    void finish(double peak);
    // As finish, without the fades: the ends of a loop must meet.
    void finish_loop(double peak);

    bool write_wav(const std::string& path) const;
    bool write_mp3(const std::string& path) const;

private:
    void _remove_dc();
    void _normalize(double peak);
    bool _write(const std::string& path, int format, double compression) const;

    int _channels;
    bool _wrap = false;
    std::vector<float> _data;
};
