#pragma once

#include "devserver/dev_reply.h"
#include "devserver/dev_wallets.h"

#include <QHash>
#include <QJsonObject>

// The two free-points offers: a daily bonus once per (UTC) day, and a
// low-balance top-up once per 24 hours while the balance is below a line.
// A claim is idempotent by its key: one credit per key, and a repeated key
// gets the answer the first request got.
class DevFreePoints {
public:
    struct Config {
        qint64 top_up_cents = 50000;          // 500 points
        qint64 balance_below_cents = 10000;   // 100 points
        qint64 top_up_every_ms = 24LL * 3600 * 1000;
        qint64 daily_cents = 10000;           // 100 points
    };

    explicit DevFreePoints(Config config) : _config(config) {}

    QJsonObject status(const QString& username, qint64 balance_cents, qint64 now_ms) const;
    DevReply claim(const QString& username, const QJsonObject& body, DevWallets& wallets,
                   qint64 now_ms);

private:
    static qint64 next_utc_midnight(qint64 now_ms);
    bool top_up_eligible(const QString& username, qint64 balance, qint64 now_ms,
                         QString* reason) const;
    bool daily_eligible(const QString& username, qint64 now_ms, QString* reason) const;

    Config _config;
    QHash<QString, qint64> _last_top_up;  // username -> ms
    QHash<QString, qint64> _last_daily;
    QHash<QString, DevReply> _answers;    // username + '\n' + key
};
