// The configuration service compiled as a release build compiles it, with the
// environment a release packages; the developer build is tested in services/.

#include "services/app_config.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString PACKAGED = QStringLiteral("https://games.mirovel.test");

AppConfig::Options release_options(const QTemporaryDir& dir, const QStringList& args = {}) {
    AppConfig::Options o;  // the compiled features and the packaged environment
    o.data_dir = dir.path();
    o.args = args;
    return o;
}

void write_settings(const QTemporaryDir& dir, const QByteArray& text) {
    QFile f(dir.filePath(AppConfig::SETTINGS_NAME));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}  // namespace

TEST(ReleaseBuild, HasNoDeveloperFeatures) {
    const BuildFeatures f = BuildFeatures::compiled();
    EXPECT_FALSE(f.debug_build);
    EXPECT_FALSE(f.dev_server);
    EXPECT_FALSE(f.editor);

    QTemporaryDir dir;
    write_settings(dir, "[debug]\nbase_url=\"https://other.mirovel.test\"\ndev_games=true\n");
    AppConfig config(release_options(dir, {"--dev-games"}));
    EXPECT_FALSE(config.is_developer_build());
    EXPECT_FALSE(config.dev_games_enabled());
    EXPECT_EQ(config.base_url(), PACKAGED);  // the developer override is not read
}

TEST(ReleaseBuild, TalksToItsServerOverHttpsOnly) {
    QTemporaryDir dir;
    AppConfig config(release_options(dir));
    EXPECT_EQ(config.default_base_url, PACKAGED);
    EXPECT_FALSE(config.uses_insecure_transport());

    EXPECT_EQ(config.validate_base_url("http://127.0.0.1:8765"), "Release builds require HTTPS.");
    EXPECT_EQ(config.validate_base_url("  http://a "), "Release builds require HTTPS.");  // before the length
    EXPECT_EQ(config.validate_base_url("https://a"), "URL is too short.");
    EXPECT_EQ(config.validate_base_url("https://games.example.org"), "");
    EXPECT_EQ(config.set_base_url("http://127.0.0.1:8765"), "Release builds require HTTPS.");
    EXPECT_EQ(config.set_base_url("https://games.example.org"), "");
    EXPECT_EQ(config.base_url(), PACKAGED);  // nothing stored outside a developer build
}
