#include "gl_test_scene.h"
#include "gl_test_support.h"
#include "image_gap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gl_test;

namespace {

// The test scene with what a stage adds: a second die, a glass shell that
// receives the dice's shadows, an instanced batch, a blended overlay and a
// camera-facing sprite.
struct Stage {
    GlTestScene s;
    MeshInstance3D* die = nullptr;
    MeshInstance3D* glass = nullptr;
    MeshInstance3D* dots = nullptr;
    MeshInstance3D* sprite = nullptr;
    Node3D* extra = nullptr;

    Stage(QSize view, int quality, bool partial) : s(view, quality) {
        s.renderer.set_partial_redraw_enabled(partial);
        Node3D* root = s.renderer.scene()->root();
        die = root->make_child<MeshInstance3D>(s.cube_mesh, s.cube_material);
        die->set_transform(at({0.9f, 0.4f, 1.0f}, 25, 0.7f));
        auto shell = Material::glass(QColor::fromRgbF(0.82f, 0.9f, 1.0f), nullptr);
        glass = root->make_child<MeshInstance3D>(Mesh::sphere(0.7f, 32, 16), shell);
        glass->set_position({1.9f, 0.7f, -0.6f});
        glass->set_cast_shadow(false);
        dots = root->make_child<MeshInstance3D>(Mesh::sphere(0.08f, 8, 4), Material::lit(QColor(0xe3, 0xb0, 0x4b), 0.3f));
        std::vector<QMatrix4x4> where(5);
        for (int i = 0; i < 5; ++i) where[size_t(i)].translate(-3.0f + 0.5f * float(i), 0.08f, 2.0f);
        dots->set_instances(where);
        QImage ring(64, 64, QImage::Format_ARGB32_Premultiplied);
        ring.fill(QColor(0, 0, 0, 90));
        auto overlay = root->make_child<MeshInstance3D>(
            Mesh::plane(1.4f, 1.4f), Material::unlit(Qt::white, std::make_shared<Texture>(ring), Material::Blend::ALPHA));
        overlay->set_position({-2.6f, 0.01f, -1.2f});
        overlay->set_cast_shadow(false);
        auto sprite_mat = Material::unlit(QColor(240, 240, 200), nullptr, Material::Blend::ALPHA);
        sprite_mat->billboard = true;
        sprite_mat->double_sided = true;
        sprite = root->make_child<MeshInstance3D>(Mesh::quad(0.5f, 0.6f, {0, 0.3f, 0}), sprite_mat);
        sprite->set_position({2.8f, 0, 1.2f});
    }

    static QMatrix4x4 at(const QVector3D& p, float degrees, float scale) {
        QMatrix4x4 m;
        m.translate(p);
        m.rotate(degrees, 0.3f, 1, 0.2f);
        m.scale(scale);
        return m;
    }
};

class PartialRedrawTest : public ::testing::TestWithParam<int> {};

// The frame redrawn in part against the one drawn whole: at most `most` apart
// in any channel, naming the first pixel that is further.
void expect_frames_match(const Stage& part, const Stage& whole, int most) {
    const QImage& a = part.s.renderer.image();
    const QImage& b = whole.s.renderer.image();
    ASSERT_EQ(a.size(), b.size());
    QPoint where;
    const int worst = max_channel_gap_at(a, b, &where);
    EXPECT_LE(worst, most) << "at " << where.x() << "," << where.y() << ": " << describe(a.pixel(where)) << " against "
                           << describe(b.pixel(where));
}

}  // namespace

