#pragma once

#include <QList>
#include <QPointF>

#include "games/dice/meshes/mesh_piece.h"

// The meshes of Bau Cua Ca Cop's shaker, modelled upright and at rest in
// BauBowl's frames: the lacquered bowl (foot on y = 0, open mouth at HEIGHT)
// with its gold rings and dots, and the porcelain plate (bottom on y = 0).
// The choreography's transforms turn and move them.
class BauBowlMesh {
public:
    BauBowlMesh() = delete;

    static constexpr int SEGS = 44;
    static constexpr int PROFILE_SAMPLES = 14;
    static constexpr int DOTS = 36;
    static constexpr double DOT_R = 0.035;
    static constexpr int DOT_SEGS = 6;
    static constexpr int DOT_RINGS = 3;

    // The bowl's outside radius at height y.
    static double _bowl_r(double y);
    // The outside profile (inset <= 0: bottom disc, foot, wall) or the inside
    // one (inset > 0: from the flat floor up the wall), as (radius, height).
    static QList<QPointF> _bowl_profile(double inset);

    // Outer shell, inner shell, mouth rim, band, foot ring, dots, in that order.
    static QList<MeshPiece> bowl();
    // Body, rim, line.
    static QList<MeshPiece> plate();
};
