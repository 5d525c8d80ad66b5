// The Zediz 12 Eduv screen over a scripted game server: what its result
// token does on the way from the holder to the strip.

#include "games/kit/screen/number_screen_fixture.h"

#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/lucky_ball/ball_machine_view.h"
#include "games/lucky_ball/lucky_ball_screen.h"

#include <QLineF>

namespace {

class BallProbe : public LuckyBallScreen {
public:
    void _on_result(const QJsonObject& row, bool live) { LuckyBallScreen::_on_result(ResultRecord::parse(row), live); }
};

class LuckyBallScreenTest : public NumberScreenFixture<BallProbe> {
protected:
    BallMachineView* machine() const { return screen->machine(); }
};

}  // namespace

// The drawn ball sits in the holder; the token that carries it to the strip
// never passes through the glass, where it would read as the drawn ball
// back among the others while the win is told.
TEST_F(LuckyBallScreenTest, TheResultTokenKeepsOutOfTheGlass) {
    open_screen();
    ASSERT_TRUE(run_until([&] { return screen->phase == RoundPhase::LOCKED; }, 10000));
    publish_fair("r1", 1, "4", server_now());
    ASSERT_TRUE(run_until([&] { return machine()->state() == GameView::State::SEATED; }, 20000));
    ASSERT_EQ(machine()->held_number(), 4);
    ASSERT_EQ(screen->flights_started, 1);

    int frames = 0;
    for (int step = 0; step < 150; ++step) {
        for (const MiniBall* token : screen->effects_layer()->findChildren<MiniBall*>()) {
            if (!token->isVisible()) continue;
            ++frames;
            const QPointF in_layer = QRectF(token->geometry()).center();
            const QPointF at = machine()->mapFrom(screen.get(), screen->effects_layer()->mapTo(screen.get(), in_layer));
            const double gap = QLineF(at, machine()->center()).length() - machine()->radius();
            EXPECT_GT(gap, token->diameter() / 2.0) << "frame " << step << " at " << at.x() << "," << at.y();
        }
        run(Clock::FRAME_MS);
    }
    EXPECT_GT(frames, 20);
    EXPECT_EQ(screen->history()->numbers().value(0), 4);
}
