/*
 * Drives the Ping Pong stage, its backdrop, its light rays and the preview screen on a manual
 * clock, with no server behind them. A stage test moves through suspense, a landing or a plain
 * show of a number, then release, clear or cancel, and reads the outcome from the stage's state,
 * its performer and its signals. Landings are tasks that progress as the clock advances, so a test
 * has to step the clock before it expects one to return, except where the landing is refused or
 * motion is reduced. The painting tests compare pictures pixel by pixel or count how often a kept
 * picture was made again.
 */
#include "service_fixture.h"
#include "task_runner.h"

#include "core/ping_pong_animals.h"
#include "games/ping_pong/ping_pong_art.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/jungle_backdrop.h"
#include "games/ping_pong/light_rays.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/ping_pong/reveal_preview_screen.h"
#include "ui/components/gloss_button.h"
#include "services/fx.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

// A shown 640x480 stage for each test. GoogleTest builds a new fixture object per test, so
// counters such as reveals and sound_plays are not carried over from one test to the next, though
// they do add up within one.
class StageTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        stage = std::make_unique<PingPongStage>();
        stage->resize(640, 480);
        stage->show();
    }
    // Undoes SetUp in reverse: the stage is destroyed while the service fixture beneath it is
    // still up.
    void TearDown() override {
        stage.reset();
        ServiceFixture::TearDown();
    }

    // Starts a landing and reports when it has returned.
    std::shared_ptr<bool> start_landing(int n, double seconds) {
        // The flag is shared because the landing usually returns long after this helper has. It
        // can also be true already on return, when the landing had nothing to wait for, as with
        // reduced motion or number 13.
        auto done = std::make_shared<bool>(false);
        detail::mark_done(stage->land_on(n, seconds), done);
        return done;
    }
    // Frames until the condition holds or ms pass; the milliseconds it took.
    template <typename F>
    qint64 run_until(F cond, qint64 ms) {
        // The condition is tested before the first frame, so one that already holds costs 0 ms.
        // Running out of time is not reported as a failure: callers check their flag or state
        // again afterwards.
        const qint64 start = clock->ticks_msec();
        while (!cond() && clock->ticks_msec() - start < ms) clock->advance(Clock::FRAME_MS);
        return clock->ticks_msec() - start;
    }

    std::unique_ptr<PingPongStage> stage;
};

}  // namespace

// Pins the flicker's step lengths in seconds. The steps grow by 16% each from 0.07 and end with
// one fixed step of 0.12. For 1.8 s, seven growing steps add up to about 0.80, and the closing
// 0.12 makes 0.92 over eight steps.
TEST(PingPongStageSteps, LandingsSlowDownInTheirTables) {
    struct Case {
        double seconds;
        int steps;
        double flicker;
    };
    // The flicker takes only part of the time asked for: 2.28 s out of 5.0. The last two cases
    // share one table, so at 0.5 s the six steps total 0.60 and are longer than the landing
    // requested.
    for (const Case& c : {Case{5.0, 13, 2.28}, Case{1.8, 8, 0.92}, Case{1.33, 6, 0.60}, Case{0.5, 6, 0.60}}) {
        SCOPED_TRACE(c.seconds);
        const QList<double> steps = PingPongStage::landing_steps(c.seconds);
        EXPECT_EQ(steps.size(), c.steps);
        EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0), c.flicker, 0.01);
        EXPECT_DOUBLE_EQ(steps.first(), 0.07);
        // The bound stops before the last step, which breaks the ratio: in the longest table it
        // falls from 0.358 back to 0.12.
        for (int i = 1; i + 1 < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 1.16, 1e-9);
        EXPECT_DOUBLE_EQ(steps.last(), 0.12);
    }
    const QList<double> normal = PingPongStage::landing_steps(5.0);
    EXPECT_NEAR(normal.at(11), 0.358, 0.001);
}

