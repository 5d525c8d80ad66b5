// The Duziv Uver 12 wheel: landings on the manual clock's fixed frames, how
// every landing completes exactly once (landed, superseded, cancelled, the
// wheel gone), the states' rules, the ticks and the baked face.
#include "paints_over.h"
#include "render_on_black.h"
#include "service_fixture.h"

#include "core/lucky_card_rules.h"
#include "engine/audio_voice.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/fx.h"
#include "services/sfx.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using State = LuckyCardWheel::State;
using R = LuckyCardRules;
constexpr double TAU = 2 * std::numbers::pi;

// Awaits one landing and keeps how it ended; counts how often it came back.
struct Waiter {
    // Empty until the awaited landing comes back, so a false value in a check means the landing is
    // still running.
    std::optional<RollOutcome> outcome;
    int returns = 0;
};
// The card and the Waiter are taken by value or shared pointer, so they live in the coroutine
// while it is suspended. The wheel may be destroyed during the wait; after the co_await only the
// Waiter may be touched, not w.
QCoro::Task<> land(LuckyCardWheel* w, QString card, double seconds, std::shared_ptr<Waiter> out) {
    const RollOutcome o = co_await w->land_on(card, seconds);
    out->outcome = o;
    ++out->returns;
}

// Gives each test a shown 520 x 520 wheel at rotation 0, driven by the fixture's manual clock, so
// angles and times can be worked out exactly.
class LuckyCardWheelTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Each case counts its own bakes, not an earlier wheel's.
        LuckyCardWheel::drop_kept_face();
        wheel = std::make_unique<LuckyCardWheel>();
        wheel->resize(520, 520);
        wheel->show();
        wheel->set_rotation(0.0);
    }
    // The wheel goes first, while the services and the clock of the base fixture still exist.
    void TearDown() override {
        wheel.reset();
        ServiceFixture::TearDown();
    }
    // The returned task is dropped on purpose. A QCoro task runs at once up to its first real wait
    // and lives on without its handle, so an outcome known immediately (Refused, or Landed with
    // reduced motion) is already in the Waiter when this returns.
    std::shared_ptr<Waiter> start(const QString& card, double seconds) {
        auto w = std::make_shared<Waiter>();
        land(wheel.get(), card, seconds, w);
        return w;
    }
    // Sums the play counters of all voices, so a sound counts whichever voice it was given. The
    // counters run on through a test, which is why callers compare before and after.
    int sounds() const {
        int n = 0;
        for (int i = 0; i < Sfx::VOICES; ++i) n += services->sfx()->voice(i)->plays;
        return n;
    }
    void run(qint64 ms) { clock->advance(ms); }

    std::unique_ptr<LuckyCardWheel> wheel;
};

TEST_F(LuckyCardWheelTest, LandingFromRestTurnsTwiceOverLongLandingsAndOnceOverShortOnes) {
    // 3.0 is the boundary value and belongs to the long landings with two whole turns.
    for (const double seconds : {4.6, 3.0, 2.0}) {
        SCOPED_TRACE(seconds);
        // The previous pass left the wheel seated on KD. Seating JH, releasing and zeroing the
        // angle gives each pass the same start.
        wheel->show_card("JH");
        wheel->release();
        wheel->set_rotation(0.0);
        QSignalSpy landed(wheel.get(), &LuckyCardWheel::landed);
        auto w = start("KD", seconds);
        ASSERT_EQ(wheel->state(), State::LANDING);
        const WheelMotion::Landing l = wheel->motion().landing();
        // KD is segment 2: ten steps forward from JH, plus the whole turns.
        EXPECT_NEAR(l.dist, 10 * R::STEP + (seconds >= 3 ? 2 : 1) * TAU, 1e-9);
        // Stops 100 ms short, then goes 100 ms past the end: for 2.0 s the checks fall at 1900 and
        // 2100 ms, so the landing must finish inside that window.
        run(qint64(seconds * 1000) - 100);
        EXPECT_FALSE(w->outcome) << "landed early";
        run(200);
        ASSERT_EQ(landed.count(), 1);
        EXPECT_EQ(landed.first().first().toString(), "KD");
        EXPECT_EQ(w->outcome, RollOutcome::Landed);
        EXPECT_EQ(w->returns, 1);
        EXPECT_EQ(wheel->state(), State::SEATED);
        EXPECT_EQ(wheel->highlight(), "KD");
        EXPECT_EQ(wheel->card_under_pointer(), "KD");
        EXPECT_GE(wheel->rotation_angle(), 0.0);
        EXPECT_LT(wheel->rotation_angle(), TAU);
    }
}

