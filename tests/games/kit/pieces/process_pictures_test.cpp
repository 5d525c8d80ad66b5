#include "service_fixture.h"
#include "render_on_black.h"

#include "games/dice/stage/bake_shelf.h"
#include "games/horse_race/horse_card.h"
#include "games/horse_race/horse_cards.h"
#include "games/kit/pieces/process_pictures.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/fx.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QPainter>

#include <memory>

#include <gtest/gtest.h>

namespace {

QImage paint(QWidget* w) { return test::render_on_black(w); }

QImage felt() {
    QImage img(32, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(20, 90, 40));
    return img;
}

// What three games keep for the process, asked for again as a new screen
// would: how many pictures each had to paint.
struct Kept {
    BakeShelf& shelf;
    int shelf_paints() {
        const int before = shelf.paints();
        shelf.picture(QStringLiteral("felt"), felt);
        return shelf.paints() - before;
    }
    static int wheel_paints() {
        LuckyCardWheel wheel;
        wheel.resize(300, 300);
        wheel.set_rotation(0.0);
        paint(&wheel);
        return wheel.face_renders;
    }
    static int card_paints() {
        HorseCard card(3);
        card.resize(160, 190);
        paint(&card);
        return card.face_paints;
    }
};

}  // namespace

class ProcessPicturesTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        services->fx()->set_quality(Fx::HIGH);
        ProcessPictures::let_go_all();
    }
    void TearDown() override {
        PaintCache::set_keeping(true);
        ServiceFixture::TearDown();
    }
};

TEST_F(ProcessPicturesTest, NothingIsKeptAtLowQualityOrWithKeepingOff) {
    EXPECT_TRUE(ProcessPictures::keeping());
    PaintCache::set_keeping(false);
    EXPECT_FALSE(ProcessPictures::keeping());
    PaintCache::set_keeping(true);
    services->fx()->quality = Fx::LOW;
    EXPECT_FALSE(ProcessPictures::keeping());
}

// One rule for every game's kept pictures: a fall to LOW lets them all go at
// once, not at each game's next opening; a keep that ended is not asked.
TEST_F(ProcessPicturesTest, FallingToLowLetsEveryGamesKeptPicturesGo) {
    static BakeShelf shelf(2);
    shelf.clear();
    Kept kept{shelf};
    { BakeShelf gone(1); }
    ASSERT_EQ(kept.shelf_paints(), 1);
    ASSERT_EQ(Kept::wheel_paints(), 1);
    ASSERT_EQ(Kept::card_paints(), 1);
    // Kept: opened again, nothing is painted.
    services->fx()->set_quality(Fx::MEDIUM);
    EXPECT_EQ(kept.shelf_paints(), 0);
    EXPECT_EQ(Kept::wheel_paints(), 0);
    EXPECT_EQ(Kept::card_paints(), 0);

    services->fx()->set_quality(Fx::LOW);
    EXPECT_EQ(shelf.kept(), 0);
    services->fx()->set_quality(Fx::HIGH);
    EXPECT_EQ(kept.shelf_paints(), 1);
    EXPECT_EQ(Kept::wheel_paints(), 1);
    EXPECT_EQ(Kept::card_paints(), 1);
}
