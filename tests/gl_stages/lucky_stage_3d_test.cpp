// The Lucky 3 Dice stage drawn by the off-screen renderer: the glass reads
// as glass, the dice show the face asked for with a shadow under each, the
// picture stays on the table, the jar shakes as one piece, frames are drawn
// only after a change, and the quality tiers.
#include "gl/gl_test_support.h"

#include "engine/clock.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/dice/motion/quat.h"
#include "games/lucky_dice/dice_mesh.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "ui/kit_paint.h"

#include "../../tools/lucky_stage_shots/lucky_stage_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

using namespace gl_test;
using G = LuckyTableGeometry;

namespace {

// Vec3 holds doubles and QVector3D floats, so positions that went through a matrix are compared
// with a small tolerance instead of exactly.
bool vectors_near_enough(const QVector3D& a, const QVector3D& b) { return (a - b).length() < 1e-5f; }

using lucky_view::qv;

// Declaration order matters: r is bound to the renderer inside stage, so stage must be built
// first, and the manual clock is declared before both so that it also outlives them.
class LuckyStage3DTest : public ::testing::Test {
protected:
    Clock clock{Clock::Mode::Manual};
    LuckyStage3D stage{LuckyStage::HIGH};
    OffscreenRenderer& r = stage.renderer();

    void SetUp() override {
        REQUIRE_GL(r);
        lucky_view::place_camera(stage);
        stage.set_board_texture(0, lucky_view::board_picture(QColor(0x7a, 0x20, 0x90)));
        stage.set_board_texture(1, lucky_view::board_picture(QColor(0x20, 0x50, 0x90)));
        // Each die starts with the last argument false; a test that needs a die in the picture
        // places it again without that argument.
        for (int i = 0; i < LuckyStage::DICE; ++i) stage.set_die(i, G::REST[size_t(i)], Mat3{}, false);
    }
    // ASSERT_TRUE returns from this helper only, so after a failed render the test body still runs
    // on to its own checks.
    void render() { ASSERT_TRUE(r.render()) << r.error().toStdString(); }
    QRgb at(const Vec3& p) { return pixel_of(r, qv(p)); }
};

}  // namespace

// The same three points are read with the glass hidden and then shown. Nothing else changes
// between the two renders, so each difference is the glass alone.
TEST_F(LuckyStage3DTest, GlassIsClearFaceOnAndDenserAtItsSilhouette) {
    // Half way up the wall, the glass in front of the jar's middle barely
    // changes what is behind it; at its left and right edges it whitens it.
    const double y = G::DOME_C.y + 0.5 * G::DOME_H, z = G::DOME_C.z;
    const Vec3 front{G::DOME_C.x, y, z + G::DOME_R};
    // At 0.985 of the radius the wall's half depth is sqrt(1 - 0.985²), about 0.17 of the radius,
    // so these points lie just inside the silhouette, where the line of sight grazes the glass.
    const Vec3 left{G::DOME_C.x - 0.985 * G::DOME_R, y, z + 0.05}, right{G::DOME_C.x + 0.985 * G::DOME_R, y, z + 0.05};
    stage.jar_glass()->set_visible(false);
    render();
    const QRgb front0 = at(front), left0 = at(left), right0 = at(right);
    stage.jar_glass()->set_visible(true);
    render();
    const QRgb front1 = at(front), left1 = at(left), right1 = at(right);
    EXPECT_EQ(qAlpha(front1), 255) << describe(front1);
    // The middle may shift either way by less than 22, while the edges below must grow brighter by
    // more than 45, which keeps the rim at least twice as strong as the front.
    EXPECT_LT(std::abs(luminance(front1) - luminance(front0)), 22) << describe(front0) << " " << describe(front1);
    for (auto [before, after] : {std::pair{left0, left1}, std::pair{right0, right1}}) {
        EXPECT_GT(luminance(after) - luminance(before), 45) << describe(before) << " " << describe(after);
        // Pale blue-white, not a tint of the felt.
        EXPECT_GE(qBlue(after), qRed(after)) << describe(after);
    }
}