// Suspense alone may cycle numbers but must give nothing away: highlight and number stay 0 and
// landed is not emitted, however long the result takes.
TEST_F(StageTest, SuspenseFlickersWithoutLanding) {
    QSignalSpy cycled(stage.get(), &PingPongStage::cycled);
    QSignalSpy landed(stage.get(), &PingPongStage::landed);
    stage->start_suspense();
    EXPECT_EQ(stage->state(), PingPongStage::WAITING);
    EXPECT_EQ(stage->highlight(), 0);
    EXPECT_EQ(stage->number, 0);
    clock->advance(2 * Clock::FRAME_MS);
    EXPECT_EQ(landed.count(), 0);
    EXPECT_EQ(cycled.count(), 0);  // the first step comes after 0.4 s
    clock->advance(1400);
    EXPECT_GE(cycled.count(), 8);
    // Two equal numbers in a row would look like a stalled flicker, so neighbouring steps have to
    // differ.
    for (int i = 1; i < cycled.count(); ++i) EXPECT_NE(cycled.at(i).at(0).toInt(), cycled.at(i - 1).at(0).toInt());
    EXPECT_EQ(stage->state(), PingPongStage::WAITING);
    EXPECT_EQ(landed.count(), 0);
    EXPECT_NEAR(stage->medallion(), 1.0, 1e-9);
}

// Runs the twelve numbers through one stage, so it also checks that a landing leaves nothing
// behind that disturbs the next.
TEST_F(StageTest, EveryAnimalLandsWithItsOwnCall) {
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        QSignalSpy landed(stage.get(), &PingPongStage::landed);
        // The performer's play count runs on across the loop, so each pass compares with its own
        // starting value. The landed spy is new in each pass and can expect exactly 1.
        const int plays = stage->performer->sound_plays;
        stage->start_suspense();
        auto done = start_landing(n, 2.0);
        EXPECT_EQ(stage->state(), PingPongStage::REVEALING);
        run_until([&] { return *done; }, 6000);
        ASSERT_TRUE(*done);
        ASSERT_EQ(landed.count(), 1);
        EXPECT_EQ(landed.at(0).at(0).toInt(), n);
        EXPECT_EQ(stage->state(), PingPongStage::SHOWN);
        EXPECT_EQ(stage->number, n);
        EXPECT_EQ(stage->highlight(), n);
        EXPECT_EQ(stage->cycle_number, n);
        EXPECT_EQ(stage->performer->animal, PingPongAnimals::id_of(n));
        EXPECT_EQ(stage->performer->sound_plays, plays + 1);
        EXPECT_EQ(stage->performer->last_sound, PingPongArt::sound(PingPongAnimals::id_of(n)).value("path").toString());
        // Just the current animal may be loaded. After the twelfth landing a list of twelve would
        // mean that earlier animals were never let go.
        EXPECT_EQ(stage->performer->loaded_animals(), QStringList{PingPongAnimals::id_of(n)});
        stage->release();
    }
}

TEST_F(StageTest, HighlightStaysZeroUntilTheCall) {
    stage->start_suspense();
    auto done = start_landing(4, 5.0);
    QSignalSpy revealed(stage.get(), &PingPongStage::revealed);
    // The limit is the clock's own reading, not the time since the landing began. Each frame is
    // checked before the clock moves on, so a highlight set ahead of the revealed signal would be
    // caught.
    while (!*done && clock->ticks_msec() < 20000) {
        if (revealed.isEmpty()) {
            EXPECT_EQ(stage->highlight(), 0);
        }
        clock->advance(Clock::FRAME_MS);
    }
    ASSERT_TRUE(*done);
    EXPECT_EQ(revealed.count(), 1);
    EXPECT_EQ(stage->highlight(), 4);
    // The full landing played the entrance, so the plaque rose.
    clock->advance(500);
    EXPECT_NEAR(stage->plaque(), 1.0, 1e-9);
}

// Measures the whole landing up to its return, which is longer than the flicker alone. The 5.0 s
// request has to finish within 8 s and the 1.8 s one within 3.5 s.
TEST_F(StageTest, LandingTimesWithThePackagedAnimals) {
    for (double seconds : {5.0, 1.8}) {
        SCOPED_TRACE(seconds);
        // The second pass would otherwise begin with the first pass's animal still shown.
        stage->cancel();
        stage->start_suspense();
        auto done = start_landing(8, seconds);
        const qint64 took = run_until([&] { return *done; }, 10000);
        ASSERT_TRUE(*done);
        if (seconds < 2.5) EXPECT_LT(took, 3500);
        else EXPECT_LT(took, 8000);
        EXPECT_EQ(stage->highlight(), 8);
    }
}

