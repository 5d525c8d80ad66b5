/*
 * Checks the die's geometry through plain matrices and vectors, and in the last test through
 * painted pixels. An orientation from basis_for or upright_basis is turned back into face values
 * by top_value or the local face_towards, so the builders are tested by the faces they show and
 * not by their matrix entries.
 */
#include "ui/components/die_3d.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The value whose turned normal points along dir.
int face_towards(const QMatrix4x4& b, const QVector3D& dir) {
    // The normals are turned without translation, and the 0.99 limit leaves room for float
    // rounding. dir must have length 1 and b no scale, or the dot product is no longer a cosine.
    // Without a match the result is 0, which is no face's value.
    for (const Die3D::Face& f : Die3D::FACES)
        if (QVector3D::dotProduct(b.mapVector(f.normal), dir) > 0.99f) return f.value;
    return 0;
}
}  // namespace

TEST(Die3D, BothBuildersPutTheValueOnTopAtAnyYaw) {
    const double yaws[] = {0.0, 0.4, 1.3, -2.2, M_PI, 5.9};
    for (int v = 1; v <= 6; ++v) {
        for (double yaw : yaws) {
            EXPECT_EQ(Die3D::top_value(Die3D::basis_for(v, yaw)), v) << v << " yaw " << yaw;
            EXPECT_EQ(Die3D::top_value(Die3D::upright_basis(v, yaw)), v) << v << " yaw " << yaw;
        }
        // A uniform scale does not change the answer.
        QMatrix4x4 scaled = Die3D::basis_for(v, 0.7);
        scaled.scale(2.5f);
        EXPECT_EQ(Die3D::top_value(scaled), v);
    }
    // Values outside 1 to 6 go to the nearer end: 0 and -3 act as 1, 9 acts as 6.
    EXPECT_EQ(Die3D::basis_for(0), Die3D::basis_for(1));
    EXPECT_EQ(Die3D::basis_for(9), Die3D::basis_for(6));
    EXPECT_EQ(Die3D::upright_basis(-3), Die3D::upright_basis(1));
}

TEST(Die3D, SideFacesAtYawZeroFollowTheFaceTable) {
    // top value → (front, right) for basis_for and for upright_basis.
    const int table[6][4] = {{2, 3, 2, 3}, {6, 3, 6, 3}, {2, 6, 6, 5}, {2, 1, 6, 2}, {1, 3, 6, 4}, {5, 3, 5, 3}};
    const QVector3D front(0, 0, 1), right(1, 0, 0);
    for (int v = 1; v <= 6; ++v) {
        // For v = 3 the row is {2, 6, 6, 5}: basis_for shows 2 in front and 6 on the right,
        // upright_basis 6 and 5.
        const auto& row = table[v - 1];
        EXPECT_EQ(face_towards(Die3D::basis_for(v), front), row[0]) << v;
        EXPECT_EQ(face_towards(Die3D::basis_for(v), right), row[1]) << v;
        EXPECT_EQ(face_towards(Die3D::upright_basis(v), front), row[2]) << v;
        EXPECT_EQ(face_towards(Die3D::upright_basis(v), right), row[3]) << v;
    }
    // A positive yaw turns the right side away from the viewer.
    EXPECT_EQ(face_towards(Die3D::basis_for(1, M_PI / 2), QVector3D(0, 0, -1)), 3);
}

TEST(Die3D, TableAndOppositeFaces) {
    for (int v = 1; v <= 6; ++v) {
        const Die3D::Face& f = Die3D::TABLE()[size_t(v - 1)];
        EXPECT_EQ(f.value, v);
        EXPECT_EQ(QVector3D::crossProduct(f.u, f.normal), f.v) << v;
        // Opposite faces add up to 7: for v = 2 the index is 6 - 2 = 4, which holds the value 5.
        const Die3D::Face& opposite = Die3D::TABLE()[size_t(6 - v)];
        EXPECT_EQ(opposite.normal, -f.normal);
        EXPECT_EQ(int(Die3D::PIPS()[size_t(v - 1)].size()), v);
    }
}

TEST(Die3D, RestOrientationShowsTopAndFrontWithTheirLight) {
    const QMatrix4x4 rest;
    EXPECT_EQ(Die3D::painted_faces(rest), (QList<int>{1, 2}));
    EXPECT_NEAR(Die3D::lit(QVector3D(0, 1, 0)), 1.008, 5e-4);
    EXPECT_NEAR(Die3D::lit(QVector3D(0, 0, 1)), 0.742, 5e-4);
    EXPECT_NEAR(QVector3D::dotProduct(QVector3D(0, 1, 0), Die3D::VIEW), 0.7518, 1e-4);
    const QPointF top = Die3D::project(QVector3D(0, 1, 0));
    EXPECT_NEAR(top.y(), -std::sin(Die3D::TILT), 1e-9);  // up is up the screen
}

TEST(Die3D, FaceOutlinesAndDrawing) {
    const QPolygonF outline = Die3D::_face_outline(QMatrix4x4(), Die3D::TABLE()[0], 10, 1.0, 0.3, 3);
    // Each of the four corners, cut into 3 steps, gives 4 points, so 16 in all.
    EXPECT_EQ(outline.size(), 4 * (3 + 1));
    EXPECT_EQ(Die3D::_offset(outline, QPointF(5, 7)).first(), outline.first() + QPointF(5, 7));
    // A die draws inside a box of its edge around its centre and leaves the rest alone.
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    Die3D::draw(p, QPointF(100, 100), 60, Die3D::basis_for(5, 0.4), 2);
    p.end();
    EXPECT_NE(img.pixelColor(100, 100).alpha(), 0);
    EXPECT_EQ(img.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(img.pixelColor(195, 195).alpha(), 0);
}
