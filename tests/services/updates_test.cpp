/*
 * Checks the update service from the version check to the prompt, with a scripted server, a fake
 * platform and a clock moved by hand. check() feeds an offer to the service, visit() makes a route
 * current, and the outcome is read from the dialogs made, the router or the requests sent.
 * edition() rebuilds the services, forgets earlier requests and puts a new fake platform in place,
 * so nothing fetched from the old service may be used afterwards. The dialog factory and the game
 * registry belong to no single test and have to be cleared again.
 */
#include "fake_app_updater_platform.h"
#include "scripted_replies.h"
#include "service_fixture.h"
#include "services/app_updater.h"
#include "services/build_info.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "services/update_requests.h"
#include "services/updates.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QUrlQuery>
#include <QWidget>

TEST_F(ServiceFixture, UpdatesFollowsTheRouteToTheCurrentGame) {
    GameRegistry::set_screen("spin-wheel-12", []() -> QWidget* { return new QWidget; });
    Updates* updates = services->updates();
    services->router()->open_game("spin-wheel-12");
    // Gives the router time to finish the switch; the service names the game on a game route and
    // gives an empty string in the lobby.
    clock->advance(1000);
    EXPECT_EQ(updates->current_game(), "spin-wheel-12");
    // With no content for the game, the lookups give an empty path and a null texture rather than
    // an error.
    EXPECT_FALSE(updates->has_content());
    EXPECT_TRUE(updates->content_path("gfx/coin.png").isEmpty());
    EXPECT_TRUE(updates->content_texture("gfx/coin.png").isNull());
    services->router()->go("lobby");
    clock->advance(1000);
    EXPECT_EQ(updates->current_game(), "");
    GameRegistry::reset();
}

namespace {

// The "data" of a check's reply. The default code is one above the running build, the smallest one
// that counts as newer; the size is 50 * 1024 * 1024 bytes, the 50 MB of the low storage text.
QJsonObject offer(bool available, bool force, qint64 code = BuildInfo::VERSION_CODE + 1) {
    return {{"update_available", available},
            {"force", force},
            {"latest", QJsonObject{{"version_code", code},
                                   {"version_name", "2.0.0"},
                                   {"url", "https://example.test/app.apk"},
                                   {"sha256", QString(64, 'a')},
                                   {"size", 52428800},
                                   {"notes", "Faster tables."}}}};
}

// PhoneOnWindows has the windows feature without the desktop one, a mix the service has to treat
// as unsupported.
enum class Edition { Phone, LinuxDesktop, WindowsDesktop, PhoneOnWindows };

// The update service over the scripted transport with a fake platform, a
// dialog factory that records what it made, and the app's quit counted.
class UpdatesTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        prepare();
        // The factory captures this fixture, so TearDown has to remove it before the fixture goes.
        Updates::install_dialog([this]() -> QObject* {
            auto* dialog = new QObject;
            dialogs.append(dialog);
            return dialog;
        });
    }
    void TearDown() override {
        Updates::install_dialog({});
        for (const QPointer<QObject>& d : dialogs) delete d.data();
        ServiceFixture::TearDown();
    }

    void edition(Edition e) {
        BuildFeatures f = dev_features();
        f.desktop = e == Edition::LinuxDesktop || e == Edition::WindowsDesktop;
        f.windows = e == Edition::WindowsDesktop || e == Edition::PhoneOnWindows;
        make_services(f);
        transport.started.clear();
        // The new services come with a new updater, so the fake platform and the quit hook must be
        // set again.
        prepare();
    }
    void prepare() {
        auto fake = std::make_unique<FakeAppUpdaterPlatform>();
        // Taken before the move: the updater owns the fake from then on, and this pointer is good
        // only until the next one is set.
        platform = fake.get();
        updates()->app_updater()->set_platform(std::move(fake));
        updates()->quit_app = [this]() { ++quits; };
    }

    Updates* updates() const { return services->updates(); }
    Router* router() const { return services->router(); }

    int checks_sent() const {
        int n = 0;
        // Other requests may be in the list as well, so checks are picked by path; path_of leaves
        // off the server part and the query, which here holds the build.
        for (const auto& ex : transport.started)
            if (ex && path_of(*ex) == "/client/app-update") ++n;
        return n;
    }
    ScriptedExchange* last_check() const {
        for (auto it = transport.started.rbegin(); it != transport.started.rend(); ++it)
            if (*it && path_of(**it) == "/client/app-update") return it->data();
        return nullptr;
    }

    // One check answered at once with data as the reply's "data".
    QJsonObject check(const QJsonObject& data) {
        auto r = drive_answering(updates()->check_app_update(), *clock, transport, [&](const ScriptedExchange&) {
            return std::optional<ScriptedReply>(ScriptedReply::json(200, {{"data", data}}));
        });
        EXPECT_TRUE(r.has_value());
        return r.value_or(QJsonObject());
    }

    // The route becomes current as after a switch, and its frame passes.
    void visit(const QString& route) {
        // Sets the field directly instead of calling go(), so follow_route has to be called by
        // hand.
        router()->current = route;
        updates()->follow_route();
        clock->advance(Clock::FRAME_MS * 2);
    }
    int open_dialogs() const {
        int n = 0;
        for (const QPointer<QObject>& d : dialogs)
            if (d) ++n;
        return n;
    }

    FakeAppUpdaterPlatform* platform = nullptr;
    // Grows with each dialog made and never shrinks, so size() counts all ever opened; an entry
    // turns null when its dialog is deleted.
    QList<QPointer<QObject>> dialogs;
    int quits = 0;
};

}  // namespace

