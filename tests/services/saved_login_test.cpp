#include "services/saved_login.h"

#include "engine/encrypted_file.h"
#include "engine/keychain.h"
#include "services/api.h"
#include "services/models/account_actions.h"
#include "services/session.h"

#include <QFile>
#include <gtest/gtest.h>

#include "service_fixture.h"
#include "task_runner.h"

// The credential store answers over D-Bus, so the event loop runs while waiting.
class SavedLoginTest : public ServiceFixture {
protected:
    static constexpr qint64 STORE_WAIT_MS = 30000;

    void TearDown() override {
        if (Keychain::available()) {
            const QString service = SavedLogin::KEYCHAIN_SERVICE;
            const QString entry = SavedLogin::key_name();
            drive(Keychain::remove(service, entry), *clock, STORE_WAIT_MS, true);
        }
        qunsetenv(Keychain::DISABLE_ENV);
        ServiceFixture::TearDown();
    }
    QJsonObject read() {
        auto r = drive(SavedLogin::read(), *clock, STORE_WAIT_MS, true);
        EXPECT_TRUE(r);
        return r.value_or(QJsonObject());
    }
    void save(const QString& username, const QString& password) {
        EXPECT_TRUE(drive_void(SavedLogin::save(username, password), *clock, STORE_WAIT_MS, true));
    }
};

// Needs a real credential store; skipped where there is none. The skip sits
// in SetUp: from a helper it would only leave the helper.
class SavedLoginStoreTest : public SavedLoginTest {
protected:
    void SetUp() override {
        SavedLoginTest::SetUp();
        qunsetenv(Keychain::DISABLE_ENV);
        if (!Keychain::available())
            GTEST_SKIP() << "no credential store: run under dbus-run-session with gnome-keyring-daemon (tools/test)";
    }
};

TEST_F(SavedLoginStoreTest, SealsTheLoginWithAKeyFromTheStore) {
    SavedLogin::set_enabled(true);
    EXPECT_TRUE(SavedLogin::enabled());
    EXPECT_TRUE(read().isEmpty());  // nothing saved yet

    save("  ana \n", "s3cret pass");
    ASSERT_TRUE(QFile::exists(SavedLogin::file_path()));
    EXPECT_EQ(read(), (QJsonObject{{"username", "ana"}, {"password", "s3cret pass"}}));
    QFile raw(SavedLogin::file_path());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(bytes.contains("ana"));

    // A later save replaces the record under the same key.
    save("ben", "");
    EXPECT_EQ(read(), (QJsonObject{{"username", "ben"}, {"password", ""}}));

    // Switching off deletes the file at once; reading while off gives nothing even with a file.
    SavedLogin::set_enabled(false);
    EXPECT_FALSE(SavedLogin::enabled());
    EXPECT_FALSE(QFile::exists(SavedLogin::file_path()));
    save("ana", "pw");  // callers check enabled(); a save still writes
    EXPECT_TRUE(read().isEmpty());
    SavedLogin::set_enabled(true);
    EXPECT_EQ(read().value("username").toString(), "ana");
}

TEST_F(SavedLoginStoreTest, UnreadableRecordsReadAsEmpty) {
    SavedLogin::set_enabled(true);
    save("ana", "pw");
    const QString service = SavedLogin::KEYCHAIN_SERVICE;
    const QString entry = SavedLogin::key_name();
    auto key = drive(Keychain::read(service, entry), *clock, STORE_WAIT_MS, true);
    ASSERT_TRUE(key && key->ok());
    const QString pass = QString::fromLatin1(key->data);

    const struct {
        const char* what;
        QByteArray plain;
    } cases[] = {
        {"not json", "ana:pw"},
        {"not an object", R"(["ana","pw"])"},
        {"empty username", R"({"username":"","password":"pw"})"},
        {"username not text", R"({"username":{},"password":"pw"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(EncryptedFile::write(SavedLogin::file_path(), c.plain, pass));
        EXPECT_TRUE(read().isEmpty());
    }
    // A record without a password reads with an empty one.
    ASSERT_TRUE(EncryptedFile::write(SavedLogin::file_path(), R"({"username":"ana"})", pass));
    EXPECT_EQ(read(), (QJsonObject{{"username", "ana"}, {"password", ""}}));

    // A file sealed under another key (the store lost ours) opens as nothing; the next save starts over.
    auto removed = drive(Keychain::remove(service, entry), *clock, STORE_WAIT_MS, true);
    ASSERT_TRUE(removed && removed->ok());
    EXPECT_TRUE(read().isEmpty());
    save("ben", "pw2");
    EXPECT_EQ(read().value("username").toString(), "ben");
}

TEST_F(SavedLoginTest, WithoutAStoreSavingIsUnavailable) {
    // The player chose it earlier, on a machine that had a store.
    config()->set_pref(SavedLogin::PREF, true);
    QFile stale(SavedLogin::file_path());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("sealed bytes from before");
    stale.close();

    qputenv(Keychain::DISABLE_ENV, "1");
    EXPECT_FALSE(SavedLogin::available());
    EXPECT_FALSE(SavedLogin::enabled());
    EXPECT_TRUE(read().isEmpty());

    // Saving keeps nothing anywhere: no new file, no plain fallback.
    QFile::remove(SavedLogin::file_path());
    save("ana", "pw");
    EXPECT_FALSE(QFile::exists(SavedLogin::file_path()));

    // Ticking the box does nothing; unticking still works.
    config()->set_pref(SavedLogin::PREF, false);
    SavedLogin::set_enabled(true);
    EXPECT_FALSE(config()->get_pref(SavedLogin::PREF, false).toBool());
    config()->set_pref(SavedLogin::PREF, true);
    SavedLogin::set_enabled(false);
    EXPECT_FALSE(config()->get_pref(SavedLogin::PREF, true).toBool());

    const QString service = SavedLogin::KEYCHAIN_SERVICE;
    const QString entry = SavedLogin::key_name();
    auto reply = drive(Keychain::read(service, entry), *clock, 100, true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Keychain::Status::UNAVAILABLE);
}

// A password changed in the app replaces the saved one of that player, so the
// next sign-in is not filled with a password that no longer works; another
// player's saved login is left alone, and so is everything when the change fails.
TEST_F(SavedLoginStoreTest, APasswordChangeUpdatesThePlayersSavedLogin) {
    struct Case {
        const char* name;
        QString saved_user;
        int status;
        QString password_after;
    };
    const std::vector<Case> cases{
        {"this player", "ana", 200, "new-Pass-0002!"},
        {"another player", "ben", 200, "old-Pass-0001!"},
        {"refused", "ana", 422, "old-Pass-0001!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedLogin::set_enabled(true);
        save(c.saved_user, "old-Pass-0001!");
        api()->token = QStringLiteral("tok-1");
        services->session()->user = QJsonObject{{"username", "ana"}, {"role", "player"}};
        auto change = AccountActions::change_password("old-Pass-0001!", "new-Pass-0002!", "new-Pass-0002!");
        clock->advance(10);
        ASSERT_NE(transport.last(), nullptr);
        EXPECT_TRUE(transport.last()->spec.url.endsWith("/auth/password"));
        transport.last()->complete(c.status, c.status == 200 ? QByteArray(R"({"message":"ok"})")
                                                            : QByteArray(R"({"message":"Bad.","errors":{"password":["Bad."]}})"));
        auto done = drive(std::move(change), *clock, STORE_WAIT_MS, true);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->ok, c.status == 200);
        EXPECT_EQ(read(), (QJsonObject{{"username", c.saved_user}, {"password", c.password_after}}));
    }
}
