/*
 * Checks sound playback and decoding without a sound device. The voice tests share a fixture whose
 * manual clock moves playback, so a position is the start offset plus the advanced time multiplied
 * by the pitch, and the expected numbers follow by arithmetic. The decoding tests need neither
 * clock nor output: they encode a sine to temporary files, decode the bytes and compare format and
 * length, then hand in broken input and expect no clip.
 */
#include "engine/audio_clip.h"
#include "engine/audio_out.h"
#include "engine/audio_voice.h"
#include "engine/clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>

namespace {

constexpr int RATE = 44100;

// Returns interleaved samples for whole frames, as the frame count is truncated before the
// channels multiply it. Dividing i by channels gives the frame index, so the channels of one frame
// hold the same value: 0.5 s of stereo at 44100 is 22050 frames, 44100 samples.
std::vector<qint16> sine(double seconds, int channels, int rate = RATE) {
    std::vector<qint16> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<qint16>(8000 * std::sin(0.05 * static_cast<double>(i / channels)));
    return s;
}

std::shared_ptr<const AudioClip> clip_of(double seconds) { return AudioClip::from_samples(sine(seconds, 1), 1, RATE, "sine"); }

// Writes a sound file with libsndfile in the given format and returns its bytes.
QByteArray encoded(const QString& path, int format, int channels, int rate = RATE) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    if (!f) return {};
    const std::vector<qint16> s = sine(0.5, channels, rate);
    sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size() / channels));
    // Closing completes the file on disk, so it must come before the bytes are read back.
    sf_close(f);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

class AudioOutTest : public ::testing::Test {
protected:
    // Declared before the output, so it is built first and destroyed last: the output finds a
    // manual clock when it is constructed.
    Clock clock{Clock::Mode::Manual};
    AudioOut out;
};

TEST_F(AudioOutTest, ManualClockGetsTheNullOutput) {
    EXPECT_TRUE(out.available());
    EXPECT_TRUE(out.null_output());
    EXPECT_EQ(AudioOut::instance(), &out);
}

TEST_F(AudioOutTest, PositionsAdvanceWithTheClockAndThePitch) {
    const auto clip = clip_of(2.0);
    struct Case {
        double pitch;
        double from;
        double expected;
    };
    // Expected is from + 0.48 * pitch: at pitch 1.5 that is 0.72, and from 1.25 at pitch 1.0 it is
    // 1.73.
    const Case cases[] = {{1.0, 0.0, 0.48}, {1.5, 0.0, 0.72}, {0.5, 0.0, 0.24}, {1.0, 1.25, 1.73}};
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (const Case& c : cases) {
        voices.push_back(out.create_voice());
        voices.back()->set_clip(clip);
        voices.back()->set_pitch(c.pitch);
        voices.back()->play(c.from);
    }
    clock.advance(480);
    for (size_t i = 0; i < voices.size(); ++i) {
        EXPECT_TRUE(voices[i]->is_playing()) << i;
        EXPECT_NEAR(voices[i]->position(), cases[i].expected, 0.005) << i;
    }
}

TEST_F(AudioOutTest, LoopingWrapsAndOneShotEnds) {
    const auto clip = clip_of(1.0);
    auto loop = out.create_voice();
    auto once = out.create_voice();
    for (auto* v : {loop.get(), once.get()}) {
        v->set_clip(clip);
        v->play(0.75);
    }
    // Looping is switched on while the voice already plays. 0.75 + 0.48 = 1.23 passes the 1 s end,
    // so it wraps to 0.23, while the one-shot stops and goes back to zero.
    loop->set_looping(true);
    clock.advance(480);
    EXPECT_TRUE(loop->is_playing());
    EXPECT_NEAR(loop->position(), 0.23, 0.005);
    EXPECT_FALSE(once->is_playing());
    EXPECT_EQ(once->position(), 0.0);
}

TEST_F(AudioOutTest, PauseHoldsThePositionAndPlayRestarts) {
    auto v = out.create_voice();
    v->set_clip(clip_of(2.0));
    v->play();
    clock.advance(320);
    v->pause();
    EXPECT_TRUE(v->is_paused());
    // Paused time must not count: 0.32 s holds until the resume, then 160 ms more give 0.48.
    clock.advance(1000);
    EXPECT_NEAR(v->position(), 0.32, 0.005);
    v->resume();
    clock.advance(160);
    EXPECT_NEAR(v->position(), 0.48, 0.005);
    v->play();
    EXPECT_NEAR(v->position(), 0.0, 0.001);
    EXPECT_EQ(v->plays, 2);
    // Out-of-range starts are clamped into the clip, not refused.
    v->play(99.0);
    EXPECT_TRUE(v->is_playing());
}

TEST_F(AudioOutTest, VolumeInDecibelsBecomesTheGain) {
    auto v = out.create_voice();
    // -6.0206 dB is a gain of 0.5 and -20 dB is 0.1. At -70 dB it is about 0.000316, still far
    // above the tolerance, so a cut to zero would fail.
    for (double db : {0.0, -6.0206, -20.0, -70.0}) {
        v->set_volume_db(db);
        EXPECT_DOUBLE_EQ(v->volume_db(), db);
        EXPECT_NEAR(v->gain(), std::pow(10.0, db / 20.0), 1e-6) << db;
    }
    v->set_pitch(0.0);
    EXPECT_EQ(v->pitch(), 1.0);
    v->set_pitch(std::nan(""));
    EXPECT_EQ(v->pitch(), 1.0);
}

TEST_F(AudioOutTest, VoicesOutlivingTheOutputGoSilent) {
    auto other = std::make_unique<AudioOut>(AudioOut::Output::NULL_OUTPUT);
    auto v = other->create_voice();
    v->set_clip(clip_of(0.5));
    v->play();
    other.reset();
    v->play();
    v->set_volume_db(-3);
    EXPECT_FALSE(v->is_playing());
    EXPECT_EQ(v->position(), 0.0);
}

TEST(AudioClipTest, DecodesWavOggAndMp3ByContent) {
    QTemporaryDir dir;
    struct Case {
        const char* file;
        int format;
        int channels;
    };
    // Mono and stereo keep their channel counts, but the four-channel file must come out as mono.
    const Case cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
        {"b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
        {"c.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1},
        {"d.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encoded(dir.filePath(c.file), c.format, c.channels);
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        const auto clip = AudioClip::decode(bytes, c.file);
        ASSERT_TRUE(clip) << c.file;
        EXPECT_EQ(clip->sample_rate(), RATE) << c.file;
        EXPECT_EQ(clip->channels(), c.channels == 2 ? 2 : 1) << c.file;
        EXPECT_NEAR(clip->duration(), 0.5, 0.01) << c.file;
        EXPECT_EQ(AudioClip::load(dir.filePath(c.file))->frames(), clip->frames()) << c.file;
    }
}

TEST(AudioClipTest, BadInputGivesNoClip) {
    EXPECT_FALSE(AudioClip::decode({}));
    // An array with its size, because the zero bytes inside would end a C string early. The data
    // stops right after the "fmt " chunk name.
    static const char truncated[] = "RIFF\0\0\0\0WAVEfmt ";
    EXPECT_FALSE(AudioClip::decode(QByteArray(truncated, sizeof truncated - 1)));
    EXPECT_FALSE(AudioClip::load("/nonexistent/x.wav"));
    EXPECT_FALSE(AudioClip::from_samples({1, 2, 3}, 2, RATE));
    EXPECT_FALSE(AudioClip::from_samples({1, 2}, 1, 100));
    EXPECT_FALSE(AudioClip::from_samples({}, 1, RATE));
}
