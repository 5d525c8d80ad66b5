#include "services/session.h"

#include "core/j.h"
#include "engine/encrypted_file.h"
#include "engine/keychain.h"
#include "services/wallet.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "scripted_replies.h"
#include "store_stand_in.h"
#include "service_fixture.h"

namespace {

QJsonObject user_record(const QString& role = "player") {
    return {{"role", role}, {"username", "ana"}, {"name", "Ana"}, {"status", "active"}};
}

QJsonObject login_reply(const QString& role = "player") { return {{"token", "tok-1"}, {"user", user_record(role)}}; }

qint64 now_s() { return QDateTime::currentSecsSinceEpoch(); }

// The expiry is taken from the wall clock while signing in, which a loaded
// machine can stretch over seconds: it must fall between the clock before
// and after the sign-in, plus the lifetime.
void expect_expiry(qint64 expires_at, qint64 before, qint64 lifetime) {
    EXPECT_GE(expires_at, before + lifetime);
    EXPECT_LE(expires_at, now_s() + lifetime);
}

}  // namespace

class SessionTest : public ServiceFixture {
protected:
    Session* session() const { return services->session(); }

    // Signs in as "ana" with the server's token "tok-1".
    void sign_in() {
        auto r = drive_answering(session()->sign_in("ana", "pw"), *clock, transport,
                                 [](const ScriptedExchange&) { return ScriptedReply::json(200, login_reply()); });
        ASSERT_TRUE(r);
        ASSERT_EQ(*r, "");
    }
    QJsonObject stored() const {
        const auto plain = EncryptedFile::read(session()->file_path(), session()->device_pass());
        return plain ? QJsonDocument::fromJson(*plain).object() : QJsonObject();
    }
};

TEST_F(SessionTest, SignInKeepsTheSessionAndStoresIt) {
    QSignalSpy in(session(), &Session::signed_in);
    QSignalSpy out(session(), &Session::signed_out);
    QJsonObject sent;
    bool had_auth = true;
    const qint64 before = now_s();
    auto r = drive_answering(session()->sign_in("  ana \t", " pw "), *clock, transport, [&](const ScriptedExchange& ex) {
        EXPECT_EQ(path_of(ex), "/auth/login");
        sent = body_of(ex);
        had_auth = ex.has_header("Authorization");
        return ScriptedReply::json(200, login_reply());
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "");
    EXPECT_EQ(sent, (QJsonObject{{"username", "ana"}, {"password", " pw "}}));
    EXPECT_FALSE(had_auth);
    EXPECT_EQ(api()->token, "tok-1");
    EXPECT_TRUE(session()->is_signed_in());
    EXPECT_EQ(session()->display_name(), "Ana");
    // Without "expires_in": twelve hours less a minute.
    expect_expiry(session()->expires_at, before, 43140);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(out.count(), 0);

    const QJsonObject file = stored();
    EXPECT_EQ(file.value("token").toString(), "tok-1");
    EXPECT_EQ(file.value("user").toObject(), user_record());
    EXPECT_EQ(J::num(file, "expires_at"), session()->expires_at);
    EXPECT_EQ(file.value("base_url").toString(), config()->base_url());
    // Sealed: the token is not in the bytes on disk.
    QFile raw(session()->file_path());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("tok-1"));
}

