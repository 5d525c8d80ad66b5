#pragma once

#include <QByteArray>
#include <QString>

// A fault that tests switch on for one route. The route is a method ("*" for
// any) and a path below "/api/v1" in which "*" stands for one segment
// ("/games/*/bets"). A fault fires either before the server acts (the request
// is then not carried out, except by a plain delay) or after it (the request
// is carried out, only its answer is disturbed).
struct DevFault {
    enum class Kind {
        Delay,    // answer normally, but only after delay_ms
        Drop,     // close the connection without an answer (after delay_ms)
        Replace,  // answer with status/body/content_type instead (after delay_ms)
    };
    enum class When { BeforeActing, AfterActing };

    QString method = "*";
    QString path;
    Kind kind = Kind::Delay;
    When when = When::BeforeActing;
    qint64 delay_ms = 0;  // measured on the server's Clock
    int status = 503;
    QByteArray body;
    QByteArray content_type = "application/json";
    bool sticky = false;  // false: fires once, then is gone

    static DevFault delay(const QString& method, const QString& path, qint64 ms,
                          When when = When::BeforeActing);
    static DevFault drop(const QString& method, const QString& path,
                         When when = When::BeforeActing);
    static DevFault replace(const QString& method, const QString& path, int status,
                            const QByteArray& body,
                            const QByteArray& content_type = "application/json",
                            When when = When::BeforeActing);
    DevFault& make_sticky() {
        sticky = true;
        return *this;
    }
};
