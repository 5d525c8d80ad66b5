#include "paint_shares.h"

#include "engine/stage.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGraphicsProxyWidget>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A widget that paints one flat colour and counts what it was asked to paint.
class Patch : public QWidget {
public:
    Patch(QColor color, QWidget* parent = nullptr) : QWidget(parent), color(color) {}

    QColor color;
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        painted += event->region();
        QPainter p(this);
        p.fillRect(rect(), color);
    }
};

// Counts the stage's viewport paints and the device pixels they cover.
class ViewportPaints : public QObject {
public:
    int paints = 0;
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// A 1280x720 screen in a 1920x1080 window (1.5x): a full-screen backdrop and a
// small square over it.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage.resize(1920, 1080);
        screen = new Patch(QColor(20, 30, 90));
        screen->resize(1280, 720);
        square = new Patch(QColor(200, 40, 40), screen);
        square->setGeometry(100, 60, 40, 40);
        stage.set_screen(screen);
        stage.show();
        settle();
        ASSERT_DOUBLE_EQ(stage.scale(), 1.5);
        stage.viewport()->installEventFilter(&viewport);
        screen->paints = square->paints = 0;
        screen->painted = square->painted = QRegion();
    }

    // What the window shows now, from its backing store.
    QImage shown() { return QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage(); }

    Stage stage;
    Patch* screen = nullptr;
    Patch* square = nullptr;
    ViewportPaints viewport;
};

}  // namespace

// Nothing changed: no frame repaints anything.
TEST_F(StageTest, AnIdleScreenRepaintsNothing) {
    for (int frame = 0; frame < 5; ++frame) settle();
    EXPECT_EQ(viewport.paints, 0);
    EXPECT_EQ(screen->paints, 0);
}

// A small widget that changes repaints its own place, scaled, and what lies
// under it; the rest of the window keeps its pixels, and what the window
// shows is what a full repaint would draw.
TEST_F(StageTest, ASmallChangeRepaintsOnlyItsPlaceAndLeavesNothingStale) {
    square->color = QColor(40, 200, 60);
    square->update();
    settle();
    EXPECT_GE(viewport.paints, 1);
    // The square at 1.5x is (150, 90) 60x60; the view adds a small margin.
    const QRect device(150, 90, 60, 60);
    const QRect repainted = viewport.region.boundingRect();
    EXPECT_TRUE(device.adjusted(-4, -4, 4, 4).contains(repainted))
        << repainted.x() << "," << repainted.y() << " " << repainted.width() << "x" << repainted.height();
    EXPECT_TRUE(viewport.region.contains(device));
    EXPECT_TRUE(QRect(97, 57, 46, 46).contains(screen->painted.boundingRect()));

    // The square moves: its old place is repainted too.
    square->move(600, 400);
    settle();
    const QImage now = shown();
    const QImage full = stage.grab().toImage();
    ASSERT_EQ(now.size(), full.size());
    EXPECT_EQ(now.pixelColor(180, 120), QColor(20, 30, 90));   // where it was
    EXPECT_EQ(now.pixelColor(930, 630), QColor(40, 200, 60));  // where it is
    EXPECT_EQ(now.convertToFormat(QImage::Format_RGB32), full.convertToFormat(QImage::Format_RGB32));
}

// At LOW the screen is drawn at its layout size into a kept picture that is
// scaled to the window: a change is drawn into its own place in that
// picture, none of it left empty.
TEST_F(StageTest, ALayoutSizedPictureOfTheScreenShowsEachChangeWhole) {
    screen->graphicsProxyWidget()->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    settle();
    square->color = QColor(40, 200, 60);
    square->update();
    settle();
    const QImage now = shown();
    // The square at 1.5x is (150, 90) 60x60: its middle and two corners.
    for (QPoint p : {QPoint(180, 120), QPoint(153, 93), QPoint(206, 146)})
        EXPECT_EQ(now.pixelColor(p), square->color) << p.x() << "," << p.y();
    EXPECT_EQ(now.pixelColor(300, 300), QColor(20, 30, 90));
}

