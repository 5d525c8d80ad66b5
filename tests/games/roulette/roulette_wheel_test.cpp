#include "image_gap.h"
#include "paints_over.h"
#include "service_fixture.h"

#include "core/roulette_layout.h"
#include "games/roulette/roulette_wheel.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2 * PI;
using State = RouletteWheel::State;

// Awaits one landing and keeps how it ended.
QCoro::Task<> land_and_note(RouletteWheel* wheel, int n, double seconds, std::shared_ptr<std::optional<RollOutcome>> out) {
    const RollOutcome o = co_await wheel->land_on(n, seconds);
    *out = o;
}

std::shared_ptr<std::optional<RollOutcome>> outcome() { return std::make_shared<std::optional<RollOutcome>>(); }

double wrap(double a) {
    double w = std::fmod(a, TAU);
    return w < 0 ? w + TAU : w;
}

class RouletteWheelTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        RouletteLayout::set_variant(RouletteLayout::SLUG);
        wheel = std::make_unique<RouletteWheel>();
        wheel->resize(400, 300);
        wheel->show();
    }
    void TearDown() override {
        PaintCache::set_keeping(true);
        wheel.reset();
        RouletteLayout::set_variant(RouletteLayout::SLUG);
        ServiceFixture::TearDown();
    }
    void run(qint64 ms) { clock->advance(ms); }

    std::unique_ptr<RouletteWheel> wheel;
};

TEST_F(RouletteWheelTest, GeometryOfA400By300View) {
    EXPECT_NEAR(wheel->radius(), 290.0 / 1.58, 1e-9);
    EXPECT_NEAR(wheel->center().x(), 200.0, 1e-9);
    EXPECT_NEAR(wheel->center().y(), 138.99, 0.01);
    wheel->rotation_angle = 0;
    const QPointF pocket = wheel->point_at(0, RouletteWheel::POCKET);
    EXPECT_NEAR(pocket.x(), 200.0, 1e-9);
    EXPECT_NEAR(pocket.y(), 63.21, 0.01);
    EXPECT_NEAR(wheel->point_at(0, RouletteWheel::TRACK).y(), 23.35, 0.01);
    // Pocket 0 sits at the rotor's angle 0, so at the top while the rotor is there.
    EXPECT_EQ(wheel->pocket_point(0), pocket);
    const QRectF bowl = wheel->bowl_ellipse_global();
    EXPECT_NEAR(bowl.x(), 16.46, 0.01);
    EXPECT_NEAR(bowl.y(), 6.84, 0.01);
    EXPECT_NEAR(bowl.width(), 367.09, 0.01);
    EXPECT_NEAR(bowl.height(), 264.30, 0.01);
    // Never below 4 px, however small the view.
    wheel->resize(3, 3);
    EXPECT_EQ(wheel->radius(), 4.0);
}

TEST_F(RouletteWheelTest, LandingDistanceTurnsBackwardWholeTurnsToThePocket) {
    const struct {
        double v;
        double seconds;
        double d;
    } cases[] = {
        {-7.2 * 0.9 * 4.2, 4.2, 1 - 4 * PI},
        {-7.2 * 0.9 * 1.8, 1.8, 1 - 2 * PI},
        {0.0, 4.2, 1 - 6 * PI},
        {0.0, 1.8, 1 - 4 * PI},
    };
    for (const auto& c : cases) EXPECT_NEAR(RouletteWheel::landing_distance(0, 1.0, c.v, c.seconds), c.d, 1e-3) << c.v;
    // From anywhere and at the screen's speeds the path ends on the pocket, backward,
    // and moves steadily (start slope within 0.8..2.8 of the distance).
    for (double r0 : {0.0, 1.0, 3.0, 5.5, -2.0, 40.0})
        for (double target : {0.0, 0.17, 3.1, 6.2})
            for (double seconds : {4.2, 1.8}) {
                for (double rel : {-7.2, -5.52}) {
                    const double v = rel * 0.9 * seconds;
                    const double d = RouletteWheel::landing_distance(r0, target, v, seconds);
                    EXPECT_LT(d, 0);
                    EXPECT_NEAR(wrap(r0 + d), wrap(target), 1e-9);
                    EXPECT_GE(v / d, 0.8);
                    EXPECT_LE(v / d, 2.8);
                }
            }
}

