#include "games/kit/screen/kit_fixture.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/chip_button.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
QList<qint64> points(std::initializer_list<qint64> whole) {
    QList<qint64> out;
    for (qint64 p : whole) out << p * 100;
    return out;
}
}  // namespace

TEST(ChipArtBreakdown, SplitsAmountsLargestFirstAndListsSmallestFirst) {
    struct Case {
        qint64 cents;
        int cap;
        QList<qint64> chips;
    };
    const Case cases[] = {
        {0, 6, {}},
        {-5, 6, {}},
        {50, 6, {50}},
        {150, 6, {50, 100}},
        {3, 6, {3}},
        {700, 6, points({1, 1, 5})},
        // 123.45 points: the cap is reached and the 0.45 left over is not shown.
        {12345, 6, points({1, 1, 1, 10, 10, 100})},
        {12345, 5, points({1, 1, 10, 10, 100})},
        // 75.50 points: an odd chip of 0.50 under 25 and 50.
        {7550, 6, QList<qint64>{50} + points({25, 50})},
        {2500000, 6, points({5000, 10000, 10000})},
        // 70,000 points stand for 60,000: six of the largest chip.
        {7000000, 6, points({10000, 10000, 10000, 10000, 10000, 10000})},
    };
    for (const Case& c : cases) EXPECT_EQ(ChipArt::breakdown(c.cents, c.cap), c.chips) << c.cents << " cap " << c.cap;
}

class ChipArtPaint : public KitFixture {};