TEST_F(LuckyStage3DTest, ADieShowsTheFaceAskedForOnTop) {
    // The top face's centre and a point on its u axis tell the six apart:
    // pip at the centre for 1 (red), 3 and 5; off-centre along u for 6 only.
    enum Look { IVORY, DARK, RED };
    // Red is tested first because a deep red pip can also have a luminance under 90 and would then
    // be taken for DARK.
    auto look = [](QRgb c) {
        if (qRed(c) > qGreen(c) + 60) return RED;
        return luminance(c) < 90 ? DARK : IVORY;
    };
    struct Case {
        int v;
        Look centre, side;
    };
    // 2 and 4 share one pair of looks, and 3 and 5 share another; within those pairs it is the
    // dice_faces() check that separates the values.
    const Case cases[] = {{1, RED, IVORY}, {2, IVORY, IVORY}, {3, DARK, IVORY},
                          {4, IVORY, IVORY}, {5, DARK, IVORY}, {6, IVORY, DARK}};
    const double s = 1.6;
    // The die is scaled to an edge of 1.6, so a centre at y = 0.8 rests it on the floor with its
    // top face at 1.6.
    const Vec3 p{G::REST[1].x, 0.5 * s, G::REST[1].z};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const Mat3 rot = LuckyStage::basis_for(c.v, 0.3);
        stage.set_die(1, p, rot * s);
        render();
        EXPECT_EQ(stage.dice_faces()[1], c.v);
        // Faces are stored by value from index 0, so a 6 is read from entry 5. Its n and u are
        // turned by the same rotation as the die, which keeps the sample points fixed to the face.
        const DieFace& f = DiceMesh::faces()[size_t(c.v - 1)];
        const Vec3 n = rot * f.n, u = rot * f.u;
        // The samples below lie on the top face only if n points straight up, so a tilted basis
        // stops the test here rather than giving misleading colours.
        ASSERT_GT(n.y, 0.999);
        // The side sample is 0.5 * 1.6 * 0.4264, about 0.34 world units from the centre along u.
        const QRgb centre = at(p + n * (0.5 * s)), side = at(p + n * (0.5 * s) + u * (0.5 * s * 0.4264));
        EXPECT_EQ(look(centre), c.centre) << describe(centre);
        EXPECT_EQ(look(side), c.side) << describe(side);
    }
}

TEST_F(LuckyStage3DTest, EachDieHasAShadowOnTheFloor) {
    // Raised 1.5 over the floor, so that the shadow slid away from the key
    // light lies in plain view: it darkens the floor under it.
    for (int i = 0; i < LuckyStage::DICE; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = G::REST[size_t(i)] + Vec3{0, 1.5, 0};
        stage.set_die(i, p, Mat3{});
        // die_shadow() gives the place to sample, while shadow(i) below is the drawn node that is
        // switched off and on. The die stays put in both renders, so only its shadow can make the
        // difference.
        const LuckyStage::DieShadow sh = stage.die_shadow(i);
        ASSERT_TRUE(sh.visible);
        stage.shadow(i)->set_visible(false);
        render();
        const double without = luminance(at(sh.position));
        stage.shadow(i)->set_visible(true);
        render();
        // The shadow must take away more than 15% of the light: a floor luminance of 100 has to
        // fall below 85.
        EXPECT_LT(luminance(at(sh.position)), 0.85 * without);
        // Put the die back to its starting state so that it cannot affect the next die's reading.
        stage.set_die(i, p, Mat3{}, false);
    }
}

