#pragma once

#include <QPoint>
#include <QRectF>

#include <array>
#include <memory>
#include <span>

#include "engine/gl/mesh.h"
#include "games/dice/meshes/die_faces.h"

// The rounded symbol die of edge 1 centred on its origin, for any face table:
// flat faces, edges and corners rounded to RADIUS, face i mapped onto cell
// cell_of(i) of a 3 x 2 atlas (art right along the face's u axis, down along
// v). One surface with normals, texture coordinates and tangents.
class DieMesh {
public:
    DieMesh() = delete;

    static constexpr double RADIUS = 0.2;
    static constexpr int COLS = 3;
    static constexpr int ROWS = 2;
    // Grid values across a face of the doubled cube [-1, 1], crowded toward
    // the edges where the rounding is.
    static constexpr std::array<double, 17> GRID{-1,   -0.99, -0.96, -0.91, -0.84, -0.76, -0.6, -0.3, 0,
                                                 0.3,  0.6,   0.76,  0.84,  0.91,  0.96,  0.99, 1};
    static constexpr int SQUARES = int(GRID.size()) - 1;
    static constexpr int TRIANGLES = 6 * SQUARES * SQUARES * 2;

    static constexpr QPoint cell_of(int i) { return {i % COLS, i / COLS}; }
    // The texture rectangle (0..1) that face i fills, whatever the atlas's pixel size.
    static QRectF cell_uv(int i);

    // A new mesh of the table.
    static std::shared_ptr<Mesh> build(const DieFaceTable& table) { return build(table, RADIUS, GRID); }
    // The same die rounded to radius over another grid of [-1, 1] (its ends -1 and 1).
    static std::shared_ptr<Mesh> build(const DieFaceTable& table, double radius, std::span<const double> grid);
    // The kept mesh of a table: built on the first call for its contents, the
    // same object for every later call with equal contents.
    static std::shared_ptr<Mesh> mesh_for(const DieFaceTable& table);
};
