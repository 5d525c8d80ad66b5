#include "paints_over.h"
#include "render_on_black.h"
#include "service_fixture.h"

#include "core/spin_wheel_rules.h"
#include "engine/audio_voice.h"
#include "games/kit/pieces/process_pictures.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "services/fx.h"
#include "services/sfx.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using State = GameView::State;

// Awaits one landing and notes when the call came back.
QCoro::Task<> land_and_note(SpinWheel12View* view, int n, double seconds, std::shared_ptr<bool> returned) {
    co_await view->land_on(n, seconds);
    *returned = true;
}

class WheelTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Each case counts its own bakes, not an earlier wheel's.
        ProcessPictures::let_go_all();
        view = std::make_unique<SpinWheel12View>();
        view->resize(520, 520);
        view->show();
        // At rest, face 1 under the pointer.
        view->velocity = 0;
        view->rotation_angle = 0;
    }
    void TearDown() override {
        view.reset();
        ServiceFixture::TearDown();
    }
    int sounds() const {
        int n = 0;
        for (int i = 0; i < Sfx::VOICES; ++i) n += services->sfx()->voice(i)->plays;
        return n;
    }
    void run(qint64 ms) { clock->advance(ms); }

    std::unique_ptr<SpinWheel12View> view;
};

}  // namespace

TEST_F(WheelTest, LandingFromRestTurnsTwiceOverLongLandingsAndOnceOverShortOnes) {
    // From rotation 0, segment 4 lies 9 dividers ahead; every whole turn adds 12.
    struct Case {
        double seconds;
        int dividers;
    };
    for (const Case c : {Case{4.6, 9 + 24}, Case{2.0, 9 + 12}}) {
        view->show_number(1);
        view->release();
        view->ticks = 0;
        QSignalSpy landed(view.get(), &GameView::landed);
        auto returned = std::make_shared<bool>(false);
        land_and_note(view.get(), 4, c.seconds, returned);
        EXPECT_EQ(view->state(), State::LANDING);
        run(qint64(c.seconds * 1000) - 100);
        EXPECT_EQ(landed.count(), 0) << "landed early";
        run(200);
        ASSERT_EQ(landed.count(), 1) << c.seconds;
        EXPECT_EQ(landed.first().first().toInt(), 4);
        EXPECT_TRUE(*returned);
        EXPECT_EQ(view->state(), State::SEATED);
        EXPECT_EQ(view->highlight(), 4);
        EXPECT_EQ(view->number_under_pointer(), 4);
        EXPECT_EQ(view->ticks, c.dividers) << c.seconds;
        EXPECT_GE(view->rotation_angle, 0.0);
        EXPECT_LT(view->rotation_angle, 2 * std::numbers::pi);
    }
}

TEST_F(WheelTest, ALandingFromSpeedKeepsTheWheelMovingForward) {
    view->start_spin();
    run(3000);
    ASSERT_GT(view->velocity, 8.0);
    const double start = view->rotation_angle;
    double lowest = start;
    land_and_note(view.get(), 9, 4.6, std::make_shared<bool>(false));
    for (int t = 0; t < 4000; t += Clock::FRAME_MS) {
        run(Clock::FRAME_MS);
        lowest = std::min(lowest, view->rotation_angle);
    }
    // The Hermite curve starts at the wheel's speed: no jerk backwards.
    EXPECT_GE(lowest, start);
    run(1000);
    EXPECT_EQ(view->highlight(), 9);
    EXPECT_EQ(view->number_under_pointer(), 9);
}

TEST_F(WheelTest, ASecondLandingSupersedesTheFirst) {
    QSignalSpy landed(view.get(), &GameView::landed);
    auto first = std::make_shared<bool>(false);
    auto second = std::make_shared<bool>(false);
    land_and_note(view.get(), 3, 4.6, first);
    run(1000);
    land_and_note(view.get(), 7, 2.0, second);
    run(Clock::FRAME_MS * 2);
    // The first call has come back without seating.
    EXPECT_TRUE(*first);
    EXPECT_EQ(landed.count(), 0);
    EXPECT_NE(view->highlight(), 3);
    run(5000);
    ASSERT_EQ(landed.count(), 1);
    EXPECT_EQ(landed.first().first().toInt(), 7);
    EXPECT_TRUE(*second);
    EXPECT_EQ(view->highlight(), 7);

    // A cancel ends a landing the same way.
    auto third = std::make_shared<bool>(false);
    land_and_note(view.get(), 2, 4.6, third);
    run(500);
    view->cancel();
    run(Clock::FRAME_MS * 2);
    EXPECT_TRUE(*third);
    EXPECT_EQ(view->state(), State::IDLE);
    EXPECT_EQ(landed.count(), 1);
    EXPECT_EQ(view->highlight(), 0);
}

