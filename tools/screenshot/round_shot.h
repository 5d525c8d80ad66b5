#pragma once

#include <QString>
#include <QtGlobal>

class Clock;
class Services;

// Any game screen in a live round against a local game server inside the
// tool: "rest" is betting with time left, "drawing" is `at_ms` after the
// round's result reached the screen, "banner" is after the result banner is
// up. Empty on success, else what went wrong.
QString round_shot(Services& services, Clock& clock, const QString& slug, const QString& moment, qint64 at_ms);
