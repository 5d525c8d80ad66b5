/*
 * Runs a horse race view through whole shows, late joins, resizes and art loading, and checks its
 * phases, signals, sounds, camera, geometry and pixels against the race plan. A race goes in
 * through start, which turns its finishing order into a plan, and the tests take their expected
 * times from that plan. Two times are in use: view time, zero at the start of the show, and race
 * time, zero at the off four seconds later. Time passes either on the fixture's clock, as for a
 * shown view, or by stepping the view itself to an exact moment. Tests of pure geometry, baking
 * and text need no view and call the static helpers directly.
 */
#include "games/horse_race/horse_race_view.h"

#include "engine/stage.h"
#include "games/horse_race/race_course_art.h"
#include "games/horse_race/race_overlay_art.h"
#include "games/horse_race/race_sounds.h"
#include "games/kit/screen/kit_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {
using R = HorseRaceRules;
using V = HorseRaceView;

// Every event of a view, in the order they came, with the view clock.
struct Events {
    // All three signals write to this one list, so a test can compare their order across signals;
    // the two lists below keep the arguments.
    QStringList log;
    QList<int> crossed;
    QList<QList<int>> finished;
    // The lambdas hold a pointer to this object, so it must stay where it is and outlive any
    // signal the view may still emit.
    void listen(V* view) {
        QObject::connect(view, &V::phase_changed, view,
                         [this](const QString& phase) { log << QStringLiteral("phase:") + phase; });
        QObject::connect(view, &V::winner_crossed, view, [this](int horse) {
            log << QStringLiteral("crossed:%1").arg(horse);
            crossed << horse;
        });
        QObject::connect(view, &V::race_finished, view, [this](const QList<int>& order) {
            log << QStringLiteral("finished");
            finished << order;
        });
    }
};

R::Race race_of(int number) {
    R::Race race = R::mock_race(number);
    // race_of(3) is round 4003, far from the small round numbers passed to hold_at_gates, so a
    // round left over from an earlier race shows up at once.
    race.round_number = 4000 + number;
    return race;
}

class HorseRaceViewTest : public KitFixture {
protected:
    // A view over the whole window drawing silk blocks (no sheets), so the
    // tests do not depend on the packaged art.
    V* make_view(QSize size = QSize(1280, 720)) {
        auto* view = new V(window.get(), std::make_unique<HorseSprites>(false, QStringLiteral("/nonexistent")));
        view->setGeometry(QRect(QPoint(0, 0), size));
        view->show();
        return view;
    }

    // Steps the view itself in frames of dt until its clock reaches t.
    static void run_to(V* view, double t, double dt = 1.0 / 60) {
        while (view->time() < t - 1e-9) view->advance(std::min(dt, t - view->time()));
    }

    // The result is in race seconds, counted from the off; callers add 4.0 to get the view time of
    // the crossing.
    static double winner_finish(const V* view) { return view->plan().finish_of(view->plan().order.first()); }
};

TEST_F(HorseRaceViewTest, AShowFromTheStartRunsItsPhasesAndEventsInOrder) {
    V* view = make_view();
    Events events;
    events.listen(view);
    const R::Race race = race_of(3);
    ASSERT_TRUE(view->start(race));
    EXPECT_EQ(view->phase(), V::GATES);
    EXPECT_TRUE(view->is_racing());

    const double f = winner_finish(view);
    const double total = view->total_time();
    struct Mark {
        double t;
        QString phase;
    };
    // Connected after start, so the opening gates phase is not among the marks and exactly the
    // five later changes are expected.
    QList<Mark> marks;
    QObject::connect(view, &V::phase_changed, view, [&](const QString& p) { marks << Mark{view->time(), p}; });
    double crossed_at = -1, bell_at = -1;
    QObject::connect(view, &V::winner_crossed, view, [&](int) { crossed_at = view->time(); });
    // On the app's clock, frame by frame, as a shown view runs.
    while (view->time() < total + 1) {
        clock->advance(Clock::FRAME_MS);
        // The bell has no signal here, so it is polled after each frame and its time is read at
        // the first frame that finds it rung.
        if (bell_at < 0 && view->bell_rung()) bell_at = view->time();
    }

    const QStringList phases = {V::COUNTDOWN, V::RUNNING, V::FINAL, V::FINISH, V::RESULT};
    ASSERT_EQ(marks.size(), phases.size());
    // Something due between two frames is seen at the next one, so it may come up to one frame
    // late; the small extra absorbs rounding.
    const double frame = Clock::FRAME_MS / 1000.0 + 1e-9;
    // One entry per phase, in view seconds. The -1 for the final stretch means its time is not
    // checked, just its place in the order.
    const QList<double> due = {1.0, 4.0, -1, 4.0 + f, view->result_time()};
    for (int i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].phase, phases[i]);
        if (due[i] >= 0) {
            EXPECT_NEAR(marks[i].t, due[i], frame) << qPrintable(phases[i]);
        }
    }
    EXPECT_NEAR(crossed_at, 4.0 + f, frame);
    EXPECT_NEAR(bell_at, 4.0, frame);
    // The result waits half a second after the end of the race in the plan, and then stays up for
    // five seconds before the show ends.
    EXPECT_NEAR(view->result_time(), 4.0 + R::race_end(view->plan()) + 0.5, 1e-9);
    EXPECT_NEAR(total, view->result_time() + 5.0, 1e-9);

    EXPECT_EQ(events.crossed, QList<int>{race.order.first()});
    ASSERT_EQ(events.finished.size(), 1);
    EXPECT_EQ(events.finished.first(), race.order);
    EXPECT_EQ(events.log.last(), QStringLiteral("finished"));
    EXPECT_FALSE(view->is_racing());
    EXPECT_EQ(view->phase(), V::RESULT);
    EXPECT_TRUE(view->cheered());
}

