/*
 * Drives the animal performer frame by frame on the test clock and checks its phases, signals and
 * sound. Showing an animal runs entrance, reveal and idle, with the call made during the reveal;
 * an exit then ends in no phase and unloads the art. The fixture builds the performer on the
 * services and lets a test put its own pack data behind the animal table, which must be in place
 * before the animal is shown. Muted sound, reduced motion and looping actions each change part of
 * that path.
 */
#include "service_fixture.h"

#include "core/ping_pong_animals.h"
#include "games/ping_pong/ping_pong_art.h"
#include "engine/audio_voice.h"
#include "games/ping_pong/animal_reveal.h"
#include "services/app_config.h"
#include "services/fx.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// A performer on the services, and a content pack the test may fill.
class PerformerTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        saved = PingPongAnimals::content_source;
        performer = std::make_unique<AnimalReveal>();
        performer->resize(600, 480);
        performer->show();
    }
    void TearDown() override {
        // The performer was built on the services, so it goes before the base fixture takes them
        // down.
        performer.reset();
        PingPongAnimals::content_source = saved;
        // Reading the table once under the restored source drops the values merged from this
        // test's pack, so they do not reach the next test.
        PingPongAnimals::animals();
        ServiceFixture::TearDown();
    }

    // Pack data that changes the packaged animals within bounds.
    void use_pack(const char* animals_json) {
        const QString path = pack_dir.filePath("animals.json");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"animals", QJsonDocument::fromJson(animals_json).object()}}).toJson());
        f.close();
        PingPongAnimals::ContentSource src;
        src.has_content = []() { return true; };
        // The path is captured by value because the source outlives this call. Any other name gets
        // an empty path, so only the animal data comes from the pack.
        src.content_path = [path](const QString& rel) { return rel == "animals.json" ? path : QString(); };
        PingPongAnimals::content_source = src;
    }

    static QString sound_of(const QString& id) { return PingPongArt::sound(id).value("path").toString(); }

    void frames(int n = 1) { clock->advance(qint64(n) * Clock::FRAME_MS); }

    PingPongAnimals::ContentSource saved;
    QTemporaryDir pack_dir;
    std::unique_ptr<AnimalReveal> performer;
};

}  // namespace

TEST_F(PerformerTest, EachAnimalCallsOnceWithItsOwnSoundThroughOneVoice) {
    AudioVoice* voice = performer->voice();
    ASSERT_NE(voice, nullptr);
    for (const char* id : {"lion", "elephant", "horse"}) {
        performer->show_animal(id);
        // Three seconds are enough for entrance, reveal and call to finish, so each pass starts
        // from an idle performer.
        clock->advance(3000);
        EXPECT_EQ(performer->phase, AnimalReveal::Phase::IDLE) << id;
        // Only the current animal stays loaded: showing the elephant drops the lion's art.
        EXPECT_EQ(performer->loaded_animals(), QStringList{id});
        EXPECT_EQ(performer->voice(), voice);
    }
    EXPECT_EQ(performer->sound_plays, 3);
    EXPECT_EQ(performer->last_sound, sound_of("horse"));
    EXPECT_EQ(voice->plays, 3);

    performer->release();
    EXPECT_TRUE(performer->loaded_animals().isEmpty());
    EXPECT_EQ(performer->animal, "");
    EXPECT_FALSE(performer->is_sound_playing());

    // An unknown id is refused without starting a phase, and the animal stays empty.
    performer->show_animal("unicorn");
    EXPECT_EQ(performer->animal, "");
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::NONE);
}

TEST_F(PerformerTest, PhasesRunInOrderAndTheCallComesAtItsFrame) {
    QSignalSpy entered(performer.get(), &AnimalReveal::entered);
    QSignalSpy roared(performer.get(), &AnimalReveal::roared);
    QSignalSpy finished(performer.get(), &AnimalReveal::finished);
    performer->show_animal("dog");
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::ENTRANCE);
    // The animal starts at a negative offset and has to reach exactly 0 by the time the reveal
    // begins.
    EXPECT_LT(performer->offset(), 0.0);
    const QJsonObject reveal = PingPongArt::anim("dog", "reveal");
    // The bound of 400 frames turns a phase that never comes into a failed check instead of an
    // endless loop. The later waits do the same.
    for (int i = 0; i < 400 && performer->phase != AnimalReveal::Phase::REVEAL; ++i) frames();
    ASSERT_EQ(performer->phase, AnimalReveal::Phase::REVEAL);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_DOUBLE_EQ(performer->offset(), 0.0);
    EXPECT_EQ(roared.count(), 0);
    for (int i = 0; i < 400 && roared.isEmpty(); ++i) frames();
    // The loop stops on the very frame that emitted the call, so the frame shown must be the one
    // the reveal data names for the sound.
    EXPECT_EQ(performer->frame, reveal.value("sound_frame").toInt());
    EXPECT_TRUE(performer->is_sound_playing());
    for (int i = 0; i < 400 && performer->phase != AnimalReveal::Phase::IDLE; ++i) frames();
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::IDLE);

    performer->exit();
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::EXIT);
    for (int i = 0; i < 400 && performer->phase != AnimalReveal::Phase::NONE; ++i) frames();
    EXPECT_EQ(finished.count(), 1);
    // The signal still carries the id although the art is unloaded by the end of the exit.
    EXPECT_EQ(finished.at(0).at(0).toString(), "dog");
    EXPECT_TRUE(performer->loaded_animals().isEmpty());
    EXPECT_EQ(roared.count(), 1);
}

