/*
 * Checks how AppConfig settles the server address, client id, preferences and feature switches
 * from the packaged environment file, the saved settings, the command line and the build's
 * features. make_services() plays the part of an app start and reads the files in the test's
 * folder again. A test therefore writes a file or changes a setting first, and then calls it to
 * see what the next start makes of it.
 */
#include "services/app_config.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "service_fixture.h"

namespace {

// The server address this build packaged: the local server in a developer
// build, the address it was given (MIROVEL_BASE_URL) in a release one.
QString packaged_base_url() {
    // Reads the packaged file without AppConfig, so the expected address doesn't come from the
    // code under test. An unreadable file or a missing key gives an empty string.
    QFile f(AppConfig::ENVIRONMENT_PATH);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The pattern wants a line break right before base_url, so a longer key that merely ends in
    // that name doesn't match.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\nbase_url=\"([^\"\n]*)\"")).match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

class AppConfigTest : public ServiceFixture {
protected:
    // Returns the path, to be passed to make_services() in place of the packaged environment. The
    // file is closed, and so fully written, when f goes out of scope.
    QString write_env(const QByteArray& text) {
        const QString path = dir.filePath("env.cfg");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    // Must run before make_services(), since the settings are read at the start.
    void write_settings(const QByteArray& text) {
        QFile f(dir.filePath("settings.cfg"));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

TEST_F(AppConfigTest, PackagedEnvironmentGivesTheServerAddress) {
    // Without this check, two empty addresses would compare as equal and the test would prove
    // nothing.
    ASSERT_FALSE(packaged_base_url().isEmpty());
    EXPECT_EQ(config()->base_url(), packaged_base_url());
    EXPECT_EQ(config()->timeout_seconds, 15.0);
    EXPECT_EQ(config()->client_id, "android");
}

// The build tools/run makes reads the packaged file (not the built-in
// fallback) and accepts the local server's plain-HTTP address.
TEST_F(AppConfigTest, DebugBuildRunsOnThePackagedLocalServer) {
    if (!BuildFeatures::compiled().debug_build) GTEST_SKIP() << "not a Debug build";
    // Uses the features this binary was really compiled with, not the set the fixture makes up.
    make_services(BuildFeatures::compiled());
    EXPECT_EQ(config()->environment_text("api", "base_url"), "http://127.0.0.1:8765");
    EXPECT_EQ(config()->environment_text("session", "pass_label"), "mirovel");
    EXPECT_EQ(config()->validate_base_url(config()->base_url()), "");
    EXPECT_EQ(config()->validate_base_url("http://10.0.0.2:8765"), "");
}

// In both cases the platform decides the id and the file's value doesn't show through: "game"
// gives "android", and "kiosk" gives "windows" in a Windows build. The timeout is taken from the
// file.
TEST_F(AppConfigTest, ClientIdRules) {
    const QString env = write_env("[client]\nid=\"game\"\n[api]\ntimeout_seconds=4.5\n");
    make_services(dev_features(), {}, env);
    EXPECT_EQ(config()->client_id, "android");
    EXPECT_EQ(config()->timeout_seconds, 4.5);
    BuildFeatures win = dev_features();
    win.windows = true;
    make_services(win, {}, write_env("[client]\nid=\"kiosk\"\n"));
    EXPECT_EQ(config()->client_id, "windows");
}

TEST_F(AppConfigTest, MissingEnvironmentGivesBuiltInDefaults) {
    make_services(dev_features(), {}, dir.filePath("nope.cfg"));
    EXPECT_EQ(config()->base_url(), AppConfig::BUILTIN_BASE_URL);
    EXPECT_EQ(config()->client_id, "android");
}

TEST_F(AppConfigTest, DebugOverrideIsTrimmedAndOnlyReadInDeveloperBuilds) {
    // The spaces go and a single trailing slash is dropped, so "//" at the end leaves "/".
    write_settings("[debug]\nbase_url=\"  https://example.test//  \"\n");
    make_services();
    EXPECT_EQ(config()->base_url(), "https://example.test/");
    // All features are off here. The same settings file is still on disk, but its address must be
    // ignored.
    BuildFeatures release;
    make_services(release);
    EXPECT_EQ(config()->base_url(), packaged_base_url());
}

TEST_F(AppConfigTest, ValidateBaseUrl) {
    EXPECT_EQ(config()->validate_base_url("ftp://x.example"), "URL must start with http:// or https://");
    EXPECT_EQ(config()->validate_base_url("http://a"), "URL is too short.");
    EXPECT_EQ(config()->validate_base_url("  http://10.0.0.2:8765  "), "");
    BuildFeatures release;
    release.dev_server = true;
    make_services(release);
    EXPECT_EQ(config()->validate_base_url("http://a"), "Release builds require HTTPS.");
    EXPECT_EQ(config()->validate_base_url("https://a"), "URL is too short.");
}

TEST_F(AppConfigTest, SetAndResetBaseUrl) {
    QSignalSpy spy(config(), &AppConfig::settings_changed);
    // An empty string means the address was accepted. It is stored without its spaces and trailing
    // slash.
    EXPECT_EQ(config()->set_base_url(" http://10.0.0.2:9000/ "), "");
    EXPECT_EQ(config()->base_url(), "http://10.0.0.2:9000");
    EXPECT_EQ(spy.count(), 1);
    make_services();  // reloads from disk
    EXPECT_EQ(config()->base_url(), "http://10.0.0.2:9000");
    config()->reset_base_url();
    EXPECT_EQ(config()->base_url(), packaged_base_url());
    // A debug build without dev_server accepts the plain-HTTP address as valid but goes on using
    // the packaged one.
    BuildFeatures plain;
    plain.debug_build = true;
    make_services(plain);
    EXPECT_EQ(config()->set_base_url("http://10.0.0.2:9000"), "");
    EXPECT_EQ(config()->base_url(), packaged_base_url());
}

TEST_F(AppConfigTest, SetPrefAlwaysWritesAndSignals) {
    QSignalSpy spy(config(), &AppConfig::settings_changed);
    // Saving the same value twice still gives two signals, so a listener can't take a signal as
    // proof of a change.
    config()->set_pref("sound", true);
    config()->set_pref("sound", true);
    EXPECT_EQ(spy.count(), 2);
    config()->set_pref("recent_games", QStringList{"ping-pong", "10-ka-dam"});
    config()->set_pref("sfx_volume", 0.25);
    config()->set_pref("quality", 2);
    // Starts again from disk, to show that the bool, list, fraction and whole number survive being
    // saved as text. A key that was never set gives the caller's default.
    make_services();
    EXPECT_EQ(config()->get_pref("sound", false).toBool(), true);
    EXPECT_EQ(config()->get_pref("recent_games").toStringList(), (QStringList{"ping-pong", "10-ka-dam"}));
    EXPECT_EQ(config()->get_pref("sfx_volume").toDouble(), 0.25);
    EXPECT_EQ(config()->get_pref("quality").toInt(), 2);
    EXPECT_EQ(config()->get_pref("music", 123).toInt(), 123);
}

TEST_F(AppConfigTest, EditionFlagsAndFeatureGates) {
    // The desktop flag works in any build, while the developer games also need a developer build.
    // Updates need an edition that fits the system: desktop on Windows, phone elsewhere.
    make_services(BuildFeatures{}, {"--desktop", "--dev-games"});
    EXPECT_TRUE(config()->desktop_edition);
    EXPECT_FALSE(config()->dev_games_enabled());  // not a developer build
    EXPECT_FALSE(config()->app_updates_supported());  // desktop edition off Windows
    make_services(dev_features(), {"--dev-games"});
    EXPECT_TRUE(config()->dev_games_enabled());
    EXPECT_TRUE(config()->app_updates_supported());
    BuildFeatures win;
    win.windows = true;
    make_services(win);
    EXPECT_FALSE(config()->app_updates_supported());  // phone edition in a Windows build
    make_services(win, {"--desktop"});
    EXPECT_TRUE(config()->windows_updates());
}

// A settings file too big to read is set aside whole, the defaults stand and
// the player hears of it once; the next start reads the fresh file quietly.
TEST_F(AppConfigTest, ASettingsFileTooBigIsSetAsideAndToldOnce) {
    // The sound and address settings come before the filler, so reading even the first part of the
    // file would break the defaults expected below.
    QByteArray big = "[prefs]\nsound=false\n[debug]\nbase_url=\"http://10.0.0.9:9000\"\n[prefs]\n";
    while (big.size() <= SettingsFile::MAX_FILE_BYTES) big += "gullak_seen_x" + QByteArray::number(big.size()) + "=\"r\"\n";
    write_settings(big);
    make_services();
    EXPECT_EQ(config()->get_pref("sound", true), true);
    EXPECT_EQ(config()->base_url(), packaged_base_url());
    const QString path = dir.filePath(AppConfig::SETTINGS_NAME);
    EXPECT_FALSE(QFile::exists(path));
    QFile aside(path + AppConfig::SET_ASIDE_SUFFIX);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), big);
    EXPECT_EQ(config()->take_start_notice(), AppConfig::SETTINGS_RESET_NOTICE);
    // Taking the notice clears it, so a second call gives nothing.
    EXPECT_EQ(config()->take_start_notice(), "");

    config()->set_pref("sound", false);
    // The new file holds the fresh preference alone; a size near the old one would mean the filler
    // had been carried over.
    EXPECT_LT(QFileInfo(path).size(), 1000);
    make_services();
    EXPECT_EQ(config()->get_pref("sound", true), false);
    EXPECT_EQ(config()->take_start_notice(), "");
}
