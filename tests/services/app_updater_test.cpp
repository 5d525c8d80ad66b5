/*
 * Tests the app's update path from the server's offer to the hand-over, using real HTTP to a local
 * server and a fake operating system that records launches and opened files. A check must come
 * first, as it supplies the record with the version, size, hash and address. Starting the update
 * then downloads to a partial file, proves the result and passes it to the Windows setup, the
 * Android installer or the store. The server's lists of downloads and checks show what was really
 * requested. The last tests use the updater by itself, without a server.
 */
#include "fake_app_updater_platform.h"
#include "live_server_fixture.h"
#include "pack_builder.h"
#include "service_fixture.h"
#include "services/app_updater.h"
#include "services/build_info.h"
#include "services/package_verifier.h"
#include "services/router.h"
#include "services/update_requests.h"
#include "services/updates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// One above the running build, so the offer counts as newer. The same number appears in the
// installer's file name.
const int NEWER = BuildInfo::VERSION_CODE + 1;

enum class Edition { Phone, Android, Windows };

// The app's update service against the local server's installer offer over
// real HTTP, with the operating system faked.
class AppUpdateLiveTest : public LiveServerFixture {
protected:
    void SetUp() override {
        LiveServerFixture::SetUp();
        // The last argument is the installer's size in bytes; the resume test relies on it being
        // larger than the 100000 bytes it writes beforehand.
        server->app_update().set_offer(DevAppUpdate::Offer::Optional, NEWER, "2.0.0", "Faster tables.", 300000);
        prepare(Edition::Phone);
    }

    // A restart of the app as another edition.
    void prepare(Edition e) {
        // The old services go before new ones are built on the same data folder, so two sets never
        // share its files. What was downloaded stays on disk.
        services.reset();
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        o.config.features.desktop = e == Edition::Windows;
        o.config.features.windows = e == Edition::Windows;
        services = std::make_unique<Services>(o);
        // The saved address makes the test server the app's game server, which the Windows origin
        // rule compares against.
        ASSERT_EQ(config()->set_base_url(server->base_url()), "");
        auto fake = std::make_unique<FakeAppUpdaterPlatform>();
        fake->android = e == Edition::Android;
        // The updater owns the fake; this pointer just watches it. Each prepare() replaces both,
        // so settings made on the fake before that call are lost.
        platform = fake.get();
        updater()->set_platform(std::move(fake));
        // Counts quits, where the real action would end the test process.
        updates()->quit_app = [this]() { ++quits; };
        QObject::connect(updater(), &AppUpdater::progress, [this](double f) { progress.append(f); });
    }

    Updates* updates() const { return services->updates(); }
    AppUpdater* updater() const { return updates()->app_updater(); }
    // Asks the server for its offer and returns the stored record. Tests call it before start(),
    // which works from that record.
    QJsonObject latest() {
        auto r = run(updates()->check_app_update());
        EXPECT_TRUE(r && !r->isEmpty());
        return updates()->latest();
    }
    // Calls the updater directly, so a test can pass an altered record and look at the download
    // alone, without an install. A run that doesn't finish gives the kind "test", which no
    // expectation accepts.
    AppUpdateResult download(const QJsonObject& record) {
        const QStringList headers = updates()->requests()->_headers(false);
        auto r = run(updater()->download(record, headers));
        return r ? *r : AppUpdateResult::failure("never finished", "test");
    }
    // Goes through Updates, so the download, the hand-over and the state shown to the player are
    // all covered.
    AppUpdateResult start() {
        auto r = run(updates()->start_app_update());
        return r ? *r : AppUpdateResult::failure("never finished", "test");
    }
    QString installer_path() const { return updater()->download_path(NEWER); }

    FakeAppUpdaterPlatform* platform = nullptr;
    QList<double> progress;
    int quits = 0;
};

}  // namespace

