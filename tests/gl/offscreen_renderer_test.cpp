/*
 * Checks the offscreen renderer by drawing small scenes and reading the pixels back. Most tests
 * share a fixture with a felt, a cube, a key light and a camera: a test changes the scene or a
 * renderer setting, renders, and looks at the picture where a world point projects. Many compare
 * the same spot before and after a change, so they store the first colour before the next render.
 * Counters of draw calls, shadow maps and read-backs show work that the picture cannot. The last
 * two tests use no fixture; they cover the quality tiers and the GL context that outlives its
 * renderers.
 */
#include "gl_test_scene.h"
#include "gl_test_support.h"

#include "engine/clock.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/shader_library.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace gl_test;

namespace {

// In view pixels. The picture has this size times render_scale(), so tests that walk its pixels
// take their bounds from the image.
const QSize VIEW{480, 270};

class GlSceneTest : public ::testing::Test {
protected:
    GlTestScene s{VIEW, OffscreenRenderer::MEDIUM};
    // Refers into s, so it must be declared after it: members are set up in order of declaration.
    OffscreenRenderer& r = s.renderer;

    // Done here rather than in the constructor, because a skip or a fatal failure in SetUp keeps
    // the test body from running.
    void SetUp() override { REQUIRE_GL(r); }

    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on with its next line.
    void render() { ASSERT_TRUE(r.render()) << r.error().toStdString(); }

