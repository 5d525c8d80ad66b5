/*
 * Follows the desktop edition from its splash to the screen that comes next: sign-in, the games
 * page or the forced update screen. A test scripts server replies through handler, opens the
 * splash and moves time on in steps, reading the status text, bar width and sent requests in
 * between. The splash goes through a start delay, then the update gate, then the session check.
 * Tests of a returning player call store_session first, which leaves a session behind and builds
 * the services again.
 */
#include "desktop_fixture.h"

#include "engine/encrypted_file.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "ui/desktop/desktop_login_screen.h"
#include "ui/desktop/desktop_splash_screen.h"
#include "screens/app_update/app_update_screen.h"

#include <QPushButton>

namespace {
// Used in the login reply and in the /me replies, so the restored user is the one who signed in.
const QJsonObject PLAYER{{"id", 7}, {"username", "ana"}, {"name", "Ana"}, {"role", "player"}};

class DesktopSplashTest : public DesktopFixture {
protected:
    DesktopSplashScreen* start() {
        services->router()->open_first(QStringLiteral("splash"));
        return screen<DesktopSplashScreen>();
    }
    // Signs in through the session service against scripted replies, then builds the services
    // again, as a restart would. The session object is new afterwards, so a test sees what was
    // stored and not what was in memory. A failed ASSERT leaves this helper but not the test that
    // called it.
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
    // The full bar is 360 wide, so the first stage stands at 35 %: 126 / 360 = 0.35.
    EXPECT_EQ(splash->bar_width(), 126);

    // Still loading at 800 ms and checking at 950 ms, so the start delay ends between the two.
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
    // With no session stored there is nothing to ask the server about, so the way to sign-in makes
    // no request.
    EXPECT_TRUE(transport.started.isEmpty());
}

// The stored session's key is derived while the splash pauses, once it has
// drawn, and the check after the pause derives nothing more.
TEST_F(DesktopSplashTest, OpensTheStoredSessionDuringItsPause) {
    store_session();
    EncryptedFile::forget_keys();  // as in a new process
    // The counter belongs to the class and store_session may already have raised it, so the checks
    // below use the difference.
    const int before = EncryptedFile::derivations();
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/me") return Reply::json(200, {{"data", PLAYER}});
        return std::nullopt;
    };
    start();
    // One frame in, nothing may be derived yet, as the work would hold up the splash's first
    // drawing.
    run(Clock::FRAME_MS);
    EXPECT_EQ(EncryptedFile::derivations() - before, 0);
    run(200);
    EXPECT_EQ(EncryptedFile::derivations() - before, 1);
    // The key is ready while the pause still runs, so the server has not been asked about the
    // session yet.
    EXPECT_EQ(sent("/me"), 0);
    run(2500);
    ASSERT_NE(screen<DesktopShell>(), nullptr);
    EXPECT_EQ(EncryptedFile::derivations() - before, 1);
    // The cached keys belong to the class too; dropping them keeps this test's key out of the next
    // one.
    EncryptedFile::forget_keys();
}

TEST_F(DesktopSplashTest, ARestoredSessionOpensTheGamesPage) {
    store_session();
    services->fx()->set_reduced_motion(true);
    handler = nullptr;  // the session check waits
    DesktopSplashScreen* splash = start();
    run(1500);
    ASSERT_EQ(screen<DesktopSplashScreen>(), splash);
    EXPECT_EQ(splash->status_text(), DesktopSplashScreen::CHECKING);
    // The bar waits at 75 %, 270 of 360, for as long as /me has no answer.
    EXPECT_EQ(splash->bar_width(), 270);
    ASSERT_EQ(sent("/me"), 1);
    // The /me request that is already waiting gets its answer from this handler, and the bar then
    // fills.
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

// The Windows edition asks for app updates: a forced newer build replaces
// the splash before any session check.
TEST_F(DesktopSplashTest, AForcedUpdateOnWindowsOpensTheUpdateScreenInsteadOfSignIn) {
    // The flags are set before make_services is called, since the services are built for the
    // features passed to it.
    BuildFeatures windows = dev_features();
    windows.desktop = true;
    windows.windows = true;
    make_services(windows);
    show_desktop();
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        // Answers the update question alone. A session check would show up as a second started
        // exchange in the count at the end.
        if (path != "/client/app-update") return std::nullopt;
        // The offered version code is one above the running build's, so the offer stays newer
        // whatever that build is.
        return Reply::json(
            200, {{"data", QJsonObject{{"update_available", true},
                                       {"force", true},
                                       {"latest", QJsonObject{{"version_code", BuildInfo::VERSION_CODE + 1},
                                                              {"url", "https://example.test/setup.exe"},
                                                              {"sha256", QString(64, 'a')},
                                                              {"size", 1000}}}}}});
    };
    ASSERT_NE(start(), nullptr);
    run(2500);
    EXPECT_EQ(services->router()->current, "app_update");
    EXPECT_EQ(sent("/client/app-update"), 1);
    EXPECT_EQ(transport.started.size(), 1);
}

// A forced update that is no longer required starts the desktop edition over
// on its own splash, in its landscape window.
TEST_F(DesktopSplashTest, CheckAgainOnTheForcedUpdateScreenReturnsToTheDesktopSplash) {
    BuildFeatures windows = dev_features();
    windows.desktop = true;
    windows.windows = true;
    make_services(windows);
    show_desktop();
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        // The offer is still newer, but force is false: an update exists without being required,
        // which lets the app start.
        if (path == "/client/app-update")
            return Reply::json(200, {{"data", QJsonObject{{"update_available", true},
                                                           {"force", false},
                                                           {"latest", QJsonObject{{"version_code", BuildInfo::VERSION_CODE + 1},
                                                                                  {"version_name", "2.0.0"},
                                                                                  {"url", "https://example.test/app.exe"},
                                                                                  {"sha256", QString(64, 'a')},
                                                                                  {"size", 1000}}}}}});
        return std::nullopt;
    };
    // Opened directly, as if an earlier check had forced the update.
    open(QStringLiteral("app_update"));
    auto* update = screen<AppUpdateScreen>();
    ASSERT_NE(update, nullptr);
    update->check_button()->click();
    run(600);
    EXPECT_NE(screen<DesktopSplashScreen>(), nullptr);
    // The route name alone does not tell which edition's splash is open; the resource does.
    EXPECT_EQ(services->router()->current_resource(), Router::DESKTOP_SPLASH);
    EXPECT_EQ(services->router()->current, "splash");
    EXPECT_TRUE(services->router()->landscape);
    EXPECT_EQ(services->router()->stage()->base_size(), Router::LANDSCAPE_SIZE);
}
