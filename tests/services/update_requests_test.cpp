/*
 * Checks the requests that the update code sends beside the ordinary Api: which address, headers
 * and body go out, and what comes back when the server refuses, stays silent or can't be reached.
 * A test starts a request, lets a drive helper move the fixture's clock and supply a scripted
 * reply, then compares the result and the exchange the transport recorded. The sign-in token is
 * shared with Api, and a refused request must leave it alone.
 */
#include "scripted_replies.h"
#include "service_fixture.h"
#include "services/build_info.h"
#include "services/session.h"
#include "services/update_requests.h"

#include <QJsonDocument>

namespace {
// Header lists are compared whole, so the order here matters too.
const QStringList BASE_HEADERS{
    "Accept: application/json",
    "X-Tavrento-Client: android",
    "X-Tavrento-App-Version: " + BuildInfo::version_name(),
    QString("X-Tavrento-App-Build: %1").arg(BuildInfo::VERSION_CODE),
};

ScriptedHandler answer(ScriptedReply reply) {
    return [reply](const ScriptedExchange&) { return std::optional<ScriptedReply>(reply); };
}
}  // namespace

TEST_F(ServiceFixture, UpdateRequestHeadersAddressAndBody) {
    UpdateRequests requests;
    struct Case {
        const char* name;
        QString token;
        bool auth;
        bool authorised;
    };
    for (const Case& c : {Case{"signed in, asked", "tok-1", true, true}, Case{"signed in, not asked", "tok-1", false, false},
                          Case{"signed out, asked", "", true, false}}) {
        SCOPED_TRACE(c.name);
        // The token is set after requests was built, so the headers must pick it up when they are
        // made.
        api()->token = c.token;
        QStringList expected = BASE_HEADERS;
        if (c.authorised) expected << "Authorization: Bearer " + c.token;
        EXPECT_EQ(requests._headers(c.auth), expected);
    }

    api()->token = "tok-1";
    // The null string is left out of the address and only build=7 remains.
    const QueryMap query{{"current", QString()}, {"build", 7}};
    auto get = drive_answering(requests._request("GET", "/client/content/spin-wheel-12", query), *clock, transport,
                               answer(ScriptedReply::json(200, {{"data", QJsonObject{{"ok", true}}}})));
    ASSERT_TRUE(get);
    EXPECT_TRUE(get->ok);
    ScriptedExchange* ex = transport.last();
    EXPECT_EQ(ex->spec.url, config()->base_url() + "/api/v1/client/content/spin-wheel-12?build=7");
    EXPECT_EQ(ex->spec.headers, BASE_HEADERS + QStringList{"Authorization: Bearer tok-1"});
    EXPECT_TRUE(ex->spec.payload.isEmpty());

    const QJsonObject body{{"release", "r-1"}, {"status", "activated"}};
    // The last argument turns sign-in off; the request above left it out and still carried the
    // token, so signing is the default. Content-Type comes along here because there is a body.
    auto post = drive_answering(requests._request("POST", "/client/content/ack", {}, body, false), *clock, transport,
                                answer(ScriptedReply::json(204, {})));
    ASSERT_TRUE(post);
    ex = transport.last();
    EXPECT_EQ(ex->spec.url, config()->base_url() + "/api/v1/client/content/ack");
    EXPECT_EQ(ex->spec.headers, BASE_HEADERS + QStringList{"Content-Type: application/json"});
    EXPECT_EQ(QJsonDocument::fromJson(ex->spec.payload).object(), body);
    EXPECT_FALSE(ex->has_header("X-Requested-With"));
}

TEST_F(ServiceFixture, UpdateRequestRefusalsDoNotSignOut) {
    UpdateRequests requests;
    api()->token = "tok-1";
    int signed_out = 0;
    QObject::connect(api(), &Api::unauthorized, [&]() { ++signed_out; });
    // Both codes come back as ordinary failed results with their status, without Api::unauthorized
    // being raised.
    for (int status : {401, 419}) {
        auto r = drive_answering(requests._request("GET", "/client/catalog"), *clock, transport,
                                 answer(ScriptedReply::json(status, {{"message", "Unauthenticated."}})));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, status);
    }
    EXPECT_EQ(signed_out, 0);
    EXPECT_EQ(api()->token, "tok-1");
}

TEST_F(ServiceFixture, UpdateRequestFailuresCarryTheirTexts) {
    UpdateRequests requests;
    // Unanswered: the request's own limit, not the configured one.
    const qint64 start = clock->ticks_msec();
    auto silent = drive_answering(requests._request("GET", "/client/catalog", {}, QJsonValue::Undefined, true, 2.0),
                                  *clock, transport, [](const ScriptedExchange&) { return std::nullopt; });
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->timed_out);
    EXPECT_EQ(silent->message, Api::TIMEOUT_MESSAGE);
    EXPECT_GE(clock->ticks_msec() - start, 2000);
    // The clock moves in steps, so the end may fall a little after the 2 s given to the request,
    // by less than 100 ms.
    EXPECT_LT(clock->ticks_msec() - start, 2100);
    EXPECT_TRUE(transport.last()->aborted);

    auto offline = drive_answering(requests._request("GET", "/client/catalog"), *clock, transport,
                                   answer(ScriptedReply::failure(HttpResult::CANT_CONNECT)));
    ASSERT_TRUE(offline);
    EXPECT_FALSE(offline->timed_out);
    EXPECT_EQ(offline->message, Api::_network_message(HttpResult::CANT_CONNECT));

    // Here the transport refuses to start, so there is no exchange to answer and plain drive is
    // enough.
    transport.start_error = "no network stack";
    auto unstarted = drive(requests._request("GET", "/client/catalog"), *clock, 1000);
    ASSERT_TRUE(unstarted);
    EXPECT_EQ(unstarted->kind, "network");
    EXPECT_EQ(unstarted->message, "Could not start the request.");
}