TEST_F(PerformerTest, SilenceStillRoars) {
    struct Case {
        const char* what;
        const char* key;
        QVariant value;
    };
    for (const Case& c : {Case{"sound off", "sound", false}, Case{"animal volume 0", "animal_volume", 0.0},
                          Case{"effects volume 0", "sfx_volume", 0.0}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from new services, so a preference set by the case before cannot be
        // what silences this one. The old performer goes first because it was built on the old
        // services.
        performer.reset();
        make_services();
        performer = std::make_unique<AnimalReveal>();
        config()->set_pref(c.key, c.value);
        QSignalSpy roared(performer.get(), &AnimalReveal::roared);
        performer->show_animal("lion", true);
        clock->advance(2000);
        // The signal marks the moment of the call, not playback, so whatever waits for it goes on
        // even when nothing is played.
        EXPECT_EQ(roared.count(), 1);
        EXPECT_EQ(performer->sound_plays, 0);
        EXPECT_FALSE(performer->is_sound_playing());
    }
}

TEST_F(PerformerTest, ReducedMotionStandsStillInTheHeroFrameAndCallsAtOnce) {
    services->fx()->set_reduced_motion(true);
    ASSERT_TRUE(services->fx()->reduced_motion);
    QSignalSpy entered(performer.get(), &AnimalReveal::entered);
    performer->show_animal("elephant");
    // No time has passed yet: idle is reached within the call itself, and the entrance is still
    // announced once for its listeners.
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::IDLE);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(performer->sound_plays, 1);
    const int hero = PingPongArt::anim("elephant", "reveal").value("hero_frame").toInt();
    clock->advance(1000);
    EXPECT_EQ(performer->frame, hero);
    EXPECT_DOUBLE_EQ(performer->offset(), 0.0);
    EXPECT_EQ(performer->sound_plays, 1);
}

TEST_F(PerformerTest, TheCallStopsAtItsToTime) {
    use_pack(R"({"bull": {"sound": {"to": 0.5}}})");
    performer->show_animal("bull", true);
    for (int i = 0; i < 200 && !performer->is_sound_playing(); ++i) frames();
    ASSERT_TRUE(performer->is_sound_playing());
    double last = 0.0;
    // The position is read before each frame, so the last value kept is from the final frame on
    // which the sound was still playing. The limits around 0.5 leave room for the step between
    // frames.
    while (performer->is_sound_playing() && last < 5.0) {
        last = performer->voice()->position();
        frames();
    }
    EXPECT_FALSE(performer->is_sound_playing());
    EXPECT_GE(last, 0.45);
    EXPECT_LT(last, 0.6);
    // The clip runs on well past 0.5, so the stop came from the time in the data and not from the
    // end of the clip.
    ASSERT_GT(performer->voice()->clip()->duration(), 1.0);
}

TEST_F(PerformerTest, LoopingActionsNeverEndByThemselves) {
    // A looping reveal still makes its call but never hands over to idle; a looping entrance never
    // gets as far as announcing itself.
    use_pack(R"({"goat": {"anims": {"reveal": {"loop": true}}}, "cat": {"anims": {"entrance": {"loop": true}}}})");
    performer->show_animal("goat", true);
    clock->advance(10000);
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::REVEAL);
    EXPECT_TRUE(performer->called());

    QSignalSpy entered(performer.get(), &AnimalReveal::entered);
    performer->show_animal("cat");
    clock->advance(10000);
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::ENTRANCE);
    EXPECT_EQ(entered.count(), 0);
}

TEST_F(PerformerTest, IdleStandsWithoutACall) {
    QSignalSpy roared(performer.get(), &AnimalReveal::roared);
    performer->show_idle("monkey");
    EXPECT_EQ(performer->phase, AnimalReveal::Phase::IDLE);
    clock->advance(3000);
    EXPECT_EQ(roared.count(), 0);
    EXPECT_EQ(performer->sound_plays, 0);
    EXPECT_EQ(performer->loaded_animals(), QStringList{"monkey"});
    // The idle animation loops over its cells.
    const int n = performer->frame_count();
    ASSERT_GT(n, 1);
    QSet<int> seen;
    // Distinct cells are collected over 200 frames; matching the frame count means that none was
    // skipped.
    for (int i = 0; i < 200; ++i) {
        frames();
        seen.insert(performer->cell_index());
    }
    EXPECT_EQ(seen.size(), n);
}
