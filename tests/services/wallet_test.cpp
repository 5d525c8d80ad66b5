/*
 * Drives the wallet service through scripted HTTP replies and the fixture's clock, and checks what
 * it stores, signals, sends and writes to disk. Tests with a fixed answer hand a reply function to
 * drive_answering(); those where order matters start a call, take its exchange from
 * transport.last(), complete it by hand and then drive the call to its end. Amounts arrive as text
 * or numbers and are compared in cents, with -1 for a balance not known. Claims are followed by
 * their idempotency key: the one sent, the one in the key file, and when that file goes away.
 */
#include "services/wallet.h"

#include "core/idempotency.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "scripted_replies.h"
#include "service_fixture.h"

namespace {

// A file that can't be opened reads as a null string, so a comparison with a sent key fails
// instead of stopping the test.
QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed ASSERT leaves just this function, not the test that called it, and needs a void return
// type. The file is closed, and so flushed, when `f` goes out of scope, so the wallet can read it
// straight after the call.
void write_text(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

class WalletTest : public ServiceFixture {
protected:
    void SetUp() override {
        // The base sets up first, since api() is reached through it. The token has to be set again
        // wherever a test calls make_services().
        ServiceFixture::SetUp();
        api()->token = "tok";
    }
    // Looked up on each call, so it follows make_services() to the new wallet; a spy or pointer
    // taken before that does not.
    Wallet* wallet() const { return services->wallet(); }

    // Answers the balance and status loads; claims get claim_reply.
    ScriptedHandler server(std::optional<ScriptedReply> claim_reply, QStringList* keys = nullptr,
                           QList<QJsonObject>* bodies = nullptr) {
        // The reply and the two list pointers are copied into the handler, so the lists must
        // outlive the drive. `balance_text` and `status` are read through `this` when a request is
        // answered, not when server() is called.
        return [=, this](const ScriptedExchange& ex) -> std::optional<ScriptedReply> {
            const QString path = path_of(ex);
            // Must come before the GET test below, which would otherwise answer a balance load
            // with the free points status.
            if (path == "/wallet/balance") return ScriptedReply::json(200, {{"balance", balance_text}});
            if (ex.spec.method == "GET") return ScriptedReply::json(200, {{"data", status}});
            // What is neither load counts as a claim. It is recorded before the reply is handed
            // back, so a claim that gets no answer (an empty claim_reply) still leaves its key
            // here.
            if (keys) keys->append(body_of(ex).value("idempotency_key").toString());
            if (bodies) bodies->append(body_of(ex));
            return claim_reply;
        };
    }

    // Read by the wallet as 1250 cents, the figure to expect wherever a refresh went through
    // server().
    QString balance_text = "12.50";
    QJsonObject status{{"enabled", true}, {"eligible", false}, {"daily", QJsonObject{{"enabled", true}}}};
};

TEST_F(WalletTest, RefreshReadsBalanceAndDisclaimer) {
    QSignalSpy changed(wallet(), &Wallet::balance_changed);
    // One wallet takes these in order, so each row builds on the one before: the empty disclaimer
    // in the second leaves "Fun only." standing, and the number 1234.5 gives the same 123450 cents
    // as the text "1,234.50".
    const struct {
        QJsonObject reply;
        qint64 cents;
        QString disclaimer;
    } cases[] = {
        {{{"balance", "1,234.50"}, {"disclaimer", "Fun only."}}, 123450, "Fun only."},
        {{{"balance", 1234.5}, {"disclaimer", ""}}, 123450, "Fun only."},  // same balance: no event
        {{{"balance", "0.00"}, {"disclaimer", "Other."}}, 0, "Other."},
    };
    for (const auto& c : cases) {
        auto r = drive_answering(wallet()->refresh(), *clock, transport,
                                 [&](const ScriptedExchange&) { return ScriptedReply::json(200, c.reply); });
        // Two layers: the outer value says the call finished, the inner one that this refresh has
        // a result of its own. A refresh made while another is out finishes with the inner one
        // empty.
        ASSERT_TRUE(r && *r);
        EXPECT_TRUE((*r)->ok);
        EXPECT_EQ(wallet()->balance_cents, c.cents);
        EXPECT_EQ(wallet()->disclaimer, c.disclaimer);
    }
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toLongLong(), 123450);
    EXPECT_EQ(changed.at(1).at(0).toLongLong(), 0);

    // A failed load changes nothing.
    auto failed = drive_answering(wallet()->refresh(), *clock, transport,
                                  [](const ScriptedExchange&) { return ScriptedReply::json(500, {}); });
    ASSERT_TRUE(failed && *failed);
    EXPECT_EQ((*failed)->kind, "server");
    // This 0 is the figure read from the third row, not a fallback for the failure.
    EXPECT_EQ(wallet()->balance_cents, 0);

    // After reset the same balance counts as a change again, and reset itself raises nothing.
    wallet()->reset();
    EXPECT_EQ(changed.count(), 2);
    // -1 differs from a real zero, which is why the "0.00" read next raises a third event although
    // the last figure before the reset was 0 too.
    EXPECT_EQ(wallet()->balance_cents, -1);
    auto again = drive_answering(wallet()->refresh(), *clock, transport, [](const ScriptedExchange&) {
        return ScriptedReply::json(200, {{"balance", "0.00"}});
    });
    ASSERT_TRUE(again && *again);
    EXPECT_EQ(changed.count(), 3);
}

// A balance the server sends in a form that can't be a balance never shows
// as 0: the last one read stays, through later failures too, and the refresh
// fails with its reason, told once until a balance reads again.
TEST_F(WalletTest, AnUnreadableBalanceKeepsTheLastOneAndSaysSoOnce) {
    // Looking up an absent key gives an undefined value, which is not the same as JSON null.
    const QJsonValue missing = QJsonObject{}.value("balance");
    const struct {
        const char* name;
        QJsonValue balance;
    } cases[] = {
        {"an object", QJsonObject{{"amount", "5.00"}}},
        {"negative text", "-5.00"},
        {"a negative number", -5},
        {"too long", "123456789012345.00"},
        {"missing", missing},
    };
    // Captured by reference below: setting it changes what the next refresh() is answered with.
    QJsonValue answer;
    auto refresh = [&]() {
        QJsonObject reply{{"disclaimer", "Fun only."}};
        // An undefined answer leaves the key out, so the reply carries the disclaimer alone.
        if (!answer.isUndefined()) reply["balance"] = answer;
        auto r = drive_answering(wallet()->refresh(), *clock, transport,
                                 [&](const ScriptedExchange&) { return ScriptedReply::json(200, reply); });
        // A refresh that never finishes becomes a failed result with its own message, so the
        // UNREADABLE checks fail instead of reading an empty optional.
        return r && *r ? **r : ApiResult::network_error("never finished", 0, 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wallet is shared by the rows. The reset takes it back to an unknown balance and also
        // lets the notice be told again, or the first count below would be 0 from the second row
        // on.
        wallet()->reset();
        QSignalSpy said(wallet(), &Wallet::balance_unread);
        // Never known: it stays unknown.
        answer = c.balance;
        ApiResult r = refresh();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, Wallet::UNREADABLE);
        EXPECT_EQ(wallet()->balance_cents, -1);
        EXPECT_EQ(said.count(), 1);

        // A readable balance clears the unreadable state, so the next bad one is news again and
        // takes the count from 1 to 2.
        answer = "12.50";
        ASSERT_TRUE(refresh().ok);
        EXPECT_FALSE(wallet()->balance_unreadable());
        // Attached after 12.50 was read, so that change isn't counted and the expected total is 0.
        QSignalSpy changed(wallet(), &Wallet::balance_changed);
        answer = c.balance;
        r = refresh();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, Wallet::UNREADABLE);
        EXPECT_EQ(wallet()->balance_cents, 1250);
        EXPECT_TRUE(wallet()->balance_unreadable());
        EXPECT_EQ(said.count(), 2);
        // A failed load after it and the same answer again keep the figure, unsaid.
        auto failed = drive_answering(wallet()->refresh(), *clock, transport,
                                      [](const ScriptedExchange&) { return ScriptedReply::json(500, {}); });
        ASSERT_TRUE(failed && *failed);
        // `answer` still holds the bad balance. The 500 in between must not count as a recovery,
        // or the notice would be told a third time.
        EXPECT_FALSE(refresh().ok);
        EXPECT_EQ(wallet()->balance_cents, 1250);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(said.count(), 2);
    }
}