TEST_F(LuckyCardWheelTest, ALandingFromFullSpinTravelsAboutHalfItsMomentumAndSettlesExactly) {
    wheel->start_spin();
    run(6000);
    ASSERT_NEAR(wheel->velocity(), WheelMotion::SPIN_SPEED, 0.01);
    const double start_angle = wheel->rotation_angle();
    double lowest = start_angle, highest = start_angle;
    auto w = start("QC", 4.6);
    const WheelMotion::Landing l = wheel->motion().landing();
    EXPECT_NEAR(l.m0 / 2, 17.8, 0.05);
    // The card fixes the final angle up to whole turns, so the nearest possible stop can lie up to
    // half a turn from the distance the momentum asks for.
    EXPECT_LE(std::abs(l.dist - l.m0 / 2), TAU / 2);
    for (int t = 0; t < 4600 + 100; t += Clock::FRAME_MS) {
        run(Clock::FRAME_MS);
        // Only moving frames count. Once seated, the angle is wrapped into 0 to TAU, and that drop
        // would look like a backward jerk.
        if (wheel->state() == State::LANDING) {
            lowest = std::min(lowest, wheel->rotation_angle());
            highest = std::max(highest, wheel->rotation_angle());
        }
    }
    // It never jerks backwards, and the swing past the target stays within OSC.
    EXPECT_GE(lowest, start_angle);
    EXPECT_LE(highest - l.target, WheelMotion::OSC);
    EXPECT_EQ(w->outcome, RollOutcome::Landed);
    EXPECT_EQ(wheel->card_under_pointer(), "QC");
    // Tighter than the card check above: the wheel must stop at the card's exact angle, not merely
    // somewhere in its segment.
    EXPECT_NEAR(wheel->rotation_angle(), WheelMotion::wrap(R::rotation_for("QC")), 1e-9);
}

TEST_F(LuckyCardWheelTest, ALandingRightAfterTheSpinStartsFromRest) {
    wheel->start_spin();
    // No frame runs between the spin and the landing, so the velocity is still the wind-up value.
    // The zero m0 below shows that it is not carried into the landing as momentum.
    EXPECT_DOUBLE_EQ(wheel->velocity(), WheelMotion::WINDUP);
    start("QH", 4.6);
    EXPECT_DOUBLE_EQ(wheel->motion().landing().m0, 0.0);
}

TEST_F(LuckyCardWheelTest, EveryLandingCompletesOnceWithHowItEnded) {
    QSignalSpy landed(wheel.get(), &LuckyCardWheel::landed);
    // Superseded: the first returns at once, the second lands.
    auto first = start("KH", 4.6);
    run(1000);
    auto second = start("JS", 2.0);
    EXPECT_EQ(first->outcome, RollOutcome::Superseded);
    EXPECT_FALSE(second->outcome);
    run(2100);
    EXPECT_EQ(second->outcome, RollOutcome::Landed);
    EXPECT_EQ(landed.count(), 1);

    // Cancelled: back to idle and coasting; no landed, and a later landing works.
    auto third = start("QD", 4.6);
    run(500);
    wheel->cancel();
    EXPECT_EQ(third->outcome, RollOutcome::Cancelled);
    EXPECT_EQ(wheel->state(), State::IDLE);
    // The clock now stands at 8.6 s. The superseded landing would have ended at 4.6 s and the
    // cancelled one at 7.7 s, so a stray landed signal from either would show in the count.
    run(5000);
    EXPECT_EQ(landed.count(), 1);
    EXPECT_EQ(wheel->highlight(), "");
    auto fourth = start("QD", 1.2);
    run(1300);
    EXPECT_EQ(fourth->outcome, RollOutcome::Landed);

    // Refused: not a card; nothing changes.
    const int gen = wheel->generation();
    // Card names are matched with their case: QD landed above, qd is refused.
    for (const char* bad : {"AS", "qd", ""}) {
        auto w = start(bad, 4.6);
        EXPECT_EQ(w->outcome, RollOutcome::Refused) << bad;
    }
    // An unchanged generation means the refused calls never began a landing, so they could not
    // have superseded one either.
    EXPECT_EQ(wheel->generation(), gen);
    EXPECT_EQ(wheel->state(), State::SEATED);

    // Checked after all the clock time of the test, so a waiter resumed a second time by a later
    // frame would be caught.
    for (const auto& w : {first, second, third, fourth}) EXPECT_EQ(w->returns, 1);
    EXPECT_EQ(wheel->waiting(), 0);
}

