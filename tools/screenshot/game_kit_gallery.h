#pragma once

#include "games/kit/round/coin_flight_state.h"
#include "ui/screen_base.h"

#include <QList>

#include <memory>

class CasinoStage;
class ChipButton;
class GullakBurst;
class GullakMeter;
class LastWinBox;
class ResultHistoryRow;
class ResultReveal;

// Every game-kit widget in its main states on one screen: what the
// screenshot tool renders to show the kit, and what the benchmarks draw.
// start() sets the animated states going; about BURST_PEAK_MS later the
// burst is at its busiest and every banner shows its state.
class GameKitGallery : public ScreenBase {
    Q_OBJECT
public:
    static constexpr int WIDTH = 1600;
    static constexpr int HEIGHT = 2560;
    static constexpr int BURST_PEAK_MS = 1900;

    explicit GameKitGallery(QWidget* parent = nullptr);

    void start();

    QList<ChipButton*> chip_buttons;
    QList<ResultHistoryRow*> strips;
    QList<ResultReveal*> banners;
    QList<GullakMeter*> meters;
    GullakBurst* burst = nullptr;
    CasinoStage* casino = nullptr;
    CasinoStage* hall = nullptr;
    LastWinBox* last_win = nullptr;
};
