/*
 * Drives the visual effects service with a test clock: a quality level and a reduced motion flag
 * go in, and the tests read back derived scales, signals, widgets and counters. Timed effects
 * follow clock->advance, so lifetimes and positions are checked at exact milliseconds without
 * waiting. Preferences written through config reach the service at once. Widgets that wait for
 * deferred deletion need their posted events sent by hand, as no event loop runs here.
 */
#include "service_fixture.h"
#include "services/fx.h"
#include "ui/particle_burst.h"

#include <QSignalSpy>
#include "ui/tween.h"
#include <QWidget>

#include <cmath>

namespace {
class FxTest : public ServiceFixture {
protected:
    // Looked up on each call, because a test may call make_services halfway and must then talk to
    // the Fx that services holds now.
    Fx* fx() const { return services->fx(); }
    void set(int quality, bool reduced) {
        fx()->set_quality(quality);
        fx()->set_reduced_motion(reduced);
    }
};
}  // namespace

// Reduced motion overrides the level for particles, ambient motion and durations: the scale
// becomes 0 and 0.28 s becomes 0.01 s. Simple shading depends on the level alone, so it stays true
// at LOW with or without the flag.
TEST_F(FxTest, QualityLevelsAndReducedMotionSwitchTheQueries) {
    struct Row {
        int quality;
        bool reduced;
        double particles;
        bool ambient;
        bool simple;
        double dur;
    };
    const Row rows[] = {
        {Fx::LOW, false, 0.3, false, true, 0.28},    {Fx::MEDIUM, false, 0.65, true, false, 0.28},
        {Fx::HIGH, false, 1.0, true, false, 0.28},   {Fx::LOW, true, 0.0, false, true, 0.01},
        {Fx::MEDIUM, true, 0.0, false, false, 0.01}, {Fx::HIGH, true, 0.0, false, false, 0.01},
    };
    for (const Row& r : rows) {
        set(r.quality, r.reduced);
        SCOPED_TRACE(testing::Message() << "quality " << r.quality << " reduced " << r.reduced);
        EXPECT_EQ(fx()->quality, r.quality);
        EXPECT_DOUBLE_EQ(fx()->particle_scale(), r.particles);
        EXPECT_EQ(fx()->ambient_motion(), r.ambient);
        EXPECT_EQ(fx()->simple_shading(), r.simple);
        EXPECT_DOUBLE_EQ(fx()->dur(0.28), r.dur);
    }
}

TEST_F(FxTest, DefaultLevelIsHighHereAndMediumOnTheDesktopAndStoredLevelsAreClamped) {
    EXPECT_EQ(fx()->quality, Fx::HIGH);
    BuildFeatures desktop = dev_features();
    desktop.desktop = true;
    make_services(desktop);
    EXPECT_EQ(fx()->quality, Fx::MEDIUM);
    // Out-of-range levels land on the nearest end: 7 becomes HIGH and -3 becomes LOW.
    config()->set_pref("quality", 7);
    EXPECT_EQ(fx()->quality, Fx::HIGH);
    config()->set_pref("quality", -3);
    EXPECT_EQ(fx()->quality, Fx::LOW);
}

TEST_F(FxTest, QualityChangedOnlyWhenTheLevelOrReducedMotionChanges) {
    QSignalSpy spy(fx(), &Fx::quality_changed);
    QSignalSpy render(fx(), &Fx::render_scale_changed);
    // HIGH is already the level here, so setting it again must stay silent, as must a preference
    // that has nothing to do with effects.
    fx()->set_quality(Fx::HIGH);
    config()->set_pref("sound", false);
    EXPECT_EQ(spy.count(), 0);
    fx()->set_reduced_motion(true);
    EXPECT_EQ(spy.count(), 1);
    fx()->set_quality(Fx::LOW);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(render.count(), 0);  // never in the phone edition
}

