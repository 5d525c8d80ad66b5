#pragma once

#include "devserver/dev_account.h"
#include "devserver/dev_free_points.h"
#include "devserver/dev_play.h"
#include "devserver/dev_socket_guard.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a server starts with. Accounts are never built in: they come from the
// caller (tests) or from an accounts file (the command line).
struct DevServerConfig {
    QList<DevAccount> accounts;
    qint64 token_ttl_seconds = 43200;
    // Server wall time when the server is made; -1 takes the real time now.
    qint64 epoch_base_ms = -1;
    // Serve the "/control" routes over HTTP (the command line's --control).
    bool control_route = false;
    // Round schedules per game (replacing the catalog's) and the gullak pots.
    DevPlay::Config play;
    DevFreePoints::Config free_points;
    // Content packs: the PEM private key that signs them (empty: a key pair
    // is made when the first pack is built) and whether the demo packs are
    // published at start.
    QByteArray content_signing_key;
    bool content_demo_packs = false;
    // Request size limits and the timeout of idle and half-sent connections.
    DevSocketGuard::Limits limits;
    // Not 0: round seeds and record ids are drawn from this seed, so a test
    // run replays exactly.
    quint64 random_seed = 0;

    // Gives every game the same schedule (tests that run many rounds fast).
    void set_schedule_for_all(const DevSchedule& schedule);

    // Reads {"accounts": [{"username", "password", "role", "name", "balance"}]}.
    // On failure returns false with the reason in *error.
    static bool parse_accounts(const QByteArray& json, QList<DevAccount>* out, QString* error);
    static bool load_accounts(const QString& path, QList<DevAccount>* out, QString* error);
};
