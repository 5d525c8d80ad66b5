// The 10 Ka Dam felt table and its number tiles: layout, spotlight, rays,
// dimming, and the tiles' states and animations.

#include "games/kit/screen/kit_fixture.h"

#include "games/ten_ka_dam/ka_dam_table.h"
#include "games/ten_ka_dam/number_tile.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

class KaDamTableTest : public KitFixture {
protected:
    void make_table(QSize size) {
        table = new KaDamTable(window.get());
        table->setGeometry(QRect(QPoint(0, 0), size));
        table->show();
        advance(20);
    }
    NumberTile* tile(int n) const { return table->tiles.value(n); }

    KaDamTable* table = nullptr;
};

}  // namespace

TEST_F(KaDamTableTest, BallsSitInTwoRowsThatFollowTheSize) {
    make_table(QSize(1000, 560));
    ASSERT_EQ(table->tiles.size(), 10);
    EXPECT_EQ(table->tiles.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // d = min(0.15 w, 0.37 h) = 150; front spacing min(1.26 d, 0.84 w / 5) = 168.
    EXPECT_EQ(tile(8)->geometry(), QRect(425, 311, 150, 171));
    EXPECT_EQ(tile(10)->geometry(), QRect(425 + 2 * 168, 311, 150, 171));
    // The back row: 0.84 d balls, 0.88 × the spacing, centred at 0.33 h.
    EXPECT_EQ(tile(1)->geometry(), QRect(141, 122, 126, 144));
    EXPECT_NEAR(table->ball_center(3).x(), 500.0, 1.0);
    EXPECT_NEAR(table->ball_center(3).y(), 0.33 * 560, 1.0);
    EXPECT_NEAR(table->ball_center(6).x(), 500.0 - 2 * 168, 1.0);
    EXPECT_NEAR(table->ball_center(6).y(), 0.69 * 560, 1.0);
    EXPECT_EQ(table->ball_center(0), QPointF(500, 280));
    EXPECT_EQ(table->rim().value(0), QPointF(70, 11.2));
    EXPECT_EQ(table->felt().value(2), QPointF(1000 - 2 - 16.8, 0.985 * 560 - 14));

    // A narrow table keeps the balls at their minimum; they overlap instead.
    table->resize(320, 400);
    advance(20);
    for (NumberTile* t : std::as_const(table->tiles)) EXPECT_EQ(t->size(), QSize(96, 108)) << t->number;
    EXPECT_LT(tile(7)->x() - tile(6)->x(), 96);
}

TEST_F(KaDamTableTest, AResultSpotlightLightsTheWinnerAndTurnsTheRays) {
    make_table(QSize(1000, 560));
    table->set_dim(true);
    advance(400);
    EXPECT_NEAR(table->ambient(), KaDamTable::DIM_LEVEL, 1e-9);

    // A flashed number gets the spot but no rays.
    table->set_spotlight(3);
    EXPECT_TRUE(tile(3)->spot);
    EXPECT_FALSE(tile(3)->spot_final);
    EXPECT_DOUBLE_EQ(tile(3)->shade, 1.0);
    EXPECT_FALSE(table->rays_shown());

    table->set_spotlight(7, true);
    EXPECT_FALSE(tile(3)->spot);
    EXPECT_NEAR(tile(3)->shade, KaDamTable::DIM_LEVEL, 1e-9);
    EXPECT_TRUE(tile(7)->spot_final);
    ASSERT_TRUE(table->rays_shown());
    const double side = 3.4 * tile(7)->ball_diameter();
    EXPECT_NEAR(table->rays_rect().center().x(), table->ball_center(7).x(), 1.0);
    EXPECT_NEAR(table->rays_rect().center().y(), table->ball_center(7).y(), 1.0);
    EXPECT_NEAR(table->rays_rect().width(), side, 1.0);
    advance(500);
    EXPECT_NEAR(table->rays_opacity(), KaDamTable::RAYS_OPACITY, 1e-9);
    EXPECT_TRUE(table->rays_turning());
    const double angle = table->rays_angle();
    advance(1400);
    EXPECT_NEAR(table->rays_angle() - angle, 2 * M_PI * 1.4 / 14.0, 0.02);
    EXPECT_NEAR(tile(7)->pop(), NumberTile::RESULT_REST, 1e-9);
    for (NumberTile* t : std::as_const(table->tiles))
        EXPECT_NEAR(t->lit(), t->number == 7 ? 1.0 : KaDamTable::DIM_LEVEL, 1e-9) << t->number;

    table->clear_spotlight();
    EXPECT_FALSE(table->rays_shown());
    EXPECT_FALSE(table->rays_turning());
    EXPECT_FALSE(tile(7)->spot);
    EXPECT_DOUBLE_EQ(tile(7)->pop(), 1.0);
    for (NumberTile* t : std::as_const(table->tiles)) EXPECT_NEAR(t->shade, KaDamTable::DIM_LEVEL, 1e-9);
    table->set_dim(false);
    advance(400);
    for (NumberTile* t : std::as_const(table->tiles)) EXPECT_DOUBLE_EQ(t->shade, 1.0);
}

TEST_F(KaDamTableTest, LowQualityAndReducedMotionLeaveTheRaysAndMotionOut) {
    struct Case {
        int quality;
        bool reduced;
    };
    for (const Case c : {Case{Fx::LOW, false}, Case{Fx::HIGH, true}}) {
        SCOPED_TRACE(c.quality * 10 + c.reduced);
        set_quality(c.quality);
        set_reduced(c.reduced);
        make_table(QSize(1000, 560));
        EXPECT_FALSE(table->ambient_running());
        table->set_dim(true);
        table->set_spotlight(7, true);
        EXPECT_FALSE(table->rays_shown());
        tile(2)->set_state(0, 0, true, false);
        advance(c.reduced ? 40 : 600);
        EXPECT_NEAR(table->ambient(), KaDamTable::DIM_LEVEL, 1e-9);
        EXPECT_NEAR(tile(7)->pop(), NumberTile::RESULT_REST, 1e-9);
        // A winner does not pulse without ambient motion.
        EXPECT_FALSE(tile(2)->animating());
        EXPECT_DOUBLE_EQ(tile(2)->phase(), 0.0);
        delete table;
    }
}

TEST_F(KaDamTableTest, TilesRedrawOnChangeAndFlashOnConfirmAndReject) {
    make_table(QSize(1000, 560));
    NumberTile* t = tile(4);
    const int before = t->redraws;
    t->set_state(1000, 0, false, false);
    t->set_state(1000, 0, false, false);
    EXPECT_EQ(t->redraws, before + 1);

    t->confirm();
    EXPECT_DOUBLE_EQ(t->flash(), 1.0);
    EXPECT_TRUE(t->animating());
    advance(300);
    EXPECT_GT(t->flash(), 0.0);
    EXPECT_LT(t->flash(), 1.0);
    advance(400);
    EXPECT_EQ(t->flash(), 0.0);
    EXPECT_FALSE(t->animating());

    t->reject();
    EXPECT_DOUBLE_EQ(t->flash(), -1.0);
    advance(700);
    EXPECT_EQ(t->flash(), 0.0);

    // Pending pulses while ambient motion is on and stops with it.
    const double phase = t->phase();
    t->set_pending(true);
    advance(200);
    EXPECT_TRUE(t->animating());
    EXPECT_NEAR(std::fmod(t->phase() - phase + 2 * M_PI, 2 * M_PI), 0.6, 0.05);
    t->set_pending(false);
    advance(40);
    EXPECT_FALSE(t->animating());
}

TEST_F(KaDamTableTest, StagedChipsStandLeftAndPlacedChipsRight) {
    auto* t = new NumberTile(5, window.get());
    t->resize(160, 182);
    t->set_state(2500, 10000, false, false);
    QImage img(t->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        t->paint_tile(p);
    }
    // The placed amount's pill is green (0f5132) and only right of the centre line.
    int left = 0, right = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - 0x0f) < 6 && std::abs(c.green() - 0x51) < 6 &&
                std::abs(c.blue() - 0x32) < 6)
                (x < t->width() / 2 ? left : right) += 1;
        }
    EXPECT_GT(right, 40);
    EXPECT_EQ(left, 0);
}