TEST_F(SessionTest, SignInFailuresStoreNothingAndRaiseNothing) {
    const struct {
        const char* what;
        ScriptedReply reply;
        QString expected;
    } cases[] = {
        {"field error", ScriptedReply::json(422, {{"message", "The given data was invalid."},
                                                  {"errors", QJsonObject{{"username", QJsonArray{"Wrong login."}}}}}),
         "Wrong login."},
        {"401 without reason", ScriptedReply::json(401, {}), Session::SESSION_ENDED},
        {"rate limited", ScriptedReply::json(429, {}), "Too many requests. Please wait a moment."},
        {"no answer", ScriptedReply::failure(HttpResult::CANT_CONNECT), "Cannot reach the server. Check your connection."},
        {"token without user", ScriptedReply::json(200, {{"token", "t"}, {"user", "ana"}}), Session::UNEXPECTED_REPLY},
        {"user without token", ScriptedReply::json(200, {{"user", user_record()}}), Session::UNEXPECTED_REPLY},
    };
    QSignalSpy in(session(), &Session::signed_in);
    QSignalSpy out(session(), &Session::signed_out);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = drive_answering(session()->sign_in("ana", "pw"), *clock, transport,
                                 [&](const ScriptedExchange&) { return c.reply; });
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, c.expected);
        EXPECT_TRUE(api()->token.isEmpty());
        EXPECT_FALSE(QFile::exists(session()->file_path()));
    }
    EXPECT_EQ(in.count(), 0);
    EXPECT_EQ(out.count(), 0);
}

TEST_F(SessionTest, StaffAccountIsSignedOutAgainWithItsOwnToken) {
    QSignalSpy out(session(), &Session::signed_out);
    QStringList calls;
    QString logout_auth;
    auto r = drive_answering(session()->sign_in("root", "pw"), *clock, transport, [&](const ScriptedExchange& ex) {
        calls << path_of(ex);
        if (path_of(ex) == "/auth/logout") {
            logout_auth = ex.header("Authorization");
            // Even a refused logout must not turn into a forced sign-out.
            return ScriptedReply::json(401, {{"message", "Unauthenticated."}});
        }
        return ScriptedReply::json(200, login_reply("admin"));
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, Session::NOT_A_PLAYER);
    EXPECT_EQ(calls, (QStringList{"/auth/login", "/auth/logout"}));
    EXPECT_EQ(logout_auth, "Bearer tok-1");
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_TRUE(session()->user.isEmpty());
    EXPECT_FALSE(QFile::exists(session()->file_path()));
    EXPECT_EQ(out.count(), 0);
}

TEST_F(SessionTest, ExpiresInComesFromTheReply) {
    QJsonObject reply = login_reply();
    reply.insert("expires_in", "3600");
    const qint64 before = now_s();
    auto r = drive_answering(session()->sign_in("ana", "pw"), *clock, transport,
                             [&](const ScriptedExchange&) { return ScriptedReply::json(200, reply); });
    ASSERT_TRUE(r);
    expect_expiry(session()->expires_at, before, 3540);
}

TEST_F(SessionTest, SignOutClearsEverythingAndRaisesOnce) {
    const struct {
        bool everywhere;
        ScriptedReply reply;
        const char* path;
        bool reports_failure;
    } cases[] = {
        {false, ScriptedReply::json(200, {}), "/auth/logout", false},
        {false, ScriptedReply::json(500, {}), "/auth/logout", false},
        {false, ScriptedReply::json(401, {{"message", "gone"}}), "/auth/logout", false},
        {true, ScriptedReply::json(200, {}), "/auth/revoke", false},
        {true, ScriptedReply::json(500, {}), "/auth/revoke", true},
        {true, ScriptedReply::failure(HttpResult::CANT_CONNECT), "/auth/revoke", true},
        {true, ScriptedReply::json(401, {{"message", "gone"}}), "/auth/revoke", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.reply.status));
        sign_in();
        QSignalSpy out(session(), &Session::signed_out);
        QStringList calls;
        QString auth;
        auto r = drive_answering(session()->sign_out(c.everywhere), *clock, transport, [&](const ScriptedExchange& ex) {
            calls << path_of(ex);
            auth = ex.header("Authorization");
            return c.reply;
        });
        ASSERT_TRUE(r);
        EXPECT_EQ(calls, QStringList{c.path});
        EXPECT_EQ(auth, "Bearer tok-1");
        EXPECT_EQ(!r->isEmpty(), c.reports_failure) << r->toStdString();
        EXPECT_TRUE(api()->token.isEmpty());
        EXPECT_TRUE(session()->user.isEmpty());
        EXPECT_EQ(session()->expires_at, 0);
        EXPECT_FALSE(session()->is_signed_in());
        EXPECT_FALSE(QFile::exists(session()->file_path()));
        ASSERT_EQ(out.count(), 1);
        EXPECT_EQ(out.at(0).at(0).toString(), "");
    }
}

