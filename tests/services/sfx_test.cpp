/*
 * Checks the sound service through its voices: a test asks for sounds by key, then reads which
 * clip a voice holds, how often it was started, its gain and its position. The audio output is a
 * null one, and positions move when a test advances the fixture's clock. Effects take the voices
 * in turn, so a sound is found by counting the plays before it. The ambience has its own voice,
 * ruled by a start or stop wish, the music preferences and the app's active state.
 */
#include "services/sfx.h"

#include "engine/audio_out.h"
#include "engine/audio_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "service_fixture.h"

namespace {
// Turns a linear volume into decibels: 0.5 gives about -6.02 and 1.0 gives 0. Zero would give
// minus infinity, so the muted ambience is compared with a plain -70 instead.
double db(double volume) { return 20.0 * std::log10(volume); }

std::shared_ptr<const AudioClip> pack_clip(const QString& name, double seconds = 1.0) {
    std::vector<qint16> s(static_cast<size_t>(seconds * 44100), 1000);
    return AudioClip::from_samples(std::move(s), 1, 44100, name);
}
}  // namespace

class SfxTest : public ServiceFixture {
protected:
    Sfx* sfx() const { return services->sfx(); }
    AudioVoice* voice(int i) const { return sfx()->voice(i); }
    AudioVoice* ambience() const { return sfx()->ambience_voice(); }
    int voices_playing() const {
        int n = 0;
        for (int i = 0; i < Sfx::VOICES; ++i) n += voice(i)->is_playing() ? 1 : 0;
        return n;
    }
    int total_plays() const {
        int n = 0;
        for (int i = 0; i < Sfx::VOICES; ++i) n += voice(i)->plays;
        return n;
    }

    // A content pack for the current game holding the given sounds; counts
    // what it is asked.
    void use_pack(QStringList keys) {
        // Reads pack_active at each call, so a test can leave the pack's game later without
        // installing the source again.
        sfx()->content_source.has_content = [this]() { return pack_active; };
        sfx()->content_source.content_stream = [this, keys](const QString& rel) {
            asked << rel;
            // Drops the four characters of "sfx/": "sfx/win" becomes "win". A null clip tells the
            // service that the pack lacks the sound.
            const QString key = rel.mid(4);
            return keys.contains(key) ? pack_clip("pack:" + key) : nullptr;
        };
    }
    bool pack_active = true;
    QStringList asked;
};

TEST_F(SfxTest, EveryKeyAndTheAmbienceArePackaged) {
    EXPECT_EQ(Sfx::instance(), sfx());
    EXPECT_TRUE(sfx()->audio()->null_output());
    ASSERT_EQ(Sfx::SOUNDS.size(), 30);
    for (const QString& key : Sfx::SOUNDS) {
        const auto clip = sfx()->builtin(key);
        ASSERT_TRUE(clip) << key.toStdString();
        EXPECT_GT(clip->duration(), 0.03) << key.toStdString();
        EXPECT_LT(clip->duration(), 2.0) << key.toStdString();
    }
    const auto loop = sfx()->ambience_clip();
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->channels(), 2);
    EXPECT_GT(loop->duration(), 8.0);
    EXPECT_TRUE(ambience()->looping());
    // The loop's end runs into its start as smoothly as the sound runs
    // anywhere else: no gap or jump to click at the seam.
    const auto& s = loop->samples();
    const size_t n = s.size();
    for (size_t c = 0; c < 2; ++c) {
        // How far three neighbouring samples stray from a straight line: 10, 20, 30 gives 0 and
        // 10, 20, 50 gives 20. Samples of the two channels alternate, so steps of 2 stay within
        // one channel.
        const auto bend = [&](size_t a, size_t b, size_t d) { return std::abs(s[d] - 2 * s[b] + s[a]); };
        double mean = 0;
        for (size_t i = 4 + c; i < n; i += 2) mean += bend(i - 4, i - 2, i);
        mean /= static_cast<double>(n / 2);
        // Takes the last two samples of the channel and its first one, the join that looping
        // plays. The added 30 keeps a very quiet clip, whose mean is near 0, from failing on tiny
        // steps.
        EXPECT_LT(bend(n - 4 + c, n - 2 + c, c), 8 * mean + 30) << c;
    }
}