TEST_F(HorseRaceViewTest, OneFrameLongerThanTheRaceEmitsItsEventsInOrder) {
    V* view = make_view();
    const R::Race race = race_of(8);
    ASSERT_TRUE(view->start(race));
    // Listening begins after start, so the log holds nothing but what the single long step emits.
    Events events;
    events.listen(view);
    view->advance(view->total_time() + 1);
    // Phases jumped over in one step are not reported one by one: just the phase landed in is,
    // followed by the crossing and the finish.
    const QStringList expected = {QStringLiteral("phase:result"), QStringLiteral("crossed:%1").arg(race.order.first()),
                                  QStringLiteral("finished")};
    EXPECT_EQ(events.log, expected);
    // A further step past the end must add nothing, since the crossing and the finish come once
    // per race.
    view->advance(1.0);
    EXPECT_EQ(events.log, expected);
}

TEST_F(HorseRaceViewTest, ALateJoinLandsWhereWatchingFromTheStartWouldBe) {
    const R::Race race = race_of(5);
    // This view is never run. It is started to read the crossing and result times from its plan,
    // which the last two cases are built from.
    V* probe = make_view();
    ASSERT_TRUE(probe->start(race));
    const double crossing = 4.0 + winner_finish(probe);
    struct Case {
        double offset;
        QString phase;
        bool crossed_before;
    };
    // Offsets are view seconds: 2.5 is in the countdown, 4.3 is 0.3 s after the off, and 9.0 is
    // five seconds into the run.
    const QList<Case> cases = {{2.5, V::COUNTDOWN, false},
                               {4.3, V::RUNNING, false},
                               {9.0, V::RUNNING, false},
                               {crossing + 0.2, V::FINISH, true},
                               {probe->result_time() + 1.0, V::RESULT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        V* watched = make_view();
        V* joined = make_view();
        Events seen;
        seen.listen(joined);
        ASSERT_TRUE(watched->start(race));
        // The watched view gets here in many small steps while the other jumps. The last step is
        // cut short, so both stand at the same time and can be compared exactly.
        run_to(watched, c.offset);
        ASSERT_TRUE(joined->start(race, c.offset));

        EXPECT_EQ(joined->phase(), c.phase);
        EXPECT_EQ(joined->phase(), watched->phase());
        EXPECT_EQ(joined->winner_shown(), watched->winner_shown());
        EXPECT_EQ(joined->bell_rung(), watched->bell_rung());
        EXPECT_EQ(joined->is_racing(), watched->is_racing());
        const double rt = V::race_time(c.offset);
        EXPECT_EQ(joined->standings_at(rt), watched->standings_at(rt));
        // A race joined after the crossing does not cross or cheer again.
        EXPECT_TRUE(seen.crossed.isEmpty());
        EXPECT_EQ(joined->sounds()->starts(RaceSounds::CHEER), 0);
        // The cheer counts as done although it made no sound, which keeps later frames from
        // playing it late.
        EXPECT_EQ(joined->cheered(), c.crossed_before);

        // The camera and the chips ease, so they meet once both have run on.
        run_to(watched, c.offset + 2.0);
        run_to(joined, c.offset + 2.0);
        EXPECT_NEAR(joined->cam_x(), watched->cam_x(), 0.05);
        EXPECT_NEAR(joined->cam_v(), watched->cam_v(), 0.05);
        for (int n = 1; n <= R::HORSES; ++n) EXPECT_NEAR(joined->chip_x(n), watched->chip_x(n), 0.05) << n;
        EXPECT_EQ(joined->phase(), watched->phase());
        // A view that joined before the crossing must emit it once if these two seconds carried it
        // over the line; the watched view tells whether they did.
        EXPECT_EQ(seen.crossed.size(), c.crossed_before ? 0 : (watched->winner_shown() ? 1 : 0));
        // Both views go before the next case, and while the listener declared in this loop still
        // exists.
        delete watched;
        delete joined;
    }
}

TEST_F(HorseRaceViewTest, AJoinInTheFirstHalfSecondOfTheRunStillRingsTheBell) {
    const R::Race race = race_of(2);
    struct Case {
        double rt;
        int bells;
    };
    // Race seconds: 0.3 is inside the first half second and plays the bell, 0.6 and 3.0 are not.
    // In all three the bell must read as rung, so that it cannot sound later in the run.
    for (const Case& c : {Case{0.3, 1}, Case{0.6, 0}, Case{3.0, 0}}) {
        V* view = make_view();
        ASSERT_TRUE(view->start(race, 4.0 + c.rt));
        EXPECT_TRUE(view->bell_rung()) << c.rt;
        EXPECT_EQ(view->sounds()->starts(RaceSounds::BELL), c.bells) << c.rt;
        delete view;
    }
}

TEST_F(HorseRaceViewTest, AStartAtOrPastTheEndShowsTheResultAndNothingFollows) {
    V* view = make_view();
    const R::Race race = race_of(6);
    Events events;
    events.listen(view);
    ASSERT_TRUE(view->start(race));
    const double total = view->total_time();
    // The exact end is tried as well as a time well past it, because the boundary itself must
    // already count as over.
    for (const double offset : {total, total + 30.0}) {
        // Just the log is cleared. The crossed and finished lists must stay empty over both
        // rounds, the first start at zero included, as no frame runs between it and the next
        // start.
        events.log.clear();
        ASSERT_TRUE(view->start(race, offset));
        EXPECT_EQ(view->phase(), V::RESULT);
        EXPECT_FALSE(view->is_racing());
        advance(3000);
        EXPECT_TRUE(events.crossed.isEmpty());
        EXPECT_TRUE(events.finished.isEmpty());
        EXPECT_FALSE(events.log.contains(QStringLiteral("finished")));
    }
}

TEST_F(HorseRaceViewTest, HoldingAtTheGatesIsQuietAndAnInvalidRaceLeavesTheGates) {
    V* view = make_view();
    Events events;
    events.listen(view);
    // Started four seconds into the run, so that holding at the gates has a running race, its
    // clock and its loops to stop.
    ASSERT_TRUE(view->start(race_of(1), 8.0));
    view->hold_at_gates(77);
    // Going back to the gates may itself report a phase, so the log is emptied after it; from here
    // on silence is expected.
    events.log.clear();
    EXPECT_TRUE(view->at_gates());
    EXPECT_FALSE(view->is_racing());
    EXPECT_EQ(view->phase(), V::GATES);
    EXPECT_EQ(view->race().round_number, 77);
    advance(5000);
    EXPECT_TRUE(events.log.isEmpty());
    EXPECT_EQ(view->time(), 0.0);
    // With the clock held at 0 the race time is four seconds before the off, where the plan has
    // horse 4 standing idle.
    EXPECT_EQ(R::animation(view->plan(), 4, V::race_time(view->time())), QStringLiteral("idle"));
    EXPECT_FALSE(view->sounds()->looping(RaceSounds::CROWD));
    EXPECT_FALSE(view->sounds()->looping(RaceSounds::GALLOP));

    R::Race short_race = race_of(1);
    short_race.order.removeLast();
    R::Race repeated = race_of(1);
    // The order keeps its full length but names the winner twice and leaves one horse out, so a
    // check of the length alone would let it through.
    repeated.order[3] = repeated.order[0];
    for (const R::Race& bad : {short_race, repeated, R::Race{}}) {
        EXPECT_FALSE(view->start(bad));
        EXPECT_TRUE(view->at_gates());
        // A refused race must leave no trace: the view keeps the placeholder race that
        // hold_at_gates gave it.
        EXPECT_EQ(view->race().round_id, QStringLiteral("gates"));
        EXPECT_EQ(view->phase(), V::GATES);
    }
    EXPECT_TRUE(events.log.isEmpty());
}

TEST_F(HorseRaceViewTest, TheSoundsFollowTheRace) {
    V* view = make_view();
    ASSERT_TRUE(view->start(race_of(4)));
    RaceSounds* s = view->sounds();
    const double f = winner_finish(view);
    // Halfway through the countdown the crowd is already heard, but no horse runs yet, so there is
    // no gallop and no bell.
    run_to(view, 2.0);
    EXPECT_TRUE(s->looping(RaceSounds::CROWD));
    EXPECT_FALSE(s->looping(RaceSounds::GALLOP));
    EXPECT_EQ(s->starts(RaceSounds::BELL), 0);
    run_to(view, 4.0 + f / 2);
    EXPECT_TRUE(s->looping(RaceSounds::GALLOP));
    EXPECT_EQ(s->starts(RaceSounds::BELL), 1);
    const double mid_crowd = s->volume(RaceSounds::CROWD);
    run_to(view, 4.0 + f + 0.1);
    EXPECT_EQ(s->starts(RaceSounds::CHEER), 1);
    // The crowd swells as the leader nears the line.
    EXPECT_GT(s->volume(RaceSounds::CROWD), mid_crowd);
    // The two loops end with the result, while the start counts of bell and cheer show that
    // neither was played a second time.
    run_to(view, view->result_time() + 0.1);
    EXPECT_FALSE(s->looping(RaceSounds::CROWD));
    EXPECT_FALSE(s->looping(RaceSounds::GALLOP));
    EXPECT_EQ(s->starts(RaceSounds::BELL), 1);
    EXPECT_EQ(s->starts(RaceSounds::CHEER), 1);
}

TEST_F(HorseRaceViewTest, TheCameraOpensOnTheGateAndStopsWithTheFinishAtTheSameShare) {
    V* view = make_view();
    ASSERT_TRUE(view->start(race_of(9)));
    const double w = view->width();
    // The gate line stands at 42 percent of the width, 537.6 px from the left in a view 1280 wide.
    EXPECT_NEAR(V::START_X - view->cam_x(), 0.42 * w, 1e-9);
    double least = view->cam_x();
    while (view->time() < view->total_time()) {
        view->advance(1.0 / 60);
        least = std::min(least, view->cam_x());
        // Checked on every frame, so the camera may not run past its stopping place even for a
        // moment and come back.
        EXPECT_LE(view->cam_x(), V::START_X + V::TRACK_LEN - 0.42 * w + 1e-6);
    }
    EXPECT_GE(least, V::START_X - 0.42 * w - 1e-9);
    // The camera eases to its stop, so the end is compared within half a pixel and not exactly.
    EXPECT_NEAR(V::START_X + V::TRACK_LEN - view->cam_x(), 0.42 * w, 0.5);
}

// The cases fit a row 408 px wide: at 1280 it starts at (1280 - 408) / 2 = 436. At 588 centring
// would give 90, so the limit of 180 applies and the row ends exactly at the right edge.
TEST(HorseRaceViewChips, TheRowIsCentredButNeverStartsLeftOf180) {
    struct Case {
        double width;
        double x0;
    };
    // Below 180 px the bounds would cross; the lower one holds.
    for (const Case& c : {Case{1280, 436}, Case{2000, 796}, Case{588, 180}, Case{500, 180}, Case{150, 180}, Case{0, 180}})
        EXPECT_DOUBLE_EQ(V::chip_row_x0(c.width), c.x0) << c.width;
}

TEST_F(HorseRaceViewTest, ANarrowViewRunsTheChipRowPastItsRightEdge) {
    V* view = make_view(QSize(500, 400));
    view->hold_at_gates(3);
    EXPECT_DOUBLE_EQ(view->chip_x(1), 180.0);
    // The last chip is eleven steps of chip plus gap from the first: the row keeps its spacing and
    // runs out of view when there is no room.
    EXPECT_DOUBLE_EQ(view->chip_x(12), 180.0 + 11 * (V::CHIP + V::CHIP_GAP));
    EXPECT_GT(view->chip_x(12), view->width());
}

TEST(HorseRaceLanes, TheLanesFillTheTrackBottomAndTheFarHorseFitsUnderItsTop) {
    for (const QSizeF size : {QSizeF(1280, 720), QSizeF(1920, 1080), QSizeF(720, 648), QSizeF(600, 300)}) {
        SCOPED_TRACE(size.width());
        const RaceLanes g(size);
        // A height of 720 gives 108 px. At 300 the share would be 45, so the lower limit of 56
        // holds; no size here reaches the upper one.
        EXPECT_DOUBLE_EQ(g.stadium_h, std::clamp(0.15 * size.height(), 56.0, 190.0));
        EXPECT_DOUBLE_EQ(g.track_top, 46 + g.stadium_h + 14);
        EXPECT_DOUBLE_EQ(g.bottom, size.height() - 26);
        EXPECT_NEAR(g.lanes_top + 12 * g.lane_h, g.bottom, 1e-9);
        // Of the track height less 4 px, 12 parts in 15.52 are lanes; the other 3.52 leave room
        // above lane 1 for the far horse, whose top the next check puts 4 px under the track's
        // top.
        EXPECT_NEAR(g.lane_h, (g.track_h - 4) / 15.52, 1e-9);
        EXPECT_NEAR(g.ground(1) - g.horse_h(1), g.track_top + 4, 1e-9);
        EXPECT_NEAR(g.horse_h(1) / g.horse_h(12), 0.86, 1e-9);
        EXPECT_NEAR(g.ground(12), g.lanes_top + 11.78 * g.lane_h, 1e-9);
        EXPECT_TRUE(g.drawable());
    }
    // At 130 px the stadium takes its least height of 56, which puts the track's top at 46 + 56 +
    // 14 = 116, below its bottom at 130 - 26 = 104.
    EXPECT_FALSE(RaceLanes(QSizeF(1280, 130)).drawable());
}

TEST_F(HorseRaceViewTest, ATrackOfNoHeightDrawsAndBakesNothing) {
    V* view = make_view(QSize(800, 120));
    view->hold_at_gates(1);
    EXPECT_EQ(view->bakes, 0);
    EXPECT_TRUE(view->stadium_layer().isNull());
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    // A colour set beforehand shows whether anything was painted. The render flags below leave out
    // the widget background, which would otherwise cover it.
    image.fill(QColor(0x123456));
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(400, 60), QColor(0x123456));
}