TEST_F(RouletteWheelTest, LandingsSeatTheBallExactlyInThePocketOfEitherWheel) {
    const struct {
        const QString& slug;
        int n;
        bool spin_first;
        double seconds;
    } cases[] = {
        {RouletteLayout::SLUG, 17, true, 4.2},
        {RouletteLayout::SLUG, 0, true, 1.8},
        {RouletteLayout::SLUG, 26, false, 4.2},
        {RouletteLayout::SLUG_US, RouletteLayout::DOUBLE_ZERO, true, 4.2},
        {RouletteLayout::SLUG_US, 2, false, 1.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug.toStdString() + " " + std::to_string(c.n));
        RouletteLayout::set_variant(c.slug);
        wheel = std::make_unique<RouletteWheel>();
        wheel->resize(400, 300);
        wheel->show();
        if (c.spin_first) {
            wheel->start_spin();
            run(2000);
        }
        auto out = outcome();
        land_and_note(wheel.get(), c.n, c.seconds, out);
        EXPECT_EQ(wheel->state, State::LANDING);
        double lowest_hop = 0, highest_hop = 0;
        const qint64 until = qint64(c.seconds * 1000) - 40;
        for (qint64 t = 0; t < until; t += Clock::FRAME_MS) {
            run(Clock::FRAME_MS);
            highest_hop = std::max(highest_hop, wheel->ball_hop);
            lowest_hop = std::min(lowest_hop, wheel->ball_hop);
        }
        EXPECT_FALSE(out->has_value()) << "seated early";
        run(200);
        ASSERT_TRUE(out->has_value());
        EXPECT_EQ(**out, RollOutcome::Landed);
        EXPECT_EQ(wheel->state, State::SEATED);
        EXPECT_EQ(wheel->highlight, c.n);
        EXPECT_DOUBLE_EQ(wheel->ball_rel, wrap(RouletteLayout::pocket_angle(c.n)));
        EXPECT_EQ(wheel->ball_radius, RouletteWheel::POCKET);
        EXPECT_EQ(wheel->ball_hop, 0.0);
        EXPECT_GT(highest_hop, 0.02);
        EXPECT_GE(lowest_hop, 0.0);
        // The seated ball turns with the rotor and stays over its pocket.
        run(700);
        const QPointF ball = wheel->ball_point();
        const QPointF pocket = wheel->pocket_point(c.n);
        EXPECT_NEAR(ball.x(), pocket.x(), 1e-6);
        EXPECT_NEAR(ball.y(), pocket.y(), 1e-6);
        EXPECT_EQ(RouletteLayout::number_at_angle(wheel->ball_rel), c.n);
    }
}

