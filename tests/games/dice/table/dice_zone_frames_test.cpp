/*
 * Checks the flat overlays laid just above a dice table's felt, both the pixels of their pictures
 * and the quads that carry them. The zone cases build one game's overlays under a root node, then
 * compare place, blend, tint and texture with that game's own roll and stage constants. The print
 * layer cases mostly hand in a painter callback, and some change its captured ink between
 * refreshes to tell a fresh paint from a kept one. Each case makes its own nodes, pictures and
 * layers.
 */
#include <gtest/gtest.h>

#include "service_fixture.h"
#include "uploaded_texture.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_stage.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/dice/stage/dice_print_layer.h"
#include "games/dice/stage/felt_art.h"
#include "games/dice/table/dice_zone_frames.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_stage.h"

#include <QPainter>

namespace {
// The tolerance absorbs float rounding yet stays far below the 0.001 between a frame at height
// 0.01 and a hover at 0.011, so swapped layers still fail.
void expect_point(const QVector3D& got, QVector3D want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-5);
    EXPECT_NEAR(got.y(), want.y(), 1e-5);
    EXPECT_NEAR(got.z(), want.z(), 1e-5);
}
// An 8-bit channel moves in steps of 1/255, about 0.0039. A tolerance of 0.003 accepts rounding to
// the nearest step, at most 0.002 off, but not a value a whole step away.
void expect_color(const QColor& got, QColor want) {
    EXPECT_NEAR(got.redF(), want.redF(), 0.003);
    EXPECT_NEAR(got.greenF(), want.greenF(), 0.003);
    EXPECT_NEAR(got.blueF(), want.blueF(), 0.003);
    EXPECT_NEAR(got.alphaF(), want.alphaF(), 0.003);
}
// Flat, unlit, blended, no shadow, hidden: what every zone overlay is.
void expect_overlay(const MeshInstance3D* node, Material::Blend blend) {
    EXPECT_FALSE(node->visible());
    EXPECT_FALSE(node->cast_shadow());
    EXPECT_EQ(node->material()->shading, Material::Shading::UNLIT);
    EXPECT_EQ(node->material()->blend, blend);
}
}  // namespace

TEST(DiceZoneFrames, FramePictureIsAGoldBorderWithAGlowFadingInward) {
    const QImage frame = DiceZoneFrames::picture();
    ASSERT_EQ(frame.size(), QSize(160, 134));
    EXPECT_TRUE(frame.hasAlphaChannel());
    // Columns 4 and 155 and row 129 are the fifth pixels in from the left, right and bottom edges,
    // and must still be solid gold.
    for (QPoint p : {QPoint(0, 0), QPoint(4, 70), QPoint(155, 70), QPoint(80, 129), QPoint(159, 133)}) {
        EXPECT_EQ(frame.pixelColor(p), QColor(255, 219, 89)) << p.x() << "," << p.y();
    }
    // The glow fades with the distance d to the nearest edge, as 0.35 * (16 - d) / 11. That gives
    // the full 0.35 at d = 5, 6/11 of it at d = 10 and 1/11 at d = 15.
    EXPECT_NEAR(frame.pixelColor(5, 5).alphaF(), 0.35, 0.003);
    EXPECT_NEAR(frame.pixelColor(15, 15).alphaF(), 0.35 / 11, 0.003);
    EXPECT_NEAR(frame.pixelColor(10, 80).alphaF(), 0.35 * 6 / 11, 0.003);
    // The glow has a green of its own, 0.8, where the border's is 219/255, about 0.86.
    EXPECT_NEAR(frame.pixelColor(5, 5).greenF(), 0.8, 0.003);
    // The first and last points are 16 pixels in from their nearest edges, where the fade reaches
    // zero, so the felt shows through from there to the middle.
    for (QPoint p : {QPoint(16, 16), QPoint(80, 67), QPoint(143, 117)}) EXPECT_EQ(frame.pixelColor(p).alpha(), 0);
}