// A claim's balance_after that can't be read is left to the refresh after it.
TEST_F(WalletTest, AClaimWithAnUnreadableBalanceAfterTakesTheRefreshedOne) {
    QSignalSpy balance(wallet(), &Wallet::balance_changed);
    auto ok = drive_answering(wallet()->claim_free_points(), *clock, transport,
                              server(ScriptedReply::json(200, {{"data", QJsonObject{{"balance_after", "-62.50"}}}})));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    // One event, from the refresh that reads 12.50. Had the -62.50 been taken in some form, there
    // would be an event for it before that one.
    ASSERT_EQ(balance.count(), 1);
    EXPECT_EQ(wallet()->balance_cents, 1250);
}

TEST_F(WalletTest, OverlappingRefreshesSendOneRequest) {
    // The request goes out on the call itself, before anything is driven, so it is already in
    // flight when the second refresh is made.
    auto first = wallet()->refresh();
    // Driven for no time at all: the second refresh has to finish at once, without waiting for the
    // first one's answer.
    auto second = drive(wallet()->refresh(), *clock, 0);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->has_value());
    EXPECT_EQ(transport.started.size(), 1);
    transport.last()->complete(200, R"({"balance":"3.00"})");
    auto r = drive(std::move(first), *clock, 100);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(wallet()->balance_cents, 300);
    EXPECT_FALSE(wallet()->refreshing());
}

