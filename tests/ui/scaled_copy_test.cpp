// The grown copy of a widget: at its own size it shows what the widget
// itself shows, at the scale the window is shown at.
#include "image_gap.h"
#include "ui/paint_cache.h"
#include "ui/scaled_copy.h"
#include "ui/ui_kit.h"
#include "ui_fixture.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

class ScaledCopyTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = new QWidget(host.get());
        panel->setGeometry(0, 0, 240, 80);
        panel->setStyleSheet(QStringLiteral("background: #202020;"));
        panel->setAttribute(Qt::WA_StyledBackground);
        label = new QLabel(QStringLiteral("1,248.00 pts"), panel);
        label->setFont(UiKit::bold_font());
        label->setStyleSheet(QStringLiteral("color: #f5d27a; background: transparent;"));
        label->setGeometry(20, 20, 200, 40);
        panel->show();
    }
    void TearDown() override {
        PaintCache::set_keeping(true);
        UiFixture::TearDown();
    }
    // The panel painted into an image at k device pixels per layout pixel.
    QImage shot(double k) const {
        QImage img((QSizeF(panel->size()) * k).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(k, k);
        panel->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return img;
    }
    QWidget* panel = nullptr;
    QLabel* label = nullptr;
};

}  // namespace

TEST_F(ScaledCopyTest, AtItsOwnSizeTheCopyShowsTheWidgetAtEveryScale) {
    for (const double k : {1.0, 2.0, 1.5}) {
        const QImage direct = shot(k);
        ScaledCopy* copy = ScaledCopy::over(label, panel);
        ASSERT_NE(copy, nullptr);
        copy->set_scale(1.0);
        shot(k);
        const QImage kept = shot(k);
        PaintCache::set_keeping(false);
        const QImage fresh = shot(k);
        PaintCache::set_keeping(true);
        EXPECT_LE(max_channel_gap(kept, direct), 8) << "kept at scale " << k;
        EXPECT_LE(max_channel_gap(fresh, direct), 8) << "taken afresh at scale " << k;
        delete copy;
    }
}