TEST_F(AppUpdateLiveTest, DownloadFetchesProvesAndThenReusesTheInstaller) {
    QJsonObject record = latest();
    // A hash written in upper case is the same hash.
    record["sha256"] = record["sha256"].toString().toUpper();
    // The first pass downloads, the second finds a file that still matches and the third finds one
    // that doesn't.
    const AppUpdateResult first = download(record);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.path, installer_path());
    EXPECT_EQ(QFileInfo(first.path).fileName(), QString("tavrento-%1.apk").arg(NEWER));
    EXPECT_EQ(PackageVerifier::file_sha256(first.path), server->app_update().sha256());
    // The partial file must be gone once the proven installer has its final name.
    EXPECT_FALSE(QFileInfo::exists(first.path + ".part"));
    EXPECT_EQ(server->app_update().downloads.size(), 1);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);

    // Cleared so that the next list holds the reuse alone: a single step straight to 1.0.
    progress.clear();
    const AppUpdateResult again = download(record);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(server->app_update().downloads.size(), 1);  // no request
    EXPECT_EQ(progress, QList<double>{1.0});

    // An installer that no longer matches is fetched again.
    ASSERT_TRUE(PackBuilder::write(installer_path(), "changed"));
    const AppUpdateResult refetched = download(record);
    ASSERT_TRUE(refetched.ok);
    EXPECT_EQ(server->app_update().downloads.size(), 2);
    EXPECT_EQ(PackageVerifier::file_sha256(installer_path()), server->app_update().sha256());
}

TEST_F(AppUpdateLiveTest, APartialInstallerResumesWhereItStopped) {
    const QJsonObject record = latest();
    // No download has run yet, so the folder has to be made before the partial file can be
    // written.
    QDir().mkpath(updater()->dir());
    // Writes the first 100000 bytes of the real installer. The request must then ask for
    // "bytes=100000-", the other 200000 bytes of 300000.
    ASSERT_TRUE(PackBuilder::write(installer_path() + ".part", server->app_update().installer().left(100000)));
    const AppUpdateResult r = download(record);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(server->app_update().downloads.size(), 1);
    EXPECT_EQ(server->app_update().downloads[0], "bytes=100000-");
    // The hash covers the whole file, so it fails if the resumed part was joined at the wrong
    // place.
    EXPECT_EQ(PackageVerifier::file_sha256(r.path), server->app_update().sha256());
}

// A record that doesn't name a newer build, its size and hash, or an allowed
// address fails before anything is fetched.
TEST_F(AppUpdateLiveTest, IncompleteRecordsAndForeignWindowsAddressesFetchNothing) {
    const QString incomplete = AppUpdater::INCOMPLETE;
    const QString foreign = AppUpdater::OTHER_ORIGIN;
    struct Case {
        const char* name;
        Edition edition;
        // Alters a valid record just before the download, so a single field is wrong in each case.
        std::function<void(QJsonObject&)> change;
        QString error;
    };
    const QString base = server->base_url();
    const std::vector<Case> cases{
        {"this build", Edition::Phone, [](QJsonObject& r) { r["version_code"] = BuildInfo::VERSION_CODE; }, incomplete},
        {"no size", Edition::Phone, [](QJsonObject& r) { r["size"] = 0; }, incomplete},
        {"short hash", Edition::Phone, [](QJsonObject& r) { r["sha256"] = QString(63, 'a'); }, incomplete},
        {"not hexadecimal", Edition::Phone, [](QJsonObject& r) { r["sha256"] = QString(64, 'z'); }, incomplete},
        {"other scheme", Edition::Phone, [](QJsonObject& r) { r["url"] = "ftp://127.0.0.1/x.apk"; }, incomplete},
        {"windows: another port", Edition::Windows,
         [base](QJsonObject& r) {
             QUrl u(r["url"].toString());
             // The same host on another port is already a different origin.
             u.setPort(u.port() + 1);
             r["url"] = u.toString();
         },
         foreign},
        {"windows: another host", Edition::Windows,
         [](QJsonObject& r) {
             QUrl u(r["url"].toString());
             // The name localhost can reach the same machine, but origins are compared by name and
             // not by where they lead.
             u.setHost("localhost");
             r["url"] = u.toString();
         },
         foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start for each case, in the edition it needs and with a record of its own.
        prepare(c.edition);
        QJsonObject record = latest();
        c.change(record);
        const AppUpdateResult r = download(record);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.kind, "invalid");
        EXPECT_EQ(r.error, c.error);
        // The server's list isn't cleared between cases, so it must stay empty through all of
        // them.
        EXPECT_TRUE(server->app_update().downloads.isEmpty());
    }
    // A plain-HTTP address needs a build that may point at another server.
    prepare(Edition::Phone);
    const QJsonObject record = latest();
    // The record is left unaltered. Its plain-HTTP address is the reason it is refused once the
    // override is off.
    config()->allow_server_override = false;
    EXPECT_EQ(download(record).kind, "invalid");
}

