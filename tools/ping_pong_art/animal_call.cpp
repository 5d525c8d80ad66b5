/*
 * Builds each animal's call from a table of recipes and stores it as a WAV file. A recipe returns
 * syllables; make renders them in turn into one float buffer, pads it and scales it, and write_wav
 * packs such a buffer into 16-bit samples. Within a syllable, a sum of harmonics is mixed with
 * noise, may pass through two moving band-passes, then gets its envelope, tremolo and distortion.
 * The syllables of a call share one noise generator seeded from the id, so changing the length or
 * order of one also changes the noise in those after it.
 */
#include "animal_call.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

constexpr double PI = 3.14159265358979323846;

// A value moving over a syllable: points (u, value), u from 0 to 1.
struct Curve {
    // Must hold at least one point and be sorted by u, because at takes the first segment whose
    // end reaches u.
    std::vector<std::pair<double, double>> pts;
    Curve(double v = 0) : pts{{0.0, v}} {}
    Curve(std::initializer_list<std::pair<double, double>> p) : pts(p) {}
    // Interpolates linearly between neighbouring points and holds the end values outside them.
    // With the lion's pitch, u = 0.125 lies halfway between 110 and 175 and gives 142.5.
    double at(double u) const {
        if (pts.size() == 1 || u <= pts.front().first) return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i) {
            if (u <= pts[i].first) {
                const auto& a = pts[i - 1];
                const auto& b = pts[i];
                const double t = (u - a.first) / std::max(1e-9, b.first - a.first);
                return a.second + (b.second - a.second) * t;
            }
        }
        return pts.back().second;
    }
};

// Times are in seconds, with at counted from the start of the call, and frequencies are in Hz. The
// defaults describe a plain unfiltered tone, so a recipe sets only what differs.
struct Syllable {
    double at = 0, len = 0.2;
    Curve pitch{440};
    // Formant centres; 0 leaves the source unfiltered.
    Curve f1{0}, f2{0};
    // Shared by both formant filters; a higher value narrows them. It divides in tune, so it must
    // not be 0.
    double q = 6;
    // Share of noise in the source: 0 is tone alone, 1 is noise alone.
    double noise = 0;
    // The depth is a fraction of the pitch: 0.1 swings it by 10 percent either way.
    double vib_rate = 0, vib_depth = 0;
    // The depth is the loudness lost at the lowest point: 0.6 moves the level between 0.4 and 1.
    double trem_rate = 0, trem_depth = 0;
    double attack = 0.02, release = 0.08;
    // Matters only relative to the other syllables, since make scales the finished call to a fixed
    // peak.
    double gain = 1;
    // Strength of the tanh distortion. It must not be 0, because render divides by its tanh.
    double drive = 1;
    int harmonics = 40;
    // Harmonic k has the amplitude 1 / k^tilt, so a larger tilt sounds duller: at 3 the second
    // harmonic has an eighth of the first.
    double tilt = 1;
};