TEST_F(RouletteWheelTest, EveryLandingCompletesOnceWithHowItEnded) {
    // A newer landing supersedes the first, which never seats.
    auto first = outcome(), second = outcome();
    wheel->start_spin();
    run(500);
    land_and_note(wheel.get(), 5, 4.2, first);
    run(1000);
    land_and_note(wheel.get(), 9, 1.8, second);
    run(Clock::FRAME_MS * 2);
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(**first, RollOutcome::Superseded);
    EXPECT_EQ(wheel->highlight, -1);
    run(2500);
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ(**second, RollOutcome::Landed);
    EXPECT_EQ(wheel->highlight, 9);

    // A cancel ends a landing as cancelled... of its generation, here superseded
    // by cancel's own: the ball stays where it was and rides the rotor.
    auto third = outcome();
    land_and_note(wheel.get(), 2, 4.2, third);
    run(600);
    const double rel = wheel->ball_rel;
    wheel->cancel();
    run(Clock::FRAME_MS * 2);
    ASSERT_TRUE(third->has_value());
    EXPECT_NE(**third, RollOutcome::Landed);
    EXPECT_EQ(wheel->state, State::IDLE);
    EXPECT_EQ(wheel->highlight, -1);
    EXPECT_EQ(wheel->ball_rel, rel);

    // Pockets the wheel lacks: refused at once, nothing changes.
    const int gen = wheel->generation();
    for (int n : {RouletteLayout::DOUBLE_ZERO, -1, 38}) {
        auto o = outcome();
        land_and_note(wheel.get(), n, 4.2, o);
        ASSERT_TRUE(o->has_value()) << n;
        EXPECT_EQ(**o, RollOutcome::Refused);
    }
    EXPECT_EQ(wheel->generation(), gen);
    EXPECT_EQ(wheel->state, State::IDLE);

    // The wheel going mid-landing: the waiter comes back cancelled, touching nothing.
    auto gone = outcome();
    land_and_note(wheel.get(), 11, 4.2, gone);
    run(300);
    wheel.reset();
    run(Clock::FRAME_MS * 2);
    ASSERT_TRUE(gone->has_value());
    EXPECT_EQ(**gone, RollOutcome::Cancelled);
}

TEST_F(RouletteWheelTest, StartingFromRestAndFromASeatedBall) {
    // Idle without a ball: a landing puts one on the track and launches it;
    // the rotor does not spin up.
    EXPECT_FALSE(wheel->has_ball());
    land_and_note(wheel.get(), 20, 4.2, outcome());
    EXPECT_TRUE(wheel->has_ball());
    EXPECT_EQ(wheel->ball_abs_vel, RouletteWheel::SPIN_BALL);
    run(1000);
    EXPECT_LT(wheel->wheel_vel, RouletteWheel::IDLE_WHEEL + 1e-9);
    run(4000);
    ASSERT_EQ(wheel->highlight, 20);

    // Spinning from the seat clears the light; the ball leaves at the rotor's
    // speed and climbs to the track in about 0.36 s.
    wheel->start_spin();
    EXPECT_EQ(wheel->state, State::SPINNING);
    EXPECT_EQ(wheel->highlight, -1);
    EXPECT_EQ(wheel->ball_abs_vel, wheel->wheel_vel);
    run(320);
    EXPECT_LT(wheel->ball_radius, RouletteWheel::TRACK);
    run(80);
    EXPECT_EQ(wheel->ball_radius, RouletteWheel::TRACK);
    run(2000);
    EXPECT_NEAR(wheel->ball_abs_vel, RouletteWheel::SPIN_BALL, 0.01);
    EXPECT_GT(wheel->wheel_vel, 1.8);
    // start_spin is ignored while spinning.
    const int gen = wheel->generation();
    wheel->start_spin();
    EXPECT_EQ(wheel->generation(), gen);
}

TEST_F(RouletteWheelTest, ReducedMotionSeatsAtOnceAndLowQualityLetsTheRotorStop) {
    services->fx()->set_reduced_motion(true);
    wheel->start_spin();
    EXPECT_EQ(wheel->state, State::SPINNING);
    auto o = outcome();
    land_and_note(wheel.get(), 31, 4.2, o);
    ASSERT_TRUE(o->has_value());
    EXPECT_EQ(**o, RollOutcome::Landed);
    EXPECT_EQ(wheel->highlight, 31);
    EXPECT_EQ(wheel->bounce_sounds, 0);
    // With no ambient motion the idle rotor slows to a stop.
    run(30000);
    EXPECT_LT(std::abs(wheel->wheel_vel), 0.0005);
    services->fx()->set_reduced_motion(false);

    // A landing of 0.05 s or less seats at once too.
    auto quick = outcome();
    land_and_note(wheel.get(), 8, 0.05, quick);
    ASSERT_TRUE(quick->has_value());
    EXPECT_EQ(wheel->highlight, 8);
}

