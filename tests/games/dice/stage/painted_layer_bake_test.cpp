/*
 * Checks the bake that swaps a stage's live layers for mipmapped textures holding the same
 * pictures. Painted gives PaintedLayerBake::run a reader for its images and materials; the run
 * waits two frames of the fixture's clock, reads once and replaces the textures on the materials.
 * With no display, outside the scene, with an empty picture or with its stage freed, it returns
 * false and the live textures stay. The reads counter and untouched() tell how far a run got.
 */
#include <gtest/gtest.h>

#include "service_fixture.h"
#include "task_runner.h"

#include "engine/gl/material.h"
#include "engine/gl/texture.h"
#include "games/dice/stage/painted_layer_bake.h"

#include <QGuiApplication>

namespace {
// The stage's side of a bake: live pictures on its materials.
struct Painted {
    QImage atlas{960, 640, QImage::Format_ARGB32_Premultiplied};
    QImage felt{1536, 896, QImage::Format_ARGB32_Premultiplied};
    // The live textures hold no picture; they serve as identities, so a swap shows up as a changed
    // pointer.
    std::shared_ptr<Texture> live_atlas = std::make_shared<Texture>(QImage(), false);
    std::shared_ptr<Texture> live_felt = std::make_shared<Texture>(QImage(), false);
    std::shared_ptr<Material> die = Material::lit(Qt::white);
    std::shared_ptr<Material> win = Material::lit(Qt::white);
    std::shared_ptr<Material> felt_mat = Material::lit(Qt::white);
    int reads = 0;

    Painted() {
        atlas.fill(QColor(0xf4eedd));
        felt.fill(QColor(0x5c0910));
        // The die and win materials share one atlas texture, and the bake must keep them sharing.
        die->albedo_texture = win->albedo_texture = live_atlas;
        felt_mat->albedo_texture = live_felt;
    }
    // The reader captures this, so a Painted must outlive the run it is given to. Images are
    // copied out when the reader is called, not when it is made.
    std::function<PaintedLayerBake::Layers()> reader() {
        return [this] {
            ++reads;
            return PaintedLayerBake::Layers{atlas, felt, {die, win}, felt_mat};
        };
    }
    bool untouched() const {
        return die->albedo_texture == live_atlas && win->albedo_texture == live_atlas &&
               felt_mat->albedo_texture == live_felt;
    }
};

class PaintedLayerBakeTest : public ServiceFixture {
protected:
    Painted painted;
    QObject stage;
};
}  // namespace

TEST_F(PaintedLayerBakeTest, WithADisplayTwoFramesLaterBothLayersBecomeMipmappedTextures) {
    bool done = false, baked = false;
    // The coroutine reaches its captures through this lambda object, so the lambda must stay alive
    // until the run ends.
    auto run = [&]() -> QCoro::Task<> {
        baked = co_await PaintedLayerBake::run(&stage, [] { return true; }, painted.reader(), false);
        done = true;
    };
    // Starts at once and runs to its first wait; dropping the returned task doesn't stop it, and
    // the clock drives the rest.
    run();
    clock->advance(Clock::FRAME_MS);
    EXPECT_FALSE(done);
    EXPECT_TRUE(painted.untouched());
    clock->advance(Clock::FRAME_MS);
    ASSERT_TRUE(done);
    EXPECT_TRUE(baked);
    EXPECT_EQ(painted.reads, 1);
    ASSERT_NE(painted.die->albedo_texture, painted.live_atlas);
    // One new texture for both materials, so the atlas isn't uploaded twice.
    EXPECT_EQ(painted.die->albedo_texture, painted.win->albedo_texture);
    EXPECT_TRUE(painted.die->albedo_texture->mipmaps());
    EXPECT_EQ(painted.die->albedo_texture->image(), painted.atlas);
    EXPECT_TRUE(painted.felt_mat->albedo_texture->mipmaps());
    EXPECT_EQ(painted.felt_mat->albedo_texture->image(), painted.felt);
}

TEST_F(PaintedLayerBakeTest, GivesUpSilentlyAndLeavesTheLiveLayers) {
    struct Case {
        const char* name;
        bool headless;
        bool in_scene;
        bool empty_felt;
    };
    for (const Case& c : {Case{"headless", true, true, false}, Case{"left the scene", false, false, false},
                          Case{"empty picture", false, true, true}}) {
        // A fresh set per case, so the reads and swaps of one can't show in the next.
        Painted p;
        if (c.empty_felt) p.felt = QImage();
        const bool in_scene = c.in_scene;
        const auto baked = drive(PaintedLayerBake::run(&stage, [in_scene] { return in_scene; }, p.reader(), c.headless),
                                 *clock, 200);
        ASSERT_TRUE(baked.has_value()) << c.name;
        EXPECT_FALSE(*baked) << c.name;
        EXPECT_TRUE(p.untouched()) << c.name;
        // An empty picture is only noticed once read; the other two cases give up without calling
        // the reader.
        EXPECT_EQ(p.reads, c.empty_felt ? 1 : 0) << c.name;
    }
}

TEST_F(PaintedLayerBakeTest, AStageFreedWithinTwoFramesNeverBakes) {
    auto gone = std::make_unique<QObject>();
    // Optional, to tell a run that returned false from one that never finished.
    std::optional<bool> baked;
    auto run = [&]() -> QCoro::Task<> {
        baked = co_await PaintedLayerBake::run(gone.get(), [] { return true; }, painted.reader(), false);
    };
    run();
    clock->advance(Clock::FRAME_MS);
    // Frees the stage between the first and second frame, while the run is still waiting.
    gone.reset();
    clock->advance(4 * Clock::FRAME_MS);
    ASSERT_TRUE(baked.has_value());
    EXPECT_FALSE(*baked);
    EXPECT_EQ(painted.reads, 0);
    EXPECT_TRUE(painted.untouched());
}

TEST(PaintedLayerBakeDisplay, TheOffscreenPlatformCountsAsNoDisplay) {
    // Compared as two booleans, so a platform with a display must also be reported as such.
    EXPECT_EQ(PaintedLayerBake::without_display(), QGuiApplication::platformName() == QLatin1String("offscreen"));
}
