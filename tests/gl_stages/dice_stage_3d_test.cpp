// The dice-bowl 3D stages drawn by the off-screen renderer: where a die
// lands against the projection the tables use, the key light's shadow, the
// quality tiers, the frames drawn and skipped, and the zone marks.
#include "gl/gl_test_support.h"
#include "image_gap.h"

#include "engine/clock.h"
#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_felt_art.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_felt_art.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "games/kit/pieces/process_pictures.h"
#include "services/fx.h"
#include "ui/paint_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

using namespace gl_test;

namespace {

// A stage of either game with what the tests need to know of it.
struct StageCase {
    const char* name;
    std::function<std::unique_ptr<DiceBowlStage>()> make;
    int count;
    double edge;
    std::function<Mat3(int)> basis_for;
    std::function<int()> layer_paints;
    std::function<QImage()> felt;  // the felt picture, painted
};

const StageCase CASES[] = {
    {"bau", [] { return std::make_unique<BauStage3D>(); }, BauRoll::COUNT, BauRoll::DIE,
     [](int f) { return BauDieMesh::basis_for(f); }, &BauStage3D::layer_paints, &BauFeltArt::image},
    {"jhandi", [] { return std::make_unique<JhandiStage3D>(); }, JhandiRoll::COUNT, JhandiRoll::DIE,
     [](int f) { return JhandiDieMesh::basis_for(f); }, &JhandiStage3D::layer_paints, &JhandiFeltArt::image},
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

DiceStageScene& scene_of(DiceBowlStage& s) {
    if (auto* b = dynamic_cast<BauStage3D*>(&s)) return b->scene();
    return dynamic_cast<JhandiStage3D&>(s).scene();
}

// The stage's picture at a view pixel (the picture may be drawn at a scale).
QRgb view_pixel(const DiceBowlStage& s, QPointF view) {
    const QImage img = s.image();
    const double k = double(img.width()) / s.size().width();
    return img.pixel(std::clamp(int(view.x() * k), 0, img.width() - 1),
                     std::clamp(int(view.y() * k), 0, img.height() - 1));
}

bool ivory(QRgb c) {
    const int lo = std::min({qRed(c), qGreen(c), qBlue(c)}), hi = std::max({qRed(c), qGreen(c), qBlue(c)});
    return qAlpha(c) == 255 && lo > 150 && hi - lo < 70;
}

class DiceStage3DTest : public ::testing::TestWithParam<StageCase> {
protected:
    Clock clock{Clock::Mode::Manual};
    Fx fx;  // the chip faces' pictures
    // Each test's stage bakes its own layers: an earlier test's stay kept.
    bool fresh = (ProcessPictures::let_go_all(), true);
    std::unique_ptr<DiceBowlStage> stage = GetParam().make();
    DiceStageScene& scene = scene_of(*stage);
    OffscreenRenderer& r = scene.renderer();

    void SetUp() override { REQUIRE_GL(r); }
    void render() { ASSERT_TRUE(r.render()) << r.error().toStdString(); }
    void hide_dice() {
        for (int i = 0; i < GetParam().count; ++i) stage->set_die(i, {Mat3::identity(), {0, 0, 0}}, 1.0, false);
    }
};

}  // namespace

TEST_P(DiceStage3DTest, ADieLandsWhereScreenOfSays) {
    // The die's ivory must fill the projection of its box, in view pixels,
    // at the tier drawn at 0.8 scale as at the full-size one. It stands
    // where zone lines cross, away from the felt's pale medallions.
    const StageCase& c = GetParam();
    stage->set_cup(DiceBowlStage::HIDDEN);
    for (int q : {DiceBowlStage::LOW, DiceBowlStage::HIGH}) {
        SCOPED_TRACE(q);
        stage->apply_quality(q);
        hide_dice();
        render();
        const QImage without = stage->image();
        const Vec3 centre{1.62, c.edge / 2, 0.0};
        stage->set_die(0, {c.basis_for(1), centre});
        render();
        ASSERT_EQ(stage->image().size(), without.size());
        QRectF box;
        for (int k = 0; k < 8; ++k) {
            const double h = c.edge / 2;
            const QPointF p = stage->screen_of(centre + Vec3{k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h});
            box = box.isNull() ? QRectF(p, QSizeF(0.01, 0.01)) : box.united(QRectF(p, QSizeF(0.01, 0.01)));
        }
        // Where ivory appeared, searched well beyond the box.
        const double k = double(without.width()) / stage->size().width();
        QRectF found;
        const QRectF search = box.adjusted(-box.width(), -box.height(), box.width(), box.height());
        for (double y = search.top(); y < search.bottom(); y += 1)
            for (double x = search.left(); x < search.right(); x += 1) {
                const QRgb before = without.pixel(std::clamp(int(x * k), 0, without.width() - 1),
                                                  std::clamp(int(y * k), 0, without.height() - 1));
                if (ivory(view_pixel(*stage, {x, y})) && !ivory(before)) found = found.united(QRectF(x, y, 1, 1));
            }
        ASSERT_FALSE(found.isNull()) << "no die drawn near " << box.center().x() << "," << box.center().y();
        // Rounded corners fall a little short of the box; a slip of the
        // projection shows as ivory outside it.
        EXPECT_TRUE(box.adjusted(-3, -3, 3, 3).contains(found))
            << "box " << box.left() << "," << box.top() << " " << box.width() << "x" << box.height() << ", drawn "
            << found.left() << "," << found.top() << " " << found.width() << "x" << found.height();
        EXPECT_GT(found.width(), 0.75 * box.width());
        EXPECT_GT(found.height(), 0.6 * box.height());
        EXPECT_TRUE(found.contains(stage->screen_of(centre + Vec3{0, c.edge / 2, 0})));
    }
}

TEST_P(DiceStage3DTest, TheKeyLightsShadowSideIsDarker) {
    // A die high over the felt: where the key light's ray through it meets
    // the felt, the felt darkens when the key casts; the same distance
    // towards the light it does not.
    const StageCase& c = GetParam();
    stage->set_cup(DiceBowlStage::HIDDEN);
    hide_dice();
    stage->apply_quality(DiceBowlStage::HIGH);
    const Vec3 die{-1.62, 2.0, 0.8};
    stage->set_die(0, {c.basis_for(0), die}, 1.4);
    const QVector3D d = scene.key_light()->direction();
    const double t = die.y / -d.y();
    const Vec3 hit{die.x + d.x() * t, 0, die.z + d.z() * t};
    const Vec3 toward{die.x - d.x() * t, 0, die.z - d.z() * t};
    auto luminance_at = [&](const Vec3& p) { return luminance(view_pixel(*stage, stage->screen_of(p))); };
    std::vector<Vec3> dark_side, lit_side;
    for (double dx : {-0.12, 0.0, 0.12})
        for (double dz : {-0.12, 0.0, 0.12}) {
            dark_side.push_back(hit + Vec3{dx, 0, dz});
            lit_side.push_back(toward + Vec3{dx, 0, dz});
        }
    scene.key_light()->shadow = false;
    render();
    std::vector<double> dark_before, lit_before;
    for (const Vec3& p : dark_side) dark_before.push_back(luminance_at(p));
    for (const Vec3& p : lit_side) lit_before.push_back(luminance_at(p));
    scene.key_light()->shadow = true;
    render();
    for (size_t i = 0; i < dark_side.size(); ++i) {
        EXPECT_LT(luminance_at(dark_side[i]), 0.8 * dark_before[i]) << "point " << i;
        EXPECT_NEAR(luminance_at(lit_side[i]), lit_before[i], 0.03 * lit_before[i] + 2) << "point " << i;
    }
}

TEST_P(DiceStage3DTest, EachQualityTiersSamplesAndScale) {
    // MEDIUM draws 2x where the device has it, otherwise single-sampled at
    // the stand-in scale; the key light casts from MEDIUM up.
    struct Tier {
        int q;
        int samples;  // -1: MEDIUM's either-or
        double scale;
        bool shadows;
    };
    const Tier tiers[] = {{DiceBowlStage::LOW, 0, OffscreenRenderer::LOW_RENDER_SCALE, false},
                          {DiceBowlStage::MEDIUM, -1, 0, true},
                          {DiceBowlStage::HIGH, 4, 1.0, true}};
    for (const Tier& t : tiers) {
        SCOPED_TRACE(t.q);
        stage->apply_quality(t.q);
        render();
        EXPECT_EQ(stage->quality(), t.q);
        EXPECT_EQ(scene.key_light()->shadow, t.shadows);
        EXPECT_EQ(r.shadows_enabled(), t.shadows);
        double scale = t.scale;
        if (t.samples < 0) {
            if (r.msaa() == 2) {
                EXPECT_EQ(r.samples_in_use(), 2);
                scale = 1.0;
            } else {
                EXPECT_EQ(r.msaa(), 0);
                scale = OffscreenRenderer::MEDIUM_SINGLE_SAMPLE_SCALE;
            }
        } else if (t.samples == 0) {
            EXPECT_EQ(r.msaa(), 0);
        } else {
            EXPECT_EQ(r.samples_in_use(), t.samples);
        }
        EXPECT_DOUBLE_EQ(r.render_scale(), scale);
        EXPECT_EQ(stage->image().size(), QSize(int(std::lround(1280 * scale)), int(std::lround(560 * scale))));
        // The picture is clear around the table.
        EXPECT_EQ(qAlpha(view_pixel(*stage, {2, 2})), 0);
    }
    stage->apply_quality(7);
    EXPECT_EQ(stage->quality(), DiceBowlStage::HIGH);
    // A new view size reaches the renderer and the projection alike.
    stage->set_size({900, 700});
    render();
    EXPECT_EQ(stage->image().size(), QSize(900, 700));
    EXPECT_EQ(r.screen_of({0, 0, 0}), stage->screen_of({0, 0, 0}));
}

TEST_P(DiceStage3DTest, DrawsOnClockFramesOnlyWhenSomethingChanged) {
    // The first frames paint the print layer and bake the painted layers.
    clock.advance(4 * Clock::FRAME_MS);
    const int drawn = r.frames_drawn();
    clock.advance(3 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn) << "a still table draws nothing";
    stage->set_die(0, {GetParam().basis_for(2), {0.5, 1.2, 0.2}});
    clock.advance(Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn + 1);
    // A lit halo pulses, so every frame differs until the highlight goes.
    stage->highlight({0});
    clock.advance(3 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), drawn + 4);
    EXPECT_TRUE(scene.halo(0)->visible());
    EXPECT_EQ(scene.die(0)->material(), scene.win_material());
    EXPECT_TRUE(scene.win_material()->emission_enabled);
    stage->highlight({});
    clock.advance(Clock::FRAME_MS);
    const int after = r.frames_drawn();
    clock.advance(2 * Clock::FRAME_MS);
    EXPECT_EQ(r.frames_drawn(), after);
    EXPECT_FALSE(scene.halo(0)->visible());
    EXPECT_EQ(scene.die(0)->material(), scene.die_material());
    // Two frames after the build the painted layers became mipmapped textures.
    EXPECT_TRUE(scene.atlas_baked());
    EXPECT_TRUE(scene.die_material()->albedo_texture->mipmaps());
    EXPECT_EQ(scene.die_material()->albedo_texture, scene.win_material()->albedo_texture);
    EXPECT_TRUE(scene.felt_material()->albedo_texture->mipmaps());
}

