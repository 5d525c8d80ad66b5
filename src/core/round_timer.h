#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// One-shot events of the round being followed: the countdown seconds before
// betting closes, the close and the end. Each is raised at most once per
// round, and a moment that passed before it was seen is never raised late.
class RoundTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A second is announced only within this long after it began.
    static constexpr qint64 COUNTDOWN_GRACE_MS = 600;

    int countdown_from = 5;
    QString uuid;
    qint64 starts_ms = -1;
    qint64 closes_ms = -1;
    qint64 ends_ms = -1;

    // Follows the round (same uuid: the marks stay, the times are replaced),
    // then ticks once at now_ms.
    void set_round(const QString& round_uuid, qint64 starts, qint64 closes, qint64 ends, qint64 now_ms);
    void clear();
    // Raises what is due at server time now_ms.
    void tick(qint64 now_ms);

signals:
    void countdown(const QString& uuid, int seconds);
    void closed(const QString& uuid);
    void ended(const QString& uuid);

private:
    QSet<int> _countdown_marks;
    bool _closed_mark = false;
    bool _ended_mark = false;
};
