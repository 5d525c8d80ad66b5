#pragma once

#include "games/dice/stage/die_atlas.h"

// Jhandi Munda's die face atlas: the active symbol set's faces, drawn at
// full detail on plain ivory cells, the picture the die material samples.
class JhandiDieAtlas {
public:
    JhandiDieAtlas() = delete;

    static inline const QColor IVORY = QColor::fromRgbF(0.97f, 0.94f, 0.87f);
    static inline const DieAtlas::Style STYLE{IVORY, 0.035, 0.12, false, 0.13};

    // Paints the atlas on a canvas of DieAtlas::SIZE (960 x 640) pixels.
    static void paint(QPainter& p);
    static QImage image();
};