TEST_P(DiceStage3DTest, TheLivePaintedTexturesGoOnceTheBakedOnesAreInPlace) {
    ASSERT_FALSE(scene.atlas_baked());
    const std::weak_ptr<Texture> atlas = scene.die_material()->albedo_texture;
    const std::weak_ptr<Texture> felt = scene.felt_material()->albedo_texture;
    ASSERT_FALSE(atlas.expired());
    ASSERT_FALSE(felt.expired());
    clock.advance(4 * Clock::FRAME_MS);
    ASSERT_TRUE(scene.atlas_baked());
    // Nothing draws with them any more; kept, they would hold their
    // pictures and the device's copies for as long as the screen is open.
    EXPECT_TRUE(atlas.expired());
    EXPECT_TRUE(felt.expired());
    EXPECT_TRUE(scene.atlas_baked());
}

TEST_P(DiceStage3DTest, ANewStageShowsTheFeltAndAtlasAnEarlierOnePainted) {
    // Painting them is most of a table's build; the next table of the game
    // shows the very same pictures.
    const int painted = GetParam().layer_paints();
    std::unique_ptr<DiceBowlStage> next = GetParam().make();
    DiceStageScene& again = scene_of(*next);
    EXPECT_EQ(GetParam().layer_paints(), painted);
    EXPECT_EQ(again.felt_material()->albedo_texture->image().cacheKey(),
              scene.felt_material()->albedo_texture->image().cacheKey());
    EXPECT_EQ(again.die_material()->albedo_texture->image().cacheKey(),
              scene.die_material()->albedo_texture->image().cacheKey());
    // Baked, both show one texture of each: the next stage uploads nothing anew.
    clock.advance(4 * Clock::FRAME_MS);
    ASSERT_TRUE(scene.atlas_baked());
    ASSERT_TRUE(again.atlas_baked());
    EXPECT_EQ(again.felt_material()->albedo_texture, scene.felt_material()->albedo_texture);
    EXPECT_EQ(again.die_material()->albedo_texture, scene.die_material()->albedo_texture);
    EXPECT_TRUE(again.felt_material()->albedo_texture->mipmaps());
    // At LOW, which gives a game's memory back, each table paints its own.
    fx.quality = Fx::LOW;
    std::unique_ptr<DiceBowlStage> low = GetParam().make();
    EXPECT_EQ(GetParam().layer_paints(), painted + 2);
    EXPECT_NE(scene_of(*low).felt_material()->albedo_texture->image().cacheKey(),
              scene.felt_material()->albedo_texture->image().cacheKey());
    fx.quality = Fx::HIGH;
}

