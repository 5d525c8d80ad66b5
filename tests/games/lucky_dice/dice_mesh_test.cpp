/*
 * Checks the die's geometry, its painted atlas and the fit between them. The mesh must be a
 * rounded cube wound outward, and its texture coordinates must place each face in the atlas cell
 * that _cell gives for its value. The orientations from LuckyStage are then applied to the same
 * vertices to see that the asked value really ends on top. Colour and normal images are sampled in
 * face coordinates from -1 to 1, the same ones the pips use. Mesh and material are shared by all
 * callers until release.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/texture.h"
#include "games/dice/meshes/mesh_expect.h"
#include "games/dice/meshes/stage_meshes.h"
#include "games/lucky_dice/dice_mesh.h"
#include "games/lucky_dice/lucky_stage.h"

namespace {

// Half the size of the inner box: rounding the cube means going RADIUS outward from this box.
constexpr float INNER = 0.5f - float(DiceMesh::RADIUS);

// The atlas pixel of value v's face point (s, t) in face coordinates.
QColor atlas_at(const QImage& img, int v, double s, double t) {
    // Maps -1..1 to the pixels of one cell. With cells of 128 pixels, s = 0 gives 64, while s = 1
    // gives 128 and is clamped to 127, so the far edge does not read the neighbouring cell.
    const QPoint c = DiceMesh::_cell(v);
    const int x = std::clamp(int((s + 1) / 2 * DiceMesh::CELL), 0, DiceMesh::CELL - 1);
    const int y = std::clamp(int((t + 1) / 2 * DiceMesh::CELL), 0, DiceMesh::CELL - 1);
    return img.pixelColor(c.x() * DiceMesh::CELL + x, c.y() * DiceMesh::CELL + y);
}

}  // namespace

TEST(DiceMesh, RoundedCubeOfEdgeOneWoundOutwardWithTangents) {
    const auto mesh = DiceMesh::mesh();
    ASSERT_EQ(mesh->surface_count(), 1);
    EXPECT_EQ(mesh->triangle_count(), 2352);
    EXPECT_TRUE(vectors_near(mesh->bounds_min(), {-0.5f, -0.5f, -0.5f}));
    EXPECT_TRUE(vectors_near(mesh->bounds_max(), {0.5f, 0.5f, 0.5f}));
    const WindingCount w = winding_of(*mesh, 1e-12f);
    EXPECT_EQ(w.wrong, 0);
    EXPECT_EQ(w.flat, 0);
    // Every vertex lies RADIUS out from the inner box along its exact normal.
    const RoundedBoxCheck box = rounded_box_check(*mesh, float(DiceMesh::RADIUS));
    EXPECT_EQ(box.off_surface, 0);
    EXPECT_EQ(box.bad_tangents, 0);
    // The farthest vertex lies on a corner's diagonal: the inner box's corner plus RADIUS, which
    // is nearer than a sharp cube's corner.
    EXPECT_NEAR(box.farthest, INNER * std::sqrt(3.0f) + float(DiceMesh::RADIUS), 1e-5f);
}

TEST(DiceMesh, FacesSitInTheirAtlasCellsReadingAlongTheirAxes) {
    // value, normal, u axis (picture's right): 1 up, 6 down, 2 toward the player, 5 away, 3 right, 4 left.
    struct Face {
        int v;
        QVector3D n, u;
    };
    const Face faces[] = {{1, {0, 1, 0}, {1, 0, 0}},  {6, {0, -1, 0}, {1, 0, 0}}, {2, {0, 0, 1}, {1, 0, 0}},
                          {5, {0, 0, -1}, {-1, 0, 0}}, {3, {1, 0, 0}, {0, 0, -1}}, {4, {-1, 0, 0}, {0, 0, 1}}};
    // The reference outlives the temporary pointer because DiceMesh keeps the mesh until release
    // is called.
    const Mesh::Surface& s = DiceMesh::mesh()->surface(0);
    for (const Face& f : faces) {
        SCOPED_TRACE(f.v);
        // For the 1, u = +x and n = +y give +z, so the picture's lower edge points toward the
        // player.
        const QVector3D v_axis = QVector3D::crossProduct(f.u, f.n);  // the picture's down
        const QPoint cell = DiceMesh::_cell(f.v);
        const QVector2D centre((cell.x() + 0.5f) / 3, (cell.y() + 0.5f) / 2);
        int flat = 0;
        for (size_t i = 0; i < s.positions.size(); ++i) {
            // Keeps only vertices of the flat part; those on rounded edges and corners have tilted
            // normals and follow no simple rule here.
            if ((s.normals[i] - f.n).length() > 1e-6f) continue;
            ++flat;
            // On the flat part the picture runs right along u and down along v.
            const QVector3D p = s.positions[i];
            // One edge length spans one cell, a third of the atlas wide and half of it high. A
            // point 0.5 along u is therefore 1/6 right of the centre.
            const QVector2D expect = centre + QVector2D(QVector3D::dotProduct(p, f.u) / 3,
                                                        QVector3D::dotProduct(p, v_axis) / 2);
            ASSERT_NEAR(s.uvs[i].x(), expect.x(), 1e-5f);
            ASSERT_NEAR(s.uvs[i].y(), expect.y(), 1e-5f);
        }
        EXPECT_GT(flat, 0);
    }
    EXPECT_EQ(DiceMesh::_cell(1), QPoint(0, 0));
    EXPECT_EQ(DiceMesh::_cell(3), QPoint(2, 0));
    EXPECT_EQ(DiceMesh::_cell(4), QPoint(0, 1));
    EXPECT_EQ(DiceMesh::_cell(6), QPoint(2, 1));
}

TEST(DiceMesh, TheOrientationForAValueShowsItsCellOnTop) {
    const Mesh::Surface& s = DiceMesh::mesh()->surface(0);
    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        const Mat3 r = LuckyStage::basis_for(v, 0.6);
        EXPECT_EQ(LuckyStage::top_value(r), v);
        const QPoint top = DiceMesh::_cell(v), bottom = DiceMesh::_cell(7 - v);
        int up = 0, down = 0;
        for (size_t i = 0; i < s.positions.size(); ++i) {
            const Vec3 n = r * Vec3{s.normals[i].x(), s.normals[i].y(), s.normals[i].z()};
            // The small subtraction keeps a coordinate on a cell's far border in that cell: u =
            // 1/3 would otherwise give column 1 instead of 0. At u = 0 the cast truncates toward
            // zero and still gives 0.
            const QPoint cell(int(s.uvs[i].x() * 3 - 1e-4), int(s.uvs[i].y() * 2 - 1e-4));
            // A vertex from a wrong cell costs 1000, so the correct ones cannot hide it and the
            // sum ends below zero.
            if (n.y > 0.9999) up += cell == top ? 1 : -1000;
            if (n.y < -0.9999) down += cell == bottom ? 1 : -1000;
        }
        EXPECT_GT(up, 0);
        EXPECT_GT(down, 0);
    }
    EXPECT_EQ(LuckyStage::top_value(Mat3{}), 1);
    EXPECT_EQ(LuckyStage::top_value(Mat3::rx(std::numbers::pi)), 6);
    // The basis is also scaled by 0.8: top_value has to work for a shrunken die too.
    EXPECT_EQ(LuckyStage::top_value(Mat3::rx(-std::numbers::pi / 2) * 0.8), 2);
}

TEST(DiceMesh, BuiltOnceUntilReleased) {
    const auto mesh = DiceMesh::mesh();
    const auto mat = DiceMesh::material();
    EXPECT_EQ(DiceMesh::mesh(), mesh);
    EXPECT_EQ(DiceMesh::material(), mat);
    EXPECT_TRUE(mat->albedo_texture && mat->albedo_texture->mipmaps());
    EXPECT_TRUE(mat->normal_texture && mat->normal_texture->mipmaps());
    EXPECT_FLOAT_EQ(mat->normal_strength, 1.4f);
    EXPECT_FLOAT_EQ(mat->roughness, 0.32f);
    EXPECT_FLOAT_EQ(mat->specular, 0.6f);
    // The old mesh and material are still held above, so the new ones cannot come to lie at the
    // same addresses and pass for them.
    DiceMesh::release();
    EXPECT_NE(DiceMesh::mesh(), mesh);
    EXPECT_NE(DiceMesh::material(), mat);
}

TEST(DiceMesh, PipsSitOnTheFlatOfEachFace) {
    for (int v = 1; v <= 6; ++v) {
        const QList<QPointF> pips = DiceMesh::pips(v);
        EXPECT_EQ(pips.size(), v);
        for (const QPointF& p : pips) {
            EXPECT_LE(std::max(std::abs(p.x()), std::abs(p.y())) + DiceMesh::pip_radius(v), 0.68 + 1e-9);
        }
    }
    // The 6 in two columns along the face's v axis.
    const double o = 0.52 * 0.82;
    const QList<QPointF> six = DiceMesh::pips(6);
    for (const QPointF& p : six) EXPECT_NEAR(std::abs(p.x()), o, 1e-12);
    QList<double> rows;
    for (const QPointF& p : six) rows.append(p.y());
    // Sorted, the six rows read -o, -o, 0, 0, o, o, so index 2 is the middle row.
    std::sort(rows.begin(), rows.end());
    EXPECT_NEAR(rows.front(), -o, 1e-12);
    EXPECT_NEAR(rows[2], 0, 1e-12);
    EXPECT_NEAR(rows.back(), o, 1e-12);
    EXPECT_TRUE(DiceMesh::pips(0).isEmpty());
}

TEST(DiceMesh, AtlasPaintsRedOneDarkPipsAndConcaveNormals) {
    const QImage colour = DiceMesh::_atlas(false), normal = DiceMesh::_atlas(true);
    ASSERT_EQ(colour.size(), QSize(384, 256));
    ASSERT_EQ(normal.size(), QSize(384, 256));
    EXPECT_EQ(DiceMesh::_atlas(false), colour);  // the grain comes from a fixed seed

    const QColor one = atlas_at(colour, 1, 0, 0);
    EXPECT_GT(one.red(), 120);
    EXPECT_LT(one.green(), 30);
    // The 1's pip is larger: 0.22 from its centre is still red, on a 5 it is ivory.
    EXPECT_GT(atlas_at(colour, 1, 0.22, 0).red(), 120);
    EXPECT_LT(atlas_at(colour, 1, 0.22, 0).green(), 30);
    EXPECT_GT(atlas_at(colour, 5, 0.22, 0).green(), 200);
    for (int v = 2; v <= 6; ++v) {
        SCOPED_TRACE(v);
        for (const QPointF& p : DiceMesh::pips(v)) {
            const QColor c = atlas_at(colour, v, p.x(), p.y());
            EXPECT_LT(std::max({c.red(), c.green(), c.blue()}), 40);
        }
        // Between pips the face is ivory, faintly grained.
        const QColor face = atlas_at(colour, v, 0.2, -0.8);
        EXPECT_NEAR(face.redF(), 0.95, 0.03);
        EXPECT_NEAR(face.blueF(), 0.84, 0.03);
    }
    // The lip just outside a pip is darker than the open face.
    const QPointF pip = DiceMesh::pips(6)[0];
    EXPECT_LT(atlas_at(colour, 6, pip.x() + 0.17 * 1.03, pip.y()).red(), atlas_at(colour, 6, 0, 0).red() - 20);

    // Normals: straight out on the open face, tilted toward a pip's centre
    // inside it (left of centre leans right, below leans up).
    const QColor flat = atlas_at(normal, 3, 0.3, -0.8);
    // A normal's components from -1 to 1 are stored as 0 to 255: 128 is no tilt, and 255 in blue
    // is straight out.
    EXPECT_NEAR(flat.red(), 128, 1);
    EXPECT_NEAR(flat.green(), 128, 1);
    EXPECT_EQ(flat.blue(), 255);
    // t grows downward, so (0, 0.2) is below the centre; green above 128 there means leaning up
    // the picture.
    const QColor left = atlas_at(normal, 1, -0.2, 0), below = atlas_at(normal, 1, 0, 0.2);
    EXPECT_GT(left.red(), 160);
    EXPECT_NEAR(left.green(), 128, 5);
    EXPECT_GT(below.green(), 160);
    EXPECT_NEAR(below.red(), 128, 5);
}
