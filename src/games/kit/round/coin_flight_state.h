#pragma once

#include <QtGlobal>

// What one screen's payout coin flights share: the coins of all flights still
// in the air, and when a landing last made a sound. Screens hold it in a
// shared pointer so coins that outlive the screen's members stay safe.
struct CoinFlightState {
    int in_flight = 0;
    qint64 last_sound = 0;
};