TEST_F(SessionTest, SignOutWithoutTokenSendsNothingButStillRaises) {
    QSignalSpy out(session(), &Session::signed_out);
    auto r = drive_answering(session()->sign_out(true), *clock, transport,
                             [](const ScriptedExchange&) { return ScriptedReply{}; });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "");
    EXPECT_TRUE(transport.started.isEmpty());
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0).at(0).toString(), "");
}

TEST_F(SessionTest, ForcedSignOutClearsAndRaisesTheMessageOnce) {
    sign_in();
    QSignalSpy out(session(), &Session::signed_out);
    // Two requests refused at once: the first ends the session, the second finds it ended.
    auto a = api()->get_json("/wallet/balance");
    auto b = api()->get_json("/me");
    transport.started[transport.started.size() - 2]->complete(401, R"({"message":"Signed in elsewhere.","reason":"signed_in_elsewhere"})");
    transport.last()->complete(419, R"({"message":"Other text."})");
    ASSERT_TRUE(drive(std::move(a), *clock, 100));
    ASSERT_TRUE(drive(std::move(b), *clock, 100));
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0).at(0).toString(), "Signed in elsewhere.");
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_TRUE(session()->user.isEmpty());
    EXPECT_FALSE(QFile::exists(session()->file_path()));

    // Without a message the fixed text is used.
    sign_in();
    auto c = api()->get_json("/me");
    transport.last()->complete(401, "");
    ASSERT_TRUE(drive(std::move(c), *clock, 100));
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.at(1).at(0).toString(), Session::SESSION_ENDED);
}

TEST_F(SessionTest, ChangePasswordClearsSessionAndWalletWithoutSignedOut) {
    sign_in();
    services->wallet()->set_balance(5000);
    services->wallet()->free_points = QJsonObject{{"enabled", true}};
    QSignalSpy out(session(), &Session::signed_out);
    QSignalSpy balance(services->wallet(), &Wallet::balance_changed);

    // Refused: nothing changes.
    auto bad = drive_answering(session()->change_password("old", "new", "other"), *clock, transport,
                               [](const ScriptedExchange&) {
                                   return ScriptedReply::json(
                                       422, {{"errors", QJsonObject{{"password", QJsonArray{"No match."}}}}});
                               });
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->first_error(), "No match.");
    EXPECT_EQ(api()->token, "tok-1");
    EXPECT_TRUE(QFile::exists(session()->file_path()));
    EXPECT_EQ(services->wallet()->balance_cents, 5000);

    QJsonObject sent;
    auto good = drive_answering(session()->change_password("old", "New-pass-1234!", "New-pass-1234!"), *clock,
                                transport, [&](const ScriptedExchange& ex) {
                                    EXPECT_EQ(path_of(ex), "/auth/password");
                                    EXPECT_EQ(ex.header("Authorization"), "Bearer tok-1");
                                    sent = body_of(ex);
                                    return ScriptedReply::json(200, {{"message", "Password changed."}});
                                });
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->ok);
    EXPECT_EQ(sent, (QJsonObject{{"current_password", "old"},
                                 {"password", "New-pass-1234!"},
                                 {"password_confirmation", "New-pass-1234!"}}));
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_FALSE(QFile::exists(session()->file_path()));
    EXPECT_EQ(services->wallet()->balance_cents, -1);
    EXPECT_TRUE(services->wallet()->free_points.isEmpty());
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(balance.count(), 0);
}