TEST_F(WheelTest, ImmediateSeatsAndIgnoredCalls) {
    QSignalSpy landed(view.get(), &GameView::landed);
    const int gen = view->generation();
    land_and_note(view.get(), 13, 4.6, std::make_shared<bool>(false));
    land_and_note(view.get(), 0, 4.6, std::make_shared<bool>(false));
    EXPECT_EQ(view->state(), State::IDLE);
    EXPECT_EQ(view->generation(), gen);

    land_and_note(view.get(), 6, 0.05, std::make_shared<bool>(false));
    EXPECT_EQ(view->state(), State::SEATED);
    EXPECT_EQ(view->highlight(), 6);
    EXPECT_EQ(view->number_under_pointer(), 6);
    EXPECT_EQ(landed.count(), 1);

    view->release();
    Fx::instance()->set_reduced_motion(true);
    view->start_spin();
    land_and_note(view.get(), 11, 4.6, std::make_shared<bool>(false));
    EXPECT_EQ(view->state(), State::SEATED);
    EXPECT_EQ(view->highlight(), 11);
    EXPECT_EQ(landed.count(), 2);
    run(1000);
    EXPECT_EQ(landed.count(), 2);
}

TEST_F(WheelTest, SpinCancelAndRestFollowTheirStates) {
    view->show_number(5);
    EXPECT_EQ(view->state(), State::SEATED);
    EXPECT_EQ(view->number_under_pointer(), 5);
    EXPECT_EQ(view->highlight(), 0);

    view->start_spin();
    EXPECT_EQ(view->state(), State::SPINNING);
    EXPECT_DOUBLE_EQ(view->velocity, SpinWheel12View::WINDUP);
    const int gen = view->generation();
    view->start_spin();
    view->show_number(2);
    EXPECT_EQ(view->generation(), gen);
    EXPECT_EQ(view->state(), State::SPINNING);

    run(2000);
    view->cancel();
    EXPECT_EQ(view->state(), State::IDLE);
    run(15000);
    // Coasting down to the idle turn.
    EXPECT_NEAR(view->velocity, SpinWheel12View::IDLE_SPEED, 0.01);

    land_and_note(view.get(), 8, 0.0, std::make_shared<bool>(false));
    view->start_spin();
    EXPECT_EQ(view->state(), State::SPINNING);
    EXPECT_EQ(view->highlight(), 0);
    view->cancel();
    EXPECT_EQ(view->highlight(), 0);
    view->show_number(8);
    view->release();
    EXPECT_EQ(view->state(), State::IDLE);
}

TEST_F(WheelTest, TicksCountEveryDividerButTheirSoundIsRateLimited) {
    view->start_spin();
    view->velocity = 45.0;  // well above one divider per frame
    const int before = sounds();
    double widest = 0;
    for (int t = 0; t < 480; t += Clock::FRAME_MS) {
        run(Clock::FRAME_MS);
        widest = std::max(widest, std::abs(view->pointer_angle()));
    }
    const int tick_sounds = sounds() - before;
    EXPECT_GT(view->ticks, 25);
    EXPECT_LE(tick_sounds, int(std::ceil(0.48 / SpinWheel12View::TICK_COOLDOWN)) + 1);
    EXPECT_GT(tick_sounds, 0);
    EXPECT_LE(widest, SpinWheel12View::POINTER_LIMIT);
}