    // The key light's travel across the felt, and how far the cube's
    // footprint reaches along a horizontal direction from its centre.
    QVector3D shadow_dir() const {
        // Dropping the vertical part and normalizing makes distances along the result distances on
        // the felt. A light shining straight down would give a zero vector and no shadow side to
        // speak of.
        const QVector3D d = s.key->direction();
        return QVector3D(d.x(), 0, d.z()).normalized();
    }
    float footprint_reach(const QVector3D& h) const {
        // The reach of a square along h is half its edge times (|h.ux| + |h.uz|): 0.5 edges face
        // on, 0.5 * (0.707 + 0.707) = 0.707 along a diagonal. h must be of unit length. The axes
        // are normalized so that a scale in the cube's transform does not count on top of
        // CUBE_EDGE.
        const QMatrix4x4 m = s.cube->transform();
        const QVector3D ux = m.mapVector({1, 0, 0}).normalized(), uz = m.mapVector({0, 0, 1}).normalized();
        return GlTestScene::CUBE_EDGE / 2 *
               (std::abs(QVector3D::dotProduct(h, ux)) + std::abs(QVector3D::dotProduct(h, uz)));
    }
    // A felt point in the cube's shadow that the camera sees (found on a
    // render without shadows), and its mirror on the lit side.
    bool shadow_and_lit_points(QVector3D* shadowed, QVector3D* lit) {
        // Walks outwards from the footprint, at each distance first on the middle line and then to
        // either side, and takes the first point that shows as felt together with its mirror. Both
        // outputs stay untouched when it returns false. It draws a frame of its own with shadows
        // off, so a caller must render again before it reads shadowed pixels.
        const QVector3D base(s.cube_centre.x(), 0, s.cube_centre.z());
        const QVector3D h = shadow_dir();
        const QVector3D side = QVector3D::crossProduct(h, QVector3D(0, 1, 0));
        const float reach = footprint_reach(h);
        // How far the cube's top reaches past its footprint along the felt.
        const float dy = s.key->direction().y();
        // For a unit direction a shadow is as long as the height times horizontal over vertical:
        // dy = -0.8 gives 0.6 / 0.8 = 0.75 edges. dy must be negative, that is, the light must
        // point down.
        const float length = GlTestScene::CUBE_EDGE * std::sqrt(1 - dy * dy) / -dy;
        const bool had = r.shadows_enabled();
        r.set_shadows_enabled(false);
        r.render();
        // Put back before the search, which still reads the picture drawn above without shadows.
        r.set_shadows_enabled(had);
        // The margins of 0.15 keep the points away from the cube's foot and from the far end of
        // the shadow, where its edge would blur the comparison.
        for (float along = 0.15f; along < length - 0.15f; along += 0.05f) {
            for (float across : {0.0f, -0.2f, 0.2f, -0.4f, 0.4f}) {
                const QVector3D p = base + h * (reach + along) + side * across;
                const QVector3D q = base - h * (reach + along) + side * across;
                if (is_felt(pixel_of(r, p)) && is_felt(pixel_of(r, q))) {
                    *shadowed = p;
                    *lit = q;
                    return true;
                }
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(GlSceneTest, CubeLandsWhereTheSharedProjectionPutsIt) {
    // The front face's mark and the cube's outline, projected by the same
    // function the tables use for hit tests, must match the picture.
    for (int quality : {OffscreenRenderer::LOW, OffscreenRenderer::HIGH}) {
        SCOPED_TRACE(quality);
        r.apply_quality(quality);
        render();
        const QMatrix4x4 m = s.cube->transform();
        // The mark sits in the middle of the front face, at z = 0.5 in the cube mesh's own space.
        const QRgb mark = pixel_of(r, m.map(QVector3D(0, 0, 0.5f)));
        EXPECT_GT(qRed(mark), 140) << describe(mark);
        EXPECT_LT(qGreen(mark), 60) << describe(mark);
        const QRgb centre = pixel_of(r, s.cube_centre);
        EXPECT_GT(qRed(centre), qGreen(centre) + 20) << "the cube's centre shows " << describe(centre);

        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        const Mesh::Surface& surf = s.cube_mesh->surface(0);
        // The expected outline is the box around all projected vertices, in view pixels.
        for (const QVector3D& v : surf.positions) {
            const QPointF p = r.screen_of(m.map(v));
            x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x()), y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
        }
        // Pixels of the cube (covered at least half, and not felt green), in view pixels.
        const QImage& img = r.image();
        const double scale = r.render_scale();
        double px0 = 1e9, px1 = -1e9, py0 = 1e9, py1 = -1e9;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) < 128 || qGreen(c) > qRed(c) + 20) continue;
                // Pixel x spans x to x + 1, so the right and bottom sides take the far edge.
                // Dividing by the scale leads back to view pixels: at 0.8, picture pixel 79 ends
                // at 80 / 0.8 = 100.
                px0 = std::min(px0, x / scale), px1 = std::max(px1, (x + 1) / scale);
                py0 = std::min(py0, y / scale), py1 = std::max(py1, (y + 1) / scale);
            }
        // Two picture pixels either way, which is 2.5 view pixels at a scale of 0.8 and 2 at 1.0.
        const double tol = 2.0 / scale;
        EXPECT_NEAR(px0, x0, tol);
        EXPECT_NEAR(px1, x1, tol);
        EXPECT_NEAR(py0, y0, tol);
        EXPECT_NEAR(py1, y1, tol);
    }
}

TEST_F(GlSceneTest, RenderScaleChangesOnlyThePixelCount) {
    // The view stays 1280x560 throughout. LOW draws it at 0.8, so 1280 * 0.8 = 1024 by 560 * 0.8 =
    // 448; HIGH draws it at full size.
    r.set_size({1280, 560});
    r.apply_quality(OffscreenRenderer::LOW);
    render();
    EXPECT_EQ(r.image().size(), QSize(1024, 448));
    r.apply_quality(OffscreenRenderer::HIGH);
    render();
    EXPECT_EQ(r.image().size(), QSize(1280, 560));
}

TEST_F(GlSceneTest, ShadowSideOfTheFeltIsDarkerThanTheLitSide) {
    QVector3D shadowed, lit;
    ASSERT_TRUE(shadow_and_lit_points(&shadowed, &lit)) << "no visible felt on both sides of the cube";
    render();
    const double dark = luminance(pixel_of(r, shadowed)), bright = luminance(pixel_of(r, lit));
    EXPECT_LT(dark, bright * 0.8) << "shadow " << dark << " vs lit " << bright;

    // The edge is soft: across it the felt passes through shades between
    // the two, several pixels of them.
    const QVector3D side = QVector3D::crossProduct(shadow_dir(), QVector3D(0, 1, 0)).normalized();
    int between = 0;
    for (float t = 0; t < 1.5f; t += 0.004f) {
        const QRgb c = pixel_of(r, shadowed + side * t);
        const double l = luminance(c);
        // Counts shades in the middle 70 % between the two: with dark 50 and bright 100, those
        // from 57.5 to 92.5. Samples that land on something other than felt are passed over.
        if (is_felt(c) && l > dark + 0.15 * (bright - dark) && l < bright - 0.15 * (bright - dark)) ++between;
    }
    EXPECT_GE(between, 3) << "a hard shadow edge";

    // Shadows off (LOW): both sides alike, so the difference was the shadow.
    r.apply_quality(OffscreenRenderer::LOW);
    render();
    const double dark_off = luminance(pixel_of(r, shadowed)), bright_off = luminance(pixel_of(r, lit));
    EXPECT_NEAR(dark_off, bright_off, bright_off * 0.06);
}

TEST_F(GlSceneTest, FineMeshIsLitPerVertexWithThePerPixelPicture) {
    // Here the cube's triangles are smaller than the pixels' 4x4 blocks.
    render();
    ASSERT_EQ(r.last_vertex_lit_draws(), 1) << "the cube, not the two-triangle felt";
    // A deep copy, since the next render replaces the picture and the two are compared below.
    const QImage per_vertex = r.image().copy();
    r.set_vertex_lighting_enabled(false);
    render();
    ASSERT_EQ(r.last_vertex_lit_draws(), 0);
    const QImage& per_pixel = r.image();
    ASSERT_EQ(per_vertex.size(), per_pixel.size());
    // Lights, highlight, shadow, texture and rim all there: within a few
    // levels but for some of the silhouette's rim light, which changes
    // within a triangle.
    int cube = 0, differing = 0;
    for (int y = 0; y < per_pixel.height(); ++y) {
        for (int x = 0; x < per_pixel.width(); ++x) {
            const QRgb a = per_vertex.pixel(x, y), b = per_pixel.pixel(x, y);
            if (!is_felt(b) && qAlpha(b) == 255) ++cube;
            // The worst of the four channels decides, so an error in one colour is not averaged
            // away by the others.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (d > 3) ++differing;
        }
    }
    // The floor keeps the allowance below meaningful: it is 1/80 of the cube, so 4000 cube pixels
    // let fewer than 50 differ. Differences are counted over the whole picture, so any on the felt
    // use up the same allowance.
    ASSERT_GT(cube, 2000);
    EXPECT_LT(differing, cube / 80) << differing << " of the cube's " << cube << " pixels differ";

    // Seen larger, its triangles cover whole blocks: lit per pixel again.
    r.set_vertex_lighting_enabled(true);
    // 1920x1080, where each triangle covers about 16 times as many pixels as before.
    r.set_size(VIEW * 4);
    render();
    EXPECT_EQ(r.last_vertex_lit_draws(), 0);
}

TEST_F(GlSceneTest, ShadowMapIsDrawnAgainOnlyWhenACasterMoves) {
    QVector3D shadowed, lit;
    ASSERT_TRUE(shadow_and_lit_points(&shadowed, &lit));
    render();
    // Read after a frame with shadows on, so the map for the resting scene is already counted.
    const int maps = r.shadow_maps_drawn();
    const double dark = luminance(pixel_of(r, shadowed));
    // A non-caster that moves, and a frame with nothing moved: the map is kept.
    auto* marker = s.renderer.scene()->root()->make_child<MeshInstance3D>(Mesh::box({0.2f, 0.2f, 0.2f}),
                                                                         Material::lit(Qt::yellow));
    // Switched off before the marker is first rendered, so the map never has to take it in.
    marker->set_cast_shadow(false);
    marker->set_position({2.5f, 0.1f, 1.5f});
    render();
    marker->set_position({2.8f, 0.1f, 1.5f});
    render();
    EXPECT_EQ(r.shadow_maps_drawn(), maps);
    EXPECT_NEAR(luminance(pixel_of(r, shadowed)), dark, 1.0);
    // The caster moves away: the map follows, and its shadow with it.
    QMatrix4x4 m = s.cube->transform();
    // The matrix is given row by row and stands on the left, so it moves the cube by +3 in x and
    // -1 in z in world space, whatever turn or scale m holds.
    s.cube->set_transform(QMatrix4x4(1, 0, 0, 3.0f, 0, 1, 0, 0, 0, 0, 1, -1.0f, 0, 0, 0, 1) * m);
    render();
    EXPECT_EQ(r.shadow_maps_drawn(), maps + 1);
    EXPECT_GT(luminance(pixel_of(r, shadowed)), dark * 1.25);
}

TEST_F(GlSceneTest, ShadowNeedsACasterAndAReceiver) {
    QVector3D shadowed, lit;
    ASSERT_TRUE(shadow_and_lit_points(&shadowed, &lit));
    struct Case {
        bool cast, receive, shadow;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "cast " << c.cast << " receive " << c.receive);
        // Both flags are set in every case, so none is left over from the case before.
        s.cube->set_cast_shadow(c.cast);
        s.felt->set_receive_shadow(c.receive);
        render();
        // Measured against the lit point, so the overall brightness drops out: a shadow gives less
        // than 0.8, no shadow nearly 1.
        const double ratio = luminance(pixel_of(r, shadowed)) / luminance(pixel_of(r, lit));
        if (c.shadow)
            EXPECT_LT(ratio, 0.8);
        else
            EXPECT_GT(ratio, 0.94);
    }
}

