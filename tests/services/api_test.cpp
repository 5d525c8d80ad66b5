/*
 * Checks the requests Api sends and the results it gives, over a scripted transport and a test
 * clock. A test starts a call, takes the exchange this produced, completes it by hand and then
 * drives the task to its result. Failures come back as results with a kind, a status and a
 * message. A refused token can also raise the unauthorized signal, which depends on the token held
 * when the reply arrives.
 */
#include "services/api.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "service_fixture.h"
#include "task_runner.h"

using ApiTest = ServiceFixture;

TEST_F(ApiTest, QueryStringEncodesAndSkipsEmptyValues) {
    // An empty or null value drops its key as well, and when no pair is left there is no "?"
    // either.
    EXPECT_EQ(Api::_query_string({}), "");
    EXPECT_EQ(Api::_query_string({{"game", "spin-wheel-12"}, {"round", ""}}), "?game=spin-wheel-12");
    // Encoding works on UTF-8 bytes, so é becomes the two bytes C3 A9, while ~ . _ - stay as they
    // are.
    EXPECT_EQ(Api::_query_string({{"q", "a b&c=d/é~._-"}}), "?q=a%20b%26c%3Dd%2F%C3%A9~._-");
    EXPECT_EQ(Api::_query_string({{"a", QJsonValue::Null}, {"b", ""}}), "");
    // JSON numbers are doubles; a whole one must be written without decimals, so 20.0 becomes
    // "20".
    EXPECT_EQ(Api::_query_string({{"page", 2}, {"limit", 20.0}}), "?page=2&limit=20");
}

TEST_F(ApiTest, GetSendsClientHeadersAndNoBody) {
    api()->token = "tok123";
    auto task = api()->get_json("/wallet/balance", {{"x", "1"}});
    ScriptedExchange* ex = transport.last();
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->spec.url, config()->base_url() + "/api/v1/wallet/balance?x=1");
    EXPECT_EQ(ex->spec.method, "GET");
    EXPECT_TRUE(ex->spec.payload.isEmpty());
    EXPECT_FALSE(ex->has_header("Content-Type"));
    EXPECT_EQ(ex->header("Accept"), "application/json");
    EXPECT_EQ(ex->header("X-Tavrento-Client"), "android");
    EXPECT_EQ(ex->header("X-Tavrento-App-Build"), "7");
    EXPECT_FALSE(ex->header("X-Tavrento-App-Version").isEmpty());
    EXPECT_EQ(ex->header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(ex->header("Authorization"), "Bearer tok123");
    // The transport's own limit is longer than the 15 seconds Api allows a request, so Api's
    // deadline comes first.
    EXPECT_EQ(ex->spec.backstop_seconds, 20.0);
    ex->complete(200, R"({"balance":"12.50"})");
    auto r = drive(std::move(task), *clock, 100);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->dict().value("balance").toString(), "12.50");
}

TEST_F(ApiTest, PostWithoutBodySendsEmptyObjectAndNoTokenWithoutAuth) {
    api()->token = "tok123";
    // The last argument turns authentication off: the token is held but must not be sent. The
    // empty object still goes out as "{}", not as an empty body.
    auto task = api()->post_json("/auth/login", QJsonObject(), false);
    ScriptedExchange* ex = transport.last();
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->spec.payload, "{}");
    EXPECT_EQ(ex->header("Content-Type"), "application/json");
    EXPECT_FALSE(ex->has_header("Authorization"));
    ex->complete(200, "{}");
    EXPECT_TRUE(drive(std::move(task), *clock, 100));
}

TEST_F(ApiTest, DeadlineTimesOutAndALateReplyChangesNothing) {
    const qint64 start = clock->ticks_msec();
    auto task = api()->get_json("/me");
    // The exchange may be deleted once the call is over, so it is held by a guarded pointer and
    // checked before use.
    QPointer<ScriptedExchange> ex = transport.last();
    // The limit of 20000 ms lies beyond the 15000 ms deadline, so the call ends by its own timeout
    // and not because the test stopped driving.
    auto r = drive(std::move(task), *clock, 20000);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->timed_out);
    EXPECT_EQ(r->kind, "network");
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->message, Api::TIMEOUT_MESSAGE);
    EXPECT_GE(r->response_ticks - start, 15000);
    // The clock moves in frames, so the deadline may be noticed up to one frame late.
    EXPECT_LE(r->response_ticks - start, 15000 + Clock::FRAME_MS);
    ASSERT_TRUE(ex);
    EXPECT_TRUE(ex->aborted);
    ex->complete(200, "{}");  // the late reply must not reach anyone
    clock->advance(100);
    EXPECT_TRUE(r->timed_out);
}