// A screen plays a few of the sounds, and the ambience only with music on:
// each is decoded when first wanted, not all when the app starts.
TEST_F(SfxTest, SoundsAreDecodedWhenFirstPlayed) {
    for (const QString& key : Sfx::SOUNDS) EXPECT_FALSE(sfx()->decoded(key)) << key.toStdString();
    EXPECT_FALSE(sfx()->decoded("ambience"));
    EXPECT_FALSE(ambience()->clip());

    sfx()->play("select");
    EXPECT_TRUE(voice(0)->is_playing());
    // "select" is an alias, so the clip decoded is "chip_tap". The loop above has already asked
    // about each key, so this also shows that decoded() doesn't decode anything itself.
    for (const QString& key : Sfx::SOUNDS) EXPECT_EQ(sfx()->decoded(key), key == "chip_tap") << key.toStdString();

    // A sound the pack replaces never needs the built-in one.
    use_pack({"win"});
    sfx()->play("win");
    EXPECT_EQ(voice(1)->clip()->name(), "pack:win");
    EXPECT_FALSE(sfx()->decoded("win"));

    sfx()->start_ambience();  // music is off by default
    EXPECT_FALSE(sfx()->decoded("ambience"));
    // The start asked for above is remembered, so switching music on is enough to begin playing.
    config()->set_pref("music", true);
    EXPECT_TRUE(ambience()->is_playing());
    EXPECT_EQ(ambience()->clip(), sfx()->ambience_clip());
}

TEST_F(SfxTest, AliasesPlayTheirSounds) {
    const std::pair<const char*, const char*> cases[] = {
        {"select", "chip_tap"}, {"confirm", "bet_accepted"}, {"countdown", "tick"},
        {"result", "impact"},   {"win", "win"},              {"dice_land", "dice_land"},
    };
    int i = 0;
    // Voices are handed out in order, so case i lands on voice i as long as there are no more
    // cases than voices.
    for (const auto& [key, sound] : cases) {
        sfx()->play(key);
        EXPECT_EQ(voice(i)->clip(), sfx()->builtin(sound)) << key;
        EXPECT_TRUE(voice(i)->is_playing()) << key;
        ++i;
    }
    sfx()->play("no_such_sound");
    sfx()->play("");
    EXPECT_EQ(total_plays(), i);
}

TEST_F(SfxTest, NinthEffectCutsOffTheVoiceStartedLongestAgo) {
    for (int i = 0; i < Sfx::VOICES; ++i) sfx()->play(Sfx::SOUNDS[i + 10]);  // each outlasts the wait below
    EXPECT_EQ(voices_playing(), Sfx::VOICES);
    // Gives the older voices a position of 0.048 s, which tells them apart from the one restarted
    // at 0.
    clock->advance(48);
    sfx()->play("click");
    // The first voice was taken over and restarted; the others play on.
    EXPECT_EQ(voice(0)->clip(), sfx()->builtin("click"));
    EXPECT_EQ(voice(0)->plays, 2);
    EXPECT_NEAR(voice(0)->position(), 0.0, 0.001);
    for (int i = 1; i < Sfx::VOICES; ++i) {
        EXPECT_EQ(voice(i)->clip(), sfx()->builtin(Sfx::SOUNDS[i + 10])) << i;
        EXPECT_EQ(voice(i)->plays, 1) << i;
        EXPECT_NEAR(voice(i)->position(), 0.048, 0.002) << i;
    }
    sfx()->play("tick");
    EXPECT_EQ(voice(1)->clip(), sfx()->builtin("tick"));
}

