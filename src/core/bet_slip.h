#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The chips a player has staged and not yet sent, by spot id, in the order
// each spot was first staged. Belongs to the game screen; never stored.
class BetSlip : public QObject {
    Q_OBJECT
public:
    struct Row {
        QString spot;
        qint64 cents = 0;
        bool operator==(const Row&) const = default;
    };

    using QObject::QObject;

    // Empty text when staged, else the message to show (nothing changes).
    QString add(const QString& spot, qint64 cents, qint64 max_cents = 0);
    void subtract(const QString& spot, qint64 cents);
    void remove(const QString& spot);
    void clear();

    qint64 stake_for(const QString& spot) const { return _stakes.value(spot, 0); }
    qint64 total() const;
    bool is_empty() const { return _order.isEmpty(); }
    int count() const { return static_cast<int>(_order.size()); }
    QList<Row> entries() const;
    // Replaces the whole slip (repeat, double): duplicates summed at their
    // first row, empty spots and cents <= 0 skipped, no maximum.
    void load_entries(const QList<Row>& rows);
    QStringList below_minimum(qint64 min_cents) const;

signals:
    void changed();

private:
    QHash<QString, qint64> _stakes;
    QStringList _order;
};