// A band-pass of constant peak gain whose centre may move.
class BandPass {
public:
    // Replaces the coefficients but keeps the filter's past samples, so the centre can move in
    // mid-syllable without the filter starting afresh.
    void tune(double hz, double q) {
        // Keeps the centre below half the sample rate: the upper limit is 9922.5 Hz, against
        // 11025.
        hz = std::clamp(hz, 40.0, 0.45 * AnimalCall::RATE);
        const double w = 2 * PI * hz / AnimalCall::RATE;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        _b0 = alpha / a0;
        _b2 = -alpha / a0;
        _a1 = -2 * std::cos(w) / a0;
        _a2 = (1 - alpha) / a0;
    }
    // The filter's coefficient for the previous input is zero, which is why _x1 is stored but
    // missing from the sum. The history must shift after y is computed, the older value first.
    double run(double x) {
        const double y = _b0 * x + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    double _b0 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// A xorshift generator: the same seed gives the same sequence. A state of 0 would stay 0 for good,
// so the constructor replaces it with 1.
class Noise {
public:
    explicit Noise(uint32_t seed) : _s(seed ? seed : 1) {}
    double next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return (_s / 4294967295.0) * 2 - 1;
    }

private:
    uint32_t _s;
};

// Works in two passes: the first fills buf and finds its peak, the second scales, distorts and
// adds the result to out.
void render(std::vector<float>& out, const Syllable& s, Noise& rng) {
    const int start = int(s.at * AnimalCall::RATE);
    const int n = int(s.len * AnimalCall::RATE);
    // Grows the buffer but never shrinks it, so syllables may come in any order and may overlap.
    if (int(out.size()) < start + n) out.resize(size_t(start + n), 0.0f);
    std::vector<double> buf(size_t(n), 0.0);
    BandPass b1, b2;
    double phase = 0;
    // The sum of all harmonic amplitudes, which keeps the tone within -1..1. Harmonics skipped for
    // being too high still count, so a high pitch gets a quieter tone against its noise.
    double norm = 0;
    for (int k = 1; k <= s.harmonics; ++k) norm += 1 / std::pow(k, s.tilt);
    double peak = 1e-9;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / AnimalCall::RATE;
        // Curves run on u, the position from 0 to 1, while the envelope, vibrato and tremolo run
        // on t in seconds. The max avoids dividing by zero for a one-sample syllable.
        const double u = double(i) / std::max(1, n - 1);
        const double f = s.pitch.at(u) * (1 + s.vib_depth * std::sin(2 * PI * s.vib_rate * t));
        // Adding up the phase step by step keeps the wave continuous while the pitch moves.
        // Dropping whole cycles changes nothing, since each harmonic is a whole multiple.
        phase += f / AnimalCall::RATE;
        phase -= std::floor(phase);
        double tone = 0;
        // Stops before harmonics that would fold back as false tones. At 5300 Hz the second
        // harmonic, 10600 Hz, is already over the limit of 9922.5 and is left out.
        for (int k = 1; k <= s.harmonics && k * f < 0.45 * AnimalCall::RATE; ++k)
            tone += std::sin(2 * PI * k * phase) / std::pow(k, s.tilt);
        tone /= norm;
        double x = (1 - s.noise) * tone + s.noise * rng.next() * 0.6;
        if (s.f1.at(u) > 0) {
            // Retuning costs trigonometry, so it happens once in 16 samples, about 0.7 ms. Sample
            // 0 is included, so the filters are tuned before their first use.
            if (i % 16 == 0) {
                b1.tune(s.f1.at(u), s.q);
                // Without an f2 the second band sits at 2.2 times the first: 500 Hz gives 1100.
                b2.tune(s.f2.at(u) > 0 ? s.f2.at(u) : 2.2 * s.f1.at(u), s.q);
            }
            // A little of the unfiltered source stays in, so the sound outside the two bands does
            // not vanish.
            x = 1.6 * b1.run(x) + 1.0 * b2.run(x) + 0.12 * x;
        }
        // Linear fades at both ends, multiplied where they overlap. With an attack of 0.12 the
        // level is 0.5 after 0.06 s; the floor of 1e-4 allows an attack or release of 0.
        const double env = std::min(1.0, t / std::max(1e-4, s.attack)) *
                           std::min(1.0, (s.len - t) / std::max(1e-4, s.release));
        const double trem = 1 - s.trem_depth * (0.5 + 0.5 * std::sin(2 * PI * s.trem_rate * t));
        double y = x * std::max(0.0, env) * trem;
        buf[size_t(i)] = y;
        peak = std::max(peak, std::fabs(y));
    }
    // Scaling to the peak first makes drive act alike however loud the filters left the syllable.
    // Dividing by tanh(drive) brings the peak back to 1; with a drive of 2, a value of 0.5 rises
    // to about 0.79.
    for (int i = 0; i < n; ++i) {
        double y = buf[size_t(i)] / peak;
        y = std::tanh(s.drive * y) / std::tanh(s.drive);
        out[size_t(start + i)] += float(y * s.gain);
    }
}

using Recipe = std::function<std::vector<Syllable>()>;

