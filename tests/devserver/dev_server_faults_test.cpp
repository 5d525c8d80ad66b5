/*
 * Makes the development server misbehave on purpose and checks what a client on a real socket
 * sees. A fault is registered for a method and path, then a request is sent over HTTP and the
 * fault drops, replaces or delays the answer, before or after the server has acted. Calls made
 * in-process bypass faults, which lets the tests ask for the true state behind a broken answer.
 * The last tests drive the server through its control route.
 */
#include "dev_test_support.h"

namespace {

// Faults are seen through a real socket: the app's client must meet them as it
// would on a bad network.
class DevServerFaults : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        token = login(PLAYER, PLAYER_PASS);
        // A fatal failure here keeps the test body from running, so no test goes on with an empty
        // token.
        ASSERT_FALSE(token.isEmpty());
    }
    // Asks in-process, where faults do not apply, so it tells whether a logout really took effect
    // even when its answer was lost or replaced.
    bool token_alive() { return server->call("GET", "/me", {}, token).status == 200; }
    QString token;
};

TEST_F(DevServerFaults, DropBeforeOrAfterActing) {
    for (const auto when : {DevFault::When::BeforeActing, DevFault::When::AfterActing}) {
        token = login(PLAYER, PLAYER_PASS);
        const auto id = server->add_fault(DevFault::drop("POST", "/auth/logout", when));
        const WireReply r = send("POST", "/auth/logout", {}, token);
        EXPECT_TRUE(r.dropped()) << r.error;
        // The client did not quietly send it again.
        EXPECT_EQ(server->fault_fired(id), 1);
        // Dropped before acting, the logout did not run and the token lives on. Dropped
        // afterwards, it is gone, though the client sees the same broken connection in both cases.
        EXPECT_EQ(token_alive(), when == DevFault::When::BeforeActing);
    }
    // One-shot: the next logout goes through.
    token = login(PLAYER, PLAYER_PASS);
    const WireReply again = send("POST", "/auth/logout", {}, token);
    EXPECT_EQ(again.status, 200);
    EXPECT_FALSE(token_alive());
}

TEST_F(DevServerFaults, ReplaceBeforeAndAfterActing) {
    for (const auto when : {DevFault::When::BeforeActing, DevFault::When::AfterActing}) {
        token = login(PLAYER, PLAYER_PASS);
        // An HTML page stands in for what a proxy might send, so the client meets a body that is
        // not the JSON it expects.
        server->add_fault(DevFault::replace("POST", "/auth/logout", 503,
                                            "<html><body>Service Unavailable</body></html>",
                                            "text/html", when));
        const WireReply r = send("POST", "/auth/logout", {}, token);
        EXPECT_EQ(r.status, 503);
        EXPECT_TRUE(r.body.startsWith("<html>"));
        // The 503 looks the same both times, so the client cannot learn from it whether the logout
        // was carried out.
        EXPECT_EQ(token_alive(), when == DevFault::When::BeforeActing);
    }
}

TEST_F(DevServerFaults, DelayHoldsTheAnswerForItsTimeOnTheClock) {
    for (const auto when : {DevFault::When::BeforeActing, DevFault::When::AfterActing}) {
        token = login(PLAYER, PLAYER_PASS);
        const auto id = server->add_fault(DevFault::delay("POST", "/auth/logout", 3000, when));
        QNetworkReply* reply = start_request("POST", "/auth/logout", {}, token);
        // The delay starts once the request has reached the server, so the test waits for the
        // fault to fire before it reads the time.
        ASSERT_TRUE(pump_until([&]() { return server->fault_fired(id) == 1; }));
        const qint64 arrived = clock.ticks_msec();
        // Before acting: nothing is done until the delay has passed; after
        // acting: done at once, only the answer waits.
        EXPECT_EQ(token_alive(), when == DevFault::When::BeforeActing);
        ASSERT_TRUE(pump_until([&]() { return reply->isFinished(); }));
        // `arrived` is read up to one frame after the request came in.
        EXPECT_GE(clock.ticks_msec() - arrived, 3000 - Clock::FRAME_MS);
        EXPECT_EQ(read(reply).status, 200);
        // After the full delay the logout has taken effect in both orders; acting late is not the
        // same as not acting.
        EXPECT_FALSE(token_alive());
    }
}

TEST_F(DevServerFaults, ClientGoneBeforeADelayedAnswerIsHarmless) {
    const auto id = server->add_fault(DevFault::delay("GET", "/me", 2000));
    QNetworkReply* reply = start_request("GET", "/me", {}, token);
    ASSERT_TRUE(pump_until([&]() { return server->fault_fired(id) == 1; }));
    // The fault has fired, so the server already owes an answer when the client hangs up.
    reply->abort();
    // 2500 ms is past the 2000 ms delay, so the answer falls due with nobody there to take it. The
    // request after it shows that the server still works.
    clock.advance_with_events(2500);
    EXPECT_EQ(send("GET", "/me", {}, token).status, 200);
}