// A landing of 1.8 s goes to the animal without the ENTRANCE phase, and the plaque that belongs to
// the entrance stays down even 3 s later.
TEST_F(StageTest, ShortLandingSkipsTheEntranceAndThePlaque) {
    stage->start_suspense();
    auto done = start_landing(6, 1.8);
    bool saw_entrance = false;
    while (!*done && clock->ticks_msec() < 10000) {
        // The phase is sampled on every frame, since an entrance that came and went would leave no
        // trace in the final state.
        saw_entrance |= stage->performer->phase == AnimalReveal::Phase::ENTRANCE;
        clock->advance(Clock::FRAME_MS);
    }
    ASSERT_TRUE(*done);
    EXPECT_FALSE(saw_entrance);
    clock->advance(3000);
    EXPECT_EQ(stage->plaque(), 0.0);
}

// With reduced motion the landing completes inside the call: the clock is not advanced anywhere in
// this test. The animal still makes its sound once.
TEST_F(StageTest, ReducedMotionLandsAtOnce) {
    services->fx()->set_reduced_motion(true);
    stage->start_suspense();
    EXPECT_FALSE(stage->free_flicker());
    auto done = start_landing(9, 5.0);
    EXPECT_TRUE(*done);
    EXPECT_EQ(stage->state(), PingPongStage::SHOWN);
    EXPECT_EQ(stage->number, 9);
    EXPECT_EQ(stage->highlight(), 9);
    EXPECT_EQ(stage->medallion(), 0.0);
    EXPECT_EQ(stage->performer->animal, "dog");
    EXPECT_EQ(stage->performer->sound_plays, 1);
}

// A superseded landing must still return, or whoever awaits it would hang, but it may not emit
// landed or change the result. Here the landing on 3 is one second in when the landing on 7 takes
// over.
TEST_F(StageTest, ANewerLandingSupersedesAnOlderOne) {
    QSignalSpy landed(stage.get(), &PingPongStage::landed);
    stage->start_suspense();
    auto first = start_landing(3, 5.0);
    clock->advance(1000);
    // Created after the first second so that the older landing's steps up to then are not counted.
    // The 1.8 s table has eight steps, and a ninth signal would mean that the older flicker was
    // still running.
    QSignalSpy cycled(stage.get(), &PingPongStage::cycled);
    auto second = start_landing(7, 1.8);
    run_until([&] { return *first && *second; }, 10000);
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*second);
    ASSERT_EQ(landed.count(), 1);
    EXPECT_EQ(landed.at(0).at(0).toInt(), 7);
    EXPECT_EQ(stage->highlight(), 7);
    EXPECT_EQ(stage->performer->animal, "rooster");
    // Only the newer landing's eight steps switched the medallion.
    EXPECT_EQ(cycled.count(), 8);
    // Goes past the time the older landing would have needed, in case it lands late.
    clock->advance(5000);
    EXPECT_EQ(landed.count(), 1);
}

// A reveal returns the generation it ran under, and cancel moves the stage on to another. The
// caller sees that its reveal is out of date when the returned value differs from generation().
TEST_F(StageTest, CancelStopsAPendingReveal) {
    // Empty until the reveal returns, which separates a task that never finished from one that
    // finished with an outdated generation.
    auto shown = std::make_shared<std::optional<int>>();
    detail::store_result(stage->reveal(1), shown);
    stage->cancel();
    clock->advance(600);
    ASSERT_TRUE(shown->has_value());
    EXPECT_NE(**shown, stage->generation());
    EXPECT_TRUE(stage->performer->loaded_animals().isEmpty());
    EXPECT_FALSE(stage->performer->is_sound_playing());
    EXPECT_EQ(stage->number, 0);
}

