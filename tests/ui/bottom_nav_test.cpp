/*
 * Checks that a tap on another tab clicks and switches the screen while a tap on the current one
 * does nothing, and that the brand emblem turns at its set speed, stands still when told to, and
 * looks the same from its kept layers as drawn whole. The tests move the fixture's clock by hand,
 * so turns and switches are measured in its time and not in real time.
 */
#include "screens/screen_table.h"
#include "services/fx.h"
#include "services/router.h"
#include "ui/components/bottom_nav.h"
#include "ui/components/brand_mark.h"
#include "paints_over.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

using BottomNavTest = UiFixture;

TEST_F(BottomNavTest, ActiveTabDoesNothingOthersClickAndSwitch) {
    Router* router = services->router();
    router->go("wallet");
    clock->advance(1000);
    auto* nav = new BottomNav("wallet", host.get());
    nav->resize(680, 110);
    nav->show();
    // Only the difference counts, since sounds may have been played before this point.
    int before = sounds_played();
    tap(nav->tab("wallet"));
    EXPECT_EQ(sounds_played(), before);
    // Long enough for a switch to finish, so one started by mistake would show in the next check.
    clock->advance(1000);
    EXPECT_EQ(router->current, "wallet");
    tap(nav->tab("history"));
    EXPECT_EQ(sounds_played(), before + 1);
    clock->advance(1000);
    EXPECT_EQ(router->current, "history");
    ASSERT_EQ(BottomNav::ITEMS.size(), 5);
    for (const auto& item : BottomNav::ITEMS) EXPECT_NE(nav->tab(item.key), nullptr);
}

TEST_F(BottomNavTest, EmblemTurnsOnceEveryTwoPiOverOnePointFourSeconds) {
    auto* mark = new BrandMark(host.get());
    mark->resize(40, 40);
    mark->show();
    // One full turn in milliseconds: at 1.4 radians a second it takes about 4488.
    const double period_ms = 2 * std::numbers::pi / BrandMark::TURN_SPEED * 1000;
    double travelled = 0;
    double last = mark->angle();
    for (qint64 t = 0; t < qint64(period_ms); t += Clock::FRAME_MS) {
        clock->advance(Clock::FRAME_MS);
        double d = mark->angle() - last;
        // The angle starts again at 0 after a full turn. A step from 6.27 to 0.01 reads as -6.26,
        // and adding two pi gives the true 0.02.
        if (d < 0) d += 2 * std::numbers::pi;
        travelled += d;
        last = mark->angle();
    }
    // The loop goes in whole frames and can pass the period by part of one, which the tolerance
    // takes up.
    EXPECT_NEAR(travelled, 2 * std::numbers::pi, 0.03);
    mark->animate = false;
    const double frozen = mark->angle();
    clock->advance(500);
    EXPECT_DOUBLE_EQ(mark->angle(), frozen);
    mark->grab();
}

TEST_F(BottomNavTest, WithReducedMotionTheEmblemStandsStillAndIsNotRepainted) {
    auto* mark = new BrandMark(host.get());
    mark->resize(40, 40);
    mark->show();
    EXPECT_GE(test::paints_over(clock.get(), mark, 10), 9);
    services->fx()->set_reduced_motion(true);
    const double still = mark->angle();
    EXPECT_EQ(test::paints_over(clock.get(), mark, 30), 0);
    EXPECT_DOUBLE_EQ(mark->angle(), still);
    services->fx()->set_reduced_motion(false);
    EXPECT_GE(test::paints_over(clock.get(), mark, 10), 9);
}

// The emblem keeps its halo, rim and fixed arc and paints only the turning
// arc and its pip each frame: at every angle and size, in a scaled window, it
// looks as the emblem painted whole looks.
TEST_F(BottomNavTest, TheEmblemsKeptLayersMatchThePaintedWhole) {
    for (const int side : {40, 72, 110, 160}) {
        auto* mark = new BrandMark(host.get());
        mark->animate = false;
        mark->resize(side, side);
        // One emblem goes through all three angles, so a kept layer that held anything turning
        // would show it at the wrong angle.
        for (const double angle : {0.0, 1.3, 4.2}) {
            mark->set_angle(angle);
            QImage kept(QSize(side, side) * 3 / 2, QImage::Format_ARGB32_Premultiplied);
            kept.fill(QColor(0x10, 0x14, 0x30));
            QImage whole = kept;
            {
                // The inner block ends the painter before the image's pixels are read.
                QPainter p(&kept);
                p.scale(1.5, 1.5);
                // Without DrawWindowBackground the widget's background is left out, so both images
                // keep the same fill behind the emblem.
                mark->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            {
                QPainter p(&whole);
                p.scale(1.5, 1.5);
                BrandMark::draw(p, QRectF(0, 0, side, side), angle);
            }
            int gap = 0;
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x) {
                    const QRgb a = kept.pixel(x, y), b = whole.pixel(x, y);
                    gap = std::max({gap, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
                }
            EXPECT_LE(gap, 3) << side << " " << angle;
        }
        delete mark;
    }
}
