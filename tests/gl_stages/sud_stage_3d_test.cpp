// The 7 Up 7 Down 3D stage drawn by the off-screen renderer: the dice show
// the asked values on top, the cup hides the dice it covers, the key
// light's shadow, the felt and plaque pictures laid where the design puts
// them, and nothing drawn outside the table.
#include "gl/gl_test_support.h"

#include "engine/clock.h"
#include "engine/gl/directional_light3d.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/fx.h"
#include "ui/components/die_3d.h"

#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace gl_test;

namespace {

constexpr QSize VIEW{1280, 560};

Mat3 upright(int value) {
    const QMatrix4x4 m = Die3D::upright_basis(value);
    return Mat3::from_columns({m(0, 0), m(1, 0), m(2, 0)}, {m(0, 1), m(1, 1), m(2, 1)}, {m(0, 2), m(1, 2), m(2, 2)});
}

// The cup mouth-down with its mouth centre at design point p, lifted by lift world units.
Xform cup_over(const QPointF& p, double lift = 0) {
    const Vec3 s = SudStage::CUP_SCALE;
    const Mat3 basis = Mat3::rx(std::numbers::pi) * Mat3{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}};
    const Vec3 mouth = SudStage::world_of(p) + Vec3{0, lift, 0};
    return {basis, mouth - basis * Vec3{0, LeatherCup::HEIGHT, 0}};
}

// The table's silhouette from above its trim to the apron's foot, projected.
QPolygonF table_hull(const SudStage::Camera& cam) {
    QList<QPointF> pts;
    for (const QPointF& p : SudStage::outline(SudStage::FELT_D, SudStage::FELT_CORNER, 2 * SudStage::RAIL_R + 0.02))
        for (double y : {1.45 * SudStage::RAIL_R + 0.01, -1.21}) pts.append(SudStage::project(cam, VIEW, {p.x(), y, p.y()}));
    // Monotone chain: the table is convex, so its silhouette is the hull.
    std::sort(pts.begin(), pts.end(), [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    QList<QPointF> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype start = hull.size();
        for (const QPointF& p : pts) {
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.removeLast();
            hull.append(p);
        }
        hull.removeLast();
        std::reverse(pts.begin(), pts.end());
    }
    return QPolygonF(hull);
}

enum class Ink { IVORY, DARK, RED };

Ink ink_of(QRgb c) {
    if (qRed(c) > 120 && qGreen(c) < 90) return Ink::RED;
    if (luminance(c) < 90) return Ink::DARK;
    return Ink::IVORY;
}

class SudStage3DTest : public ::testing::Test {
protected:
    Clock clock{Clock::Mode::Manual};
    Fx fx;  // the chip faces' pictures
    SudStage3D stage;
    OffscreenRenderer& r = stage.renderer();
    SudStage::Camera cam;

    void SetUp() override {
        REQUIRE_GL(r);
        stage.set_size(VIEW);
        cam = SudStage::fit(VIEW, {});
        stage.use_camera(cam);
        stage.apply_quality(SudStage::HIGH);
    }
    void render() { ASSERT_TRUE(r.render()) << r.error().toStdString(); }
    QRgb at(const Vec3& world) { return pixel_at(r, stage.screen_of(world)); }
};

}  // namespace

TEST_F(SudStage3DTest, DiceShowTheAskedValuesOnTop) {
    // Sampled on the top face where a pip is or is not: the centre, a
    // corner pip and a middle-side pip of each value, big enough to read.
    const double k = 1.6;
    const QPointF spot{800, 330};
    struct Sample {
        int value;
        QPointF face;  // in pip units along the face's u and v
        Ink ink;
    };
    const double s = Die3D::PIP_S;
    const Sample samples[] = {
        {1, {0, 0}, Ink::RED},     {1, {s, s}, Ink::IVORY},  {2, {0, 0}, Ink::IVORY}, {2, {s, s}, Ink::DARK},
        {2, {s, -s}, Ink::IVORY},  {3, {0, 0}, Ink::DARK},   {3, {-s, -s}, Ink::DARK}, {4, {s, -s}, Ink::RED},
        {4, {0, 0}, Ink::IVORY},   {5, {0, 0}, Ink::DARK},   {5, {-s, s}, Ink::DARK}, {6, {-s, 0}, Ink::DARK},
        {6, {0, 0}, Ink::IVORY},   {6, {0, -s}, Ink::IVORY},
    };
    stage.set_die(1, {0, 0}, 0, Mat3::identity(), 1, false);
    for (const Sample& smp : samples) {
        SCOPED_TRACE(testing::Message() << "value " << smp.value << " at " << smp.face.x() << "," << smp.face.y());
        const Mat3 R = upright(smp.value);
        stage.set_die(0, spot, 0, R, k);
        ASSERT_EQ(stage.dice_faces()[0], smp.value);
        render();
        const Die3D::Face& f = Die3D::TABLE()[size_t(smp.value - 1)];
        const Vec3 u = R * Vec3{f.u.x(), f.u.y(), f.u.z()}, v = R * Vec3{f.v.x(), f.v.y(), f.v.z()};
        const Vec3 top = stage.die(0).pose.origin + Vec3{0, k / 2, 0};
        const QRgb c = at(top + (u * smp.face.x() + v * smp.face.y()) * (k / 2));
        EXPECT_EQ(int(ink_of(c)), int(smp.ink)) << describe(c);
    }
}