TEST_F(KaDamTableTest, TheFeltStatesTheRoundsPayoutAndNoneBeforeIt) {
    make_table(QSize(1000, 560));
    EXPECT_EQ(table->felt_mark_text(), QStringLiteral("10 KA DAM"));
    table->set_payout("9.50");
    EXPECT_EQ(table->felt_mark_text(), QStringLiteral("10 KA DAM  \u00b7  WINNING NUMBER PAYS 9.50\u00d7"));
    table->set_payout("");
    EXPECT_EQ(table->felt_mark_text(), QStringLiteral("10 KA DAM"));
}

namespace {
// What the table and its tiles paint through a painter scaled and shifted
// as the window's stage paints at 1920x1080.
QImage device_picture(QWidget* w, const std::function<void(QPainter&)>& paint) {
    QImage img(QSize(int(w->width() * 1.5) + 2, int(w->height() * 1.5) + 2), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0.5, 0.25);
    p.scale(1.5, 1.5);
    paint(p);
    return img;
}
}  // namespace

// The kept pictures of a tile follow its look: a tile that kept a picture
// of other states paints the same as one painting its state the first time.
TEST_F(KaDamTableTest, KeptTilePicturesFollowTheTile) {
    // Still tiles: a pulse would make two tiles' pictures differ by their age.
    set_reduced(true);
    auto* kept = new NumberTile(7, window.get());
    kept->resize(160, 182);
    auto picture = [](NumberTile* t) { return device_picture(t, [t](QPainter& p) { t->paint_tile(p); }); };
    picture(kept);
    const int paints = kept->paints;
    picture(kept);
    EXPECT_EQ(kept->paints, paints);

    struct Step {
        const char* what;
        std::function<void(NumberTile*)> apply;
    };
    const Step steps[] = {
        {"staged and placed", [](NumberTile* t) { t->set_state(2500, 10000, false, false); }},
        {"dimmed", [](NumberTile* t) { t->set_shade(0.55); t->set_state(2500, 10000, false, true); }},
        {"spotlit", [](NumberTile* t) { t->set_spot(true); }},
        {"winner", [](NumberTile* t) { t->set_spot(true, true); }},
        {"back to plain", [](NumberTile* t) { t->set_spot(false); t->set_shade(1.0); t->set_state(0, 0, false, false); }},
    };
    for (const Step& step : steps) {
        step.apply(kept);
        advance(600);
        auto* fresh = new NumberTile(7, window.get());
        fresh->resize(kept->size());
        for (const Step& s : steps) {
            s.apply(fresh);
            if (&s == &step) break;
        }
        advance(600);
        EXPECT_EQ(picture(kept), picture(fresh)) << step.what;
        delete fresh;
    }
}

