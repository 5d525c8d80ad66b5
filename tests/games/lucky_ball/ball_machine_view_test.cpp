/*
 * Drives a BallMachineView on the fixture's clock and checks its states, its ball physics and its
 * painting. A number goes from the chamber over steering and the tube to the holder, and back to
 * the chamber on a later spin or landing; the tests follow it through the view's counters and
 * positions. Time moves only when a test advances the clock, so phases can be stopped and
 * measured. land_on is a coroutine, and a shared flag tells when it has returned, which is not the
 * same as the ball having landed.
 */
#include "core/lucky_ball_rules.h"
#include "games/lucky_ball/ball_machine_view.h"
#include "service_fixture.h"
#include "services/fx.h"
#include "task_runner.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// A shown machine at the proportions of its model area.
class MachineFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(600, 720);
        view = new BallMachineView(host.get());
        view->resize(584, 700);
        host->show();
        // Records each landing with its clock time, so timing can be measured apart from when the
        // call returns. The connection ends with the view, which dies with host.
        QObject::connect(view, &GameView::landed, [this](int n) {
            landed.append(n);
            landed_at = clock->ticks_msec();
        });
    }
    void TearDown() override {
        // host is the parent of view and deletes it, so view must not be used after this. It goes
        // before the services are torn down.
        host.reset();
        ServiceFixture::TearDown();
    }

    // Starts a landing; the flag turns true when the call returns.
    std::shared_ptr<bool> start_landing(int n, double seconds) {
        auto done = std::make_shared<bool>(false);
        // The flag can already be true on return: a refused number and a landing too short for
        // motion finish without a single frame.
        detail::mark_done(view->land_on(n, seconds), done);
        return done;
    }

    // Steps frames until the condition holds or max_ms pass; true when it held.
    template <typename F>
    bool run_until(F cond, qint64 max_ms) {
        // The condition is tested before each step and once more after the last. The bound is
        // inclusive, so a limit of 2 * FRAME_MS allows three steps.
        for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
            if (cond()) return true;
            clock->advance(Clock::FRAME_MS);
        }
        return cond();
    }

    QImage render() const {
        QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(0x12, 0x08, 0x24));
        // With DrawChildren alone the widget's window background is not painted, so the fill above
        // shows wherever the view draws nothing.
        view->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }

    // Saved for a person to look at when MIROVEL_SHOT_DIR names a folder.
    static void keep(const QImage& img, const QString& name) {
        const QString dir = qEnvironmentVariable("MIROVEL_SHOT_DIR");
        if (!dir.isEmpty()) img.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    // Distance of the farthest ball from the centre of the sphere, or 0 for an empty list.
    static double max_radius(const QList<QVector3D>& ps) {
        double m = 0;
        for (const QVector3D& p : ps) m = std::max(m, double(p.length()));
        return m;
    }

    std::unique_ptr<QWidget> host;
    BallMachineView* view = nullptr;
    QList<int> landed;
    qint64 landed_at = -1;
};

using State = GameView::State;

}  // namespace