TEST_F(SudStage3DTest, TheCupDownHidesTheDiceAndLiftedShowsThem) {
    const QPointF a{760, 330}, b{850, 300};
    stage.set_die(0, a, 0, upright(2));
    stage.set_die(1, b, 0, upright(6));
    stage.set_cup(cup_over({800, 315}, 2.6));
    render();
    for (const QPointF& p : {a, b}) {
        const QRgb c = at(stage.die(a == p ? 0 : 1).pose.origin + Vec3{0, 0.5, 0});
        EXPECT_EQ(int(ink_of(c)), int(Ink::IVORY)) << describe(c);
    }
    stage.set_cup(cup_over({800, 315}));
    render();
    for (const QPointF& p : {a, b}) {
        const QRgb c = at(stage.die(a == p ? 0 : 1).pose.origin + Vec3{0, 0.5, 0});
        // Dark leather, not ivory.
        EXPECT_LT(std::min({qRed(c), qGreen(c), qBlue(c)}), 100) << describe(c);
        EXPECT_EQ(qAlpha(c), 255);
    }
    EXPECT_TRUE(stage.cup()->visible());
    EXPECT_TRUE(stage.cup_shadow()->visible());
    stage.set_cup(SudStage::HIDDEN);
    EXPECT_FALSE(stage.cup()->visible());
    EXPECT_FALSE(stage.cup_shadow()->visible());
}

TEST_F(SudStage3DTest, TheKeyLightsShadowSideIsDarker) {
    // The cup high over the felt: where the key light's ray through its
    // mouth meets the felt darkens when the key casts; the same distance
    // toward the light does not.
    const Xform xf = cup_over({800, 380}, 2.0);
    stage.set_cup(xf);
    stage.set_die(0, {0, 0}, 0, Mat3::identity(), 1, false);
    stage.set_die(1, {0, 0}, 0, Mat3::identity(), 1, false);
    // Over the cup's centre of mass, not its mouth.
    const Vec3 centre = xf.apply({0, 0.5, 0});
    const QVector3D d = stage.key_light()->direction();
    const double t = centre.y / -d.y();
    const Vec3 hit{centre.x + d.x() * t, 0, centre.z + d.z() * t};
    const Vec3 toward{centre.x - d.x() * t, 0, centre.z - d.z() * t};
    stage.key_light()->shadow = false;
    render();
    const double dark_before = luminance(at(hit)), lit_before = luminance(at(toward));
    stage.key_light()->shadow = true;
    render();
    EXPECT_LT(luminance(at(hit)), 0.8 * dark_before);
    EXPECT_NEAR(luminance(at(toward)), lit_before, 0.03 * lit_before + 2);
}

TEST_F(SudStage3DTest, FeltAndPlaquePicturesCoverTheirDesignRectangles) {
    // Felt: left half red, right half blue; plaque: opaque yellow.
    QImage felt(QSize(int(SudStage::FELT_D.width() * SudStage::FELT_K), int(SudStage::FELT_D.height() * SudStage::FELT_K)),
                QImage::Format_ARGB32_Premultiplied);
    felt.fill(QColor(200, 20, 20));
    QPainter(&felt).fillRect(QRect(felt.width() / 2, 0, felt.width() - felt.width() / 2, felt.height()),
                             QColor(20, 20, 200));
    QImage plaque(563, 428, QImage::Format_ARGB32_Premultiplied);
    plaque.fill(QColor(240, 220, 0));
    stage.set_textures(std::make_shared<Texture>(felt), std::make_shared<Texture>(plaque));
    render();
    auto design_px = [&](QPointF p) { return pixel_at(r, stage.screen_of(SudStage::world_of(p))); };
    auto red = [](QRgb c) { return qRed(c) > 2 * qBlue(c) && qRed(c) > 2 * qGreen(c); };
    auto blue = [](QRgb c) { return qBlue(c) > 2 * qRed(c) && qBlue(c) > 2 * qGreen(c); };
    auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 80; };
    // Either side of the felt's middle (x = 800), a few units in.
    EXPECT_TRUE(red(design_px({790, 600}))) << describe(design_px({790, 600}));
    EXPECT_TRUE(blue(design_px({810, 600}))) << describe(design_px({810, 600}));
    EXPECT_TRUE(red(design_px({60, 60})));
    EXPECT_TRUE(blue(design_px({1540, 700})));
    const QRectF pl = SudStage::PLAQUE;
    EXPECT_TRUE(yellow(design_px(pl.center()))) << describe(design_px(pl.center()));
    EXPECT_TRUE(yellow(design_px(pl.topLeft() + QPointF(6, 6))));
    EXPECT_TRUE(yellow(design_px(pl.bottomRight() - QPointF(6, 6))));
    EXPECT_TRUE(blue(design_px(pl.topLeft() - QPointF(8, -40))));
    EXPECT_TRUE(blue(design_px(pl.bottomRight() + QPointF(8, -40))));
}

