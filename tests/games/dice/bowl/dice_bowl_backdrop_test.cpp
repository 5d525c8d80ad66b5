#include <gtest/gtest.h>

#include "service_fixture.h"
#include "clip_log.h"

#include "engine/stage.h"
#include "games/bau_cua_ca_cop/bau_backdrop.h"
#include "games/dice/bowl/backdrop_rays.h"
#include "games/dice/bowl/backdrop_sparks.h"
#include "games/jhandi_munda/jhandi_backdrop.h"
#include "services/fx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
class BackdropTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        host = new QWidget;
        host->resize(1280, 720);
        Fx::instance()->set_quality(Fx::HIGH);
    }
    void TearDown() override {
        delete host;
        ServiceFixture::TearDown();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            clock->advance(Clock::FRAME_MS);
            QApplication::processEvents();
        }
    }
    QWidget* host = nullptr;
};
}  // namespace

TEST_F(BackdropTest, FillsItsParentTakesNoInputAndFollowsResizes) {
    auto* backdrop = new BauBackdrop(host);
    EXPECT_EQ(backdrop->geometry(), host->rect());
    EXPECT_TRUE(backdrop->picture().isNull());  // nothing before the first layout
    host->show();
    EXPECT_TRUE(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(backdrop->rays()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(backdrop->picture().size(), QSize(1280, 720));
    const int bakes = backdrop->bakes;
    host->resize(1000, 600);
    EXPECT_EQ(backdrop->size(), QSize(1000, 600));
    EXPECT_EQ(backdrop->rays()->size(), QSize(1000, 600));
    EXPECT_EQ(backdrop->bakes, bakes + 1);
    EXPECT_EQ(backdrop->picture().size(), QSize(1000, 600));
    // The sparks start across the width, from 0.70 to 1.20 of the new height.
    for (const auto& s : backdrop->sparks()->sparks()) {
        EXPECT_GE(s.start.x(), 0);
        EXPECT_LE(s.start.x(), 1000);
        EXPECT_GE(s.start.y(), 0.70 * 600 - 1e-9);
        EXPECT_LE(s.start.y(), 1.20 * 600 + 1e-9);
    }
}

TEST_F(BackdropTest, PaintsThePictureAtTheWindowsPixelsPerLayoutUnit) {
    Stage* stage = Stage::instance();
    ASSERT_NE(stage, nullptr);
    stage->set_base_size(QSize(1280, 720), Stage::Aspect::KEEP);
    auto* screen = new QWidget;
    screen->resize(1280, 720);
    auto* backdrop = new JhandiBackdrop(screen);
    stage->set_screen(screen);
    stage->resize(2560, 1440);
    stage->show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(stage->scale(), 2.0);
    backdrop->_rebake();
    EXPECT_DOUBLE_EQ(backdrop->picture_scale(), 2.0);
    EXPECT_EQ(backdrop->picture().size(), QSize(2560, 1440));
    EXPECT_EQ(backdrop->size(), QSize(1280, 720));

    // The window shrinks; the layout keeps its size, the next paint its density.
    stage->resize(1920, 1080);
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(stage->scale(), 1.5);
    stage->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(backdrop->picture().size(), QSize(1920, 1080));
    stage->hide();
}

TEST_F(BackdropTest, LowQualityStillsTheRaysIntoThePictureAndStopsTheSparks) {
    auto* backdrop = new BauBackdrop(host);
    host->show();
    const QImage live_rays = backdrop->picture();
    backdrop->apply_quality(0);
    EXPECT_FALSE(backdrop->sparks()->emitting());
    EXPECT_FALSE(backdrop->sparks()->isVisible());
    EXPECT_FALSE(backdrop->rays()->live);
    EXPECT_NE(backdrop->picture(), live_rays);  // now with the still rays in it
    const QImage still = backdrop->picture();
    const auto sparks = backdrop->sparks()->sparks();
    const int bakes = backdrop->bakes, paints = backdrop->rays()->paints;
    frames(30);
    EXPECT_EQ(backdrop->bakes, bakes);
    EXPECT_EQ(backdrop->picture(), still);
    EXPECT_EQ(backdrop->rays()->paints, paints);
    EXPECT_EQ(backdrop->sparks()->sparks()[0].age, sparks[0].age);
    EXPECT_GT(backdrop->clock(), 0.4);

    backdrop->apply_quality(2);
    EXPECT_EQ(backdrop->picture(), live_rays);
    EXPECT_TRUE(backdrop->sparks()->emitting());
    EXPECT_TRUE(backdrop->rays()->live);
}

TEST_F(BackdropTest, RaysTurnOnlyWhileAmbientMotionIsOnAndSparksRiseEitherWay) {
    auto* backdrop = new BauBackdrop(host);
    host->show();
    const int painted = backdrop->rays()->paints;
    frames(60);
    EXPECT_NEAR(backdrop->rays()->turn, 0.05 * backdrop->clock(), 1e-9);
    EXPECT_GT(backdrop->rays()->paints, painted);

    Fx::instance()->set_reduced_motion(true);
    const double turn = backdrop->rays()->turn;
    const auto before = backdrop->sparks()->sparks();
    frames(60);
    EXPECT_EQ(backdrop->rays()->turn, turn);
    int risen = 0;
    const auto& after = backdrop->sparks()->sparks();
    for (size_t k = 0; k < after.size(); ++k)
        if (after[k].start == before[k].start)
            risen += backdrop->sparks()->position(after[k]).y() < backdrop->sparks()->position(before[k]).y();
    EXPECT_GT(risen, 20);
}

TEST(BackdropSparks, FadeInToTheirPeakAtAThirdOfTheLifeAndOutToNothing) {
    EXPECT_EQ(BackdropSparks::color_at(0).alphaF(), 0);
    EXPECT_NEAR(BackdropSparks::color_at(0.3).alphaF(), 0.8, 1e-6);
    EXPECT_NEAR(BackdropSparks::color_at(0.15).alphaF(), 0.4, 1e-6);
    EXPECT_NEAR(BackdropSparks::color_at(1.0).alphaF(), 0, 1e-6);
    EXPECT_NEAR(BackdropSparks::color_at(1.0).greenF(), 0.7, 0.003);
    // Pre-run: the pool is spread over the whole life from the start.
    BackdropSparks sparks;
    sparks.set_emission(QPointF(640, 684), QPointF(640, 180));
    double oldest = 0, youngest = BackdropSparks::LIFETIME;
    for (const auto& s : sparks.sparks()) {
        oldest = std::max(oldest, s.age);
        youngest = std::min(youngest, s.age);
        EXPECT_LE(s.velocity.y(), 0);  // up, within the spread
        EXPECT_LE(std::abs(s.velocity.x()), std::abs(s.velocity.y()) * std::tan(25.5 * M_PI / 180));
    }
    EXPECT_LT(youngest, 0.3);
    EXPECT_GT(oldest, 5.6);
}

namespace {
// A small translucent badge that changes every frame apart from the rest.
class Badge : public QWidget {
public:
    using QWidget::QWidget;
    int shade = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 220, 120, 90 + shade % 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};
}  // namespace

// A dice-bowl backdrop on the stage at 1.5x with its sparks rising while a
// badge in a far corner changes: frame after frame the window repaints a few
// places apart, and shows what a whole repaint shows.
TEST_F(BackdropTest, OnTheStageAFewPlacesApartShowWhatAWholeRepaintShows) {
    Stage stage;
    stage.resize(1920, 1080);
    auto* backdrop = new JhandiBackdrop(host);
    // The rays repaint only once they have turned by a window pixel, so a
    // whole repaint would show them a little further on.
    backdrop->rays()->live = false;
    auto* badge = new Badge(host);
    badge->setGeometry(1181, 33, 43, 43);
    stage.set_screen(host);
    host = nullptr;  // the stage owns it now
    stage.show();
    frames(3);
    // The most places one paint repainted.
    struct Count : QObject {
        int most = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) most = std::max(most, static_cast<QPaintEvent*>(e)->region().rectCount());
            return false;
        }
    } count;
    stage.viewport()->installEventFilter(&count);
    for (int k = 0; k < 40; ++k) {
        badge->shade += 7;
        Stage::update_apart(badge);
        frames(1);
    }
    EXPECT_GT(count.most, 4);
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
    stage.viewport()->repaint();
    const QImage whole = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
    // Antialiased edges cut into bands may round a level apart; nothing more.
    int worst = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 1);
}