TEST_F(WalletTest, FreePointsStatusAndEligibility) {
    QSignalSpy changed(wallet(), &Wallet::free_points_changed);
    const QJsonObject loaded{{"enabled", true},
                             {"eligible", true},
                             {"amount", "50.00"},
                             {"daily", QJsonObject{{"enabled", true}, {"eligible", true}}}};
    auto r = drive_answering(wallet()->refresh_free_points(), *clock, transport,
                             [&](const ScriptedExchange&) { return ScriptedReply::json(200, {{"data", loaded}}); });
    ASSERT_TRUE(r);
    // What comes back is the object under "data", without its wrapper.
    EXPECT_EQ(*r, loaded);
    EXPECT_TRUE(wallet()->free_points_eligible());
    EXPECT_TRUE(wallet()->daily_bonus_eligible());
    ASSERT_EQ(changed.count(), 1);

    // A failure returns the previous status and raises nothing.
    auto failed = drive_answering(wallet()->refresh_free_points(), *clock, transport,
                                  [](const ScriptedExchange&) { return ScriptedReply::failure(HttpResult::CANT_CONNECT); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, loaded);
    EXPECT_EQ(changed.count(), 1);

    // Each offer needs both its own flags as true booleans. The second row fails on "enabled" for
    // the top-up and on a "daily" that is text, not an object; the third fails because "eligible"
    // is the text "true".
    const struct {
        QJsonObject status;
        bool top_up;
        bool daily;
    } cases[] = {
        {{{"enabled", true}, {"eligible", false}}, false, false},
        {{{"enabled", false}, {"eligible", true}, {"daily", "yes"}}, false, false},
        {{{"daily", QJsonObject{{"enabled", true}, {"eligible", "true"}}}}, false, false},
        {{{"enabled", true}, {"eligible", true}, {"daily", QJsonObject{{"enabled", true}, {"eligible", true}}}}, true,
         true},
    };
    for (const auto& c : cases) {
        // Set directly, with no request, so the rows test just how the stored status is read.
        wallet()->free_points = c.status;
        EXPECT_EQ(wallet()->free_points_eligible(), c.top_up);
        EXPECT_EQ(wallet()->daily_bonus_eligible(), c.daily);
    }
    // A "daily" of the wrong type comes back as an empty object, so callers can look up fields in
    // it without checking first.
    wallet()->free_points = QJsonObject{{"daily", 5}};
    EXPECT_TRUE(wallet()->daily_bonus().isEmpty());
}

TEST_F(WalletTest, LostClaimKeepsItsKeyAcrossARestartAndResendsIt) {
    // Each kind of claim has its own key file; claim_free_points() without an argument uses this
    // one.
    const QString file = Wallet::key_file("low_balance");
    QStringList keys;
    // No answer at all: the request runs into its deadline.
    auto lost = drive_answering(wallet()->claim_free_points(), *clock, transport, server(std::nullopt, &keys));
    ASSERT_TRUE(lost);
    EXPECT_TRUE(lost->timed_out);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(keys[0].startsWith("free-"));
    EXPECT_TRUE(Idempotency::is_valid(keys[0]));
    // The key stays on disk while the outcome is unknown: the server may have credited the claim,
    // and resending the same key lets it recognise the repeat.
    EXPECT_EQ(read_text(file), keys[0]);

    // A server error is no verdict either.
    auto failed = drive_answering(wallet()->claim_free_points(), *clock, transport,
                                  server(ScriptedReply::json(503, {}), &keys));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(QFile::exists(file));

    // The new services share nothing with the old but what is on disk, so the key can only come
    // from the file. The token and the spy must follow this line, as both belong to the new
    // objects.
    make_services();  // a restart
    api()->token = "tok";
    QSignalSpy balance(services->wallet(), &Wallet::balance_changed);
    QList<QJsonObject> bodies;
    auto ok = drive_answering(services->wallet()->claim_free_points(), *clock, transport,
                              server(ScriptedReply::json(200, {{"data", QJsonObject{{"balance_after", "62.50"}}}}),
                                     &keys, &bodies));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    ASSERT_EQ(keys.size(), 3);
    // Three sends, one key: the timeout, the 503 and the success after the restart.
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_EQ(keys[2], keys[0]);
    EXPECT_EQ(bodies[0], (QJsonObject{{"idempotency_key", keys[0]}}));  // the top-up sends no kind
    EXPECT_FALSE(QFile::exists(file));
    // balance_after at once, then the full refresh's figure.
    ASSERT_EQ(balance.count(), 2);
    // 62.50 from the claim's own reply comes first, then 12.50 from the refresh that follows,
    // which has the last word.
    EXPECT_EQ(balance.at(0).at(0).toLongLong(), 6250);
    EXPECT_EQ(services->wallet()->balance_cents, 1250);
    EXPECT_EQ(services->wallet()->free_points, status);
}

TEST_F(WalletTest, RefusedClaimEndsItsKey) {
    const QString file = Wallet::key_file("daily");
    QStringList keys;
    QList<QJsonObject> bodies;
    // Two rounds, because a 422 is a final answer: the first must remove the key file for the
    // second to make a new key.
    for (int i = 0; i < 2; ++i) {
        auto r = drive_answering(
            wallet()->claim_free_points("daily"), *clock, transport,
            server(ScriptedReply::json(422, {{"errors", QJsonObject{{"kind", QJsonArray{"Not yet."}}}}}), &keys,
                   &bodies));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first_error(), "Not yet.");
        EXPECT_FALSE(QFile::exists(file));
    }
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(bodies[0].value("kind").toString(), "daily");
    // The status is reloaded after every claim, the balance only after a credit.
    EXPECT_EQ(wallet()->free_points, status);
    // Still unknown, since a refused claim sets off no balance load; server() would have answered
    // one with 12.50.
    EXPECT_EQ(wallet()->balance_cents, -1);
}