// In all these cases no HTTP answer arrived, so the status is 0 and the message depends on the
// transport's result code. Just the transport's own timeout sets timed_out; the last case puts the
// unnamed code in the text.
TEST_F(ApiTest, TransportFailuresBecomeNetworkResults) {
    const struct {
        int result;
        const char* message;
    } cases[] = {
        {HttpResult::CANT_CONNECT, "Cannot reach the server. Check your connection."},
        {HttpResult::CANT_RESOLVE, "Cannot reach the server. Check your connection."},
        {HttpResult::CONNECTION_ERROR, "Cannot reach the server. Check your connection."},
        {HttpResult::TLS_FAILED, "Secure connection failed."},
        {HttpResult::BODY_LIMIT, "The response was too large."},
        {HttpResult::TIMED_OUT, "The server is not responding. Check your connection and try again."},
        {HttpResult::OTHER, "Network error (8)."},
    };
    for (const auto& c : cases) {
        auto task = api()->get_json("/me");
        transport.last()->complete(0, "", c.result);
        auto r = drive(std::move(task), *clock, 100);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, "network");
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->timed_out, c.result == HttpResult::TIMED_OUT);
        EXPECT_EQ(r->status, 0);
    }
}

TEST_F(ApiTest, StartFailureIsAResult) {
    // The request never starts, so there is no exchange to complete; the call has to end by itself
    // with the reason in its message.
    transport.start_error = "bad url";
    auto r = drive(api()->get_json("/me"), *clock, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, "network");
    EXPECT_EQ(r->message, "Could not start the request (bad url).");
}

TEST_F(ApiTest, UnauthorizedIsRaisedOnlyForAuthenticatedRequestsWhileSignedIn) {
    QSignalSpy spy(api(), &Api::unauthorized);
    api()->token = "tok";
    // This call is sent without authentication, so its 401 means a wrong password and not a lost
    // session, although a token is held.
    auto login = api()->post_json("/auth/login", QJsonObject{{"username", "x"}}, false);
    transport.last()->complete(401, R"({"message":"Wrong password."})");
    ASSERT_TRUE(drive(std::move(login), *clock, 100));
    EXPECT_EQ(spy.count(), 0);

    // The handler clears the token, as the session does; the event comes before the result.
    QObject::connect(api(), &Api::unauthorized, api(), [this]() { api()->token.clear(); });
    auto me = api()->get_json("/me");
    transport.last()->complete(401, R"({"message":"x","reason":"signed_in_elsewhere"})");
    auto r = drive(std::move(me), *clock, 100);
    ASSERT_TRUE(r);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "x");
    EXPECT_TRUE(api()->token.isEmpty());

    auto again = api()->get_json("/me");
    // The handler has emptied the token by now, so this refusal has no session left to end.
    transport.last()->complete(419, "{}");
    ASSERT_TRUE(drive(std::move(again), *clock, 100));
    EXPECT_EQ(spy.count(), 1);  // signed out now: no second event
}

// The token a request was sent with is compared with the one held when its reply arrives. If they
// were not compared, the late 401 to "tok-old" would sign out the user who now holds "tok-new".
TEST_F(ApiTest, LateUnauthorizedToAnEarlierTokenRaisesNothing) {
    QSignalSpy spy(api(), &Api::unauthorized);
    api()->token = "tok-old";
    auto stale = api()->get_json("/wallet/balance");
    ScriptedExchange* sent_old = transport.last();
    EXPECT_EQ(sent_old->header("Authorization"), "Bearer tok-old");
    // Signed out and in again as someone else while the request ran.
    api()->token = "tok-new";
    sent_old->complete(401, "{}");
    auto r = drive(std::move(stale), *clock, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, "unauthorized");  // the caller still learns its own request was refused
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(api()->token, "tok-new");

    // A refusal of the token now held is raised as before.
    auto current = api()->get_json("/wallet/balance");
    transport.last()->complete(401, "{}");
    ASSERT_TRUE(drive(std::move(current), *clock, 100));
    EXPECT_EQ(spy.count(), 1);
}
