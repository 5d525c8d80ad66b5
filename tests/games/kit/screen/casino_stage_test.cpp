#include "games/kit/screen/kit_fixture.h"

#include "games/kit/screen/casino_stage.h"

#include <QPainter>

#include <gtest/gtest.h>

class CasinoStageTest : public KitFixture {
protected:
    CasinoStage* stage(QSize size) {
        auto* s = new CasinoStage(window.get());
        s->setGeometry(QRect(QPoint(0, 0), size));
        s->show();
        advance(16);
        return s;
    }
    static QImage painted(const CasinoStage& s) {
        QImage img(s.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        s.paint_scene(p, QSizeF(s.size()));
        return img;
    }
};

TEST_F(CasinoStageTest, BakesOnlyOnceLargeEnoughAndAgainOnlyOnItsTriggers) {
    CasinoStage* s = stage(QSize(6, 400));
    EXPECT_EQ(s->bakes, 0);
    s->resize(640, 360);
    EXPECT_EQ(s->bakes, 1);
    advance(100);
    EXPECT_EQ(s->bakes, 1);
    s->set_table(QRectF(100, 50, 400, 250), 0.08, QRectF(20, 80, 120, 100));
    EXPECT_EQ(s->bakes, 2);
    s->set_table(QRectF(100, 50, 400, 250), 0.08, QRectF(20, 80, 120, 100));
    EXPECT_EQ(s->bakes, 2);
    set_quality(Fx::LOW);
    EXPECT_EQ(s->bakes, 3);
}

// The layout gives a shown stage its size before the first frame: that
// resize's bake is the only one, the frame's own bake is not needed again.
TEST_F(CasinoStageTest, AResizeBeforeTheFirstFrameBakesOnce) {
    auto* s = new CasinoStage(window.get());
    s->setGeometry(0, 0, 6, 400);
    s->show();
    s->resize(640, 360);
    EXPECT_EQ(s->bakes, 1);
    advance(100);
    EXPECT_EQ(s->bakes, 1);
    EXPECT_EQ(s->bake().size(), QSize(640, 360));
}

TEST_F(CasinoStageTest, FeltPolygonNarrowsTowardsTheFarEdge) {
    CasinoStage* s = stage(QSize(800, 500));
    s->set_table(QRectF(100, 50, 400, 204), 0.1);
    const QPolygonF f = s->felt_polygon();
    // bottom = 254 - 18, top = 54, inset = 182 * 0.1.
    ASSERT_EQ(f.size(), 4);
    EXPECT_NEAR(f[0].x(), 100 + 18.2 + 10, 1e-9);
    EXPECT_NEAR(f[0].y(), 54, 1e-9);
    EXPECT_NEAR(f[1].x(), 500 - 18.2 - 10, 1e-9);
    EXPECT_EQ(f[2], QPointF(490, 236));
    EXPECT_EQ(f[3], QPointF(110, 236));
}

TEST_F(CasinoStageTest, NarrowTablesAndWellsAreNotPaintedAndGlowsRepeat) {
    CasinoStage* s = stage(QSize(320, 200));
    const QImage bare = painted(*s);
    EXPECT_EQ(painted(*s), bare);  // the seeded glows stand in the same places
    // A 10 px table paints no felt (the table light still moves to it).
    auto felt_at = [](const QImage& img, QPoint p) {
        const QColor c = img.pixelColor(p);
        return c.green() > 2 * c.red() && c.green() > 40;
    };
    s->set_table(QRectF(40, 40, 10, 120), 0.08);
    EXPECT_FALSE(felt_at(painted(*s), QPoint(45, 100)));
    s->set_table(QRectF(40, 40, 240, 120), 0.08);
    const QImage table = painted(*s);
    EXPECT_TRUE(felt_at(table, QPoint(160, 100)));
    s->set_table(QRectF(40, 40, 240, 120), 0.08, QRectF(60, 60, 10, 40));
    EXPECT_EQ(painted(*s), table);
    s->set_table(QRectF(40, 40, 240, 120), 0.08, QRectF(60, 60, 60, 40));
    EXPECT_NE(painted(*s), table);
}

TEST_F(CasinoStageTest, TheHallCoversTheRoomGradient) {
    CasinoStage* a = stage(QSize(320, 200));
    CasinoStage* b = stage(QSize(320, 200));
    b->room_top = Qt::red;
    b->room_bottom = Qt::blue;
    a->hall = b->hall = true;
    EXPECT_EQ(painted(*a), painted(*b));
    set_quality(Fx::LOW);
    EXPECT_EQ(painted(*a), painted(*b));
}

// A window drawn at a scale shows the scene from a copy in its device
// pixels; the layout-sized bake is not held beside it, and comes back when
// the window is drawn unscaled again, showing the same scene.
TEST_F(CasinoStageTest, HoldsOnlyThePictureTheWindowShows) {
    CasinoStage* s = stage(QSize(640, 360));
    s->set_table(QRectF(100, 50, 400, 250), 0.08);
    auto drawn = [s](double k) {
        QImage out(QSize(int(640 * k), int(360 * k)), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::red);
        QPainter p(&out);
        p.scale(k, k);
        s->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        return out;
    };
    // What a bake of the scene shows, painted afresh.
    auto baked = [s] {
        QImage img(s->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        s->paint_scene(p, QSizeF(s->size()));
        return img;
    };
    EXPECT_EQ(drawn(1.0), baked());
    EXPECT_EQ(s->bake().size(), QSize(640, 360));
    EXPECT_TRUE(s->device_copy().isNull());

    const QImage scaled = drawn(1.5);
    EXPECT_TRUE(s->bake().isNull());
    EXPECT_EQ(s->device_copy().size(), QSize(960, 540));
    EXPECT_EQ(scaled.pixel(480, 270), scaled.pixel(480, 270) | 0xff000000u);  // opaque, no red left
    EXPECT_NE(scaled.pixelColor(5, 5), QColor(Qt::red));

    // A new table while scaled repaints the device copy only.
    const int device_bakes = s->device_bakes;
    s->set_table(QRectF(120, 60, 380, 240), 0.08);
    EXPECT_TRUE(s->bake().isNull());
    drawn(1.5);
    EXPECT_EQ(s->device_bakes, device_bakes + 1);
    EXPECT_TRUE(s->bake().isNull());

    EXPECT_EQ(drawn(1.0), baked());
    EXPECT_EQ(s->bake().size(), QSize(640, 360));
    EXPECT_TRUE(s->device_copy().isNull());
}