TEST_F(LuckyStage3DTest, NothingIsDrawnOutsideTheTable) {
    for (int i = 0; i < LuckyStage::DICE; ++i) stage.set_die(i, G::REST[size_t(i)], Mat3{});
    render();
    QPolygonF pts;
    for (const Vec3& p : lucky_view::hull_points()) pts << r.screen_of(qv(p));
    const QPolygonF hull = KitPaint::convex_hull(pts);
    const QImage& img = r.image();
    // The hull is in view units but the image may have fewer pixels, so k converts. With a view
    // 1000 wide and an image 800 wide, k is 1.25 and the centre of pixel 0 falls at 0.625.
    const double k = double(r.size().width()) / img.width();
    int outside = 0, inside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Alpha below 8 of 255 counts as empty, so the faintest edge blending is ignored.
            if (qAlpha(img.pixel(x, y)) < 8) continue;
            const QPointF v((x + 0.5) * k, (y + 0.5) * k);
            bool near = hull.containsPoint(v, Qt::OddEvenFill);
            // A pixel outside the hull is tried again at eight points 4 view units away, 0.785
            // being about a quarter of pi. This lets soft edge pixels count as inside.
            for (int d = 0; !near && d < 8; ++d)
                near = hull.containsPoint(v + QPointF(4 * std::cos(d * 0.785), 4 * std::sin(d * 0.785)),
                                          Qt::OddEvenFill);
            ++(near ? inside : outside);
        }
    EXPECT_EQ(outside, 0);
    // Without a minimum of drawn pixels, an empty picture would pass the check above.
    EXPECT_GT(inside, img.width() * img.height() / 3);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, 0)), 0);
}

TEST_F(LuckyStage3DTest, ShakingMovesTheJarDiceAndShadowsButNotTheTable) {
    stage.set_die(0, G::REST[0], Mat3{});
    const Vec3 off{0.4, 0.1, -0.2};
    // Transforms are taken before the shake. Mapping the zero vector gives a node's world
    // position, which is all that the moved parts are compared by.
    const QMatrix4x4 felt = stage.felt()->world_transform(), board = stage.board(1)->world_transform();
    const QVector3D die = stage.die(0)->world_transform().map(QVector3D()),
                    shadow = stage.shadow(0)->world_transform().map(QVector3D()),
                    glass = stage.jar_glass()->world_transform().map(QVector3D());
    stage.set_shake(off);
    EXPECT_TRUE(vectors_near_enough(stage.die(0)->world_transform().map(QVector3D()), die + qv(off)));
    EXPECT_TRUE(vectors_near_enough(stage.shadow(0)->world_transform().map(QVector3D()), shadow + qv(off)));
    EXPECT_TRUE(vectors_near_enough(stage.jar_glass()->world_transform().map(QVector3D()), glass + qv(off)));
    // The felt and board are compared exactly, as a shake must leave their matrices untouched.
    EXPECT_EQ(stage.felt()->world_transform(), felt);
    EXPECT_EQ(stage.board(1)->world_transform(), board);
    // The die reports its own place, in rig space.
    EXPECT_EQ(stage.die_position(0), G::REST[0]);
}

TEST_F(LuckyStage3DTest, AFrameIsDrawnOnlyAfterAChange) {
    // This first step uses up the changes made in SetUp, so the count taken next is a settled
    // baseline.
    clock.advance(Clock::FRAME_MS);
    const int drawn = r.frames_drawn();
    EXPECT_GT(drawn, 0);
    clock.advance(3 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn);
    stage.set_shake({});  // the offset it has already
    clock.advance(Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn);
    struct Change {
        const char* what;
        std::function<void()> act;
    };
    // Placing the camera where it already stands still costs a frame, unlike repeating the same
    // shake offset above.
    const Change changes[] = {
        {"shake", [&] { stage.set_shake({0.1, 0, 0}); }},
        {"die", [&] { stage.set_die(2, G::REST[2], Mat3{}); }},
        {"emphasis", [&] { stage.set_emphasis(0.5); }},
        {"camera", [&] { lucky_view::place_camera(stage); }},
        {"request", [&] { stage.request_render(); }},
    };
    int expect = drawn;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.act();
        clock.advance(Clock::FRAME_MS);
        // The expected count rises by exactly one per change, so a change that draws nothing or
        // leaves a second frame pending fails under its own name.
        EXPECT_EQ(r.frames_drawn(), ++expect);
    }
}

