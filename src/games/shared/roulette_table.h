#pragma once

#include <QFont>

// The roulette betting table. For now the shared serif face that many game
// views print numbers and headers in; the table itself comes with roulette.
class RouletteTable {
public:
    // Built on first call, the same font for the life of the process.
    static const QFont& serif_font();
};
