#pragma once

#include <QPoint>

#include "games/shared/die_faces.h"
#include "games/shared/die_mesh.h"

// The symbol die: its face table (face i shows symbol i) and the
// orientations it implies. The mesh, atlas and material join it with the 3D
// stage.
class BauDieMesh {
public:
    static constexpr double RADIUS = 0.2;
    static constexpr int CELL = 320;
    static constexpr int COLS = 3;
    static constexpr Vec3 UP = DieFaces::UP;
    static constexpr DieFaceTable FACES{
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
     {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
     {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
     {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
     {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};

    static Mat3 basis_for(int i, double yaw = 0.0) { return DieFaces::basis_for(FACES, i, yaw); }
    static int top_symbol(const Mat3& b) { return DieFaces::top_symbol(FACES, b); }
    static int facing_symbol(const Mat3& b, const Vec3& dir) { return DieFaces::facing_symbol(FACES, b, dir); }
    // The atlas cell (column, row) of face i.
    static constexpr QPoint cell_of(int i) { return {i % COLS, i / COLS}; }
    // The rounded die of FACES (edge 1, centred), built once and shared by every die.
    static std::shared_ptr<Mesh> mesh() { return DieMesh::mesh_for(FACES); }
};
