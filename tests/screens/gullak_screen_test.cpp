/*
 * Runs the gullak screen and its jackpot tiles against scripted replies and a clock moved by hand.
 * The game list must be answered first: it creates tiles for the active games and starts a pass of
 * status requests, one per tile. Answers to those requests then set the tiles' figures, which the
 * tests read back directly. Tile rules are also checked on tiles built without a screen.
 */
#include "scripted_screen_fixture.h"
#include "screens/gullak/gullak_screen.h"
#include "services/fx.h"
#include "ui/components/gullak_jackpot.h"

namespace {
const QString GAMES = QStringLiteral("/player/games");

// The default "active" is the status that earns a tile; "disabled" and "maintenance" do not.
QJsonObject game(const QString& code, const QString& status = "active") {
    return QJsonObject{{"code", code}, {"status", status}};
}
QString status_path(const QString& slug) { return "/games/" + slug + "/gullak/status"; }

class GullakScreenTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        sign_in_locally();
    }
    // Counts requests started, not those still waiting, so the total grows from pass to pass. A
    // QPointer turns null once its exchange is deleted, and such entries are skipped.
    int status_requests() const {
        int n = 0;
        for (const QPointer<ScriptedExchange>& ex : transport.started)
            if (ex && path_of(*ex).endsWith("/gullak/status")) ++n;
        return n;
    }
};

TEST_F(GullakScreenTest, NoEnabledGamesMeansNoStatusRequests) {
    GullakScreen* s = show(new GullakScreen);
    answer(first_open(GAMES), 200,
           QJsonObject{{"data", QJsonArray{game("spin-wheel-12", "disabled"), game("ping-pong", "maintenance")}}});
    EXPECT_TRUE(s->tiles().isEmpty());
    // isVisibleTo asks about the line relative to the screen, so the result does not hang on the
    // window itself being shown.
    EXPECT_TRUE(s->status_line->isVisibleTo(s));
    EXPECT_EQ(s->status_line->text(), GullakScreen::NO_GAMES);
    EXPECT_FALSE(s->busy());
    // Gives a refresh tick time to come round; with no tiles it must still ask for nothing.
    clock->advance(30000);
    EXPECT_EQ(status_requests(), 0);
}

TEST_F(GullakScreenTest, OnePassAtATimeAndATickDuringOneIsDropped) {
    GullakScreen* s = show(new GullakScreen);
    answer(first_open(GAMES), 200, QJsonObject{{"data", QJsonArray{game("spin-wheel-12"), game("ping-pong")}}});
    ASSERT_EQ(s->tiles().size(), 2);
    EXPECT_FALSE(s->status_line->isVisibleTo(s));
    EXPECT_EQ(status_requests(), 2) << "the first pass runs at once";
    EXPECT_TRUE(s->busy());

    // Only one of the two requests is answered, so the pass stays open while the clock goes past
    // the next tick.
    answer(first_open(status_path("spin-wheel-12")), 200,
           QJsonObject{{"data", QJsonObject{{"enabled", true}, {"progress_percent", 50}, {"pool_balance", "250.00"}}}});
    clock->advance(qint64(GullakScreen::REFRESH_S * 1000) + 100);
    EXPECT_EQ(status_requests(), 2) << "a tick while a status is out asks nothing";
    // A failure must end the pass just as a success does; otherwise the screen would stay busy and
    // drop later ticks.
    answer(first_open(status_path("ping-pong")), 500, QJsonObject{});
    EXPECT_FALSE(s->busy());
    EXPECT_FALSE(s->tile("ping-pong")->loaded) << "a failed status leaves its tile as it was";
    // The balance arrives as decimal text and is kept in whole cents: "250.00" becomes 25000.
    EXPECT_EQ(s->tile("spin-wheel-12")->pool_cents, 25000);
    // One more period brings a tick with nothing outstanding, so a second pass adds two requests
    // to the first two.
    clock->advance(qint64(GullakScreen::REFRESH_S * 1000));
    EXPECT_EQ(status_requests(), 4);
}

TEST_F(GullakScreenTest, FailedGameListShowsItsMessage) {
    GullakScreen* s = show(new GullakScreen);
    // The same line that reports an empty list carries the error text, and no tiles are made.
    answer(first_open(GAMES), 503, QJsonObject{});
    EXPECT_EQ(s->status_line->text(), "The server is having trouble. Please try again.");
    EXPECT_TRUE(s->tiles().isEmpty());
}

class GullakJackpotTest : public ScriptedScreenTest {};

