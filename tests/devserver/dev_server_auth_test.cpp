/*
 * Tests signing in, the life of a token, password changes and the account files behind the local
 * server. A login gives a token, which the tests then present to player routes to see whether it
 * still works after time passes or after a logout, revoke, password change or sign-in elsewhere.
 * Some calls go over HTTP, others straight to the server object, where the clock can be moved
 * without waiting. The account file tests at the end need no server.
 */
#include "dev_test_support.h"

#include "core/points.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

class DevServerAuth : public DevServerTest {};

TEST_F(DevServerAuth, LoginOverHttpGivesTokenUserAndBalance) {
    // The spaces around the name are trimmed: the reply below carries plain "ana".
    const WireReply r = send("POST", "/auth/login", {{"username", " ana "}, {"password", PLAYER_PASS}});
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonObject o = r.json();
    const QString token = o.value("token").toString();
    EXPECT_GE(token.size(), 64);
    EXPECT_EQ(o.value("expires_in").toInt(), 3600);
    EXPECT_EQ(o.value("user").toObject().value("role").toString(), "player");
    EXPECT_EQ(o.value("user").toObject().value("username").toString(), "ana");

    const WireReply me = send("GET", "/me", {}, token);
    ASSERT_EQ(me.status, 200);
    const QJsonObject user = me.json().value("data").toObject();
    EXPECT_EQ(user.value("name").toString(), "Ana");
    EXPECT_EQ(user.value("status").toString(), "active");
    EXPECT_FALSE(user.value("last_login_at").toString().isEmpty());

    const WireReply bal = send("GET", "/wallet/balance", {}, token);
    ASSERT_EQ(bal.status, 200);
    // The balance is text with two decimals, not a JSON number.
    EXPECT_EQ(bal.json().value("balance").toString(), "1000.00");
    EXPECT_FALSE(bal.json().value("disclaimer").toString().isEmpty());

    // Two sign-ins give two different tokens.
    EXPECT_NE(login(PLAYER, PLAYER_PASS), token);
}

TEST_F(DevServerAuth, LoginRefusalsAreFieldErrors) {
    struct Case {
        QJsonObject body;
        QString field;
    };
    // A wrong password and an unknown name are both reported under "username", so the field does
    // not tell which of the two was wrong. A missing field is reported under its own name.
    const Case cases[] = {
        {{{"username", "ana"}, {"password", "wrong-pass"}}, "username"},
        {{{"username", "nobody"}, {"password", PLAYER_PASS}}, "username"},
        {{{"username", "ana"}}, "password"},
        {{{"password", PLAYER_PASS}}, "username"},
    };
    for (const Case& c : cases) {
        const DevReply r = server->call("POST", "/auth/login", c.body);
        EXPECT_EQ(r.status, 422);
        const QJsonObject errors = r.object().value("errors").toObject();
        // Each field holds a list of messages, even when there is just one.
        ASSERT_TRUE(errors.value(c.field).isArray()) << r.body.constData();
        EXPECT_FALSE(r.object().value("message").toString().isEmpty());
        EXPECT_FALSE(r.object().contains("token"));
    }
}

TEST_F(DevServerAuth, EndedTokensAre401WithTheRightReason) {
    enum class End { None, Garbage, Expired, Logout, Revoked, Elsewhere, PasswordChanged };
    struct Case {
        End end;
        int status;
        QString reason;
    };
    const Case cases[] = {
        {End::None, 200, ""},          {End::Garbage, 401, ""},
        {End::Expired, 401, ""},       {End::Logout, 401, ""},
        {End::Revoked, 401, ""},       {End::Elsewhere, 401, "signed_in_elsewhere"},
        {End::PasswordChanged, 401, ""},
    };
    for (const Case& c : cases) {
        // A new server for each case, because a changed password or a shifted clock would spoil
        // the cases after it.
        start(test_config());
        QString token = login(PLAYER, PLAYER_PASS);
        // A second token of the same player. It revokes or changes the password, so the test sees
        // whether the first token dies although it made no request itself.
        const QString other_device = login(PLAYER, PLAYER_PASS);
        switch (c.end) {
        case End::None: break;
        case End::Garbage: token = "0123abcd"; break;
        // 3600 s is the expires_in of a login, so this lands exactly on the end of the token's
        // life.
        case End::Expired: server->shift_time(3600 * 1000); break;
        case End::Logout: server->call("POST", "/auth/logout", {}, token); break;
        case End::Revoked: server->call("POST", "/auth/revoke", {}, other_device); break;
        case End::Elsewhere: server->sign_in_elsewhere(PLAYER); break;
        case End::PasswordChanged:
            ASSERT_EQ(server->call("POST", "/auth/password",
                                   {{"current_password", PLAYER_PASS},
                                    {"password", "New-pass-0001!"},
                                    {"password_confirmation", "New-pass-0001!"}},
                                   other_device)
                          .status,
                      200);
            break;
        }
        // Two routes, since the token check must hold for more than one of them.
        for (const QString path : {"/me", "/wallet/balance"}) {
            const DevReply r = server->call("GET", path, {}, token);
            EXPECT_EQ(r.status, c.status) << int(c.end) << " " << path.toStdString();
            // A missing reason reads as an empty string, so the case with status 200 passes here
            // too. Only a sign-in elsewhere names its reason, which lets a client explain that
            // case to the player.
            EXPECT_EQ(r.object().value("reason").toString(), c.reason);
            if (c.status == 401) {
                EXPECT_FALSE(r.object().value("message").toString().isEmpty());
            }
        }
    }
}