TEST_F(LuckyCardWheelTest, AWheelThatGoesReleasesItsWaiter) {
    auto w = start("KC", 4.6);
    run(500);
    // Destroying the wheel resumes the waiting coroutine before reset returns. The five seconds
    // run afterwards check that no leftover frame completes it again.
    wheel.reset();
    EXPECT_EQ(w->outcome, RollOutcome::Cancelled);
    EXPECT_EQ(w->returns, 1);
    run(5000);
    EXPECT_EQ(w->returns, 1);
}

TEST_F(LuckyCardWheelTest, ReducedMotionSeatsAtOnceAndSkipsTheWindUp) {
    Fx::instance()->set_reduced_motion(true);
    QSignalSpy landed(wheel.get(), &LuckyCardWheel::landed);
    wheel->start_spin();
    EXPECT_DOUBLE_EQ(wheel->velocity(), 0.0);
    // Reduced motion drops the wind-up but not the spin itself, which still reaches full speed.
    run(6000);
    EXPECT_NEAR(wheel->velocity(), WheelMotion::SPIN_SPEED, 0.01);
    auto w = start("JC", 4.6);
    EXPECT_EQ(w->outcome, RollOutcome::Landed);
    EXPECT_EQ(wheel->state(), State::SEATED);
    EXPECT_EQ(landed.count(), 1);
    // Switched off again so that the 0.05 s landing below can only finish at once because it is so
    // short.
    Fx::instance()->set_reduced_motion(false);
    wheel->release();
    auto quick = start("KS", 0.05);
    EXPECT_EQ(quick->outcome, RollOutcome::Landed);
    EXPECT_EQ(wheel->highlight(), "KS");
}

TEST_F(LuckyCardWheelTest, StatesFollowTheirRules) {
    // show_card seats silently at once; ignored while moving and for non-cards.
    QSignalSpy landed(wheel.get(), &LuckyCardWheel::landed);
    const int before = sounds();
    wheel->show_card("QS");
    EXPECT_EQ(wheel->state(), State::SEATED);
    EXPECT_EQ(wheel->highlight(), "QS");
    EXPECT_EQ(sounds(), before);
    EXPECT_EQ(landed.count(), 0);
    wheel->show_card("XX");
    EXPECT_EQ(wheel->highlight(), "QS");

    // release: idle again, the highlight still readable.
    wheel->release();
    EXPECT_EQ(wheel->state(), State::IDLE);
    EXPECT_EQ(wheel->highlight(), "QS");

    wheel->start_spin();
    EXPECT_EQ(wheel->state(), State::SPINNING);
    EXPECT_EQ(wheel->highlight(), "");
    // Read after the first start_spin, so the second one and show_card are compared with a wheel
    // that is already spinning.
    const int gen = wheel->generation();
    const int spun = sounds();
    wheel->start_spin();
    wheel->show_card("KD");
    EXPECT_EQ(wheel->generation(), gen);
    EXPECT_EQ(sounds(), spun);
    EXPECT_EQ(wheel->state(), State::SPINNING);

    start("KD", 4.6);
    wheel->start_spin();
    EXPECT_EQ(wheel->state(), State::LANDING);
    wheel->cancel();
    EXPECT_EQ(wheel->state(), State::IDLE);
    // Gives the cancelled wheel ample time to coast down to its idle speed.
    run(20000);
    EXPECT_NEAR(wheel->velocity(), WheelMotion::IDLE_SPEED, 0.01);
    // cancel leaves a seated wheel alone.
    wheel->show_card("JD");
    wheel->cancel();
    EXPECT_EQ(wheel->state(), State::SEATED);
}

TEST_F(LuckyCardWheelTest, TicksCountEveryDividerButTheirSoundIsRateLimited) {
    wheel->start_spin();
    // Sets angle and speed directly, and the baselines are read afterwards, so the sound of
    // starting the spin is not counted as a tick.
    wheel->set_rotation(0.0, 45.0);
    const int before = sounds();
    const int ticks_before = wheel->ticks();
    double widest = 0;
    for (int t = 0; t < 480; t += Clock::FRAME_MS) {
        run(Clock::FRAME_MS);
        widest = std::max(widest, std::abs(wheel->pointer_angle()));
    }
    const double turned = wheel->rotation_angle();
    // At angle 0 a card's middle is under the pointer, so the first divider passes after half a
    // step and the rest one step apart. After 3.2 steps the dividers at 0.5, 1.5 and 2.5 have
    // passed: floor(3.7) = 3.
    EXPECT_EQ(wheel->ticks() - ticks_before, int(std::floor((turned + R::STEP / 2) / R::STEP)));
    const int tick_sounds = sounds() - before;
    EXPECT_GT(tick_sounds, 0);
    // The cooldown caps how many sounds fit into 0.48 s; the extra one allows for a sound at the
    // edge of the window.
    EXPECT_LE(tick_sounds, int(std::ceil(0.48 / WheelMotion::TICK_COOLDOWN)) + 1);
    EXPECT_LE(widest, WheelMotion::POINTER_LIMIT);
}