// A Windows setup comes from the game server alone, at every hop: a redirect
// elsewhere (here the same server by another name) is never followed and
// nothing starts; hops within the server still end in the setup.
TEST_F(AppUpdateLiveTest, WindowsInstallerRedirectsStayOnTheServer) {
    prepare(Edition::Windows);
    latest();
    const QUrl offered(updates()->latest()["url"].toString());
    QUrl elsewhere = offered;
    elsewhere.setHost("localhost");
    // A redirect by path alone has no host and is resolved against the address that was asked for.
    const QByteArray by_path = offered.path().toUtf8();
    struct Case {
        const char* name;
        // The redirects the server gives, in order. With two that are both followed, it sees three
        // requests: the offered address, the first target and the second. A refused hop sends
        // none, hence 1 and 2 in the failing cases.
        QList<QByteArray> hops;
        bool starts;
        int requests;  // installer requests the server got
    };
    const std::vector<Case> cases{
        {"to another host", {elsewhere.toEncoded()}, false, 1},
        {"within the server, then to another host", {by_path, elsewhere.toEncoded()}, false, 2},
        {"within the server by path and by full address", {by_path, offered.toEncoded()}, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A setup left by an earlier case would be reused without a request and spoil the counts,
        // so the folder and the records are emptied first.
        QDir(updater()->dir()).removeRecursively();
        server->app_update().downloads.clear();
        server->app_update().redirects = c.hops;
        platform->launched.clear();
        const AppUpdateResult r = start();
        EXPECT_EQ(r.ok, c.starts) << r.error.toStdString();
        EXPECT_EQ(server->app_update().downloads.size(), c.requests);
        EXPECT_EQ(platform->launched.size(), c.starts ? 1 : 0);
        if (c.starts) continue;
        EXPECT_EQ(r.kind, "invalid");
        EXPECT_EQ(r.error, AppUpdater::OTHER_ORIGIN);
        // The refusal must also reach the state that the app shows, not just the caller.
        EXPECT_EQ(updates()->app_state().error, AppUpdater::OTHER_ORIGIN);
        EXPECT_FALSE(QFileInfo::exists(installer_path()));
    }
}

TEST(AppUpdaterOrigin, SameHost) {
    // Scheme, host and port must all agree. A missing port means the scheme's default, 443 or 80,
    // while letter case and outer spaces don't count. The host is compared whole, so a longer name
    // that begins with the right one fails, and what stands before "@" is user information and not
    // the host. Schemes other than HTTP and HTTPS fail even when equal, as do empty addresses.
    const std::vector<std::tuple<QString, QString, bool>> cases{
        {"https://games.example.test/a.exe", "https://games.example.test", true},
        {"https://games.example.test/a.exe", "https://games.example.test:443", true},
        {" HTTPS://Games.Example.Test:443/a.exe ", "https://games.example.test/", true},
        {"http://games.example.test/a.exe", "http://games.example.test:80", true},
        {"https://games.example.test:8443/a.exe", "https://games.example.test", false},
        {"http://games.example.test/a.exe", "https://games.example.test", false},
        {"https://games.example.test.evil.test/a.exe", "https://games.example.test", false},
        {"https://games.example.test@evil.test/a.exe", "https://games.example.test", false},
        {"ftp://games.example.test/a.exe", "ftp://games.example.test", false},
        {"", "", false},
    };
    for (const auto& [url, base, same] : cases) {
        SCOPED_TRACE((url + " / " + base).toStdString());
        EXPECT_EQ(AppUpdater::same_host(url, base), same);
    }
}

// The Windows setup starts from a copy the updater made and proved after
// copying; a downloaded file changed since its download never starts.
TEST_F(AppUpdateLiveTest, WindowsSetupStartsFromAProvenCopyAndTheAppQuitsASecondLater) {
    prepare(Edition::Windows);
    latest();
    const AppUpdateResult r = start();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).fileName(), QString("Mirovel-Setup-%1.exe").arg(NEWER));
    ASSERT_EQ(platform->launched.size(), 1);
    const QString launched = platform->launched[0].first;
    // The started file must not be the downloaded one but a copy in the updater's launch folder.
    EXPECT_NE(launched, QFileInfo(r.path).absoluteFilePath());
    EXPECT_EQ(QFileInfo(launched).absolutePath(), QDir(updater()->dir()).absoluteFilePath(AppUpdater::LAUNCH_DIR_NAME));
    EXPECT_EQ(platform->launched[0].second, QStringList{});
    // Hashes the bytes the fake recorded at launch, which is what would really have run, and not
    // the file as it is now.
    EXPECT_EQ(Crypto::sha256_hex(platform->launched_bytes[0]), server->app_update().sha256());
    EXPECT_FALSE(updates()->app_state().busy);
    EXPECT_EQ(updates()->app_state().error, "");
    EXPECT_EQ(quits, 0);
    // Stops 100 ms short of the delay, then goes 100 ms past it, so the quit is shown to come
    // neither early nor late.
    clock->advance(Updates::QUIT_DELAY_MS - 100);
    EXPECT_EQ(quits, 0);
    clock->advance(200);
    EXPECT_EQ(quits, 1);

    // The setup file changed on disk after its download.
    ASSERT_TRUE(PackBuilder::write(r.path, "tampered"));
    // The record supplies the expected hash. The mismatch makes the install fail and also deletes
    // the file, so the next call reports it as missing, with another kind.
    const AppUpdateResult damaged = updater()->install(r.path, updates()->latest());
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.kind, "integrity");
    EXPECT_EQ(damaged.error, AppUpdater::DAMAGED);
    EXPECT_FALSE(QFileInfo::exists(r.path));
    EXPECT_EQ(platform->launched.size(), 1);

    const AppUpdateResult missing = updater()->install(r.path, updates()->latest());
    EXPECT_EQ(missing.kind, "install");
    EXPECT_EQ(missing.error, AppUpdater::MISSING);
}

