#include "image_gap.h"
#include "paint_shares.h"
#include "service_fixture.h"

#include "engine/stage.h"
#include "services/fx.h"
#include "ui/particle_burst.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {
// An opaque screen with a picture that differs everywhere, so a particle
// cleared or drawn in the wrong place shows.
class Felt : public QWidget {
public:
    using QWidget::QWidget;
    bool flat = false;  // one colour: a repaint in parts rounds nowhere

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (flat) {
            p.fillRect(rect(), QColor(30, 50, 70));
            return;
        }
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(20, 60, 40));
        g.setColorAt(1, QColor(90, 30, 120));
        p.fillRect(rect(), g);
    }
};


class ParticleBurstTest : public ServiceFixture {
protected:
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            clock->advance(Clock::FRAME_MS);
            QApplication::processEvents();
        }
    }
    ParticleBurst::Settings settings(const char* kind) {
        Fx* fx = Fx::instance();
        return ParticleBurst::settings_for(QString::fromLatin1(kind), fx->tex(QStringLiteral("sparkle")),
                                           fx->tex(QStringLiteral("coin")));
    }
};
}  // namespace

// A win's bursts over a screen on the stage at 1.5x: each frame repaints
// only around the particles, and the frames composed show what a whole
// repaint shows.
TEST_F(ParticleBurstTest, OnTheStageEachFrameRepaintsAroundTheParticlesOnly) {
    struct Case {
        const char* kind;
        int count;
        QPointF from;
    };
    for (const Case& c : {Case{"gold", 36, {640, 420}}, Case{"sparks", 24, {300, 500}},
                          Case{"confetti", 60, {640, 0}}, Case{"coins", 20, {900, 600}}}) {
        SCOPED_TRACE(c.kind);
        Stage stage;
        stage.resize(1920, 1080);
        auto* screen = new Felt;
        screen->resize(1280, 720);
        auto* layer = new QWidget(screen);
        layer->setGeometry(screen->rect());
        stage.set_screen(screen);
        stage.show();
        frames(3);
        auto* burst = new ParticleBurst(layer, c.from, c.count, settings(c.kind));
        frames(2);
        test::PaintShares share(stage.viewport());
        frames(40);
        // The last step's marks reach the view a turn of the event loop later.
        for (int k = 0; k < 3; ++k) QApplication::processEvents();
        share.stop();
        EXPECT_EQ(burst->count(), c.count);
        EXPECT_GT(share.paints(), 30);
        EXPECT_LT(share.most(), 0.35);
        EXPECT_LE(int(burst->last_marked().size()), ParticleBurst::MAX_PLACES);
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
        stage.viewport()->repaint();
        const QImage whole = QGuiApplication::primaryScreen()->grabWindow(stage.winId()).toImage();
        // Antialiased edges cut into bands may round a level apart; nothing more.
        EXPECT_LE(max_channel_gap(shown, whole), 1);
    }
}

// Off the stage the burst marks its widget in a few places around the
// particles, and where a particle was is cleared once it has gone.
TEST_F(ParticleBurstTest, OffTheStageMarksAFewPlacesAndClearsWhereParticlesWere) {
    Felt screen;
    screen.flat = true;
    screen.resize(1280, 720);
    screen.show();
    frames(2);
    auto* burst = new ParticleBurst(&screen, QPointF(640, 400), 36, settings("gold"));
    frames(20);
    ASSERT_FALSE(burst->last_marked().empty());
    qint64 marked = 0;
    for (const QRect& r : burst->last_marked()) {
        EXPECT_TRUE(burst->rect().contains(r));
        marked += qint64(r.width()) * r.height();
    }
    EXPECT_LT(double(marked) / (1280.0 * 720.0), 0.35);
    // Once every particle has faded the burst marks where they were last,
    // and the screen shows its own picture again.
    Felt plain;
    plain.flat = true;
    plain.resize(screen.size());
    const QImage bare = plain.grab().toImage();
    const double last_fade = burst->settings().lifetime * (2.0 - ParticleBurst::EXPLOSIVENESS);
    frames(int(std::ceil(last_fade * 60)) + 3 - 20);
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
    EXPECT_EQ(burst->count(), 36);  // still there, every particle faded
    const QImage after = QGuiApplication::primaryScreen()->grabWindow(screen.winId()).toImage();
    EXPECT_EQ(max_channel_gap(after, bare), 0);
}

namespace {
// Thirty small places marked apart each frame, like a backdrop's sparks.
class Specks : public QWidget {
public:
    using QWidget::QWidget;
    void step() {
        ++_t;
        for (int k = 0; k < 30; ++k)
            Stage::update_apart(this, QRect((k * 41 + _t) % 1270, (k * 97 + _t * 2) % 700, 8, 8));
    }

private:
    int _t = 0;
};
}  // namespace

// A win's three bursts at once over other places marked apart: together they
// stay below where the view gives up and repaints the bounds of everything.
TEST_F(ParticleBurstTest, AWinsBurstsOverSparksStayAFewPlaces) {
    Stage stage;
    stage.resize(1920, 1080);
    auto* screen = new Felt;
    screen->resize(1280, 720);
    auto* specks = new Specks(screen);
    specks->setGeometry(screen->rect());
    auto* layer = new QWidget(screen);
    layer->setGeometry(screen->rect());
    stage.set_screen(screen);
    stage.show();
    frames(3);
    new ParticleBurst(layer, {640, 500}, 36, settings("gold"));
    new ParticleBurst(layer, {640, 500}, 24, settings("sparks"));
    new ParticleBurst(layer, {640, 0}, 60, settings("confetti"));
    test::PaintShares shares(stage.viewport());
    for (int k = 0; k < 60; ++k) {
        specks->step();
        frames(1);
    }
    shares.stop();
    ASSERT_GT(shares.paints(), 40);
    EXPECT_LT(shares.quantile(0.5), 0.4);
    EXPECT_LT(shares.quantile(0.9), 0.6);
}
