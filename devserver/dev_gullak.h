#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One game's community pot. Every stake adds a share to the pool; once the
// pool reaches its threshold it is armed and bursts at the next drawn round
// that has players, split equally among them.
class DevGullak {
public:
    struct Distribution {
        QString round_uuid;
        int round_number = 0;
        qint64 distributed_ms = 0;
        qint64 total_cents = 0;           // what was shared out
        QList<QPair<QString, qint64>> shares;  // player -> cents
    };

    DevGullak(bool enabled, qint64 threshold_cents, int contribution_bp);

    bool enabled() const { return _enabled; }
    bool armed() const { return _enabled && pool_cents() >= _threshold_cents; }
    qint64 pool_cents() const { return _pool_units / UNITS_PER_CENT; }
    qint64 threshold_cents() const { return _threshold_cents; }

    void contribute(qint64 stake_cents);
    void fill(qint64 cents);
    // When armed and there are players, shares the pool out (whole cents; what
    // does not divide stays in the pool) and returns the distribution.
    std::optional<Distribution> burst(const QString& round_uuid, int round_number,
                                      const QStringList& players, qint64 now_ms);

    QJsonObject status_json() const;
    const Distribution* latest() const { return _history.isEmpty() ? nullptr : &_history.last(); }
    const QList<Distribution>& history() const { return _history; }
    // The latest distribution as the app reads it, with the caller's share.
    static QJsonObject distribution_json(const Distribution& d, const QString& username);

private:
    // Contributions are kept in 1/10000 of a cent so small stakes still count.
    static constexpr qint64 UNITS_PER_CENT = 10000;
    bool _enabled;
    qint64 _threshold_cents;
    int _contribution_bp;
    qint64 _pool_units = 0;
    QList<Distribution> _history;
};
