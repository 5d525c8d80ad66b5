// The plain three-dice view drawn by the off-screen renderer: a die placed
// at a point is drawn where screen_of says and as wide as scale_at says,
// scale_at is the projection's derivative, the fixed camera looks at its
// target, the quality tiers give the multisampling, and frames are drawn
// only when asked for.
#include "gl/gl_test_support.h"

#include "engine/clock.h"
#include "engine/gl/mesh_instance3d.h"
#include "games/lucky_dice/dice_mesh.h"
#include "games/lucky_dice/dice_stage_3d.h"
#include "services/fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace gl_test;

namespace {

QRgb view_pixel(const DiceStage3D& s, QPointF view) { return pixel_at(s.renderer(), view); }

class DiceStage3DViewTest : public ::testing::Test {
protected:
    Clock clock{Clock::Mode::Manual};
    DiceStage3D stage;

    void render() { ASSERT_TRUE(stage.renderer().render()) << stage.renderer().error().toStdString(); }
};

// Where the three dice stand in the tests: a row before the camera's target.
const Vec3 SPOTS[DiceStage3D::DICE] = {{-1.6, 1.2, 0.4}, {0, 2.05, 0.3}, {1.5, 0.6, 1.2}};

}  // namespace

TEST_F(DiceStage3DViewTest, ADiePlacedAtAPointIsDrawnThereAsWideAsScaleAtSays) {
    REQUIRE_GL(stage.renderer());
    for (int i = 0; i < DiceStage3D::DICE; ++i) stage.set_die(i, SPOTS[i], Mat3::ry(0.3 * i));
    render();
    for (int i = 0; i < DiceStage3D::DICE; ++i) {
        SCOPED_TRACE(i);
        const QPointF c = stage.screen_of(SPOTS[i]);
        const double s = stage.scale_at(SPOTS[i]);
        // A die of edge 1 covers its centre and half an edge either side,
        // and nothing a whole edge away.
        EXPECT_EQ(qAlpha(view_pixel(stage, c)), 255) << describe(view_pixel(stage, c));
        for (double side : {-1.0, 1.0}) {
            EXPECT_EQ(qAlpha(view_pixel(stage, c + QPointF(side * 0.4 * s, 0))), 255);
            EXPECT_EQ(qAlpha(view_pixel(stage, c + QPointF(side * 0.85 * s, 0))), 0);
        }
    }
    // Hidden, a die leaves the view clear.
    const QPointF c = stage.screen_of(SPOTS[1]);
    stage.set_die(1, SPOTS[1], Mat3::identity(), false);
    render();
    EXPECT_EQ(qAlpha(view_pixel(stage, c)), 0);
}

TEST_F(DiceStage3DViewTest, DiceUseTheSharedPipDie) {
    for (int i = 0; i < DiceStage3D::DICE; ++i) {
        EXPECT_EQ(stage.die(i)->mesh(), DiceMesh::mesh());
        EXPECT_EQ(stage.die(i)->material(), DiceMesh::material());
        EXPECT_FALSE(stage.die(i)->visible());
    }
    // An index outside the dice changes nothing.
    stage.set_die(3, {0, 0, 0}, Mat3::identity());
    stage.set_die(-1, {0, 0, 0}, Mat3::identity());
    for (int i = 0; i < DiceStage3D::DICE; ++i) EXPECT_FALSE(stage.die(i)->visible());
}