TEST_F(SessionTest, RefreshUserReplacesTheRecordButNeverRevivesASignedOutSession) {
    sign_in();
    QJsonObject renamed = user_record();
    renamed.insert("name", "Ana Maria");
    ASSERT_TRUE(drive_answering_void(session()->refresh_user(), *clock, transport, [&](const ScriptedExchange& ex) {
        EXPECT_EQ(path_of(ex), "/me");
        return ScriptedReply::json(200, {{"data", renamed}});
    }));
    EXPECT_EQ(session()->display_name(), "Ana Maria");
    EXPECT_EQ(stored().value("user").toObject(), renamed);

    // A failure changes nothing.
    ASSERT_TRUE(drive_answering_void(session()->refresh_user(), *clock, transport,
                                     [](const ScriptedExchange&) { return ScriptedReply::json(500, {}); }));
    EXPECT_EQ(session()->display_name(), "Ana Maria");

    // Signed out while the request runs: the late answer must not write the file again.
    auto task = session()->refresh_user();
    ScriptedExchange* pending = transport.last();
    auto out = drive_answering(session()->sign_out(), *clock, transport,
                               [](const ScriptedExchange& ex) -> std::optional<ScriptedReply> {
                                   if (path_of(ex) == "/me") return std::nullopt;  // answered late, below
                                   return ScriptedReply::json(200, {});
                               });
    ASSERT_TRUE(out);
    pending->complete(200, QJsonDocument(QJsonObject{{"data", renamed}}).toJson());
    ASSERT_TRUE(drive_void(std::move(task), *clock, 100));
    EXPECT_FALSE(QFile::exists(session()->file_path()));
    EXPECT_TRUE(session()->user.isEmpty());
}

TEST_F(SessionTest, FilePassFollowsTheEnvironmentAndTheDevice) {
    const QString pass = session()->device_pass();
    EXPECT_EQ(pass.size(), 64);
    EXPECT_EQ(pass, pass.toLower());
    sign_in();

    // An environment without the settings falls back to the same fixed texts.
    const QString bare = dir.filePath("bare.cfg");
    QFile b(bare);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("[client]\nid=\"android\"\n");
    b.close();
    make_services(dev_features(), {}, bare);
    EXPECT_EQ(session()->device_pass(), pass);

    // Another label makes another pass: the old file no longer opens.
    const QString env = dir.filePath("env.cfg");
    QFile f(env);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[session]\npass_label=\"other\"\npass_purpose=\"session-file\"\n");
    f.close();
    make_services(dev_features(), {}, env);
    EXPECT_NE(session()->device_pass(), pass);
    auto r = drive_answering(session()->restore(), *clock, transport,
                             [](const ScriptedExchange&) { return ScriptedReply::json(200, {}); });
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
    EXPECT_EQ(transport.started.size(), 1);  // only the sign-in: no /me for an unreadable file
    EXPECT_FALSE(QFile::exists(session()->file_path()));
}

TEST_F(SessionTest, AStartDerivesTheFileKeyOnce) {
    sign_in();
    // A new process: nothing derived yet.
    make_services();
    EncryptedFile::forget_keys();
    const int before = EncryptedFile::derivations();
    auto r = drive_answering(session()->restore(), *clock, transport, [](const ScriptedExchange&) {
        return ScriptedReply::json(200, {{"data", user_record()}});
    });
    ASSERT_TRUE(r);
    EXPECT_TRUE(*r);
    // Opened and sealed again under one derivation.
    EXPECT_EQ(EncryptedFile::derivations() - before, 1);
    EncryptedFile::forget_keys();
    EXPECT_EQ(stored().value("token").toString(), "tok-1");
}

