/*
 * Pins how ApiResult turns an HTTP status and a raw body into a kind, a message for the player,
 * field errors and parsed data. A table covers the statuses, then come the order of field errors
 * in the body text, and the readers for wrapped, bare, empty and broken bodies. The tests share no
 * state, and every result is built from literals passed to from_response or network_error.
 */
#include "core/api_result.h"

#include <gtest/gtest.h>

namespace {
// A status and raw body with the kind and message they must give. SCOPED_TRACE prints the first
// two, which is how a failing row is found.
struct StatusCase {
    int status;
    const char* body;
    const char* kind;
    const char* message;
};
}  // namespace

TEST(ApiResult, StatusTableGivesKindAndMessage) {
    // The server's own message is shown for 401 only with the signed_in_elsewhere reason and a
    // non-empty text. For 403 and 429 it is shown unless it is the stock phrase, for 409 and 422
    // when there is one, and for 404, 419 and 5xx not at all.
    const StatusCase cases[] = {
        {200, "", "ok", ""},
        {204, "", "ok", ""},
        {401, R"({"message":"Signed in on another device.","reason":"signed_in_elsewhere"})", "unauthorized",
         "Signed in on another device."},
        {401, R"({"message":"Token expired"})", "unauthorized", "Your session has ended. Please sign in again."},
        {401, R"({"message":"","reason":"signed_in_elsewhere"})", "unauthorized",
         "Your session has ended. Please sign in again."},
        {403, R"({"message":"This action is unauthorized."})", "forbidden", "You do not have access to this."},
        {403, R"({"message":"Players only."})", "forbidden", "Players only."},
        {404, R"({"message":"No such game"})", "not_found", "Not found."},
        {409, "{}", "conflict", "This request conflicts with an earlier one."},
        {409, R"({"message":"Already claimed."})", "conflict", "Already claimed."},
        {419, R"({"message":"CSRF"})", "unauthorized", "Your session has ended. Please sign in again."},
        {422, "{}", "validation", "Request failed (422)."},
        {422, R"({"message":"Betting is closed."})", "validation", "Betting is closed."},
        {429, R"({"message":"Too Many Attempts."})", "rate_limited", "Too many requests. Please wait a moment."},
        {429, R"({"message":"Slow down, 20 s."})", "rate_limited", "Slow down, 20 s."},
        {500, R"({"message":"boom"})", "server", "The server is having trouble. Please try again."},
        {503, "<html><body>Service Unavailable</body></html>", "server",
         "The server is having trouble. Please try again."},
        {400, R"({"message":"bad"})", "network", "Unexpected response (400)."},
        {302, "", "network", "Cannot reach the server. Check your connection."},
        {307, "", "network", "Cannot reach the server. Check your connection."},
        {101, "", "network", "Unexpected response (101)."},
    };
    for (const auto& c : cases) {
        const ApiResult r = ApiResult::from_response(c.status, QString::fromUtf8(c.body), 10, 20);
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.body);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.ok, c.status >= 200 && c.status < 300);
        EXPECT_EQ(r.status, c.status);
        // After these two kinds the caller cannot tell whether the request took effect. An odd
        // status such as 400 or 302 counts as network, so it is unclear too.
        EXPECT_EQ(r.outcome_unknown(), r.kind == "network" || r.kind == "server");
    }
}

TEST(ApiResult, FieldErrorsKeepTheServersOrder) {
    const ApiResult r = ApiResult::from_response(
        422, R"({"message":"The given data was invalid.","errors":{"zeta":["Zeta is bad.","more"],"alpha":"Alpha too."}})",
        0, 0);
    // QJsonObject sorts its keys and would put alpha first, so the order has to come from the body
    // text. A list gives its first text and a bare text counts as it is.
    ASSERT_EQ(r.field_errors.size(), 2);
    EXPECT_EQ(r.field_errors[0], qMakePair(QString("zeta"), QString("Zeta is bad.")));
    EXPECT_EQ(r.field_errors[1], qMakePair(QString("alpha"), QString("Alpha too.")));
    // The first field error takes the place of the general message, as it says what to correct.
    EXPECT_EQ(r.message, "Zeta is bad.");
    EXPECT_EQ(r.first_error(), "Zeta is bad.");
    EXPECT_EQ(r.field_error("alpha"), "Alpha too.");
}

TEST(ApiResult, FieldOrderSurvivesNestedValuesAndEscapes) {
    const ApiResult r = ApiResult::from_response(
        422, R"({"meta":{"errors":{"x":1}},"errors":{"b\"q":["One, two"],"a":[{"n":1}],"c":[]},"message":"m"})", 0, 0);
    // The errors object inside meta must not be taken for the real one. The escaped quote belongs
    // to the name, the comma inside a text ends nothing, and fields without a usable text are
    // still listed.
    ASSERT_EQ(r.field_errors.size(), 3);
    EXPECT_EQ(r.field_errors[0].first, "b\"q");
    EXPECT_EQ(r.field_errors[1].first, "a");
    EXPECT_EQ(r.field_errors[2].first, "c");
}

TEST(ApiResult, AFieldListedTwiceGivesOneEntry) {
    // JSON keeps the last of two equal keys; the entry is listed once, where the field first appeared.
    const struct {
        const char* what;
        const char* body;
        QList<QPair<QString, QString>> expected;
    } cases[] = {
        {"field twice", R"({"errors":{"a":["First."],"b":["Bee."],"a":["Second."]}})",
         {{"a", "Second."}, {"b", "Bee."}}},
        {"errors twice", R"({"errors":{"gone":["Old."]},"errors":{"kept":["New."]}})", {{"kept", "New."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ApiResult r = ApiResult::from_response(422, QString::fromUtf8(c.body), 0, 0);
        EXPECT_EQ(r.field_errors, c.expected);
    }
}

TEST(ApiResult, BodyReaders) {
    const ApiResult empty = ApiResult::from_response(200, "", 0, 0);
    EXPECT_TRUE(empty.ok);
    // An empty body is no failure: the status decides, and the readers return empty values.
    EXPECT_TRUE(empty.data.isNull());
    EXPECT_TRUE(empty.dict().isEmpty());
    EXPECT_TRUE(empty.rows().isEmpty());

    const ApiResult paged = ApiResult::from_response(200, R"({"data":[1,2],"meta":{"current_page":1,"last_page":3}})", 0, 0);
    EXPECT_EQ(paged.rows().size(), 2);
    EXPECT_EQ(paged.meta().value("last_page").toInt(), 3);

    // rows() takes a bare array as well as one under "data", while dict() has nothing to give for
    // an array.
    const ApiResult bare = ApiResult::from_response(200, "[1,2,3]", 0, 0);
    EXPECT_EQ(bare.rows().size(), 3);
    EXPECT_TRUE(bare.dict().isEmpty());

    const ApiResult broken = ApiResult::from_response(500, "{not json", 0, 0);
    EXPECT_TRUE(broken.data.isNull());

    const ApiResult net = ApiResult::network_error("Cannot reach the server. Check your connection.", 5, 9);
    EXPECT_EQ(net.kind, "network");
    // Status 0 means no HTTP response came. The ticks are passed through as given.
    EXPECT_EQ(net.status, 0);
    EXPECT_TRUE(net.outcome_unknown());
    EXPECT_EQ(net.request_ticks, 5);
    EXPECT_EQ(net.response_ticks, 9);
}
