#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The free-points offers (the daily bonus and the low-balance top-up) as
// both editions show them, and their claim.
class FreePoints {
public:
    FreePoints() = delete;

    static inline const QString DAILY = QStringLiteral("daily");
    static inline const QString LOW_BALANCE = QStringLiteral("low_balance");

    struct Offer {
        QString kind;
        bool eligible = false;
        qint64 amount_cents = 0;
        // The low-balance line; 0 for the daily bonus.
        qint64 below_cents = 0;
        QString reason;
        // When it may be claimed again, -1 when not said.
        qint64 next_ms = -1;
    };
    // The offers switched on in a free-points status, the daily bonus first.
    static QList<Offer> offers(const QJsonObject& status);
    // The offers of the wallet's latest status.
    static QList<Offer> current();

    struct Outcome {
        bool ok = false;
        // A claim of that kind was already running: nothing was sent.
        bool skipped = false;
        // What to tell the player on a failure.
        QString error;
    };
    // One claim per kind at a time; the wallet refreshes the balance and
    // the offers after it.
    static QCoro::Task<Outcome> claim(QString kind);
    static bool claiming(const QString& kind);
};