TEST_F(UpdatesTest, TheCheckAsksWithTheBuildAndNoSignInAndStoresTheAnswer) {
    api()->token = "tok-1";
    int changed = 0;
    QObject::connect(updates(), &Updates::app_update_changed, [&]() { ++changed; });
    const QJsonObject answer = check(offer(true, false));
    EXPECT_EQ(answer, offer(true, false));
    EXPECT_EQ(updates()->app_update(), answer);
    EXPECT_EQ(changed, 1);
    ScriptedExchange* ex = last_check();
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->spec.method, "GET");
    // The whole query is compared, so this edition must send nothing but its build.
    EXPECT_EQ(QUrlQuery(QUrl(ex->spec.url)).query(), QString("build=%1").arg(BuildInfo::VERSION_CODE));
    EXPECT_FALSE(ex->has_header("Authorization"));
    EXPECT_FALSE(ex->has_header("X-Requested-With"));

    // The Windows edition names its platform.
    edition(Edition::WindowsDesktop);
    check(offer(false, false));
    EXPECT_EQ(QUrlQuery(QUrl(last_check()->spec.url)).queryItemValue("platform"), "windows");
}

TEST_F(UpdatesTest, AFailedCheckKeepsTheAnswerAndARepliedOneWithoutDataEmptiesIt) {
    check(offer(true, false));
    int changed = 0;
    QObject::connect(updates(), &Updates::app_update_changed, [&]() { ++changed; });
    for (const ScriptedReply& failure : {ScriptedReply::json(500, {{"message", "down"}}),
                                         ScriptedReply::failure(HttpResult::CANT_CONNECT)}) {
        auto r = drive_answering(updates()->check_app_update(), *clock, transport,
                                 [&](const ScriptedExchange&) { return std::optional<ScriptedReply>(failure); });
        ASSERT_TRUE(r);
        // The caller gets an empty object for the failed check, but the stored offer stays and no
        // signal is sent.
        EXPECT_TRUE(r->isEmpty());
        EXPECT_EQ(updates()->app_update(), offer(true, false));
    }
    EXPECT_EQ(changed, 0);

    // A 200 reply counts as an answer even without "data": it empties the stored offer and raises
    // the signal once.
    auto r = drive_answering(updates()->check_app_update(), *clock, transport, [](const ScriptedExchange&) {
        return std::optional<ScriptedReply>(ScriptedReply::json(200, {{"message", "no data"}}));
    });
    ASSERT_TRUE(r);
    EXPECT_TRUE(updates()->app_update().isEmpty());
    EXPECT_EQ(changed, 1);
}