TEST_F(WheelTest, TheFaceIsBakedPerSizeNotPerFrame) {
    const int baked = view->face_renders;
    EXPECT_GT(baked, 0);
    EXPECT_EQ(view->face_radius(), int(std::ceil(0.885 * view->radius())));
    view->start_spin();
    run(1000);
    EXPECT_EQ(view->face_renders, baked);
    view->resize(400, 400);
    EXPECT_EQ(view->face_renders, baked + 1);
    Fx::instance()->set_quality(Fx::LOW);
    EXPECT_EQ(view->face_renders, baked + 2);
}

// A wheel opened again at the same size copies the face the last one baked:
// the same pixels, no paint; another size bakes; low quality keeps nothing.
TEST_F(WheelTest, ASecondWheelAtTheSameSizeCopiesTheFaceTheFirstBaked) {
    services->fx()->set_quality(Fx::HIGH);
    auto opened = [] {
        auto w = std::make_unique<SpinWheel12View>();
        w->resize(520, 520);
        w->show();
        w->velocity = 0;
        w->rotation_angle = 0;
        return w;
    };
    const QImage first = test::render_on_black(opened().get());
    auto again = opened();
    EXPECT_EQ(test::render_on_black(again.get()), first);
    EXPECT_EQ(again->face_renders, 0);
    again->resize(400, 400);
    EXPECT_EQ(again->face_renders, 1);
    services->fx()->set_quality(Fx::LOW);
    opened();
    EXPECT_EQ(opened()->face_renders, 1);  // nothing kept from the wheel before
}