TEST_F(MachineFixture, StartsSettledOnTheBottomWithEveryBall) {
    EXPECT_EQ(view->state(), State::IDLE);
    EXPECT_EQ(view->chamber_numbers(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Four seconds of settling: everything lies in the lower half of the sphere.
    for (const QVector3D& p : view->chamber_positions()) EXPECT_LT(p.y(), 0.1f) << p.x() << "," << p.y();
    // Every machine starts the same way.
    BallMachineView twin;
    // Compared exactly, with no tolerance, so the starting layout must not depend on chance, on
    // size or on being shown.
    EXPECT_EQ(twin.chamber_positions(), view->chamber_positions());
}

// 0 and 13 are the nearest numbers outside 1 to 12. The call must return at once, and the
// unchanged generation shows that no landing was begun.
TEST_F(MachineFixture, NumbersOutsideTheBallsAreIgnored) {
    for (const int n : {0, 13, -1}) {
        const int gen = view->generation();
        const auto before = view->chamber_positions();
        auto done = start_landing(n, 5.0);
        EXPECT_TRUE(*done) << n;
        EXPECT_EQ(view->generation(), gen);
        EXPECT_EQ(view->chamber_positions(), before);
        view->show_number(n);
        EXPECT_EQ(view->state(), State::IDLE);
        EXPECT_EQ(view->held_number(), 0);
    }
    EXPECT_TRUE(landed.isEmpty());
}

// 0.05 s is too short for motion, so the ball is seated before land_on returns, with no clock step
// in between. The hop starts at 1.0 and runs down afterwards.
TEST_F(MachineFixture, AShortLandingSeatsAtOnce) {
    auto done = start_landing(4, 0.05);
    EXPECT_TRUE(*done);
    EXPECT_EQ(landed, QList<int>{4});
    EXPECT_EQ(view->state(), State::SEATED);
    EXPECT_EQ(view->highlight(), 4);
    EXPECT_EQ(view->held_number(), 4);
    EXPECT_FALSE(view->chamber_numbers().contains(4));
    EXPECT_DOUBLE_EQ(view->hop(), 1.0);
    // The hop dies away and the spotlight comes up.
    clock->advance(500);
    EXPECT_DOUBLE_EQ(view->hop(), 0.0);
    EXPECT_DOUBLE_EQ(view->spotlight(), 1.0);
}

// Interrupts a landing of 3 in each phase, by cancel or by a newer landing. The first call must
// still return, or whoever awaits it would hang, but it must not seat its ball or report a
// landing.
TEST_F(MachineFixture, ASupersededLandingReturnsWithoutSeating) {
    struct Case {
        const char* when;
        std::function<bool(BallMachineView*)> reached;
        bool by_cancel;
    };
    // The place above 0.2 makes sure the ball is well along the tube and not just entering. That
    // moment is tried with both ways of interrupting.
    const Case cases[] = {
        {"mixing", [](BallMachineView* v) { return v->state() == State::LANDING; }, false},
        {"steering", [](BallMachineView* v) { return v->steered_number() == 3; }, true},
        {"on the tube", [](BallMachineView* v) { return v->tube_number() == 3 && v->tube_place() > 0.2; }, false},
        {"on the tube", [](BallMachineView* v) { return v->tube_number() == 3 && v->tube_place() > 0.2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + (c.by_cancel ? " / cancel" : " / newer landing"));
        // After a newer-landing row 9 is still seated, and cancel leaves a seated ball alone; the
        // landing of 3 below is what sends it back.
        view->cancel();
        landed.clear();
        auto first = start_landing(3, 5.0);
        ASSERT_TRUE(run_until([&] { return c.reached(view); }, 5000));
        ASSERT_FALSE(*first);
        std::shared_ptr<bool> second;
        if (c.by_cancel)
            view->cancel();
        else
            second = start_landing(9, 5.0);
        // The ball on the tube goes straight back into the sphere.
        EXPECT_EQ(view->tube_number(), 0);
        EXPECT_TRUE(view->chamber_numbers().contains(3));
        // The superseded call has to notice within a few frames, not at the end of its 5 s.
        ASSERT_TRUE(run_until([&] { return *first; }, 2 * Clock::FRAME_MS));
        EXPECT_NE(view->highlight(), 3);
        EXPECT_EQ(view->state(), c.by_cancel ? State::IDLE : State::LANDING);
        if (second) {
            ASSERT_TRUE(run_until([&] { return *second; }, 6000));
            EXPECT_EQ(landed, QList<int>{9});
            EXPECT_EQ(view->held_number(), 9);
        } else {
            // 6 s is longer than the cancelled 5 s landing, so a landing that was still running
            // would have reported by now.
            clock->advance(6000);
            EXPECT_TRUE(landed.isEmpty());
            EXPECT_EQ(view->held_number(), 0);
        }
    }
}

TEST_F(MachineFixture, LandingsSeatWithinTheirPhases) {
    struct Case {
        double seconds;
        qint64 earliest_ms, latest_ms;
    };
    // Mixing, then at most 0.22 of the time steering, then 0.34 along the tube.
    const Case cases[] = {{1.8, 540 + 612, 1550}, {5.0, 1500 + 1700, 4300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Between them these two calls end whatever the last row left: cancel ends a running spin
        // or landing, release lets go of a seated ball. The spin after them has the balls moving
        // when the landing starts.
        view->cancel();
        view->release();
        view->start_spin();
        clock->advance(2000);
        landed.clear();
        // Gives each row its own number: 1.8 s rounds 3.6 to 4 and draws 5, while 5 s gives 10 and
        // draws 11.
        const int n = int(std::lround(c.seconds * 2)) % 12 + 1;
        const qint64 start = clock->ticks_msec();
        auto done = start_landing(n, c.seconds);
        ASSERT_TRUE(run_until([&] { return *done; }, 6000));
        ASSERT_EQ(landed, QList<int>{n});
        EXPECT_GE(landed_at - start, c.earliest_ms);
        EXPECT_LE(landed_at - start, c.latest_ms);
        EXPECT_EQ(view->held_number(), n);
        // The pointer difference is the row's index, so the count must be 1 and then 2: one
        // extraction per landing on a view that is new in this test.
        EXPECT_EQ(view->extractions, int(&c - cases) + 1);
        EXPECT_DOUBLE_EQ(view->jet_target(), 0.0);
    }
}

TEST_F(MachineFixture, ReleaseKeepsTheBallUntilTheNextSpinRollsItBack) {
    start_landing(6, 0.05);
    clock->advance(500);
    view->release();
    EXPECT_EQ(view->state(), State::IDLE);
    EXPECT_EQ(view->highlight(), 0);
    EXPECT_EQ(view->held_number(), 6);
    // By 420 ms the spotlight has faded out, yet the ball stays in the holder. Release changes the
    // state and the light, not where the ball is.
    clock->advance(420);
    EXPECT_DOUBLE_EQ(view->spotlight(), 0.0);
    EXPECT_EQ(view->held_number(), 6);

    // Not seated any more: a second release and a cancel change nothing.
    view->release();
    view->cancel();
    EXPECT_EQ(view->held_number(), 6);

    view->start_spin();
    EXPECT_EQ(view->state(), State::SPINNING);
    EXPECT_EQ(view->held_number(), 0);
    EXPECT_EQ(view->tube_number(), 6);
    // Place 1.0 is the holder's end of the tube and 0 the chamber's, so a returning ball runs
    // downwards. It is on its way after 300 ms and back among the others by 650 ms.
    EXPECT_DOUBLE_EQ(view->tube_place(), 1.0);
    EXPECT_EQ(view->returns, 1);
    clock->advance(300);
    EXPECT_GT(view->tube_place(), 0.0);
    EXPECT_LT(view->tube_place(), 1.0);
    clock->advance(350);
    EXPECT_EQ(view->tube_number(), 0);
    EXPECT_TRUE(view->chamber_numbers().contains(6));
    // A second start while mixing changes nothing.
    const int gen = view->generation();
    view->start_spin();
    EXPECT_EQ(view->generation(), gen);
}

TEST_F(MachineFixture, StatesRefuseWhatTheyDoNotTake) {
    start_landing(2, 0.05);
    // Cancel keeps a seated ball.
    view->cancel();
    EXPECT_EQ(view->state(), State::SEATED);
    EXPECT_EQ(view->held_number(), 2);
    // A landing with motion sends the held ball back at once, at the inlet.
    auto done = start_landing(8, 5.0);
    EXPECT_EQ(view->held_number(), 0);
    EXPECT_EQ(view->tube_number(), 0);
    EXPECT_TRUE(view->chamber_numbers().contains(2));
    // The ball re-enters slightly inside the inlet, at 0.95 of its distance from the centre.
    // chamber_numbers() and chamber_positions() run in parallel, so the index of 2 in one finds
    // its position in the other.
    const QVector3D inlet(float(BallMachineView::INLET.x * 0.95), float(BallMachineView::INLET.y * 0.95), 0.0f);
    const int at = int(view->chamber_numbers().indexOf(2));
    EXPECT_LT((view->chamber_positions()[at] - inlet).length(), 0.01f);
    // Showing a number while drawing does nothing.
    view->show_number(5);
    EXPECT_EQ(view->state(), State::LANDING);
    EXPECT_EQ(view->held_number(), 0);
    ASSERT_TRUE(run_until([&] { return *done; }, 6000));

    // Shown quietly: seated without highlight, spotlight or event.
    view->release();
    landed.clear();
    view->show_number(11);
    EXPECT_EQ(view->state(), State::SEATED);
    EXPECT_EQ(view->held_number(), 11);
    EXPECT_EQ(view->highlight(), 0);
    EXPECT_TRUE(view->chamber_numbers().contains(8));
    clock->advance(500);
    EXPECT_DOUBLE_EQ(view->spotlight(), 0.0);
    EXPECT_TRUE(landed.isEmpty());
}

TEST_F(MachineFixture, ReducedMotionSeatsAndReturnsAtOnce) {
    // With reduced motion even a 5 s landing seats without a frame. The end values are set
    // directly: the spotlight is already full and there is no hop, where the short landing above
    // starts its hop at 1.0.
    services->fx()->reduced_motion = true;
    auto done = start_landing(10, 5.0);
    EXPECT_TRUE(*done);
    EXPECT_EQ(landed, QList<int>{10});
    EXPECT_DOUBLE_EQ(view->spotlight(), 1.0);
    EXPECT_DOUBLE_EQ(view->hop(), 0.0);
    view->release();
    view->start_spin();
    EXPECT_EQ(view->tube_number(), 0);
    EXPECT_TRUE(view->chamber_numbers().contains(10));
    EXPECT_EQ(view->state(), State::SPINNING);
}

TEST_F(MachineFixture, TheBallsStayInsideTheGlass) {
    view->start_spin();
    double highest = -1;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        clock->advance(Clock::FRAME_MS);
        const auto ps = view->chamber_positions();
        ASSERT_EQ(ps.size(), 12);
        for (const QVector3D& p : ps) {
            ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z())) << frame;
            // Positions are floats, so the limit gets a tiny allowance for rounding. It is checked
            // on each of 7200 frames, since a ball could slip through the glass for one frame and
            // come back.
            ASSERT_LE(p.length(), BallMachineView::INNER + 1e-5) << frame;
            highest = std::max(highest, double(p.y()));
        }
    }
    // The jet lifts the balls into the upper half.
    EXPECT_GT(highest, 0.3);
    EXPECT_GT(view->clacks, 0);

    // With the jet off the balls come to rest and the simulation stops.
    view->cancel();
    clock->advance(15000);
    EXPECT_DOUBLE_EQ(view->jet(), 0.0);
    const auto rest = view->chamber_positions();
    clock->advance(1000);
    // Exact equality holds only if the simulation has stopped; balls still trembling by tiny
    // amounts would fail here.
    EXPECT_EQ(view->chamber_positions(), rest);
    EXPECT_LT(max_radius(rest), BallMachineView::INNER + 1e-5);
}

// static_paints counts paintings of the cached layers. Spinning and rendering must leave it alone,
// while a new size or quality must raise it, otherwise the layers would be stale.
TEST_F(MachineFixture, LayersArePaintedByTheLayoutOnly) {
    const int after_start = view->static_paints;
    clock->advance(2000);
    view->start_spin();
    clock->advance(1000);
    render();
    EXPECT_EQ(view->static_paints, after_start);

    view->resize(4, 700);
    // Read after the narrow resize, so the counts below don't depend on whether that resize
    // painted anything. Going back to full size adds two, and the quality change two more.
    const int narrow = view->static_paints;
    QImage painted(view->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    view->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    int touched = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) touched += painted.pixel(x, y) != 0;
    EXPECT_EQ(touched, 0);
    view->resize(584, 700);
    EXPECT_EQ(view->static_paints, narrow + 2);

    services->fx()->set_quality(Fx::LOW);
    EXPECT_EQ(view->static_paints, narrow + 4);
}

TEST_F(MachineFixture, PicturesOfTheMachine) {
    const QPointF holder = view->holder_point();
    // Mixing.
    view->start_spin();
    view->set_pending_text(QStringLiteral("RESULT PENDING \u00b7 #42"));
    clock->advance(2500);
    const QImage mixing = render();
    keep(mixing, QStringLiteral("ball-machine-mixing"));

    // Steering, then on the tube.
    view->set_pending_text(QString());
    auto done = start_landing(3, 5.0);
    run_until([&] { return view->steered_number() == 3; }, 3000);
    clock->advance(150);
    keep(render(), QStringLiteral("ball-machine-steering"));
    run_until([&] { return view->tube_number() == 3 && view->tube_place() > 0.35; }, 3000);
    const QImage on_tube = render();
    keep(on_tube, QStringLiteral("ball-machine-tube"));
    // tube_point is relative to the centre in units of the sphere's radius. It is worked out
    // before the clock moves again, so it matches the picture just taken.
    const QPointF tube_at = view->center() + (view->tube_point(view->tube_place()) * view->radius());

    ASSERT_TRUE(run_until([&] { return *done; }, 6000));
    clock->advance(600);
    const QImage seated = render();
    keep(seated, QStringLiteral("ball-machine-seated"));
    services->fx()->set_quality(Fx::LOW);
    keep(render(), QStringLiteral("ball-machine-low"));
    // The three moments side by side, for the documentation.
    QImage strip(3 * mixing.width(), mixing.height(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&strip);
        p.drawImage(0, 0, mixing);
        p.drawImage(mixing.width(), 0, on_tube);
        p.drawImage(2 * mixing.width(), 0, seated);
    }
    keep(strip, QStringLiteral("ball-machine"));

    // The seated ball shows its colour in the holder; the tube ball showed it on the tube.
    auto reddish = [](QColor c) { return c.red() > 120 && c.red() > 2 * c.green() && c.red() > 2 * c.blue(); };
    auto found_near = [&](const QImage& img, QPointF at, double within) {
        // Looks at every second pixel of a square around the point and skips those outside the
        // image.
        for (int dy = -int(within); dy <= int(within); dy += 2)
            for (int dx = -int(within); dx <= int(within); dx += 2) {
                const QPoint q = (at + QPointF(dx, dy)).toPoint();
                if (img.rect().contains(q) && reddish(img.pixelColor(q))) return true;
            }
        return false;
    };
    const double ball_px = BallMachineView::BALL_R * view->radius();
    EXPECT_TRUE(found_near(seated, holder, ball_px));
    // The counter-check: with the holder empty there is no red at that spot, so the red found in
    // the seated picture comes from the ball.
    EXPECT_FALSE(found_near(mixing, holder, ball_px));
    EXPECT_TRUE(found_near(on_tube, tube_at, ball_px));

    // The miniature at two sizes.
    QImage mini(240, 240, QImage::Format_ARGB32_Premultiplied);
    mini.fill(QColor(0x12, 0x08, 0x24));
    {
        QPainter p(&mini);
        BallMachineView::draw_mini(p, QPointF(80, 80), 50);
        BallMachineView::draw_mini(p, QPointF(190, 60), 20);
    }
    keep(mini, QStringLiteral("ball-machine-mini"));
    // Samples the larger miniature, centred at (80, 80) with radius 50, at 80 + 2 = 82 across and
    // 80 + 31 = 111 down. The mask drops the alpha byte that rgb() includes.
    EXPECT_EQ(mini.pixelColor(80 + int(0.05 * 50), 80 + int(0.62 * 50)).rgb() & 0xffffff, 0xf7f3eau);
}