// The splash opens the file during its pause: the restore after it derives
// nothing more, sends only its check, and reads the file again if it changed.
TEST_F(SessionTest, AFileOpenedAheadServesTheRestoreWhileItIsUnchanged) {
    const struct {
        const char* what;
        bool replaced;
        QString token;
    } cases[] = {
        {"unchanged", false, "tok-1"},
        {"replaced since", true, "tok-other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sign_in();
        make_services();
        EncryptedFile::forget_keys();
        const int before = EncryptedFile::derivations();
        const qsizetype sent = transport.started.size();
        ASSERT_TRUE(drive_answering_void(session()->open_stored(), *clock, transport,
                                         [](const ScriptedExchange&) { return ScriptedReply::json(200, {}); }));
        EXPECT_EQ(EncryptedFile::derivations() - before, 1);
        EXPECT_EQ(transport.started.size(), sent);
        EXPECT_FALSE(session()->is_signed_in());
        EXPECT_TRUE(api()->token.isEmpty());
        if (c.replaced) {
            QJsonObject doc = stored();
            doc.insert("token", c.token);
            ASSERT_TRUE(EncryptedFile::write(session()->file_path(), QJsonDocument(doc).toJson(QJsonDocument::Compact),
                                             session()->device_pass()));
        }
        QStringList asked;
        auto r = drive_answering(session()->restore(), *clock, transport, [&](const ScriptedExchange& ex) {
            asked << path_of(ex);
            return ScriptedReply::json(200, {{"data", user_record()}});
        });
        ASSERT_TRUE(r);
        EXPECT_TRUE(*r);
        EXPECT_EQ(api()->token, c.token);
        EXPECT_EQ(EncryptedFile::derivations() - before, 1);
        EXPECT_EQ(asked, QStringList{"/me"});
        EncryptedFile::forget_keys();
    }
}

// A check that brings the same user leaves the file as it is; a changed
// record is sealed into it.
TEST_F(SessionTest, RestoreSealsTheFileAgainOnlyForANewUserRecord) {
    QJsonObject renamed = user_record();
    renamed.insert("name", "Ana Verma");
    const struct {
        const char* what;
        QJsonObject me;
        bool rewritten;
    } cases[] = {
        {"same user", user_record(), false},
        {"renamed", renamed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sign_in();
        make_services();
        QFile file(session()->file_path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        auto r = drive_answering(session()->restore(), *clock, transport,
                                 [&](const ScriptedExchange&) { return ScriptedReply::json(200, {{"data", c.me}}); });
        ASSERT_TRUE(r);
        EXPECT_TRUE(*r);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != bytes, c.rewritten);
        file.close();
        EXPECT_EQ(stored().value("user").toObject(), c.me);
        EXPECT_EQ(stored().value("token").toString(), "tok-1");
    }
}

TEST_F(SessionTest, LateRefusalOfAnEarlierSessionLeavesTheNextPlayerSignedIn) {
    sign_in();
    auto stale = api()->get_json("/wallet/balance");
    ScriptedExchange* old_request = transport.last();
    // Signed out, and in again as Ben, while the old request waits for its answer.
    auto hold_old = [](const ScriptedExchange& ex, ScriptedReply reply) -> std::optional<ScriptedReply> {
        if (path_of(ex) == "/wallet/balance") return std::nullopt;
        return reply;
    };
    auto out_first = drive_answering(session()->sign_out(), *clock, transport, [&](const ScriptedExchange& ex) {
        return hold_old(ex, ScriptedReply::json(200, {}));
    });
    ASSERT_TRUE(out_first);
    QJsonObject ben = user_record();
    ben.insert("username", "ben");
    const QJsonObject ben_reply{{"token", "tok-2"}, {"user", ben}};
    auto in = drive_answering(session()->sign_in("ben", "pw"), *clock, transport, [&](const ScriptedExchange& ex) {
        return hold_old(ex, ScriptedReply::json(200, ben_reply));
    });
    ASSERT_TRUE(in);
    ASSERT_EQ(*in, "");

    QSignalSpy out(session(), &Session::signed_out);
    old_request->complete(401, "{}");
    auto r = drive(std::move(stale), *clock, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, "unauthorized");
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(api()->token, "tok-2");
    EXPECT_TRUE(session()->is_signed_in());
    EXPECT_EQ(session()->username(), "ben");
    EXPECT_EQ(stored().value("token").toString(), "tok-2");
}

TEST_F(SessionTest, ExpiresInIsHeldToASaneRange) {
    const struct {
        const char* what;
        QJsonValue expires_in;
        qint64 lifetime;
    } cases[] = {
        {"zero", 0, Session::MIN_EXPIRES_IN},
        {"negative", -86400, Session::MIN_EXPIRES_IN},
        {"most negative", "-9223372036854775808", Session::MIN_EXPIRES_IN},
        {"below the floor", 30, Session::MIN_EXPIRES_IN},
        {"a week", 604800, 604800},
        {"largest whole number", "9223372036854775807", Session::MAX_EXPIRES_IN},
        {"beyond whole numbers", 1e300, Session::DEFAULT_EXPIRES_IN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject reply = login_reply();
        reply.insert("expires_in", c.expires_in);
        const qint64 before = now_s();
        auto r = drive_answering(session()->sign_in("ana", "pw"), *clock, transport,
                                 [&](const ScriptedExchange&) { return ScriptedReply::json(200, reply); });
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, "");
        expect_expiry(session()->expires_at, before, c.lifetime - Session::EXPIRY_MARGIN);
        EXPECT_TRUE(session()->is_signed_in());
        EXPECT_EQ(J::num(stored(), "expires_at"), session()->expires_at);
    }
}

// The session file under a key from a real credential store; skipped where there is none.
class SessionStoreTest : public SessionTest {
protected:
    static constexpr qint64 STORE_WAIT_MS = 30000;

    void SetUp() override {
        SessionTest::SetUp();
        qunsetenv(Keychain::DISABLE_ENV);
        if (!Keychain::available())
            GTEST_SKIP() << "no credential store: run under dbus-run-session with gnome-keyring-daemon (tools/test)";
    }
    void TearDown() override {
        if (Keychain::available()) forget_key();
        SessionTest::TearDown();
    }

    template <typename T>
    std::optional<T> answer(QCoro::Task<T>&& task, ScriptedHandler handler) {
        return drive_answering(std::move(task), *clock, transport, std::move(handler), STORE_WAIT_MS, true);
    }
    static std::optional<ScriptedReply> me_ok(const ScriptedExchange&) {
        return ScriptedReply::json(200, {{"data", user_record()}});
    }
    // The key the store holds for this data folder; empty when none.
    QString store_key() {
        const QString service = Session::KEYCHAIN_SERVICE;
        const QString entry = session()->key_name();
        auto r = drive(Keychain::read(service, entry), *clock, STORE_WAIT_MS, true);
        EXPECT_TRUE(r);
        return r && r->ok() ? QString::fromLatin1(r->data) : QString();
    }
    void forget_key() {
        const QString service = Session::KEYCHAIN_SERVICE;
        const QString entry = session()->key_name();
        drive(Keychain::remove(service, entry), *clock, STORE_WAIT_MS, true);
    }
    // A session file as a run before the store was used wrote it.
    void write_session(const QString& pass) {
        const QJsonObject doc{{"token", "tok-1"},
                              {"user", user_record()},
                              {"expires_at", now_s() + 3600},
                              {"base_url", config()->base_url()}};
        const QByteArray plain = QJsonDocument(doc).toJson(QJsonDocument::Compact);
        ASSERT_TRUE(EncryptedFile::write(session()->file_path(), plain, pass));
    }
    QJsonObject opened_with(const QString& pass) const {
        const auto plain = EncryptedFile::read(session()->file_path(), pass);
        return plain ? QJsonDocument::fromJson(*plain).object() : QJsonObject();
    }
};

TEST_F(SessionStoreTest, SignInSealsTheFileWithARandomKeyFromTheStore) {
    auto r = answer(session()->sign_in("ana", "pw"),
                    [](const ScriptedExchange&) { return ScriptedReply::json(200, login_reply()); });
    ASSERT_TRUE(r);
    ASSERT_EQ(*r, "");
    // The file is sealed beside the sign-in, once the store has answered.
    for (qint64 t = 0; !QFile::exists(session()->file_path()) && t < STORE_WAIT_MS; t += Clock::FRAME_MS)
        clock->advance_with_events(Clock::FRAME_MS);
    const QString key = store_key();
    EXPECT_EQ(key.size(), 2 * Session::KEY_BYTES);
    EXPECT_NE(key, session()->device_pass());
    EXPECT_EQ(opened_with(key).value("token").toString(), "tok-1");
    // What anyone on the machine can derive no longer opens it.
    EXPECT_TRUE(opened_with(session()->device_pass()).isEmpty());

    // A restart opens it with the same key.
    make_services();
    auto restored = answer(session()->restore(), me_ok);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(*restored);
    EXPECT_EQ(api()->token, "tok-1");
    EXPECT_EQ(store_key(), key);
    EXPECT_EQ(opened_with(key).value("token").toString(), "tok-1");
}

TEST_F(SessionStoreTest, AFileFromBeforeTheStoreOpensOnceAndIsSealedAgain) {
    const struct {
        const char* what;
        ScriptedReply me;
    } cases[] = {
        {"checked", ScriptedReply::json(200, {{"data", user_record()}})},
        {"offline", ScriptedReply::failure(HttpResult::CANT_CONNECT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forget_key();
        make_services();
        write_session(session()->device_pass());
        auto restored = answer(session()->restore(), [&](const ScriptedExchange&) { return c.me; });
        ASSERT_TRUE(restored);
        EXPECT_TRUE(*restored);
        EXPECT_EQ(api()->token, "tok-1");
        const QString key = store_key();
        ASSERT_FALSE(key.isEmpty());
        EXPECT_EQ(opened_with(key).value("token").toString(), "tok-1");
        EXPECT_TRUE(opened_with(session()->device_pass()).isEmpty());
    }

    // Sealed under neither: deleted without asking the server.
    const int sent = int(transport.started.size());
    make_services();
    write_session("some other pass");
    auto restored = answer(session()->restore(), me_ok);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(*restored);
    EXPECT_EQ(transport.started.size(), sent);
    EXPECT_FALSE(QFile::exists(session()->file_path()));
}

namespace {

class SessionStandInTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Keychain::set_stand_in(&store);
    }
    void TearDown() override {
        SessionTest::TearDown();
        Keychain::set_stand_in(nullptr);
    }
    std::optional<QString> sign_in_within(qint64 ms) {
        return drive_answering(session()->sign_in("ana", "pw"), *clock, transport,
                               [](const ScriptedExchange&) { return ScriptedReply::json(200, login_reply()); }, ms);
    }
    void frames(qint64 ms) {
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) clock->advance(Clock::FRAME_MS);
    }
    StoreStandIn store;
};

}  // namespace

// A store that takes its time (a prompt the player has not answered) does
// not hold the sign-in up; the file is sealed once it answers.
TEST_F(SessionStandInTest, SignInDoesNotWaitForTheCredentialStore) {
    QSignalSpy in(session(), &Session::signed_in);
    const std::optional<QString> r = sign_in_within(1000);
    ASSERT_TRUE(r) << "sign-in waited for the store";
    EXPECT_EQ(*r, "");
    EXPECT_TRUE(session()->is_signed_in());
    EXPECT_EQ(in.count(), 1);
    EXPECT_FALSE(QFile::exists(session()->file_path()));

    store.answering = true;
    frames(500);
    ASSERT_EQ(store.kept.size(), 1);
    const auto plain = EncryptedFile::read(session()->file_path(), QString::fromLatin1(store.kept.begin().value()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(QJsonDocument::fromJson(*plain).object().value("token").toString(), "tok-1");
}

// Refused or cancelled: the file is kept under the device pass as on a
// machine without a store, and the store is not asked again this run.
TEST_F(SessionStandInTest, ARefusedStoreIsAskedOnceAndTheSessionIsStillKept) {
    store.answering = true;
    store.read_status = Keychain::Status::FAILED;
    ASSERT_EQ(sign_in_within(5000).value_or("unfinished"), "");
    frames(200);
    EXPECT_EQ(stored().value("token").toString(), "tok-1");
    ASSERT_EQ(sign_in_within(5000).value_or("unfinished"), "");
    frames(200);
    EXPECT_EQ(store.reads, 1);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(stored().value("token").toString(), "tok-1");
}
