#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "games/dice/meshes/mesh_expect.h"
#include "games/dice/meshes/stage_meshes.h"
#include "games/dice/table/dice_table_body.h"

namespace {

QList<QPointF> reversed(QList<QPointF> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// The quads of a mesh (two triangles each, emitted together) as sets of rounded
// corner positions: which diagonal splits a quad may differ.
QSet<QString> quad_set(const Mesh& m) {
    QSet<QString> out;
    const Mesh::Surface& s = m.surface(0);
    auto key = [](const QVector3D& v) {
        return QString::asprintf("%.4f,%.4f,%.4f", double(v.x()), double(v.y()), double(v.z()));
    };
    for (size_t i = 0; i + 5 < s.positions.size(); i += 6) {
        QStringList corners;
        for (size_t k = 0; k < 6; ++k)
            if (!corners.contains(key(s.positions[i + k]))) corners.append(key(s.positions[i + k]));
        corners.sort();
        out.insert(corners.join('|'));
    }
    return out;
}

std::string sorted(const QSet<QString>& set) {
    QStringList l(set.begin(), set.end());
    l.sort();
    return l.join(' ').toStdString();
}

}  // namespace

TEST(StageMeshes, WindingCheckAgreesWithTheRenderersOwnPrimitives) {
    EXPECT_EQ(winding_of(*Mesh::plane(1, 1)).wrong, 0);
    EXPECT_EQ(winding_of(*Mesh::box({1, 2, 3})).wrong, 0);
    EXPECT_EQ(winding_of(*Mesh::sphere(1, 8, 4)).wrong, 0);
}

TEST(TableOutline, RoundedRectangleClockwiseFromAbove) {
    const QList<QPointF> path = DiceTableBody::_outline(0.02, 10);
    ASSERT_EQ(path.size(), 44);
    EXPECT_NEAR(path[0].x(), 5.12, 1e-12);  // starts on the +x side...
    EXPECT_NEAR(path[0].y(), 2.45, 1e-12);
    EXPECT_GT(path[1].y(), path[0].y());  // ...running toward +z
    double min_x = 1e9, max_x = -1e9, min_z = 1e9, max_z = -1e9, area2 = 0;
    for (int k = 0; k < path.size(); ++k) {
        const QPointF a = path[k], b = path[(k + 1) % path.size()];
        min_x = std::min(min_x, a.x()), max_x = std::max(max_x, a.x());
        min_z = std::min(min_z, a.y()), max_z = std::max(max_z, a.y());
        area2 += a.x() * b.y() - b.x() * a.y();
    }
    EXPECT_NEAR(max_x, 5.12, 1e-12);
    EXPECT_NEAR(min_x, -5.12, 1e-12);
    EXPECT_NEAR(max_z, 3.02, 1e-12);
    EXPECT_NEAR(min_z, -3.02, 1e-12);
    // Positive in (x, z) is clockwise seen from above with the far side (-z) up.
    EXPECT_GT(area2, 0);
    EXPECT_EQ(DiceTableBody::_outline(0.48, 8).size(), 36);
}

TEST(TableBody, PiecesCountsAndWinding) {
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        int triangles;
        QVector3D lo, hi;
    } cases[] = {
        {"felt", DiceTableBody::_felt_mesh(), 44, {-5.12f, 0, -3.02f}, {5.12f, 0, 3.02f}},
        // The rail's centre line runs 0.24 out at height 0.132; its ten sides put the
        // highest and lowest ring points at 72 degrees round the cross-section.
        {"rail", DiceTableBody::rail(), 880, {-5.58f, 0.132f - 0.24f * 0.9511f, -3.48f},
         {5.58f, 0.132f + 0.24f * 0.9511f, 3.48f}},
        {"trim", DiceTableBody::trim(), 528, {-5.17f, 0.04f - 0.05f * 0.866f, -3.07f},
         {5.17f, 0.04f + 0.05f * 0.866f, 3.07f}},
        {"apron", DiceTableBody::apron(), 88, {-5.484f, -0.75f, -3.384f}, {5.484f, 0.05f, 3.384f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh->triangle_count(), c.triangles);
        EXPECT_EQ(winding_of(*c.mesh).wrong, 0);
        EXPECT_TRUE(vectors_near(c.mesh->bounds_min(), c.lo, 2e-3f));
        EXPECT_TRUE(vectors_near(c.mesh->bounds_max(), c.hi, 2e-3f));
    }
}

TEST(TableBody, FeltMapsThePictureLikeFeltPx) {
    const auto felt = DiceTableBody::_felt_mesh();
    const Mesh::Surface& s = felt->surface(0);
    for (size_t i = 0; i < s.positions.size(); ++i) {
        EXPECT_EQ(s.normals[i], QVector3D(0, 1, 0));
        EXPECT_NEAR(s.uvs[i].x(), s.positions[i].x() / 10.2f + 0.5f, 1e-6f);
        EXPECT_NEAR(s.uvs[i].y(), s.positions[i].z() / 6.0f + 0.5f, 1e-6f);
    }
    // The fan reaches 0.02 past the picture: u from -0.002 to 1.002.
    float lo = 1, hi = 0;
    for (const QVector2D& uv : s.uvs) lo = std::min(lo, uv.x()), hi = std::max(hi, uv.x());
    EXPECT_NEAR(lo, -0.02f / 10.2f, 1e-6f);
    EXPECT_NEAR(hi, 1 + 0.02f / 10.2f, 1e-6f);
}

TEST(StageMeshes, TubeIsTheSameWhicheverWayThePathRuns) {
    const QList<QPointF> path = DiceTableBody::_outline(0.24, 10);
    const auto forward = StageMeshes::_tube(path, 0.24, 0.132, 10);
    const auto backward = StageMeshes::_tube(reversed(path), 0.24, 0.132, 10);
    EXPECT_EQ(backward->triangle_count(), 880);
    EXPECT_EQ(winding_of(*backward).wrong, 0);
    EXPECT_EQ(quad_set(*forward).size(), 880 / 2);
    EXPECT_EQ(quad_set(*forward), quad_set(*backward));
}

TEST(StageMeshes, TubeRingVertexZeroIsOutermostAndFourSidesStandOnACorner) {
    const auto ring = StageMeshes::_tube_ring(2.0, 0.1, 0.5, 8, 4);
    EXPECT_EQ(ring->triangle_count(), 8 * 4 * 2);
    EXPECT_EQ(winding_of(*ring).wrong, 0);
    // Cross-section at angle 0 (x axis): outer, top, inner, bottom points only.
    QSet<QString> at_x;
    const Mesh::Surface& s = ring->surface(0);
    for (const QVector3D& p : s.positions)
        if (std::abs(p.z()) < 1e-6f && p.x() > 0) at_x.insert(QString::asprintf("%.3f,%.3f", double(p.x()), double(p.y())));
    EXPECT_EQ(sorted(at_x), "1.900,0.500 2.000,0.400 2.000,0.600 2.100,0.500");
}

TEST(StageMeshes, LatheFacesOutAndWindsQuadsOnTheAxis) {
    // Out along the bottom, up the side, in over the top: a closed puck.
    const QList<QPointF> puck{{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}};
    const auto m = StageMeshes::_lathe(puck, 12);
    EXPECT_EQ(m->triangle_count(), 12 * 3 * 2);
    const WindingCount w = winding_of(*m);
    EXPECT_EQ(w.wrong, 0);
    EXPECT_EQ(w.flat, 24);  // one triangle of each axis quad, bottom and top
    // The bottom faces down, the top up, the side out.
    const Mesh::Surface& s = m->surface(0);
    for (size_t i = 0; i < s.positions.size(); ++i) {
        const QVector3D p = s.positions[i], n = s.normals[i];
        if (i % 18 < 6) {
            EXPECT_TRUE(vectors_near(n, {0, -1, 0}));
        } else if (i % 18 >= 12) {
            EXPECT_TRUE(vectors_near(n, {0, 1, 0}));
        } else {
            EXPECT_NEAR(QVector3D::dotProduct(n, QVector3D(p.x(), 0, p.z()).normalized()), 1.0f, 1e-5f);
        }
    }
    // The same profile given the other way faces into the solid instead: its top faces down.
    const auto inside = StageMeshes::_lathe(reversed(puck), 12);
    EXPECT_EQ(winding_of(*inside).wrong, 0);
    EXPECT_EQ(inside->surface(0).positions[0].y(), 0.5f);
    EXPECT_TRUE(vectors_near(inside->surface(0).normals[0], {0, -1, 0}));
}

TEST(StageMeshes, BandHangsInwardWithOneNormalPerFace) {
    const QList<QPointF> path = DiceTableBody::_outline(0.384, 10);
    const auto band = StageMeshes::_band(path, 0.05, -0.75);
    const Mesh::Surface& s = band->surface(0);
    for (size_t i = 0; i < s.positions.size(); i += 6) {
        for (size_t k = 1; k < 6; ++k) EXPECT_EQ(s.normals[i + k], s.normals[i]);
        EXPECT_EQ(s.normals[i].y(), 0.0f);
    }
    // The top edge follows the path; the bottom edge is drawn in by 2 % in x and 3 % in z.
    EXPECT_TRUE(vectors_near(band->bounds_min(), {-5.484f, -0.75f, -3.384f}, 1e-4f));
    EXPECT_TRUE(vectors_near(band->bounds_max(), {5.484f, 0.05f, 3.384f}, 1e-4f));
    float bottom_x = 0, bottom_z = 0;
    for (const QVector3D& p : s.positions)
        if (p.y() < 0) {
            bottom_x = std::max(bottom_x, std::abs(p.x()));
            bottom_z = std::max(bottom_z, std::abs(p.z()));
        }
    EXPECT_NEAR(bottom_x, 0.98f * 5.484f, 1e-4f);
    EXPECT_NEAR(bottom_z, 0.97f * 3.384f, 1e-4f);
    EXPECT_EQ(winding_of(*StageMeshes::_band(reversed(path), 0.05, -0.75)).wrong, 0);
}

TEST(StageMeshes, MatrixOfAPoseMapsPointsAsThePose) {
    const Xform x{Mat3::ry(0.7) * Mat3::rx(-0.3) * 0.76, {1.5, 0.38, -2}};
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{0.5, -0.5, 0.5}, Vec3{-1, 2, 3}})
        EXPECT_TRUE(vectors_near(StageMeshes::matrix_of(x).map(StageMeshes::qv(p)), StageMeshes::qv(x.apply(p))));
}