// The same with the rays live, turning a step every few frames while the
// badge repaints in between: each place repainted between two steps shows
// the rays as the rest of the window does, up to its very edge.
TEST_F(BackdropTest, WithTurningRaysAFewPlacesApartShowWhatAWholeRepaintShows) {
    Stage stage;
    stage.resize(1920, 1080);
    auto* backdrop = new BauBackdrop(host);
    const std::array<Badge*, 2> badges{new Badge(host), new Badge(host)};
    // One over the rays near their apex, where a ray's edge is brightest;
    // one off them in a corner.
    badges[0]->setGeometry(603, 3, 37, 29);
    badges[1]->setGeometry(1181, 633, 43, 43);
    stage.set_screen(host);
    host = nullptr;  // the stage owns it now
    stage.show();
    frames(3);
    ASSERT_TRUE(backdrop->rays()->live);
    const double turn = backdrop->rays()->turn;
    // Ends a frame past a step of the rays.
    for (int k = 0; k < 40; ++k) {
        for (int b = 0; b < 2; ++b) {
            badges[b]->shade += 7;
            Stage::update_apart(badges[b]);
        }
        frames(1);
    }
    EXPECT_NE(backdrop->rays()->turn, turn);
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
    stage.viewport()->repaint();
    const QImage whole = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
    // Antialiased edges of the badges cut into bands may round a level apart; nothing more.
    int off = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
            off += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))}) > 1;
        }
    EXPECT_EQ(off, 0);
}

