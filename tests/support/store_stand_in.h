/*
 * read() and write() are counted when called, then wait frame by frame until a test sets
 * answering.
 */
#pragma once

#include "engine/clock.h"
#include "engine/keychain.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// A credential store that answers only when let, or refuses.
class StoreStandIn : public Keychain::StandIn {
public:
    bool answering = false;
    // Used just for keys not in kept; a kept key reads as OK.
    Keychain::Status read_status = Keychain::Status::NOT_FOUND;
    int reads = 0;
    int writes = 0;
    QHash<QString, QByteArray> kept;

    QCoro::Task<Keychain::Reply> read(QString, QString key) override {
        ++reads;
        co_await until_answering();
        Keychain::Reply r;
        r.status = kept.contains(key) ? Keychain::Status::OK : read_status;
        r.data = kept.value(key);
        co_return r;
    }
    QCoro::Task<Keychain::Reply> write(QString, QString key, QByteArray data) override {
        ++writes;
        co_await until_answering();
        kept.insert(key, data);
        co_return Keychain::Reply{Keychain::Status::OK, {}, {}};
    }
    // Neither counted nor held back by answering.
    QCoro::Task<Keychain::Reply> remove(QString, QString key) override {
        kept.remove(key);
        co_return Keychain::Reply{Keychain::Status::OK, {}, {}};
    }

private:
    // The flag is looked at once a frame: after answering is set, a waiting call goes on only when
    // the clock moves.
    QCoro::Task<> until_answering() {
        while (!answering) co_await Clock::instance()->next_frame();
    }
};