TEST_F(DevServerAuth, LogoutEndsOnlyItsOwnTokenAndRevokeEndsAll) {
    const QString a = login(PLAYER, PLAYER_PASS);
    const QString b = login(PLAYER, PLAYER_PASS);
    const QString other = login(PLAYER2, PLAYER2_PASS);
    // Logout ends the token it is sent with, so b goes on working on the other device.
    server->call("POST", "/auth/logout", {}, a);
    EXPECT_EQ(server->call("GET", "/me", {}, a).status, 401);
    EXPECT_EQ(server->call("GET", "/me", {}, b).status, 200);
    const QString c = login(PLAYER, PLAYER_PASS);
    // Revoke ends all tokens of the account, including c, which asked for it; the other player's
    // token is untouched.
    server->call("POST", "/auth/revoke", {}, c);
    EXPECT_EQ(server->call("GET", "/me", {}, b).status, 401);
    EXPECT_EQ(server->call("GET", "/me", {}, c).status, 401);
    EXPECT_EQ(server->call("GET", "/me", {}, other).status, 200);
}

TEST_F(DevServerAuth, StaffAccountSignsInButIsRefusedPlayerRoutes) {
    const DevReply r = server->call("POST", "/auth/login", {{"username", STAFF}, {"password", STAFF_PASS}});
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.object().value("user").toObject().value("role").toString(), "admin");
    const QString token = r.object().value("token").toString();
    EXPECT_EQ(server->call("GET", "/me", {}, token).status, 200);
    const DevReply wallet = server->call("GET", "/wallet/balance", {}, token);
    // 403 and not 401: the token is valid, as /me has just shown, but the role may not use a
    // player's wallet.
    EXPECT_EQ(wallet.status, 403);
    EXPECT_EQ(server->call("POST", "/auth/logout", {}, token).status, 200);
}

TEST_F(DevServerAuth, PasswordRuleAndFieldErrors) {
    const QString token = login(PLAYER, PLAYER_PASS);
    struct Case {
        QString current, next, confirmation, field;
    };
    // Each new password breaks one rule only. "Short-1!" has an upper-case and a lower-case
    // letter, a digit and a symbol but just 8 characters, while the 14 of "New-pass-0001!" are
    // accepted elsewhere here. In the last row the confirmation differs, and that is reported
    // under "password", not under the confirmation's own field.
    const Case cases[] = {
        {"", "Good-pass-0001!", "Good-pass-0001!", "current_password"},
        {"wrong", "Good-pass-0001!", "Good-pass-0001!", "current_password"},
        {PLAYER_PASS, "", "", "password"},
        {PLAYER_PASS, "Short-1!", "Short-1!", "password"},
        {PLAYER_PASS, "no-upper-case-1!", "no-upper-case-1!", "password"},
        {PLAYER_PASS, "NO-LOWER-CASE-1!", "NO-LOWER-CASE-1!", "password"},
        {PLAYER_PASS, "No-digits-here!", "No-digits-here!", "password"},
        {PLAYER_PASS, "NoSymbolsHere12", "NoSymbolsHere12", "password"},
        {PLAYER_PASS, "Good-pass-0001!", "Good-pass-0002!", "password"},
    };
    for (const Case& c : cases) {
        const DevReply r = server->call("POST", "/auth/password",
                                        {{"current_password", c.current},
                                         {"password", c.next},
                                         {"password_confirmation", c.confirmation}},
                                        token);
        EXPECT_EQ(r.status, 422) << c.next.toStdString();
        EXPECT_TRUE(r.object().value("errors").toObject().value(c.field).isArray())
            << c.next.toStdString() << " " << r.body.constData();
    }
    // Refusals changed nothing: the token still works, the old password too.
    EXPECT_EQ(server->call("GET", "/me", {}, token).status, 200);
    const DevReply ok = server->call("POST", "/auth/password",
                                     {{"current_password", PLAYER_PASS},
                                      {"password", "Good-pass-0001!"},
                                      {"password_confirmation", "Good-pass-0001!"}},
                                     token);
    ASSERT_EQ(ok.status, 200);
    // login returns an empty token when the server refuses, so this shows that the old password
    // has stopped working.
    EXPECT_TRUE(login(PLAYER, PLAYER_PASS).isEmpty());
    EXPECT_FALSE(login(PLAYER, "Good-pass-0001!").isEmpty());
}

