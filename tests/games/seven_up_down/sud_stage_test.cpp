// The 7 Up 7 Down stage's geometry without a display: the design-to-world
// map, the camera fit, projection and picking, and where dice, cup, shadows
// and chip stacks are put (the headless stage places exactly as the drawn one).
#include "games/seven_up_down/sud_null_stage.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "ui/components/die_3d.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// Stands in for the table's motion envelope: the arena's corners raised to
// the dice's hop height and a cup-sized column over the cover point.
QList<Vec3> envelope() {
    QList<Vec3> out;
    for (const QPointF& c : {QPointF(330, 170), QPointF(1130, 170), QPointF(1130, 470), QPointF(330, 470)})
        out.append(SudStage::world_of(c) + Vec3{0, 2.342, 0});
    for (double y : {0.0, 1.7, 3.2}) out.append({0, y, -0.7});
    return out;
}

void expect_point(QPointF got, QPointF want, double tol) {
    EXPECT_NEAR(got.x(), want.x(), tol);
    EXPECT_NEAR(got.y(), want.y(), tol);
}

TEST(SudStageGeometry, DesignAndWorldMapEachOtherBack) {
    const Vec3 o = SudStage::world_of({800, 380});
    EXPECT_EQ(o, (Vec3{0, 0, 0}));
    const Vec3 one = SudStage::world_of({904, 484});
    EXPECT_DOUBLE_EQ(one.x, 1);
    EXPECT_DOUBLE_EQ(one.y, 0);
    EXPECT_DOUBLE_EQ(one.z, 1);
    for (const QPointF& p : {QPointF(0, 0), QPointF(1600, 760), QPointF(42.5, 717.25), QPointF(-30, 900)})
        expect_point(SudStage::design_of(SudStage::world_of(p) + Vec3{0, 3, 0}), p, 1e-9);
}

TEST(SudStageGeometry, OutlineIsTheGrownRoundedRectangle) {
    const QRectF r = SudStage::FELT_D;
    const double rho = SudStage::FELT_CORNER / SudStage::EDGE, grow = 0.44;
    const QList<QPointF> pts = SudStage::outline(r, SudStage::FELT_CORNER, grow, 8);
    ASSERT_EQ(pts.size(), 36);
    const Vec3 b = SudStage::world_of(r.bottomRight()), a = SudStage::world_of(r.topLeft());
    // Corner 0 starts on the +x side at the +z corner and ends on the +z side.
    expect_point(pts[0], {b.x + grow, b.z - rho}, 1e-12);
    expect_point(pts[8], {b.x - rho, b.z + grow}, 1e-12);
    // Every point lies on the grown rounded rectangle's edge (distance grow from the rounded felt).
    for (const QPointF& p : pts) {
        const double cx = std::clamp(p.x(), a.x + rho, b.x - rho), cz = std::clamp(p.y(), a.z + rho, b.z - rho);
        EXPECT_NEAR(std::hypot(p.x() - cx, p.y() - cz), rho + grow, 1e-12);
    }
    const QList<Vec3>& t = SudStage::table_points();
    ASSERT_EQ(t.size(), 72);
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const Vec3& p) { return std::abs(p.y - 0.319) < 1e-12; }), 36);
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const Vec3& p) { return p.y == 0; }), 36);
}

struct FitCase {
    QSize view;
    double edge;  // 0: the elevation range holds the balance point; else the end the fit stops at
};

class SudStageFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SudStageFit, FillsTheFrameWithinItsMarginsAtTheBalance) {
    const QSize view = GetParam().view;
    const QList<Vec3> env = envelope();
    const SudStage::Camera cam = SudStage::fit(view, env);
    EXPECT_EQ(cam, SudStage::fit(view, env));
    EXPECT_GE(cam.elevation, SudStage::ELEV_MIN);
    EXPECT_LE(cam.elevation, SudStage::ELEV_MAX);
    EXPECT_NEAR(cam.aspect, double(view.width()) / view.height(), 1e-12);
    if (GetParam().edge == 0)
        EXPECT_NEAR(cam.share.x(), cam.share.y(), 2e-3) << cam.elevation;
    else
        EXPECT_NEAR(cam.elevation, GetParam().edge, 0.01);
    // The camera circles its target in the plane x = 0 with orthonormal axes.
    EXPECT_NEAR(cam.pos.x, 0, 1e-12);
    EXPECT_NEAR((cam.pos - SudStage::CAM_TARGET).length(), SudStage::CAM_DIST, 1e-9);
    EXPECT_NEAR(cam.basis.c0.cross(cam.basis.c1).dot(cam.basis.c2), 1, 1e-9);
    // Across, the table within 95 % of the frame and the envelope within 99 %
    // (the fit pads in tangents there, so exactly); up and down all of it
    // inside the frame. The frame is used to its margin.
    auto ndc = [&](const Vec3& p) {
        const QPointF s = SudStage::project(cam, view, p);
        return QPointF(2 * s.x() / view.width() - 1, 1 - 2 * s.y() / view.height());
    };
    double widest = 0;
    for (const Vec3& p : SudStage::table_points()) {
        const QPointF n = ndc(p);
        EXPECT_LE(std::abs(n.x()), 0.95 + 1e-6);
        EXPECT_LT(std::abs(n.y()), 0.97);
        widest = std::max({widest, std::abs(n.x()) / 0.95, std::abs(n.y()) / 0.95});
    }
    for (const Vec3& p : env) {
        const QPointF n = ndc(p);
        EXPECT_LE(std::abs(n.x()), 0.99 + 1e-6);
        EXPECT_LT(std::abs(n.y()), 1.0);
        widest = std::max({widest, std::abs(n.x()) / 0.99, std::abs(n.y()) / 0.99});
    }
    EXPECT_GT(widest, 0.99);
}