// Numbers outside 1 to 12 change nothing: landing on 13 returns at once and leaves 5 standing, and
// reveal(13) yields -1 in place of a generation.
TEST_F(StageTest, BadNumbersAreIgnored) {
    stage->show_number(5);
    auto done = start_landing(13, 5.0);
    EXPECT_TRUE(*done);
    EXPECT_EQ(stage->number, 5);
    EXPECT_EQ(stage->state(), PingPongStage::SHOWN);
    stage->cancel();
    EXPECT_EQ(drive(stage->reveal(13), *clock, 100), std::optional<int>(-1));
    EXPECT_EQ(stage->number, 0);
}

// Follows a number put on stage without a draw: it is SHOWN and stands idle, but highlight stays 0
// and no call is played, as nothing was won in this round.
TEST_F(StageTest, ShowNumberReleaseAndClear) {
    stage->show_number(11);
    EXPECT_EQ(stage->state(), PingPongStage::SHOWN);
    EXPECT_EQ(stage->highlight(), 0);
    EXPECT_EQ(stage->performer->phase, AnimalReveal::Phase::IDLE);
    clock->advance(1000);
    EXPECT_EQ(stage->performer->sound_plays, 0);

    // Shown again, the monkey on stage keeps its motion.
    clock->advance(130);
    // The clock does not move between these readings and the second show_number, so a difference
    // could only come from that call restarting the animal.
    const int frame = stage->performer->frame;
    const int plays = stage->performer->sound_plays;
    stage->show_number(11);
    EXPECT_EQ(stage->state(), PingPongStage::SHOWN);
    EXPECT_EQ(stage->performer->frame, frame);
    EXPECT_EQ(stage->performer->sound_plays, plays);

    // A new round: the monkey leaves the stage, its plaque with it.
    stage->release();
    EXPECT_EQ(stage->state(), PingPongStage::IDLE);
    EXPECT_EQ(stage->highlight(), 0);
    EXPECT_EQ(stage->performer->phase, AnimalReveal::Phase::EXIT);
    run_until([&] { return stage->performer->phase == AnimalReveal::Phase::NONE; }, 3000);
    EXPECT_EQ(stage->performer->phase, AnimalReveal::Phase::NONE);
    EXPECT_DOUBLE_EQ(stage->plaque(), 0.0);
    stage->show_number(5);
    EXPECT_EQ(stage->performer->animal, "crow");
    EXPECT_EQ(stage->performer->frame, 0);
    stage->release();

    // While the stage waits for a result, show_number is ignored, so an older number cannot
    // replace the flicker. The cancel below is needed before 12 can be shown.
    stage->start_suspense();
    stage->show_number(2);
    EXPECT_EQ(stage->state(), PingPongStage::WAITING);
    EXPECT_EQ(stage->number, 0);

    stage->cancel();
    stage->show_number(12);
    QSignalSpy finished(stage.get(), &PingPongStage::finished);
    stage->clear();
    run_until([&] { return !finished.isEmpty(); }, 3000);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(stage->performer->phase, AnimalReveal::Phase::NONE);
}

// A landing with no suspense before it (its result came first) sends the
// animal still standing off before the medallion lands on the new one.
TEST_F(StageTest, ALandingWithoutSuspenseSendsTheStandingAnimalOff) {
    stage->show_number(5);
    ASSERT_DOUBLE_EQ(stage->plaque(), 1.0);
    ASSERT_EQ(stage->performer->phase, AnimalReveal::Phase::IDLE);
    auto done = start_landing(7, 3.0);
    // The condition never holds, so this is simply a wait of 500 ms, taken frame by frame.
    run_until([] { return false; }, 500);
    ASSERT_FALSE(*done);
    EXPECT_NE(stage->performer->phase, AnimalReveal::Phase::IDLE);
    EXPECT_DOUBLE_EQ(stage->plaque(), 0.0);
    run_until([&] { return *done; }, 10000);
    ASSERT_TRUE(*done);
    EXPECT_EQ(stage->highlight(), 7);
    EXPECT_EQ(stage->performer->animal, PingPongAnimals::id_of(7));
}