TEST_F(GlSceneTest, ClearStaysTransparent) {
    render();
    const QImage& img = r.image();
    // The rows above the felt's far edge show nothing at all.
    const int far_edge = int(r.screen_of({0, 0, -2.5f}).y() * r.render_scale());
    // With more than 10 rows above the edge, at least 7 are left to check after the margin of 4.
    // Without this the loop could run over nothing and still pass.
    ASSERT_GT(far_edge, 10);
    // Zero means all four channels, not alpha alone: colour left behind with zero alpha would fail
    // as well.
    for (int y = 0; y < far_edge - 4; ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), 0u) << x << "," << y;
    EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
}

TEST_F(GlSceneTest, PixelsOutsideWhatIsDrawnStayClear) {
    // With the felt hidden only the cube is drawn; where it stood before it
    // moved, the picture is clear again.
    s.felt->set_visible(false);
    render();
    // Taken as a view position before the move, because the check afterwards is about where the
    // cube was, not where it is.
    const QPointF before = r.screen_of(s.cube_centre);
    ASSERT_NE(qAlpha(pixel_at(r, before)), 0);
    QMatrix4x4 m;
    m.translate(2.4f, 0, 0);
    s.cube->set_transform(m * s.cube->transform());
    render();
    // A redraw that covered only the cube's new place would leave its old pixels standing here.
    EXPECT_EQ(pixel_at(r, before), 0u) << describe(pixel_at(r, before));
    EXPECT_NE(qAlpha(pixel_at(r, r.screen_of(s.cube_centre + QVector3D(2.4f, 0, 0)))), 0);
    // Nothing at all: a clear picture.
    s.cube->set_visible(false);
    render();
    const QImage& img = r.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), 0u) << x << "," << y;
}

