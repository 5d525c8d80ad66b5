/*
 * Checks the wallet against a local server: the balance follows the server's, and a claim of free
 * points is credited once even if its answer is lost. A claim's key stays in a file while the
 * outcome is unknown, and is deleted after a success or a refusal.
 */
#include "core/idempotency.h"

#include <QFile>
#include <QSignalSpy>

#include "account_server_fixture.h"

class WalletServerTest : public AccountServerTest {
protected:
    void SetUp() override {
        AccountServerTest::SetUp();
        sign_in();
    }
    bool has_free_points_route() {
        // Only a 404 counts as a missing route; any other status, a refusal included, lets the
        // claim tests run.
        return server->call("GET", "/wallet/free-points", {}, api()->token).status != 404;
    }
    QString key_in(const QString& kind) const {
        QFile f(Wallet::key_file(kind));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
};

TEST_F(WalletServerTest, BalanceFollowsTheServer) {
    QSignalSpy changed(wallet(), &Wallet::balance_changed);
    auto r = run(wallet()->refresh());
    ASSERT_TRUE(r && *r && (*r)->ok);
    EXPECT_EQ(wallet()->balance_cents, START_CENTS);
    EXPECT_EQ(wallet()->disclaimer, DevServer::DISCLAIMER);
    server->set_balance(PLAYER, 1234);
    r = run(wallet()->refresh());
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(wallet()->balance_cents, 1234);
    // One signal for each refresh: first to START_CENTS, then to 1234.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WalletServerTest, LostClaimIsResentAfterARestartAndCreditedOnce) {
    if (!has_free_points_route()) GTEST_SKIP() << "the local server has no free-points route yet";
    server->set_balance(PLAYER, 0);
    // Carried out by the server, but the answer never arrives.
    const auto lost = server->add_fault(DevFault::drop("POST", "/wallet/free-points", DevFault::When::AfterActing));
    auto first = run(wallet()->claim_free_points());
    ASSERT_TRUE(first);
    // Makes sure that the unknown outcome below comes from this fault.
    EXPECT_EQ(server->fault_fired(lost), 1);
    EXPECT_TRUE(first->outcome_unknown());
    const QString key = key_in("low_balance");
    ASSERT_TRUE(Idempotency::is_valid(key));
    const qint64 credited = server->balance(PLAYER);
    EXPECT_GT(credited, 0);

    make_services();  // a restart: the session and the pending key come back from their files
    // The new services hold no token until this is done, and the claim needs one.
    auto restored = run(session()->restore());
    ASSERT_TRUE(restored && *restored);
    auto again = run(wallet()->claim_free_points());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ok) << again->message.toStdString();
    EXPECT_FALSE(QFile::exists(Wallet::key_file("low_balance")));
    // The balance began at 0, so a second credit would show here as more than the first.
    EXPECT_EQ(server->balance(PLAYER), credited);
    EXPECT_EQ(wallet()->balance_cents, credited);
}

TEST_F(WalletServerTest, RefusedClaimDeletesItsKey) {
    if (!has_free_points_route()) GTEST_SKIP() << "the local server has no free-points route yet";
    // Far above any top-up threshold: the top-up is refused.
    server->set_balance(PLAYER, 100'000'000);
    auto r = run(wallet()->claim_free_points());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, "validation");
    // A refusal is a known outcome, unlike a lost answer, so there is nothing to resend.
    EXPECT_FALSE(QFile::exists(Wallet::key_file("low_balance")));
    EXPECT_EQ(server->balance(PLAYER), 100'000'000);
    EXPECT_FALSE(wallet()->free_points.isEmpty());
}