TEST_P(DiceStage3DTest, AStageMadeAfterTheBakeShowsTheKeptTexturesThatOnlyTheDeviceHolds) {
    clock.advance(4 * Clock::FRAME_MS);
    ASSERT_TRUE(scene.atlas_baked());
    const std::shared_ptr<Texture> felt = scene.felt_material()->albedo_texture;
    const std::shared_ptr<Texture> atlas = scene.die_material()->albedo_texture;
    // Drawn with: the felt and the atlas are now held by the device alone,
    // not for as long as the process keeps them.
    EXPECT_TRUE(felt->image().isNull());
    EXPECT_TRUE(atlas->image().isNull());
    const int painted = GetParam().layer_paints();
    std::unique_ptr<DiceBowlStage> next = GetParam().make();
    DiceStageScene& again = scene_of(*next);
    // Shown from its first frame, painted and uploaded by no one.
    EXPECT_TRUE(again.atlas_baked());
    EXPECT_EQ(again.felt_material()->albedo_texture, felt);
    EXPECT_EQ(again.die_material()->albedo_texture, atlas);
    EXPECT_EQ(again.win_material()->albedo_texture, atlas);
    EXPECT_EQ(GetParam().layer_paints(), painted);
    EXPECT_TRUE(felt->image().isNull());
    // Another upload paints the felt again, the same.
    const QImage repainted = felt->picture();
    EXPECT_EQ(repainted, GetParam().felt().convertToFormat(repainted.format()));
}

