/*
 * Renders a MiniBall into an image to see what a painter registered in the shared palette table
 * receives, then checks the widget's size and position around the ball it draws.
 */
#include "kit_fixture.h"

#include "games/kit/screen/mini_ball.h"

#include <QImage>

#include <gtest/gtest.h>

class MiniBallTest : public KitFixture {};

TEST_F(MiniBallTest, ARegisteredPainterDrawsTheWholeTokenBeforeTheBuiltIns) {
    int calls = 0;
    int seen_number = 0;
    double seen_d = 0;
    QPointF seen_c;
    // Even a built-in name: the registry is asked first.
    MiniBall::custom_palettes.insert("kadam", [&](MiniBall* ball, QPainter&, QPointF c, double d) {
        ++calls;
        seen_number = ball->number;
        seen_c = c;
        seen_d = d;
    });
    MiniBall ball(1, 40.0);
    ball.palette = "kadam";
    ball.set_number(9);
    QImage img(ball.size(), QImage::Format_ARGB32_Premultiplied);
    ball.render(&img);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen_number, 9);
    EXPECT_NEAR(seen_d, 40.0, 0.5);
    EXPECT_EQ(seen_c, ball.ball_center());
    // The table is static and outlives this test, while the painter holds references to the locals
    // above, so the entry has to go before they do.
    MiniBall::custom_palettes.remove("kadam");
}

TEST_F(MiniBallTest, TheWidgetLeavesRoomForTheGlowAroundTheBall) {
    MiniBall ball(3, 50.0, true);
    EXPECT_EQ(ball.width(), MiniBall::side_for(50.0));
    // For a 50 px ball the side is at least 75 px.
    EXPECT_GE(ball.width(), int(1.5 * 50.0));
    ball.move(100, 100);
    const QPointF centre = QPointF(ball.pos()) + ball.ball_center();
    ball.set_diameter(80.0);  // keeps its centre
    // Widget positions are whole pixels, so recentring after the resize may round by up to one.
    EXPECT_NEAR((QPointF(ball.pos()) + ball.ball_center() - centre).manhattanLength(), 0.0, 1.0);
    EXPECT_TRUE(ball.testAttribute(Qt::WA_TransparentForMouseEvents));
}