TEST_F(DevServerFaults, StickyFaultsMatchPatternsUntilRemoved) {
    // A sticky fault stays after it fires, unlike the one-shot faults above. The stars match any
    // method and any path below /wallet/.
    const auto id = server->add_fault(
        DevFault::replace("*", "/wallet/*", 500, "{\"message\":\"boom\"}").make_sticky());
    EXPECT_EQ(send("GET", "/wallet/balance", {}, token).status, 500);
    EXPECT_EQ(send("GET", "/wallet/balance", {}, token).status, 500);
    EXPECT_EQ(send("GET", "/me", {}, token).status, 200);  // another route
    EXPECT_EQ(send("POST", "/wallet/balance", {}, token).status, 500);  // any method
    // Two GETs and one POST on the wallet count as three; the request for /me did not match and is
    // not counted.
    EXPECT_EQ(server->fault_fired(id), 3);
    EXPECT_TRUE(server->remove_fault(id));
    EXPECT_EQ(send("GET", "/wallet/balance", {}, token).status, 200);
    // A fault for another method leaves this one alone.
    server->add_fault(DevFault::replace("POST", "/me", 500, "{}"));
    EXPECT_EQ(send("GET", "/me", {}, token).status, 200);
    // In-process calls never see faults.
    server->add_fault(DevFault::drop("*", "/me").make_sticky());
    EXPECT_EQ(server->call("GET", "/me", {}, token).status, 200);
}

TEST_F(DevServerFaults, ControlRouteIsOffUnlessAskedFor) {
    // The control address lies directly under the base URL and is called without a token, so the
    // request is built by hand.
    QNetworkRequest req(QUrl(server->base_url() + "/control/faults"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = nam.post(req, QByteArray("{}"));
    ASSERT_TRUE(pump_until([&]() { return reply->isFinished(); }));
    EXPECT_EQ(read(reply).status, 404);
}

// The steps share one server and one token, so their order matters: the game is disabled after the
// steps that need it, and the player is signed out last.
TEST_F(DevServerFaults, ControlRouteDrivesTheServer) {
    DevServerConfig config = fast_config();
    config.control_route = true;
    start(config);
    token = login(PLAYER, PLAYER_PASS);
    // Posts a JSON body to a control path and returns just the status. The effects are checked
    // through the server or the player's own routes.
    auto control = [&](const QString& path, const QJsonObject& body) {
        QNetworkRequest req(QUrl(server->base_url() + "/control" + path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam.post(req, QJsonDocument(body).toJson());
        pump_until([&]() { return reply->isFinished(); });
        return read(reply).status;
    };
    EXPECT_EQ(control("/balance", {{"username", PLAYER}, {"balance", "12.34"}}), 200);
    EXPECT_EQ(server->balance(PLAYER), 1234);
    EXPECT_EQ(control("/balance", {{"username", "nobody"}, {"balance", "1.00"}}), 422);
    const QString round = open_round_uuid(WHEEL, token);
    EXPECT_EQ(control("/rounds/void", {{"slug", WHEEL}}), 200);
    EXPECT_EQ(current_round(WHEEL, token).value("round").toObject().value("status").toString(), "void");
    EXPECT_EQ(control("/rounds/void", {{"slug", "no-such-game"}}), 422);
    EXPECT_EQ(control("/gullak/fill", {{"slug", WHEEL}, {"amount", "500.00"}}), 200);
    EXPECT_EQ(get("/games/spin-wheel-12/gullak/status", token).object().value("data").toObject()
                  .value("state").toString(), "armed");
    EXPECT_EQ(control("/results/delay", {{"slug", WHEEL}, {"ms", 5000}}), 422);  // the only round is void
    EXPECT_EQ(control("/games/enabled", {{"username", PLAYER}, {"slug", WHEEL}, {"enabled", false}}), 200);
    EXPECT_EQ(get("/games/spin-wheel-12/current-round", token).status, 403);
    const qint64 before = server->now_ms();
    EXPECT_EQ(control("/time", {{"shift_ms", 60000}}), 200);
    // At least 60000 and not exactly that, since the clock may also advance while the request
    // itself is pumped.
    EXPECT_GE(server->now_ms() - before, 60000);
    EXPECT_EQ(control("/sessions/elsewhere", {{"username", PLAYER}}), 200);
    // The old token is refused with a reason, which lets the client tell a login elsewhere from an
    // ordinary expiry.
    EXPECT_EQ(get("/me", token).object().value("reason").toString(), "signed_in_elsewhere");
    Q_UNUSED(round);
}

TEST_F(DevServerFaults, ControlRouteAddsFaults) {
    DevServerConfig config = test_config();
    config.control_route = true;
    start(config);
    token = login(PLAYER, PLAYER_PASS);
    QNetworkRequest req(QUrl(server->base_url() + "/control/faults"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The JSON names no stickiness, so the fault fires once: the first request for /me gets 418
    // and the second gets 200.
    QNetworkReply* reply = nam.post(
        req, QByteArray(R"({"method":"GET","path":"/me","kind":"replace","status":418,"body":"{}"})"));
    ASSERT_TRUE(pump_until([&]() { return reply->isFinished(); }));
    EXPECT_EQ(read(reply).status, 200);
    EXPECT_EQ(send("GET", "/me", {}, token).status, 418);
    EXPECT_EQ(send("GET", "/me", {}, token).status, 200);
}

}  // namespace
