#pragma once

#include <QString>

class Clock;
class Services;

// The Duziv Uver 12 screen at one moment of a round, played against a local
// game server inside the tool: "betting" (a card, a suit and a rank staged
// over placed bets), "spinning" (the wheel in its spin), "landing" (half way
// into the landing) or "win" (a winning card bet settling on the landed
// card). Empty on success, else what went wrong.
QString lucky_card_shot(Services& services, Clock& clock, const QString& moment);