// Two changes far apart, each marked apart, repaint two small places and
// nothing between them, and the window shows both as a full repaint would.
TEST_F(StageTest, ChangesMarkedApartRepaintOnlyTheirOwnPlaces) {
    auto* far = new Patch(QColor(200, 40, 40), screen);
    far->setGeometry(1140, 620, 40, 40);
    far->show();
    settle();
    viewport.region = QRegion();
    for (Patch* p : {square, far}) {
        p->color = QColor(40, 200, 60);
        Stage::update_apart(p);
    }
    settle();
    // The squares at 1.5x are (150, 90) and (1710, 930), 60x60 each.
    EXPECT_TRUE(viewport.region.contains(QRect(150, 90, 60, 60)));
    EXPECT_TRUE(viewport.region.contains(QRect(1710, 930, 60, 60)));
    EXPECT_FALSE(viewport.region.intersects(QRect(900, 500, 40, 40)));
    qint64 area = 0;
    for (const QRect& r : viewport.region) area += qint64(r.width()) * r.height();
    EXPECT_LT(area, 2 * 68 * 68);
    const QImage now = shown();
    EXPECT_EQ(now.pixelColor(180, 120), QColor(40, 200, 60));
    EXPECT_EQ(now.pixelColor(1740, 960), QColor(40, 200, 60));
    EXPECT_EQ(now.convertToFormat(QImage::Format_RGB32), stage.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// Two hundred small changes in four clumps near the corners, each marked
// apart in one frame: the window repaints around the clumps, not the bounds
// of them all, and shows what a whole repaint shows.
TEST_F(StageTest, HundredsOfSmallChangesInOneFrameRepaintOnlyAroundThem) {
    const QPoint corners[] = {{30, 30}, {1170, 30}, {30, 610}, {1170, 610}};
    QList<Patch*> dots;
    for (int k = 0; k < 200; ++k) {
        auto* dot = new Patch(QColor(200, 40, 40), screen);
        dot->setGeometry(QRect(corners[k % 4] + QPoint((k * 37) % 72, (k * 53) % 72), QSize(8, 8)));
        dot->show();
        dots.append(dot);
    }
    settle();
    test::PaintShares shares(stage.viewport());
    for (Patch* dot : dots) {
        dot->color = QColor(40, 200, 60);
        Stage::update_apart(dot);
    }
    settle();
    shares.stop();
    ASSERT_GE(shares.paints(), 1);
    // The clumps are 80x80 each, 1.4 % of the window between them at 1.5x.
    EXPECT_LT(shares.most(), 0.04);
    EXPECT_EQ(shown().convertToFormat(QImage::Format_RGB32), stage.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// Places marked apart that touch, on a screen that lets the backdrop show
// through: each pixel is drawn once, as a whole repaint draws it, even where
// the places' rectangles meet inside a layout pixel.
TEST(StageApartTest, PlacesThatMeetAreDrawnOnceOverAScreenThatLetsTheBackdropThrough) {
    Stage stage;
    stage.resize(1920, 1080);
    auto* screen = new Patch(QColor(20, 30, 90, 128));
    screen->resize(1280, 720);
    screen->setAttribute(Qt::WA_NoSystemBackground);
    QList<Patch*> squares;
    for (QRect r : {QRect(101, 61, 41, 41), QRect(141, 81, 41, 41), QRect(121, 121, 37, 23)}) {
        auto* sq = new Patch(QColor(200, 40, 40, 160), screen);
        sq->setGeometry(r);
        squares.append(sq);
    }
    stage.set_screen(screen);
    stage.show();
    settle();
    for (Patch* sq : squares) {
        sq->color = QColor(40, 200, 60, 160);
        Stage::update_apart(sq);
    }
    settle();
    const QImage now = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
    EXPECT_EQ(now.pixelColor(180, 120), stage.grab().toImage().pixelColor(180, 120));
    EXPECT_EQ(now.convertToFormat(QImage::Format_RGB32), stage.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// Where a copy of the screen is kept (the layout-sized picture at LOW, an
// effect over the whole screen), a change marked apart still renews that
// copy: the window shows the new colour, not the old.
TEST_F(StageTest, AChangeMarkedApartShowsThroughAKeptPictureOrAnEffect) {
    enum class Keeper { PICTURE, EFFECT_ON_SCREEN };
    struct Case {
        const char* name;
        Keeper keeper;
        QColor expected;  // the new colour as it shows
    };
    // Half faded, the new green shows with the whole screen over the black backdrop.
    const Case cases[] = {
        {"layout-sized picture", Keeper::PICTURE, QColor(40, 200, 60)},
        {"effect on the screen", Keeper::EFFECT_ON_SCREEN, QColor(20, 100, 30)},
    };
    for (const Case& c : cases) {
        Stage stage;
        stage.resize(1280, 720);
        auto* screen = new Patch(QColor(20, 30, 90));
        screen->resize(1280, 720);
        auto* square = new Patch(QColor(200, 40, 40), screen);
        square->setGeometry(100, 60, 40, 40);
        stage.set_screen(screen);
        if (c.keeper == Keeper::PICTURE) {
            screen->graphicsProxyWidget()->setCacheMode(QGraphicsItem::ItemCoordinateCache);
        } else {
            auto* fade = new QGraphicsOpacityEffect;
            fade->setOpacity(0.5);
            screen->graphicsProxyWidget()->setGraphicsEffect(fade);
        }
        stage.show();
        settle();
        square->color = QColor(40, 200, 60);
        Stage::update_apart(square);
        settle();
        const QColor got = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage().pixelColor(120, 80);
        EXPECT_NEAR(got.red(), c.expected.red(), 2) << c.name;
        EXPECT_NEAR(got.green(), c.expected.green(), 2) << c.name;
        EXPECT_NEAR(got.blue(), c.expected.blue(), 2) << c.name;
    }
}

// Off a stage a change marked apart is the widget's own update.
TEST(StageApartTest, OffAStageIsTheWidgetsOwnUpdate) {
    Patch lone(QColor(200, 40, 40));
    lone.resize(40, 40);
    lone.show();
    settle();
    lone.paints = 0;
    lone.painted = QRegion();
    Stage::update_apart(&lone, QRect(0, 0, 10, 10));
    settle();
    EXPECT_EQ(lone.paints, 1);
    EXPECT_TRUE(QRect(0, 0, 10, 10).contains(lone.painted.boundingRect()));
}

namespace {
// A stage that shows where its backdrop went: red everywhere first, then
// the stage's own backdrop over it.
class ProbeStage : public Stage {
protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override {
        painter->save();
        painter->resetTransform();
        painter->fillRect(viewport()->rect(), Qt::red);
        painter->restore();
        Stage::drawBackground(painter, rect);
    }
};
}  // namespace

// The backdrop, and the screen's own background, are left out only under a
// screen that says it covers all of itself opaquely and is drawn straight;
// the letterbox always gets the backdrop, and a screen covered in part, by a
// hidden cover, or faded gets both. (The cover here paints nothing, so what
// lies under it shows through.)
TEST(StageBackdropTest, LeavesOutOnlyWhatAnOpaqueScreenCovers) {
    struct Case {
        const char* name;
        QRect cover;
        bool claimed, hidden;
        double opacity;
        bool painted_under_screen;
        // The cover inside a full-size holder that paints nothing itself,
        // which may be faded.
        bool nested = false, faded_holder = false;
    };
    const Case cases[] = {
        {"covering claim", QRect(0, 0, 1280, 720), true, false, 1.0, false},
        {"no claim", QRect(0, 0, 1280, 720), false, false, 1.0, true},
        {"claim over a part", QRect(0, 0, 1280, 600), true, false, 1.0, true},
        {"hidden cover", QRect(0, 0, 1280, 720), true, true, 1.0, true},
        {"faded screen", QRect(0, 0, 1280, 720), true, false, 0.5, true},
        {"claim inside a holder", QRect(0, 0, 1280, 720), true, false, 1.0, false, true},
        {"claim inside a faded holder", QRect(0, 0, 1280, 720), true, false, 1.0, true, true, true},
    };
    for (const Case& c : cases) {
        ProbeStage stage;
        stage.resize(1920, 1200);  // 1.5x, a 60-pixel band above and below
        auto* screen = new QWidget;
        screen->resize(1280, 720);
        QWidget* parent = screen;
        if (c.nested) {
            parent = new QWidget(screen);
            parent->setGeometry(screen->rect());
            if (c.faded_holder) {
                auto* fade = new QGraphicsOpacityEffect(parent);
                fade->setOpacity(0.5);
                parent->setGraphicsEffect(fade);
            }
        }
        auto* cover = new Patch(Qt::transparent, parent);
        cover->setGeometry(c.cover);
        cover->setAttribute(Qt::WA_OpaquePaintEvent, c.claimed);
        cover->setVisible(!c.hidden);
        stage.set_screen(screen);
        screen->graphicsProxyWidget()->setOpacity(c.opacity);
        stage.show();
        settle();
        stage.viewport()->repaint();
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
        EXPECT_EQ(shown.pixelColor(960, 20), QColor(Qt::black)) << c.name;
        EXPECT_EQ(shown.pixelColor(960, 1180), QColor(Qt::black)) << c.name;
        for (QPoint p : {QPoint(960, 600), QPoint(2, 62), QPoint(1917, 1137)}) {
            if (c.painted_under_screen)
                EXPECT_NE(shown.pixelColor(p), QColor(Qt::red)) << c.name << " " << p.x() << "," << p.y();
            else
                EXPECT_EQ(shown.pixelColor(p), QColor(Qt::red)) << c.name << " " << p.x() << "," << p.y();
        }
    }
}

// A screen handed to a stage already showing is laid out at the size it is
// shown at, not first at its own default size and then again.
TEST(StageScreenTest, ANewScreenIsFirstLaidOutAtTheShownSize) {
    struct Sized : QWidget {
        QList<QSize> sizes;
        void resizeEvent(QResizeEvent* e) override { sizes << e->size(); }
    };
    Stage stage;
    stage.resize(1920, 1080);
    stage.set_screen(new Patch(QColor(20, 30, 90)));
    stage.show();
    settle();
    auto* next = new Sized;
    stage.set_screen(next);
    settle();
    ASSERT_FALSE(next->sizes.isEmpty());
    EXPECT_EQ(next->sizes.first(), stage.content_size());
    EXPECT_EQ(next->sizes.last(), stage.content_size());
}
