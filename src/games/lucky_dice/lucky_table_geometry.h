#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

#include "games/dice/motion/xform.h"

// The one geometry the Lucky 3 Dice table view and its 3D stage share: the
// table's design space (1600 x 780 units, x right, y toward the player) and
// its rectangles, the world space (one unit = a die's edge, y up, z toward
// the player) with the mapping between them, the jar and platform the stage
// builds, the dice's rest spots and the two leaning boards. Fixed values.
class LuckyTableGeometry {
public:
    LuckyTableGeometry() = delete;

    // Design space.
    static constexpr QSizeF TABLE_SIZE{1600, 780};
    static constexpr QRectF FELT_D{42, 42, 1516, 696};
    static constexpr QRectF EVEN_ROW{70, 434, 1460, 132};
    static constexpr QRectF TOTAL_ROW{70, 580, 1460, 150};
    static constexpr QRectF LOGO{76, 84, 340, 280};
    static constexpr QRectF PLAQUE{1184, 96, 340, 260};
    // The design point at the world origin, where the jar stands.
    static constexpr QPointF ARENA_C{800, 228};
    static constexpr std::array<const char*, 4> EVEN_ORDER{"small", "odd", "even", "big"};

    // Design units per world unit.
    static constexpr double PPU = 56;

    // World constants.
    static constexpr double FELT_Y = -0.55;
    static constexpr Vec3 DOME_C{0, 0, -0.15};  // the jar's floor, on the platform's top
    static constexpr double BASE_R = 2.85;
    static constexpr double BASE_T = 0.55;  // from the felt up to the floor
    static constexpr double DOME_R = 2.4;
    static constexpr double DOME_H = 3.3;
    static constexpr double LID_H = 1.25;
    static constexpr std::array<Vec3, 3> REST{{{-1.3, 0.5, -0.3}, {0, 0.5, 0.25}, {1.3, 0.5, -0.35}}};

    // The leaning boards: width and height in world units, backward lean from the vertical in radians.
    static constexpr QSizeF BOARD_SIZE{5.6, 3.7};
    static constexpr double BOARD_LEAN = 0.42;
    // The board's bottom edge midpoint, from the footprint centre on the felt.
    static constexpr double BOARD_FOOT_RISE = 0.22;
    static constexpr double BOARD_FOOT_DZ = 1.1;

    // A design point to the world at height y.
    static constexpr Vec3 d2w(const QPointF& d, double y = FELT_Y) {
        return {(d.x() - ARENA_C.x()) / PPU, y, (d.y() - ARENA_C.y()) / PPU};
    }
    // The felt in the world's x-z plane: x, y of the rectangle are world x, z.
    static constexpr QRectF felt_world_rect() {
        const Vec3 c = d2w(FELT_D.topLeft());
        return {c.x, c.z, FELT_D.width() / PPU, FELT_D.height() / PPU};
    }
    // Board i (0 the logo board on LOGO, 1 the result board on PLAQUE): its
    // rotation (the face in the local x-y plane, leaning back) and its centre.
    static Xform board_transform(int i);
};