TEST_F(GlSceneTest, ReadsBackOnlyThePicturesAskedFor) {
    render();
    render();
    render();
    // The count is taken before this test first asks for a picture. The two image() calls that
    // follow may add one read between them, as no frame is drawn in between.
    const int reads = r.read_backs();
    EXPECT_FALSE(r.image().isNull());
    (void)r.image();
    EXPECT_EQ(r.read_backs(), reads + 1) << "one read for the last frame, however often it is asked";
    EXPECT_GE(r.frames_drawn(), 3);
}

TEST_F(GlSceneTest, AdditiveLightKeepsThePictureValidlyPremultiplied) {
    // A bright additive quad over the felt's multisampled far edge, where
    // coverage leaves alpha partial.
    r.set_msaa(4);
    auto* glow = s.renderer.scene()->root()->make_child<MeshInstance3D>(
        Mesh::plane(3.0f, 0.6f), Material::unlit(QColor(250, 240, 220), {}, Material::Blend::ADDITIVE));
    // Centred on the felt's far edge and 0.6 deep, so one half lies over the felt and the other
    // over the clear.
    glow->set_position({0, 0.01f, -2.5f});
    render();
    const QImage& img = r.image();
    int partial = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // In a premultiplied picture no channel may exceed alpha. An edge pixel with alpha 128
            // may hold at most 128 per channel, which the felt's share plus a glow of up to 250
            // would easily pass. Counting the partly covered pixels proves that such edges were
            // really met.
            partial += qAlpha(c) > 0 && qAlpha(c) < 255;
            ASSERT_LE(std::max({qRed(c), qGreen(c), qBlue(c)}), qAlpha(c)) << x << "," << y << " " << describe(c);
        }
    EXPECT_GT(partial, 0);
}

TEST_F(GlSceneTest, MultisamplingSmoothsEdges) {
    // The felt's outline against the clear: hard without samples, blended with.
    auto partial = [&]() {
        // Alpha 0 and alpha 255 both leave a remainder of 0, so n counts only the pixels with
        // alpha 1 to 254.
        int n = 0;
        const QImage& img = r.image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) % 255 != 0;
        return n;
    };
    r.set_msaa(0);
    render();
    EXPECT_EQ(partial(), 0);
    r.set_msaa(4);
    render();
    EXPECT_GT(partial(), VIEW.width());
}

TEST_F(GlSceneTest, BlendedQuadsChangeWhatIsUnderThem) {
    // Unlit colours reach the picture as given, so an additive quad adds its
    // colour to the felt's and a half-clear black one halves it.
    struct Case {
        Material::Blend blend;
        QColor color;
        std::function<int(int under, int quad)> expected;
    };
    // The quad is 1 wide and covers x 1.3 to 2.3, so aside, at 2.8, lies clear of it. The height
    // of 0.01 keeps it from sharing the felt's depth.
    const QVector3D at(1.8f, 0.01f, 1.0f), aside = at + QVector3D(1.0f, 0, 0);
    render();
    const QRgb before = pixel_of(r, at), before_aside = pixel_of(r, aside);
    // An additive 140 over a felt value of 60 gives 200, and sums stop at 255. Black with alpha
    // 128 leaves 127 / 255 of what is below, so 100 becomes 49; being black it adds nothing, hence
    // the unused argument.
    const Case cases[] = {
        {Material::Blend::ADDITIVE, QColor(140, 110, 60), [](int u, int q) { return std::min(255, u + q); }},
        {Material::Blend::ALPHA, QColor(0, 0, 0, 128), [](int u, int) { return u * 127 / 255; }},
    };
    for (const Case& c : cases) {
        auto* quad = s.renderer.scene()->root()->make_child<MeshInstance3D>(
            Mesh::plane(1, 1), Material::unlit(c.color, {}, c.blend));
        quad->set_position(at);
        render();
        const QRgb after = pixel_of(r, at);
        SCOPED_TRACE(describe(before) + " -> " + describe(after));
        EXPECT_EQ(qAlpha(after), 255);
        EXPECT_NEAR(qRed(after), c.expected(qRed(before), c.color.red()), 3);
        EXPECT_NEAR(qGreen(after), c.expected(qGreen(before), c.color.green()), 3);
        EXPECT_NEAR(qBlue(after), c.expected(qBlue(before), c.color.blue()), 3);
        EXPECT_EQ(pixel_of(r, aside), before_aside) << "beside the quad nothing changes";
        // Taken out before the next case, whose expected colours start from the bare felt in
        // before.
        s.renderer.scene()->root()->remove_child(quad);
    }
}

