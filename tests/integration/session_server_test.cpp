/*
 * Runs the client's session code against a local server and checks what is left after a restart, a
 * refused token, a sign-out and a password change. The tests compare three places that must agree:
 * the session file, the token in the API client and the tokens the server still accepts. A restart
 * is imitated by building the services anew, so the file is what carries a sign-in across. Objects
 * from session(), api() and wallet() are therefore fetched again after it, and a signal spy
 * watches one set of services.
 */
#include "core/j.h"
#include "engine/encrypted_file.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include "account_server_fixture.h"

namespace {
qint64 now_s() { return QDateTime::currentSecsSinceEpoch(); }
}  // namespace

class SessionServerTest : public AccountServerTest {
protected:
    QString file() const { return session()->file_path(); }

    // Writes the session file with the device pass, as a run without a
    // credential store (or from before the store was used) would have.
    void store(const QString& token, const QJsonObject& user, qint64 expires_at, const QString& base_url = {}) {
        // An empty base_url stands for the configured server, so a case passes one only to get a
        // mismatch. expires_at is in seconds since the epoch, the unit of now_s().
        const QJsonObject doc{{"token", token},
                              {"user", user},
                              {"expires_at", expires_at},
                              {"base_url", base_url.isEmpty() ? config()->base_url() : base_url}};
        // A failed assertion here leaves this helper only: the test is marked failed, but the
        // caller still runs on.
        ASSERT_TRUE(EncryptedFile::write(file(), QJsonDocument(doc).toJson(QJsonDocument::Compact),
                                         session()->device_pass()));
    }
    QJsonObject ana() const { return server->accounts().user_record(PLAYER); }

    // A restart, then restore; the signed-out events it raised are counted.
    bool restart_and_restore(int* signed_out = nullptr, QString* reason = nullptr) {
        make_services();
        // The spy must be attached between these two steps. Before make_services() it would watch
        // the earlier session, and after restore() the signal would already have gone.
        QSignalSpy out(session(), &Session::signed_out);
        auto r = run(session()->restore());
        // An empty r fails the test here and reads as false below, so a restore that gave no
        // answer can't pass for a good one.
        EXPECT_TRUE(r);
        if (signed_out) *signed_out = int(out.count());
        // Without an event, reason keeps the value the caller gave it.
        if (reason && !out.isEmpty()) *reason = out.first().first().toString();
        return r.value_or(false);
    }
};

TEST_F(SessionServerTest, SignInRestartAndRestore) {
    sign_in();
    const QString token = api()->token;
    EXPECT_EQ(session()->display_name(), "Ana");
    EXPECT_TRUE(QFile::exists(file()));

    // No count can be -1, so the 0 expected below must have been written by the helper.
    int events = -1;
    EXPECT_TRUE(restart_and_restore(&events));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(api()->token, token);
    EXPECT_TRUE(session()->is_signed_in());
    EXPECT_EQ(session()->user, ana());
    EXPECT_TRUE(QFile::exists(file()));
    // The restored token reaches the wallet.
    auto balance = run(wallet()->refresh());
    ASSERT_TRUE(balance && *balance && (*balance)->ok);
    EXPECT_EQ(wallet()->balance_cents, START_CENTS);
}

TEST_F(SessionServerTest, RestoreDecisionTable) {
    const QString token = server->issue_token(PLAYER);
    const QString staff_token = server->issue_token(STAFF);
    // An hour ahead, so expiry decides only the case that sets a past time itself.
    const qint64 later = now_s() + 3600;
    // The stored name differs from the server's, which tells the two sources apart: "Ana" means
    // /me answered, "Ana (stored)" means the copy in the file was used.
    const QJsonObject stored_user{{"role", "player"}, {"username", "ana"}, {"name", "Ana (stored)"}};

    struct Case {
        const char* what;
        std::function<void()> prepare;
        // What restore() returns. It can differ from file_kept: with no answer from /me and no
        // stored user it is false, yet the file stays for a later start.
        bool result;
        bool file_kept;
        bool signed_in;
        QString user_name;
    };
    const Case cases[] = {
        {"missing file", [] {}, false, false, false, ""},
        {"unreadable file",
         [&] {
             // The file closes when the lambda ends, so the bytes are written out before restore()
             // reads them.
             QFile f(file());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("MVEF1\nnot really sealed");
         },
         false, false, false, ""},
        {"not an object", [&] { ASSERT_TRUE(EncryptedFile::write(file(), "[1,2]", session()->device_pass())); }, false,
         false, false, ""},
        {"other server", [&] { store(token, stored_user, later, "https://other.example"); }, false, false, false, ""},
        {"expired", [&] { store(token, stored_user, now_s() - 1); }, false, false, false, ""},
        {"empty token", [&] { store("", stored_user, later); }, false, false, false, ""},
        {"me ok", [&] { store(token, stored_user, later); }, true, true, true, "Ana"},
        {"me not a player", [&] { store(staff_token, stored_user, later); }, false, false, false, ""},
        {"me unknown, stored user",
         [&] {
             // A 503 says nothing about the token, so the session goes on with the stored user.
             store(token, stored_user, later);
             server->add_fault(DevFault::replace("GET", "/me", 503, "<html>down</html>", "text/html"));
         },
         true, true, true, "Ana (stored)"},
        {"me unknown, no stored user",
         [&] {
             // The same doubt, but with no user to fall back on: nobody is signed in, and the
             // token is kept in the file because it was not refused.
             store(token, {}, later);
             server->add_fault(DevFault::drop("GET", "/me"));
         },
         false, true, false, ""},
        {"me refused", [&] { store(server->issue_token(PLAYER), stored_user, later); server->expire_sessions(PLAYER); },
         false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture and one server, so each must begin without the last one's
        // file, just as the faults are cleared at the end.
        QFile::remove(file());
        c.prepare();
        const bool restored = restart_and_restore();
        EXPECT_EQ(restored, c.result);
        EXPECT_EQ(QFile::exists(file()), c.file_kept);
        EXPECT_EQ(session()->is_signed_in(), c.signed_in);
        // Catches a token left behind in the client by a restore that failed.
        EXPECT_EQ(api()->token.isEmpty(), !c.signed_in);
        EXPECT_EQ(session()->display_name(), c.user_name);
        server->clear_faults();
    }
}

TEST_F(SessionServerTest, RefusedTokenAtStartEndsTheSessionOnce) {
    sign_in();
    // The server ends the token while the file still holds it, so the refusal is first met inside
    // restore().
    server->sign_in_elsewhere(PLAYER);
    int events = 0;
    QString reason;
    EXPECT_FALSE(restart_and_restore(&events, &reason));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(reason, DevServer::SIGNED_IN_ELSEWHERE_MESSAGE);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(SessionServerTest, RevokedTokenEndsTheSessionAtTheNextRequestOnce) {
    sign_in();
    QSignalSpy out(session(), &Session::signed_out);
    server->sign_in_elsewhere(PLAYER);

    // The refusal reaches a wallet call, not a session call, and must still end the session.
    auto first = run(wallet()->refresh());
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->kind, "unauthorized");
    // An assertion, because at(0) below needs an event to read.
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0).at(0).toString(), DevServer::SIGNED_IN_ELSEWHERE_MESSAGE);
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_FALSE(session()->is_signed_in());
    EXPECT_FALSE(QFile::exists(file()));

    // Signed out now: a later refusal raises nothing more.
    auto again = run(wallet()->refresh());
    ASSERT_TRUE(again && *again);
    EXPECT_EQ(out.count(), 1);
}