TEST_F(ChipArtPaint, PaintersReturnTheBaseForNothingAndTheTopOtherwise) {
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QPointF base(100, 150);
    EXPECT_DOUBLE_EQ(ChipArt::draw_stack(p, base, 60, 0), base.y());
    EXPECT_DOUBLE_EQ(ChipArt::draw_casino_stack(p, base, 60, -5), base.y());
    p.end();
    EXPECT_EQ(img, [] {
        QImage blank(200, 200, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }());

    QPainter q(&img);
    // Three chips (700 = 5 + 1 + 1 points): h = 0.62 w, step 0.13 w.
    const double w = 60;
    EXPECT_NEAR(ChipArt::draw_stack(q, base, w, 700), base.y() - 0.62 * w + 0.24 * 0.62 * w - 2 * 0.13 * w, 1e-9);
    // One chip: the label centre lies 0.225 w + 2 below the chip image's top.
    EXPECT_NEAR(ChipArt::draw_casino_stack(q, base, w, 100000, 1.0, 6, 4),
                base.y() - 0.64 * w + 0.3 * 0.64 * w + 0.225 * w + 2, 1e-9);
}

TEST(ChipArtCasino, LabelSizeFollowsTheTextLengthAndJitterIsStablePerSeed) {
    // 1K (one black chip) is two characters; 100 is three.
    EXPECT_EQ(ChipArt::casino_label_px(50, QStringLiteral("1K")), 19);
    EXPECT_EQ(ChipArt::casino_label_px(50, QStringLiteral("100")), 15);
    EXPECT_EQ(ChipArt::casino_label_px(10, QStringLiteral("1K")), 9);
    EXPECT_EQ(ChipArt::casino_label_px(200, QStringLiteral("100")), 24);
    for (int i = 0; i < 6; ++i) {
        const double j = ChipArt::casino_jitter(11, i, 100);
        EXPECT_EQ(j, ChipArt::casino_jitter(11, i, 100));
        EXPECT_LE(std::abs(j), 3 * 0.012 * 100 + 1e-9);
        // A negative seed jitters within the same bounds.
        EXPECT_LE(std::abs(ChipArt::casino_jitter(-11, i, 100)), 3 * 0.012 * 100 + 1e-9);
    }
}

class ChipButtonTest : public KitFixture {};

TEST_F(ChipButtonTest, ValueTextSizeFollowsItsLength) {
    EXPECT_EQ(ChipButton::value_px(74, QStringLiteral("1K")), int(74 * 0.3));
    EXPECT_EQ(ChipButton::value_px(74, QStringLiteral("100")), int(74 * 0.25));
    EXPECT_EQ(ChipButton::value_px(74, QStringLiteral("2.5K")), int(74 * 0.21));
    ChipButton b(100000);
    b.resize(74, 84);
    EXPECT_DOUBLE_EQ(b.chip_width(), 74);
    b.setMinimumSize(0, 0);
    b.resize(90, 60);
    EXPECT_DOUBLE_EQ(b.chip_width(), 50);
}

TEST_F(ChipButtonTest, SelectingTwicePopsOnceAndLiftsWithinItsTime) {
    auto* b = new ChipButton(1000, window.get());
    b->show();
    b->set_selected(true);
    b->set_selected(true);
    EXPECT_EQ(b->pops, 1);
    EXPECT_TRUE(b->pulsing());
    // A Qt animation takes its first step on the frame after it starts, so
    // the lift ends within its time plus one frame, on the frame grid.
    const int settle_ms = int(ChipButton::LIFT_SECONDS * 1000) + 2 * Clock::FRAME_MS;
    advance(settle_ms);
    EXPECT_DOUBLE_EQ(b->lift(), 1.0);
    EXPECT_GT(b->glow_phase(), 0.0);
    b->set_selected(false);
    EXPECT_FALSE(b->pulsing());
    advance(settle_ms);
    EXPECT_DOUBLE_EQ(b->lift(), 0.0);
}

TEST_F(ChipButtonTest, ReducedMotionLiftsAtOnceWithoutPopOrPulse) {
    set_reduced(true);
    auto* b = new ChipButton(1000, window.get());
    b->show();
    b->set_selected(true);
    EXPECT_EQ(b->pops, 0);
    EXPECT_FALSE(b->pulsing());
    advance(48);
    EXPECT_DOUBLE_EQ(b->lift(), 1.0);
}

TEST_F(ChipButtonTest, LowQualitySelectsWithoutThePulse) {
    set_quality(Fx::LOW);
    ChipButton b(500);
    b.set_selected(true);
    EXPECT_FALSE(b.pulsing());
    // Turning the quality up later does not start it.
    set_quality(Fx::HIGH);
    EXPECT_FALSE(b.pulsing());
}

class ChipStack3DTest : public KitFixture {};

TEST_F(ChipStack3DTest, ReusesItsDiscsAndHidesTheSurplus) {
    ChipStack3D stack;
    stack.show_amount(12345, 0.5f);  // five discs at the default cap
    ASSERT_EQ(stack.pool_size(), 5);
    EXPECT_EQ(stack.chips, points({1, 1, 10, 10, 100}));
    MeshInstance3D* first = stack.disc(0);
    stack.show_amount(700, 0.5f, 1.0f, 2);
    EXPECT_EQ(stack.pool_size(), 5);
    EXPECT_EQ(stack.disc(0), first);
    int shown = 0;
    for (int i = 0; i < stack.pool_size(); ++i) shown += stack.disc(i)->visible() ? 1 : 0;
    EXPECT_EQ(shown, 2);
    stack.show_amount(0, 0.5f);
    for (int i = 0; i < stack.pool_size(); ++i) EXPECT_FALSE(stack.disc(i)->visible());
}

TEST_F(ChipStack3DTest, DiscsStackOnTheOriginWithSharedMeshesAndMaterials) {
    ChipStack3D stack;
    stack.show_amount(700, 0.5f);
    const int meshes = ChipStack3D::cached_meshes();
    const int materials = ChipStack3D::cached_materials();
    for (int i = 0; i < 3; ++i) {
        const float y = stack.disc(i)->position().y();
        EXPECT_NEAR(y, 0.5f * ChipStack3D::THICK * (i + 0.5f), 1e-5f);
        EXPECT_EQ(stack.disc(i)->mesh(), stack.disc(0)->mesh());
    }
    // The same amount again, and a radius equal to 0.001: nothing new is made.
    stack.show_amount(700, 0.5f);
    ChipStack3D other;
    other.show_amount(700, 0.50004f);
    EXPECT_EQ(ChipStack3D::cached_meshes(), meshes);
    EXPECT_EQ(ChipStack3D::cached_materials(), materials);
    EXPECT_EQ(other.disc(0)->mesh(), stack.disc(0)->mesh());
    // A translucent stack blends; an opaque top face is cut by alpha scissor.
    other.show_amount(700, 0.5f, 0.5f);
    EXPECT_EQ(other.disc(0)->material_for(1)->blend, Material::Blend::ALPHA);
    EXPECT_EQ(stack.disc(0)->material_for(1)->alpha_scissor, 0.5f);
}

TEST(ChipStack3DMesh, DiscHasAnEdgeBandAndATopFaceOfTheRightSize) {
    const auto mesh = ChipStack3D::chip_mesh(2.0f);
    ASSERT_EQ(mesh->surface_count(), 2);
    EXPECT_FLOAT_EQ(mesh->radius, 2.0f);
    EXPECT_EQ(mesh->surface(0).vertex_count(), ChipStack3D::SEGS * 6);
    EXPECT_EQ(mesh->surface(1).vertex_count(), ChipStack3D::SEGS * 3);
    const float hh = 2.0f * ChipStack3D::THICK / 2;
    EXPECT_NEAR(mesh->bounds_max().y(), hh, 1e-5f);
    EXPECT_NEAR(mesh->bounds_min().y(), -hh, 1e-5f);
    EXPECT_NEAR(mesh->bounds_max().x(), 2.0f, 1e-5f);
    // Every top vertex faces up; every edge vertex faces straight out.
    for (const QVector3D& n : mesh->surface(1).normals) EXPECT_EQ(n, QVector3D(0, 1, 0));
    const auto& edge = mesh->surface(0);
    for (int i = 0; i < edge.vertex_count(); ++i) {
        const QVector3D& p = edge.positions[size_t(i)];
        const QVector3D out = QVector3D(p.x(), 0, p.z()).normalized();
        EXPECT_NEAR(QVector3D::dotProduct(edge.normals[size_t(i)], out), 1.0f, 1e-4f);
    }
    EXPECT_EQ(ChipStack3D::edge_color(QStringLiteral("nope")), ChipStack3D::edge_color(QStringLiteral("slate")));
}