TEST_F(AppUpdateLiveTest, AWindowsSetupThatDoesNotStartLeavesTheAppRunningWithItsText) {
    prepare(Edition::Windows);
    latest();
    // A negative process id is how the fake reports that the setup didn't start.
    platform->launch_pid = -1;
    updater()->silent_setup = true;
    const AppUpdateResult r = start();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, "install");
    ASSERT_EQ(platform->launched.size(), 1);
    // The silent option is passed even though the start fails; the test above has it off and sees
    // no arguments.
    EXPECT_EQ(platform->launched[0].second, QStringList{"/S"});
    EXPECT_EQ(updates()->app_state().error, "Windows could not start the Mirovel setup.");
    // Gives a quit timer time to run out, to show that a failed start sets none.
    clock->advance(2000);
    EXPECT_EQ(quits, 0);
}

// This Linux phone build fetches the offered installer but has no system
// installer to hand it to: it says so and is ready for another try.
TEST_F(AppUpdateLiveTest, ThisBuildReportsInstallingAsUnsupported) {
    QList<Updates::AppState> states;
    // Copies the state at each signal, because reading it at the end would miss the busy step in
    // between.
    QObject::connect(updates(), &Updates::app_state_changed, [&]() { states.append(updates()->app_state()); });
    QList<double> relayed;
    QObject::connect(updates(), &Updates::app_progress, [&](double f) { relayed.append(f); });
    latest();
    const AppUpdateResult r = start();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, "unsupported");
    EXPECT_EQ(r.error, AppUpdater::ANDROID_ONLY);
    // Two changes: busy when the update starts, then idle with the reason. The error arrives
    // together with the end of busy and not as a third change.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0], (Updates::AppState{true, ""}));
    EXPECT_EQ(states[1], (Updates::AppState{false, AppUpdater::ANDROID_ONLY}));
    ASSERT_FALSE(relayed.isEmpty());
    // The download ran to its end, so the refusal comes from the install step.
    EXPECT_EQ(relayed.last(), 1.0);
    EXPECT_TRUE(platform->opened_files.isEmpty());
    // Nothing was handed over, so a return to the foreground is an ordinary one.
    clock->advance(1000);
    ASSERT_TRUE(run_void(updates()->handle_foreground_return()));
    // The earlier text stays. The not-installed text belongs to a return after a real hand-over.
    EXPECT_EQ(updates()->app_state().error, AppUpdater::ANDROID_ONLY);
}