TEST_F(WalletTest, MalformedKeyFileIsReplaced) {
    const QString file = Wallet::key_file("low_balance");
    // Too short, a space inside that trimming the ends can't remove, empty, and bytes that aren't
    // UTF-8.
    const QByteArray bad[] = {"free-ab", "free-0123456789ab 0123456789ab", "", "\xff\xfe garbage"};
    for (const QByteArray& content : bad) {
        write_text(file, content);
        QStringList keys;
        // Left unanswered so that the claim stays unsettled and its new key is still in the file
        // to compare with. The next round writes over it.
        auto r = drive_answering(wallet()->claim_free_points(), *clock, transport, server(std::nullopt, &keys));
        ASSERT_TRUE(r);
        ASSERT_EQ(keys.size(), 1);
        EXPECT_TRUE(Idempotency::is_valid(keys[0]));
        EXPECT_TRUE(keys[0].startsWith("free-"));
        EXPECT_EQ(read_text(file), keys[0]);
    }
    // A valid key with blank lines around it is used as it is.
    const QString key = Idempotency::new_key("free");
    // This wallet has just sent other keys. That it sends this one shows the file is read anew for
    // each claim, with the space around the key trimmed.
    write_text(file, "\n  " + key.toUtf8() + "\r\n");
    QStringList keys;
    ASSERT_TRUE(drive_answering(wallet()->claim_free_points(), *clock, transport, server(std::nullopt, &keys)));
    EXPECT_EQ(keys, QStringList{key});
}

TEST_F(WalletTest, TopUpAndDailyKeysAreIndependent) {
    // Filled in the order of sending: top-up, daily, daily again, top-up again.
    QStringList keys;
    ASSERT_TRUE(drive_answering(wallet()->claim_free_points(), *clock, transport, server(std::nullopt, &keys)));
    ASSERT_TRUE(drive_answering(wallet()->claim_free_points("daily"), *clock, transport, server(std::nullopt, &keys)));
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys[0], keys[1]);
    // The daily bonus is settled; the pending top-up is untouched and resent as it was.
    ASSERT_TRUE(drive_answering(wallet()->claim_free_points("daily"), *clock, transport,
                                server(ScriptedReply::json(200, {{"data", QJsonObject()}}), &keys)));
    // The resent daily claim settles on a 200 even though its data has no balance_after.
    EXPECT_EQ(keys[2], keys[1]);
    EXPECT_FALSE(QFile::exists(Wallet::key_file("daily")));
    EXPECT_EQ(read_text(Wallet::key_file("low_balance")), keys[0]);
    ASSERT_TRUE(drive_answering(wallet()->claim_free_points(), *clock, transport, server(std::nullopt, &keys)));
    EXPECT_EQ(keys[3], keys[0]);
}