TEST_F(DiceStage3DViewTest, ScaleAtIsTheProjectionsDerivativeAlongX) {
    // No context needed: the projection works without one.
    const Vec3 points[] = {DiceStage3D::TARGET, {-3, 0, 2}, {2.5, 1, -2}, {0.7, 3.5, 1.5}, {-1, 0.2, 4}};
    for (QSize view : {DiceStage3D::START_SIZE, QSize(972, 546), QSize(300, 700)}) {
        stage.set_size(view);
        for (const Vec3& p : points) {
            SCOPED_TRACE(::testing::Message() << view.width() << "x" << view.height() << " at " << p.x << ","
                                              << p.y << "," << p.z);
            const double h = 1e-3;
            const QPointF d = (stage.screen_of(p + Vec3{h, 0, 0}) - stage.screen_of(p - Vec3{h, 0, 0})) / (2 * h);
            const double expect = std::hypot(d.x(), d.y());
            EXPECT_NEAR(stage.scale_at(p), expect, 1e-3 * expect);
        }
    }
    // Further from the camera, smaller; a view twice as large, twice the scale.
    stage.set_size({640, 480});
    const double near = stage.scale_at({0, 2, 2}), far = stage.scale_at({0, 2, -3});
    EXPECT_GT(near, far);
    stage.set_size({1280, 960});
    EXPECT_NEAR(stage.scale_at({0, 2, 2}), 2 * near, 1e-6 * near);
}

TEST_F(DiceStage3DViewTest, TheFixedCameraLooksAtItsTargetWithItsFieldOfView) {
    const QSize view = stage.size();
    const QPointF c = stage.screen_of(DiceStage3D::TARGET);
    EXPECT_NEAR(c.x(), view.width() / 2.0, 1e-3);
    EXPECT_NEAR(c.y(), view.height() / 2.0, 1e-3);
    // A point on the view's top edge, straight above the target as seen from the eye.
    const Vec3 eye = DiceStage3D::EYE, t = DiceStage3D::TARGET;
    const Vec3 fwd = (t - eye).normalized();
    const Vec3 right = fwd.cross({0, 1, 0}).normalized();
    const Vec3 up = right.cross(fwd);
    const double half = DiceStage3D::FOV / 2 * std::numbers::pi / 180;
    const Vec3 edge = eye + (fwd + up * std::tan(half)) * 5.0;
    EXPECT_NEAR(stage.screen_of(edge).y(), 0, 1e-2);
    EXPECT_NEAR(stage.screen_of(edge).x(), view.width() / 2.0, 1e-2);
}

TEST_F(DiceStage3DViewTest, QualityTiersGiveTheMultisampling) {
    REQUIRE_GL(stage.renderer());
    EXPECT_EQ(stage.renderer().msaa(), 2);  // before any tier
    struct Tier {
        int fx_quality;  // -1: no Fx running
        int msaa;
    };
    const Tier tiers[] = {{Fx::LOW, 0}, {Fx::MEDIUM, 2}, {Fx::HIGH, 4}, {-1, 2}};
    for (const Tier& t : tiers) {
        SCOPED_TRACE(t.fx_quality);
        std::optional<Fx> fx;
        if (t.fx_quality >= 0) {
            fx.emplace();
            fx->quality = t.fx_quality;
        }
        stage.apply_quality();
        EXPECT_EQ(stage.renderer().msaa(), t.msaa);
        render();
        if (t.msaa > 0) EXPECT_GE(stage.renderer().samples_in_use(), t.msaa);
        else EXPECT_LE(stage.renderer().samples_in_use(), 1);
        // Multisampling only: the picture keeps its full size.
        EXPECT_EQ(stage.image().size(), stage.size());
    }
    stage.apply_quality(7);
    EXPECT_EQ(stage.renderer().msaa(), 4);
    stage.apply_quality(-1);
    EXPECT_EQ(stage.renderer().msaa(), 0);
}

TEST_F(DiceStage3DViewTest, DrawsOneFramePerRequestAndNoneWithout) {
    REQUIRE_GL(stage.renderer());
    OffscreenRenderer& r = stage.renderer();
    clock.advance(2 * Clock::FRAME_MS);
    const int first = r.frames_drawn();
    EXPECT_EQ(first, 1);
    clock.advance(5 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), first);
    stage.set_die(0, SPOTS[0], Mat3::identity());
    stage.set_die(1, SPOTS[1], Mat3::identity());
    clock.advance(5 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), first + 1);
    stage.request_render();
    clock.advance(5 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), first + 2);
}
