#include "services/fx.h"
#include "ui/components/gloss_button.h"
#include "ui/sheen_material.h"
#include "ui_fixture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
class GlossButtonTest : public UiFixture {
protected:
    GlossButton* make(GlossButton::Look look, int height = 64) {
        auto* b = new GlossButton("PLACE BET", look, height);
        b->setParent(host.get());
        b->resize(200, height);
        b->show();
        return b;
    }
};
}  // namespace

TEST_F(GlossButtonTest, PushMovesTheFaceDownExceptOnGhosts) {
    GlossButton* dark = make(GlossButton::Look::DARK);
    EXPECT_DOUBLE_EQ(dark->face_rect().top(), 0.0);
    dark->setDown(true);
    EXPECT_DOUBLE_EQ(dark->lip(), 0.0);
    EXPECT_DOUBLE_EQ(dark->face_rect().top(), 5.0);
    GlossButton* ghost = make(GlossButton::Look::GHOST);
    EXPECT_DOUBLE_EQ(ghost->lip(), 0.0);
    ghost->setDown(true);
    EXPECT_DOUBLE_EQ(ghost->face_rect().top(), 5.0);
    ghost->setDown(false);
    EXPECT_DOUBLE_EQ(ghost->face_rect().top(), 5.0);
    ghost->setCheckable(true);
    ghost->setChecked(true);
    EXPECT_TRUE(ghost->is_pushed());
}

TEST_F(GlossButtonTest, TooSmallDrawsNothingAndPressesClick) {
    GlossButton* tiny = make(GlossButton::Look::DARK, 12);
    tiny->setFixedHeight(12);
    EXPECT_FALSE(tiny->drawable());
    GlossButton* b = make(GlossButton::Look::DANGER);
    EXPECT_TRUE(b->drawable());
    const int before = sounds_played();
    tap(b);
    EXPECT_EQ(sounds_played(), before + 1);
}

TEST_F(GlossButtonTest, GoldSheenFollowsQualityAndEnabledState) {
    services->fx()->set_quality(Fx::LOW);
    GlossButton* gold = make(GlossButton::Look::GOLD);
    EXPECT_EQ(gold->material(), nullptr);
    services->fx()->set_quality(Fx::MEDIUM);
    ASSERT_NE(gold->material(), nullptr);
    EXPECT_EQ(gold->material()->rect_size, QSizeF(200, 64));
    gold->grab();
    EXPECT_DOUBLE_EQ(gold->material()->strength, GlossButton::SHEEN_STRENGTH);
    gold->setEnabled(false);
    gold->grab();
    EXPECT_DOUBLE_EQ(gold->material()->strength, 0.0);
    services->fx()->set_reduced_motion(true);
    EXPECT_EQ(gold->material(), nullptr);
    EXPECT_EQ(make(GlossButton::Look::DARK)->material(), nullptr);
}

TEST(GlossButtonShape, RoundedOutlineHasTwentyFourPoints) {
    const QPolygonF pts = GlossButton::rounded_outline(QRectF(0, 0, 100, 40), 16);
    ASSERT_EQ(pts.size(), 24);
    EXPECT_NEAR(pts[0].x(), 84, 1e-9);  // top right corner starts at the top edge
    EXPECT_NEAR(pts[0].y(), 0, 1e-9);
    EXPECT_EQ(GlossButton::rounded_outline(QRectF(0, 0, 100, 1.5), 16).size(), 4);
    const auto disabled = GlossButton::colors_for(GlossButton::Look::GOLD, false);
    EXPECT_EQ(disabled.top, QColor(0x3a3f55));
}

// A gold button keeps its picture while the sheen's band rests, which holds
// only if the material says truly when its band shows: whenever it paints a
// pixel it says it shows, and while the band rests (or has no strength) it
// says it does not.
TEST(SheenMaterialTest, SaysItShowsWheneverItPaints) {
    SheenMaterial sheen;
    sheen.rect_size = QSizeF(200, 64);
    sheen.set_strength(GlossButton::SHEEN_STRENGTH);
    QPainterPath shape;
    shape.addRect(QRectF(QPointF(0, 0), sheen.rect_size));
    const double period = SheenMaterial::PERIOD_S;
    for (const double strength : {GlossButton::SHEEN_STRENGTH, 0.0}) {
        sheen.set_strength(strength);
        for (const double t : {0.0, 0.05, 0.3, 0.6, 1.0, 1.3, 2.0, 2.7, period + 0.2, period + 1.5, 3 * period + 0.9}) {
            const bool resting = strength == 0.0 || std::fmod(t, period) > 0.45 * period;
            QImage img(200, 64, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                sheen.paint(p, shape, t);
            }
            bool painted = false;
            for (int y = 0; y < img.height() && !painted; ++y)
                for (int x = 0; x < img.width() && !painted; ++x) painted = qAlpha(img.pixel(x, y)) > 0;
            if (painted) EXPECT_TRUE(sheen.shows(t)) << t << " " << strength;
            if (resting) EXPECT_FALSE(sheen.shows(t)) << t << " " << strength;
        }
    }
}