TEST_F(HorseRaceViewTest, LayersAreBakedOncePerSizeAndTier) {
    V* view = make_view();
    ASSERT_GE(view->bakes, 1);
    // Being shown may have baked at another scale, so the layers are brought to scale 1 before the
    // count is taken as the base.
    view->bake_if_needed(1.0);
    const int baked = view->bakes;
    const RaceLanes g = view->lanes();
    EXPECT_EQ(view->stadium_layer().size(), QSize(1024, int(std::ceil(g.stadium_h))));
    EXPECT_EQ(view->dirt_layer().size(), QSize(512, int(std::ceil(g.track_h))));
    // Setting the same size again must cost no bake; the new size and the new tier below cost one
    // each.
    view->resize(1280, 720);
    view->bake_if_needed(1.0);
    EXPECT_EQ(view->bakes, baked);
    view->resize(1100, 700);
    EXPECT_EQ(view->bakes, baked + 1);
    view->set_low_graphics(true);
    EXPECT_EQ(view->bakes, baked + 2);
    EXPECT_EQ(view->sprites()->tier(), QStringLiteral("sd"));
    view->set_low_graphics(true);
    EXPECT_EQ(view->bakes, baked + 2);
    // A window that scales the view up bakes at its scale.
    view->set_low_graphics(false);
    view->bake_if_needed(1.5);
    EXPECT_EQ(view->stadium_layer().devicePixelRatio(), 1.5);
    // The layer is 1024 units wide, so at scale 1.5 it holds 1024 * 1.5 = 1536 device pixels.
    EXPECT_EQ(view->stadium_layer().width(), 1536);
}