// A run of changes drawn frame by frame in part gives, every frame, the
// picture of the same frame drawn whole.
TEST_P(PartialRedrawTest, EachFrameMatchesAWholeRedraw) {
    const QSize view(500, 260);
    Stage part(view, GetParam(), true), whole(view, GetParam(), false);
    REQUIRE_GL(part.s.renderer);
    struct Step {
        const char* what;
        std::function<void(Stage&)> change;
        bool drawn_whole;
    };
    const Step steps[] = {
        {"first frame", [](Stage&) {}, true},
        {"the die tumbles", [](Stage& t) { t.die->set_transform(Stage::at({0.95f, 0.45f, 1.0f}, 31, 0.7f)); }, false},
        // Its shadow now falls on the glass and the cube.
        {"the die flies", [](Stage& t) { t.die->set_transform(Stage::at({0.8f, 1.6f, 0.2f}, 70, 0.7f)); }, false},
        {"the cube turns", [](Stage& t) {
             QMatrix4x4 m = t.s.cube->transform();
             m.rotate(12, 0, 1, 0);
             t.s.cube->set_transform(m);
         }, false},
        {"the glass tints", [](Stage& t) { t.glass->material()->albedo = QColor(255, 200, 200); }, false},
        {"the dice faces are repainted", [](Stage& t) { t.s.atlas->set_image(GlTestScene::paint_atlas(Qt::blue)); }, false},
        {"a batch member moves", [](Stage& t) {
             std::vector<QMatrix4x4> where = t.dots->instances();
             where[2].translate(0.3f, 0, -0.4f);
             t.dots->set_instances(where);
         }, false},
        {"the sprite moves", [](Stage& t) { t.sprite->set_position({2.4f, 0, 1.4f}); }, false},
        {"the die is hidden", [](Stage& t) { t.die->set_visible(false); }, false},
        {"a caster is added", [](Stage& t) {
             t.extra = t.s.renderer.scene()->root()->make_child<MeshInstance3D>(Mesh::box({0.5f, 0.8f, 0.5f}),
                                                                               Material::lit(QColor(0x60, 0x30, 0xa0), 0.5f));
             t.extra->set_position({-0.2f, 0.4f, -0.9f});
         }, false},
        {"the camera moves", [](Stage& t) { t.s.renderer.scene()->camera()->look_at({1.2f, 4.2f, 7.2f}, {0.3f, 0.2f, 0.0f}); }, true},
        {"the die comes back", [](Stage& t) { t.die->set_visible(true); }, false},
        {"the view is resized", [](Stage& t) { t.s.renderer.set_size({430, 250}); }, true},
        {"the added caster goes", [](Stage& t) { (void)t.s.renderer.scene()->root()->remove_child(t.extra); }, false},
        {"nothing changes", [](Stage&) {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (Stage* t : {&part, &whole}) {
            step.change(*t);
            ASSERT_TRUE(t->s.renderer.render()) << t->s.renderer.error().toStdString();
        }
        expect_frames_match(part, whole, 1);
        const QImage& a = part.s.renderer.image();
        EXPECT_EQ(part.s.renderer.last_frame_whole(), step.drawn_whole);
        if (!step.drawn_whole) {
            EXPECT_LT(part.s.renderer.last_redrawn_pixels(), qint64(a.width()) * a.height() / 2);
        }
    }
    EXPECT_EQ(part.s.renderer.last_redrawn_pixels(), 0) << "an unchanged frame draws nothing";
}

// A die hopping through the air along a lit rail: its shadow lands on the
// felt behind it, on the rail's top and side, and leaves again. Every frame
// is drawn in part and must be the whole redraw's picture exactly: a
// redrawn region that missed where the shadow falls or fell (a footprint
// cut too tight, a last place forgotten) leaves a stale shadow or none.
TEST_P(PartialRedrawTest, AShadowCrossingARailIsRedrawnWhereItFallsAndFell) {
    const QSize view(500, 260);
    Stage part(view, GetParam(), true), whole(view, GetParam(), false);
    REQUIRE_GL(part.s.renderer);
    std::shared_ptr<Mesh> rail_mesh(Mesh::box({4.0f, 0.3f, 0.3f}));
    auto lacquer = Material::lit(QColor(0xc8, 0x40, 0x30), 0.4f, 0.2f);
    for (Stage* t : {&part, &whole}) {
        t->s.renderer.scene()->root()->make_child<MeshInstance3D>(rail_mesh, lacquer)->set_position({0.6f, 0.15f, 0.0f});
        t->glass->set_visible(false);  // its own shadows aside, the rail's are what this is about
    }
    // The key light's shadows fall toward +z, onto the rail from behind it.
    // Hops along it, near and far, each shadow apart from the last one.
    struct Hop {
        QVector3D at;
        float degrees;
    };
    const Hop hops[] = {{{2.2f, 0.9f, -0.5f}, 10},  {{-0.8f, 1.1f, -0.6f}, 55}, {{1.5f, 0.7f, -0.4f}, 100},
                        {{1.3f, 0.8f, -0.3f}, 120}, {{-0.2f, 1.3f, -0.9f}, 170}, {{2.4f, 0.6f, 0.5f}, 220},
                        {{0.4f, 0.9f, -0.4f}, 260}};
    bool any_partial = false;
    for (const Hop& hop : hops) {
        SCOPED_TRACE(testing::Message() << "die at " << hop.at.x() << ", " << hop.at.y() << ", " << hop.at.z());
        for (Stage* t : {&part, &whole}) {
            t->die->set_transform(Stage::at(hop.at, hop.degrees, 0.7f));
            ASSERT_TRUE(t->s.renderer.render()) << t->s.renderer.error().toStdString();
        }
        expect_frames_match(part, whole, 0);
        any_partial = any_partial || !part.s.renderer.last_frame_whole();
    }
    EXPECT_TRUE(any_partial);
}

// Small things far apart moving in the same frame (chips scattered over
// the felt): one pass draws them all, yet only around each of them and its
// shadow is the picture drawn again, the felt between kept as it was, and
// the picture is still the whole redraw's.
TEST_P(PartialRedrawTest, ThingsFarApartMovingTogetherAreRedrawnEachInItsPlace) {
    const QSize view(1000, 520);
    Stage part(view, GetParam(), true), whole(view, GetParam(), false);
    REQUIRE_GL(part.s.renderer);
    std::shared_ptr<Mesh> chip(Mesh::box({0.24f, 0.16f, 0.24f}));
    auto red = Material::lit(QColor(0xc0, 0x20, 0x30), 0.5f);
    std::vector<QVector3D> spots;
    for (float x : {-3.4f, -1.7f, 0.0f, 1.7f, 3.4f})
        for (float z : {-2.0f, 0.0f, 2.0f}) spots.emplace_back(x, 0.08f, z);
    std::vector<MeshInstance3D*> chips[2];
    for (int t = 0; t < 2; ++t)
        for (const QVector3D& at : spots) {
            Stage& stage = t == 0 ? part : whole;
            MeshInstance3D* c = stage.s.renderer.scene()->root()->make_child<MeshInstance3D>(chip, red);
            c->set_position(at);
            chips[t].push_back(c);
        }
    for (int k = 0; k <= 4; ++k) {
        SCOPED_TRACE(k);
        for (int t = 0; t < 2; ++t) {
            for (size_t i = 0; i < chips[t].size(); ++i) {
                QMatrix4x4 m;
                m.translate(spots[i] + QVector3D(0.05f * float(k), 0.15f * float(k % 2), 0));
                m.rotate(25.0f * float(k) + 10.0f * float(i), 0, 1, 0);
                chips[t][i]->set_transform(m);
            }
            Stage& stage = t == 0 ? part : whole;
            ASSERT_TRUE(stage.s.renderer.render()) << stage.s.renderer.error().toStdString();
        }
        expect_frames_match(part, whole, 0);
        if (k == 0) continue;
        ASSERT_FALSE(part.s.renderer.last_frame_whole());
        QRect span;
        for (const QRect& r : part.s.renderer.last_redrawn_rects()) span |= r;
        EXPECT_LT(part.s.renderer.last_redrawn_pixels() * 4, qint64(span.width()) * span.height() * 3)
            << "the felt between the chips is drawn again";
    }
}

// Two dice tumbling at either end of the table redraw the shadow map in two
// parts apart, with a still caster between them. Whatever lies under both
// parts (the felt) is drawn into the map once, not once a part, and every
// frame is still the whole redraw's picture exactly.
TEST_P(PartialRedrawTest, ACasterUnderTwoChangedPartsOfTheShadowMapIsDrawnOnce) {
    const QSize view(1000, 520);
    Stage part(view, GetParam(), true), whole(view, GetParam(), false);
    REQUIRE_GL(part.s.renderer);
    for (Stage* t : {&part, &whole}) {
        t->glass->set_visible(false);
        t->s.renderer.scene()->root()->make_child<MeshInstance3D>(Mesh::box({0.5f, 0.8f, 0.5f}),
                                                               Material::lit(QColor(0x60, 0x30, 0xa0), 0.5f))
            ->set_position({-0.2f, 0.4f, -0.9f});
    }
    bool in_parts = false;
    for (int k = 0; k <= 4; ++k) {
        SCOPED_TRACE(k);
        for (Stage* t : {&part, &whole}) {
            t->s.cube->set_transform(Stage::at({-3.0f, 0.5f + 0.1f * float(k % 2), -0.8f}, 20.0f * float(k), 0.8f));
            t->die->set_transform(Stage::at({2.9f, 0.4f + 0.1f * float(k % 2), 1.2f}, 15.0f + 25.0f * float(k), 0.7f));
            ASSERT_TRUE(t->s.renderer.render()) << t->s.renderer.error().toStdString();
        }
        expect_frames_match(part, whole, 0);
        if (k == 0 || !part.s.renderer.shadows_enabled()) continue;
        // Whole: the felt, the dice, the batch and the box. In parts: the
        // dice and the felt under both, each once; the box and the batch
        // between them are left as they are in the map.
        EXPECT_EQ(whole.s.renderer.last_shadow_draws(), 5);
        EXPECT_EQ(part.s.renderer.last_shadow_draws(), 3);
        in_parts = in_parts || !part.s.renderer.last_frame_whole();
    }
    EXPECT_EQ(in_parts, part.s.renderer.shadows_enabled());
}

INSTANTIATE_TEST_SUITE_P(Tiers, PartialRedrawTest,
                         ::testing::Values(int(OffscreenRenderer::LOW), int(OffscreenRenderer::MEDIUM),
                                           int(OffscreenRenderer::HIGH)),
                         [](const auto& info) { return std::string(info.param == 0 ? "Low" : info.param == 1 ? "Medium" : "High"); });
