/*
 * Checks the camera's projection arithmetic and the directional light's rotation by comparing
 * numbers, without drawing a frame. Camera poses go through a pinhole, whose matrix, point
 * projection and picking ray must agree with one another. Other cases pin down the field of view,
 * the camera's axes and the order of the light's two turns.
 */
#include "engine/gl/camera3d.h"
#include "engine/gl/directional_light3d.h"
#include "engine/gl/pinhole.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Camera3D camera_at(const QVector3D& eye, const QVector3D& target, double fov) {
    Camera3D c;
    c.look_at(eye, target);
    c.set_fov_degrees(fov);
    c.set_near_far(0.5f, 80.0f);
    return c;
}

}  // namespace

TEST(Pinhole, ProjectionMatrixAgreesWithTheProjectionFormula) {
    // What the renderer draws with (the matrix) and what the tables hit-test
    // with (project) must place every point on the same pixel.
    const QSize views[] = {{1280, 560}, {720, 1280}, {333, 97}};
    const Camera3D cams[] = {camera_at({0, 9, 8}, {0, 0.3f, 0.1f}, 40), camera_at({-3, 2, 5}, {1, 0, -1}, 62),
                             camera_at({0.5f, 20, 0.2f}, {0, 0, 0}, 12)};
    const QVector3D points[] = {{0, 0, 0}, {4.1f, 0.3f, -2.2f}, {-5, 1, 3}, {1, 2, -1.5f}};
    for (const QSize& view : views)
        for (const Camera3D& cam : cams) {
            const Pinhole p = cam.pinhole(view);
            const QMatrix4x4 m = p.projection_matrix(cam.near_plane(), cam.far_plane()) * p.view_matrix();
            for (const QVector3D& w : points) {
                // The camera looks along its own -z, so this skips points behind the eye or nearer
                // than the 0.5 near plane, where the divide by w and the depth bounds below would
                // not hold.
                if (p.to_camera(w).z() > -0.5f) continue;
                const QVector4D clip = m * QVector4D(w, 1);
                const QPointF px = p.project(view, w);
                // The divide by w gives -1 to 1 across the view. Pixel rows count downwards, so y
                // is flipped: at 1280x560, (0, 1) becomes pixel (640, 0).
                const double gx = (clip.x() / clip.w() + 1) / 2 * view.width();
                const double gy = (1 - clip.y() / clip.w()) / 2 * view.height();
                EXPECT_NEAR(gx, px.x(), 1e-3 * view.width());
                EXPECT_NEAR(gy, px.y(), 1e-3 * view.height());
                // Depth lies between the planes.
                EXPECT_GT(clip.z() / clip.w(), -1.0f);
                EXPECT_LT(clip.z() / clip.w(), 1.0f);
                // Picking the pixel back gives a ray through the point.
                const QVector3D ray = p.ray(view, px).normalized();
                const QVector3D to = (w - p.pos).normalized();
                EXPECT_GT(QVector3D::dotProduct(ray, to), 0.99999f);
            }
        }
}

TEST(Pinhole, VerticalFieldOfViewIsKeptAcrossAspects) {
    const Camera3D cam = camera_at({0, 0, 10}, {0, 0, 0}, 40);
    // Half of the 40 degree field, seen from 10 units away, reaches 10 * tan(20°), about 3.64
    // units up. That point must sit on the top row whatever the width.
    const float top = 10 * float(std::tan(20.0 * M_PI / 180.0));
    for (QSize view : {QSize(1280, 560), QSize(560, 1280), QSize(100, 0)}) {
        const QPointF p = cam.screen_of(view, {0, top, 0});
        EXPECT_NEAR(p.y(), 0.0, 1e-3) << view.width() << "x" << view.height();
        EXPECT_NEAR(p.x(), view.width() / 2.0, 1e-3);
    }
    // A height of zero counts as one, so the aspect stays finite.
    EXPECT_FLOAT_EQ(Pinhole::aspect_of({300, 0}), 300.0f);
}

TEST(Pinhole, BasisPlacementMatchesLookAt) {
    Camera3D a = camera_at({2, 6, 9}, {0, 0.5f, 0}, 35);
    Camera3D b;
    b.set_fov_degrees(35);
    b.set_basis(a.axis_x(), a.axis_y(), a.axis_z(), a.position());
    // The z axis points from the target back to the eye.
    EXPECT_LT((a.axis_z() - (QVector3D(2, 6, 9) - QVector3D(0, 0.5f, 0)).normalized()).length(), 1e-5f);
    EXPECT_NEAR(QVector3D::dotProduct(a.axis_x(), QVector3D(0, 1, 0)), 0.0, 1e-6) << "no roll";
    const QPointF pa = a.screen_of({640, 360}, {1, 0, 1}), pb = b.screen_of({640, 360}, {1, 0, 1});
    EXPECT_NEAR(pa.x(), pb.x(), 1e-4);
    EXPECT_NEAR(pa.y(), pb.y(), 1e-4);
    // The camera's transform carries its own origin and -z onto the eye and the target's side.
    EXPECT_LT((a.transform().map(QVector3D(0, 0, 0)) - QVector3D(2, 6, 9)).length(), 1e-5f);
}

TEST(DirectionalLight3D, RotationTurnsAboutXThenY) {
    struct Case {
        float x, y;
        QVector3D travel;
    };
    // Worked for the first case: turning -z by -60 about x gives (0, -0.866, -0.5), then -30 about
    // y gives (0.25, -0.866, -0.433). Turning about y first would leave x at 0.5.
    const Case cases[] = {
        {-60, -30, {0.25f, -0.866f, -0.433f}},
        {-26, 145, {-0.516f, -0.438f, 0.736f}},
        {-20, 180, {0, -0.342f, 0.940f}},
    };
    for (const Case& c : cases) {
        DirectionalLight3D l;
        l.set_rotation_degrees(c.x, c.y);
        // The expected vectors are rounded to three decimals, hence the loose tolerance.
        EXPECT_LT((l.direction() - c.travel).length(), 2e-3f) << c.x << ", " << c.y;
    }
}