// The start-up gate waits for the check at most GATE_TIMEOUT, and only an
// offer of a newer build forced by the server replaces start-up.
TEST_F(UpdatesTest, StartupGate) {
    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply;  // nullopt: never answered
        qint64 answer_at_ms;
        bool forced;
    };
    const int newer = BuildInfo::VERSION_CODE + 1;
    // The first two cases meet all the conditions: available, forced, newer than this build and
    // answered in time. The others each miss at least one.
    const std::vector<Case> cases{
        {"forced newer answered in 1 s", ScriptedReply::json(200, {{"data", offer(true, true, newer)}}), 1000, true},
        {"forced newer answered just in time", ScriptedReply::json(200, {{"data", offer(true, true, newer)}}), 3900,
         true},
        {"optional newer", ScriptedReply::json(200, {{"data", offer(true, false, newer)}}), 0, false},
        {"forced naming this build", ScriptedReply::json(200, {{"data", offer(true, true, BuildInfo::VERSION_CODE)}}),
         0, false},
        {"forced without an update available", ScriptedReply::json(200, {{"data", offer(false, true, newer)}}), 0,
         false},
        {"server error", ScriptedReply::json(503, {{"message", "down"}}), 0, false},
        {"no answer", std::nullopt, 0, false},
        {"forced newer answered too late", ScriptedReply::json(200, {{"data", offer(true, true, newer)}}), 4500,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edition(Edition::Phone);
        router()->current = "splash";
        const qint64 start = clock->ticks_msec();
        auto out = std::make_shared<std::optional<bool>>();
        detail::store_result(updates()->startup_gate(), out);
        qint64 ended = -1;
        // Steps one frame at a time for 8 s, well past the gate's limit, so an answer due at 4500
        // ms comes too late and must not change the route.
        for (qint64 t = 0; t <= 8000; t += Clock::FRAME_MS) {
            ScriptedExchange* ex = last_check();
            // A result of -1 marks an exchange still waiting. The condition also looks at aborted,
            // since a request that was given up must not be completed any more.
            if (c.reply && ex && ex->result == -1 && !ex->aborted && clock->ticks_msec() - start >= c.answer_at_ms)
                ex->complete(c.reply->status, c.reply->body, c.reply->result);
            if (out->has_value() && ended < 0) ended = clock->ticks_msec() - start;
            clock->advance(Clock::FRAME_MS);
        }
        ASSERT_TRUE(out->has_value());
        EXPECT_EQ(**out, c.forced);
        EXPECT_LE(ended, qint64(Updates::GATE_TIMEOUT * 1000) + 2 * Clock::FRAME_MS);
        EXPECT_EQ(checks_sent(), 1);
        EXPECT_EQ(router()->current, c.forced ? "app_update" : "splash");
        // The gate's check counts as the last one for the later intervals.
        EXPECT_EQ(updates()->last_app_check_ms(), start);
    }
}

TEST_F(UpdatesTest, UnsupportedEditionsSendNothingAndRefuseToInstall) {
    for (Edition e : {Edition::LinuxDesktop, Edition::PhoneOnWindows}) {
        edition(e);
        router()->current = "splash";
        // drive is used without a scripted answer: each call has to finish by itself, as nothing
        // may reach the transport.
        auto gate = drive(updates()->startup_gate(), *clock, 1000);
        ASSERT_TRUE(gate);
        EXPECT_FALSE(*gate);
        auto answer = drive(updates()->check_app_update(), *clock, 1000);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->isEmpty());
        EXPECT_TRUE(updates()->app_update().isEmpty());
        auto result = drive(updates()->start_app_update(), *clock, 1000);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->kind, "unsupported");
        EXPECT_EQ(result->error, "");
        EXPECT_FALSE(updates()->app_state().busy);
        EXPECT_TRUE(transport.started.isEmpty());
    }
}

