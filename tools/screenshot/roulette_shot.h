#pragma once

#include <QString>

class Clock;
class Services;

// Either roulette game at MOMENT betting (chips staged on several kinds of
// spot), spinning (betting closed, the ball on its track), landing (the ball
// hopping toward its pocket) or landed (seated, winners lit). Empty on success.
QString roulette_shot(Services& services, Clock& clock, const QString& slug, const QString& moment);
