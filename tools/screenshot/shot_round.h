#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

class Clock;
class DevServer;
class NumberGameScreen;
class Services;

// A number game screen in a round with time left to bet, played against a
// local game server inside the tool, with the demo player signed in and a
// few rounds already drawn so the history strip has balls. The server lives
// as long as the process: pictures are taken after the shot returns.
class ShotRound {
public:
    ShotRound(Services& services, Clock& clock) : _services(services), _clock(clock) {}

    // Not 0: the local server draws its rounds' seeds from this, so shots of
    // one moment taken apart (two window sizes) show the same round.
    static inline quint64 server_seed = 0;

    // Starts the server, signs in and opens `slug`. Empty on success.
    QString open(const QString& slug);
    // Stages `numbers` with `chip` and places them. Empty on success.
    QString place(const QList<int>& numbers, qint64 chip);

    NumberGameScreen* screen() const { return _screen; }
    // The local game server the screen plays against (null before open()).
    DevServer* dev_server() const;
    // The number the current round will draw, from the server's own seeds; 0 if unknown.
    int next_draw() const;

    void spin();
    bool spin_until(const std::function<bool()>& pred, qint64 max_ms);
    void wait(qint64 ms) { spin_until([] { return false; }, ms); }

private:
    Services& _services;
    Clock& _clock;
    QString _slug;
    QPointer<NumberGameScreen> _screen;
};
