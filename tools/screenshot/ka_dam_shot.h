#pragma once

#include <QString>

class Clock;
class Services;

// The 10 Ka Dam screen at one moment of a round, played against a local game
// server inside the tool: "betting" (chips placed and staged), "reveal" (the
// banner flashing numbers on the table) or "win" (a winning bet settling on
// the revealed number). Empty on success, else what went wrong.
QString ka_dam_shot(Services& services, Clock& clock, const QString& moment);
