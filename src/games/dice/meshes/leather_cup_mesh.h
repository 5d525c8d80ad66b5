#pragma once

#include <QList>

#include "games/dice/meshes/mesh_piece.h"

// The meshes of the leather dice cup in LeatherCup's frame (closed base's
// centre at the origin, open mouth at HEIGHT): the shell, the felt lining,
// the rolled rim and two rings of stitches. Every call builds new meshes;
// scaling the whole by (s_r, s_h, s_r) gives a cup of mouth radius
// R_MOUTH * s_r and height HEIGHT * s_h.
class LeatherCupMesh {
public:
    LeatherCupMesh() = delete;

    static constexpr int SEGS = 40;
    static constexpr int STITCHES = 44;  // per ring
    static constexpr double STITCH_LEN = 0.09;
    static constexpr double STITCH_H = 0.03;
    static constexpr double STITCH_DEPTH = 0.025;
    static constexpr double STITCH_OUT = 0.012;

    // The heights of the two stitch rings, top first.
    static double stitch_y(int ring);
    // Shell, lining, rim, stitches, in that order.
    static QList<MeshPiece> cup();
};