TEST_F(GlSceneTest, BackFacesAreCulledUnlessDoubleSided) {
    // An upright card between the camera and the felt: its front faces +z
    // (the camera) unless turned round.
    const QVector3D at(2.0f, 0.5f, 1.0f);
    auto material = Material::unlit(QColor(255, 0, 255));
    auto* card = s.renderer.scene()->root()->make_child<MeshInstance3D>(Mesh::quad(0.6f, 0.6f),
                                                                       material);
    struct Case {
        float turn;
        bool double_sided, seen;
    };
    for (const Case& c : {Case{0, false, true}, Case{180, false, false}, Case{180, true, true}}) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " double " << c.double_sided);
        QMatrix4x4 m;
        m.translate(at);
        m.rotate(c.turn, 0, 1, 0);
        card->set_transform(m);
        // The card shares this material, so the change reaches it without being set on the node
        // again.
        material->double_sided = c.double_sided;
        render();
        const QRgb px = pixel_of(r, at);
        EXPECT_EQ(px == qRgba(255, 0, 255, 255), c.seen) << describe(px);
    }
}

TEST_F(GlSceneTest, RepaintedTextureShowsInTheNextFrame) {
    const QVector3D mark = s.cube->transform().map(QVector3D(0, 0, 0.5f));
    render();
    EXPECT_GT(qRed(pixel_of(r, mark)), qBlue(pixel_of(r, mark)) + 80);
    // The texture object stays the same and only its image is replaced, so a blue mark shows that
    // the renderer noticed new contents behind an old pointer.
    s.atlas->set_image(GlTestScene::paint_atlas(QColor(0x10, 0x30, 0xd0)));
    render();
    const QRgb px = pixel_of(r, mark);
    EXPECT_GT(qBlue(px), qRed(px) + 80) << describe(px);
}

TEST_F(GlSceneTest, HiddenParentHidesItsSubtree) {
    const QVector3D mark = s.cube->transform().map(QVector3D(0, 0, 0.5f));
    auto* group = s.renderer.scene()->root()->make_child<Node3D>();
    // remove_child hands the node over, so it lives on between its two parents and s.cube stays
    // valid. The group is given no transform, so the mark keeps its world position.
    auto owned = s.renderer.scene()->root()->remove_child(s.cube);
    group->add_child(std::move(owned));
    group->set_visible(false);
    render();
    EXPECT_TRUE(is_felt(pixel_of(r, mark))) << describe(pixel_of(r, mark));
    group->set_visible(true);
    render();
    EXPECT_FALSE(is_felt(pixel_of(r, mark)));
}

TEST_F(GlSceneTest, InstancedBatchDrawsEveryInstanceInOneCall) {
    r.set_partial_redraw_enabled(false);  // counts of whole frames
    auto* batch = s.renderer.scene()->root()->make_child<MeshInstance3D>(
        Mesh::box({0.3f, 0.3f, 0.3f}), Material::unlit(QColor(255, 255, 0)));
    const QVector3D origin(0.5f, 0.15f, 0.0f);
    batch->set_position(origin);
    std::vector<QMatrix4x4> at(4);
    // Instance matrices are relative to the batch: from its origin at x = 0.5 the boxes stand at x
    // 0.5, 1.3, 2.1 and 2.9, all at z = 1. Being 0.3 wide, they leave 0.5 between them.
    for (int i = 0; i < 4; ++i) at[size_t(i)].translate(0.8f * float(i), 0, 1.0f);
    batch->set_instances(at);
    render();
    const int calls = r.last_draw_calls();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel_of(r, origin + QVector3D(0.8f * float(i), 0, 1.0f)), qRgba(255, 255, 0, 255)) << i;
    // An empty list draws nothing, not a single box at the batch's own position. That exactly one
    // call goes away shows that the four boxes shared it.
    batch->set_instances({});
    render();
    EXPECT_EQ(r.last_draw_calls(), calls - 1);
    EXPECT_TRUE(is_felt(pixel_of(r, origin + QVector3D(0, 0, 1.0f))));
}