TEST_F(SudStage3DTest, NothingIsDrawnOutsideTheTable) {
    stage.set_chips("down:placed", {499.52, 662.7}, 12500);
    stage.set_die(0, {760, 330}, 0, upright(3));
    for (int q : {SudStage::LOW, SudStage::HIGH}) {
        SCOPED_TRACE(q);
        stage.apply_quality(q);
        render();
        const QImage& img = r.image();
        const double k = double(img.width()) / VIEW.width();
        const QPolygonF hull = table_hull(cam);
        QPolygonF felt;
        for (const QPointF& p : SudStage::outline(SudStage::FELT_D, SudStage::FELT_CORNER))
            felt << SudStage::project(cam, VIEW, {p.x(), 0, p.y()});
        int outside = 0, inside_clear = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const QPointF view((x + 0.5) / k, (y + 0.5) / k);
                // An edge pixel may take a little of the table's colour.
                bool in = false;
                for (QPointF d : {QPointF(0, 0), QPointF(1.5, 0), QPointF(-1.5, 0), QPointF(0, 1.5), QPointF(0, -1.5)})
                    in = in || hull.containsPoint(view + d, Qt::OddEvenFill);
                const int a = qAlpha(img.pixel(x, y));
                if (!in && a > 0) ++outside;
                if (a == 0 && felt.containsPoint(view, Qt::OddEvenFill)) ++inside_clear;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(inside_clear, 0);
        // The table fills the frame's width or height nearly to the edge.
        const QRectF box = hull.boundingRect();
        EXPECT_TRUE(box.width() > 0.9 * VIEW.width() || box.height() > 0.9 * VIEW.height())
            << box.width() << "x" << box.height();
    }
}

TEST_F(SudStage3DTest, DrawsEveryFrameSomethingMoves) {
    clock.advance(2 * Clock::FRAME_MS);
    const int drawn = r.frames_drawn();
    clock.advance(2 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn) << "a still table draws nothing";
    stage.set_cup(cup_over({800, 315}, 0.5));
    clock.advance(Clock::FRAME_MS);
    stage.set_cup(cup_over({810, 315}, 0.6));
    clock.advance(Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn + 2);
    // A new view size reaches the renderer and the projection alike.
    stage.set_size({900, 700});
    stage.use_camera(SudStage::fit({900, 700}, {}));
    render();
    EXPECT_EQ(stage.image().size(), QSize(900, 700));
    EXPECT_LT((r.screen_of({1, 0, 1}) - stage.screen_of({1, 0, 1})).manhattanLength(), 0.05);
}

TEST_F(SudStage3DTest, QualityTiersSetSamplingScaleAndKeyShadows) {
    const struct {
        int level;
        int quality;
        bool shadow;
        double scale;
    } tiers[] = {{SudStage::LOW, SudStage::LOW, false, OffscreenRenderer::LOW_RENDER_SCALE},
                 {SudStage::HIGH, SudStage::HIGH, true, 1.0},
                 {7, SudStage::HIGH, true, 1.0},
                 {-2, SudStage::LOW, false, OffscreenRenderer::LOW_RENDER_SCALE}};
    for (const auto& t : tiers) {
        SCOPED_TRACE(t.level);
        stage.apply_quality(t.level);
        render();
        EXPECT_EQ(stage.quality(), t.quality);
        EXPECT_EQ(stage.key_light()->shadow, t.shadow);
        EXPECT_EQ(stage.image().size(), QSize(int(std::lround(VIEW.width() * t.scale)),
                                              int(std::lround(VIEW.height() * t.scale))));
        EXPECT_EQ(r.msaa() > 1, t.quality == SudStage::HIGH);
    }
}
