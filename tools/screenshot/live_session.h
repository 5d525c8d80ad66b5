#pragma once

#include <QString>

#include <memory>

class Clock;
class DevServer;
class Services;

// A local game server inside the screenshot tool, with the app signed in to
// a demo player who has played a little: bets won, lost and still open, a
// claimed daily bonus, a gullak reward and pots at several fills. The
// account screens then show real answers.
class LiveSession {
public:
    explicit LiveSession(Clock& clock);
    ~LiveSession();

    // Empty on success, else what went wrong.
    QString start(Services& services);
    // Runs frames and the event loop (the server shares this thread).
    void pump(int frames);

private:
    QString _bet(const QString& slug, int number, const QString& amount);
    void _advance(qint64 ms);

    Clock& _clock;
    std::unique_ptr<DevServer> _server;
    QString _token;
    int _keys = 0;
};