TEST_F(HorseRaceViewTest, TheGateDoorsStayShutUntilTheOffAndAreGoneSoonAfter) {
    V* view = make_view();
    const RaceLanes g = view->lanes();
    const double gate = V::START_X - view->start_cam();
    // A point on the door of lane 6, halfway down the lane. It is worked out from the starting
    // camera, so it fits just while the camera still stands there.
    const QPoint door(int(gate + 10 - 3), int(g.lane_top(6) + g.lane_h / 2));
    auto door_shown = [&] {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        view->render(&image);
        return image.pixelColor(door) == QColor(0xe9eef7);
    };
    view->hold_at_gates(2);
    EXPECT_TRUE(door_shown());
    ASSERT_TRUE(view->start(race_of(2)));
    run_to(view, 3.9);
    EXPECT_TRUE(door_shown());
    // The gate is fully open 0.35 s after the off, so 0.36 is the first moment worth testing.
    run_to(view, 4.0 + 0.36);
    EXPECT_FALSE(door_shown());
    EXPECT_DOUBLE_EQ(RaceCourseArt::gate_opening(0.35, true), 1.0);
    EXPECT_DOUBLE_EQ(RaceCourseArt::gate_opening(-2.0, true), 0.0);
    // With false as the second argument the gate stays shut whatever the race time.
    EXPECT_DOUBLE_EQ(RaceCourseArt::gate_opening(5.0, false), 0.0);
}