TEST_F(GullakJackpotTest, HotCaptionsAndClamping) {
    const QVariantMap row{{"slug", "spin-wheel-12"}, {"name", "Spin Wheel 12"}, {"playable", true}};
    // Hot starts at exactly 90 and is judged on the unrounded value: 89.9 is drawn as "90%" yet
    // still fills. An "armed" state makes even 3 % hot, but enabled false overrides both. Progress
    // is held to 0 through 100, and an unreadable balance must not leave a negative pool.
    const struct {
        QJsonObject status;
        bool hot;
        QString figure;
        QString caption;
    } cases[] = {
        {{{"enabled", true}, {"progress_percent", 90}}, true, "90%", "READY TO BURST"},
        {{{"enabled", true}, {"progress_percent", 89.9}}, false, "90%", "FILLING"},
        {{{"enabled", true}, {"progress_percent", 3}, {"state", "armed"}}, true, "3%", "READY TO BURST"},
        {{{"enabled", false}, {"progress_percent", 100}, {"state", "armed"}}, false, "Gullak off", ""},
        {{{"enabled", true}, {"progress_percent", 250}}, true, "100%", "READY TO BURST"},
        {{{"enabled", true}, {"progress_percent", -5}, {"pool_balance", "bad"}}, false, "0%", "FILLING"},
    };
    for (const auto& c : cases) {
        GullakJackpot tile(row);
        // Until a status arrives the tile shows an ellipsis, so an unknown figure is not mistaken
        // for 0 %.
        EXPECT_EQ(tile.figure_text(), "…");
        tile.apply_status(c.status);
        EXPECT_EQ(tile.is_hot(), c.hot) << c.figure.toStdString();
        EXPECT_EQ(tile.caption_text(), c.caption) << c.figure.toStdString();
        EXPECT_GE(tile.progress, 0.0);
        EXPECT_LE(tile.progress, 100.0);
        EXPECT_GE(tile.pool_cents, 0);
        // The tile is not on screen yet: the drawn figure jumps only without ambient motion.
        if (!services->fx()->ambient_motion()) {
            EXPECT_EQ(tile.figure_text(), c.figure);
        }
    }
    // The caption of a switched-off gullak depends on the row: a playable game gets none, one that
    // is not playable reads "COMING SOON".
    GullakJackpot off(QVariantMap{{"slug", "x"}, {"name", "X"}, {"playable", false}});
    off.apply_status(QJsonObject{{"enabled", false}});
    EXPECT_EQ(off.caption_text(), "COMING SOON");
}

TEST_F(GullakJackpotTest, WithoutAmbientMotionTheFigureJumpsAndNothingAnimates) {
    // Set before the screen is shown, so the tile is created with motion already off.
    services->fx()->set_reduced_motion(true);
    GullakScreen* s = show(new GullakScreen);
    answer(first_open(GAMES), 200, QJsonObject{{"data", QJsonArray{game("spin-wheel-12")}}});
    clock->advance(100);
    GullakJackpot* tile = s->tile("spin-wheel-12");
    ASSERT_NE(tile, nullptr);
    answer(first_open(status_path("spin-wheel-12")), 200,
           QJsonObject{{"data", QJsonObject{{"enabled", true}, {"progress_percent", 95}}}});
    EXPECT_FALSE(tile->animating());
    EXPECT_DOUBLE_EQ(tile->shown(), 95.0);
    EXPECT_TRUE(tile->is_hot());
    // At 95 the tile is hot, so an equal pulse 700 later shows that heat alone starts no
    // animation.
    const double pulse = tile->pulse();
    clock->advance(700);
    EXPECT_DOUBLE_EQ(tile->pulse(), pulse) << "nothing pulses";
}

TEST_F(GullakJackpotTest, WithAmbientMotionTheFigureEasesTowardTheProgress) {
    // High quality is chosen first so that the tile animates; the ASSERT below stops the test if
    // it does not.
    services->fx()->set_quality(Fx::HIGH);
    GullakScreen* s = show(new GullakScreen);
    answer(first_open(GAMES), 200, QJsonObject{{"data", QJsonArray{game("spin-wheel-12")}}});
    clock->advance(100);
    GullakJackpot* tile = s->tile("spin-wheel-12");
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->animating());
    answer(first_open(status_path("spin-wheel-12")), 200,
           QJsonObject{{"data", QJsonObject{{"enabled", true}, {"progress_percent", 60}}}});
    // Right after the answer the figure must lie strictly between 0 and 60, which rules out both a
    // jump and a standstill.
    EXPECT_LT(tile->shown(), 60.0);
    EXPECT_GT(tile->shown(), 0.0);
    clock->advance(3000);
    // Easing closes in on its target, so a small margin is allowed instead of exact equality.
    EXPECT_NEAR(tile->shown(), 60.0, 0.05);
}
}  // namespace