TEST_P(DiceStage3DTest, DiceFacesAndShadowsFollowTheDice) {
    const StageCase& c = GetParam();
    for (int i = 0; i < c.count; ++i) stage->set_die(i, {c.basis_for((i + 3) % 6), {0, c.edge / 2 + i, 0}});
    const QList<int> faces = stage->dice_faces();
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(faces[i], (i + 3) % 6);
    // One unit above rest: alpha 1 / 1.55, size 2.25 edges.
    stage->set_die(0, {c.basis_for(0), {1, c.edge / 2 + 1, -1}});
    const MeshInstance3D* sh = scene.shadow(0);
    EXPECT_TRUE(sh->visible());
    EXPECT_NEAR(sh->material()->albedo.alphaF(), 1 / 1.55, 0.002);
    EXPECT_NEAR(sh->transform().column(0).x(), 2.25 * c.edge, 1e-5);
    EXPECT_NEAR(sh->position().x(), 1 + 0.26, 1e-5);
    EXPECT_NEAR(sh->position().z(), -1 + 0.2, 1e-5);
    stage->set_die(0, {c.basis_for(0), {1, c.edge / 2, -1}}, 0.05 / c.edge);
    EXPECT_TRUE(scene.die(0)->visible());
    EXPECT_FALSE(scene.shadow(0)->visible());
    stage->highlight({0});
    stage->set_die(0, {c.basis_for(0), {1, c.edge / 2, -1}}, 1.0, false);
    EXPECT_FALSE(scene.die(0)->visible());
    EXPECT_TRUE(scene.halo(0)->visible()) << "only highlight switches halos";
}