TEST(HorseRaceCourse, LayersScrollWithParallaxAndRepeat) {
    EXPECT_DOUBLE_EQ(RaceCourseArt::layer_source_x(0, 0.42, 1024), 0.0);
    EXPECT_NEAR(RaceCourseArt::layer_source_x(1024 / 0.42, 0.42, 1024), 0.0, 1e-6);
    // The source x is the camera x times the layer's factor, wrapped to the layer's width: 1000 *
    // 0.42 = 420.
    EXPECT_NEAR(RaceCourseArt::layer_source_x(1000, 0.42, 1024), 420.0, 1e-9);
    EXPECT_NEAR(RaceCourseArt::layer_source_x(600, 1.0, 512), 88.0, 1e-9);
    // A camera left of zero must wrap to the far end, -100 + 512 = 412, and not give a negative
    // source.
    EXPECT_NEAR(RaceCourseArt::layer_source_x(-100, 1.0, 512), 412.0, 1e-9);
}

TEST(HorseRaceCourse, SpeedLinesNeedSpeedAPlanAndFullGraphics) {
    // A frame that meets every condition for speed lines. The cases below copy it and break one
    // condition each, so an empty result has one possible cause.
    RaceCourseArt::Frame f;
    f.g = RaceLanes(QSizeF(1280, 720));
    f.has_plan = true;
    f.rt = 5.0;
    f.winner_finish = 14.0;
    f.cam_v = 1000;
    EXPECT_EQ(RaceCourseArt::speed_lines(f).size(), RaceCourseArt::SPEED_LINES);
    EXPECT_DOUBLE_EQ(RaceCourseArt::speed_strength(f), 1.0);
    f.leader = 0.95;
    // The same speed counts for more once the leader is near the line.
    EXPECT_DOUBLE_EQ(RaceCourseArt::speed_strength(f), 1.6);
    struct Case {
        const char* what;
        bool low;
        bool plan;
        bool gates;
        double v;
    };
    // The first three cases run at 5000 so that speed cannot be what stops the lines; the last
    // fails on speed alone.
    for (const Case& c : {Case{"low", true, true, false, 5000}, Case{"no plan", false, false, false, 5000},
                          Case{"gates", false, true, true, 5000}, Case{"slow", false, true, false, 119}}) {
        RaceCourseArt::Frame g = f;
        g.low = c.low;
        g.has_plan = c.plan;
        g.at_gates = c.gates;
        g.cam_v = c.v;
        EXPECT_TRUE(RaceCourseArt::speed_lines(g).isEmpty()) << c.what;
    }
}