QImage paint(QWidget* w) { return test::render_on_black(w); }

// A wheel opened again at the same size copies the face the last one baked.
TEST_F(LuckyCardWheelTest, ASecondWheelAtTheSameSizeCopiesTheFaceTheFirstBaked) {
    Fx::instance()->set_quality(Fx::HIGH);
    const QImage first = paint(wheel.get());
    // Exactly one bake is certain only because SetUp dropped the face kept from earlier wheels.
    // The counter belongs to the wheel, not to the class, so the second wheel starts from zero.
    ASSERT_EQ(wheel->face_renders, 1);
    auto again = std::make_unique<LuckyCardWheel>();
    again->resize(520, 520);
    again->show();
    again->set_rotation(0.0);
    EXPECT_EQ(paint(again.get()), first);
    EXPECT_EQ(again->face_renders, 0);
    again->resize(400, 400);
    paint(again.get());
    EXPECT_EQ(again->face_renders, 1);
    // Low quality keeps nothing for the next wheel.
    Fx::instance()->set_quality(Fx::LOW);
    paint(again.get());
    auto low = std::make_unique<LuckyCardWheel>();
    // The size equals the one baked just before, so only the low quality can explain the new bake.
    low->resize(400, 400);
    low->show();
    paint(low.get());
    EXPECT_EQ(low->face_renders, 1);
}

TEST_F(LuckyCardWheelTest, TheFaceIsBakedPerSizeNotPerFrameAndShowsTheSegmentColours) {
    paint(wheel.get());
    const int baked = wheel->face_renders;
    EXPECT_GT(baked, 0);
    wheel->start_spin();
    run(500);
    paint(wheel.get());
    EXPECT_EQ(wheel->face_renders, baked);
    wheel->resize(400, 400);
    paint(wheel.get());
    EXPECT_EQ(wheel->face_renders, baked + 1);

    // At rest on JH: the segment under the pointer is crimson, the next one lacquer.
    wheel->cancel();
    Fx::instance()->set_quality(Fx::LOW);
    wheel->show_card("JH");
    const QImage img = paint(wheel.get());
    const QPointF c = wheel->center();
    const double F = (1 - LuckyCardWheel::RIM) * wheel->radius();
    const auto at = [&](double angle, double f) {
        // The angle runs clockwise from the pointer at the top; the cosine is negated because y
        // grows downward. f is a fraction of the face radius inside the rim.
        return img.pixelColor((c + QPointF(std::sin(angle), -std::cos(angle)) * f * F).toPoint());
    };
    // Inside the segment's fan, between the hub band and the letter.
    const QColor red = at(-0.25 * R::STEP, 0.6), black = at(R::STEP - 0.25 * R::STEP, 0.6);
    EXPECT_GT(red.red(), red.blue() + 40);
    EXPECT_LT(black.red(), 90);
}

TEST(LuckyCardWheelMini, PaintsWithoutAWheelOrAnAtlas) {
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(Qt::transparent);
    QPainter p(&img);
    LuckyCardWheel::draw_mini(p, QPointF(100, 100), 80, 0.0);
    p.end();
    // Segment 0 (JH) is under the pointer, segment 1 (QS) clockwise of it.
    const auto at = [&](double angle) {
        return img.pixelColor((QPointF(100, 100) + QPointF(std::sin(angle), -std::cos(angle)) * 60).toPoint());
    };
    // With twelve segments a step is about 0.524 rad, so 0.2 is still within the half step of
    // 0.262 that belongs to segment 0.
    EXPECT_EQ(at(0.2), LuckyCardWheel::CRIMSON);
    EXPECT_EQ(at(R::STEP), LuckyCardWheel::LACQUER);
}

}  // namespace

TEST_F(LuckyCardWheelTest, AtRestWithoutAmbientMotionItIsNotRepaintedUntilItMovesAgain) {
    EXPECT_GE(test::paints_over(clock.get(), wheel.get(), 10), 9);
    services->fx()->set_reduced_motion(true);
    // Starts from idle speed; with reduced motion the wheel must come to a full stop within the 30
    // s, after which no frame may repaint it.
    wheel->set_rotation(0.0, WheelMotion::IDLE_SPEED);
    run(30000);
    EXPECT_EQ(test::paints_over(clock.get(), wheel.get(), 30), 0);
    wheel->start_spin();
    EXPECT_GE(test::paints_over(clock.get(), wheel.get(), 10), 9);
}