TEST_F(UpdatesTest, PromptByRouteAndAnswer) {
    struct Case {
        QString route;
        QJsonObject answer;
        QString prompt;
    };
    const int newer = BuildInfo::VERSION_CODE + 1;
    // The splash, the forced screen, games and an empty route show nothing even for a forced
    // offer. Elsewhere a forced newer build asks for "screen" and an optional one for "dialog"; a
    // code equal to or below the running build asks for neither.
    const std::vector<Case> cases{
        {"", offer(true, true, newer), ""},
        {"splash", offer(true, true, newer), ""},
        {"app_update", offer(true, true, newer), ""},
        {"game:spin-wheel-12", offer(true, true, newer), ""},
        {"game:spin-wheel-12", offer(true, false, newer), ""},
        {"login", offer(true, true, newer), "screen"},
        {"login", offer(true, false, newer), "dialog"},
        {"lobby", offer(true, false, newer), "dialog"},
        {"wallet", offer(true, false, BuildInfo::VERSION_CODE), ""},
        {"wallet", offer(true, true, BuildInfo::VERSION_CODE - 1), ""},
        {"lobby", offer(false, false, newer), ""},
        // Forced at start-up only: afterwards a reply that says nothing is
        // available shows nothing.
        {"lobby", offer(false, true, newer), ""},
        {"lobby", QJsonObject(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.route + " " + QJsonDocument(c.answer).toJson(QJsonDocument::Compact)).toStdString());
        check(c.answer);
        // The frames of the check acted on the last case's prompt.
        for (const QPointer<QObject>& d : dialogs) delete d.data();
        // The route is set without follow_route, so app_prompt() is read with no dialog opening in
        // between.
        router()->current = c.route;
        EXPECT_EQ(updates()->app_prompt(), c.prompt);
    }
}

TEST_F(UpdatesTest, RouteChangesOpenOneDialogAndLaterHoldsItForThatVersionOnly) {
    const int newer = BuildInfo::VERSION_CODE + 1;
    check(offer(true, false, newer));
    // A game isn't interrupted; the offer waits until the player is back in the lobby.
    visit("game:spin-wheel-12");
    EXPECT_EQ(dialogs.size(), 0);
    visit("lobby");
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(updates()->app_update_dialog(), dialogs[0].data());
    // While it is open no second one comes, whatever the route.
    visit("wallet");
    updates()->show_app_update_dialog();
    EXPECT_EQ(dialogs.size(), 1);

    // Snoozes this version, then closes the dialog; the service must notice the deletion itself
    // and give null.
    updates()->snooze_app_update();
    delete dialogs[0].data();
    EXPECT_EQ(updates()->app_update_dialog(), nullptr);
    visit("history");
    visit("lobby");
    EXPECT_EQ(dialogs.size(), 1);

    check(offer(true, false, newer + 1));
    visit("wallet");
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_EQ(open_dialogs(), 1);

    // The panel's button opens nothing for a version that is not newer.
    delete dialogs[1].data();
    check(offer(true, false, BuildInfo::VERSION_CODE));
    updates()->show_app_update_dialog();
    EXPECT_EQ(dialogs.size(), 2);
}

// Codes past 32 bits keep their value: Later holds the one snoozed, and
// the installer's name is the code's own, not another build's.
TEST_F(UpdatesTest, VersionCodesPastThirtyTwoBitsKeepTheirValue) {
    // 2^40 has only zeros in its low 32 bits, so cut to an int it would be 0 and look older than
    // this build.
    const qint64 huge = qint64(1) << 40;
    // Cut to 32 bits this would be VERSION_CODE + 1: it would still count as newer, but share its
    // installer name with that build.
    const qint64 wraps_to_newer = (qint64(1) << 32) + BuildInfo::VERSION_CODE + 1;
    EXPECT_EQ(AppUpdater::apk_name(huge), "tavrento-1099511627776.apk");
    EXPECT_NE(AppUpdater::apk_name(wraps_to_newer), AppUpdater::apk_name(BuildInfo::VERSION_CODE + 1));
    EXPECT_EQ(AppUpdater::setup_name(huge), "Mirovel-Setup-1099511627776.exe");
    for (const qint64 code : {huge, wraps_to_newer}) {
        SCOPED_TRACE(code);
        for (const QPointer<QObject>& d : dialogs) delete d.data();
        // Deleted dialogs stay in the list as null entries, so the test compares with the count so
        // far, not with zero.
        const int made = dialogs.size();
        check(offer(true, false, code));
        visit("wallet");
        ASSERT_EQ(dialogs.size(), made + 1);
        updates()->snooze_app_update();
        delete dialogs.last().data();
        // A snooze kept as the cut value wouldn't equal the offered code, and the dialog would
        // come back on these routes.
        visit("history");
        visit("lobby");
        EXPECT_EQ(dialogs.size(), made + 1) << "Later did not hold";
    }
}

