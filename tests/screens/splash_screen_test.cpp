#include "screen_fixture.h"

#include "engine/clock.h"
#include "engine/encrypted_file.h"
#include "screens/login/login_screen.h"
#include "screens/splash/splash_screen.h"
#include "services/api.h"
#include "services/build_info.h"
#include "services/session.h"
#include "services/updates.h"
#include "ui/kit_label.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
const QJsonObject PLAYER{{"id", 7}, {"username", "ana"}, {"name", "Ana"}, {"role", "player"}};

class SplashTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        no_app_update = true;
    }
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
    // Only the app-update check: no session to check with the server.
    EXPECT_EQ(sent("/client/app-update"), 1);
    EXPECT_EQ(transport.started.size(), 1);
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

// The stored session's key is derived while the splash pauses, not after it.
TEST_F(SplashTest, OpensTheStoredSessionDuringItsPause) {
    store_session();
    EncryptedFile::forget_keys();  // as in a new process
    const int before = EncryptedFile::derivations();
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/me") return Reply::json(200, {{"data", PLAYER}});
        return std::nullopt;
    };
    services->router()->open_first(QStringLiteral("splash"));
    // Not in the frame that first draws the splash.
    run(Clock::FRAME_MS);
    EXPECT_EQ(EncryptedFile::derivations() - before, 0);
    run(200);
    EXPECT_EQ(EncryptedFile::derivations() - before, 1);
    EXPECT_EQ(sent("/me"), 0);
    EXPECT_FALSE(services->session()->is_signed_in());
    run(1500);
    EXPECT_EQ(services->router()->current, "lobby");
    EXPECT_EQ(EncryptedFile::derivations() - before, 1);
    EncryptedFile::forget_keys();
}

namespace {
QJsonObject app_update_answer(bool force, int version_code) {
    return {{"data", QJsonObject{{"update_available", true},
                                 {"force", force},
                                 {"latest", QJsonObject{{"version_code", version_code},
                                                        {"version_name", "2.0.0"},
                                                        {"url", "https://example.test/app.apk"},
                                                        {"sha256", QString(64, 'a')},
                                                        {"size", 1000}}}}}};
}
}  // namespace

// The splash holds start-up for the app-update check: a forced offer of a
// newer build replaces it with the update screen, anything else goes on to
// the session check, a silent server after at most the gate's limit.
TEST_F(SplashTest, StartUpGate) {
    struct Case {
        const char* name;
        std::optional<QJsonObject> answer;  // nullopt: never answered
        bool forced;
    };
    const std::vector<Case> cases{
        {"forced newer", app_update_answer(true, BuildInfo::VERSION_CODE + 1), true},
        {"optional newer", app_update_answer(false, BuildInfo::VERSION_CODE + 1), false},
        {"forced naming this build", app_update_answer(true, BuildInfo::VERSION_CODE), false},
        {"no answer", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_session();
        transport.started.clear();
        offered.clear();
        no_app_update = false;
        handler = [&c](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/client/app-update" && c.answer) return Reply::json(200, *c.answer);
            return std::nullopt;  // /me stays unanswered
        };
        services->router()->open_first(QStringLiteral("splash"));
        auto* splash = screen<SplashScreen>();
        ASSERT_NE(splash, nullptr);
        const int gate_ms = int(1000 * (SplashScreen::START_DELAY_S + Updates::GATE_TIMEOUT));
        if (!c.answer) {
            run(gate_ms - 100);
            EXPECT_EQ(splash->status_text(), SplashScreen::LOADING);
            EXPECT_EQ(sent("/me"), 0);
        }
        run(c.answer ? 1500 : 300);
        EXPECT_EQ(sent("/client/app-update"), 1);
        if (c.forced) {
            EXPECT_EQ(services->router()->current, "app_update");
            EXPECT_EQ(sent("/me"), 0);
        } else {
            ASSERT_EQ(screen<SplashScreen>(), splash);
            EXPECT_EQ(splash->status_text(), SplashScreen::CHECKING);
            EXPECT_EQ(sent("/me"), 1);
        }
    }
}
