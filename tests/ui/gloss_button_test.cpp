/*
 * Tests the gloss button's pushed geometry, click sound and outline, and the moving sheen on its
 * gold look. The button tests run on a fixture whose clock is advanced by hand, so the band's
 * place depends on the frames a test has stepped through. The material tests need no widget: they
 * paint the sheen into a transparent image at chosen times and compare the pixels with what
 * band_rect and shows report, since repainting only part of the button relies on those two
 * answers.
 */
#include "services/fx.h"
#include "ui/components/gloss_button.h"
#include "ui/sheen_material.h"
#include "ui_fixture.h"

#include "ui/paint_cache.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
class GlossButtonTest : public UiFixture {
protected:
    GlossButton* make(GlossButton::Look look, int height = 64) {
        auto* b = new GlossButton("PLACE BET", look, height);
        b->setParent(host.get());
        b->resize(200, height);
        // Setting a parent hides a widget, so show has to come after setParent. The host then owns
        // the button.
        b->show();
        return b;
    }
};
}  // namespace

TEST_F(GlossButtonTest, PushMovesTheFaceDownExceptOnGhosts) {
    GlossButton* dark = make(GlossButton::Look::DARK);
    EXPECT_DOUBLE_EQ(dark->face_rect().top(), 0.0);
    dark->setDown(true);
    EXPECT_DOUBLE_EQ(dark->lip(), 0.0);
    EXPECT_DOUBLE_EQ(dark->face_rect().top(), 5.0);
    GlossButton* ghost = make(GlossButton::Look::GHOST);
    // A ghost has no lip to sink into: its face sits at 5 whether up or down, where the dark
    // button moves from 0 to 5.
    EXPECT_DOUBLE_EQ(ghost->lip(), 0.0);
    ghost->setDown(true);
    EXPECT_DOUBLE_EQ(ghost->face_rect().top(), 5.0);
    ghost->setDown(false);
    EXPECT_DOUBLE_EQ(ghost->face_rect().top(), 5.0);
    // setChecked does nothing on a button that is not checkable, so this comes first. Being
    // checked then counts as pushed without the button being down.
    ghost->setCheckable(true);
    ghost->setChecked(true);
    EXPECT_TRUE(ghost->is_pushed());
}

TEST_F(GlossButtonTest, TooSmallDrawsNothingAndPressesClick) {
    GlossButton* tiny = make(GlossButton::Look::DARK, 12);
    tiny->setFixedHeight(12);
    EXPECT_FALSE(tiny->drawable());
    GlossButton* b = make(GlossButton::Look::DANGER);
    EXPECT_TRUE(b->drawable());
    const int before = sounds_played();
    tap(b);
    EXPECT_EQ(sounds_played(), before + 1);
}

TEST_F(GlossButtonTest, GoldSheenFollowsQualityAndEnabledState) {
    services->fx()->set_quality(Fx::LOW);
    GlossButton* gold = make(GlossButton::Look::GOLD);
    EXPECT_EQ(gold->material(), nullptr);
    services->fx()->set_quality(Fx::MEDIUM);
    ASSERT_NE(gold->material(), nullptr);
    EXPECT_EQ(gold->material()->rect_size, QSizeF(200, 64));
    // The grab paints the button, and the strength is read only after such a paint, both here and
    // after disabling. Disabling keeps the material but brings its strength to 0, while low
    // quality or reduced motion leaves no material at all.
    gold->grab();
    EXPECT_DOUBLE_EQ(gold->material()->strength, GlossButton::SHEEN_STRENGTH);
    gold->setEnabled(false);
    gold->grab();
    EXPECT_DOUBLE_EQ(gold->material()->strength, 0.0);
    services->fx()->set_reduced_motion(true);
    EXPECT_EQ(gold->material(), nullptr);
    EXPECT_EQ(make(GlossButton::Look::DARK)->material(), nullptr);
}

// While the band crosses, a frame repaints the columns it lights now and
// lit on the frame before, not the whole button; while it rests, nothing.
TEST_F(GlossButtonTest, SheenRepaintsOnlyTheColumnsOfItsBand) {
    services->fx()->set_quality(Fx::HIGH);
    GlossButton* gold = make(GlossButton::Look::GOLD);
    ASSERT_NE(gold->material(), nullptr);
    // Counts the paint events that reach the button and keeps the widest repainted region.
    // Returning false passes each event on, so the button still paints as usual.
    struct Paints : QObject {
        int paints = 0;
        int widest = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::Paint) return false;
            ++paints;
            widest = std::max(widest, static_cast<QPaintEvent*>(event)->region().boundingRect().width());
            return false;
        }
    };
    // Steps the clock one frame at a time and lets the event loop deliver the repaints each step
    // asked for. The counter lives only for this call, so each call starts from zero, and it is
    // removed before the result is returned.
    const auto frames = [&](double seconds) {
        Paints paints;
        gold->installEventFilter(&paints);
        for (double t = 0; t < seconds; t += Clock::FRAME_MS / 1000.0) {
            clock->advance(Clock::FRAME_MS);
            QApplication::processEvents();
        }
        gold->removeEventFilter(&paints);
        return std::make_pair(paints.paints, paints.widest);
    };
    // These first 0.3 s are stepped through without looking at the counts; the next 0.5 s are the
    // ones measured.
    frames(0.3);
    const auto [crossing, widest] = frames(0.5);
    EXPECT_GE(crossing, 10) << "the band moves";
    EXPECT_LT(widest, gold->width() * 6 / 10) << "of the button's width in one paint";
    // Past the sweep, to the end of the period.
    frames(0.5 * SheenMaterial::PERIOD_S - 0.8);
    // The calls before this one add up to half the period, and this one runs on to about 0.9 of
    // it. The sweep is over by 0.45, so even a single paint here means the resting band still
    // costs work.
    EXPECT_EQ(frames(0.4 * SheenMaterial::PERIOD_S).first, 0) << "the band rests";
}

