/*
 * Drives the HTTP client against a local server and checks what each kind of answer turns into as
 * an ApiResult. Most tests sign in, plant a fault on the balance route, read the balance and
 * compare kind, status and message. Sign-in must come first because it stores the token on api().
 * Time is moved through the fixture's clock, so long delays and deadlines are stepped through
 * rather than waited for.
 */
#include "core/j.h"
#include "core/points.h"
#include "services/api.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "live_server_fixture.h"

class ApiLiveTest : public LiveServerFixture {
protected:
    // Signs in over HTTP and keeps the token, as the session will.
    void sign_in() {
        const QString path = "/auth/login";
        auto r = run(api()->post_json(path, QJsonObject{{"username", PLAYER}, {"password", PLAYER_PASS}}, false));
        // run() may come back empty, so the result is checked before it is read. These asserts
        // leave only this helper, not the calling test.
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->ok) << r->message.toStdString();
        api()->token = J::text(r->dict(), "token");
        ASSERT_FALSE(api()->token.isEmpty());
    }
    ApiResult balance() {
        auto r = run(api()->get_json("/wallet/balance"));
        // ASSERT macros cannot be used in a function that returns a value, so a missing result is
        // recorded as a failure and a default ApiResult is returned.
        EXPECT_TRUE(r);
        return r ? *r : ApiResult();
    }
};

TEST_F(ApiLiveTest, SignsInAndReadsTheBalance) {
    sign_in();
    const ApiResult r = balance();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Points::parse_or_zero(r.dict().value("balance")), START_CENTS);
    // Equal ticks are allowed, since the clock need not move between request and answer.
    EXPECT_GE(r.response_ticks, r.request_ticks);
}

TEST_F(ApiLiveTest, WrongPasswordIsAResultWithoutTheUnauthorizedEvent) {
    // The spy is attached before the request so that no early signal is missed.
    QSignalSpy spy(api(), &Api::unauthorized);
    auto r = run(api()->post_json("/auth/login", QJsonObject{{"username", PLAYER}, {"password", "nope-nope"}}, false));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_FALSE(r->first_error().isEmpty());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ApiLiveTest, ServerAnswersBecomeTheRightResults) {
    sign_in();
    struct Case {
        int status;
        QByteArray body;
        QByteArray type;
        QString kind;
        QString message;
        int field_count;
    };
    // The server's own text survives only for the signed_in_elsewhere reason and for validation,
    // where the first field error, "Too much.", wins over "Invalid.". The other rows expect fixed
    // wording whatever the body says.
    const Case cases[] = {
        {401, R"({"message":"Elsewhere.","reason":"signed_in_elsewhere"})", "application/json", "unauthorized",
         "Elsewhere.", 0},
        {401, R"({"message":"Unauthenticated."})", "application/json", "unauthorized",
         "Your session has ended. Please sign in again.", 0},
        {419, R"({"message":"Page expired."})", "application/json", "unauthorized",
         "Your session has ended. Please sign in again.", 0},
        {422, R"({"message":"Invalid.","errors":{"amount":["Too much."],"selection":["Pick 1 to 12."]}})",
         "application/json", "validation", "Too much.", 2},
        {429, R"({"message":"Too Many Attempts."})", "application/json", "rate_limited",
         "Too many requests. Please wait a moment.", 0},
        {500, R"({"message":"Server Error"})", "application/json", "server",
         "The server is having trouble. Please try again.", 0},
        {503, "<html><body><h1>503 Service Unavailable</h1></body></html>", "text/html", "server",
         "The server is having trouble. Please try again.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each fault serves one request, so a case must make exactly one balance call or it would
        // shift the answers of those after it.
        server->add_fault(DevFault::replace("GET", "/wallet/balance", c.status, c.body, c.type));
        const QString token = api()->token;
        const ApiResult r = balance();
        api()->token = token;  // nothing here clears it, but keep the case independent
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.field_errors.size(), c.field_count);
        if (c.field_count == 2) {
            EXPECT_EQ(r.field_errors[0].first, "amount");
            EXPECT_EQ(r.field_errors[1].first, "selection");
        }
        // A body that is not JSON leaves data null, and the kind then comes from the status alone.
        if (c.type == "text/html") {
            EXPECT_TRUE(r.data.isNull());
        }
    }
    EXPECT_TRUE(balance().ok);  // one-shot faults are gone
}

