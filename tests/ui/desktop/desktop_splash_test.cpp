#include "desktop_fixture.h"

#include "services/fx.h"
#include "ui/desktop/desktop_login_screen.h"
#include "ui/desktop/desktop_splash_screen.h"

namespace {
const QJsonObject PLAYER{{"id", 7}, {"username", "ana"}, {"name", "Ana"}, {"role", "player"}};

class DesktopSplashTest : public DesktopFixture {
protected:
    DesktopSplashScreen* start() {
        services->router()->open_first(QStringLiteral("splash"));
        return screen<DesktopSplashScreen>();
    }
    void store_session() {
        handler = [](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/auth/login")
                return Reply::json(200, {{"token", "tok-1"}, {"expires_in", 3600}, {"user", PLAYER}});
            return Reply::json(200, {});
        };
        QCoro::Task<QString> task = services->session()->sign_in(QStringLiteral("ana"), QStringLiteral("ana-pass-0001"));
        run(500);
        ASSERT_TRUE(services->session()->is_signed_in());
        BuildFeatures desktop = dev_features();
        desktop.desktop = true;
        make_services(desktop);
    }
};
}  // namespace

TEST_F(DesktopSplashTest, TheBarStepsThroughTheGateAndTheSessionCheckToSignIn) {
    services->fx()->set_reduced_motion(true);
    DesktopSplashScreen* splash = start();
    ASSERT_NE(splash, nullptr) << "the desktop build opens its own splash";
    EXPECT_EQ(services->router()->current, "splash");
    EXPECT_EQ(splash->status_text(), DesktopSplashScreen::LOADING);
    EXPECT_EQ(splash->bar_width(), 126);

    run(800);
    ASSERT_EQ(screen<DesktopSplashScreen>(), splash) << "shown for the start delay";
    EXPECT_EQ(splash->status_text(), DesktopSplashScreen::LOADING);
    // Without a stored session the check answers at once: 75 %, then the whole bar.
    run(150);
    ASSERT_EQ(screen<DesktopSplashScreen>(), splash);
    EXPECT_EQ(splash->status_text(), DesktopSplashScreen::CHECKING);
    EXPECT_EQ(splash->bar_width(), 360);
    run(800);
    ASSERT_NE(screen<DesktopLoginScreen>(), nullptr);
    EXPECT_EQ(services->router()->current, "login");
    EXPECT_TRUE(transport.started.isEmpty());
}

TEST_F(DesktopSplashTest, ARestoredSessionOpensTheGamesPage) {
    store_session();
    services->fx()->set_reduced_motion(true);
    handler = nullptr;  // the session check waits
    DesktopSplashScreen* splash = start();
    run(1500);
    ASSERT_EQ(screen<DesktopSplashScreen>(), splash);
    EXPECT_EQ(splash->status_text(), DesktopSplashScreen::CHECKING);
    EXPECT_EQ(splash->bar_width(), 270);
    ASSERT_EQ(sent("/me"), 1);
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/me") return Reply::json(200, {{"data", PLAYER}});
        return std::nullopt;
    };
    offered.clear();
    run(100);
    EXPECT_EQ(splash->bar_width(), 360);
    run(800);
    DesktopShell* shell = screen<DesktopShell>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->page, "lobby");
}

TEST_F(DesktopSplashTest, EscapeOnTheSplashDoesNothing) {
    DesktopSplashScreen* splash = start();
    ASSERT_NE(splash, nullptr);
    splash->on_back();
    EXPECT_EQ(services->router()->quit_dialog(), nullptr);
}