TEST_F(AppUpdateLiveTest, AndroidHandOverAndTheReturnWithoutInstalling) {
    prepare(Edition::Android);
    latest();
    const AppUpdateResult r = start();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The system installer gets the absolute path, whatever form the updater keeps.
    EXPECT_EQ(platform->opened_files, QStringList{QFileInfo(installer_path()).absoluteFilePath()});
    // Counted from here, since the check made by latest() is already in the list.
    const int checks = server->app_update().checks.size();
    // Back in the app at once: a re-check despite the interval, and the text.
    ASSERT_TRUE(run_void(updates()->handle_foreground_return()));
    EXPECT_EQ(updates()->app_state(), (Updates::AppState{false, Updates::NOT_INSTALLED}));
    EXPECT_EQ(server->app_update().checks.size(), checks + 1);
    // The next return is an ordinary one again.
    ASSERT_TRUE(run_void(updates()->handle_foreground_return()));
    EXPECT_EQ(server->app_update().checks.size(), checks + 1);

    // The file is there, but the system refuses to open it, which gives a text of its own.
    platform->open_file_ok = false;
    const AppUpdateResult refused = start();
    EXPECT_EQ(refused.kind, "install");
    EXPECT_EQ(updates()->app_state().error, AppUpdater::OPEN_FAILED);
}

TEST_F(AppUpdateLiveTest, AStoreInstalledAppUpdatesThroughTheStore) {
    prepare(Edition::Android);
    latest();
    // The app now counts as installed by the store, so the update must go there and the server's
    // installer must not be fetched.
    platform->installer = AppUpdater::PLAY_STORE;
    // The fake refuses the market address and accepts the web one, so both are tried, in that
    // order.
    platform->open_url_accepts = {"https://"};
    const AppUpdateResult opened = start();
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.kind, "");
    EXPECT_EQ(platform->opened_urls,
              (QStringList{"market://details?id=com.example.app",
                           "https://play.google.com/store/apps/details?id=com.example.app"}));

    // With both addresses refused, the player gets a text saying what to do, and the state isn't
    // left busy.
    platform->open_url_accepts.clear();
    const AppUpdateResult closed = start();
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.kind, "install");
    EXPECT_EQ(closed.error, "Open Google Play to update Mirovel.");
    EXPECT_EQ(updates()->app_state(), (Updates::AppState{false, "Open Google Play to update Mirovel."}));
    EXPECT_TRUE(server->app_update().downloads.isEmpty());
}