TEST_F(ApiLiveTest, UnauthorizedIsRaisedOnceForAnAuthenticatedRefusal) {
    sign_in();
    QSignalSpy spy(api(), &Api::unauthorized);
    // Clearing the token makes the second call go out without one. It is still refused as
    // unauthorized but raises no further signal, so the spy stays at 1.
    QObject::connect(api(), &Api::unauthorized, api(), [this]() { api()->token.clear(); });
    server->sign_in_elsewhere(PLAYER);
    const ApiResult first = balance();
    EXPECT_EQ(first.kind, "unauthorized");
    EXPECT_EQ(first.message, DevServer::SIGNED_IN_ELSEWHERE_MESSAGE);
    const ApiResult second = balance();
    EXPECT_EQ(second.kind, "unauthorized");
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ApiLiveTest, AnswerHeldPastTheDeadlineTimesOut) {
    sign_in();
    server->add_fault(DevFault::delay("GET", "/wallet/balance", 20000));
    const qint64 start = clock->ticks_msec();
    const ApiResult r = balance();
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.kind, "network");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.message, Api::TIMEOUT_MESSAGE);
    // The 20000 ms delay outlasts the 15000 ms deadline. Two frames of slack cover time moving in
    // frame steps.
    EXPECT_LE(r.response_ticks - start, 15000 + 2 * Clock::FRAME_MS);
    // About 15000 ms have passed, so 6000 more go beyond the 20000 ms hold, and the late answer
    // must not disturb the next request.
    clock->advance_with_events(6000);  // the held answer goes out to a closed request
    EXPECT_TRUE(balance().ok);
}

TEST_F(ApiLiveTest, ARequestInFlightWhenTheServicesGoEndsQuietly) {
    sign_in();
    server->add_fault(DevFault::delay("GET", "/wallet/balance", 20000));
    // The result slot is shared with the pending request because this test does not wait for it;
    // it can still be filled after the services are replaced.
    auto held = std::make_shared<std::optional<ApiResult>>();
    detail::store_result(api()->get_json("/wallet/balance"), held);
    // Long enough for the request to get under way, yet far short of the 20000 ms hold.
    clock->advance_with_events(1000);
    make_services();  // the app restarts while the answer is held back
    clock->advance_with_events(Clock::FRAME_MS * 2);
    ASSERT_TRUE(held->has_value());
    EXPECT_EQ((*held)->kind, "network");
    EXPECT_FALSE((*held)->ok);
    clock->advance_with_events(20000);  // the held answer reaches a closed connection
    // make_services() replaced the client, so the new one needs its own token.
    sign_in();
    EXPECT_TRUE(balance().ok);
}

TEST_F(ApiLiveTest, DroppedConnectionIsANetworkFailure) {
    sign_in();
    // Sticky: the HTTP client itself retries once on a dropped keep-alive connection.
    const auto id = server->add_fault(DevFault::drop("GET", "/wallet/balance").make_sticky());
    const ApiResult r = balance();
    server->remove_fault(id);
    EXPECT_EQ(r.kind, "network");
    EXPECT_EQ(r.status, 0);
    // A dropped connection cannot tell whether the server acted on the request. It shares kind and
    // status 0 with a timeout, and timed_out separates the two.
    EXPECT_TRUE(r.outcome_unknown());
    EXPECT_FALSE(r.timed_out);
}

TEST_F(ApiLiveTest, RedirectsAreNotFollowed) {
    sign_in();
    // The redirect comes back as a network failure instead of leading to a second request.
    server->add_fault(DevFault::replace("GET", "/wallet/balance", 302, "", "text/plain"));
    const ApiResult r = balance();
    EXPECT_EQ(r.kind, "network");
    EXPECT_EQ(r.message, "Cannot reach the server. Check your connection.");
}

TEST_F(ApiLiveTest, OversizedBodyEndsTheRequest) {
    sign_in();
    // The body is 9 * 1024 * 1024 = 9437184 bytes. Its size makes the result a network failure
    // even though the status sent is 200.
    server->add_fault(DevFault::replace("GET", "/wallet/balance", 200, QByteArray(9 * 1024 * 1024, 'x'), "text/plain"));
    const ApiResult r = balance();
    EXPECT_EQ(r.kind, "network");
    EXPECT_EQ(r.message, "The response was too large.");
}
