/*
 * Checks how the stage's camera is fitted to a view and what the headless stage records. The fit
 * tests build a Fitted from a size and a cover, then project the table and the motion envelope
 * again with ndc, a separate calculation in doubles. The BauNullStage tests call its setters and
 * read back projections, picked zones, dice, shadows, chips and the print layer. Comparing a
 * stage's pose with that of a Fitted for the same size and cover ties the two groups together.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

#include "engine/gl/camera3d.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_null_stage.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/dice/motion/pose_expect.h"

namespace {

// A view to fit: its size in pixels and the height in pixels of the strip at its top that the
// table must stay below.
struct View {
    QSize size;
    double cover;
};

// A fit of its own on Bau Cua Ca Cop's envelope, as a stage would hold it.
struct Fitted {
    // The camera is declared before the fit, which keeps a pointer to it. A copied Fitted would
    // have a fit that still places the first one's camera.
    Camera3D camera;
    StageCameraFit fit{&BauStage::motion_envelope, &camera};
    // Size and cover must both be set before the camera is placed, since the placement works from
    // them.
    explicit Fitted(View v) {
        fit.size = v.size;
        fit.cover_top = v.cover;
        fit._place_camera();
    }
};

// Normalised device y (up) and x of a point under the fit's own pose, in doubles.
QPointF ndc(const StageCameraFit::Pose& c, QSize view, const Vec3& p) {
    // The camera looks along its negative z, so the depth is -lz. The field of view is vertical,
    // and dividing by 360 rather than 180 gives half of it in radians. At 60 degrees the tangent
    // is 0.577, so a point 10 away and 5.77 up lands on the top edge, y = 1.
    const Vec3 d = p - c.pos;
    const double lx = d.dot(c.x), ly = d.dot(c.y), lz = d.dot(c.z);
    const double t = std::tan(c.fov * std::numbers::pi / 360);
    const double aspect = double(view.width()) / std::max(1, view.height());
    return {lx / -lz / (t * aspect), ly / -lz / t};
}

// Ordinary window sizes stand beside extremes: a cover of 500 in 720, which is above the 40 % cap,
// very wide and very tall strips, and a height of 0.
const View VIEWS[] = {{{1280, 560}, 0},   {{1920, 1080}, 120}, {{2560, 1080}, 90}, {{720, 800}, 0},
                      {{1280, 720}, 500}, {{4000, 200}, 0},    {{200, 4000}, 0},   {{1280, 0}, 0}};

}  // namespace

TEST(BauStageFit, SameViewSameCameraWithinTheFieldOfViewLimits) {
    for (const View& v : VIEWS) {
        SCOPED_TRACE(testing::Message() << v.size.width() << "x" << v.size.height() << " cover " << v.cover);
        const Fitted a(v), b(v);
        EXPECT_EQ(a.fit.pose(), b.fit.pose());
        EXPECT_EQ(a.fit.elevation, b.fit.elevation);
        EXPECT_GE(a.fit.pose().fov, 10.0);
        EXPECT_LE(a.fit.pose().fov, 75.0);
        // Halving the range from 40 to 60 ten times and taking the middle of the rest comes no
        // nearer to either end than 20 / 2048 = 0.00977 degrees, which gives these two bounds.
        EXPECT_GE(a.fit.elevation, 40.0097);
        EXPECT_LE(a.fit.elevation, 59.9903);
        // The camera the renderer draws with is the fit's.
        EXPECT_NEAR(a.camera.fov_degrees(), a.fit.pose().fov, 1e-9);
        // The camera stores its position in floats, hence the wider tolerance here.
        EXPECT_TRUE(points_near({a.camera.position().x(), a.camera.position().y(), a.camera.position().z()},
                                a.fit.pose().pos, 1e-5));
    }
}

TEST(BauStageFit, TableBelowTheCoverAndEverythingThatMovesInView) {
    for (const View& v : VIEWS) {
        SCOPED_TRACE(testing::Message() << v.size.width() << "x" << v.size.height() << " cover " << v.cover);
        const Fitted f(v);
        if (f.fit.pose().fov <= 10.0 + 1e-9 || f.fit.pose().fov >= 75.0 - 1e-9) continue;  // clamped: may overflow
        const double h = std::max(1, v.size.height());
        // The cover's share of the height is capped at 0.4 and doubled, because device y spans 2.
        // For 120 of 1080 it is 0.222, so the table must stay below 1 - 0.222 - 0.05 = 0.728.
        const double cover = std::clamp(v.cover / h, 0.0, 0.4) * 2;
        constexpr double eps = 1e-9;
        double tightest = 0;
        for (const Vec3& p : StageCameraFit::table_points()) {
            const QPointF n = ndc(f.fit.pose(), v.size, p);
            EXPECT_LE(n.y(), 1 - cover - 0.05 + eps);
            EXPECT_GE(n.y(), -0.95 - eps);
            EXPECT_LE(std::abs(n.x()), 0.95 + eps);
            // Records how much of its limit the nearest point uses, where 1 means touching.
            // Without this, a camera set much too far back would pass every check above.
            tightest = std::max({tightest, n.y() / (1 - cover - 0.05), -n.y() / 0.95, std::abs(n.x()) / 0.95});
        }
        // The envelope is held only to the edges of the view, with a smaller margin. Moving things
        // may pass behind the cover; the table may not.
        for (const Vec3& p : BauStage::motion_envelope()) {
            const QPointF n = ndc(f.fit.pose(), v.size, p);
            EXPECT_LE(std::abs(n.y()), 0.99 + eps);
            EXPECT_LE(std::abs(n.x()), 0.99 + eps);
            tightest = std::max({tightest, std::abs(n.y()) / 0.99, std::abs(n.x()) / 0.99});
        }
        // As large as the limits allow: some limit is met.
        EXPECT_NEAR(tightest, 1.0, 1e-9);
    }
}

TEST(BauStageFit, CoverAndHeightLimits) {
    // A cover above 40 % of the height counts as 40 %; a height of 0 as 1 pixel.
    EXPECT_EQ(Fitted({{1280, 560}, 1000}).fit.pose(), Fitted({{1280, 560}, 224}).fit.pose());
    // The 224 above is 40 % of 560. Below that cap, the cover does change the pose.
    EXPECT_NE(Fitted({{1280, 560}, 100}).fit.pose(), Fitted({{1280, 560}, 0}).fit.pose());
    EXPECT_EQ(Fitted({{1280, 0}, 0}).fit.pose(), Fitted({{1280, 1}, 0}).fit.pose());
}

TEST(BauStageFit, ElevationBalancesWidthAndHeight) {
    // A wide view is limited by height and looks from low; a narrow one from high.
    EXPECT_NEAR(Fitted({{4000, 200}, 0}).fit.elevation, 40 + 20.0 / 2048, 1e-12);
    EXPECT_NEAR(Fitted({{200, 4000}, 0}).fit.elevation, 60 - 20.0 / 2048, 1e-12);
    // The stage's first size balances inside the range.
    const Fitted f({{1280, 560}, 0});
    // Keeps the result away from both ends of the range, where the search stops without having
    // found a balance and the two probes below would prove nothing.
    ASSERT_GT(f.fit.elevation, 40.01);
    ASSERT_LT(f.fit.elevation, 59.99);
    Camera3D probe;
    StageCameraFit fit(&BauStage::motion_envelope, &probe);
    fit.size = {1280, 560};
    // Just below the chosen elevation width is still at least as demanding as height, and just
    // above it height is the greater. The balance therefore lies within 20 / 2048 degrees of the
    // result.
    const StageCameraFit::Fill below = fit._fit(f.fit.elevation - 20.0 / 2048);
    const StageCameraFit::Fill above = fit._fit(f.fit.elevation + 20.0 / 2048);
    EXPECT_GE(below.width, below.height);
    EXPECT_LT(above.width, above.height);
}

TEST(BauStageFit, EnvelopeIsKeptAndHoldsTheParkedShaker) {
    const QList<Vec3>& env = BauStage::motion_envelope();
    // The same address on each call shows that the list is built once and then shared.
    EXPECT_EQ(&env, &BauStage::motion_envelope());
    EXPECT_LE(env.size(), 320);
    EXPECT_GT(env.size(), 100);
    // Compares every pair, which the size limit keeps affordable: 320 points make 51,040 pairs.
    for (int i = 0; i < env.size(); ++i)
        for (int j = i + 1; j < env.size(); ++j) ASSERT_NE(env[i], env[j]);
    // The bowl parks at the near left corner, beyond the felt.
    double min_x = 0, max_z = 0;
    for (const Vec3& p : env) min_x = std::min(min_x, p.x), max_z = std::max(max_z, p.z);
    // The comparisons are strict because the envelope must hold the bowl's whole body around its
    // parking point, not just that point.
    EXPECT_LT(min_x, BauBowl::PARK.x);
    EXPECT_GT(max_z, BauBowl::PARK.z);
    EXPECT_EQ(StageCameraFit::table_points().size(), 36);
}

TEST(BauNullStage, ProjectsWithTheCameraItFitted) {
    BauNullStage stage;
    stage.set_size({1600, 700});
    stage.set_cover_top(60);
    // Setting the cover does not move the camera by itself, so the placement is asked for before
    // anything is projected.
    stage._place_camera();
    ASSERT_NE(stage.camera(), nullptr);
    const Vec3 points[] = {{0, 0, 0}, {-5.58, 0.48, -3.48}, {5.58, 0.48, 3.48}, {1.2, 2.5, -0.4}};
    for (const Vec3& p : points) {
        const QPointF s = stage.screen_of(p);
        EXPECT_EQ(s, stage.camera()->screen_of(stage.size(), QVector3D(float(p.x), float(p.y), float(p.z))));
        const QPointF n = ndc(stage.fit().pose(), stage.size(), p);
        // Device coordinates from -1 to 1 become pixels, with y turned over because screen y grows
        // downward: y = 0.5 gives (1 - 0.5) / 2 × 700 = 175.
        EXPECT_NEAR(s.x(), (n.x() + 1) / 2 * 1600, 1e-3);
        EXPECT_NEAR(s.y(), (1 - n.y()) / 2 * 700, 1e-3);
    }
    // The fit of a stage is the fit of its size and cover.
    EXPECT_EQ(stage.fit().pose(), Fitted({{1600, 700}, 60}).fit.pose());
}

TEST(BauNullStage, SizeRefitsCoverWaitsForThePlacement) {
    BauNullStage stage;
    // A new stage already has a size and a fitted camera, so it can project before any setter is
    // called.
    EXPECT_EQ(stage.size(), QSize(1280, 560));
    EXPECT_EQ(stage.fit().pose(), Fitted({{1280, 560}, 0}).fit.pose());
    const QPointF centre = stage.screen_of({0, 0, 0});
    stage.set_cover_top(150);
    // The cover is only stored at first. The placement below applies it, and a later set_size
    // refits with the same stored 150.
    EXPECT_EQ(stage.screen_of({0, 0, 0}), centre);
    stage._place_camera();
    EXPECT_NE(stage.screen_of({0, 0, 0}), centre);
    const StageCameraFit::Pose before = stage.fit().pose();
    stage.set_size({900, 900});
    EXPECT_NE(stage.fit().pose(), before);
    EXPECT_EQ(stage.fit().pose(), Fitted({{900, 900}, 150}).fit.pose());
}

TEST(BauNullStage, ZoneOutlinesAndPicking) {
    BauNullStage stage;
    stage.set_size({1280, 720});
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QList<QPointF> q = stage.zone_outline(i);
        ASSERT_EQ(q.size(), 4);
        // Far-left, far-right, near-right, near-left: the far side higher on the screen.
        EXPECT_LT(q[0].x(), q[1].x());
        EXPECT_LT(q[3].x(), q[2].x());
        EXPECT_LT(q[0].y(), q[3].y());
        EXPECT_LT(q[1].y(), q[2].y());
        const Vec3 c = BauRoll::ZONES[size_t(i)];
        // The outline reaches 1.56 sideways and 1.315 in depth from the zone's centre. The last
        // point picked below, at 1.5 and 1.25, is just inside the near right corner.
        EXPECT_EQ(q[0], stage.screen_of(c + Vec3{-1.56, 0, -1.315}));
        EXPECT_EQ(stage.zone_at(stage.screen_of(c)), i);
        EXPECT_EQ(stage.zone_at(stage.screen_of(c + Vec3{1.5, 0, 1.25})), i);
    }
    // The inset gap between zones, beyond the felt and above the table pick nothing.
    EXPECT_EQ(stage.zone_at(stage.screen_of({-1.62, 0, -1.375})), -1);
    // The first point lies in the gap between the columns, from -1.68 to -1.56. This one lies
    // between the rows, whose edges are at -0.06 and 0.06. The next is past the last zone's corner
    // at 4.80 and 2.69.
    EXPECT_EQ(stage.zone_at(stage.screen_of({0, 0, 0})), -1);
    EXPECT_EQ(stage.zone_at(stage.screen_of({5.0, 0, 2.9})), -1);
    EXPECT_EQ(stage.zone_at({640, 0}), -1);
}

TEST(BauNullStage, PlacesFeltPixelsAndChips) {
    const struct {
        double x, z;
        QPointF px;
    } cases[] = {{0, 0, {768, 448}}, {-5.1, -3.0, {0, 0}}, {5.1, 3.0, {1536, 896}}};
    // The picture covers x from -5.1 to 5.1 and z from -3 to 3, with the table's origin at its
    // centre. By the same scale z = 1.5 falls on row 448 + 1.5 × 149.33 = 672.
    for (const auto& c : cases) EXPECT_EQ(BauStage::felt_px(c.x, c.z), c.px);
    EXPECT_TRUE(points_near(BauStage::chip_position(0), {-3.24 + BauStage::CHIP_DX, 0, -1.375 + BauStage::CHIP_DZ}, 1e-12));
    EXPECT_TRUE(points_near(BauStage::chip_position(5), {3.24 + BauStage::CHIP_DX, 0, 1.375 + BauStage::CHIP_DZ}, 1e-12));
}

TEST(BauNullStage, BuiltWithDiceInTheirClustersAndTheShakerParked) {
    BauNullStage stage;
    EXPECT_EQ(stage.dice_faces(), (QList<int>{0, 2, 4}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(stage.die(i).shown);
    EXPECT_TRUE(poses_near(stage.cup_transform(), BauBowl::park_pose()));
    EXPECT_TRUE(poses_near(stage.plate_transform(), BauBowl::plate_park_pose()));
    EXPECT_TRUE(stage.cup_shown());
    EXPECT_EQ(stage.quality(), BauStage::MEDIUM);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(stage.zone(i).frame || stage.zone(i).hover || stage.zone(i).flash || stage.zone(i).chips_shown);
    }
    // Levels outside the range are clamped to the nearest one: 7 becomes HIGH and -1 becomes LOW.
    stage.apply_quality(7);
    EXPECT_EQ(stage.quality(), BauStage::HIGH);
    stage.apply_quality(-1);
    EXPECT_EQ(stage.quality(), BauStage::LOW);
    // Leaving the plate out hides it.
    stage.set_cup(BauBowl::park_pose());
    EXPECT_FALSE(stage.plate_shown());
    EXPECT_TRUE(stage.cup_shown());
}

TEST(BauNullStage, DiceShadowsAndHalos) {
    BauNullStage stage;
    // One unit above rest: alpha 1 / 1.55, size 2.25 s, offset (0.26, 0.2) toward the near right.
    stage.set_die(0, {BauDieMesh::basis_for(3, 0.4) * 2.0, {1, BauRoll::REST_Y + 1, -1}});
    const BauNullStage::Die& d = stage.die(0);
    EXPECT_DOUBLE_EQ(d.edge, BauRoll::DIE);  // the pose's own scale is dropped
    EXPECT_NEAR(d.transform.basis.size(), BauRoll::DIE, 1e-12);
    EXPECT_TRUE(d.shadow.visible);
    EXPECT_NEAR(d.shadow.alpha, 1 / 1.55, 1e-12);
    EXPECT_NEAR(d.shadow.size, 2.25 * BauRoll::DIE, 1e-12);
    // The die stands at x 1 and z -1, so the offset puts its shadow at 1.26 and -0.8. The small
    // height keeps the shadow just above the felt.
    EXPECT_TRUE(points_near(d.shadow.position, {1.26, 0.012, -0.8}, 1e-12));
    EXPECT_EQ(stage.dice_faces()[0], 3);

    // Too small a die shows without a shadow; a hidden die hides both and keeps its halo.
    stage.set_die(1, {BauDieMesh::basis_for(1), {0, 0.1, 0}}, 0.05 / BauRoll::DIE);
    EXPECT_TRUE(stage.die(1).shown);
    EXPECT_FALSE(stage.die(1).shadow.visible);
    // The halos are set before die 2 is hidden, to show that a later set_die leaves them as they
    // are.
    stage.highlight({1, 2});
    stage.set_die(2, {BauDieMesh::basis_for(5), {0, BauRoll::REST_Y, 0}}, 1.0, false);
    EXPECT_FALSE(stage.die(2).shown);
    EXPECT_FALSE(stage.die(2).shadow.visible);
    EXPECT_TRUE(stage.die(2).halo);
    EXPECT_TRUE(stage.die(1).lit);
    EXPECT_FALSE(stage.die(0).lit);
    stage.highlight({});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stage.die(i).halo || stage.die(i).lit);
}

TEST(BauNullStage, ZoneMarks) {
    BauNullStage stage;
    stage.set_chip_stack(2, 500, 0.8);
    stage.set_chip_stack(2, 500, 1.0);  // only the tint changes
    EXPECT_EQ(stage.zone(2).chip_paints, 1);
    EXPECT_EQ(stage.zone(2).chip_alpha, 1.0);
    EXPECT_TRUE(stage.zone(2).chips_shown);
    stage.set_chip_stack(2, 0);
    EXPECT_FALSE(stage.zone(2).chips_shown);
    stage.set_chip_stack(2, 500);
    EXPECT_TRUE(stage.zone(2).chips_shown);
    // Each change of amount counts as a paint: 500, then 0, then 500 again make three. The change
    // of tint made none, and clearing the stack does not keep the old picture for reuse.
    EXPECT_EQ(stage.zone(2).chip_paints, 3);

    stage.set_flash(4, 1.0);
    EXPECT_TRUE(stage.zone(4).flash);
    // The strength from 0 to 1 is scaled, so a full flash is still only 0.3 opaque.
    EXPECT_DOUBLE_EQ(stage.zone(4).flash_alpha, 0.3);
    stage.set_flash(4, 0.0);
    EXPECT_FALSE(stage.zone(4).flash);

    stage.set_hover(3);
    // Only one zone is hovered at a time, and -1 clears it.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stage.zone(i).hover, i == 3);
    stage.set_hover(-1);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(stage.zone(i).hover);
    stage.highlight_zones({0, 5});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stage.zone(i).frame, i == 0 || i == 5);
    stage.highlight_zones({});
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(stage.zone(i).frame);
}

TEST(BauNullStage, PrintLayerPaintsThroughThePainter) {
    BauNullStage stage;
    // Without a painter the refresh still makes a full-size, transparent picture, and it counts as
    // a paint.
    stage.refresh_print();
    ASSERT_EQ(stage.print_image().size(), QSize(1536, 896));
    EXPECT_EQ(stage.print_image().pixelColor(768, 448).alpha(), 0);
    QSize seen;
    stage.set_print_painter([&](QPainter& p) {
        seen = {p.device()->width(), p.device()->height()};
        // Fills 0.1 units to each side of the table's centre, about 30 by 30 pixels, so the pixel
        // tested below is well inside.
        p.fillRect(QRectF(BauStage::felt_px(-0.1, -0.1), BauStage::felt_px(0.1, 0.1)), Qt::white);
    });
    stage.refresh_print();
    EXPECT_EQ(seen, QSize(1536, 896));
    EXPECT_EQ(stage.print_image().pixelColor(768, 448), QColor(Qt::white));
    EXPECT_EQ(stage.print_paints(), 2);
}