TEST_F(AppUpdateLiveTest, WhileTheInstallerDownloadsASecondStartAndAFocusDoNothingAndCancelPauses) {
    prepare(Edition::Windows);
    latest();
    // Long past the focus interval, so only the running download holds the check back.
    clock->advance(qint64(Updates::DESKTOP_CHECK_INTERVAL * 1000) + 1000);
    services->router()->current = "lobby";
    // The installer's answer is held back, so the download stays busy.
    server->add_fault(DevFault::delay("GET", QString(DevAppUpdate::INSTALLER_PATH) + "*", 60000));
    // The first start is stored and not waited for, as run() would wait for its end. The shared
    // value is filled once the task finishes, while the test goes on.
    auto first = std::make_shared<std::optional<AppUpdateResult>>();
    detail::store_result(updates()->start_app_update(), first);
    // Lets twenty frames pass with events handled, so that the download is under way before the
    // second start.
    for (int i = 0; i < 20; ++i) clock->advance_with_events(Clock::FRAME_MS);
    ASSERT_TRUE(updates()->app_state().busy);
    auto second = run(updates()->start_app_update());
    ASSERT_TRUE(second);
    // The second start ends at once with its own kind and leaves the first one running.
    EXPECT_EQ(second->kind, "busy");
    const int checks = server->app_update().checks.size();
    ASSERT_TRUE(run_void(updates()->handle_window_focus()));
    EXPECT_EQ(server->app_update().checks.size(), checks);

    updates()->cancel_app_update();
    // The frame limit makes a cancel that never ends fail the test instead of hanging it.
    for (int i = 0; i < 500 && !first->has_value(); ++i) clock->advance_with_events(Clock::FRAME_MS);
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((*first)->kind, "cancelled");
    // A pause isn't a failure, but its text uses the same field, with busy off so that Update Now
    // works again.
    EXPECT_EQ(updates()->app_state(),
              (Updates::AppState{false, "Download paused. Tap Update Now to continue where it stopped."}));
    EXPECT_TRUE(platform->launched.isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(ServiceFixture, AppUpdaterCleanupKeepsOnlyInstallersOfNewerBuilds) {
    const QString updates_dir = dir.filePath("updates");
    AppUpdater updater(std::make_unique<FakeAppUpdaterPlatform>(), updates_dir);
    updater.cleanup(7);  // a missing folder is left alone
    EXPECT_FALSE(QFileInfo::exists(updates_dir));

    // Taking 7 as the running build, these belong to builds 8 to 10 and are whole installers or
    // pieces that a download can resume from.
    const QStringList kept{"tavrento-8.apk.part", "tavrento-9.apk", "Mirovel-Setup-8.exe.part.chunk",
                           "Mirovel-Setup-10.exe"};
    // These go for various reasons: a build not above 7, an unknown ending, no number, an
    // unrelated name, or a place in the launch folder, where even a copy for build 8 is removed.
    const QStringList removed{"tavrento-7.apk", "tavrento-6.apk.part", "Mirovel-Setup-7.exe", "notes.txt",
                              "tavrento-8.apk.tmp", "tavrento-x.apk", "launch/Mirovel-Setup-8.exe"};
    for (const QString& name : kept + removed) {
        // One of the names lies in a subfolder, so the parent folder is made for each file.
        QDir().mkpath(QFileInfo(QDir(updates_dir).filePath(name)).absolutePath());
        ASSERT_TRUE(PackBuilder::write(QDir(updates_dir).filePath(name), "x"));
    }
    updater.cleanup(7);
    // Lists folders and hidden files too, so a launch folder left behind would show up as an extra
    // entry.
    QStringList left = QDir(updates_dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Both lists are sorted because the order on disk and the order written above needn't agree.
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(ServiceFixture, AppUpdaterInstallOnEachSystem) {
    QDir().mkpath(dir.filePath("updates"));
    const QString file = dir.filePath("updates/tavrento-8.apk");
    ASSERT_TRUE(PackBuilder::write(file, "apk"));
    auto fake = std::make_unique<FakeAppUpdaterPlatform>();
    FakeAppUpdaterPlatform* platform = fake.get();
    AppUpdater updater(std::move(fake), dir.filePath("updates"));

    // No record is passed, so there is no hash to compare; the system and the file's presence
    // decide these results.
    AppUpdateResult r = updater.install(file);
    EXPECT_EQ(r.kind, "unsupported");
    EXPECT_EQ(r.error, "Updates are installed on Android only.");
    EXPECT_TRUE(platform->opened_files.isEmpty());

    // Changed on the live fake: the updater asks for the system at each install and doesn't
    // remember the first answer.
    platform->android = true;
    r = updater.install(dir.filePath("updates/tavrento-9.apk"));
    EXPECT_EQ(r.kind, "install");
    EXPECT_EQ(r.error, AppUpdater::MISSING);
    r = updater.install(file);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.path, file);
    EXPECT_EQ(platform->opened_files, QStringList{QFileInfo(file).absoluteFilePath()});

    EXPECT_FALSE(updater.play_store());
    // The same goes for the store: the answer follows the platform's current installer name.
    platform->installer = AppUpdater::PLAY_STORE;
    EXPECT_TRUE(updater.play_store());
}