// Built on the first call and kept for the rest of the run. The keys are the animal ids, and make
// returns an empty call for an id that has no entry here.
const QHash<QString, Recipe>& recipes() {
    static const QHash<QString, Recipe> table{
        {"lion",
         [] {
             Syllable s;
             s.at = 0.02, s.len = 1.45;
             s.pitch = {{0, 110}, {0.25, 175}, {0.6, 150}, {1, 80}};
             s.f1 = {{0, 450}, {0.3, 760}, {1, 380}};
             s.f2 = {{0, 1100}, {0.3, 1400}, {1, 900}};
             s.q = 4, s.noise = 0.45, s.trem_rate = 26, s.trem_depth = 0.35;
             s.attack = 0.12, s.release = 0.5, s.drive = 3.5, s.harmonics = 60, s.tilt = 0.9;
             return std::vector<Syllable>{s};
         }},
        {"sparrow",
         [] {
             std::vector<Syllable> v;
             const double lows[] = {3800, 4100, 3900, 4300, 4000, 4400};
             for (int i = 0; i < 6; ++i) {
                 Syllable s;
                 // Chirps start 0.16 s apart and last 0.075 s, leaving 0.085 s of silence between
                 // them.
                 s.at = 0.02 + i * 0.16, s.len = 0.075;
                 s.pitch = {{0, lows[i]}, {0.4, lows[i] + 1500}, {1, lows[i] + 300}};
                 s.harmonics = 2, s.tilt = 3, s.attack = 0.008, s.release = 0.03, s.gain = i % 2 ? 0.8 : 1.0;
                 v.push_back(s);
             }
             return v;
         }},
        {"cat",
         [] {
             Syllable s;
             s.at = 0.02, s.len = 0.9;
             s.pitch = {{0, 430}, {0.35, 640}, {0.7, 560}, {1, 400}};
             s.f1 = {{0, 350}, {0.3, 950}, {0.7, 800}, {1, 450}};
             s.f2 = {{0, 1600}, {0.3, 2300}, {1, 1200}};
             s.q = 7, s.noise = 0.06, s.vib_rate = 6, s.vib_depth = 0.015;
             s.attack = 0.06, s.release = 0.25, s.drive = 1.5, s.harmonics = 30, s.tilt = 1.2;
             return std::vector<Syllable>{s};
         }},
        {"cuckoo",
         [] {
             std::vector<Syllable> v;
             for (int pair = 0; pair < 2; ++pair) {
                 const double at = 0.02 + pair * 0.66;
                 Syllable hi;
                 hi.at = at, hi.len = 0.22, hi.pitch = {{0, 730}, {1, 705}};
                 hi.harmonics = 3, hi.tilt = 2.5, hi.attack = 0.03, hi.release = 0.09, hi.noise = 0.02;
                 // The low note copies the high one, so a change to harmonics, tilt, attack or
                 // noise reaches both; timing, pitch and release are its own.
                 Syllable lo = hi;
                 lo.at = at + 0.28, lo.len = 0.32, lo.pitch = {{0, 590}, {1, 572}}, lo.release = 0.14;
                 v.push_back(hi);
                 v.push_back(lo);
             }
             return v;
         }},
        {"crow",
         [] {
             std::vector<Syllable> v;
             for (int i = 0; i < 3; ++i) {
                 Syllable s;
                 s.at = 0.02 + i * 0.36, s.len = 0.28;
                 // Each caw starts 15 Hz below the one before: 560, 545, 530.
                 s.pitch = {{0, 560 - 15 * i}, {0.3, 520 - 15 * i}, {1, 430 - 15 * i}};
                 s.f1 = {{0, 1000}, {1, 800}};
                 s.f2 = {{0, 1700}, {1, 1500}};
                 s.q = 5, s.noise = 0.35, s.trem_rate = 40, s.trem_depth = 0.25;
                 s.attack = 0.015, s.release = 0.1, s.drive = 5, s.harmonics = 50, s.tilt = 0.8;
                 v.push_back(s);
             }
             return v;
         }},
        {"goat",
         [] {
             Syllable s;
             s.at = 0.02, s.len = 0.95;
             s.pitch = {{0, 400}, {0.2, 430}, {1, 360}};
             s.f1 = {{0, 550}, {1, 650}};
             s.f2 = {{0, 1800}, {1, 1600}};
             // Vibrato and tremolo share one rate and so stay in step: the pitch is highest just
             // where the loudness is lowest. Changing one rate alone would let them drift apart.
             s.q = 6, s.noise = 0.1, s.vib_rate = 9.5, s.vib_depth = 0.06, s.trem_rate = 9.5, s.trem_depth = 0.6;
             s.attack = 0.03, s.release = 0.25, s.drive = 2;
             return std::vector<Syllable>{s};
         }},
        {"rooster",
         [] {
             std::vector<Syllable> v;
             // at, len and pitch are read with the same index, so a new syllable needs an entry in
             // all three and a higher loop limit.
             const double at[] = {0.02, 0.18, 0.33, 0.66};
             const double len[] = {0.14, 0.12, 0.3, 0.8};
             const std::vector<Curve> pitch{{{0, 560}, {1, 620}},
                                            {{0, 700}, {1, 760}},
                                            {{0, 820}, {0.5, 880}, {1, 840}},
                                            {{0, 860}, {0.3, 900}, {1, 560}}};
             for (int i = 0; i < 4; ++i) {
                 Syllable s;
                 s.at = at[i], s.len = len[i], s.pitch = pitch[size_t(i)];
                 s.f1 = {{0, 800}, {1, 700}};
                 s.f2 = Curve(1900);
                 s.q = 5, s.noise = 0.2, s.drive = 3, s.tilt = 0.9;
                 s.attack = 0.02, s.release = i == 3 ? 0.3 : 0.05;
                 v.push_back(s);
             }
             return v;
         }},
        {"horse",
         [] {
             Syllable whinny;
             whinny.at = 0.02, whinny.len = 1.05;
             whinny.pitch = {{0, 950}, {0.15, 1200}, {0.6, 900}, {1, 550}};
             whinny.f1 = {{0, 900}, {1, 700}};
             whinny.f2 = {{0, 2000}, {1, 1500}};
             whinny.q = 5, whinny.noise = 0.15, whinny.vib_rate = 12, whinny.vib_depth = 0.1;
             whinny.trem_rate = 12, whinny.trem_depth = 0.3;
             whinny.attack = 0.05, whinny.release = 0.3, whinny.drive = 2;
             Syllable snort;
             // Starts 0.03 s after the whinny ends at 1.07. With noise at 1 the tone drops out, so
             // the default pitch is not heard.
             snort.at = 1.1, snort.len = 0.3, snort.noise = 1, snort.f1 = Curve(350), snort.f2 = Curve(1000);
             snort.q = 2, snort.attack = 0.01, snort.release = 0.2, snort.gain = 0.6;
             return std::vector<Syllable>{whinny, snort};
         }},
        {"dog",
         [] {
             std::vector<Syllable> v;
             for (int i = 0; i < 2; ++i) {
                 Syllable s;
                 s.at = 0.02 + i * 0.4, s.len = 0.17;
                 const double d = i * 25;
                 s.pitch = {{0, 300 - d}, {0.3, 360 - d}, {1, 230 - d}};
                 s.f1 = {{0, 600}, {0.3, 900}, {1, 500}};
                 s.f2 = Curve(1500);
                 s.q = 5, s.noise = 0.45, s.drive = 4, s.attack = 0.004, s.release = 0.09;
                 v.push_back(s);
             }
             return v;
         }},
        {"bull",
         [] {
             Syllable s;
             s.at = 0.02, s.len = 1.45;
             s.pitch = {{0, 105}, {0.3, 135}, {0.8, 125}, {1, 95}};
             s.f1 = {{0, 280}, {0.35, 620}, {0.8, 500}, {1, 320}};
             s.f2 = {{0, 700}, {0.35, 1000}, {1, 700}};
             s.q = 5, s.noise = 0.06, s.vib_rate = 4, s.vib_depth = 0.02;
             // At this low pitch all 70 harmonics stay under the limit in render: 70 times 135 Hz
             // is 9450.
             s.attack = 0.15, s.release = 0.4, s.drive = 1.8, s.harmonics = 70, s.tilt = 1.1;
             return std::vector<Syllable>{s};
         }},
        {"monkey",
         [] {
             std::vector<Syllable> v;
             const double base[] = {380, 480, 600, 760};
             for (int i = 0; i < 4; ++i) {
                 Syllable s;
                 s.at = 0.02 + i * 0.19, s.len = 0.13;
                 s.pitch = {{0, base[i]}, {1, base[i] * 1.2}};
                 s.f1 = Curve(350), s.f2 = Curve(800);
                 s.q = 6, s.noise = 0.1, s.drive = 2, s.attack = 0.01, s.release = 0.05;
                 v.push_back(s);
             }
             for (int i = 0; i < 2; ++i) {
                 Syllable s;
                 // Follows the four rising hoots, the last of which ends at 0.72.
                 s.at = 0.8 + i * 0.22, s.len = 0.18;
                 s.pitch = {{0, 920}, {1, 820}};
                 s.f1 = Curve(950), s.f2 = Curve(1500);
                 s.q = 6, s.noise = 0.1, s.drive = 2, s.attack = 0.01, s.release = 0.08;
                 v.push_back(s);
             }
             return v;
         }},
        {"elephant",
         [] {
             Syllable s;
             s.at = 0.02, s.len = 1.35;
             s.pitch = {{0, 330}, {0.15, 640}, {0.6, 600}, {1, 470}};
             s.f1 = {{0, 1100}, {0.2, 1400}, {1, 1000}};
             s.f2 = {{0, 2400}, {1, 2100}};
             s.q = 4, s.noise = 0.12, s.vib_rate = 7, s.vib_depth = 0.035;
             s.attack = 0.08, s.release = 0.35, s.drive = 6, s.harmonics = 60, s.tilt = 0.6;
             return std::vector<Syllable>{s};
         }},
    };
    return table;
}

}  // namespace