TEST_F(GlSceneTest, AlphaScissorCutsTheSurfaceAndItsShadow) {
    // A roof over the felt, opaque on its far half (z < ROOF_SPLIT), clear on
    // its near half. Felt point `under` sees the camera through the clear half
    // and the light through the opaque half; `beside` sees both through the
    // clear half. Without the cut in the shadow pass `beside` would be dark.
    constexpr float H = 0.8f, ROOF_SPLIT = 0.9f, Z0 = -1.0f, Z1 = 1.9f;
    QImage pic(64, 64, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    // On the plane v runs with +z, so row 0 is the far edge. The 64 rows span 2.9 in z: int(64 *
    // 1.9 / 2.9) = 41 of them are opaque, which puts the cut at -1 + 41 * 2.9 / 64, about 0.86 and
    // just short of ROOF_SPLIT.
    const int split_row = int(64 * (ROOF_SPLIT - Z0) / (Z1 - Z0));
    for (int y = 0; y < split_row; ++y)
        for (int x = 0; x < 64; ++x) pic.setPixel(x, y, qRgba(200, 60, 200, 255));
    auto material = Material::lit(Qt::white);
    material->albedo_texture = std::make_shared<Texture>(pic, false);
    // Blending between texels would smear the step in alpha and shift the place where it crosses
    // the scissor value.
    material->albedo_texture->set_filter(Texture::Filter::NEAREST);
    material->alpha_scissor = 0.5f;
    material->double_sided = true;
    auto* roof = s.renderer.scene()->root()->make_child<MeshInstance3D>(
        Mesh::plane(2.0f, Z1 - Z0), material);
    roof->set_position({2.5f, H, (Z0 + Z1) / 2});

    const QVector3D to_light = -s.key->direction();
    const QVector3D eye = s.renderer.scene()->camera()->position();
    // Follows dir from a point on the felt to the roof's height. Scaling by H / dir.y() makes the
    // rise exactly H, so dir needs no unit length but must point upwards.
    auto crossing = [&](const QVector3D& from, const QVector3D& dir) { return from + dir * (H / dir.y()); };
    const QVector3D under(2.5f, 0, 0.3f), beside(2.5f, 0, 1.2f);
    // The test means something only if these lines of sight hold, so they are checked before any
    // pixel is read. The light for under meets the opaque half and its camera ray the clear half;
    // the light for beside meets the clear half, and its camera ray passes the roof's height
    // beyond the near edge. The 0.1 keeps rays off the cut itself.
    ASSERT_LT(crossing(under, to_light).z(), ROOF_SPLIT);
    ASSERT_GT(crossing(under, eye - under).z(), ROOF_SPLIT + 0.1f);
    ASSERT_GT(crossing(beside, to_light).z(), ROOF_SPLIT + 0.1f);
    ASSERT_GT(crossing(beside, eye - beside).z(), Z1);

    roof->set_visible(false);
    render();
    const double open_under = luminance(pixel_of(r, under)), open_beside = luminance(pixel_of(r, beside));
    roof->set_visible(true);
    render();
    ASSERT_TRUE(is_felt(pixel_of(r, under))) << "the clear half must be cut away: " << describe(pixel_of(r, under));
    EXPECT_LT(luminance(pixel_of(r, under)), open_under * 0.8);
    EXPECT_NEAR(luminance(pixel_of(r, beside)), open_beside, open_beside * 0.05);
}

TEST_F(GlSceneTest, OpenAndClosedMeshesCastWhicheverWayTheyFace) {
    // A closed shell casts from its faces turned to the light alone; an open
    // single-sided mesh casts from either side, here a roof facing down.
    constexpr float H = 0.9f;
    const QVector3D to_light = -s.key->direction();
    const QVector3D caster(2.2f, H, 0.2f);
    // The felt point whose way to the light passes through the caster's middle.
    const QVector3D under = caster - to_light * (H / to_light.y());
    std::shared_ptr<Mesh> roof(Mesh::plane(0.8f, 0.8f));
    std::shared_ptr<Mesh> box(Mesh::box({0.5f, 0.5f, 0.5f}));
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float turn;  // degrees about x
    };
    for (const Case& c : {Case{"roof facing down", roof, 180.0f}, Case{"box", box, 0.0f}}) {
        SCOPED_TRACE(c.name);
        auto* node = s.renderer.scene()->root()->make_child<MeshInstance3D>(c.mesh, Material::lit(Qt::white));
        QMatrix4x4 m;
        m.translate(caster);
        m.rotate(c.turn, 1, 0, 0);
        node->set_transform(m);
        // The first frame of each case is taken with the caster hidden, so the two pictures differ
        // by the caster alone.
        node->set_visible(false);
        render();
        const QRgb open = pixel_of(r, under);
        node->set_visible(true);
        render();
        const QRgb shaded = pixel_of(r, under);
        // If the caster itself covered the point in the picture, a darker pixel would be its
        // underside and not its shadow.
        ASSERT_TRUE(is_felt(open) && is_felt(shaded)) << describe(open) << " " << describe(shaded);
        EXPECT_LT(luminance(shaded), luminance(open) * 0.8);
        s.renderer.scene()->root()->remove_child(node);
    }
}