TEST(HorseRaceCourse, TheDirtTilesWithoutASeam) {
    const QImage dirt = RaceCourseArt::bake(QSizeF(512, 300), 1.0, false, &RaceCourseArt::paint_dirt);
    ASSERT_FALSE(dirt.isNull());
    // Across the tile's wrap the columns differ no more than neighbours inside it.
    auto column_gap = [&](int a, int b) {
        double sum = 0;
        for (int y = 0; y < dirt.height(); ++y) {
            const QColor p = dirt.pixelColor(a, y), q = dirt.pixelColor(b, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
        // The mean over the rows, so the result is the colour difference per pixel and does not
        // depend on the image's height.
        return sum / dirt.height();
    };
    double inside = 0;
    // The largest step between neighbours inside the tile is the measure, because the dirt is
    // grainy and even a seamless wrap is not a zero difference.
    for (int x = 0; x + 1 < dirt.width(); ++x) inside = std::max(inside, column_gap(x, x + 1));
    EXPECT_LE(column_gap(dirt.width() - 1, 0), inside);
    // The same seed draws the same layer.
    EXPECT_EQ(dirt, RaceCourseArt::bake(QSizeF(512, 300), 1.0, false, &RaceCourseArt::paint_dirt));
}

// The packaged art's manifest with one tier, its frames at scale of the
// 400x300 (idle, start) and 500x400 (run, speedrun) cells.
void write_manifest(const QString& root, double scale) {
    QFile manifest(root + QStringLiteral("/horse_sheets.json"));
    // A failed assertion leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // At scale 0.5 a cell of 400x300 becomes "[200, 150]".
    const auto frame = [scale](int w, int h) {
        return QStringLiteral("[%1, %2]").arg(qRound(w * scale)).arg(qRound(h * scale));
    };
    manifest.write(QStringLiteral(R"({"animations": {
        "idle": {"frames": 10, "fps": 10, "cols": 5, "crop": [0, 0, 400, 300]},
        "start": {"frames": 6, "fps": 20, "cols": 3, "crop": [0, 0, 400, 300]},
        "run": {"frames": 12, "fps": 24, "cols": 4, "crop": [10, 20, 500, 400]},
        "speedrun": {"frames": 12, "fps": 30, "cols": 4, "crop": [10, 20, 500, 400]}},
      "tiers": {"hd": {"scale": %1, "frame": {"idle": %2, "start": %2, "run": %3, "speedrun": %3}}},
      "anchor_in_cell": [300, 420]})")
                       .arg(scale)
                       .arg(frame(400, 300), frame(500, 400))
                       .toUtf8());
}