TEST_F(LuckyStage3DTest, QualityTiersAndTheGlow) {
    struct Tier {
        int asked, q;
        bool msaa, shadows, glow;
        double scale;
    };
    // Levels out of range are clamped: -1 becomes LOW and 5 becomes HIGH. A scale of 0 means that
    // the render scale is not checked for that tier.
    const Tier tiers[] = {{-1, LuckyStage::LOW, false, false, false, 0.8},
                          {LuckyStage::MEDIUM, LuckyStage::MEDIUM, true, true, true, 0},
                          {5, LuckyStage::HIGH, true, true, true, 1.0}};
    for (const Tier& t : tiers) {
        SCOPED_TRACE(t.asked);
        stage.apply_quality(t.asked);
        render();
        EXPECT_EQ(stage.quality(), t.q);
        EXPECT_EQ(stage.key_light()->shadow, t.shadows);
        EXPECT_EQ(r.shadows_enabled(), t.shadows);
        EXPECT_EQ(stage.glow_shown(), t.glow);
        if (!t.msaa) EXPECT_EQ(r.msaa(), 0);
        if (t.q == LuckyStage::HIGH) EXPECT_EQ(r.samples_in_use(), 4);
        if (t.scale > 0) EXPECT_DOUBLE_EQ(r.render_scale(), t.scale);
        stage.set_emphasis(0);
        // Glow energy goes from 0.9 to 1.8 with emphasis at each tier, even LOW, where the glow
        // stays hidden.
        EXPECT_NEAR(stage.glow_energy(), 0.9, 1e-6);
        stage.set_emphasis(1);
        EXPECT_NEAR(stage.glow_energy(), 1.8, 1e-6);
        EXPECT_EQ(stage.glow_shown(), t.glow);  // emphasis never shows a hidden glow
    }
}

TEST_F(LuckyStage3DTest, ARollDrawnInPartIsTheRollDrawnWhole) {
    // Frames that redraw only what changed must give the whole frame's
    // picture, with the dice tumbling through the shaking jar, at every tier.
    for (int tier : {LuckyStage::LOW, LuckyStage::MEDIUM, LuckyStage::HIGH}) {
        SCOPED_TRACE(tier);
        // Both stages are built anew for each tier and get identical calls, so the redraw setting
        // is the only difference between them.
        LuckyStage3D part{tier}, whole{tier};
        whole.renderer().set_partial_redraw_enabled(false);
        const std::array<LuckyStage*, 2> both{&part, &whole};
        for (LuckyStage* s : both) {
            // At LOW's scale of 0.8 this size comes to 938.4 by 373.6, so rounding to whole pixels
            // is exercised as well.
            s->set_size(QSize(1173, 467));
            lucky_view::place_camera(*s);
            s->set_board_texture(0, lucky_view::board_picture(QColor(0x7a, 0x20, 0x90)));
            s->set_board_texture(1, lucky_view::board_picture(QColor(0x20, 0x50, 0x90)));
        }
        for (int step = 0; step < 24; ++step) {
            SCOPED_TRACE(step);
            for (LuckyStage* s : both) {
                for (int i = 0; i < LuckyStage::DICE; ++i) {
                    // Each die runs one radian ahead of the one before, so they move differently.
                    // Its height above rest stays between 0.1 and 0.9.
                    const double t = 0.3 * step + i;
                    const Vec3 at = G::REST[size_t(i)] +
                                    Vec3{0.25 * std::sin(t), 0.5 + 0.4 * std::cos(1.3 * t), 0.2 * std::cos(t)};
                    s->set_die(i, at, Quat::from_axis_angle(Vec3{0.3, 1, 0.5 * i}.normalized(), t).to_matrix());
                }
                s->set_shake(Vec3{0.04 * std::sin(1.7 * step), 0, 0.03 * std::cos(2.1 * step)});
                // Emphasis changes at a single step, so partial redraw must also notice a change
                // that is not movement.
                if (step == 16) s->set_emphasis(0.8);
            }
            // The partial stage builds on its earlier frames, so a stale area can show up at any
            // later step; hence the comparison after each one.
            ASSERT_TRUE(part.renderer().render());
            ASSERT_TRUE(whole.renderer().render());
            const QImage a = part.image(), b = whole.image();
            ASSERT_EQ(a.size(), b.size());
            int worst = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    // Keep the largest difference in any channel of any pixel. A limit of 1 allows
                    // for rounding but not for a leftover patch, however small.
                    worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                }
            EXPECT_LE(worst, 1);
        }
    }
}
