/*
 * Synthesizes sounds by adding sines and filtered noise into one interleaved float buffer, then
 * scales it and writes it out through libsndfile. The chime and knock instruments are built from
 * partial and noise, which place every sample through add, where panning, wrapping and the
 * buffer's ends are handled. Because everything mixes by addition, sounds may overlap and their
 * sum may pass 1.0 until finish or finish_loop brings it to a peak, so one of those comes last
 * before writing. Wrapping affects only sounds added after it is set.
 */
#include "sound_buffer.h"

#include "biquad.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace {
// Envelopes are cut when they fall below this.
constexpr double INAUDIBLE = 1e-4;
constexpr double FADE_IN_SECONDS = 0.001;
// The tail is eased out over a quarter of the sound, at most this long.
constexpr double MAX_FADE_OUT_SECONDS = 0.15;
}  // namespace

// Zero or negative seconds still give one frame, so the modulo in add never divides by zero.
// Casting before multiplying by channels keeps whole frames.
SoundBuffer::SoundBuffer(double seconds, int channels)
    : _channels(channels), _data(static_cast<size_t>(std::max(1.0, seconds * RATE)) * channels, 0.0f) {}

void SoundBuffer::add(int64_t frame, double value, double pan) {
    const int64_t n = frames();
    // The second modulo handles negative frames, whose remainder is negative in C++: with n = 100,
    // frame -3 becomes 97.
    if (_wrap) frame = ((frame % n) + n) % n;
    if (frame < 0 || frame >= n) return;
    if (_channels == 1) {
        _data[static_cast<size_t>(frame)] += static_cast<float>(value);
        return;
    }
    // Equal-power pan.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * M_PI / 4.0;
    // The square root of 2 gives a centred sound a gain of 1 on both sides, as in mono; hard left
    // gets 1.41 and 0.
    _data[static_cast<size_t>(frame * 2)] += static_cast<float>(value * std::cos(angle) * M_SQRT2);
    _data[static_cast<size_t>(frame * 2 + 1)] += static_cast<float>(value * std::sin(angle) * M_SQRT2);
}

void SoundBuffer::partial(double at, const Partial& p) {
    // An exponential reaches 1e-4 after about 9.2 time constants, so a decay of 0.1 s rings for
    // 0.92 s after attack and hold.
    const double audible = p.attack + p.hold + p.decay * std::log(1.0 / INAUDIBLE);
    const auto count = static_cast<int64_t>(audible * RATE);
    const auto start = static_cast<int64_t>(at * RATE);
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double env = 1.0;
        if (t < p.attack) env = t / p.attack;
        else if (t > p.attack + p.hold) env = std::exp(-(t - p.attack - p.hold) / p.decay);
        double f = p.freq;
        // Glides by equal ratios, as pitch is heard: 400 to 800 Hz passes 566 Hz halfway. The min
        // holds glide_to once glide_time is over.
        if (p.glide_to > 0.0) f = p.freq * std::pow(p.glide_to / p.freq, std::min(1.0, t / p.glide_time));
        // Summing the phase step by step keeps the wave continuous while f changes; computing it
        // from t and the current f would make it jump.
        phase += 2.0 * M_PI * f / RATE;
        if (!_wrap && start + i >= frames()) break;
        add(start + i, p.amp * env * std::sin(phase), p.pan);
    }
}

void SoundBuffer::chime(double at, double freq, double amp, double decay, double pan) {
    struct Overtone {
        double ratio, amp, decay;
    };
    // Slightly stretched harmonics ring like a small glass bell.
    static constexpr Overtone OVERTONES[] = {
        {1.0, 1.0, 1.0}, {2.001, 0.32, 0.55}, {3.004, 0.12, 0.35}, {4.21, 0.06, 0.22}, {5.43, 0.03, 0.15}};
    for (const Overtone& o : OVERTONES) {
        Partial p;
        p.freq = freq * o.ratio;
        p.amp = amp * o.amp;
        p.attack = 0.002;
        p.decay = decay * o.decay;
        p.pan = pan;
        partial(at, p);
    }
}

void SoundBuffer::knock(double at, double freq, double amp, double decay, NoiseSource& rng, double pan) {
    struct Mode {
        double ratio, amp, decay;
    };
    static constexpr Mode MODES[] = {{1.0, 1.0, 1.0}, {1.58, 0.55, 0.7}, {2.31, 0.3, 0.45}, {3.7, 0.12, 0.3}};
    for (const Mode& m : MODES) {
        Partial p;
        // Each mode is detuned by up to 1.5 percent with its own draw, so repeated knocks differ.
        // Adding or reordering draws changes all later sounds made from the same rng.
        p.freq = freq * m.ratio * rng.range(0.985, 1.015);
        p.amp = amp * m.amp;
        p.attack = 0.0004;
        p.decay = decay * m.decay;
        p.pan = pan;
        partial(at, p);
    }
    Noise tick;
    tick.length = 0.006;
    tick.amp = amp * 0.7;
    tick.attack = 0.0002;
    tick.decay = 0.0012;
    tick.low_hz = freq * 1.2;
    tick.pan = pan;
    noise(at, tick, rng);
}

