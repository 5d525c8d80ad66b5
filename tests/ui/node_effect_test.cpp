// A widget carrying a node effect, read back as the window's pixels from a
// real stage scaled away from its base size: the grown, faded widget must be
// drawn whole and where the stage puts it, as an unscaled one is.

#include "engine/stage.h"
#include "services/router.h"
#include "ui/node_effect.h"
#include "ui_fixture.h"

#include <QImage>
#include <QPainter>

namespace {

// A flat green block, so its pixels are easy to find on the black page.
class Block : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 255, 0)); }
};

class NodeEffectTest : public UiFixture {
protected:
    // The box of green-ish pixels the stage shows, and the brightest green in it.
    static QRect green_box(const QImage& shot, int* brightest = nullptr) {
        QRect box;
        int best = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.green() > 60 && c.red() < 40 && c.blue() < 40) {
                    box |= QRect(x, y, 1, 1);
                    best = std::max(best, c.green());
                }
            }
        if (brightest) *brightest = best;
        return box;
    }
};

}  // namespace

TEST_F(NodeEffectTest, AGrownFadedWidgetIsDrawnWholeAndInPlaceInTheScaledStage) {
    struct Case {
        QSize window;
        bool corner_pivot;  // grows from the top-left corner rather than the centre
    };
    // Larger and smaller than the base size, letterboxed both ways, and a pivot off the centre.
    const Case cases[] = {
        {{1920, 1080}, false}, {{1152, 648}, false}, {{900, 700}, false}, {{1600, 800}, false}, {{1152, 648}, true}};
    Stage* stage = services->router()->stage();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2%3")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(c.corner_pivot ? " corner" : "")
                         .toStdString());
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Qt::black);
        page->setPalette(pal);
        auto* holder = new QWidget(page);  // an ordinary parent, as rows and cards are
        holder->setGeometry(300, 200, 600, 400);
        auto* block = new Block(holder);
        block->setGeometry(200, 150, 160, 80);
        stage->set_base_size(QSize(1280, 720));
        stage->resize(c.window);
        stage->set_screen(page);
        stage->show();
        ASSERT_NE(stage->scale(), 1.0);

        NodeEffect* effect = NodeEffect::on(block);
        ASSERT_NE(effect, nullptr);
        effect->set_scale(1.25);
        effect->set_opacity(0.5);
        if (c.corner_pivot) effect->set_pivot(QPointF(0, 0));

        // Where the grown block lies on the page, then in the window.
        const QRectF on_page(QPointF(500, 350), QSizeF(160, 80));
        const QPointF pivot = c.corner_pivot ? on_page.topLeft() : on_page.center();
        const QRectF grown(pivot + (on_page.topLeft() - pivot) * 1.25, on_page.size() * 1.25);
        const QRect expected = stage->mapFromScene(grown).boundingRect();

        int brightest = 0;
        const QRect drawn = green_box(stage->viewport()->grab().toImage(), &brightest);
        EXPECT_NEAR(drawn.left(), expected.left(), 2);
        EXPECT_NEAR(drawn.top(), expected.top(), 2);
        EXPECT_NEAR(drawn.right(), expected.right(), 2);
        EXPECT_NEAR(drawn.bottom(), expected.bottom(), 2);
        EXPECT_NEAR(brightest, 128, 12);  // half faded over black

        // At rest the effect goes and the block paints in its own place at full strength.
        effect->set_scale(1.0);
        effect->set_opacity(1.0);
        NodeEffect::settle(block);
        EXPECT_EQ(block->graphicsEffect(), nullptr);
        const QRect rest = green_box(stage->viewport()->grab().toImage(), &brightest);
        const QRect rest_expected = stage->mapFromScene(on_page).boundingRect();
        EXPECT_NEAR(rest.left(), rest_expected.left(), 2);
        EXPECT_NEAR(rest.right(), rest_expected.right(), 2);
        EXPECT_GT(brightest, 240);
    }
    stage->set_screen(nullptr);
}
