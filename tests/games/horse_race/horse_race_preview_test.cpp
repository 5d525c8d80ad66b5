/*
 * Steps the race preview through time with no server behind it: the fixture's advance moves the
 * clock, and the view's time, phase and plan tell where the race has got to. One helper builds the
 * preview, so the tests start from mock race 1 already running. They cover replaying a race, the
 * automatic start of the next, the texts behind the bet buttons and the status line. Since the
 * races are timed, the order of the steps in a test matters: later offsets count from what earlier
 * steps left running.
 */
#include "games/horse_race/horse_race_preview.h"

#include "games/horse_race/horse_race_preview_button.h"
#include "games/horse_race/horse_race_view.h"
#include "games/kit/screen/kit_fixture.h"
#include "ui/kit_check_box.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {
using R = HorseRaceRules;
using V = HorseRaceView;

class HorseRacePreviewTest : public KitFixture {
protected:
    // The window is the parent and owns the preview, so a test keeps a plain pointer and deletes
    // nothing.
    HorseRacePreview* make_preview() {
        auto* preview = new HorseRacePreview(window.get());
        preview->setGeometry(0, 0, 1280, 720);
        preview->show();
        // Painting every frame of whole races is what makes these slow; none is looked at.
        preview->view()->setUpdatesEnabled(false);
        return preview;
    }
};

TEST_F(HorseRacePreviewTest, ReplayRunsTheSameRaceAgainAndNewRaceTheNext) {
    HorseRacePreview* preview = make_preview();
    V* view = preview->view();
    EXPECT_EQ(view->race().round_id, QStringLiteral("mock-1"));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1280, 720 - int(HorseRacePreview::PANEL_H)));
    advance(9000);
    // The plan and all twelve nose positions 9 s in are the mark the replay has to come back to.
    const V::Plan first = view->plan();
    const double t = view->time();
    QList<double> noses;
    for (int n = 1; n <= R::HORSES; ++n) noses << view->nose_x(n, V::race_time(t));
    const double cam = view->cam_x();

    preview->replay_button()->click();
    EXPECT_EQ(preview->round_number(), 1);
    EXPECT_EQ(view->time(), 0.0);
    EXPECT_EQ(view->phase(), V::GATES);
    while (view->time() < t - 1e-9) advance(16);
    // The loop before this stops within 1e-9 of t, so a rounding difference cannot cost one more
    // 16 ms step and move every nose.
    EXPECT_EQ(view->plan(), first);
    EXPECT_NEAR(view->time(), t, 1e-6);
    for (int n = 1; n <= R::HORSES; ++n) EXPECT_NEAR(view->nose_x(n, V::race_time(view->time())), noses[n - 1], 1e-6);
    EXPECT_NEAR(view->cam_x(), cam, 1e-6);

    preview->new_race_button()->click();
    EXPECT_EQ(preview->round_number(), 2);
    EXPECT_EQ(view->race().round_id, QStringLiteral("mock-2"));
    EXPECT_NE(view->plan(), first);
}

TEST_F(HorseRacePreviewTest, AFinishedRaceIsFollowedByTheNextAfterASecondWhileShown) {
    HorseRacePreview* preview = make_preview();
    V* view = preview->view();
    const int total_ms = int(view->total_time() * 1000);
    // 100 ms past the end the result shows and the one-second delay still runs, so the number is
    // still 1; another 1000 ms ends the delay.
    advance(total_ms + 100);
    EXPECT_EQ(view->phase(), V::RESULT);
    EXPECT_EQ(preview->round_number(), 1);
    advance(1000);
    EXPECT_EQ(preview->round_number(), 2);
    EXPECT_TRUE(view->is_racing());

    // Hidden when the delay ends: no next race.
    advance(int(view->total_time() * 1000) + 100);
    preview->hide();
    advance(1500);
    EXPECT_EQ(preview->round_number(), 2);

    // A race started by hand during the delay is not cut short by it.
    preview->show();
    preview->replay();
    // 500 ms into the delay a race is started by hand. 700 ms more passes the moment the old delay
    // would have ended: had it still fired, the number would be 4 and the view's time near zero
    // again.
    advance(int(view->total_time() * 1000) + 500);
    preview->new_race();
    advance(700);
    EXPECT_EQ(preview->round_number(), 3);
    EXPECT_LT(view->time(), 1.0);
}

TEST_F(HorseRacePreviewTest, BetButtonsShowWhatTheySpotCoversAndNothingIsSent) {
    HorseRacePreview* preview = make_preview();
    EXPECT_EQ(preview->pick_text(), HorseRacePreview::PICK_HINT);
    struct Case {
        QString spot;
        QString text;
    };
    const QString tail = QStringLiteral(" \u00b7 payout: set by the server (not connected in the preview)");
    for (const Case& c : {Case{"horse:7", "Single horse \u00b7 covers horse 7"},
                          Case{"odd", "Group \u00b7 covers horses 1, 3, 5, 7, 9, 11"},
                          Case{"high", "Group \u00b7 covers horses 7, 8, 9, 10, 11, 12"}}) {
        HorseRacePreviewButton* b = preview->button(c.spot);
        ASSERT_NE(b, nullptr) << qPrintable(c.spot);
        b->click();
        EXPECT_EQ(preview->selected(), c.spot);
        EXPECT_EQ(preview->pick_text(), c.text + tail);
        EXPECT_FALSE(b->dimmed());
        // Dimming follows the chosen button, not the horses covered: with "odd" chosen, horse 1 is
        // in the group and its own button is still dimmed.
        EXPECT_TRUE(preview->button(QStringLiteral("horse:1"))->dimmed() || c.spot == QLatin1String("horse:1"));
        EXPECT_TRUE(preview->button(QStringLiteral("low"))->dimmed());
        EXPECT_FALSE(preview->confirm_button()->isEnabled());
    }
    // A click on a disabled button does nothing in Qt; the 30 s after it give a delayed request
    // time to show up in the transport.
    preview->confirm_button()->click();
    advance(30000);
    EXPECT_FALSE(preview->confirm_button()->isEnabled());
    EXPECT_EQ(preview->confirm_button()->toolTip(), HorseRacePreview::CONFIRM_TIP);
    EXPECT_TRUE(transport.started.isEmpty());
}

TEST_F(HorseRacePreviewTest, TheStatusFollowsTheViewsPhase) {
    HorseRacePreview* preview = make_preview();
    struct Case {
        double until;
        const char* status;
    };
    // The times must rise, because one preview runs on through the cases and its time is not
    // turned back.
    for (const Case& c : {Case{0.5, "Betting OPEN (preview)"}, Case{2.0, "Betting LOCKED"}, Case{6.0, "Race in progress"}}) {
        while (preview->view()->time() < c.until) advance(16);
        EXPECT_EQ(preview->status_text(), QString::fromUtf8(c.status)) << c.until;
    }
    // The last stretch shares its text with the race, and a phase the mapping does not know gives
    // an empty text.
    EXPECT_EQ(HorseRacePreview::status_for(V::FINAL), QStringLiteral("Race in progress"));
    EXPECT_EQ(HorseRacePreview::status_for(V::FINISH), QStringLiteral("Finish"));
    EXPECT_EQ(HorseRacePreview::status_for(V::RESULT), QStringLiteral("Result"));
    EXPECT_EQ(HorseRacePreview::status_for(QStringLiteral("elsewhere")), QString());
    // The toggle switches the view's graphics.
    preview->low_graphics_toggle()->setChecked(true);
    EXPECT_TRUE(preview->view()->low_graphics());
}

}  // namespace
