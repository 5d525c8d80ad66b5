#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

// Keeps a game's gullak on screen and reports a distribution of its pot
// once per device and game, and only when it happened in a round whose
// result this screen showed.
class GullakFollower : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 GULLAK_EVERY_MS = 20000;
    static constexpr qint64 GULLAK_FIRST_TICK = -20000;
    static constexpr double GULLAK_RECHECK_SECONDS = 3.5;

    // What the follower asks of its screen, and what it reports back. A
    // report may end the screen, and the follower with it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual QString slug() const = 0;
        virtual bool closed() const = 0;
        virtual bool live() const = 0;
        virtual qint64 ticks() const = 0;
        virtual void gullak_status(const QJsonObject& status) = 0;
        virtual void gullak_reward(const QJsonObject& payload) = 0;
    };

    explicit GullakFollower(Host& host, QObject* parent = nullptr);

    // The status is due again GULLAK_EVERY_MS after the last request.
    bool status_due() const { return _host.ticks() - _last_tick >= GULLAK_EVERY_MS; }
    QCoro::Task<> refresh_status();
    // The latest distribution, at once; the later one 3.5 s on.
    QCoro::Task<> check_reward();
    void check_reward_later();
    // The round's result arrived here: its distribution may be reported.
    void observe(const QString& round_uuid) { _observed.insert(round_uuid); }
    QString seen_key() const { return QStringLiteral("gullak_seen_") + _host.slug(); }

private:
    Host& _host;
    qint64 _last_tick = GULLAK_FIRST_TICK;
    QSet<QString> _observed;
};