TEST_F(FxTest, BurstCountsFollowTheParticleBudget) {
    QWidget parent;
    parent.resize(200, 200);
    parent.show();
    const struct {
        int quality;
        // The requested 36 is scaled and rounded to the nearest whole: 36 * 0.3 = 10.8 gives 11,
        // and 36 * 0.65 = 23.4 gives 23.
        int count;
    } rows[] = {{Fx::LOW, 11}, {Fx::MEDIUM, 23}, {Fx::HIGH, 36}};
    for (const auto& r : rows) {
        set(r.quality, false);
        ParticleBurst* b = fx()->burst(&parent, QPointF(100, 100), "gold", 36);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->count(), r.count);
    }
    set(Fx::HIGH, true);
    EXPECT_EQ(fx()->burst(&parent, QPointF(100, 100)), nullptr);
    set(Fx::HIGH, false);
    // Never shown, so it gets no burst; callers must be ready for a null result here, for a null
    // parent and under reduced motion.
    QWidget hidden;
    EXPECT_EQ(fx()->burst(&hidden, QPointF(1, 1)), nullptr);
    EXPECT_EQ(fx()->burst(nullptr, QPointF(1, 1)), nullptr);
}

TEST_F(FxTest, BurstFreesItselfAfterItsLifetime) {
    QWidget parent;
    parent.show();
    // QPointer turns null when the burst is destroyed, which lets the test watch the deletion
    // without touching freed memory.
    QPointer<ParticleBurst> gold = fx()->burst(&parent, QPointF(10, 10), "gold", 10);
    QPointer<ParticleBurst> confetti = fx()->burst(&parent, QPointF(10, 10), "confetti", 10);
    ASSERT_TRUE(gold && confetti);
    EXPECT_TRUE(confetti->settings().confetti);
    // Freed their lifetime plus 0.3 s later: 1.4 s for gold, 1.9 s for confetti.
    clock->advance(1350);
    EXPECT_FALSE(gold.isNull());
    // The clock now stands at 1450 ms, past gold's 1400 but short of confetti's 1900; the next 500
    // ms pass that one too.
    clock->advance(100);
    EXPECT_TRUE(gold.isNull());
    EXPECT_FALSE(confetti.isNull());
    clock->advance(500);
    EXPECT_TRUE(confetti.isNull());
}

TEST_F(FxTest, ChipKeys) {
    // Amounts are in cents and match exactly. 250 and 20000 lie between listed values and fall
    // back to slate rather than to the nearest chip.
    const std::pair<qint64, const char*> rows[] = {{100, "slate"},    {500, "orange"}, {1000, "blue"},
                                                   {2500, "teal"},    {5000, "red"},   {10000, "green"},
                                                   {50000, "purple"}, {100000, "black"}, {500000, "orange"},
                                                   {1000000, "teal"}, {250, "slate"},  {20000, "slate"}};
    for (const auto& [cents, key] : rows) EXPECT_EQ(Fx::chip_key(cents), key) << cents;
}

TEST_F(FxTest, TextureMissesAreCachedAndClearingRetiresHits) {
    EXPECT_TRUE(fx()->tex("no_such_image").isNull());
    // The second request is answered from the remembered miss, so the lookup counter stays at 1
    // until the cache is cleared.
    EXPECT_TRUE(fx()->tex("no_such_image").isNull());
    EXPECT_EQ(fx()->texture_file_lookups, 1);
    fx()->clear_texture_cache();
    EXPECT_EQ(fx()->cached_texture_count(), 0);
    EXPECT_EQ(fx()->retired_texture_count(), 0);  // misses are dropped, not retired
    fx()->tex("no_such_image");
    EXPECT_EQ(fx()->texture_file_lookups, 2);
}

TEST_F(FxTest, LeavingAGameFreesTexturesOnlyAtLow) {
    for (int q : {Fx::MEDIUM, Fx::HIGH, Fx::LOW}) {
        set(q, false);
        fx()->tex("coin");
        fx()->release_game_memory();
        EXPECT_EQ(fx()->cached_texture_count(), q == Fx::LOW ? 0 : 1) << q;
    }
}

TEST_F(FxTest, ShakeEndsWhereItStarted) {
    QWidget parent;
    QWidget node(&parent);
    node.move(40, 30);
    parent.show();
    fx()->shake(&node);
    int widest = 0;
    // Sampled once per frame to catch the peak offset, which must be 7 to 9 px and sideways only.
    // The extra 50 ms after the loop lets the shake finish before the resting place is compared.
    for (int t = 0; t < 350; t += Clock::FRAME_MS) {
        clock->advance(Clock::FRAME_MS);
        widest = std::max(widest, std::abs(node.x() - 40));
        EXPECT_EQ(node.y(), 30);
    }
    clock->advance(50);
    EXPECT_EQ(node.pos(), QPoint(40, 30));
    EXPECT_GE(widest, 7);
    EXPECT_LE(widest, 9);
}