TEST_F(SfxTest, EffectVolumeInDecibelsFollowsThePreference) {
    struct Case {
        QVariant pref;
        double volume;
    };
    // The unset preference has to come first, since later cases leave a value behind. 1.7 is held
    // to 1.0, and text that is no number falls back to the default 0.9.
    const Case cases[] = {{QVariant(), 0.9}, {1.0, 1.0}, {0.5, 0.5}, {0.1, 0.1}, {1.7, 1.0}, {"loud", 0.9}};
    for (const Case& c : cases) {
        if (c.pref.isValid()) config()->set_pref("sfx_volume", c.pref);
        EXPECT_DOUBLE_EQ(sfx()->sfx_volume(), c.volume) << c.pref.toString().toStdString();
        sfx()->play("win");
        AudioVoice* v = voice((total_plays() - 1) % Sfx::VOICES);
        EXPECT_NEAR(v->volume_db(), db(c.volume), 1e-9);
        EXPECT_NEAR(v->gain(), c.volume, 1e-6);
    }
}

TEST_F(SfxTest, PitchIsThePlaybackSpeed) {
    sfx()->play("win", 1.25);
    sfx()->play("win", 0.8);
    // 160 ms at speed 1.25 covers 0.2 s of the clip, and at 0.8 it covers 0.128 s.
    clock->advance(160);
    EXPECT_DOUBLE_EQ(voice(0)->pitch(), 1.25);
    EXPECT_NEAR(voice(0)->position(), 0.2, 0.002);
    EXPECT_NEAR(voice(1)->position(), 0.128, 0.002);
}

TEST_F(SfxTest, SoundOffOrZeroVolumePlaysNothingNotEvenFromAPack) {
    use_pack({"custom", "win"});
    const std::tuple<const char*, QVariant, QVariant> cases[] = {{"sound", false, true}, {"sfx_volume", 0.0, 0.3}};
    for (const auto& [key, off, on] : cases) {
        config()->set_pref(key, off);
        sfx()->play("win");
        sfx()->play("custom");
        EXPECT_EQ(total_plays(), 0) << key;
        // An empty list shows that the preferences are looked at before the pack is.
        EXPECT_TRUE(asked.isEmpty()) << key;
        config()->set_pref(key, on);
    }
    sfx()->play("custom");
    ASSERT_TRUE(voice(0)->clip());
    EXPECT_EQ(voice(0)->clip()->name(), "pack:custom");
}

