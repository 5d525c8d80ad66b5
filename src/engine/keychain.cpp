#include "engine/keychain.h"

#include <qt6keychain/keychain.h>

#include <QtGlobal>

#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#endif

#include <coroutine>
#include <memory>

namespace {

// What a finished job reported.
struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString error_text;
    QByteArray data;
};

// Waits for one QtKeychain job. The job starts only once the waiter is
// connected, so a fast answer can't be missed; it deletes itself afterwards.
// The outcome is shared: the compiler may copy an awaiter.
struct JobAwaiter {
    QKeychain::Job* job = nullptr;
    std::shared_ptr<JobOutcome> outcome = std::make_shared<JobOutcome>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        QObject::connect(
            job, &QKeychain::Job::finished, job,
            [out = outcome, handle](QKeychain::Job* done) {
                out->error = done->error();
                out->error_text = done->errorString();
                if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done)) out->data = reader->binaryData();
                handle.resume();
            },
            Qt::SingleShotConnection);
        job->start();
    }
    JobOutcome await_resume() const { return *outcome; }
};

Keychain::Status status_of(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError: return Keychain::Status::OK;
    case QKeychain::EntryNotFound: return Keychain::Status::NOT_FOUND;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return Keychain::Status::UNAVAILABLE;
    default: return Keychain::Status::FAILED;
    }
}

Keychain::Reply unavailable() {
    Keychain::Reply r;
    r.status = Keychain::Status::UNAVAILABLE;
    r.error = QStringLiteral("No credential store on this system.");
    return r;
}

QCoro::Task<Keychain::Reply> run(QKeychain::Job* job) {
    // Never the plain-file fallback: a missing store must stay missing.
    job->setInsecureFallback(false);
    JobAwaiter waiter;
    waiter.job = job;
    const JobOutcome outcome = co_await waiter;
    Keychain::Reply r;
    r.status = status_of(outcome.error);
    r.data = outcome.data;
    if (r.status != Keychain::Status::OK) r.error = outcome.error_text;
    co_return r;
}

Keychain::StandIn* stand_in = nullptr;

}  // namespace

void Keychain::set_stand_in(StandIn* s) { stand_in = s; }

bool Keychain::available() {
    if (stand_in) return true;
    if (qEnvironmentVariableIsSet(DISABLE_ENV)) return false;
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    // QtKeychain talks to a secret service or KWallet over the session bus;
    // without one of them every call would fail after a D-Bus time-out.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    static const QStringList SERVICES{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                      QStringLiteral("org.kde.kwalletd")};
    for (const QString& name : SERVICES)
        if (bus.interface()->isServiceRegistered(name).value()) return true;
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    for (const QString& name : SERVICES)
        if (activatable.contains(name)) return true;
    return false;
#else
    // Windows, macOS and the phones always have their store.
    return true;
#endif
}

QCoro::Task<Keychain::Reply> Keychain::read(QString service, QString key) {
    if (stand_in) co_return co_await stand_in->read(service, key);
    if (!available()) co_return unavailable();
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    Reply r = co_await run(job);
    co_return r;
}

QCoro::Task<Keychain::Reply> Keychain::write(QString service, QString key, QByteArray data) {
    if (stand_in) co_return co_await stand_in->write(service, key, data);
    if (!available()) co_return unavailable();
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setBinaryData(data);
    Reply r = co_await run(job);
    co_return r;
}

QCoro::Task<Keychain::Reply> Keychain::remove(QString service, QString key) {
    if (stand_in) co_return co_await stand_in->remove(service, key);
    if (!available()) co_return unavailable();
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    Reply r = co_await run(job);
    if (r.status == Status::NOT_FOUND) r = Reply{Status::OK, {}, {}};
    co_return r;
}
