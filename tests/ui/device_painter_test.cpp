#include "ui/device_painter.h"

#include "image_gap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A disc in the middle of a 200x200 layout square, painted in layout pixels.
void disc(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb3122a));
    p.drawEllipse(QPointF(100, 100), 80, 80);
}

}  // namespace

// At any ratio, above 1 or below it, the image holds the layout picture at
// that many pixels per layout pixel, as a plain image painted scaled does.
TEST(DevicePainter, paints_layout_pixels_at_every_ratio) {
    for (double k : {0.5625, 0.76, 1.0, 1.5, 2.0}) {
        QImage kept = DevicePainter::image(QSizeF(200, 200), k);
        EXPECT_EQ(kept.size(), QSize(int(std::ceil(200 * k - 1e-6)), int(std::ceil(200 * k - 1e-6)))) << k;
        {
            DevicePainter p(&kept);
            disc(p);
        }
        EXPECT_DOUBLE_EQ(kept.devicePixelRatio(), k);

        QImage plain(kept.size(), QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        {
            QPainter p(&plain);
            p.scale(k, k);
            disc(p);
        }
        kept.setDevicePixelRatio(1.0);
        EXPECT_LE(max_channel_gap(kept, plain, true), 1) << "ratio " << k;
    }
}

// Faded as one picture: where two shapes overlap, the lower one does not
// show through the upper.
TEST(DevicePainter, fades_overlapping_shapes_as_one_picture) {
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DevicePainter::faded(p, QRectF(0, 0, 100, 100), 0.5, [](QPainter& q) {
            q.fillRect(QRectF(0, 0, 60, 100), Qt::black);
            q.fillRect(QRectF(40, 0, 60, 100), Qt::black);
        });
    }
    EXPECT_EQ(img.pixelColor(20, 50), img.pixelColor(50, 50));
    EXPECT_NE(img.pixelColor(20, 50), QColor(Qt::white));
}
