#pragma once

#include <QString>

// One account as configured: who may sign in, with which role, and with how
// many points the wallet starts.
struct DevAccount {
    QString username;
    QString password;
    QString role = "player";
    QString name;
    qint64 balance_cents = 0;
};
