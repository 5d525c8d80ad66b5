#pragma once

#include "core/api_result.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

// Every allowed game's gullak for either edition: the game list, then each
// game's status in one pass, all asked at once or one after another; passes
// never overlap.
class GullakBoard : public QObject {
    Q_OBJECT
public:
    explicit GullakBoard(QObject* parent = nullptr);

    // One status request in flight at a time instead of all at once.
    bool one_at_a_time = false;

    QCoro::Task<> load();
    // Keeps the allowed games of lobby rows.
    void set_rows(const QList<QVariantMap>& rows);
    // One pass over the games; a pass asked during one is dropped.
    void refresh();

    const QList<QVariantMap>& rows() const { return _rows; }
    QStringList slugs() const;
    bool busy() const { return _busy; }

signals:
    void rows_changed();
    void load_failed(const QString& message);
    void status_arrived(const QString& slug, const QJsonObject& status);

private:
    QCoro::Task<> _fetch(QString slug);
    QCoro::Task<> _fetch_in_turn(QStringList slugs);
    // Whether the status was asked and the board still stands.
    QCoro::Task<bool> _ask(QString slug);

    QList<QVariantMap> _rows;
    bool _busy = false;
    int _pending = 0;
};