TEST_F(RouletteWheelTest, TheFaceIsBakedOncePerSizeAndTheSeatedPocketReadsInGold) {
    RouletteLayout::set_variant(RouletteLayout::SLUG_US);
    wheel = std::make_unique<RouletteWheel>();
    wheel->resize(400, 300);
    wheel->show();
    land_and_note(wheel.get(), RouletteLayout::DOUBLE_ZERO, 0.0, outcome());
    QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i) {
        img.fill(Qt::black);
        wheel->rotation_angle = 0.4 * i;
        wheel->render(&img);
    }
    // What turns is baked once; what never turns too.
    EXPECT_EQ(wheel->face_bakes, 1);
    EXPECT_EQ(wheel->under_bakes, 1);
    // Gold of the lit label near the number ring over 00.
    const double rr = wheel->radius() * RouletteWheel::ROTOR;
    const QPointF at = wheel->point_at(wheel->rotation_angle + RouletteLayout::pocket_angle(37), 0) +
                       QPointF(std::sin(wheel->rotation_angle + RouletteLayout::pocket_angle(37)) * rr * 0.922,
                               -std::cos(wheel->rotation_angle + RouletteLayout::pocket_angle(37)) * rr * 0.922 * 0.72 +
                                   wheel->radius() * RouletteWheel::SINK);
    int gold = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const QColor c = img.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
            if (c.red() > 200 && c.green() > 170 && c.blue() < 150) ++gold;
        }
    EXPECT_GT(gold, 3);
    wheel->resize(500, 400);
    wheel->render(&img);
    EXPECT_EQ(wheel->face_bakes, 2);
    EXPECT_EQ(wheel->under_bakes, 2);
}

}  // namespace

TEST_F(RouletteWheelTest, MadeWithoutAmbientMotionTheRotorRestsAndIsNotRepaintedUntilItSpins) {
    EXPECT_GE(test::paints_over(clock.get(), wheel.get(), 10), 9);
    services->fx()->set_reduced_motion(true);
    RouletteWheel still;
    still.resize(400, 300);
    still.show();
    EXPECT_EQ(still.wheel_vel, 0.0);
    EXPECT_EQ(test::paints_over(clock.get(), &still, 30), 0);
    still.start_spin();
    EXPECT_GE(test::paints_over(clock.get(), &still, 10), 9);
}

namespace {

// The wheel painted into an image at k device pixels per layout pixel.
QImage wheel_shot(RouletteWheel* wheel, double k) {
    QImage img((QSizeF(wheel->size()) * k).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.scale(k, k);
    wheel->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// With kept pictures off, each paint bakes its layers afresh at the scale
// asked and keeps none of them: what it shows is what the kept layers show
// once baked at that scale, whatever was kept before.
TEST_F(RouletteWheelTest, WithKeptPicturesOffEveryPaintBakesAfreshAndKeepsNothing) {
    land_and_note(wheel.get(), 17, 0.0, outcome());
    for (const double k : {2.0, 0.5625}) {
        wheel_shot(wheel.get(), 1.0);
        const int faces = wheel->face_bakes, unders = wheel->under_bakes;
        PaintCache::set_keeping(false);
        const QImage fresh = wheel_shot(wheel.get(), k);
        EXPECT_EQ(wheel->face_bakes, faces) << "at scale " << k;
        EXPECT_EQ(wheel->under_bakes, unders) << "at scale " << k;
        PaintCache::set_keeping(true);
        wheel_shot(wheel.get(), k);
        EXPECT_EQ(wheel->face_bakes, faces + 1) << "at scale " << k;
        EXPECT_EQ(max_channel_gap(wheel_shot(wheel.get(), k), fresh), 0) << "at scale " << k;
    }
}

}  // namespace
