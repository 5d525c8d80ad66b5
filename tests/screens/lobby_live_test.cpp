/*
 * Walks through the app's start against a local game server: splash, login form, lobby, then a tap
 * into a game. Each step acts and then moves the manual clock frame by frame until the router or
 * the lobby reports the result, because HTTP answers come through the event loop and not at a
 * known frame. Each step needs the state the one before it left, so a failed wait ends the test.
 */
#include "live_server_fixture.h"

#include "engine/stage.h"
#include "screens/lobby/featured_card.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/lobby_screen.h"
#include "screens/login/login_screen.h"
#include "screens/screen_table.h"
#include "services/game_registry.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "services/session.h"
#include "ui/components/game_card.h"
#include "ui/components/gullak_summary.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace {
// The app as a player meets it, against the local game server over HTTP.
class LobbyLiveTest : public LiveServerFixture {
protected:
    void SetUp() override {
        // Both tables are put back before the base class starts the app, so that the real login
        // and lobby open here and not blank widgets such as LiveScreenTest enters in the same
        // table.
        ScreenTable::reset();
        GameRegistry::reset();
        LiveServerFixture::SetUp();
        Stage* stage = router()->stage();
        stage->resize(Router::PORTRAIT_SIZE);
        stage->show();
    }
    Router* router() const { return services->router(); }
    // The limit is time on the manual clock, not time on the wall.
    bool wait_until(const std::function<bool()>& done, qint64 max_ms = 20000) {
        for (qint64 t = 0; t < max_ms; t += Clock::FRAME_MS) {
            if (done()) return true;
            clock->advance_with_events(Clock::FRAME_MS);
        }
        // The last advance may have brought the result, so the condition gets one more look.
        return done();
    }
};
}  // namespace

TEST_F(LobbyLiveTest, SplashSignInAndALiveLobby) {
    router()->go(QStringLiteral("splash"));
    ASSERT_TRUE(wait_until([&] { return router()->current == "login" && !router()->switching(); }));
    auto* login = qobject_cast<LoginScreen*>(router()->current_screen());
    ASSERT_NE(login, nullptr);
    login->username_field()->setText(QString::fromLatin1(PLAYER));
    login->password_field()->setText(QString::fromLatin1(PLAYER_PASS));
    login->_on_submit();
    ASSERT_TRUE(wait_until([&] { return router()->current == "lobby" && !router()->switching(); }));
    EXPECT_TRUE(services->session()->is_signed_in());

    auto* lobby = qobject_cast<LobbyScreen*>(router()->current_screen());
    ASSERT_NE(lobby, nullptr);
    // Every catalog game is listed; those with a screen in this build are playable and
    // get their round's countdown, the others read "Coming soon" and never show LIVE.
    ASSERT_TRUE(wait_until([&] { return lobby->loaded_once(); }));
    ASSERT_EQ(lobby->cards().size(), int(std::size(GameCatalog::GAMES)));
    auto playable = [](GameCard* c) { return GameRegistry::has_screen(c->slug()); };
    // A live pass polls one game after another, so the pills appear one by one; wait for the last.
    ASSERT_TRUE(wait_until([&] {
        for (GameCard* c : lobby->cards())
            if (playable(c) && c->live_pill()->isHidden()) return false;
        return true;
    }));
    clock->advance_with_events(qint64(LobbyScreen::LIVE_REFRESH_S * 1000));  // a second pass: still no LIVE on the others
    // Anchored at both ends, so a text such as "Waiting for round" fails. "No more bets ·" has a
    // dot of its own before the time, and "Drawing…" has no time.
    const QRegularExpression live(QStringLiteral("^LIVE · ((Next round|Betting · draw|No more bets ·) \\d+:\\d\\d|Drawing…)$"));
    int with_screen = 0;
    for (GameCard* c : lobby->cards()) {
        SCOPED_TRACE(c->slug().toStdString());
        EXPECT_EQ(c->row.value("playable").toBool(), playable(c));
        if (playable(c)) {
            ++with_screen;
            EXPECT_TRUE(live.match(c->live_label()->text()).hasMatch()) << c->live_label()->text().toStdString();
        } else {
            EXPECT_EQ(c->row.value("state_label").toString(), "Coming soon");
            EXPECT_TRUE(c->live_pill()->isHidden());
        }
    }
    // A fixed number: it has to change whenever a game gains or loses its screen.
    EXPECT_EQ(with_screen, 14);
    EXPECT_EQ(lobby->carousel()->pages.size(), with_screen);
    const QString before = lobby->card("spin-wheel-12")->live_label()->text();
    // More than two whole seconds, so a countdown in seconds must read differently.
    clock->advance_with_events(2100);
    EXPECT_NE(lobby->card("spin-wheel-12")->live_label()->text(), before);  // it counts
    EXPECT_NE(lobby->carousel()->pages.value(0)->live_label()->text(), LobbyScreen::FeaturedCard::CONNECTING);

    // The gullak pass reaches the summary card.
    ASSERT_TRUE(wait_until([&] { return lobby->summary_card()->summary().active > 0; }));
    EXPECT_FALSE(lobby->jackpot_section()->isHidden());

    // A tap opens the game.
    lobby->card("spin-wheel-12")->tap();
    ASSERT_TRUE(wait_until([&] { return router()->current == "game:spin-wheel-12" && !router()->switching(); }));
}