INSTANTIATE_TEST_SUITE_P(Views, SudStageFit,
                         ::testing::Values(FitCase{{1600, 560}, 0}, FitCase{{2400, 800}, 0},
                                           FitCase{{1280, 560}, SudStage::ELEV_MAX}, FitCase{{900, 900}, SudStage::ELEV_MAX},
                                           FitCase{{5000, 1000}, SudStage::ELEV_MIN}));

TEST(SudStageGeometry, PickAndProjectRoundTrip) {
    const QSize view{1280, 560};
    const SudStage::Camera cam = SudStage::fit(view, envelope());
    // Every pixel of a grid over the table's picture picks the felt point it shows.
    const QPointF near_left = SudStage::project(cam, view, SudStage::world_of({0, 760}));
    const QPointF far_right = SudStage::project(cam, view, SudStage::world_of({1600, 0}));
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 6; ++j) {
            const QPointF px(near_left.x() + (far_right.x() - near_left.x()) * i / 8,
                             far_right.y() + (near_left.y() - far_right.y()) * j / 6);
            const QPointF d = SudStage::felt_at(cam, view, px);
            ASSERT_TRUE(std::isfinite(d.x())) << px.x() << "," << px.y();
            expect_point(SudStage::project(cam, view, SudStage::world_of(d)), px, 0.01);
        }
    for (const QPointF& d : {QPointF(42, 42), QPointF(800, 380), QPointF(1557, 717), QPointF(499.52, 662.7)})
        expect_point(SudStage::felt_at(cam, view, SudStage::project(cam, view, SudStage::world_of(d))), d, 0.02);
}

TEST(SudStageGeometry, PixelsAtOrAboveTheHorizonPickNothing) {
    const QSize view{1280, 560};
    const SudStage::Camera cam = SudStage::fit(view, envelope());
    // The horizon's row: the ray through it is level.
    const double t = cam.t, pitch = std::asin(cam.basis.c2.y);  // the optical axis points down by this
    const double horizon = (1 - std::tan(pitch) / t) / 2 * view.height();
    for (double y : {horizon, horizon - 0.5, horizon - 300}) {
        const QPointF d = SudStage::felt_at(cam, view, {640, y});
        EXPECT_TRUE(std::isinf(d.x()) && std::isinf(d.y())) << y;
        EXPECT_FALSE(QRectF(0, 0, 1600, 760).contains(d));
    }
    EXPECT_TRUE(std::isfinite(SudStage::felt_at(cam, view, {640, horizon + 30}).x()));
    EXPECT_TRUE(std::isinf(SudStage::felt_at(SudStage::Camera{}, view, {640, 500}).x()));
}

