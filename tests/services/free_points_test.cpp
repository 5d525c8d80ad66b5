/*
 * Drives FreePoints through a scripted transport, where the test answers requests by hand and so
 * decides how long a claim stays open. One test overlaps claims of the same and of different
 * kinds, and the other feeds a status object straight to the offers parser.
 */
#include "service_fixture.h"

#include "services/models/free_points.h"

#include <QJsonDocument>

namespace {
class FreePointsTest : public ServiceFixture {
protected:
    int posts() const {
        int n = 0;
        // The QPointer turns null once an exchange is destroyed, so only exchanges that still
        // exist are counted.
        for (const QPointer<ScriptedExchange>& ex : transport.started)
            if (ex && ex->spec.method == QLatin1String("POST") && ex->spec.url.contains("/wallet/free-points")) ++n;
        return n;
    }
};
}  // namespace

TEST_F(FreePointsTest, OneClaimOfAKindAtATime) {
    api()->token = QStringLiteral("tok");
    std::optional<FreePoints::Outcome> first, second, other;
    // The target and kind are parameters, not captures, because a coroutine keeps its parameters
    // in its own frame while captures would die with the lambda.
    auto run = [](std::optional<FreePoints::Outcome>* into, QString kind) -> QCoro::Task<> {
        *into = co_await FreePoints::claim(kind);
    };
    run(&first, FreePoints::DAILY);
    run(&second, FreePoints::DAILY);
    run(&other, FreePoints::LOW_BALANCE);
    // Nothing has been answered yet, so the second claim must have ended without waiting. Two
    // posts remain: one daily, one low balance.
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->skipped) << "a rebuilt button pressed again sends nothing";
    EXPECT_EQ(posts(), 2);
    // The skipped claim must not clear the mark that the first one still holds.
    EXPECT_TRUE(FreePoints::claiming(FreePoints::DAILY));

    // Refused claims, then the offers' refresh that follows each.
    for (int pass = 0; pass < 4; ++pass) {
        for (const QPointer<ScriptedExchange>& ex : transport.started) {
            // Skips exchanges that are gone, already answered or aborted, so none is completed
            // twice. Requests started by an answer are picked up in a later pass.
            if (!ex || ex->result != -1 || ex->aborted) continue;
            if (ex->spec.method == QLatin1String("POST"))
                ex->complete(422, R"({"message":"No.","errors":{"kind":["Already claimed today."]}})");
            else
                ex->complete(200, R"({"data":{}})");
        }
        clock->advance(Clock::FRAME_MS);
    }
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->ok);
    // The text for the kind field wins over the general message "No.".
    EXPECT_EQ(first->error, "Already claimed today.");
    EXPECT_FALSE(FreePoints::claiming(FreePoints::DAILY));
    ASSERT_TRUE(other.has_value());
}

TEST(FreePointsOffers, OnlySwitchedOnOffersAndTheDailyFirst) {
    const QJsonObject status = QJsonDocument::fromJson(R"({"enabled":true,"eligible":false,"amount":"500.00",
        "balance_below":"12.50","reason":"Above the line.","next_eligible_at":"2024-03-14T10:00:00Z",
        "daily":{"enabled":true,"eligible":true,"amount":100}})").object();
    const QList<FreePoints::Offer> offers = FreePoints::offers(status);
    // The outer object is one offer and daily another, listed first although it comes last in the
    // JSON. Amounts may be numbers or strings: 100 becomes 10000 cents and "12.50" becomes 1250.
    ASSERT_EQ(offers.size(), 2);
    EXPECT_EQ(offers[0].kind, FreePoints::DAILY);
    EXPECT_TRUE(offers[0].eligible);
    EXPECT_EQ(offers[0].amount_cents, 10000);
    EXPECT_EQ(offers[1].below_cents, 1250);
    EXPECT_EQ(offers[1].reason, "Above the line.");
    EXPECT_GT(offers[1].next_ms, 0);
    EXPECT_TRUE(FreePoints::offers(QJsonObject{{"enabled", false}}).isEmpty());
}