// The face under the band and the caption over it are kept while it crosses:
// the button looks as painting it straight does, at any point of the sweep.
TEST_F(GlossButtonTest, SheenOverKeptPicturesLooksAsPaintedStraight) {
    services->fx()->set_quality(Fx::HIGH);
    GlossButton* gold = make(GlossButton::Look::GOLD);
    // Twelve moments within the sweep's first 0.8 s.
    for (int i = 0; i < 12; ++i) {
        clock->advance(4 * Clock::FRAME_MS);
        QApplication::processEvents();
        // The first grab is thrown away: it lets the button fill its kept pictures, so that the
        // second can be made from them.
        gold->grab();
        const QImage kept = gold->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The clock stands still between the grabs, so both show the band at the same place. The
        // switch is static and reaches beyond this button, so it must be turned on again before
        // the next round.
        PaintCache::set_keeping(false);
        const QImage straight = gold->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        PaintCache::set_keeping(true);
        int gap = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) {
                const QRgb a = kept.pixel(x, y), b = straight.pixel(x, y);
                gap = std::max({gap, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(gap, 2) << "frame " << i;
    }
}

TEST(SheenMaterialTest, BandRectHoldsEveryPixelTheBandPaints) {
    SheenMaterial sheen;
    sheen.rect_size = QSizeF(200, 64);
    sheen.set_strength(GlossButton::SHEEN_STRENGTH);
    QPainterPath shape;
    shape.addRect(QRectF(QPointF(0, 0), sheen.rect_size));
    for (int i = 0; i <= 24; ++i) {
        // Spreads 25 moments evenly over the sweep, both ends included: i = 12 gives 0.225 of the
        // period.
        const double t = 0.45 * SheenMaterial::PERIOD_S * i / 24;
        QImage img(200, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            sheen.paint(p, shape, t);
        }
        // Rounds outwards to whole pixels, so a column the band covers only partly still lies
        // inside.
        const QRect band = sheen.band_rect(t).toAlignedRect();
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(img.pixel(x, y)) > 0) {
                    ASSERT_TRUE(band.contains(x, y)) << t << " at " << x << "," << y;
                }
            }
        }
        if (sheen.shows(t)) {
            EXPECT_LT(band.width(), 120) << t;
        }
    }
}

TEST(GlossButtonShape, RoundedOutlineHasTwentyFourPoints) {
    const QPolygonF pts = GlossButton::rounded_outline(QRectF(0, 0, 100, 40), 16);
    ASSERT_EQ(pts.size(), 24);
    EXPECT_NEAR(pts[0].x(), 84, 1e-9);  // top right corner starts at the top edge
    EXPECT_NEAR(pts[0].y(), 0, 1e-9);
    // A rectangle only 1.5 high gets a plain four-point outline instead of rounded corners.
    EXPECT_EQ(GlossButton::rounded_outline(QRectF(0, 0, 100, 1.5), 16).size(), 4);
    const auto disabled = GlossButton::colors_for(GlossButton::Look::GOLD, false);
    EXPECT_EQ(disabled.top, QColor(0x3a3f55));
}

// A gold button keeps its picture while the sheen's band rests, which holds
// only if the material says truly when its band shows: whenever it paints a
// pixel it says it shows, and while the band rests (or has no strength) it
// says it does not.
TEST(SheenMaterialTest, SaysItShowsWheneverItPaints) {
    SheenMaterial sheen;
    sheen.rect_size = QSizeF(200, 64);
    sheen.set_strength(GlossButton::SHEEN_STRENGTH);
    QPainterPath shape;
    shape.addRect(QRectF(QPointF(0, 0), sheen.rect_size));
    const double period = SheenMaterial::PERIOD_S;
    for (const double strength : {GlossButton::SHEEN_STRENGTH, 0.0}) {
        sheen.set_strength(strength);
        for (const double t : {0.0, 0.05, 0.3, 0.6, 1.0, 1.3, 2.0, 2.7, period + 0.2, period + 1.5, 3 * period + 0.9}) {
            // Folds later periods back onto the first: period + 0.2 counts as 0.2. Without
            // strength the band rests at any time.
            const bool resting = strength == 0.0 || std::fmod(t, period) > 0.45 * period;
            QImage img(200, 64, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                sheen.paint(p, shape, t);
            }
            bool painted = false;
            for (int y = 0; y < img.height() && !painted; ++y)
                for (int x = 0; x < img.width() && !painted; ++x) painted = qAlpha(img.pixel(x, y)) > 0;
            // The check goes one way only: shows may be true while no pixel is painted, which
            // costs a needless repaint, but a painted pixel with shows false would leave an old
            // picture standing.
            if (painted) {
                EXPECT_TRUE(sheen.shows(t)) << t << " " << strength;
            }
            if (resting) {
                EXPECT_FALSE(sheen.shows(t)) << t << " " << strength;
            }
        }
    }
}