TEST(SudStageGeometry, DiceStandOnTheFeltWhateverTheirTurn) {
    const Mat3 flat = Mat3::identity();
    const Mat3 edge = Mat3::rx(PI / 4);
    const Mat3 corner = Mat3::rz(std::atan(std::sqrt(0.5))) * Mat3::rx(PI / 4);
    EXPECT_NEAR(SudStage::support(flat), 0.5, 1e-12);
    EXPECT_NEAR(SudStage::support(edge), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(SudStage::support(corner), std::sqrt(3.0) / 2, 1e-12);

    EXPECT_NEAR(SudStage::place_die({800, 380}, 0, flat).pose.origin.y, 0.5, 1e-12);
    EXPECT_NEAR(SudStage::place_die({800, 380}, 0, corner).pose.origin.y, 0.866, 1e-3);
    EXPECT_NEAR(SudStage::place_die({800, 380}, 0, flat, 0.5).pose.origin.y, 0.25, 1e-12);
    // A scaled, skewed orientation is made a rotation before it is used.
    const SudStage::DiePlacement skew = SudStage::place_die({904, 276}, 52, Mat3{{2, 0, 0}, {0.3, 1, 0}, {0, 0, 5}});
    EXPECT_NEAR(skew.pose.basis.c0.length(), 1, 1e-12);
    EXPECT_NEAR(skew.pose.basis.c0.dot(skew.pose.basis.c1), 0, 1e-12);
    EXPECT_NEAR(skew.pose.origin.y, 0.5 + 0.5, 1e-12);
    EXPECT_NEAR(skew.pose.origin.x, 1, 1e-12);
    EXPECT_NEAR(skew.pose.origin.z, -1, 1e-12);
}

TEST(SudStageGeometry, DieShadowGrowsAndFadesWithLift) {
    const double k = 0.8;
    const SudStage::DiePlacement low = SudStage::place_die({800, 380}, 0, Mat3::identity(), k);
    EXPECT_TRUE(low.shadow.visible);
    EXPECT_NEAR(low.shadow.sx, 1.6 * k, 1e-12);
    EXPECT_NEAR(low.shadow.sz, 1.6 * k, 1e-12);
    EXPECT_NEAR(low.shadow.alpha, 1, 1e-12);
    EXPECT_NEAR(low.shadow.position.x, 0.06, 1e-12);
    EXPECT_NEAR(low.shadow.position.z, 0.08, 1e-12);
    const SudStage::DiePlacement high = SudStage::place_die({800, 380}, SudStage::EDGE, Mat3::identity(), k);
    EXPECT_NEAR(high.shadow.sx, 2.0 * k, 1e-12);
    EXPECT_NEAR(high.shadow.alpha, 1 / 1.7, 1e-12);
    EXPECT_NEAR(high.shadow.position.x, 0.18, 1e-12);
    EXPECT_NEAR(high.shadow.position.z, 0.16, 1e-12);
    EXPECT_NEAR(high.shadow.position.y, 0.012, 1e-12);
    EXPECT_FALSE(SudStage::place_die({800, 380}, 0, Mat3::identity(), 0.05).shadow.visible);
    EXPECT_FALSE(SudStage::place_die({800, 380}, 0, Mat3::identity(), 1, false).shadow.visible);
}

TEST(SudStageGeometry, CupShowsWithItsScaleAndItsShadowFollowsTheMouth) {
    EXPECT_NEAR(2 * LeatherCup::R_MOUTH * SudStage::CUP_SCALE.x, DiceCupArt::CUP_W / SudStage::EDGE, 1e-12);
    EXPECT_NEAR(LeatherCup::HEIGHT * SudStage::CUP_SCALE.y, DiceCupArt::CUP_H / SudStage::EDGE, 1e-12);
    const SudStage::CupPlacement hidden = SudStage::place_cup(SudStage::HIDDEN);
    EXPECT_FALSE(hidden.shown);
    EXPECT_FALSE(hidden.shadow.visible);
    // Mouth down over (2, -1): the mouth is at the origin of the flipped, scaled cup.
    const Mat3 down = Mat3::rx(PI) * Mat3{{SudStage::CUP_SCALE.x, 0, 0}, {0, SudStage::CUP_SCALE.y, 0},
                                          {0, 0, SudStage::CUP_SCALE.z}};
    const Xform xf{down, Vec3{2, 0, -1} - down * Vec3{0, LeatherCup::HEIGHT, 0}};
    const SudStage::CupPlacement c = SudStage::place_cup(xf, 1.0);
    const double w = DiceCupArt::CUP_W / SudStage::EDGE;
    EXPECT_TRUE(c.shown);
    EXPECT_NEAR(c.shadow.position.x, 2.08, 1e-9);
    EXPECT_NEAR(c.shadow.position.z, -0.88, 1e-9);
    EXPECT_NEAR(c.shadow.sx, 1.45 * w * 1.15, 1e-9);
    EXPECT_NEAR(c.shadow.sz, 1.05 * w * 1.15, 1e-9);
    EXPECT_NEAR(c.shadow.alpha, 1 / 2.2, 1e-12);
}

TEST(SudNullStage, KeepsWhatItWasTold) {
    SudNullStage s;
    EXPECT_FALSE(s.cup_shown());
    EXPECT_FALSE(s.die(0).shown);
    EXPECT_TRUE(s.camera().empty());
    s.apply_quality(7);
    EXPECT_EQ(s.quality(), SudStage::HIGH);
    s.apply_quality(-3);
    EXPECT_EQ(s.quality(), SudStage::LOW);

    // Which value each turn puts on top.
    const struct {
        Mat3 r;
        int top;
    } turns[] = {{Mat3::identity(), 1}, {Mat3::rx(PI), 6},      {Mat3::rx(-PI / 2), 2},
                 {Mat3::rx(PI / 2), 5}, {Mat3::rz(PI / 2), 3}, {Mat3::rz(-PI / 2), 4}};
    for (const auto& t : turns) {
        s.set_die(1, {700, 300}, 0, t.r * 1.3);
        EXPECT_EQ(s.dice_faces()[1], t.top);
    }
    s.set_die(2, {0, 0}, 0, Mat3::identity());
    s.set_die(-1, {0, 0}, 0, Mat3::identity());
    EXPECT_EQ(s.dice_faces().size(), 2);

    // A new key with nothing makes no stack; a kept stack empties and stays.
    s.set_chips("up:placed", {1487.52, 662.7}, 0);
    EXPECT_TRUE(s.chips().isEmpty());
    s.set_chips("up:placed", {1487.52, 662.7}, 2500, 0.72);
    ASSERT_EQ(s.chips().size(), 1);
    EXPECT_EQ(s.chips()["up:placed"].cents, 2500);
    s.set_chips("up:placed", {1487.52, 662.7}, 0);
    ASSERT_EQ(s.chips().size(), 1);
    EXPECT_EQ(s.chips()["up:placed"].cents, 0);

    // An empty camera record is ignored; a fitted one is used for screen_of.
    const SudStage::Camera cam = SudStage::fit(s.size(), {});
    s.use_camera(cam);
    s.use_camera({});
    EXPECT_EQ(s.camera(), cam);
    expect_point(s.screen_of({0, 0, 0}), SudStage::project(cam, s.size(), {0, 0, 0}), 1e-9);
}

TEST(SudStageArt, PipAtlasPaintsEachValueInItsCell) {
    const QImage& atlas = SudStage3D::pip_atlas_image();
    ASSERT_EQ(atlas.size(), QSize(768, 512));
    auto near = [](QColor got, QColor want) {
        return std::abs(got.red() - want.red()) <= 2 && std::abs(got.green() - want.green()) <= 2 &&
               std::abs(got.blue() - want.blue()) <= 2;
    };
    const QColor ivory = SudStage3D::IVORY;
    const QColor rim = QColor::fromRgbF(ivory.redF() * 0.95f, ivory.greenF() * 0.95f, ivory.blueF() * 0.95f);
    auto red = [](QColor c) { return c.red() > 150 && c.green() < 60; };
    auto dark = [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
    auto pale = [&](QColor c) { return c.red() > 230 && c.green() > 220 && c.blue() > 200; };
    const double off = Die3D::PIP_S * 128;  // 66.56 pixels
    // Value v's cell centre plus an offset in pixels along the face's u and v.
    auto at = [&](int v, double du, double dv) {
        const int col = (v - 1) % 3, row = (v - 1) / 3;
        return atlas.pixelColor(int(col * 256 + 128 + du), int(row * 256 + 128 + dv));
    };
    for (int v = 1; v <= 6; ++v) {
        const int col = (v - 1) % 3, row = (v - 1) / 3;
        EXPECT_TRUE(near(atlas.pixelColor(col * 256 + 2, row * 256 + 2), rim)) << v;
    }
    EXPECT_TRUE(red(at(1, 0, 0)));
    EXPECT_TRUE(red(at(1, 20, 0)));  // the one's pip is larger: 27.84 pixels
    EXPECT_TRUE(pale(at(1, 32, 0)));
    EXPECT_TRUE(pale(at(2, 0, 0)));
    EXPECT_TRUE(dark(at(2, off, off)));
    EXPECT_TRUE(pale(at(2, off, -off)));
    EXPECT_TRUE(dark(at(3, -off, -off)));
    EXPECT_TRUE(dark(at(3, 0, 0)));
    EXPECT_TRUE(red(at(4, off, -off)));
    EXPECT_TRUE(pale(at(4, 0, 0)));
    EXPECT_TRUE(dark(at(5, -off, off)));
    EXPECT_TRUE(dark(at(6, -off, 0)));
    EXPECT_TRUE(pale(at(6, 0, -off)));
    // Plain pips end 19.2 pixels out.
    EXPECT_TRUE(dark(at(6, off + 17, 0)));
    EXPECT_TRUE(pale(at(6, off + 21, 0)));

    const QImage& shadow = SudStage3D::shadow_image();
    ASSERT_EQ(shadow.size(), QSize(64, 64));
    EXPECT_NEAR(shadow.pixelColor(32, 32).alphaF(), 0.55 * std::pow(1 - std::sqrt(0.5) / 32, 1.6), 0.004);
    EXPECT_EQ(shadow.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shadow.pixelColor(32, 0).alpha(), 0);
}

}  // namespace
