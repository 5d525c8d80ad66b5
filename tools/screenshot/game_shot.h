#pragma once

#include <QString>

class Clock;
class Services;

// A number game at one moment of a round, played against a local game
// server inside the tool: "betting" (chips placed and staged), "spinning"
// (the draw running), "landing" (the view landing the drawn number), "seated"
// (just landed) or "win" (a winning bet settling). Empty on success,
// else what went wrong.
QString game_shot(Services& services, Clock& clock, const QString& slug, const QString& moment);
