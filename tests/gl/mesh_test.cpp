#include "engine/gl/mesh.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every triangle must run clockwise seen from outside (from where its vertex
// normals point), the front-face rule of the renderer.
void expect_wound_front_out(const Mesh& m, const char* name) {
    int checked = 0;
    for (int s = 0; s < m.surface_count(); ++s) {
        const Mesh::Surface& surf = m.surface(s);
        for (size_t i = 0; i + 2 < surf.positions.size(); i += 3) {
            const QVector3D a = surf.positions[i], b = surf.positions[i + 1], c = surf.positions[i + 2];
            const QVector3D geo = QVector3D::crossProduct(b - a, c - a);
            if (geo.length() < 1e-7f) continue;  // a quad's collapsed half at a pole
            const QVector3D out = surf.normals[i] + surf.normals[i + 1] + surf.normals[i + 2];
            ASSERT_LT(QVector3D::dotProduct(geo, out), 0) << name << " triangle " << i / 3;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << name;
}

}  // namespace

TEST(Mesh, PrimitivesRunClockwiseFromOutside) {
    const std::pair<const char*, std::shared_ptr<Mesh>> meshes[] = {
        {"plane", Mesh::plane(2, 1)},          {"quad", Mesh::quad(1, 2, {0, 0.5f, 0})},
        {"box", Mesh::box({1, 2, 3})},         {"sphere", Mesh::sphere(0.5f, 12, 6)},
        {"rounded_cube", Mesh::rounded_cube(0.2f, 8)},
    };
    for (const auto& [name, m] : meshes) expect_wound_front_out(*m, name);
}

TEST(Mesh, RoundedCubeSpansTheUnitCubeAndMapsEachFaceToItsCell) {
    const auto m = Mesh::rounded_cube(0.2f, 8);
    EXPECT_LT((m->bounds_min() - QVector3D(-0.5f, -0.5f, -0.5f)).length(), 1e-5f);
    EXPECT_LT((m->bounds_max() - QVector3D(0.5f, 0.5f, 0.5f)).length(), 1e-5f);
    EXPECT_EQ(m->triangle_count(), 6 * 8 * 8 * 2);
    const Mesh::Surface& s = m->surface(0);
    const int per_face = s.vertex_count() / 6;
    for (int face = 0; face < 6; ++face) {
        const float u0 = float(face % 3) / 3, v0 = float(face / 3) / 2;
        for (int i = face * per_face; i < (face + 1) * per_face; ++i) {
            const QVector2D uv = s.uvs[size_t(i)];
            ASSERT_GE(uv.x(), u0 - 1e-6f) << face;
            ASSERT_LE(uv.x(), u0 + 1.0f / 3 + 1e-6f) << face;
            ASSERT_GE(uv.y(), v0 - 1e-6f) << face;
            ASSERT_LE(uv.y(), v0 + 0.5f + 1e-6f) << face;
        }
    }
}

TEST(Mesh, TangentsFollowTheTextureRightwardAcrossTheNormal) {
    // On the up-facing plane u runs with +x and v with +z.
    const auto plane = Mesh::plane(1, 1);
    for (const QVector4D& t : plane->surface(0).tangents) {
        EXPECT_LT((t.toVector3D() - QVector3D(1, 0, 0)).length(), 1e-5f);
        // n x t = (0,1,0) x (1,0,0) = -z, against v's +z: handedness -1.
        EXPECT_FLOAT_EQ(t.w(), -1.0f);
    }
    const auto sphere = Mesh::sphere(1, 16, 8);
    const Mesh::Surface& s = sphere->surface(0);
    for (size_t i = 0; i < s.tangents.size(); ++i) {
        const QVector3D t = s.tangents[i].toVector3D();
        ASSERT_NEAR(t.length(), 1.0f, 1e-4f);
        ASSERT_NEAR(QVector3D::dotProduct(t, s.normals[i]), 0.0f, 1e-4f);
    }
}

TEST(Mesh, ChangesBumpTheRevisionSoUploadsRefresh) {
    Mesh m;
    const quint64 r0 = m.revision();
    m.add_surface().add_vertex({0, 0, 0}, {0, 1, 0});
    EXPECT_GT(m.revision(), r0);
    const quint64 r1 = m.revision();
    m.surface_mut(0).add_vertex({1, 0, 0}, {0, 1, 0});
    EXPECT_GT(m.revision(), r1);
    Mesh other;
    EXPECT_NE(other.id(), m.id());
}

// The bounds are kept between asks: every way of changing the mesh after
// they were read must show in the next ones.
TEST(Mesh, BoundsFollowEveryChange) {
    Mesh m;
    EXPECT_EQ(m.bounds_min(), QVector3D());
    EXPECT_EQ(m.bounds_max(), QVector3D());
    Mesh::Surface& s = m.add_surface();
    (void)m.bounds_max();  // read while the surface is still empty
    s.add_vertex({1, 2, 3}, {0, 1, 0});
    EXPECT_EQ(m.bounds_min(), QVector3D(1, 2, 3));
    s.add_vertex({-1, 5, 0}, {0, 1, 0});  // filled further through the surface handed out
    EXPECT_EQ(m.bounds_min(), QVector3D(-1, 2, 0));
    EXPECT_EQ(m.bounds_max(), QVector3D(1, 5, 3));
    m.surface_mut(0).positions[0] = {4, -2, 3};  // moved in place
    EXPECT_EQ(m.bounds_min(), QVector3D(-1, -2, 0));
    EXPECT_EQ(m.bounds_max(), QVector3D(4, 5, 3));
    m.add_surface().add_vertex({0, 0, 9}, {0, 1, 0});
    EXPECT_EQ(m.bounds_max(), QVector3D(4, 5, 9));
}