// The rays painted for one place at 1.5x are the rays painted whole there:
// a span is not cut at the place's edge, where it would round to other
// window pixels.
TEST(BackdropRays, PaintedForOnePlaceMatchPaintedWhole) {
    BackdropRays rays;
    rays.resize(1280, 720);
    rays.live = true;
    rays.turn = 0.37;
    auto picture = [&](const QRegion& region) {
        QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.scale(1.5, 1.5);
        rays.render(&p, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        return img;
    };
    const QImage whole = picture(QRegion(rays.rect()));
    for (const QRect place : {QRect(501, 37, 57, 41), QRect(623, 201, 91, 77), QRect(333, 409, 45, 29)}) {
        const QImage part = picture(place);
        const QRect device(QPoint(int(std::ceil(place.left() * 1.5)), int(std::ceil(place.top() * 1.5))),
                           QPoint(int(place.right() * 1.5), int(place.bottom() * 1.5)));
        int differing = 0, lit = 0;
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x) {
                differing += part.pixel(x, y) != whole.pixel(x, y);
                lit += qAlpha(whole.pixel(x, y)) > 0;
            }
        EXPECT_EQ(differing, 0) << place.x() << "," << place.y();
        EXPECT_GT(lit, 0) << place.x() << "," << place.y();
    }
}

// Painted through places apart (what moves on a busy screen), the backdrop,
// its turning rays and its sparks show in each place what a whole paint
// shows, at every window scale, and each of their draws is clipped to one
// place rather than to all of them at once.
TEST_F(BackdropTest, PlacesApartShowWhatAWholePaintShowsAndEachDrawIsClippedToOne) {
    Stage* stage = Stage::instance();
    ASSERT_NE(stage, nullptr);
    stage->set_base_size(QSize(1280, 720), Stage::Aspect::KEEP);
    auto* screen = new QWidget;
    screen->resize(1280, 720);
    auto* backdrop = new BauBackdrop(screen);
    stage->set_screen(screen);
    stage->show();
    ASSERT_TRUE(backdrop->rays()->live);
    backdrop->rays()->turn = 0.37;
    // Sparks spread over their lives, some at their brightest.
    frames(40);
    for (const double scale : {0.5625, 1.0, 1.5, 2.0}) {
        // What a frame marks: a few places, and each spark where it is.
        QRegion places = places_apart(backdrop->size());
        for (const auto& s : backdrop->sparks()->sparks()) {
            const double side = s.scale * BackdropSparks::DOT;
            const QPointF c = backdrop->sparks()->position(s);
            places += QRectF(c.x() - side / 2, c.y() - side / 2, side, side).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        places &= backdrop->rect();
        stage->resize(int(1280 * scale), int(720 * scale));
        QApplication::processEvents();
        ASSERT_DOUBLE_EQ(stage->scale(), scale);
        backdrop->_rebake();
        ASSERT_EQ(backdrop->picture().width(), int(1280 * scale));
        auto painted = [&](const QRegion& region) {
            QImage img(int(1280 * scale), int(720 * scale), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.scale(scale, scale);
            backdrop->render(&p, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
            return img;
        };
        const QImage whole = painted(QRegion(backdrop->rect()));
        const QImage part = painted(places);
        int differing = 0, compared = 0;
        for (const QRect& r : places) {
            // Whole device pixels inside the place, its rounded rim left out.
            const QRect px(QPoint(int(std::ceil(r.left() * scale)) + 1, int(std::ceil(r.top() * scale)) + 1),
                           QPoint(int(std::floor((r.right() + 1) * scale)) - 2,
                                  int(std::floor((r.bottom() + 1) * scale)) - 2));
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x) {
                    ++compared;
                    differing += part.pixel(x, y) != whole.pixel(x, y);
                }
        }
        EXPECT_GT(compared, 1000) << scale;
        EXPECT_EQ(differing, 0) << scale;
        EXPECT_EQ(qAlpha(part.pixel(2, 2)), 0) << scale;
        ASSERT_GT(places.rectCount(), 30);

        ClipLog log(whole.size());
        QPainter p(&log);
        p.scale(scale, scale);
        backdrop->render(&p, places.boundingRect().topLeft(), places, QWidget::DrawChildren);
        p.end();
        // The picture once per place, rays and sparks where they reach one.
        EXPECT_GT(int(log.rects_per_draw().size()), places.rectCount()) << scale;
        for (int n : log.rects_per_draw()) EXPECT_EQ(n, 1) << scale;
    }
    stage->hide();
}