// The back layer is kept between paints: reveals and their animation must not touch it. A new size
// or a new quality setting costs exactly one repaint each.
TEST_F(StageTest, TheBackLayerIsPaintedOnlyOnResize) {
    stage->grab();
    const int paints = stage->static_paints;
    EXPECT_GE(paints, 1);
    for (int n : {2, 5, 10}) {
        drive(stage->reveal(n), *clock, 1000);
        clock->advance(1500);
        stage->grab();
    }
    EXPECT_EQ(stage->static_paints, paints);
    EXPECT_EQ(stage->reveals, 3);
    stage->resize(700, 500);
    stage->grab();
    EXPECT_EQ(stage->static_paints, paints + 1);
    services->fx()->set_quality(Fx::LOW);
    stage->grab();
    EXPECT_EQ(stage->static_paints, paints + 2);
}

// Only the front layer is painted, onto a transparent image, so the backdrop cannot hide a change.
// The 500 ms wait takes the flicker past its first step at 0.4 s.
TEST_F(StageTest, PendingTextHidesTheMedallion) {
    stage->start_suspense();
    clock->advance(500);
    auto medallion_pixels = [&]() {
        QImage img(stage->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        stage->paint_front(p);
        p.end();
        // One pixel on the medallion stands for it: at 640x480 this is (320, 230).
        return img.pixel(stage->width() / 2, int(0.48 * stage->height()));
    };
    const QRgb with_medallion = medallion_pixels();
    stage->set_pending_text("RESULT PENDING \u00b7 #42");
    EXPECT_NE(medallion_pixels(), with_medallion);
    EXPECT_EQ(stage->state(), PingPongStage::WAITING);
}

// The scene must not depend on chance or on earlier calls, as a repaint would then visibly change
// it. At 6x6 there is no room for a scene, and the middle pixel stays transparent.
TEST(JungleBackdropPaint, SamePictureEveryTime) {
    QImage a(320, 200, QImage::Format_ARGB32_Premultiplied), b = a;
    a.fill(Qt::transparent);
    b.fill(Qt::transparent);
    {
        // The inner blocks end each painter before its image is compared or read.
        QPainter p(&a);
        JungleBackdrop::paint_scene(p, 320, 200, false);
    }
    {
        QPainter p(&b);
        JungleBackdrop::paint_scene(p, 320, 200, false);
    }
    EXPECT_EQ(a, b);
    QImage tiny(6, 6, QImage::Format_ARGB32_Premultiplied);
    tiny.fill(Qt::transparent);
    {
        QPainter p(&tiny);
        JungleBackdrop::paint_scene(p, 6, 6, false);
    }
    EXPECT_EQ(qAlpha(tiny.pixel(3, 3)), 0);
}

namespace {
class PreviewTest : public ServiceFixture {};
}  // namespace

// Walks the preview screen through its buttons in one sequence, each step starting from what the
// one before left. List positions start at 0, so at(3) is number 4.
TEST_F(PreviewTest, ButtonsRevealAndTellTheSound) {
    RevealPreviewScreen preview;
    preview.resize(1280, 720);
    preview.show();
    ASSERT_EQ(preview.animal_buttons().size(), 12);
    EXPECT_EQ(preview.animal_buttons().at(3)->text(), "4 Cuckoo");
    for (GlossButton* b : preview.animal_buttons()) EXPECT_EQ(b->look, GlossButton::Look::GOLD);
    EXPECT_EQ(preview.sound_button()->text(), "Sound: ON");
    EXPECT_EQ(preview.motion_button()->text(), "Reduced motion: OFF");

    preview.animal_buttons().at(4)->click();
    EXPECT_EQ(preview.status_text(), QString::fromUtf8("5 · Crow — revealing…"));
    clock->advance(3000);
    EXPECT_EQ(preview.status_text(), QString::fromUtf8("5 · Crow — sound: playing"));
    EXPECT_EQ(preview.stage()->performer->animal, "crow");

    // Muting changes the status line of the next reveal but does not prevent it: the lion still
    // comes on.
    preview.sound_button()->click();
    EXPECT_EQ(preview.sound_button()->text(), "Sound: OFF");
    preview.animal_buttons().at(0)->click();
    clock->advance(3000);
    EXPECT_EQ(preview.status_text(), QString::fromUtf8("1 · Lion — sound: muted"));

    preview.exit_button()->click();
    clock->advance(2000);
    EXPECT_EQ(preview.stage()->performer->phase, AnimalReveal::Phase::NONE);

    preview.motion_button()->click();
    EXPECT_TRUE(services->fx()->reduced_motion);
    EXPECT_EQ(preview.motion_button()->text(), "Reduced motion: ON");
}

namespace {
// A picture through a scaled painter shifted by part of a device pixel, as
// the window's stage paints at 1920x1080 and 2560x1440.
template <typename Paint>
QImage device_picture(QSize size, double scale, QPointF shift, Paint paint) {
    // The two spare pixels leave some room for the shift: 300x240 at scale 1.5 gives an image of
    // 452x362.
    QImage img(QSize(int(std::ceil(size.width() * scale)) + 2, int(std::ceil(size.height() * scale)) + 2),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Shifting before scaling keeps the shift in device pixels; the other way round, 0.5 at scale
    // 2 would move the picture by a whole pixel.
    p.translate(shift);
    p.scale(scale, scale);
    paint(p);
    return img;
}

// The largest gap in any colour or alpha channel, from 0 to 255. The loops run over the size of a,
// so b must be at least as large.
int max_difference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}
}  // namespace

// The kept rays are the painter's gradient triangles, at every scale and
// shift, and are filled again once the rays have moved.
TEST(LightRaysPicture, MatchesThePaintersRaysAndFollowsTheirMotion) {
    const QSize size(300, 240);
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const QPointF shift : {QPointF(0, 0), QPointF(0.5, 0.25), QPointF(7.75, 3.5)}) {
            // One object serves all three times, so its kept picture can go stale, while each
            // scale and shift starts with a fill count of 0. The fills expected are at t 0 and t
            // 6.
            LightRays rays;
            for (const double t : {0.0, 0.02, 6.0}) {
                const QImage kept = device_picture(size, scale, shift, [&](QPainter& p) {
                    p.setClipRect(QRect(QPoint(0, 0), size));
                    rays.draw(p, size.width(), size.height(), t);
                });
                const QImage direct = device_picture(size, scale, shift, [&](QPainter& p) {
                    p.setClipRect(QRect(QPoint(0, 0), size));
                    LightRays::paint_direct(p, LightRays::rays(size.width(), size.height(), t));
                });
                // Edges are antialiased a little differently; a stale picture is off by far more.
                EXPECT_LE(max_difference(kept, direct), 6) << scale << " " << shift.x() << " t " << t;
            }
            // t 0.02 moved the far ends by a tenth of a device pixel; t 6 by many.
            EXPECT_EQ(rays.fills, 2) << scale;
        }
    }
}

