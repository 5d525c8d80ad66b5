#pragma once

#include "games/dice/stage/die_atlas.h"

// Bau Cua Ca Cop's die face atlas: the face art on ivory cells with a thin
// gold frame, the picture the die material samples.
class BauDieAtlas {
public:
    BauDieAtlas() = delete;

    static inline const QColor IVORY = QColor::fromRgbF(0.97f, 0.94f, 0.86f);
    static inline const DieAtlas::Style STYLE{IVORY, 0.04, 0.1, true, 0.12};

    // Paints the atlas on a canvas of DieAtlas::SIZE (960 x 640) pixels.
    static void paint(QPainter& p);
    static QImage image();
};
