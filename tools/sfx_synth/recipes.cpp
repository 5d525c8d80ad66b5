/*
 * Builds the short effects and the looping table ambience by layering sines, filtered noise,
 * knocks and chimes in a SoundBuffer. An effect opens a buffer of a set length in seconds, places
 * its layers at times counted from the start, and calls finish before returning it. The ambience
 * wraps its layers round the end and calls finish_loop instead. Random picks come from one running
 * NoiseSource, so adding, dropping or moving a pick changes the later ones in the same recipe.
 */
#include "recipes.h"

#include <cmath>

namespace {

using Partial = SoundBuffer::Partial;
using Noise = SoundBuffer::Noise;
using Shape = SoundBuffer::Shape;

// Equal-tempered pitch of a MIDI note number.
double note(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// A quick sine that falls as it fades: the felt or wood under a small hit.
void thud(SoundBuffer& s, double at, double freq, double amp, double decay) {
    Partial p;
    p.freq = freq;
    // The fall is tied to the decay: 180 Hz with a decay of 0.03 heads for 126 Hz over 0.09 s.
    p.glide_to = freq * 0.7;
    p.glide_time = decay * 3;
    p.amp = amp;
    p.attack = 0.001;
    p.decay = decay;
    s.partial(at, p);
}

// A small metal disc ringing: inharmonic partials.
void coin_ping(SoundBuffer& s, double at, double freq, double amp, double decay, NoiseSource& rng) {
    // Each row is a frequency ratio, a level and a decay factor. A 3400 Hz ping with decay 0.14
    // gets its second partial at about 5124 Hz, at 0.45 of the level and with decay 0.105. Higher
    // partials die sooner, as they do in struck metal.
    static constexpr double RATIOS[][3] = {{1.0, 1.0, 1.0}, {1.507, 0.45, 0.75}, {2.73, 0.25, 0.45}, {4.12, 0.1, 0.3}};
    for (const auto& r : RATIOS) {
        Partial p;
        p.freq = freq * r[0];
        p.amp = amp * r[1];
        p.attack = 0.0005;
        p.decay = decay * r[2];
        s.partial(at, p);
    }
    Noise tick;
    tick.length = 0.004;
    tick.amp = amp * 0.4;
    tick.decay = 0.001;
    tick.low_hz = 4000;
    s.noise(at, tick, rng);
}

// A soft sine with a little of its third harmonic: a mellow, hollow tone.
void mellow(SoundBuffer& s, double at, double freq, double amp, double hold, double decay, double glide = 1.0) {
    for (int h : {1, 3}) {
        Partial p;
        p.freq = freq * h;
        // Both harmonics are scaled by the same glide, so they stay three to one as they move. A
        // glide of 1.0 sets no target.
        p.glide_to = glide != 1.0 ? freq * h * glide : 0.0;
        p.glide_time = hold + decay;
        // The third harmonic gets a ninth of the level.
        p.amp = amp / (h * h);
        p.attack = 0.012;
        p.hold = hold;
        p.decay = decay;
        s.partial(at, p);
    }
}

SoundBuffer chip_tap(NoiseSource& rng) {
    SoundBuffer s(0.14);
    s.knock(0.0, 2600, 1.0, 0.018, rng);
    s.chime(0.0, 5200, 0.1, 0.03);
    s.finish(0.55);
    return s;
}

// The chip settles: the gaps between knocks shrink from 55 to 40 to 25 ms while each knock is
// weaker than the last.
SoundBuffer chip_land(NoiseSource& rng) {
    SoundBuffer s(0.35);
    s.knock(0.0, 1900, 1.0, 0.02, rng);
    s.knock(0.055, 2050, 0.55, 0.016, rng);
    s.knock(0.095, 1980, 0.3, 0.012, rng);
    s.knock(0.12, 2100, 0.15, 0.01, rng);
    thud(s, 0.0, 180, 0.3, 0.03);
    s.finish(0.6);
    return s;
}

SoundBuffer click(NoiseSource& rng) {
    SoundBuffer s(0.07);
    Noise n;
    n.length = 0.004;
    n.decay = 0.0008;
    n.low_hz = 1500;
    s.noise(0.0, n, rng);
    // Designated initializers must follow the order in which Partial declares its fields. The
    // upper octave below fades twice as fast, so the click starts bright and ends dull.
    s.partial(0.0, Partial{.freq = 1400, .amp = 0.6, .attack = 0.0005, .decay = 0.012});
    s.partial(0.0, Partial{.freq = 2800, .amp = 0.2, .attack = 0.0005, .decay = 0.006});
    s.finish(0.45);
    return s;
}

// Two chimes rising a fifth, with a quiet sine an octave under the second. The unused parameter
// keeps the signature the recipe table needs.
SoundBuffer bet_accepted(NoiseSource&) {
    SoundBuffer s(1.0);
    s.chime(0.0, note(76), 1.0, 0.3);
    s.chime(0.09, note(83), 0.9, 0.38);
    s.partial(0.09, Partial{.freq = note(71), .amp = 0.22, .attack = 0.01, .decay = 0.25});
    s.finish(0.6);
    return s;
}

SoundBuffer tick(NoiseSource& rng) {
    SoundBuffer s(0.09);
    s.knock(0.0, 1250, 1.0, 0.015, rng);
    s.finish(0.45);
    return s;
}

SoundBuffer tick_final(NoiseSource& rng) {
    SoundBuffer s(0.18);
    s.knock(0.0, 1760, 1.0, 0.02, rng);
    s.chime(0.0, 1760, 0.35, 0.06);
    s.finish(0.55);
    return s;
}

// Two knocks 35 ms apart, the second higher, read as a catch closing; the thud gives them weight.
SoundBuffer lock(NoiseSource& rng) {
    SoundBuffer s(0.3);
    s.knock(0.0, 900, 1.0, 0.025, rng);
    s.knock(0.035, 1400, 0.7, 0.02, rng);
    thud(s, 0.0, 190, 0.6, 0.04);
    s.finish(0.6);
    return s;
}

SoundBuffer spin(NoiseSource& rng) {
    SoundBuffer s(0.7);
    Noise n;
    n.length = 0.65;
    n.shape = Shape::SWELL;
    n.band_hz = 500;
    n.band_to = 2600;
    n.q = 2.0;
    s.noise(0.0, n, rng);
    // The sine climbs from 300 to 900 Hz along with the noise band, which gives the whoosh a hint
    // of pitch.
    s.partial(0.0, Partial{.freq = 300, .amp = 0.12, .attack = 0.3, .decay = 0.12, .glide_to = 900, .glide_time = 0.6});
    s.finish(0.5);
    return s;
}

SoundBuffer impact(NoiseSource& rng) {
    SoundBuffer s(0.8);
    // A soft thump with enough body above the bass for small speakers.
    s.partial(0.0, Partial{.freq = 180, .amp = 1.0, .attack = 0.003, .decay = 0.16, .glide_to = 90, .glide_time = 0.25});
    // An octave above the first partial and falling by the same ratio in the same time, so the two
    // stay an octave apart.
    s.partial(0.0, Partial{.freq = 360, .amp = 0.35, .attack = 0.003, .decay = 0.1, .glide_to = 180, .glide_time = 0.25});
    Noise n;
    n.length = 0.2;
    n.amp = 0.6;
    n.decay = 0.04;
    n.high_hz = 1200;
    s.noise(0.0, n, rng);
    s.chime(0.0, note(88), 0.25, 0.3);
    s.finish(0.7);
    return s;
}

SoundBuffer win(NoiseSource& rng) {
    SoundBuffer s(1.6);
    const int notes[] = {72, 76, 79, 84};
    // A rising C major arpeggio, one note every 80 ms. The top note starts at 0.24 s and rings
    // longest.
    for (int i = 0; i < 4; ++i) s.chime(0.08 * i, note(notes[i]), 1.0, i == 3 ? 0.7 : 0.45);
    for (int n : {60, 67}) s.partial(0.0, Partial{.freq = note(n), .amp = 0.15, .attack = 0.05, .decay = 0.5});
    Noise shimmer;
    shimmer.length = 0.9;
    shimmer.amp = 0.05;
    shimmer.shape = Shape::SWELL;
    shimmer.low_hz = 6000;
    shimmer.high_hz = 12000;
    s.noise(0.1, shimmer, rng);
    s.finish(0.7);
    return s;
}

SoundBuffer lose(NoiseSource&) {
    SoundBuffer s(0.9);
    mellow(s, 0.0, note(67), 1.0, 0.08, 0.12);
    // A major third below the first note, and it sags by 3 percent, from about 311 to 302 Hz.
    mellow(s, 0.18, note(63), 1.0, 0.1, 0.3, 0.97);
    s.finish(0.45);
    return s;
}

SoundBuffer crack(NoiseSource& rng) {
    SoundBuffer s(0.25);
    // Uneven gaps of 12, 18 and 20 ms and random levels keep the snaps from sounding like a steady
    // buzz.
    for (double at : {0.0, 0.012, 0.03, 0.05}) {
        Noise n;
        n.length = 0.02;
        n.amp = rng.range(0.5, 1.0);
        n.decay = 0.004;
        n.low_hz = 2500;
        s.noise(at, n, rng);
    }
    s.knock(0.0, 3200, 0.5, 0.008, rng);
    thud(s, 0.0, 260, 0.2, 0.025);
    s.finish(0.6);
    return s;
}

SoundBuffer coins(NoiseSource& rng) {
    SoundBuffer s(0.75);
    for (int i = 0; i < 14; ++i) {
        // Pings start within the first 0.45 s, which leaves at least 0.3 s of the buffer for the
        // last one to ring.
        coin_ping(s, rng.range(0.0, 0.45), rng.range(3000, 4800), rng.range(0.6, 1.0), rng.range(0.05, 0.12), rng);
    }
    s.finish(0.6);
    return s;
}

SoundBuffer coin_hit(NoiseSource& rng) {
    SoundBuffer s(0.35);
    coin_ping(s, 0.0, 3400, 1.0, 0.14, rng);
    s.finish(0.55);
    return s;
}

SoundBuffer wheel_spin(NoiseSource& rng) {
    SoundBuffer s(0.9);
    // A ratchet picking up speed under a rising whoosh.
    double gap = 0.12;
    for (double t = 0.0; t < 0.85; t += gap) {
        s.knock(t, 2200, 0.6, 0.008, rng);
        // The steps run 0.096, 0.077, 0.061 and so on down to 0.025 s. The floor also ends the
        // loop: steps shrinking by 0.8 without it add up to only 0.48 s, and t would never reach
        // 0.85.
        gap = std::max(0.025, gap * 0.8);
    }
    Noise n;
    n.length = 0.9;
    n.amp = 0.5;
    n.shape = Shape::SWELL;
    n.band_hz = 300;
    n.band_to = 900;
    s.noise(0.0, n, rng);
    s.finish(0.55);
    return s;
}

SoundBuffer ball_roll(NoiseSource& rng) {
    SoundBuffer s(1.4);
    Noise n;
    n.length = 1.4;
    n.shape = Shape::SWELL;
    n.band_hz = 700;
    n.q = 1.2;
    s.noise(0.0, n, rng);
    // The little skips of a ball on a track.
    for (double t = 0.05; t < 1.3; t += rng.range(0.03, 0.07)) {
        // Half a sine over the 1.4 s buffer: the skips are silent at the ends and strongest at 0.7
        // s, in step with the swelling noise.
        const double env = std::sin(M_PI * t / 1.4);
        s.knock(t, 1500, 0.08 * env, 0.006, rng);
    }
    s.finish(0.4);
    return s;
}

SoundBuffer ball_bounce(NoiseSource& rng) {
    SoundBuffer s(0.2);
    s.knock(0.0, 1100, 1.0, 0.03, rng);
    s.partial(0.0, Partial{.freq = 600, .amp = 0.4, .attack = 0.001, .decay = 0.04});
    s.finish(0.55);
    return s;
}

SoundBuffer card_shuffle(NoiseSource& rng) {
    SoundBuffer s(0.7);
    // A riffle: cards snapping past the thumb, faster towards the end.
    double gap = 0.04;
    for (double t = 0.0; t < 0.55; t += gap) {
        Noise n;
        n.length = 0.012;
        n.amp = rng.range(0.5, 1.0);
        n.decay = 0.004;
        n.band_hz = rng.range(2500, 3500);
        n.q = 1.2;
        s.noise(t, n, rng);
        // The floor is needed here too: steps shrinking by 0.93 for ever add up to about 0.53 s,
        // short of the 0.55 that ends the loop.
        gap = std::max(0.015, gap * 0.93);
    }
    Noise body;
    body.length = 0.6;
    body.amp = 0.2;
    body.shape = Shape::SWELL;
    body.band_hz = 1500;
    s.noise(0.0, body, rng);
    s.finish(0.5);
    return s;
}

SoundBuffer card_slide(NoiseSource& rng) {
    SoundBuffer s(0.3);
    Noise n;
    n.length = 0.28;
    n.shape = Shape::SWELL;
    n.band_hz = 2200;
    n.band_to = 3400;
    n.q = 0.9;
    s.noise(0.0, n, rng);
    s.finish(0.45);
    return s;
}

SoundBuffer card_flip(NoiseSource& rng) {
    SoundBuffer s(0.15);
    Noise first;
    first.length = 0.05;
    first.decay = 0.01;
    first.band_hz = 1800;
    s.noise(0.0, first, rng);
    // Copied after length and decay are set, so the second snap differs from the first in level
    // and band only.
    Noise second = first;
    second.amp = 0.7;
    second.band_hz = 2600;
    s.noise(0.04, second, rng);
    s.knock(0.04, 900, 0.2, 0.01, rng);
    s.finish(0.5);
    return s;
}

SoundBuffer card_land(NoiseSource& rng) {
    SoundBuffer s(0.14);
    Noise n;
    n.length = 0.06;
    n.decay = 0.012;
    n.low_hz = 300;
    n.high_hz = 3000;
    s.noise(0.0, n, rng);
    thud(s, 0.0, 250, 0.5, 0.02);
    s.finish(0.5);
    return s;
}

SoundBuffer wheel_tick(NoiseSource& rng) {
    SoundBuffer s(0.05);
    s.knock(0.0, 2400, 1.0, 0.006, rng);
    s.finish(0.4);
    return s;
}

SoundBuffer wheel_stop(NoiseSource& rng) {
    SoundBuffer s(0.6);
    s.knock(0.0, 1300, 1.0, 0.02, rng);
    s.knock(0.04, 1500, 0.4, 0.015, rng);
    // Starts between the two knocks, so the tone seems to come out of the stop itself.
    s.chime(0.02, note(76), 0.45, 0.3);
    s.finish(0.6);
    return s;
}

SoundBuffer dice_shake(NoiseSource& rng) {
    SoundBuffer s(0.7);
    for (int i = 0; i < 28; ++i) {
        const double t = rng.range(0.0, 0.6);
        // Two shakes of the cup: the dice hit hardest at the turns.
        const double shake = std::fabs(std::sin(2.0 * M_PI * t * 3.3));
        s.knock(t, rng.range(1600, 2600), rng.range(0.3, 1.0) * (0.3 + 0.7 * shake), rng.range(0.006, 0.012), rng);
    }
    Noise cup;
    cup.length = 0.65;
    cup.amp = 0.15;
    cup.shape = Shape::SWELL;
    cup.band_hz = 800;
    cup.q = 2.0;
    s.noise(0.0, cup, rng);
    s.finish(0.55);
    return s;
}

SoundBuffer dice_roll(NoiseSource& rng) {
    SoundBuffer s(0.9);
    double gap = 0.05;
    double amp = 1.0;
    for (double t = 0.0; t < 0.8; t += gap) {
        s.knock(t, rng.range(1200, 1800), amp, 0.012, rng);
        // A die losing speed: the gaps widen by 18 percent as the level drops by 15. That gives
        // eight knocks, the last at about 0.72 s and 0.32 of the first level.
        gap *= 1.18;
        amp *= 0.85;
    }
    Noise rumble;
    rumble.length = 0.8;
    rumble.amp = 0.25;
    rumble.shape = Shape::SWELL;
    rumble.high_hz = 400;
    s.noise(0.0, rumble, rng);
    s.finish(0.55);
    return s;
}

SoundBuffer dice_hit(NoiseSource& rng) {
    SoundBuffer s(0.12);
    s.knock(0.0, 1500, 1.0, 0.02, rng);
    // Only 2 ms behind the first knock, too close to hear apart, so it brightens the one hit.
    s.knock(0.002, 2700, 0.5, 0.012, rng);
    thud(s, 0.0, 220, 0.2, 0.015);
    s.finish(0.6);
    return s;
}

SoundBuffer dice_bounce(NoiseSource& rng) {
    SoundBuffer s(0.15);
    s.knock(0.0, 1350, 0.8, 0.016, rng);
    thud(s, 0.0, 200, 0.25, 0.02);
    s.finish(0.5);
    return s;
}

// A hit and two smaller bounces, the gaps closing from 70 to 45 ms.
SoundBuffer dice_land(NoiseSource& rng) {
    SoundBuffer s(0.35);
    s.knock(0.0, 1400, 1.0, 0.02, rng);
    s.knock(0.07, 1550, 0.45, 0.014, rng);
    s.knock(0.115, 1480, 0.2, 0.01, rng);
    thud(s, 0.0, 210, 0.25, 0.02);
    s.finish(0.55);
    return s;
}

SoundBuffer reveal_tick(NoiseSource& rng) {
    SoundBuffer s(0.12);
    s.chime(0.0, note(81), 1.0, 0.04);
    s.knock(0.0, 3500, 0.3, 0.005, rng);
    s.finish(0.45);
    return s;
}

SoundBuffer reveal_land(NoiseSource& rng) {
    SoundBuffer s(1.0);
    const int chord[] = {69, 73, 76};
    // An A major chord, its notes 30 ms apart so that it is strummed rather than struck. The sine
    // below adds the root an octave down.
    for (int i = 0; i < 3; ++i) s.chime(0.03 * i, note(chord[i]), 1.0, 0.5);
    s.partial(0.0, Partial{.freq = note(57), .amp = 0.4, .attack = 0.01, .decay = 0.4});
    Noise shimmer;
    shimmer.length = 0.4;
    shimmer.amp = 0.08;
    shimmer.shape = Shape::SWELL;
    shimmer.band_hz = 7000;
    s.noise(0.0, shimmer, rng);
    s.finish(0.65);
    return s;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold a pointer to it. A
// key names the output file and also seeds the recipe's noise.
const std::vector<Recipe>& effect_recipes() {
    static const std::vector<Recipe> RECIPES = {
        {"chip_tap", chip_tap},       {"chip_land", chip_land},       {"click", click},
        {"bet_accepted", bet_accepted}, {"tick", tick},               {"tick_final", tick_final},
        {"lock", lock},               {"spin", spin},                 {"impact", impact},
        {"win", win},                 {"lose", lose},                 {"crack", crack},
        {"coins", coins},             {"coin_hit", coin_hit},         {"wheel_spin", wheel_spin},
        {"ball_roll", ball_roll},     {"ball_bounce", ball_bounce},   {"card_shuffle", card_shuffle},
        {"card_slide", card_slide},   {"card_flip", card_flip},       {"card_land", card_land},
        {"wheel_tick", wheel_tick},   {"wheel_stop", wheel_stop},     {"dice_shake", dice_shake},
        {"dice_roll", dice_roll},     {"dice_hit", dice_hit},         {"dice_bounce", dice_bounce},
        {"dice_land", dice_land},     {"reveal_tick", reveal_tick},   {"reveal_land", reveal_land},
    };
    return RECIPES;
}

SoundBuffer make_ambience(NoiseSource& rng) {
    // Every periodic part fits a whole number of cycles into the loop, and
    // whatever rings past the end comes back at the start.
    constexpr double LOOP_SECONDS = 16.0;
    SoundBuffer s(LOOP_SECONDS, 2);
    // Must come before the layers are added, so that their tails fold back to the start.
    s.set_wrap(true);
    const auto frames = s.frames();
    // Rounds to a multiple of 1/16 Hz. Note 62, about 293.66 Hz, becomes 293.6875, which is
    // exactly 4699 cycles per loop, so the wave meets itself at the seam without a click.
    const auto loop_freq = [&](double f) { return std::round(f * LOOP_SECONDS) / LOOP_SECONDS; };

    // Two soft chords breathing into each other, once each per loop:
    // G major 7 and E minor 9, low and quiet.
    struct Voice {
        int note;
        double amp;
        double pan;
        bool first_chord;
    };
    static constexpr Voice PAD[] = {
        {43, 0.25, 0.0, true},  {55, 0.50, -0.3, true}, {62, 0.35, 0.3, true},   {71, 0.20, -0.5, true},
        {78, 0.08, 0.5, true},  {40, 0.25, 0.0, false}, {52, 0.50, 0.3, false},  {59, 0.35, -0.3, false},
        {67, 0.20, 0.5, false}, {74, 0.12, -0.5, false}, {78, 0.06, 0.2, false},
    };
    for (const Voice& v : PAD) {
        const double f = loop_freq(note(v.note));
        // A hair apart in the two ears, for width.
        const double f_right = f + 1.0 / LOOP_SECONDS;
        for (int64_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / SoundBuffer::RATE;
            const double turn = std::cos(2.0 * M_PI * t / LOOP_SECONDS);
            // The two envelopes always add up to 1. The first chord is alone at 0 s, both stand at
            // half at 4 s, and the second is alone at 8 s.
            const double chord_env = v.first_chord ? 0.5 + 0.5 * turn : 0.5 - 0.5 * turn;
            // Four whole breaths per loop, between 0.7 and 1.0. The note number serves as a phase
            // in radians, so the voices do not swell together.
            const double breathe = 0.85 + 0.15 * std::sin(2.0 * M_PI * 4.0 * t / LOOP_SECONDS + v.note);
            const double a = v.amp * chord_env * breathe * 0.25;
            const double left = std::sin(2.0 * M_PI * f * t) + 0.15 * std::sin(4.0 * M_PI * f * t);
            const double right = std::sin(2.0 * M_PI * f_right * t) + 0.15 * std::sin(4.0 * M_PI * f_right * t);
            // Pan splits the level between the ears: -0.3 gives 0.65 to the left and 0.35 to the
            // right.
            s.add(i, a * left * (1.0 - v.pan) * 0.5, -1.0);
            s.add(i, a * right * (1.0 + v.pan) * 0.5, 1.0);
        }
    }

    // Room tone: low rumble of a busy hall, cross-faded into itself.
    {
        constexpr double FADE_SECONDS = 2.0;
        // Longer than the loop by the fade, which gives the cross-fade spare sound to blend over
        // the seam.
        SoundBuffer room(LOOP_SECONDS + FADE_SECONDS, 2);
        // Each side draws its own noise; the same noise in both ears would sound like one source
        // in the middle.
        for (int side = 0; side < 2; ++side) {
            SoundBuffer::Noise n;
            n.length = LOOP_SECONDS + FADE_SECONDS;
            n.amp = 0.05;
            n.shape = SoundBuffer::Shape::HIT;
            n.attack = 0.0;
            n.decay = 1e9;
            // Two band-pass sections: a steep rumble, no hiss.
            n.band_hz = 180;
            n.q = 0.5;
            n.pan = side == 0 ? -1.0 : 1.0;
            room.noise(0.0, n, rng);
        }
        room.finish_loop(0.05);
        s.add_loop(room, FADE_SECONDS);
    }

    // Now and then a distant, soft chime from the pentatonic of G.
    static constexpr int SPARKLE_NOTES[] = {79, 81, 83, 86, 88, 91};
    // Random gaps give five to seven chimes per loop. One struck near the end rings on into the
    // start.
    for (double t = 1.0; t < LOOP_SECONDS; t += rng.range(2.2, 3.6)) {
        // unit() stays below 1, so the index runs from 0 to 5: 0.5 picks index 3, note 86.
        const int n = SPARKLE_NOTES[static_cast<int>(rng.unit() * 6) % 6];
        s.chime(t, note(n), 0.035, 0.9, rng.range(-0.7, 0.7));
    }
    s.finish_loop(0.35);
    return s;
}