TEST_F(DevServerAuth, ExpiryFollowsTheClock) {
    const QString token = login(PLAYER, PLAYER_PASS);
    // Tests both sides of the limit: after 3599 s the token works, and at exactly 3600 s it has
    // ended.
    clock.advance(3599 * 1000);
    EXPECT_EQ(server->call("GET", "/me", {}, token).status, 200);
    clock.advance(1000);
    EXPECT_EQ(server->call("GET", "/me", {}, token).status, 401);
}

TEST_F(DevServerAuth, UnknownRouteAndBadBody) {
    EXPECT_EQ(server->call("GET", "/no/such/route").status, 404);
    // The path exists but only for POST, hence 405 where an unknown path gives 404.
    EXPECT_EQ(send("GET", "/auth/login").status, 405);
    DevRequest bad;
    bad.method = "POST";
    bad.path = "/auth/login";
    bad.body = "{not json";
    // handle does not depend on HTTP here, so the test sets the flag that marks the body as not
    // parsed.
    bad.json_ok = false;
    EXPECT_EQ(server->handle(bad).status, 400);
}

TEST(DevServerConfigFile, DemoAccountsFileHasAPlayerAndAStaffAccount) {
    // The environment variable wins; without it the path is worked out from this source file, two
    // directories up.
    QString dir = qEnvironmentVariable("MIROVEL_SOURCE_DIR");
    if (dir.isEmpty()) dir = QFileInfo(__FILE__).absolutePath() + "/../..";
    QList<DevAccount> accounts;
    QString error;
    ASSERT_TRUE(DevServerConfig::load_accounts(dir + "/devserver/accounts.json", &accounts, &error))
        << error.toStdString();
    bool player = false, staff = false;
    for (const DevAccount& a : accounts) {
        // A player without a balance does not count, since the demo needs someone who can place a
        // bet.
        if (a.role == "player" && a.balance_cents > 0) player = true;
        // Any role other than "player" counts as staff.
        if (a.role != "player") staff = true;
    }
    EXPECT_TRUE(player);
    EXPECT_TRUE(staff);
}

TEST(DevServerConfigFile, BadAccountFilesAreRefusedWithAReason) {
    // In order: no text, a list at the top, accounts that are no list, a missing password, a
    // negative balance and a name used twice.
    const char* bad[] = {
        "",
        "[]",
        "{\"accounts\": 3}",
        "{\"accounts\": [{\"username\": \"a\"}]}",
        "{\"accounts\": [{\"username\": \"a\", \"password\": \"p\", \"balance\": \"-5\"}]}",
        "{\"accounts\": [{\"username\": \"a\", \"password\": \"p\"}, {\"username\": \"a\", \"password\": \"q\"}]}",
    };
    for (const char* text : bad) {
        // Fresh variables for each text, so a message left by an earlier refusal cannot satisfy
        // the check.
        QList<DevAccount> out;
        QString error;
        EXPECT_FALSE(DevServerConfig::parse_accounts(text, &out, &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
    QList<DevAccount> out;
    QString error;
    ASSERT_TRUE(DevServerConfig::parse_accounts(
        "{\"accounts\": [{\"username\": \"a\", \"password\": \"p\", \"balance\": \"12.50\"}]}", &out, &error));
    ASSERT_EQ(out.size(), 1);
    // The balance is read from text into cents, "12.50" to 1250, and an account without a role
    // becomes a player.
    EXPECT_EQ(out[0].balance_cents, 1250);
    EXPECT_EQ(out[0].role, "player");
}

}  // namespace
