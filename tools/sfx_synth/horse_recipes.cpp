// The race course's sounds: the crowd and the hooves as seamless loops, the
// starting bell and the cheer at the finish.
#include "recipes.h"

#include <cmath>

namespace {

using Partial = SoundBuffer::Partial;
using Noise = SoundBuffer::Noise;
using Shape = SoundBuffer::Shape;

// Noise in a band around `band` Hz on one side, rising over `attack` and
// fading with `decay` (1e9: steady).
Noise band_noise(double length, double amp, double band, double pan, double attack = 0.0, double decay = 1e9) {
    Noise n;
    n.length = length;
    n.amp = amp;
    n.attack = attack;
    n.decay = decay;
    n.band_hz = band;
    n.q = 0.75;
    n.pan = pan;
    return n;
}

// One voice out of a crowd: a short vowel-like swell of band noise whose
// pitch drifts by a factor between glide_lo and glide_hi.
void voice(SoundBuffer& s, NoiseSource& rng, double t, double amp, double lo_hz, double hi_hz, double glide_lo,
           double glide_hi) {
    Noise v;
    v.length = rng.range(0.18, 0.55);
    v.amp = amp;
    v.shape = Shape::SWELL;
    v.band_hz = rng.range(lo_hz, hi_hz);
    v.band_to = v.band_hz * rng.range(glide_lo, glide_hi);
    v.q = rng.range(3.0, 6.0);
    v.pan = rng.range(-0.9, 0.9);
    s.noise(t, v, rng);
}

// A stand full of people: a broad murmur that breathes, with voices rising
// out of it now and then. Every part wraps, so the loop has no seam.
SoundBuffer crowd_loop(NoiseSource& rng) {
    constexpr double LOOP = 8.0;
    SoundBuffer s(LOOP, 2);
    s.set_wrap(true);
    {
        constexpr double FADE = 1.5;
        SoundBuffer bed(LOOP + FADE, 2);
        for (const double pan : {-1.0, 1.0})
            for (const double band : {320.0, 700.0, 1400.0})
                bed.noise(0.0, band_noise(LOOP + FADE, band < 1000 ? 0.5 : 0.22, band, pan), rng);
        bed.finish_loop(0.45);
        s.add_loop(bed, FADE);
    }
    // Voices: short vowel-like swells of band noise spread across the stand.
    for (double t = 0.0; t < LOOP; t += rng.range(0.05, 0.16))
        voice(s, rng, t, rng.range(0.05, 0.16), 450, 1100, 0.85, 1.25);
    s.finish_loop(0.55);
    return s;
}

// A field of horses galloping: each a four-beat stride of dull thuds on
// dirt with a scuff of kicked earth, their rates fitted to the loop.
SoundBuffer gallop_loop(NoiseSource& rng) {
    constexpr double LOOP = 4.0;
    SoundBuffer s(LOOP, 2);
    s.set_wrap(true);
    static constexpr double BEATS[] = {0.0, 0.1, 0.3, 0.4};
    for (int horse = 0; horse < 7; ++horse) {
        const int strides = 8 + horse % 3;  // 2.0 to 2.5 strides a second
        const double cycle = LOOP / strides;
        const double start = rng.range(0.0, cycle);
        const double pan = rng.range(-0.7, 0.7);
        const double amp = rng.range(0.55, 1.0);
        for (int k = 0; k < strides; ++k) {
            for (double beat : BEATS) {
                const double at = std::fmod(start + (k + beat) * cycle + rng.range(-0.006, 0.006), LOOP);
                Partial p;
                p.freq = rng.range(70, 105);
                p.glide_to = p.freq * 0.6;
                p.glide_time = 0.08;
                p.amp = amp * rng.range(0.7, 1.0);
                p.attack = 0.002;
                p.decay = 0.045;
                p.pan = pan;
                s.partial(at, p);
                Noise dirt;
                dirt.length = 0.07;
                dirt.amp = amp * 0.45;
                dirt.attack = 0.001;
                dirt.decay = 0.022;
                dirt.low_hz = 250;
                dirt.high_hz = 2600;
                dirt.pan = pan;
                s.noise(at, dirt, rng);
            }
        }
    }
    s.finish_loop(0.8);
    return s;
}

// The starting bell: an electric bell's clapper beating a bright dome for a
// second, then ringing out.
SoundBuffer bell(NoiseSource& rng) {
    SoundBuffer s(1.9);
    struct Mode {
        double ratio, amp, decay;
    };
    static constexpr Mode MODES[] = {{1.0, 1.0, 0.5}, {2.32, 0.5, 0.32}, {4.25, 0.28, 0.2}, {6.63, 0.12, 0.12}};
    constexpr double F = 1320.0;
    for (double t = 0.0; t < 1.05; t += 1.0 / 21.0) {
        for (const Mode& m : MODES) {
            Partial p;
            p.freq = F * m.ratio;
            p.amp = 0.22 * m.amp;
            p.attack = 0.0008;
            p.decay = m.decay;
            s.partial(t, p);
        }
        Noise tick;
        tick.length = 0.004;
        tick.amp = 0.12;
        tick.decay = 0.0012;
        tick.low_hz = 3500;
        s.noise(t, tick, rng);
    }
    s.finish(0.8);
    return s;
}

// The finish: the stand erupts, claps and whistles, and dies away.
SoundBuffer finish(NoiseSource& rng) {
    constexpr double LENGTH = 3.6;
    SoundBuffer s(LENGTH, 2);
    for (const double pan : {-1.0, 1.0})
        for (const double band : {600.0, 1300.0, 2400.0})
            s.noise(0.0, band_noise(LENGTH, band < 2000 ? 0.5 : 0.25, band, pan, 0.25, 1.3), rng);
    for (double t = 0.05; t < 2.6; t += rng.range(0.03, 0.08))
        voice(s, rng, t, rng.range(0.08, 0.2) * std::exp(-t / 1.6), 600, 1500, 1.0, 1.4);
    for (double t = 0.2; t < 3.0; t += rng.range(0.02, 0.06)) {
        Noise clap;
        clap.length = 0.03;
        clap.amp = rng.range(0.08, 0.18) * std::exp(-t / 1.8);
        clap.attack = 0.0008;
        clap.decay = 0.008;
        clap.low_hz = 900;
        clap.high_hz = 5000;
        clap.pan = rng.range(-1.0, 1.0);
        s.noise(t, clap, rng);
    }
    for (int k = 0; k < 3; ++k) {
        Partial whistle;
        whistle.freq = rng.range(1900, 2300);
        whistle.glide_to = whistle.freq * rng.range(1.15, 1.3);
        whistle.glide_time = 0.35;
        whistle.amp = 0.06;
        whistle.attack = 0.04;
        whistle.hold = 0.3;
        whistle.decay = 0.12;
        whistle.pan = rng.range(-0.6, 0.6);
        s.partial(rng.range(0.2, 1.4), whistle);
    }
    s.finish(0.85);
    return s;
}

}  // namespace

const std::vector<Recipe>& horse_recipes() {
    static const std::vector<Recipe> RECIPES = {
        {"crowd_loop", crowd_loop}, {"gallop_loop", gallop_loop}, {"bell", bell}, {"finish", finish}};
    return RECIPES;
}