// A win at rest at HIGH: the halos and frames pulse on every frame, drawn
// over the kept picture of the table, and each frame is the picture drawn
// whole. A die moving drops the keep; so does the switch that turns every
// kept picture off.
TEST_P(DiceStage3DTest, PulsingWinOverTheKeptTableMatchesAWholeRedraw) {
    const StageCase& c = GetParam();
    std::unique_ptr<DiceBowlStage> whole = c.make();
    scene_of(*whole).renderer().set_partial_redraw_enabled(false);
    struct KeepingBack {
        ~KeepingBack() { PaintCache::set_keeping(true); }
    } keeping_back;
    for (DiceBowlStage* s : {stage.get(), whole.get()}) {
        s->apply_quality(DiceBowlStage::HIGH);
        for (int i = 0; i < c.count; ++i)
            s->set_die(i, {c.basis_for(i % 6), {-2.0 + 1.1 * i, c.edge / 2, 0.6 - 0.4 * (i % 2)}});
    }
    clock.advance(4 * Clock::FRAME_MS);
    for (DiceBowlStage* s : {stage.get(), whole.get()}) {
        s->highlight({0, 1});
        s->highlight_zones({1, 4});
    }
    auto same_picture = [&](const char* when) {
        const QImage a = stage->image(), b = whole->image();
        ASSERT_EQ(a.size(), b.size()) << when;
        EXPECT_LE(max_channel_gap(a, b, true), 1) << when;
    };
    int kept_frames = 0;
    for (int k = 0; k < 8; ++k) {
        clock.advance(Clock::FRAME_MS);
        kept_frames += r.last_frame_kept() ? 1 : 0;
        same_picture("pulsing");
    }
    EXPECT_GE(kept_frames, 5) << "from the third pulsing frame on";
    EXPECT_TRUE(r.holds_kept_picture());
    EXPECT_EQ(r.kept_picture_bytes(), qint64(r.pixel_size().width()) * r.pixel_size().height() * r.samples_in_use() * 8);

    for (DiceBowlStage* s : {stage.get(), whole.get()}) s->set_die(0, {c.basis_for(3), {-1.8, c.edge, 0.5}});
    clock.advance(Clock::FRAME_MS);
    EXPECT_FALSE(r.holds_kept_picture()) << "a die moved";
    EXPECT_GT(r.kept_picture_bytes(), 0) << "its buffers stay for the next";
    same_picture("a die moved");
    clock.advance(3 * Clock::FRAME_MS);
    EXPECT_TRUE(r.last_frame_kept());
    same_picture("pulsing again");

    PaintCache::set_keeping(false);
    for (int k = 0; k < 3; ++k) {
        clock.advance(Clock::FRAME_MS);
        EXPECT_FALSE(r.last_frame_kept());
        EXPECT_FALSE(r.holds_kept_picture());
        EXPECT_EQ(r.kept_picture_bytes(), 0);
        same_picture("keeping off");
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, DiceStage3DTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
class BauStage3DTest : public ::testing::Test {
protected:
    Clock clock{Clock::Mode::Manual};
    Fx fx;
    BauStage3D stage;
    void SetUp() override { REQUIRE_GL(stage.scene().renderer()); }
};
}  // namespace

TEST_F(BauStage3DTest, ChipStacksRepaintOnlyForANewAmount) {
    const auto& o = stage.scene().overlays();
    stage.set_chip_stack(2, 12500);
    stage.set_chip_stack(2, 12500, 0.5);
    EXPECT_EQ(stage.chip_paints(2), 1);
    EXPECT_TRUE(o.chip_sprites[2]->visible());
    EXPECT_NEAR(o.chip_sprites[2]->material()->albedo.alphaF(), 0.5, 0.002);
    EXPECT_TRUE(o.chip_sprites[2]->material()->billboard);
    stage.set_chip_stack(2, 0);
    EXPECT_FALSE(o.chip_sprites[2]->visible());
    stage.set_chip_stack(2, 12500);
    EXPECT_EQ(stage.chip_paints(2), 3);
    // The sprite's stack stands on chip_position: its base pixel there.
    stage.scene().renderer().render();
    const QPointF base = stage.screen_of(BauStage::chip_position(2) + Vec3{0, 0.05, 0});
    EXPECT_GT(qAlpha(view_pixel(stage, base)), 0);
    stage.set_flash(4, 1);
    EXPECT_TRUE(o.flashes[4]->visible());
    EXPECT_NEAR(o.flashes[4]->material()->albedo.alphaF(), 0.3, 0.002);
    stage.set_flash(4, 0);
    EXPECT_FALSE(o.flashes[4]->visible());
}

TEST_F(BauStage3DTest, ShakerPartsShowOnlyAtAVisibleScale) {
    stage.set_cup(BauBowl::park_pose());
    EXPECT_TRUE(stage.cup()->visible());
    EXPECT_FALSE(stage.plate()->visible()) << "leaving the plate out hides it";
    stage.set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
    EXPECT_TRUE(stage.plate()->visible());
    EXPECT_EQ(stage.plate_transform(), BauBowl::plate_park_pose());
}

TEST_F(BauStage3DTest, ZoneFramesPulseAndHoversFollow) {
    const auto& o = stage.scene().overlays();
    stage.highlight_zones({1, 4});
    stage.set_hover(3);
    clock.advance(10 * Clock::FRAME_MS);
    EXPECT_TRUE(o.frames[1]->visible() && o.frames[4]->visible() && !o.frames[0]->visible());
    EXPECT_GT(stage.scene().pulse(), 0.1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(o.hovers[size_t(k)]->visible(), k == 3);
    stage.set_hover(-1);
    stage.highlight_zones({});
    const double stood = stage.scene().pulse();
    clock.advance(3 * Clock::FRAME_MS);
    EXPECT_EQ(stage.scene().pulse(), stood) << "nothing lit, the pulse stands still";
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(o.hovers[size_t(k)]->visible());
}

TEST(JhandiStage3D, ChipsAndFillsIgnoreZonesOutsideTheTable) {
    Clock clock(Clock::Mode::Manual);
    Fx fx;
    JhandiStage3D stage;
    const auto& o = stage.scene().overlays();
    stage.set_chips(6, 500);
    stage.set_zone_flash(-1, 1);
    stage.set_chips(0, 2500);
    EXPECT_GT(o.chip_stacks[0]->pool_size(), 0);
    stage.set_zone_flash(2, 0.01);
    EXPECT_FALSE(o.flashes[2]->visible());
    stage.set_zone_flash(2, 1);
    EXPECT_TRUE(o.flashes[2]->visible());
    EXPECT_NEAR(o.flashes[2]->material()->albedo.alphaF(), 0.25, 0.002);
    // Two cups from make_cup share nothing.
    const auto a = JhandiStage3D::make_cup(), b = JhandiStage3D::make_cup();
    auto* pa = static_cast<MeshInstance3D*>(a->children()[0].get());
    auto* pb = static_cast<MeshInstance3D*>(b->children()[0].get());
    EXPECT_NE(pa->mesh(), pb->mesh());
    EXPECT_NE(pa->material(), pb->material());
}