TEST_F(SessionServerTest, StaffAccountIsRefused) {
    QSignalSpy in(session(), &Session::signed_in);
    // The password is right and the account is what gets refused. sign_in() returns a message for
    // the user, empty on success.
    auto r = run(session()->sign_in(STAFF, STAFF_PASS));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, Session::NOT_A_PLAYER);
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(in.count(), 0);

    auto wrong = run(session()->sign_in(PLAYER, "nope"));
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->isEmpty());
    auto blank = run(session()->sign_in(" ", ""));
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->isEmpty());
    EXPECT_TRUE(api()->token.isEmpty());
}

TEST_F(SessionServerTest, SignOutHereAndEverywhere) {
    // Here: this device's token ends, another device's stays.
    sign_in();
    // Copied now, because signing out empties the client's own token and the check below needs its
    // value.
    QString token = api()->token;
    const QString other = server->issue_token(PLAYER);
    auto here = run(session()->sign_out(false));
    ASSERT_TRUE(here);
    EXPECT_EQ(*here, "");
    EXPECT_FALSE(token_works(token));
    EXPECT_TRUE(token_works(other));
    EXPECT_FALSE(QFile::exists(file()));

    // Everywhere: both end.
    sign_in();
    token = api()->token;
    auto everywhere = run(session()->sign_out(true));
    ASSERT_TRUE(everywhere);
    EXPECT_EQ(*everywhere, "");
    EXPECT_FALSE(token_works(token));
    // This token outlived the first sign-out, so its end here is due to the second.
    EXPECT_FALSE(token_works(other));

    // Everywhere, but the server fails: signed out here anyway, and the caller is told.
    sign_in();
    token = api()->token;
    const QString third = server->issue_token(PLAYER);
    server->add_fault(DevFault::replace("POST", "/auth/revoke", 500, "{}"));
    QSignalSpy out(session(), &Session::signed_out);
    auto failed = run(session()->sign_out(true));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->isEmpty());
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(out.count(), 1);
    // The fault took the place of the server's answer and the revoke was not carried out, so the
    // other device stays signed in.
    EXPECT_TRUE(token_works(third));
}

TEST_F(SessionServerTest, PasswordChange) {
    sign_in();
    // Loads a real balance first, so that the -1 expected later shows it was cleared and not
    // merely never fetched.
    auto balance = run(wallet()->refresh());
    ASSERT_TRUE(balance && *balance);
    ASSERT_EQ(wallet()->balance_cents, START_CENTS);
    const QString token = api()->token;
    QSignalSpy out(session(), &Session::signed_out);

    auto wrong = run(session()->change_password("not-it", "New-pass-1234!", "New-pass-1234!"));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->kind, "validation");
    EXPECT_FALSE(wrong->first_error().isEmpty());
    // A refused change must leave the running session as it was.
    EXPECT_EQ(api()->token, token);

    auto changed = run(session()->change_password(PLAYER_PASS, "New-pass-1234!", "New-pass-1234!"));
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->ok);
    EXPECT_TRUE(api()->token.isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(wallet()->balance_cents, -1);
    // Unlike the sign-out above, a password change ends the session without this signal, so the
    // caller has to go by the result.
    EXPECT_EQ(out.count(), 0);
    EXPECT_FALSE(token_works(token));

    auto old_pass = run(session()->sign_in(PLAYER, PLAYER_PASS));
    ASSERT_TRUE(old_pass);
    EXPECT_FALSE(old_pass->isEmpty());
    auto new_pass = run(session()->sign_in(PLAYER, "New-pass-1234!"));
    ASSERT_TRUE(new_pass);
    EXPECT_EQ(*new_pass, "");
}