// Opening, the layout passes through several sizes: only a size, a scale or a
// shading that changes the face bakes it again, and what shows is the face
// a fresh bake would give.
TEST_F(WheelTest, TheFaceIsBakedAgainOnlyWhenItWouldChange) {
    services->fx()->set_quality(Fx::MEDIUM);
    const struct {
        const char* what;
        std::function<void()> change;
        int bakes;
    } cases[] = {
        {"a wider view of the same height", [&] { view->resize(600, 520); }, 0},
        {"a taller view of the same width", [&] { view->resize(600, 600); }, 1},
        {"the same size again through another", [&] { view->resize(600, 601); view->resize(600, 600); }, 0},
        {"a tier shading the same", [&] { services->fx()->set_quality(Fx::HIGH); }, 0},
        {"a tier shading simply", [&] { services->fx()->set_quality(Fx::LOW); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = view->face_renders;
        c.change();
        EXPECT_EQ(view->face_renders - before, c.bakes);
        EXPECT_EQ(view->face_radius(), int(std::ceil(0.885 * view->radius())));
    }
    const QImage shown = view->grab().toImage();
    SpinWheel12View fresh;
    fresh.resize(view->size());
    fresh.show();
    fresh.velocity = 0;
    fresh.rotation_angle = 0;
    EXPECT_EQ(fresh.grab().toImage(), shown);
}

// In a screen the stage shows, the layout passes through sizes before the
// first frame: none of them is baked, the paint that shows the face bakes it
// once, at the scale it is shown at.
TEST_F(WheelTest, InAShownScreenTheFirstPaintBakesTheFaceOnce) {
    QGraphicsScene scene;
    auto* screen = new QWidget;
    auto* wheel = new SpinWheel12View(screen);
    wheel->setGeometry(0, 0, 300, 300);
    scene.addWidget(screen)->resize(700, 600);
    const int before = wheel->face_renders;
    for (const QSize size : {QSize(400, 400), QSize(560, 480), QSize(520, 520)}) wheel->resize(size);
    EXPECT_EQ(wheel->face_renders, before);

    QImage frame(QSize(1050, 900), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    {
        QPainter p(&frame);
        scene.render(&p, QRectF(0, 0, 1050, 900), QRectF(0, 0, 700, 600));
    }
    EXPECT_EQ(wheel->face_renders, before + 1);
    EXPECT_DOUBLE_EQ(wheel->face_scale(), 1.5);
    EXPECT_EQ(wheel->face_radius(), int(std::ceil(0.885 * wheel->radius())));
    {
        QPainter p(&frame);
        scene.render(&p, QRectF(0, 0, 1050, 900), QRectF(0, 0, 700, 600));
    }
    EXPECT_EQ(wheel->face_renders, before + 1);
}

// The view painted as a scaled window shows it: k device pixels per layout pixel.
QImage paint_at(QWidget* view, double k) {
    QImage img(QSize(int(std::ceil(view->width() * k)), int(std::ceil(view->height() * k))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.scale(k, k);
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

TEST_F(WheelTest, TheBakedFaceFollowsTheScaleItIsShownAt) {
    paint_at(view.get(), 1.0);
    const int baked = view->face_renders;
    EXPECT_DOUBLE_EQ(view->face_scale(), 1.0);
    paint_at(view.get(), 2.0);
    EXPECT_EQ(view->face_renders, baked + 1);
    EXPECT_DOUBLE_EQ(view->face_scale(), 2.0);
    paint_at(view.get(), 2.0);
    EXPECT_EQ(view->face_renders, baked + 1);
    // A new size at the same scale bakes at that scale again.
    view->resize(400, 400);
    EXPECT_EQ(view->face_renders, baked + 2);
    EXPECT_DOUBLE_EQ(view->face_scale(), 2.0);
    paint_at(view.get(), 1.5);
    EXPECT_EQ(view->face_renders, baked + 3);
    EXPECT_DOUBLE_EQ(view->face_scale(), 1.5);
}

TEST_F(WheelTest, TheBlurredFaceFollowsTheSpeedAndTheFace) {
    services->fx()->set_quality(Fx::HIGH);
    view->start_spin();
    view->velocity = 9.0;
    paint_at(view.get(), 1.0);
    EXPECT_EQ(view->blur_renders, 1);
    // A drift within the tolerance keeps it; a real change makes it again.
    view->velocity = 9.1;
    paint_at(view.get(), 1.0);
    EXPECT_EQ(view->blur_renders, 1);
    view->velocity = 6.0;
    paint_at(view.get(), 1.0);
    EXPECT_EQ(view->blur_renders, 2);
    // A new face (size, scale) drops the old blur with it.
    paint_at(view.get(), 2.0);
    EXPECT_EQ(view->blur_renders, 3);
    view->resize(400, 400);
    paint_at(view.get(), 2.0);
    EXPECT_EQ(view->blur_renders, 4);
    // Below the blur speed the sharp face is drawn and nothing is made.
    view->velocity = 1.0;
    paint_at(view.get(), 2.0);
    EXPECT_EQ(view->blur_renders, 4);

    // The blurred picture is the face with its fainter copies turned back:
    // the same wheel drawn slowly differs from it.
    view->resize(520, 520);
    view->velocity = 9.0;
    const QImage fast = paint_at(view.get(), 1.0);
    view->velocity = 0.0;
    const QImage sharp = paint_at(view.get(), 1.0);
    EXPECT_NE(fast, sharp);
}

TEST(SpinWheelMini, SegmentsTurnClockwiseUnderTheFixedPointer) {
    auto colour_at = [](double rot, double angle) {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        SpinWheel12View::draw_mini(p, QPointF(100, 100), 80, rot);
        p.end();
        const QPointF at = QPointF(100, 100) + QPointF(std::sin(angle), -std::cos(angle)) * 50;
        return img.pixelColor(at.toPoint());
    };
    EXPECT_EQ(colour_at(0, 0), SpinWheelRules::color(1));
    EXPECT_EQ(colour_at(0, SpinWheelRules::STEP), SpinWheelRules::color(2));
    // Turned one step clockwise, segment 12 comes under the pointer.
    EXPECT_EQ(colour_at(SpinWheelRules::STEP, 0), SpinWheelRules::color(12));
}

TEST_F(WheelTest, AtRestWithoutAmbientMotionItIsNotRepaintedUntilItMovesAgain) {
    // With ambient motion the bulbs twinkle and the wheel turns: every frame shows it.
    EXPECT_GE(test::paints_over(clock.get(), view.get(), 10), 9);
    services->fx()->set_reduced_motion(true);
    // The coast and the pointer's swing end, and then nothing changes.
    view->velocity = SpinWheel12View::IDLE_SPEED;
    run(30000);
    EXPECT_EQ(view->velocity, 0.0);
    EXPECT_EQ(test::paints_over(clock.get(), view.get(), 30), 0);
    view->start_spin();
    EXPECT_GE(test::paints_over(clock.get(), view.get(), 10), 9);
}