// The front layer's kept pictures (leaves, plaque, pending card) follow the
// stage: a stage whose pictures were kept for another look paints the same
// as one that paints its look for the first time.
TEST_F(StageTest, KeptFrontPicturesFollowTheStage) {
    PingPongStage fresh;
    fresh.resize(stage->size());
    fresh.show();
    auto front = [](const PingPongStage& s) {
        return device_picture(s.size(), 1.5, QPointF(0.5, 0.5), [&](QPainter& p) { s.paint_front(p); });
    };
    stage->show_number(5);
    stage->set_pending_text("RESULT PENDING \u00b7 #42");
    // The picture is thrown away: painting is what makes the stage keep its leaves, plaque and
    // card for number 5 and #42.
    front(*stage);
    const int leaves = stage->leaf_renders();
    front(*stage);
    EXPECT_EQ(stage->leaf_renders(), leaves);
    clock->advance(3000);
    front(*stage);

    for (PingPongStage* s : {stage.get(), &fresh}) {
        s->show_number(7);
        s->set_pending_text("RESULT PENDING \u00b7 #43");
    }
    // Both stages move by the same second on the shared clock, so their pictures can be required
    // to match exactly.
    clock->advance(1000);
    EXPECT_EQ(front(*stage), front(fresh));

    // Pictures kept for 640x480 must not be reused at the new size.
    stage->resize(500, 400);
    fresh.resize(500, 400);
    EXPECT_EQ(front(*stage), front(fresh));
}