TEST_F(HorseRaceViewTest, TheGallopFrameFollowsTheGroundCovered) {
    QTemporaryDir art;
    ASSERT_NO_FATAL_FAILURE(write_manifest(art.path(), 0.5));
    auto* view = new V(window.get(), std::make_unique<HorseSprites>(false, art.path()));
    view->setGeometry(0, 0, 1280, 720);
    view->show();
    ASSERT_TRUE(view->sprites()->ready());
    ASSERT_TRUE(view->start(race_of(7)));

    // Start: played once at 1.4 times its rate, then held on its last frame.
    EXPECT_EQ(view->frame_of(3, QStringLiteral("start"), 0.1), 2);
    // Frames advance at 20 * 1.4 = 28 a second: 0.1 s gives 2.8, so frame 2, while 0.69 s gives
    // 19.3, past the last of six frames, and frame 5 is held.
    EXPECT_EQ(view->frame_of(3, QStringLiteral("start"), 0.69), 5);
    // Run: one stride of ground is one whole cycle, whatever the time it took.
    run_to(view, 4.0 + 5.0);
    const int n = 12;
    const double rt = V::race_time(view->time());
    // The stride grows with the drawn height of the horse, so the larger horses in the near lanes
    // cover more ground per cycle.
    const double stride = V::STRIDE * view->lanes().horse_h(n) / V::REF_HORSE_H;
    const double covered = view->view_distance(n, rt) * V::TRACK_LEN;
    const int frame = view->frame_of(n, QStringLiteral("run"), rt);
    // The 4.3 * n term sets the horses out of step with each other. For horse 12 it is 51.6
    // frames, which is 3.6 after whole cycles of 12.
    EXPECT_EQ(frame, int(std::floor(covered / stride * 12 + 4.3 * n)) % 12);
    // The nose sits where the plan puts it: the manifest's gallop reach ahead of the anchor.
    const double k = view->lanes().horse_h(n) / view->sprites()->reference_height();
    // The run crop begins at 10 and is 500 wide, so it reaches 510, which is 210 past the anchor
    // at 300. The tier's scale of 0.5 and then k turn that into view pixels.
    EXPECT_NEAR(view->sprite_x(n, rt), view->nose_x(n, rt) - (510 - 300) * 0.5 * k - view->cam_x(), 1e-6);
    const QRectF r = view->sprite_rect(n, QStringLiteral("run"), 100, view->lanes());
    EXPECT_NEAR(r.height(), 200 * k, 1e-9);
    // The crop's bottom is at 20 + 400 = 420, the same as the anchor's height, so the offset is
    // zero and the feet stand on the ground line.
    EXPECT_NEAR(r.bottom(), view->lanes().ground(n) + (20 - 420 + 400) * 0.5 * k, 1e-9);
}

// A folder laid out like the packaged art: every racer's four sheets, of
// small frames (40 in all per racer).
void write_small_art(const QString& root) {
    ASSERT_NO_FATAL_FAILURE(write_manifest(root, 0.1));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/hd")));
    // Sizes follow from the manifest at scale 0.1: idle frames are 40x30 in 5 columns and 2 rows,
    // so 200x60; run frames are 50x40 in 4 columns and 3 rows, so 200x120.
    const struct {
        const char* anim;
        QSize sheet;
    } sheets[] = {{"idle", {200, 60}}, {"start", {120, 60}}, {"run", {200, 120}}, {"speedrun", {200, 120}}};
    for (int racer = 1; racer <= HorseSprites::RACERS; ++racer) {
        for (const auto& s : sheets) {
            QImage img(s.sheet, QImage::Format_ARGB32);
            img.fill(R::silk(racer));
            // The racer number is padded to two digits, as in racer01_idle.png.
            ASSERT_TRUE(img.save(QStringLiteral("%1/hd/racer%2_%3.png").arg(root).arg(racer, 2, 10, QLatin1Char('0')).arg(s.anim)));
        }
    }
}

// Whether every horse holds all its animations' frames at device scale s.
bool all_frames_at(const V* view, double s) {
    // The size asked for is that of the rectangle the horse is drawn in, turned into device
    // pixels, so this holds just when painting would find its frames in the cache.
    for (int n = 1; n <= V::LANES; ++n)
        for (const QString& anim : HorseSprites::ANIMS)
            if (!view->frames(n).holds(anim,
                                       HorseFrameCache::device_size(view->sprite_rect(n, anim, 0, view->lanes()).size(), s)))
                return false;
    return true;
}

int frames_kept(const V* view) {
    int n = 0;
    for (int i = 1; i <= V::LANES; ++i) n += view->frames(i).cached();
    return n;
}