TEST(DiceZoneFrames, RadialPictureRunsFromTheCentreToTheInscribedCircle) {
    const QImage shadow = DiceZoneFrames::radial({QColor(0, 0, 0, 153), QColor(0, 0, 0, 82), QColor(0, 0, 0, 0)},
                                                 {0.0, 0.45, 1.0});
    ASSERT_EQ(shadow.size(), QSize(128, 128));
    EXPECT_NEAR(shadow.pixelColor(64, 64).alphaF(), 0.6, 0.02);
    // The gradient's radius is 64 pixels, half the picture, so the stop at 0.45 falls 28.8 pixels
    // out. Its alpha of 82/255 is about 0.32.
    EXPECT_NEAR(shadow.pixelColor(64 + 29, 64).alphaF(), 0.32, 0.02);
    // The corners are about 90 pixels from the centre, beyond the last stop, and must keep its
    // clear colour.
    EXPECT_EQ(shadow.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shadow.pixelColor(127, 127).alpha(), 0);
    // The middle of pixel 127 is 63.5 pixels out of 64, just short of the last stop, so an alpha
    // of about 1 in 255 may remain.
    EXPECT_LE(shadow.pixelColor(127, 64).alpha(), 2);
    auto quad = DiceZoneFrames::flat_quad(std::make_shared<Texture>(shadow), true);
    EXPECT_EQ(quad->material()->blend, Material::Blend::ADDITIVE);
    EXPECT_EQ(quad->mesh()->bounds_max(), QVector3D(0.5f, 0, 0.5f));
    EXPECT_FALSE(quad->cast_shadow());
}

class ZoneOverlays : public ServiceFixture {};

TEST_F(ZoneOverlays, BauZonesGetFramesFlashesHoversAndChipSpritesOverTheirCentres) {
    Node3D root;
    const auto built = DiceZoneFrames::build(root, DiceZoneFrames::Game::BAU, BauStage::CHIP_DX, BauStage::CHIP_DZ);
    // The sizes are asserted, not just expected, because the loop below indexes these lists and
    // must not run on short ones.
    ASSERT_EQ(built.frames.size(), 6u);
    ASSERT_EQ(built.hovers.size(), 6u);
    ASSERT_EQ(built.flashes.size(), 6u);
    ASSERT_EQ(built.chip_sprites.size(), 6u);
    EXPECT_TRUE(built.chip_stacks.empty());
    for (int i = 0; i < 6; ++i) {
        const Vec3 c = BauRoll::ZONES[size_t(i)];
        expect_point(built.frames[i]->position(), QVector3D(c.x, 0.01f, c.z));
        expect_overlay(built.frames[i], Material::Blend::ADDITIVE);
        EXPECT_EQ(built.frames[i]->mesh()->bounds_max(), QVector3D(1.58f, 0, 1.335f));
        expect_point(built.hovers[i]->position(), QVector3D(c.x, 0.011f, c.z));
        expect_overlay(built.hovers[i], Material::Blend::ADDITIVE);
        // A hover reuses its frame's picture and differs by its tint, which is why the two need
        // separate materials.
        EXPECT_EQ(built.hovers[i]->material()->albedo_texture, built.frames[i]->material()->albedo_texture);
        expect_color(built.hovers[i]->material()->albedo, QColor::fromRgbF(1, 0.95f, 0.7f, 0.5f));
        expect_overlay(built.flashes[i], Material::Blend::ADDITIVE);
        EXPECT_EQ(built.flashes[i]->material()->albedo_texture, nullptr);
        expect_color(built.flashes[i]->material()->albedo, QColor::fromRgbF(1, 0.9f, 0.5f, 0));
        // Each overlay tints alone.
        EXPECT_NE(built.frames[i]->material(), built.frames[(i + 1) % 6]->material());
    }
    // The painted stack's base (80, 176) lies on chip_position(0).
    const MeshInstance3D* sprite = built.chip_sprites[0];
    const Vec3 base = BauStage::chip_position(0);
    expect_point(sprite->position(), QVector3D(float(base.x), float(base.y), float(base.z)));
    EXPECT_TRUE(sprite->material()->billboard);
    EXPECT_TRUE(sprite->material()->double_sided);
    expect_overlay(sprite, Material::Blend::ALPHA);
    // The picture is 160 by 200 pixels at 240 pixels to the unit, with the mesh's origin at the
    // stack's base. So 176 rows rise above the origin, 24 hang below it, and 80 columns lie to the
    // right.
    EXPECT_NEAR(sprite->mesh()->bounds_max().y(), 176.0 / 240, 1e-5);
    EXPECT_NEAR(sprite->mesh()->bounds_min().y(), -24.0 / 240, 1e-5);
    EXPECT_NEAR(sprite->mesh()->bounds_max().x(), 80.0 / 240, 1e-5);
}

