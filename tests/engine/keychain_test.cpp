/*
 * Runs write, read and remove against the credential store of the machine, and checks the answers
 * given when the store is switched off by an environment variable. The Keychain calls are
 * coroutine tasks, so the fixture's run drives each to its end and hands back a plain Reply. The
 * round trip is skipped where no store is available.
 */
#include "engine/keychain.h"

#include "engine/clock.h"

#include <QUuid>
#include <gtest/gtest.h>

#include "task_runner.h"

namespace {
constexpr qint64 STORE_WAIT_MS = 30000;
const QString SERVICE = QStringLiteral("mirovel-test");
}  // namespace

class KeychainTest : public ::testing::Test {
protected:
    // Runs after a failed test as well, so the variable cannot leak into a later test of the same
    // process.
    void TearDown() override { qunsetenv(Keychain::DISABLE_ENV); }

    Keychain::Reply run(QCoro::Task<Keychain::Reply>&& task) {
        auto r = drive(std::move(task), clock, STORE_WAIT_MS, true);
        EXPECT_TRUE(r) << "the store did not answer";
        // Without an answer the test is already marked as failed, and a default Reply spares the
        // callers an empty optional.
        return r.value_or(Keychain::Reply{});
    }

    Clock clock{Clock::Mode::Manual};
    // A fresh entry per test: tests run in parallel against one store.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
};

TEST_F(KeychainTest, WritesReadsAndRemoves) {
    if (!Keychain::available()) GTEST_SKIP() << "no credential store (tools/test starts one)";
    const QString service = SERVICE;
    EXPECT_EQ(run(Keychain::read(service, key)).status, Keychain::Status::NOT_FOUND);

    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The literal has 11 bytes, so 12 takes in its closing zero too.
    const QByteArray secret("\x00\x01 binary \xff", 12);
    const Keychain::Reply written = run(Keychain::write(service, key, secret));
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    const Keychain::Reply found = run(Keychain::read(service, key));
    ASSERT_TRUE(found.ok()) << found.error.toStdString();
    EXPECT_EQ(found.data, secret);

    EXPECT_TRUE(run(Keychain::remove(service, key)).ok());
    EXPECT_EQ(run(Keychain::read(service, key)).status, Keychain::Status::NOT_FOUND);
    // Removing what is not there is fine.
    EXPECT_TRUE(run(Keychain::remove(service, key)).ok());
}

TEST_F(KeychainTest, DisabledStoreAnswersUnavailableAtOnce) {
    qputenv(Keychain::DISABLE_ENV, "1");
    EXPECT_FALSE(Keychain::available());
    const QString service = SERVICE;
    const QByteArray data("x");
    // A braced list is evaluated from left to right, so the three calls run in this order.
    const Keychain::Reply replies[] = {run(Keychain::read(service, key)), run(Keychain::write(service, key, data)),
                                       run(Keychain::remove(service, key))};
    for (const Keychain::Reply& r : replies) {
        EXPECT_EQ(r.status, Keychain::Status::UNAVAILABLE);
        EXPECT_FALSE(r.error.isEmpty());
    }
}