TEST_F(UpdatesTest, AForcedOfferOnARouteChangeOpensTheForcedScreen) {
    check(offer(true, true));
    visit("login");
    clock->advance(1000);
    EXPECT_EQ(router()->current, "app_update");
    EXPECT_EQ(dialogs.size(), 0);
}

TEST_F(UpdatesTest, ForegroundReturnRechecksOnlyAfterTheInterval) {
    check(offer(false, false));
    ASSERT_EQ(checks_sent(), 1);
    clock->advance(10000);
    // 10 s after the last check is within the interval, so this returns without sending and needs
    // no scripted reply.
    EXPECT_TRUE(drive_void(updates()->handle_foreground_return(), *clock, 100));
    EXPECT_EQ(checks_sent(), 1);

    clock->advance(qint64(Updates::RESUME_CHECK_INTERVAL * 1000) - 10000);
    // A route that may show a prompt, needed for the dialog expected below.
    router()->current = "lobby";
    EXPECT_TRUE(drive_answering_void(updates()->handle_foreground_return(), *clock, transport,
                                     [](const ScriptedExchange&) {
                                         return std::optional<ScriptedReply>(
                                             ScriptedReply::json(200, {{"data", offer(true, false)}}));
                                     }));
    EXPECT_EQ(checks_sent(), 2);
    // The prompt acts at once on the new answer.
    EXPECT_EQ(dialogs.size(), 1);
}

// The Windows edition re-checks on window focus, but not in a game, not
// while the installer downloads and not within DESKTOP_CHECK_INTERVAL.
TEST_F(UpdatesTest, WindowFocusRechecksAtMostEveryInterval) {
    const qint64 interval = qint64(Updates::DESKTOP_CHECK_INTERVAL * 1000);
    // Reports the focus and answers a check if one is sent; true means that the call ran to its
    // end, not that it checked.
    auto focus = [&]() {
        return drive_answering_void(updates()->handle_window_focus(), *clock, transport,
                                    [](const ScriptedExchange&) {
                                        return std::optional<ScriptedReply>(
                                            ScriptedReply::json(200, {{"data", offer(false, false)}}));
                                    });
    };
    // Off outside the Windows edition.
    edition(Edition::Phone);
    clock->advance(interval);
    EXPECT_TRUE(focus());
    EXPECT_EQ(checks_sent(), 0);

    edition(Edition::WindowsDesktop);
    router()->current = "lobby";
    check(offer(false, false));
    // One second short of the interval, so no check yet; the next step of 1000 ms makes it due.
    clock->advance(interval - 1000);
    EXPECT_TRUE(focus());
    EXPECT_EQ(checks_sent(), 1);
    clock->advance(1000);
    router()->current = "game:spin-wheel-12";
    EXPECT_TRUE(focus());
    EXPECT_EQ(checks_sent(), 1);
    // Start-up's own gate checks: the window's first focus on the splash doesn't.
    router()->current = "splash";
    EXPECT_TRUE(focus());
    EXPECT_EQ(checks_sent(), 1);
    // The check is sent at once here: the focus reports turned down in the game and on the splash
    // did not restart the interval.
    router()->current = "lobby";
    EXPECT_TRUE(focus());
    EXPECT_EQ(checks_sent(), 2);
}

