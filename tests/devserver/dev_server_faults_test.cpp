#include "dev_test_support.h"

#include "engine/http_transport.h"

namespace {

// Faults are seen through a real socket: the app's client must meet them as it
// would on a bad network.
class DevServerFaults : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        token = login(PLAYER, PLAYER_PASS);
        ASSERT_FALSE(token.isEmpty());
    }
    bool token_alive() { return server->call("GET", "/me", {}, token).status == 200; }
    QString token;
};

TEST_F(DevServerFaults, DropBeforeActingLeavesTheRequestUndone) {
    server->add_fault(DevFault::drop("POST", "/auth/logout"));
    const WireReply r = send("POST", "/auth/logout", {}, token);
    EXPECT_EQ(r.result, HttpResult::CONNECTION_ERROR);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(token_alive());
    // One-shot: the next logout goes through.
    EXPECT_EQ(send("POST", "/auth/logout", {}, token).status, 200);
    EXPECT_FALSE(token_alive());
}

TEST_F(DevServerFaults, DropAfterActingCarriesTheRequestOut) {
    server->add_fault(DevFault::drop("POST", "/auth/logout", DevFault::When::AfterActing));
    const WireReply r = send("POST", "/auth/logout", {}, token);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(token_alive());
}

TEST_F(DevServerFaults, ReplaceBeforeAndAfterActing) {
    struct Case {
        DevFault::When when;
        bool acted;
    };
    for (const Case c : {Case{DevFault::When::BeforeActing, false}, Case{DevFault::When::AfterActing, true}}) {
        token = login(PLAYER, PLAYER_PASS);
        server->add_fault(DevFault::replace("POST", "/auth/logout", 503,
                                            "<html><body>Service Unavailable</body></html>",
                                            "text/html", c.when));
        const WireReply r = send("POST", "/auth/logout", {}, token);
        EXPECT_EQ(r.result, HttpResult::SUCCESS);
        EXPECT_EQ(r.status, 503);
        EXPECT_TRUE(r.body.startsWith("<html>"));
        EXPECT_EQ(token_alive(), !c.acted);
    }
}

TEST_F(DevServerFaults, DelayIsMeasuredOnTheClock) {
    server->add_fault(DevFault::delay("GET", "/wallet/balance", 5000));
    const qint64 t0 = clock.ticks_msec();
    const WireReply r = send("GET", "/wallet/balance", {}, token);
    EXPECT_EQ(r.status, 200);
    EXPECT_GE(clock.ticks_msec() - t0, 5000);
    EXPECT_LT(clock.ticks_msec() - t0, 5500);
}

TEST_F(DevServerFaults, DelayBeforeActingActsLateAndAfterActingActsAtOnce) {
    for (const auto when : {DevFault::When::BeforeActing, DevFault::When::AfterActing}) {
        token = login(PLAYER, PLAYER_PASS);
        server->add_fault(DevFault::delay("POST", "/auth/logout", 3000, when));
        // Give up on the answer well before it comes, then look at the server.
        const WireReply r = send("POST", "/auth/logout", {}, token, 1000);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(token_alive(), when == DevFault::When::BeforeActing);
        clock.advance_with_events(3000);
        EXPECT_FALSE(token_alive());
    }
}

TEST_F(DevServerFaults, StickyFaultsMatchPatternsUntilRemoved) {
    const auto id = server->add_fault(
        DevFault::replace("*", "/wallet/*", 500, "{\"message\":\"boom\"}").make_sticky());
    EXPECT_EQ(send("GET", "/wallet/balance", {}, token).status, 500);
    EXPECT_EQ(send("GET", "/wallet/balance", {}, token).status, 500);
    EXPECT_EQ(send("GET", "/me", {}, token).status, 200);  // another route
    EXPECT_EQ(server->fault_fired(id), 2);
    EXPECT_TRUE(server->remove_fault(id));
    EXPECT_EQ(send("GET", "/wallet/balance", {}, token).status, 200);
    // In-process calls never see faults.
    server->add_fault(DevFault::drop("*", "/me").make_sticky());
    EXPECT_EQ(server->call("GET", "/me", {}, token).status, 200);
}

TEST_F(DevServerFaults, MethodMustMatch) {
    server->add_fault(DevFault::replace("POST", "/me", 500, "{}"));
    EXPECT_EQ(send("GET", "/me", {}, token).status, 200);
}

TEST_F(DevServerFaults, ControlRouteIsOffUnlessAskedFor) {
    HttpRequestSpec spec;
    spec.url = server->base_url() + "/control/faults";
    spec.method = "POST";
    spec.payload = "{}";
    QString error;
    std::unique_ptr<HttpExchange> ex(transport.start(spec, &error));
    bool done = false;
    QObject::connect(ex.get(), &HttpExchange::finished, [&]() { done = true; });
    for (int i = 0; i < 500 && !done; ++i) clock.advance_with_events(Clock::FRAME_MS);
    ASSERT_TRUE(done);
    EXPECT_EQ(ex->status, 404);
}

}  // namespace