// The drifting light pool lands on whole device pixels: the table asks for a
// repaint when it lands on another one, and between repaints a paint of any
// part shows what the window already holds.
TEST_F(KaDamTableTest, TheTableRepaintsWhenItsLightPoolLandsOnAnotherPixel) {
    make_table(QSize(900, 500));
    ASSERT_TRUE(table->ambient_running());
    auto picture = [this] {
        QImage img(table->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        table->render(&p);
        return img;
    };
    QImage last = picture();
    int repaints = 0, ticks = 0;
    for (int frame = 0; frame < 150; ++frame) {
        const int before = table->paints;
        advance(Clock::FRAME_MS);
        const bool repainted = table->paints > before;
        const QImage now = picture();
        if (repainted) ++repaints;
        else EXPECT_EQ(now, last) << "frame " << frame;
        last = now;
        // The pool moves on every fourth frame of 16 ms.
        if ((frame + 1) % 4 == 0) ++ticks;
    }
    EXPECT_GT(repaints, 0);
    EXPECT_LT(repaints, ticks);
}

// The table's kept picture follows its light, spotlight and payout.
TEST_F(KaDamTableTest, TheKeptTablePictureFollowsTheTable) {
    // Made together, so their light pools drift alike.
    table = new KaDamTable(window.get());
    auto* fresh = new KaDamTable(window.get());
    for (KaDamTable* t : {table, fresh}) {
        t->setGeometry(0, 0, 900, 500);
        t->show();
    }
    advance(20);
    auto picture = [](KaDamTable* t) { return device_picture(t, [t](QPainter& p) { t->render(&p); }); };
    picture(table);
    for (KaDamTable* t : {table, fresh}) {
        t->set_dim(true);
        t->set_spotlight(4);
        t->set_payout("9.50");
    }
    advance(500);
    EXPECT_EQ(picture(table), picture(fresh));
    for (KaDamTable* t : {table, fresh}) {
        t->set_spotlight(8, true);
        t->set_dim(false);
    }
    advance(500);
    EXPECT_EQ(picture(table), picture(fresh));
}