TEST_F(FxTest, ReducedMotionMakesEffectsImmediate) {
    set(Fx::HIGH, true);
    QWidget node;
    node.show();
    std::vector<qint64> seen;
    fx()->count_up(&node, 100, 900, 1.0, [&](qint64 v) { seen.push_back(v); });
    // Checked before the clock moves: the callback must have run once, inside count_up, with the
    // final value and no steps.
    EXPECT_EQ(seen, std::vector<qint64>{900});
    fx()->pop(&node);
    fx()->shake(&node);
    EXPECT_EQ(node.graphicsEffect(), nullptr);
    clock->advance(500);
    EXPECT_EQ(node.pos(), QPoint(0, 0));
}

TEST_F(FxTest, CountUpEndsOnTheTargetInWholePointsBetweenWholeEnds) {
    QWidget node;
    qint64 last = -1;
    int steps = 0;
    std::vector<qint64> off_grid;
    fx()->count_up(&node, 100, 150000, 0.3, [&](qint64 v) {
        last = v;
        ++steps;
        // Both ends are multiples of 100, so each value in between has to be one as well.
        if (v % 100 != 0) off_grid.push_back(v);
    });
    clock->advance(400);
    EXPECT_EQ(last, 150000);
    EXPECT_GT(steps, 3);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(off_grid.empty()) << off_grid.front();  // 1 and 1,500 points: no cents in between
}

TEST_F(FxTest, FlightLiftIsCappedAndTheImageGoesAtTheEnd) {
    QWidget layer;
    layer.resize(800, 600);
    layer.show();
    QImage tex(8, 8, QImage::Format_ARGB32);
    tex.fill(Qt::yellow);
    // 100 px apart: the curve rises 35 px, so the middle lies 17.5 px above the chord.
    Tween* a = fx()->fly(&layer, tex, QPointF(100, 300), QPointF(200, 300), QSizeF(20, 20), 0.3);
    ASSERT_NE(a, nullptr);
    // The tween is a child of the flying image, which is how the test reaches that widget. Fetched
    // now, since both are gone after the flight.
    auto* image = static_cast<QWidget*>(a->parent());
    double highest = 300;
    for (int t = 0; t < 300; t += Clock::FRAME_MS) {
        clock->advance(Clock::FRAME_MS);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pointer is compared with the living children before it is used, because the image
        // may have been deleted in this frame. Adding 10, half its 20 px height, turns the top
        // edge into the centre.
        if (layer.findChildren<QWidget*>().contains(image)) highest = std::min(highest, image->y() + 10.0);
    }
    EXPECT_NEAR(300 - highest, 17.5, 2.5);
    clock->advance(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(fx()->fly(&layer, QImage(), QPointF(), QPointF(1, 1), QSizeF(4, 4)), nullptr);
}

TEST_F(FxTest, PerfOverlayOnlyInDeveloperBuildsAndResumesItsCount) {
    config()->set_pref("quality", Fx::MEDIUM);
    EXPECT_TRUE(fx()->perf_line().endsWith("q=medium"));
    config()->set_pref("perf_overlay", true);
    ASSERT_TRUE(fx()->perf_overlay_on());
    EXPECT_NE(fx()->perf_overlay(), nullptr);
    clock->advance(3000);
    EXPECT_EQ(fx()->perf_prints, 0);
    config()->set_pref("perf_overlay", false);
    EXPECT_FALSE(fx()->perf_overlay_on());
    EXPECT_EQ(fx()->perf_overlay(), nullptr);
    // Time with the overlay off must not count, so this total has to survive the 10 s that follow.
    const double counted = fx()->perf_seconds();
    clock->advance(10000);
    EXPECT_DOUBLE_EQ(fx()->perf_seconds(), counted);
    config()->set_pref("perf_overlay", true);
    // 3.0 s counted earlier plus 2.1 s now makes 5.1 s and brings the first print. A count
    // restarted from zero would stand at 2.1 s, and 3.0 s was not enough before.
    clock->advance(2100);
    EXPECT_EQ(fx()->perf_prints, 1);

    BuildFeatures release;
    make_services(release);
    config()->set_pref("perf_overlay", true);
    EXPECT_FALSE(fx()->perf_overlay_on());
}
