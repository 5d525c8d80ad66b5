/*
 * Builds the cup's drawable parts from LeatherCup's dimensions, handing radius and height profiles
 * to the lathe and tube builders of StageMeshes. The stitches are one small box with a transform
 * per stitch, so cup() works out only their centres and yaws.
 */
#include "games/dice/meshes/leather_cup_mesh.h"

#include <cmath>
#include <numbers>

#include "games/dice/meshes/leather_cup.h"
#include "games/dice/meshes/stage_meshes.h"

double LeatherCupMesh::stitch_y(int ring) {
    return ring == 0 ? LeatherCup::HEIGHT - 0.2 : 0.16;
}

QList<MeshPiece> LeatherCupMesh::cup() {
    using C = LeatherCup;
    const QList<QPointF> shell{{0, 0}, {C::R_BASE, 0}, {C::R_MOUTH, C::HEIGHT}};
    // Runs from the mouth down the inside and in along the floor, so the lathe's normals face into
    // the cup.
    const QList<QPointF> lining{{C::R_MOUTH - C::WALL, C::HEIGHT}, {C::R_BASE - C::WALL, C::WALL}, {0, C::WALL}};
    QList<Vec3> centres;
    QList<double> yaws;
    for (int ring = 0; ring < 2; ++ring) {
        const double y = stitch_y(ring);
        // The shell's radius at height y plus the stand-off; the top ring gets 0.84 + 0.2 * 0.8 +
        // 0.012 = 1.012.
        const double r = C::R_BASE + (C::R_MOUTH - C::R_BASE) * y / C::HEIGHT + STITCH_OUT;
        for (int k = 0; k < STITCHES; ++k) {
            const double a = 360.0 * k / STITCHES;
            const double rad = a * std::numbers::pi / 180;
            centres.append({std::cos(rad) * r, y, std::sin(rad) * r});
            // The long side runs along the circle, the thin side points outward.
            yaws.append(90.0 - a);
        }
    }
    return {
        {"shell", "leather", StageMeshes::_lathe(shell, SEGS), {}, true},
        {"lining", "felt", StageMeshes::_lathe(lining, SEGS), {}, true},
        {"rim", "leather", StageMeshes::_tube_ring(C::R_MOUTH - C::WALL / 2, 0.75 * C::WALL, C::HEIGHT, SEGS, 8), {},
         true},
        {"stitches", "tan", Mesh::box(QVector3D(float(STITCH_LEN), float(STITCH_H), float(STITCH_DEPTH))),
         StageMeshes::instances(centres, yaws), false},
    };
}
