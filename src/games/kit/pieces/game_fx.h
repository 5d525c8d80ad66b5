#pragma once

#include "games/kit/round/coin_flight_state.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

class BalanceChip;
class QWidget;
class ResultHistoryRow;

// The two flights at the end of a round, on the calling screen's effects
// overlay: the drawn result flying into the history strip, and a payout
// flying as coins into the balance chip. With reduced motion neither flies.
class GameFx {
public:
    GameFx() = delete;

    static constexpr double RISE_S = 0.42;
    static constexpr double SETTLE_S = 0.12;
    static constexpr double DIVE_S = 0.55;
    static constexpr double RISE_SCALE = 1.55;
    static constexpr double SETTLE_SCALE = 1.4;
    static constexpr double DIVE_LIFT = 120.0;
    // The dive's turn is over within this share of the dive, so the token
    // comes down to the strip upright instead of upside down.
    static constexpr double DIVE_TURN_SHARE = 1.0 / 3.0;

    static constexpr int MAX_COINS = 14;
    static constexpr int MIN_COINS = 4;
    static constexpr int COIN_PX = 34;
    static constexpr double COIN_STAGGER_S = 0.055;
    static constexpr double COIN_FADE_S = 0.08;
    static constexpr double COIN_FLY_MIN_S = 0.6;
    static constexpr double COIN_FLY_MAX_S = 0.85;
    static constexpr qint64 COIN_SOUND_GAP_MS = 45;

    // Flies ball (owned from here on; always freed) from `from` up to `mid`
    // and into the strip's first slot, then lets the strip show key's result.
    // Points are in the window's coordinates. Returns at once.
    static void fly_to_history(QWidget* overlay, QWidget* ball, QPointF from, QPointF mid, ResultHistoryRow* history,
                               const QString& key, const QString& land_sound = QStringLiteral("chip_land"));
    // How many coins a payout flight launches now.
    static int coin_count();
    // What each of k coins carries: an even share, the last one the rest too.
    static QList<qint64> coin_shares(qint64 payout_cents, int k);
    // Launches one payout's coins towards the balance chip; returns how many
    // flew (0: the chip was released at once). Returns at once.
    static int fly_coins(QWidget* overlay, BalanceChip* balance, QPointF start, qint64 payout_cents,
                         const std::shared_ptr<CoinFlightState>& state);

    // Diagnostic counters.
    static inline int result_flights = 0;
    static inline int coins_flown = 0;
};