TEST_F(GlSceneTest, PointLightBrightensWithinItsRange) {
    PointLight3D* lamp = s.renderer.scene()->add_point_light();
    ASSERT_NE(lamp, nullptr);
    // A second ask gives null, so a scene holds one point light and callers must check the result.
    EXPECT_EQ(s.renderer.scene()->add_point_light(), nullptr);
    lamp->position = {2.0f, 0.6f, 1.0f};
    lamp->range = 1.5f;
    lamp->energy = 1.5f;
    // near lies 0.6 below the lamp, inside its range of 1.5. far is about 4.6 away, so the lamp
    // must leave it as it was.
    const QVector3D near(2.0f, 0, 1.0f), far(-2.5f, 0, 1.5f);
    lamp->visible = false;
    render();
    const double near_off = luminance(pixel_of(r, near)), far_off = luminance(pixel_of(r, far));
    lamp->visible = true;
    render();
    EXPECT_GT(luminance(pixel_of(r, near)), near_off + 15);
    EXPECT_NEAR(luminance(pixel_of(r, far)), far_off, 0.5);
}

TEST_F(GlSceneTest, GlassIsClearFaceOnAndDenseAtItsSilhouette) {
    auto glass = Material::glass(QColor::fromRgbF(0.82f, 0.9f, 1.0f), nullptr);
    const QVector3D at(2.2f, 0.8f, 0.6f);
    auto* shell = s.renderer.scene()->root()->make_child<MeshInstance3D>(Mesh::sphere(0.6f, 48, 24),
                                                                        glass);
    shell->set_position(at);
    // Only ambient light, so no highlight sits on the middle.
    for (const auto& l : s.renderer.scene()->directional_lights()) l->visible = false;
    const QVector3D cam = s.renderer.scene()->camera()->position();
    const QVector3D toward = (cam - at).normalized();
    const QVector3D across = QVector3D::crossProduct(toward, QVector3D(0, 1, 0)).normalized();
    const QPointF middle = r.screen_of(at);
    // 0.57 of the radius of 0.6 is 95 % of the way out, measured square to the line of sight:
    // still on the glass, but where it is seen at a shallow angle.
    const QPointF rim = r.screen_of(at + across * 0.57f);
    shell->set_visible(false);
    render();
    const QRgb bare_middle = pixel_at(r, middle), bare_rim = pixel_at(r, rim);
    shell->set_visible(true);
    render();
    auto diff = [](QRgb a, QRgb b) {
        // Summed over three channels, so the limits of 40 and 90 below are out of 765.
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    EXPECT_LT(diff(pixel_at(r, middle), bare_middle), 40) << describe(pixel_at(r, middle));
    EXPECT_GT(diff(pixel_at(r, rim), bare_rim), 90) << describe(pixel_at(r, rim));
}

TEST_F(GlSceneTest, RendersOnRequestOrEveryFrameThatChanged) {
    // Frames pass only in advance(), which makes the counts exact however fast the machine is.
    // Declared before view, so it is destroyed after it.
    Clock clock(Clock::Mode::Manual);
    OffscreenRenderer view(QSize(64, 32));
    auto material = Material::lit(Qt::red);
    auto* box = view.scene()->root()->make_child<MeshInstance3D>(Mesh::box({1, 1, 1}), material);
    view.scene()->camera()->look_at({0, 2, 5}, {0, 0, 0});
    QSignalSpy frames(&view, &OffscreenRenderer::rendered);
    clock.advance(Clock::FRAME_MS * 3);
    EXPECT_EQ(frames.count(), 1) << "the first frame is drawn once, then nothing changes";
    // Two requests before the next frame are answered by one picture.
    view.request_render();
    view.request_render();
    clock.advance(Clock::FRAME_MS * 3);
    EXPECT_EQ(frames.count(), 2);
    box->set_position({0.1f, 0, 0});
    clock.advance(Clock::FRAME_MS * 3);
    EXPECT_EQ(frames.count(), 2) << "on request only";

    // Every frame: drawn whenever anything that shows changed, else kept.
    view.set_update_mode(OffscreenRenderer::UpdateMode::EVERY_FRAME);
    clock.advance(Clock::FRAME_MS);
    EXPECT_EQ(frames.count(), 3) << "the move above";
    clock.advance(Clock::FRAME_MS * 3);
    EXPECT_EQ(frames.count(), 3);
    // The order matters: the box is hidden before it is shown again, and a light is added before
    // entry 0 of the list is changed. None of these asks for a render, and several only assign a
    // field, so the renderer has to find the difference itself.
    const std::function<void()> changes[] = {
        [&] { box->set_position({0.2f, 0, 0}); },
        [&] { material->albedo = Qt::blue; },
        [&] { material->roughness = 0.3f; },
        [&] { box->set_visible(false); },
        [&] { box->set_visible(true); },
        [&] { view.scene()->add_directional_light()->energy = 0.5f; },
        [&] { view.scene()->directional_lights()[0]->energy = 0.6f; },
        [&] { view.scene()->camera()->look_at({0, 2.5f, 5}, {0, 0, 0}); },
        [&] { view.scene()->ambient_energy = 0.3f; },
    };
    int expected = 3;
    for (const auto& change : changes) {
        change();
        // The first of the two frames must draw the change and the second must not, so the count
        // grows by exactly one.
        clock.advance(Clock::FRAME_MS * 2);
        EXPECT_EQ(frames.count(), ++expected);
    }
}

TEST(OffscreenRendererQuality, TiersSetSamplesScaleAndShadows) {
    OffscreenRenderer r(QSize(1280, 560));
    REQUIRE_GL(r);
    // Where the device's smallest multisampled count is above 2x, MEDIUM
    // goes without, at a smaller scale.
    const bool has_2x = GlContext::acquire(nullptr)->samples_for(2) <= 2;
    const int medium_msaa = has_2x ? 2 : 0;
    const double medium_scale = has_2x ? 1.0 : OffscreenRenderer::MEDIUM_SINGLE_SAMPLE_SCALE;
    // 1152 is 1280 * 0.9 and 504 is 560 * 0.9, so this size also pins the single-sample scale to
    // 0.9.
    const QSize medium_px = has_2x ? QSize(1280, 560) : QSize(1152, 504);
    struct Case {
        int level, quality, msaa;
        double scale;
        bool shadows;
        QSize pixels;
    };
    // Levels outside 0 to 2 go to the nearest tier: -1 acts as LOW and 5 as HIGH. All cases run on
    // one renderer, so each tier must also overwrite what the one before it set.
    const Case cases[] = {
        {-1, OffscreenRenderer::LOW, 0, 0.8, false, {1024, 448}},
        {0, OffscreenRenderer::LOW, 0, 0.8, false, {1024, 448}},
        {1, OffscreenRenderer::MEDIUM, medium_msaa, medium_scale, true, medium_px},
        {2, OffscreenRenderer::HIGH, 4, 1.0, true, {1280, 560}},
        {5, OffscreenRenderer::HIGH, 4, 1.0, true, {1280, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        r.apply_quality(c.level);
        EXPECT_EQ(r.quality(), c.quality);
        EXPECT_EQ(r.msaa(), c.msaa);
        EXPECT_DOUBLE_EQ(r.render_scale(), c.scale);
        EXPECT_EQ(r.shadows_enabled(), c.shadows);
        EXPECT_EQ(r.pixel_size(), c.pixels);
    }
}

// A table opened again after the last one closed finds the process's
// context with its programs compiled, instead of a new context compiling
// them again under the fade.
TEST(GlContextTest, TheContextAndItsProgramsOutliveTheRenderers) {
    auto first = std::make_unique<OffscreenRenderer>(QSize(64, 64));
    REQUIRE_GL(*first);
    std::shared_ptr<GlContext> ctx = GlContext::acquire(nullptr);
    // The program is asked for while the context is current, and the context is released right
    // after, so that a renderer can make it current itself.
    ASSERT_TRUE(ctx && ctx->make_current());
    ShaderLibrary::Program* program = ctx->shaders()->program(ShaderLibrary::UNLIT);
    ctx->done_current();
    ASSERT_TRUE(program);
    // Kept only to compare addresses later; a plain pointer does not hold the context alive.
    const GlContext* was = ctx.get();
    const int made = GlContext::contexts_made();
    // The test gives up its own reference along with the renderer. Otherwise this pointer alone
    // would keep the context alive and the check would prove nothing.
    ctx.reset();
    first.reset();
    // Runs the events the teardown may have queued, so that anything put off until then happens
    // before the second renderer is made.
    QCoreApplication::processEvents();

    auto second = std::make_unique<OffscreenRenderer>(QSize(64, 64));
    ASSERT_TRUE(second->available());
    // Needed beside the address check: a new context could land at the old one's address, but it
    // would raise this count.
    EXPECT_EQ(GlContext::contexts_made(), made);
    ctx = GlContext::acquire(nullptr);
    EXPECT_EQ(ctx.get(), was);
    ASSERT_TRUE(ctx->make_current());
    EXPECT_EQ(ctx->shaders()->program(ShaderLibrary::UNLIT), program);
    ctx->done_current();
    EXPECT_TRUE(second->render());
}