TEST(UpdatesErrorText, ByKind) {
    // The low storage text takes its figure from this size: 52428800 / 1048576 = 50 MB.
    const QJsonObject record{{"size", 52428800}};
    const QString paused = "Download paused. Tap Update Now to continue where it stopped.";
    const QString unavailable = "The update is not available right now. Try again later.";
    // An error of "x" marks kinds whose own text is replaced. "invalid" and "unsupported" pass
    // theirs through, and "install" with an empty one gets a general sentence.
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {"network", "Cannot reach the server.", paused},
        {"incomplete", "", paused},
        {"cancelled", "", paused},
        {"low_storage", "x", "Not enough free storage for the update (50 MB). Free some space and try again."},
        {"integrity", "x", "The download was damaged and has been deleted. Tap Update Now to download it again."},
        {"expired", "x", unavailable},
        {"http", "x", unavailable},
        {"invalid", "The update information from the server is incomplete.",
         "The update information from the server is incomplete."},
        {"unsupported", "Updates are installed on Android only.", "Updates are installed on Android only."},
        {"install", "", "The update could not be started."},
    };
    for (const auto& [kind, error, shown] : cases) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(Updates::_app_error(AppUpdateResult::failure(error, kind), record), shown);
    }
}

TEST_F(UpdatesTest, OpenAppDownloadOpensOnlyAllowedAddresses) {
    platform->open_url_accepts = {"http"};
    EXPECT_FALSE(updates()->open_app_download());  // no offer
    struct Case {
        QString url;
        bool override_allowed;
        bool opened;
    };
    // https opens without any setting, http only while allow_server_override is on, and the other
    // schemes not even then.
    const std::vector<Case> cases{
        {"https://example.test/app.apk", false, true},
        {"http://example.test/app.apk", true, true},
        {"http://example.test/app.apk", false, false},
        {"file:///tmp/app.apk", true, false},
        {"javascript:alert(1)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QJsonObject answer = offer(true, false);
        QJsonObject latest = answer["latest"].toObject();
        // toObject() gave a copy, so the changed object has to be put back into the answer.
        latest["url"] = c.url;
        answer["latest"] = latest;
        check(answer);
        config()->allow_server_override = c.override_allowed;
        platform->opened_urls.clear();
        EXPECT_EQ(updates()->open_app_download(), c.opened);
        EXPECT_EQ(platform->opened_urls, c.opened ? QStringList{c.url} : QStringList{});
    }
}

// The platform's reports reach the service: a phone app back from the
// background re-checks, a Windows window that gets the focus re-checks, and
// an ordinary activation of a phone window does not.
TEST_F(UpdatesTest, ApplicationStateChangesAreTheForegroundAndFocusReports) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    struct Case {
        const char* name;
        Edition edition;
        Qt::ApplicationState before;
        bool checked;
    };
    // What came before Active decides: a phone re-checks after Suspended or Hidden, the Windows
    // edition already after Inactive, which is just a lost focus.
    const std::vector<Case> cases{
        {"phone back from the background", Edition::Phone, Qt::ApplicationSuspended, true},
        {"phone window hidden, then shown", Edition::Phone, Qt::ApplicationHidden, true},
        {"phone window only activated", Edition::Phone, Qt::ApplicationInactive, false},
        {"windows window focused", Edition::WindowsDesktop, Qt::ApplicationInactive, true},
        {"linux desktop window focused", Edition::LinuxDesktop, Qt::ApplicationInactive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new services have not checked yet, so no interval holds the check back.
        edition(c.edition);
        router()->current = "lobby";
        emit app->applicationStateChanged(c.before);
        emit app->applicationStateChanged(Qt::ApplicationActive);
        clock->advance(Clock::FRAME_MS);
        EXPECT_EQ(checks_sent(), c.checked ? 1 : 0);
    }
}

// Each start keeps only the installers of builds newer than the running one.
TEST_F(UpdatesTest, StartingTheServiceClearsOutdatedInstallers) {
    const QString updates_dir = dir.filePath("updates");
    QDir().mkpath(updates_dir);
    // Carries the running build's own code, so it isn't newer and has to go; the partial download
    // of the next build stays.
    const QString old_apk = AppUpdater::apk_name(BuildInfo::VERSION_CODE);
    const QString new_part = AppUpdater::apk_name(BuildInfo::VERSION_CODE + 1) + ".part";
    for (const QString& name : {old_apk, new_part}) {
        QFile f(QDir(updates_dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // SetUp started the service before these files existed, so it is started again to find them.
    edition(Edition::Phone);
    EXPECT_EQ(QDir(updates_dir).entryList(QDir::Files), QStringList{new_part});
}
