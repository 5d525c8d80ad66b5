#pragma once

#include <QPoint>

#include <memory>

#include "games/dice/meshes/die_faces.h"
#include "games/dice/meshes/die_mesh.h"

// A dice-bowl game's symbol die over the face table D::FACES (face i shows
// symbol i): the orientations it implies, its atlas cells and its mesh. The
// game's die class derives from this with itself as D and holds FACES.
template <class D>
class SymbolDieOf {
public:
    static constexpr double RADIUS = 0.2;
    static constexpr int CELL = 320;
    static constexpr int COLS = 3;
    static constexpr Vec3 UP = DieFaces::UP;

    static Mat3 basis_for(int i, double yaw = 0.0) { return DieFaces::basis_for(D::FACES, i, yaw); }
    static int top_symbol(const Mat3& b) { return DieFaces::top_symbol(D::FACES, b); }
    static int facing_symbol(const Mat3& b, const Vec3& dir) { return DieFaces::facing_symbol(D::FACES, b, dir); }
    // The atlas cell (column, row) of face i.
    static constexpr QPoint cell_of(int i) { return {i % COLS, i / COLS}; }
    // The rounded die of FACES (edge 1, centred), built once and shared by every die.
    static std::shared_ptr<Mesh> mesh() { return DieMesh::mesh_for(D::FACES); }
};