TEST_F(ZoneOverlays, JhandiZonesGetNormalBlendedHoversFillsAndChipStacks) {
    Node3D root;
    const auto built = DiceZoneFrames::build(root, DiceZoneFrames::Game::JHANDI, JhandiStage::CHIP_DX, JhandiStage::CHIP_DZ);
    ASSERT_EQ(built.hovers.size(), 6u);
    ASSERT_EQ(built.chip_stacks.size(), 6u);
    EXPECT_TRUE(built.chip_sprites.empty());
    for (int i = 0; i < 6; ++i) {
        const Vec3 c = JhandiRoll::ZONES[size_t(i)];
        expect_overlay(built.frames[i], Material::Blend::ADDITIVE);
        expect_point(built.hovers[i]->position(), QVector3D(c.x, 0.011f, c.z));
        expect_overlay(built.hovers[i], Material::Blend::ALPHA);
        expect_color(built.hovers[i]->material()->albedo, QColor::fromRgbF(1, 0.97f, 0.8f, 0.5f));
        EXPECT_EQ(built.hovers[i]->material()->albedo_texture, built.frames[i]->material()->albedo_texture);
        // Frame, hover and flash lie at 0.01, 0.011 and 0.012, so no two share a plane when shown
        // together.
        expect_point(built.flashes[i]->position(), QVector3D(c.x, 0.012f, c.z));
        expect_overlay(built.flashes[i], Material::Blend::ALPHA);
    }
    const Vec3 stack = JhandiStage::chip_point(0);
    expect_point(built.chip_stacks[0]->position(), QVector3D(float(stack.x), float(stack.y), float(stack.z)));
}

TEST_F(ZoneOverlays, ChipPictureShowsTheStackOnItsBaseAndNothingForNoStake) {
    const QImage none = DiceZoneFrames::chip_picture(0);
    ASSERT_EQ(none.size(), QSize(160, 200));
    for (int y = 0; y < 200; y += 5)
        for (int x = 0; x < 160; x += 5) ASSERT_EQ(qAlpha(none.pixel(x, y)), 0);
    const QImage stake = DiceZoneFrames::chip_picture(2500);
    int painted = 0;
    // Counts the rows of the middle column that are more than half opaque; each comparison adds 0
    // or 1.
    for (int y = 0; y < 200; ++y) painted += qAlpha(stake.pixel(80, y)) > 128;
    EXPECT_GT(painted, 20);
    EXPECT_EQ(qAlpha(stake.pixel(80, 10)), 0);  // a few chips stand well below the top
}

