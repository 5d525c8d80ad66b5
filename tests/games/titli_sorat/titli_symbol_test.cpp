// The Titli symbols: the packaged sheets and stills the build paints, the
// ellipse polygon, and how TitliSymbolFx chooses its form (nothing for no
// id, the rest frame at LOW or with reduced motion, the loop otherwise).
#include "games/kit/screen/kit_fixture.h"

#include "core/titli_sorat_rules.h"
#include "games/titli_sorat/titli_symbol_art.h"
#include "games/titli_sorat/titli_symbol_fx.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

class TitliSymbolTest : public KitFixture {
protected:
    static QImage canvas() {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        return img;
    }
    static QImage drawn(const QString& id, double t, int quality) {
        QImage img = canvas();
        QPainter p(&img);
        TitliSymbolFx::draw(p, id, QRectF(40, 40, 120, 120), t, quality);
        return img;
    }
    static bool blank(const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) != 0) return false;
        return true;
    }
};

}  // namespace

TEST_F(TitliSymbolTest, EverySymbolIsPackagedAsASheetOfSquareFramesAndAStill) {
    for (const QString& id : TitliSoratRules::IDS) {
        SCOPED_TRACE(id.toStdString());
        const TitliSoratRules::Anim a = TitliSoratRules::anim(id);
        ASSERT_EQ(a.frames, TitliSymbolArt::SHEET_FRAMES);
        const QImage still = TitliSoratRules::texture(id);
        ASSERT_FALSE(still.isNull());
        EXPECT_FALSE(blank(still));
        // The looped frames are not all one picture.
        const int f0 = TitliSoratRules::loop_frame(id, 0.0);
        bool moves = false;
        for (int k = 1; k < 20 && !moves; ++k) {
            const int f = TitliSoratRules::loop_frame(id, k * 0.05);
            moves = a.sheet.copy(a.frame_rects[f]) != a.sheet.copy(a.frame_rects[f0]);
        }
        EXPECT_TRUE(moves);
    }
}

TEST(TitliSymbolArt, EllipsePolygon) {
    const QList<QPointF> full = TitliSymbolArt::ell(QPointF(10, 20), 5, 3);
    ASSERT_EQ(full.size(), 28);
    EXPECT_NEAR(full.first().x(), 15, 1e-9);
    EXPECT_NEAR(full.first().y(), 20, 1e-9);
    const QList<QPointF> half = TitliSymbolArt::ell(QPointF(0, 0), 4, 2, 14, 0, 0, std::numbers::pi);
    ASSERT_EQ(half.size(), 15);
    EXPECT_NEAR(half.first().x(), 4, 1e-9);
    EXPECT_NEAR(half.last().x(), -4, 1e-9);
    EXPECT_NEAR(half.last().y(), 0, 1e-9);
    EXPECT_NEAR(half[7].y(), 2, 1e-9);  // through the lowest point on screen
    const QList<QPointF> turned = TitliSymbolArt::ell(QPointF(0, 0), 4, 2, 4, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0].x(), 0, 1e-9);
    EXPECT_NEAR(turned[0].y(), 4, 1e-9);
}

TEST_F(TitliSymbolTest, FormsByQualityAndMotion) {
    EXPECT_TRUE(blank(drawn("Kite", 0.3, Fx::HIGH)));
    // At LOW the rest frame; with reduced motion the same at any quality.
    const QImage low = drawn("rose", 0.9, Fx::LOW);
    EXPECT_EQ(drawn("rose", 2.1, Fx::LOW), low);
    set_reduced(true);
    EXPECT_EQ(drawn("rose", 0.9, Fx::HIGH), low);
    set_reduced(false);
    // Above LOW the loop moves with t, over a ground shadow.
    EXPECT_NE(drawn("kite", 0.1, Fx::HIGH), drawn("kite", 0.45, Fx::HIGH));
    EXPECT_EQ(drawn("kite", 0.1, Fx::MEDIUM), drawn("kite", 0.1, Fx::HIGH));
}

TEST(TitliSymbolMotion, PivotsAndRestPoses) {
    const QPointF c(100, 100);
    const double s = 100;
    // The rabbit and the ball rest at t = 0, the ball unrotated.
    EXPECT_EQ(TitliSymbolFx::motion("rabbit", 0, s, c).offset, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(TitliSymbolFx::motion("ball", 0, s, c).rotation, 0.0);
    // At the top of a hop the rabbit is 0.1 S up.
    EXPECT_NEAR(TitliSymbolFx::motion("rabbit", std::numbers::pi / 8.4, s, c).offset.y(), -10, 1e-9);
    for (const char* centred : {"butterfly", "sun", "ball", "kite"})
        EXPECT_EQ(TitliSymbolFx::motion(centred, 1.0, s, c).pivot, c) << centred;
    for (const char* based : {"umbrella", "cow", "rose", "spinning_top"})
        EXPECT_EQ(TitliSymbolFx::motion(based, 1.0, s, c).pivot, QPointF(100, 136)) << based;
    const auto still = TitliSymbolFx::motion("bucket", 3.0, s, c);
    EXPECT_EQ(still.offset, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(still.rotation, 0.0);
}