void SoundBuffer::noise(double at, const Noise& n, NoiseSource& rng) {
    const auto count = static_cast<int64_t>(n.length * RATE);
    const auto start = static_cast<int64_t>(at * RATE);
    Biquad hp = Biquad::highpass(RATE, n.low_hz);
    Biquad lp = Biquad::lowpass(RATE, n.high_hz);
    // Built even when unused; the floor of 1 Hz keeps a band_hz of 0 out of the filter design.
    Biquad bp = Biquad::bandpass(RATE, std::max(1.0, n.band_hz), n.q);
    // A steep band-pass: two sections in a row.
    Biquad bp2 = bp;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double env = 1.0;
        // A swell rises from 0 to full level at mid-length and falls back, ignoring attack and
        // decay.
        if (n.shape == Shape::SWELL) {
            const double s = std::sin(M_PI * t / n.length);
            env = s * s;
        } else if (t < n.attack) {
            env = t / n.attack;
        } else {
            env = std::exp(-(t - n.attack) / n.decay);
        }
        double x = rng.white();
        if (n.band_hz > 0.0) {
            // Coefficients are recomputed every 32 frames, about 0.7 ms, to spare the trigonometry
            // per sample. Both sections get the same ones. A sweep from 500 to 2000 Hz is at 1000
            // Hz halfway.
            if (n.band_to > 0.0 && i % 32 == 0) {
                const double f = n.band_hz * std::pow(n.band_to / n.band_hz, t / n.length);
                const Biquad next = Biquad::bandpass(RATE, f, n.q);
                bp.retune(next);
                bp2.retune(next);
            }
            // A higher q passes a narrower slice of the noise and so less power; the root of q
            // makes up for it.
            x = bp2.step(bp.step(x)) * std::sqrt(n.q) * 1.5;
        } else {
            x = lp.step(hp.step(x));
        }
        if (!_wrap && start + i >= frames()) break;
        add(start + i, n.amp * env * x, n.pan);
    }
}

void SoundBuffer::add_loop(const SoundBuffer& other, double fade) {
    const int64_t n = frames();
    // Capped at the overhang, so n + i below stays inside other. With no overhang nothing is
    // faded.
    const auto fade_frames = std::min<int64_t>(static_cast<int64_t>(fade * RATE), other.frames() - n);
    for (int64_t i = 0; i < n && i < other.frames(); ++i) {
        for (int c = 0; c < _channels; ++c) {
            const int oc = std::min(c, other._channels - 1);
            double v = other._data[static_cast<size_t>(i * other._channels + oc)];
            if (i < fade_frames) {
                // Equal power: the two halves are unrelated noise.
                const double w = static_cast<double>(i) / fade_frames;
                // At i = 0 the weight is all on other's frame n, the one that follows the loop's
                // last frame n - 1, so the jump back is continuous.
                const double tail = other._data[static_cast<size_t>((n + i) * other._channels + oc)];
                v = v * std::sqrt(w) + tail * std::sqrt(1.0 - w);
            }
            _data[static_cast<size_t>(i * _channels + c)] += static_cast<float>(v);
        }
    }
}

void SoundBuffer::_remove_dc() {
    for (int c = 0; c < _channels; ++c) {
        Biquad dc = Biquad::highpass(RATE, 20.0);
        for (int64_t i = 0; i < frames(); ++i) {
            float& s = _data[static_cast<size_t>(i * _channels + c)];
            s = static_cast<float>(dc.step(s));
        }
    }
}

void SoundBuffer::_normalize(double peak) {
    float top = 0.0f;
    for (float s : _data) top = std::max(top, std::fabs(s));
    // Silence has no peak to scale from and would divide by zero.
    if (top <= 0.0f) return;
    const auto k = static_cast<float>(peak / top);
    for (float& s : _data) s *= k;
}

// The order matters: the DC filter alters the ends, so the fades follow it, and both alter the
// peak, so scaling is last.
void SoundBuffer::finish(double peak) {
    _remove_dc();
    const auto fade_in = static_cast<int64_t>(FADE_IN_SECONDS * RATE);
    // A 0.4 s sound fades over 0.1 s, a 2 s one over 0.15 s. At least one frame keeps the division
    // below valid and the last frame at zero.
    const auto fade_out = std::max<int64_t>(1, static_cast<int64_t>(std::min(MAX_FADE_OUT_SECONDS, seconds() / 4) * RATE));
    for (int64_t i = 0; i < frames(); ++i) {
        double g = 1.0;
        if (i < fade_in) g = static_cast<double>(i) / fade_in;
        const int64_t left = frames() - 1 - i;
        if (left < fade_out) g *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(left) / fade_out);
        for (int c = 0; c < _channels; ++c) _data[static_cast<size_t>(i * _channels + c)] *= static_cast<float>(g);
    }
    _normalize(peak);
}

void SoundBuffer::finish_loop(double peak) { _normalize(peak); }

bool SoundBuffer::_write(const std::string& path, int format, double compression) const {
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = _channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // A negative compression leaves the setting untouched, as for WAV.
    if (compression >= 0.0) sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    // Samples are already within -1..1; clip the float rounding at the edges.
    int clip = SF_TRUE;
    sf_command(file, SFC_SET_CLIPPING, &clip, sizeof clip);
    const sf_count_t n = sf_writef_float(file, _data.data(), frames());
    sf_close(file);
    return n == frames();
}

bool SoundBuffer::write_wav(const std::string& path) const { return _write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1.0); }

bool SoundBuffer::write_mp3(const std::string& path) const {
    // 0 is the best quality, 1 the smallest file.
    return _write(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.35);
}