TEST_F(WalletTest, ClaimIsNotSentWhenItsKeyCannotBeKept) {
    // A folder where the key file belongs: the key can't be written.
    ASSERT_TRUE(QDir().mkpath(Wallet::key_file("low_balance")));
    QStringList keys;
    auto r = drive_answering(wallet()->claim_free_points(), *clock, transport, server(std::nullopt, &keys));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->message, Wallet::KEY_NOT_SAVED);
    // The key has to be stored before the request leaves. A claim sent without that could be lost
    // and then repeated under another key, and so be credited twice.
    EXPECT_TRUE(transport.started.isEmpty());
}

TEST_F(WalletTest, RepliesToAnEndedSessionChangeNothing) {
    QSignalSpy balance(wallet(), &Wallet::balance_changed);
    QSignalSpy offers(wallet(), &Wallet::free_points_changed);
    auto old_balance = wallet()->refresh();
    // Taken right after each call, as last() moves on with the next request.
    ScriptedExchange* old_balance_request = transport.last();
    auto old_offers = wallet()->refresh_free_points();
    ScriptedExchange* old_offers_request = transport.last();

    // Signed out (the router empties the wallet) and in again as someone else.
    api()->token = "tok-next";
    wallet()->reset();
    // The old refresh is still unanswered here. Unless reset() forgets it, this one would be
    // dropped as an overlap and the new account would show no balance.
    auto next_balance = wallet()->refresh();
    ASSERT_EQ(transport.started.size(), 3) << "the next account's refresh was dropped";
    ScriptedExchange* next_request = transport.last();
    EXPECT_EQ(next_request->header("Authorization"), "Bearer tok-next");

    // The old answers arrive: the old figures must not show.
    old_balance_request->complete(200, R"({"balance":"999.00","disclaimer":"Old notice."})");
    old_offers_request->complete(200, QJsonDocument(QJsonObject{{"data", status}}).toJson());
    ASSERT_TRUE(drive(std::move(old_balance), *clock, 100));
    auto offers_seen = drive(std::move(old_offers), *clock, 100);
    ASSERT_TRUE(offers_seen);
    // The late call returns what the emptied wallet holds, not the status it was answered with.
    EXPECT_TRUE(offers_seen->isEmpty());
    EXPECT_EQ(wallet()->balance_cents, -1);
    EXPECT_EQ(wallet()->disclaimer, Wallet::DEFAULT_DISCLAIMER);
    EXPECT_TRUE(wallet()->free_points.isEmpty());
    // The old reply must not clear the flag either, or a further refresh could go out beside this
    // one.
    EXPECT_TRUE(wallet()->refreshing());  // the next account's refresh is still out
    EXPECT_EQ(balance.count(), 0);
    EXPECT_EQ(offers.count(), 0);

    next_request->complete(200, R"({"balance":"3.00"})");
    auto r = drive(std::move(next_balance), *clock, 100);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(wallet()->balance_cents, 300);
    EXPECT_FALSE(wallet()->refreshing());
    EXPECT_EQ(balance.count(), 1);
}

TEST_F(WalletTest, AClaimAnsweredAfterSignOutShowsNothing) {
    QSignalSpy balance(wallet(), &Wallet::balance_changed);
    // Its key is written and its request sent within this call, so the sign-out below falls
    // between the request and its answer.
    auto claim = wallet()->claim_free_points();
    ScriptedExchange* sent = transport.last();
    api()->token.clear();
    wallet()->reset();
    sent->complete(200, QJsonDocument(QJsonObject{{"data", QJsonObject{{"balance_after", "62.50"}}}}).toJson());
    auto r = drive(std::move(claim), *clock, 100);
    ASSERT_TRUE(r);
    // The caller still learns that the claim succeeded; what is held back is its effect on the
    // wallet's figures.
    EXPECT_TRUE(r->ok);
    // Settled, so its key is done with; but the figures were the other session's.
    EXPECT_FALSE(QFile::exists(Wallet::key_file("low_balance")));
    EXPECT_EQ(wallet()->balance_cents, -1);
    EXPECT_EQ(balance.count(), 0);
    EXPECT_EQ(transport.started.size(), 1);  // no follow-up loads for a session that has ended
}
