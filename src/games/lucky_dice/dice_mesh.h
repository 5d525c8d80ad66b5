#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>

#include <array>
#include <memory>

#include "games/dice/meshes/die_faces.h"

class Material;
class Mesh;

// The pip die of Lucky 3 Dice: one rounded cube of edge 1 and one material
// whose colour and normal atlases (value v in cell ((v - 1) mod 3,
// (v - 1) div 3)) are painted in code, with concave pips. Both are built on
// first use and shared by every die of the process. Face frames are those of
// Die3D, so the dice agree with the orientations the tables compute.
class DiceMesh {
public:
    DiceMesh() = delete;

    static constexpr double RADIUS = 0.16;
    static constexpr int CELL = 128;
    static constexpr int ATLAS_COLS = 3;
    static constexpr int ATLAS_ROWS = 2;
    // Grid values across a face of the doubled cube, crowded where the
    // rounding starts (1 - 2 RADIUS = 0.68).
    static constexpr std::array<double, 15> GRID{-1,  -0.985, -0.95, -0.9, -0.84, -0.6,  -0.3, 0,
                                                 0.3, 0.6,    0.84,  0.9,  0.95,  0.985, 1};
    static constexpr int TRIANGLES = 6 * 14 * 14 * 2;
    static constexpr double PIP_SPREAD = 0.82;  // of Die3D's pip grid
    static constexpr double PIP_R_ONE = 0.27;
    static constexpr double PIP_R = 0.17;
    static constexpr float NORMAL_STRENGTH = 1.4f;
    static constexpr float ROUGHNESS = 0.32f;
    static constexpr float SPECULAR = 0.6f;
    static constexpr unsigned GRAIN_SEED = 3;

    // Value v's face frame at index v - 1.
    static const DieFaceTable& faces();
    static constexpr QPoint _cell(int v) { return {(v - 1) % ATLAS_COLS, (v - 1) / ATLAS_COLS}; }
    // Pip centres of value v (1..6) in face coordinates (-1..1 along u and v).
    static QList<QPointF> pips(int v);
    static double pip_radius(int v) { return v == 1 ? PIP_R_ONE : PIP_R; }

    static std::shared_ptr<Mesh> mesh();
    static std::shared_ptr<Material> material();
    // Forgets both; the next call builds them anew.
    static void release();

    static std::shared_ptr<Mesh> _build_mesh();
    // The colour atlas, or the normal atlas (tangent space, y toward the
    // picture's top), 384 x 256.
    static QImage _atlas(bool normal_map);
};