// Between races the horses' frames are made at the device scale shown, from
// sheets read one at a time and let go; a race then draws from those alone.
TEST_F(HorseRaceViewTest, HorsesAreReadiedAtTheScaleShownAndTheirSheetsLetGo) {
    QTemporaryDir art;
    ASSERT_NO_FATAL_FAILURE(write_small_art(art.path()));
    auto* view = new V(window.get(), std::make_unique<HorseSprites>(false, art.path()));
    view->setGeometry(0, 0, 1280, 560);
    // Hidden on purpose: the frames must be made before the view is ever shown.
    view->hide();
    view->hold_at_gates(4001);
    const Stage* stage = Stage::instance();
    const double shown = stage ? stage->scale() * stage->devicePixelRatioF() : 1.0;
    auto all_at = [view](double s) { return all_frames_at(view, s); };
    auto cached = [view] { return frames_kept(view); };
    auto renders = [view] {
        int n = 0;
        for (int i = 1; i <= V::LANES; ++i) n += view->frames(i).renders;
        return n;
    };

    // While the board still shows: at the stage's scale.
    ASSERT_NE(shown, 1.0) << "the window below paints at 1, which must differ";
    advance(1000);
    EXPECT_TRUE(all_at(shown));
    // The count is exact, so it also proves that no frames of another size are kept; after the
    // change of scale below, leftovers would raise it.
    EXPECT_EQ(cached(), V::LANES * 40);
    EXPECT_EQ(view->sprites()->loaded_count(), 0);

    // Shown in a window at another scale: the frames follow it, and those of
    // the old scale go.
    view->show();
    advance(1000);
    EXPECT_TRUE(all_at(1.0));
    EXPECT_EQ(cached(), V::LANES * 40);
    EXPECT_EQ(view->sprites()->loaded_count(), 0);

    // The whole race, painted four times a second (each animation more than
    // once), makes no frame and reads no sheet.
    const int made = renders();
    ASSERT_TRUE(view->start(race_of(3)));
    // At 250 ms a step the limit of 240 steps is 60 seconds, so a race that never ends fails the
    // check below instead of hanging the test.
    for (int i = 0; view->is_racing() && i < 4 * 60; ++i) {
        clock->advance(250);
        // Delivers the repaint asked for by the step. Without it nothing would be drawn and the
        // unchanged render count would prove nothing.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(view->is_racing());
    EXPECT_EQ(renders(), made);
    EXPECT_EQ(view->sprites()->loaded_count(), 0);
}

// A race shown before the frames were made (the screen opened just before
// it) readies them as it runs, a few a frame, ahead of the animations that
// come later in the race.
TEST_F(HorseRaceViewTest, ARaceShownUnreadiedReadiesTheRestAsItRuns) {
    QTemporaryDir art;
    ASSERT_NO_FATAL_FAILURE(write_small_art(art.path()));
    auto* view = new V(window.get(), std::make_unique<HorseSprites>(false, art.path()));
    view->setGeometry(0, 0, 1280, 560);
    view->show();
    ASSERT_TRUE(view->start(race_of(3)));
    // Two seconds in, half of the lead before the off is left, and by then the whole set must be
    // made.
    advance(2000);
    // Still before the off: every gallop frame is ready before it is shown.
    ASSERT_LT(V::race_time(view->time()), 0.0);
    EXPECT_TRUE(all_frames_at(view, 1.0));
    EXPECT_EQ(frames_kept(view), V::LANES * 40);
    EXPECT_EQ(view->sprites()->loaded_count(), 0);
}

TEST(HorseRaceOverlay, CountdownFiguresShrinkOverTheirSecondAndGoOverSixTenths) {
    struct Case {
        double time;
        const char* text;
        double share;
    };
    // Each figure has its own second, so 2.5 is halfway through the 2 and leaves a share of 0.5.
    // GO! lasts 0.6 s, so 0.3 s after the off its share is 1 - 0.3 / 0.6 = 0.5.
    for (const Case& c : {Case{1.001, "3", 0.999}, Case{2.5, "2", 0.5}, Case{3.999, "1", 0.001}, Case{4.0, "GO!", 1.0},
                          Case{4.3, "GO!", 0.5}}) {
        const double rt = V::race_time(c.time);
        EXPECT_EQ(RaceOverlayArt::countdown_text(rt), QString::fromLatin1(c.text)) << c.time;
        EXPECT_NEAR(RaceOverlayArt::countdown_share(rt), c.share, 1e-6) << c.time;
    }
    EXPECT_EQ(RaceOverlayArt::clock_text(7.35), QStringLiteral("07.35 s"));
    // Before the off the race time is negative, and the clock shows zero instead.
    EXPECT_EQ(RaceOverlayArt::clock_text(-2.0), QStringLiteral("00.00 s"));
}

}  // namespace
