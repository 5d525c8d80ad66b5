#include "screen_fixture.h"

#include "screens/login/login_screen.h"
#include "screens/splash/splash_screen.h"
#include "services/api.h"
#include "services/session.h"
#include "ui/kit_label.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
const QJsonObject PLAYER{{"id", 7}, {"username", "ana"}, {"name", "Ana"}, {"role", "player"}};

class SplashTest : public ScreenFixture {
protected:
    // Leaves a stored session behind, as a sign-in of an earlier run would.
    void store_session() {
        handler = [](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/auth/login")
                return Reply::json(200, {{"token", "tok-1"}, {"expires_in", 3600}, {"user", PLAYER}});
            return Reply::json(200, {});
        };
        const QString user = QStringLiteral("ana");
        const QString pass = QStringLiteral("ana-pass-0001");
        QCoro::Task<QString> task = services->session()->sign_in(user, pass);
        run(500);
        ASSERT_TRUE(services->session()->is_signed_in());
        handler = nullptr;
        // A fresh start of the app over the same data folder.
        make_services();
        show_stage();
    }
};
}  // namespace

TEST_F(SplashTest, WithoutStoredSessionOpensSignInWithoutNotice) {
    open(QStringLiteral("splash"));
    auto* splash = screen<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(services->router()->current, "splash");
    EXPECT_EQ(splash->status_text(), SplashScreen::LOADING);
    // Shown for at least the start delay.
    run(200);
    EXPECT_NE(screen<SplashScreen>(), nullptr);
    run(1000);
    auto* login = screen<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(services->router()->current, "login");
    EXPECT_TRUE(login->error_line()->isHidden());
    EXPECT_TRUE(transport.started.isEmpty());  // nothing to check with the server
}

TEST_F(SplashTest, StoredSessionWithoutNetworkOpensTheLobbyOffline) {
    store_session();
    handler = [](const QString&, const QString&) { return std::optional<Reply>(Reply::offline()); };
    open(QStringLiteral("splash"));
    run(1500);
    EXPECT_EQ(sent("/me"), 1);
    EXPECT_EQ(services->router()->current, "lobby");
    EXPECT_TRUE(services->session()->is_signed_in());
}

TEST_F(SplashTest, StoredSessionTheServerRejectsOpensSignInWithoutNotice) {
    store_session();
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/me") return Reply::json(401, {{"message", "Unauthenticated."}});
        return std::nullopt;
    };
    open(QStringLiteral("splash"));
    run(1500);
    auto* login = screen<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->error_line()->isHidden());
    EXPECT_FALSE(services->session()->is_signed_in());
}

TEST_F(SplashTest, ShowsCheckingWhileTheSessionIsCheckedAndIgnoresBack) {
    store_session();
    open(QStringLiteral("splash"));  // /me stays unanswered
    auto* splash = screen<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(splash, &back);
    run(1000);
    ASSERT_EQ(screen<SplashScreen>(), splash);
    EXPECT_EQ(splash->status_text(), SplashScreen::CHECKING);
    EXPECT_EQ(sent("/me"), 1);
}

// At launch the splash is the first screen: on screen at once, with no fade
// from a screen that was never there, and the session is checked only after
// its pause.
TEST_F(SplashTest, AtLaunchShowsAtOnceAndRestoresOnlyAfterItsPause) {
    store_session();
    Router* router = services->router();
    router->open_first(QStringLiteral("splash"));  // /me stays unanswered
    auto* splash = screen<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(router->current, "splash");
    EXPECT_FALSE(router->switching());
    EXPECT_EQ(router->fade_alpha(), 0.0);
    run(int(1000 * SplashScreen::START_DELAY_S) - 50);
    EXPECT_EQ(splash->status_text(), SplashScreen::LOADING);
    EXPECT_EQ(sent("/me"), 0);
    EXPECT_EQ(router->fade_alpha(), 0.0);
    run(100);
    EXPECT_EQ(splash->status_text(), SplashScreen::CHECKING);
    EXPECT_EQ(sent("/me"), 1);
}
