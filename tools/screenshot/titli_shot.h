#pragma once

#include <QString>

class Clock;
class Services;

// The Titli Sorat screen at one moment of a round, played against a local
// game server inside the tool: "betting" (chips placed and staged),
// "revealing" (the chamber's show half way) or "win" (a winning bet settling
// on the landed symbol). Empty on success, else what went wrong.
QString titli_shot(Services& services, Clock& clock, const QString& moment);
