#include "image_gap.h"
#include "ui/gradient_background.h"
#include "ui_fixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using GradientBackgroundTest = UiFixture;

struct Placement {
    const char* name;
    std::function<void(QPainter&)> setup;
};
}  // namespace

// The backdrop keeps its stretched picture in the device pixels of the window
// that paints it: at each scale and offset (a portrait screen letterboxed into
// a wide window lands off the pixel grid) it is stretched once, reused while
// those hold, and looks as the texture stretched straight onto the window.
TEST_F(GradientBackgroundTest, FollowsTheWindowsScaleAndOffset) {
    QWidget parent;
    parent.resize(72, 128);
    auto* bg = new GradientBackground(QColor(0x22, 0x18, 0x50), QColor(0x05, 0x08, 0x14), &parent);
    const std::vector<Placement> placements{
        {"stage at 1.5x", [](QPainter& p) { p.scale(1.5, 1.5); }},
        {"letterboxed off the grid", [](QPainter& p) { p.translate(65.625, 0); p.scale(0.84375, 0.84375); }},
        {"stage at 2x", [](QPainter& p) { p.scale(2.0, 2.0); }},
        {"stage at 1.5x again", [](QPainter& p) { p.scale(1.5, 1.5); }},
    };
    int stretches = 0;
    for (const Placement& at : placements) {
        QImage kept(300, 300, QImage::Format_RGB32), again(300, 300, QImage::Format_RGB32),
            direct(300, 300, QImage::Format_RGB32);
        for (QImage* img : {&kept, &again, &direct}) img->fill(Qt::black);
        for (QImage* img : {&kept, &again}) {
            QPainter p(img);
            at.setup(p);
            bg->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        {
            QPainter p(&direct);
            at.setup(p);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(bg->rect()), bg->texture());
        }
        ++stretches;
        EXPECT_EQ(bg->stretches, stretches) << at.name;
        EXPECT_EQ(kept, again) << at.name;
        EXPECT_LE(max_channel_gap(kept, direct), 3) << at.name;
    }
}
