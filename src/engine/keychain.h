#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// The operating system's protected credential store (QtKeychain). Every call
// suspends until the store answers. Where the platform has no store (a
// headless machine without a secret service) the answer is UNAVAILABLE at
// once, and nothing is ever kept in a plain file instead.
class Keychain {
public:
    enum class Status { OK, NOT_FOUND, UNAVAILABLE, FAILED };

    struct Reply {
        Status status = Status::FAILED;
        QByteArray data;  // what read() found
        QString error;    // the store's own text, for developer output only
        bool ok() const { return status == Status::OK; }
    };

    // When set (to anything), the store counts as missing: for hosts that
    // must not touch it, and for tests of the unavailable path.
    static constexpr const char* DISABLE_ENV = "MIROVEL_NO_KEYCHAIN";

    // Whether a store can be reached now. Cheap enough to ask before each use.
    static bool available();

    // What answers in the store's place while set: a store that is slow,
    // refuses or is cancelled, for tests. Not owned.
    class StandIn {
    public:
        virtual ~StandIn() = default;
        virtual QCoro::Task<Reply> read(QString service, QString key) = 0;
        virtual QCoro::Task<Reply> write(QString service, QString key, QByteArray data) = 0;
        virtual QCoro::Task<Reply> remove(QString service, QString key) = 0;
    };
    static void set_stand_in(StandIn* stand_in);

    static QCoro::Task<Reply> read(QString service, QString key);
    static QCoro::Task<Reply> write(QString service, QString key, QByteArray data);
    // Removing an entry that does not exist is OK.
    static QCoro::Task<Reply> remove(QString service, QString key);
};
