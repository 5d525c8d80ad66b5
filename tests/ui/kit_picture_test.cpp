// A picture from an image, shown on a scaled window: it is the image scaled
// to the device pixels it covers there, not a layout-size copy stretched.
#include "image_gap.h"
#include "ui/kit_picture.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"
#include "ui_fixture.h"

#include <QPainter>

namespace {

class KitPictureTest : public UiFixture {
protected:
    void TearDown() override {
        PaintCache::set_keeping(true);
        UiFixture::TearDown();
    }
    // Stripes three source pixels wide: they survive a scaling to the shown
    // size and wash out through a copy at half of it.
    static QImage stripes(int side) {
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) img.setPixel(x, y, (x / 3) % 2 ? qRgb(250, 250, 250) : qRgb(10, 10, 10));
        return img;
    }
    static QImage shot(QWidget* w, double k) {
        QImage img((QSizeF(w->size()) * k).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(k, k);
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
};

}  // namespace

TEST_F(KitPictureTest, ShowsTheImageAtTheDevicePixelsItCoversAtEveryScale) {
    const QImage image = stripes(160);
    QLabel* picture = UiKit::picture(image, QSize(40, 40));
    ASSERT_NE(picture, nullptr);
    picture->setParent(host.get());
    picture->show();
    for (const double k : {2.0, 1.0, 1.5}) {
        const QSize px = (QSizeF(40, 40) * k).toSize();
        const QImage wanted = image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        shot(picture, k);
        EXPECT_LE(max_channel_gap(shot(picture, k), wanted), 8) << "kept, at scale " << k;
        PaintCache::set_keeping(false);
        EXPECT_LE(max_channel_gap(shot(picture, k), wanted), 8) << "scaled afresh, at scale " << k;
        PaintCache::set_keeping(true);
    }
    EXPECT_EQ(UiKit::picture(QImage(), QSize(40, 40)), nullptr);
}
