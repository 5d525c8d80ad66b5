#include "ui/opaque_claim.h"

#include "engine/stage.h"
#include "ui/gradient_background.h"
#include "ui/paint_cache.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A flat colour that counts what it was asked to paint.
class Patch : public QWidget {
public:
    Patch(QColor color, QWidget* parent = nullptr) : QWidget(parent), color(color) {}

    QColor color;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), color);
    }
};

// A flat picture kept in device pixels, as the backdrops keep theirs; it
// claims what it covers when claims is set.
class Cover : public QWidget {
public:
    Cover(QColor color, bool claims, QWidget* parent)
        : QWidget(parent), color(color), claim(claims ? new OpaqueClaim(this) : nullptr) {}

    QColor color;
    OpaqueClaim* claim;
    PaintCache cache;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (claim) claim->drop();
        cache.clear();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        cache.draw(p, rect(), QStringLiteral("flat"), [&](QPainter& q) { q.fillRect(QRectF(rect()), color); });
        if (claim) claim->painted(cache.opaque());
    }
};

void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// A 1280x720 screen on a stage: a patch under a cover, a small patch over it.
struct Scene {
    explicit Scene(bool claims) {
        root = new Patch(QColor(90, 20, 30));
        root->resize(1280, 720);
        under = new Patch(QColor(30, 160, 60), root);
        under->setGeometry(200, 100, 400, 300);
        cover = new Cover(QColor(20, 40, 150), claims, root);
        cover->setGeometry(100, 50, 800, 500);
        top = new Patch(QColor(220, 200, 40), root);
        top->setGeometry(300, 200, 50, 50);
        stage.resize(1920, 1080);
        stage.set_screen(root);
        stage.show();
    }
    QImage shown() const {
        return QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    void reset_counts() { root->paints = under->paints = top->paints = 0; }

    Stage stage;
    Patch* root;
    Patch* under;
    Cover* cover;
    Patch* top;
};

}  // namespace

// A claim skips what the cover hides, and the window shows, frame by frame,
// exactly what it shows without claims: on the pixel grid, after a resize
// that puts the cover off the grid (the claim is gone before that paint),
// and back on the grid.
TEST(OpaqueClaimTest, SkipsWhatTheCoverHidesAndNeverPaintsOnAClaimThatNoLongerHolds) {
    Scene claiming(true);  // first: the stage whose placement the claims follow
    Scene plain(false);
    ASSERT_EQ(Stage::instance(), &claiming.stage);
    settle();
    ASSERT_DOUBLE_EQ(claiming.stage.scale(), 1.5);
    EXPECT_TRUE(claiming.cover->claim->claimed());
    EXPECT_EQ(claiming.shown(), plain.shown());

    // A change over the cover repaints neither the screen's own paint nor the patch under the cover.
    for (Scene* s : {&claiming, &plain}) {
        s->reset_counts();
        s->top->color = QColor(240, 240, 240);
        s->top->update();
    }
    settle();
    EXPECT_EQ(claiming.under->paints, 0);
    EXPECT_EQ(claiming.root->paints, 0);
    EXPECT_GE(plain.under->paints, 1);
    EXPECT_GE(claiming.top->paints, 1);
    EXPECT_EQ(claiming.shown(), plain.shown());

    // Letterboxed off the pixel grid, the cover's picture has soft edges.
    for (Scene* s : {&claiming, &plain}) s->stage.resize(1366, 768);
    EXPECT_FALSE(claiming.cover->testAttribute(Qt::WA_OpaquePaintEvent));
    settle();
    EXPECT_FALSE(claiming.cover->claim->claimed());
    EXPECT_EQ(claiming.shown(), plain.shown());

    for (Scene* s : {&claiming, &plain}) s->stage.resize(1920, 1080);
    settle();
    EXPECT_TRUE(claiming.cover->claim->claimed());
    for (Scene* s : {&claiming, &plain}) {
        s->under->color = QColor(10, 90, 200);
        s->under->update();
        s->root->update(QRect(0, 0, 1280, 720));
    }
    settle();
    EXPECT_EQ(claiming.shown(), plain.shown());
}

// Only a picture that covers every device pixel opaquely is claimed.
TEST(OpaqueClaimTest, ClaimsOnlyOpaquePicturesOnWholePixels) {
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        QTransform placement;
        bool claimed;
    };
    const QTransform grid = QTransform::fromScale(1.5, 1.5);
    const QTransform off_grid = QTransform::fromTranslate(0.25, 0) * QTransform::fromScale(1.5, 1.5);
    auto gradient = [](QColor top) {
        return [top](QWidget* parent) -> QWidget* { return new GradientBackground(top, QColor(5, 8, 20), parent); };
    };
    const std::vector<Case> cases{
        {"opaque gradient on the grid", gradient(QColor(34, 24, 80)), grid, true},
        {"opaque gradient off the grid", gradient(QColor(34, 24, 80)), off_grid, false},
        {"translucent gradient", gradient(QColor(34, 24, 80, 200)), grid, false},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(200, 120);
        QWidget* w = c.make(&parent);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setTransform(c.placement);
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        EXPECT_EQ(w->testAttribute(Qt::WA_OpaquePaintEvent), c.claimed) << c.name;
    }
}
