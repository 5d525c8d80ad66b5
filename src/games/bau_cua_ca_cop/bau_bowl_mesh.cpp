/*
 * Builds the bowl and plate as lists of named pieces from BauBowl's measures. _bowl_r() gives the
 * wall's curve, _bowl_profile() samples it into an outline, and bowl() spins that outline into
 * shells and uses the same curve to seat the band and dots on the wall.
 */
#include "games/bau_cua_ca_cop/bau_bowl_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/dice/meshes/stage_meshes.h"

double BauBowlMesh::_bowl_r(double y) {
    using B = BauBowl;
    // The clamp gives heights below the foot the wall's lowest radius and keeps a negative base
    // out of pow(), which would yield NaN. Half-way up, y = 0.595 gives t = 0.5 and a radius of
    // about 1.12.
    const double t = std::clamp((y - B::FOOT_H) / (B::HEIGHT - B::FOOT_H), 0.0, 1.0);
    const double foot = 1.12 * B::R_FOOT;
    return foot + (B::R_MOUTH - foot) * std::pow(std::sin(t * std::numbers::pi / 2), 0.8);
}

QList<QPointF> BauBowlMesh::_bowl_profile(double inset) {
    using B = BauBowl;
    QList<QPointF> out;
    if (inset <= 0)
        out = {{0, 0}, {B::R_FOOT, 0}, {B::R_FOOT, B::FOOT_H}};
    else
        out = {{0, B::FOOT_H + inset}};
    for (int k = 0; k < PROFILE_SAMPLES; ++k) {
        // k + 1 skips the foot's height and makes the last sample land on HEIGHT. The steps are
        // 0.065, so the first is 0.205, which the inside profile raises to its floor at 0.21.
        const double y = B::FOOT_H + (B::HEIGHT - B::FOOT_H) * (k + 1) / PROFILE_SAMPLES;
        // Raised to the floor so the inside never dips below it.
        out.append({_bowl_r(y) - inset, std::max(y, B::FOOT_H + inset)});
    }
    return out;
}

QList<MeshPiece> BauBowlMesh::bowl() {
    using B = BauBowl;
    QList<QPointF> inside = _bowl_profile(B::WALL);
    std::reverse(inside.begin(), inside.end());  // mouth first, so the lining faces into the bowl
    QList<Vec3> dots;
    QList<double> none;
    // The extra 0.01 is less than DOT_R, so the dots sit partly sunk in the wall.
    const double dot_y = 0.55 * B::HEIGHT, dot_r = _bowl_r(dot_y) + 0.01;
    for (int k = 0; k < DOTS; ++k) {
        const double a = 2 * std::numbers::pi * k / DOTS;
        dots.append({std::cos(a) * dot_r, dot_y, std::sin(a) * dot_r});
    }
    const double band_y = B::HEIGHT - 0.2;
    // The shells are separate surfaces ending at radii 1.28 and 1.21; the mouth rim, centred
    // between them at 1.245, covers the gap.
    return {
        {"outer shell", "lacquer", StageMeshes::_lathe(_bowl_profile(0), SEGS), {}, true},
        {"inner shell", "inside", StageMeshes::_lathe(inside, SEGS), {}, true},
        {"mouth rim", "gold", StageMeshes::_tube_ring(B::R_MOUTH - B::WALL / 2, 0.7 * B::WALL, B::HEIGHT, SEGS, 8), {},
         true},
        {"band", "gold", StageMeshes::_tube_ring(_bowl_r(band_y) + 0.012, 0.03, band_y, SEGS, 8), {}, true},
        {"foot ring", "gold", StageMeshes::_tube_ring(B::R_FOOT, 0.035, 0.55 * B::FOOT_H, SEGS, 8), {}, true},
        {"dots", "gold", Mesh::sphere(float(DOT_R), DOT_SEGS, DOT_RINGS), StageMeshes::instances(dots), false},
    };
}

QList<MeshPiece> BauBowlMesh::plate() {
    using B = BauBowl;
    // The flat top lies at PLATE_H, the height at which bowl_on() sets the mouth.
    const QList<QPointF> body{{0, 0}, {0.72 * B::R_PLATE, 0}, {B::R_PLATE, 0.6 * B::PLATE_H}, {B::R_PLATE, B::PLATE_H},
                              {0, B::PLATE_H}};
    return {
        {"body", "porcelain", StageMeshes::_lathe(body, SEGS), {}, true},
        {"rim", "gold", StageMeshes::_tube_ring(B::R_PLATE, 0.04, B::PLATE_H, SEGS, 6), {}, true},
        {"line", "red", StageMeshes::_tube_ring(0.86 * B::R_PLATE, 0.014, B::PLATE_H, SEGS, 4), {}, true},
    };
}