std::vector<float> AnimalCall::make(const QString& id, double seconds) {
    const auto it = recipes().constFind(id);
    if (it == recipes().constEnd()) return {};
    // Seeding from the id rather than the time gives each animal its own noise; the lowest bit is
    // set so the seed is never 0.
    Noise rng(uint32_t(qHash(id)) | 1u);
    std::vector<float> out;
    for (const Syllable& s : it.value()()) render(out, s, rng);
    // A little silence after the call, so a clip that stops at its end is heard whole.
    const size_t want = size_t((std::max(seconds, double(out.size()) / RATE) + 0.12) * RATE);
    // Only lengthens: a call of 1.47 s with seconds at 2 becomes 2.12 s, while with seconds at 1
    // it becomes 1.59 s.
    if (out.size() < want) out.resize(want, 0.0f);
    float peak = 1e-6f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // Brings the loudest sample to 0.82, so all calls share one peak level with some headroom. The
    // small starting peak keeps a silent buffer from dividing by zero.
    for (float& v : out) v = v / peak * 0.82f;
    return out;
}

// Assembles the whole file in memory, so the sizes in the header are known before anything is
// written. The folder must already exist, since QFile does not create it.
bool AnimalCall::write_wav(const std::vector<float>& samples, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // WAV numbers are little-endian; shifting the bytes out gives that order on any machine.
    auto u32 = [](QByteArray& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](QByteArray& b, uint16_t v) {
        b.append(char(v & 0xff));
        b.append(char(v >> 8));
    };
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    QByteArray b;
    b.append("RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    u32(b, 36 + data_bytes);
    b.append("WAVEfmt ");
    u32(b, 16);
    u16(b, 1);  // PCM
    u16(b, 1);  // mono
    u32(b, RATE);
    // Bytes per second, followed by the bytes per sample frame and the bits per sample. All three
    // depend on mono 16-bit and must change together with it.
    u32(b, RATE * 2);
    u16(b, 2);
    u16(b, 16);
    b.append("data");
    u32(b, data_bytes);
    // Clamping comes first because a value beyond the 16-bit range would wrap into a loud click. A
    // sample of 0.82 becomes 26869.
    for (float v : samples) u16(b, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return file.write(b) == b.size();
}