TEST(DicePrintLayer, StaysClearWithoutAPainterAndRepaintsOnlyOnRefresh) {
    DicePrintLayer clear;
    EXPECT_EQ(clear.image().size(), QSize(1536, 896));
    // The layer renders once on construction even with no painter, so a full-size clear picture
    // exists from the start.
    EXPECT_EQ(clear.renders, 1);
    EXPECT_EQ(qAlpha(clear.image().pixel(768, 448)), 0);

    int calls = 0;
    QColor ink = Qt::red;
    DicePrintLayer print([&](QPainter& p) {
        // The callback captures by reference, so a later change of ink shows only if the painter
        // really runs again.
        ++calls;
        p.fillRect(QRectF(FeltArt::felt_px(-0.1, -0.1), FeltArt::felt_px(0.1, 0.1)), ink);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(print.texture()->image().pixelColor(768, 448), QColor(Qt::red));
    EXPECT_EQ(qAlpha(print.image().pixel(10, 10)), 0);
    const quint64 revision = print.texture()->revision();
    ink = Qt::blue;
    // Neither reading the picture nor changing the ink may run the painter; only refresh does.
    EXPECT_EQ(calls, 1);
    print.refresh();
    EXPECT_EQ(calls, 2);
    EXPECT_GT(print.texture()->revision(), revision);
    EXPECT_EQ(print.texture()->image().pixelColor(768, 448), QColor(Qt::blue));
}

// The print is the felt's size and shows the whole time a table is open:
// once uploaded only the device holds it, and each refresh paints it anew.
TEST(DicePrintLayer, OnceUploadedOnlyTheDeviceHoldsThePicture) {
    QColor ink = Qt::red;
    DicePrintLayer print([&](QPainter& p) { p.fillRect(QRectF(0, 0, 40, 40), ink); });
    // From here the picture's pixels are gone from main memory, so the refresh below can't rely on
    // what was painted before.
    expect_held_only_by_the_device(print.texture());
    for (QColor next : {QColor(Qt::blue), QColor(Qt::green)}) {
        ink = next;
        print.refresh();
        EXPECT_EQ(print.texture()->image().pixelColor(20, 20), next);
        // Ground outside the 40-pixel square must be clear, which shows that a refresh starts from
        // an empty picture.
        EXPECT_EQ(qAlpha(print.texture()->image().pixel(100, 100)), 0);
        // Checked inside the loop so that the second refresh, too, starts with the pixels
        // released.
        expect_held_only_by_the_device(print.texture());
    }
}

TEST(DicePrintLayer, ThePictureIsKeptInTheLayoutItsUploadSends) {
    // Soft, half-clear edges: a swap of layouts that rounded would show there.
    const auto paint = [](QPainter& p) {
        p.setBrush(QColor::fromRgbF(0.9f, 0.7f, 0.2f, 0.55f));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(100.5, 80.25, 300, 170));
    };
    DicePrintLayer print(paint);
    // The first pass checks the picture painted on construction, the second the one a refresh
    // painted.
    for (int pass = 0; pass < 2; ++pass) {
        const QImage& shown = print.texture()->image();
        EXPECT_EQ(shown.format(), QImage::Format_RGBA8888_Premultiplied);
        // QImage hands back the same shared data when the format already matches, so equal
        // pointers mean that no conversion or copy took place.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits(), shown.constBits());
        // The reference is painted in another premultiplied layout and converted afterwards, with
        // the same render hints, so the comparison would reveal any rounding between the two
        // routes.
        QImage painted(shown.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is converted below.
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            paint(p);
        }
        EXPECT_EQ(shown, painted.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
        print.refresh();
    }
}

TEST(DicePrintLayer, QuadLiesJustOverTheFeltAndIsMappedLikeIt) {
    DicePrintLayer print;
    const auto quad = print.make_quad();
    // At 0.006 the print lies above the felt but below the zone frames at 0.01.
    expect_point(quad->position(), QVector3D(0, 0.006f, 0));
    EXPECT_EQ(quad->mesh()->bounds_min(), QVector3D(-5.1f, 0, -3.0f));
    EXPECT_EQ(quad->mesh()->bounds_max(), QVector3D(5.1f, 0, 3.0f));
    EXPECT_FALSE(quad->cast_shadow());
    EXPECT_EQ(quad->material()->shading, Material::Shading::UNLIT);
    EXPECT_EQ(quad->material()->blend, Material::Blend::ALPHA);
    EXPECT_EQ(quad->material()->albedo_texture, print.texture());
    // The far-left corner of the quad shows pixel (0, 0) of the picture.
    const Mesh::Surface& s = quad->mesh()->surface(0);
    // Each vertex must carry the texture coordinate of its own felt pixel, so that ink painted at
    // felt_px(x, z) appears at (x, z) on the table.
    for (int v = 0; v < s.vertex_count(); ++v) {
        const QPointF px = FeltArt::felt_px(s.positions[v].x(), s.positions[v].z());
        EXPECT_NEAR(s.uvs[v].x() * 1536, px.x(), 1e-3);
        EXPECT_NEAR(s.uvs[v].y() * 896, px.y(), 1e-3);
    }
}