TEST_F(SfxTest, PackReplacesOnlyWhatItHoldsAndIsAskedOncePerKey) {
    use_pack({"win", "custom"});
    sfx()->play("win");
    sfx()->play("lose");
    sfx()->play("win");
    sfx()->play("custom");
    EXPECT_EQ(voice(0)->clip()->name(), "pack:win");
    EXPECT_EQ(voice(1)->clip(), sfx()->builtin("lose"));
    EXPECT_EQ(voice(2)->clip(), voice(0)->clip());
    EXPECT_EQ(voice(3)->clip()->name(), "pack:custom");
    EXPECT_EQ(asked, QStringList({"sfx/win", "sfx/lose", "sfx/custom"}));

    sfx()->clear_cache();
    sfx()->play("select");
    sfx()->play("win");
    EXPECT_EQ(asked.mid(3), QStringList({"sfx/chip_tap", "sfx/win"}));

    // Outside the pack's game: built-in sounds only, nothing asked.
    pack_active = false;
    asked.clear();
    // This is the seventh play, on voice 6. The pack's "win" was played before but must not be
    // used here, and "custom" has no built-in sound, so it takes no voice and the total stays at
    // 7.
    sfx()->play("win");
    sfx()->play("custom");
    EXPECT_EQ(voice(6)->clip(), sfx()->builtin("win"));
    EXPECT_EQ(total_plays(), 7);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(SfxTest, AmbienceFollowsTheWishAndTheMusicPreference) {
    sfx()->start_ambience();
    EXPECT_FALSE(ambience()->is_playing());  // music is off by default

    config()->set_pref("music", true);
    ASSERT_TRUE(ambience()->is_playing());
    // The ambience sits 10 dB below its volume preference: 0.5 gives about -6.02 - 10 = -16.02 dB.
    EXPECT_NEAR(ambience()->volume_db(), db(0.5) - 10.0, 1e-9);
    // It loops: well past its length it still plays, inside the clip.
    const double length = ambience()->clip()->duration();
    clock->advance(static_cast<qint64>(length * 1000) + 2000);
    EXPECT_TRUE(ambience()->is_playing());
    EXPECT_NEAR(ambience()->position(), 2.0, 0.05);
    sfx()->start_ambience();
    EXPECT_EQ(ambience()->plays, 1);

    // Volume 0 mutes at a floor of -70 dB and leaves the loop running, unlike switching music off.
    config()->set_pref("music_volume", 0.0);
    EXPECT_TRUE(ambience()->is_playing());
    EXPECT_NEAR(ambience()->volume_db(), -70.0, 1e-9);

    config()->set_pref("music", false);
    EXPECT_FALSE(ambience()->is_playing());
    config()->set_pref("music_volume", 0.8);
    config()->set_pref("music", true);
    EXPECT_TRUE(ambience()->is_playing());
    EXPECT_NEAR(ambience()->volume_db(), db(0.8) - 10.0, 1e-9);

    sfx()->stop_ambience();
    EXPECT_FALSE(ambience()->is_playing());
    config()->set_pref("music", true);
    EXPECT_FALSE(ambience()->is_playing());
}

TEST_F(SfxTest, BackgroundStopsEffectsAndPausesOnlyTheAmbience) {
    config()->set_pref("music", true);
    sfx()->start_ambience();
    sfx()->play("win");
    sfx()->play("coins");
    clock->advance(320);
    const double at = ambience()->position();

    sfx()->set_app_active(false);
    EXPECT_EQ(voices_playing(), 0);
    EXPECT_TRUE(ambience()->is_paused());
    clock->advance(1000);
    EXPECT_NEAR(ambience()->position(), at, 0.001);
    // Music switched off and on while away doesn't start it in the background.
    config()->set_pref("music", false);
    config()->set_pref("music", true);
    EXPECT_FALSE(ambience()->is_playing());

    sfx()->set_app_active(true);
    EXPECT_TRUE(ambience()->is_playing());
    EXPECT_EQ(voices_playing(), 0);
    clock->advance(160);
    // Holds whether the loop begins again (about 0.16 s) or carries on from the pause (about 0.48
    // s).
    EXPECT_GT(ambience()->position(), 0.1);
}

TEST_F(SfxTest, ComingBackResumesWhereTheAmbiencePaused) {
    config()->set_pref("music", true);
    sfx()->start_ambience();
    clock->advance(640);
    sfx()->set_app_active(false);
    clock->advance(3000);
    sfx()->set_app_active(true);
    clock->advance(160);
    // 640 ms before the pause and 160 ms after it make 0.8 s; the 3 s away don't count, and plays
    // stays at 1 because resuming isn't a new start.
    EXPECT_NEAR(ambience()->position(), 0.8, 0.005);
    EXPECT_EQ(ambience()->plays, 1);
}

TEST_F(SfxTest, VibratesOnlyOnPhonesWithThePreferenceOn) {
    struct Case {
        bool mobile;
        bool desktop;
        bool pref;
        int ms;
        int expected;
    };
    const Case cases[] = {
        {true, false, true, 30, 1}, {true, false, false, 30, 0}, {false, true, true, 30, 0},
        {false, false, true, 30, 0}, {true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        BuildFeatures f = dev_features();
        f.mobile = c.mobile;
        f.desktop = c.desktop;
        // New services for each case start vibrations at zero, so the expected number is that of a
        // single call.
        make_services(f);
        config()->set_pref("vibration", c.pref);
        sfx()->vibrate(c.ms);
        EXPECT_EQ(sfx()->vibrations, c.expected) << c.mobile << c.desktop << c.pref << c.ms;
    }
}
