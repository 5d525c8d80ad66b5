#include "image_gap.h"
#include "services/fx.h"
#include "ui/components/timer_ring.h"
#include "ui_fixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
class TimerRingTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ring = new TimerRing(host.get());
        ring->resize(160, 160);
        ring->show();
    }
    TimerRing* ring = nullptr;
};
}  // namespace

TEST_F(TimerRingTest, SameStateDoesNothing) {
    ring->set_state(0.5, "12", "draw in", UiKit::GOLD, true);
    const int redraws = ring->redraws;
    const int pulses = ring->pulses;
    ring->set_state(0.50000001, "12", "draw in", UiKit::GOLD, true);
    EXPECT_EQ(ring->redraws, redraws);
    EXPECT_EQ(ring->pulses, pulses);
    ring->set_state(1.7, "12", "draw in", UiKit::GOLD, true);
    EXPECT_DOUBLE_EQ(ring->fraction(), 1.0);
}

TEST_F(TimerRingTest, UrgentSecondsPulseOncePerChange) {
    for (const char* s : {"3", "2", "1"}) ring->set_state(0.1, s, "", UiKit::GOLD, true);
    EXPECT_EQ(ring->pulses, 3);
    EXPECT_DOUBLE_EQ(ring->pulse(), 1.0);
    clock->advance(450);
    EXPECT_DOUBLE_EQ(ring->pulse(), 0.0);
    for (const char* s : {"9", "8", "7"}) ring->set_state(0.5, s, "", UiKit::GOLD, false);
    EXPECT_EQ(ring->pulses, 3);
    services->fx()->set_reduced_motion(true);
    ring->set_state(0.1, "0", "", UiKit::GOLD, true);
    EXPECT_EQ(ring->pulses, 3);
}

TEST_F(TimerRingTest, SizesOfTheSecondsAndTheCompactRing) {
    ring->set_state(0.5, "10", "draw in", UiKit::GOLD, false);  // r = 77
    EXPECT_EQ(ring->seconds_size(), int(77 * 0.78));
    EXPECT_DOUBLE_EQ(ring->seconds_baseline_offset(), ring->seconds_size() * 0.22);
    ring->set_state(0.5, "120", "draw in", UiKit::GOLD, false);
    EXPECT_EQ(ring->seconds_size(), int(77 * 0.6));
    ring->set_state(0.5, "✓", "draw in", UiKit::GOLD, false);
    EXPECT_EQ(ring->seconds_size(), int(77 * 0.78));
    ring->resize(90, 90);  // r = 42
    EXPECT_TRUE(ring->compact());
    EXPECT_DOUBLE_EQ(ring->seconds_baseline_offset(), ring->seconds_size() * 0.36);
}

TEST_F(TimerRingTest, LockingTwiceAnimatesOnce) {
    ring->set_locked(true);
    ring->set_locked(true);
    EXPECT_EQ(ring->lock_animations, 1);
    EXPECT_DOUBLE_EQ(ring->shackle_lift(), 1.0);
    clock->advance(400);
    EXPECT_DOUBLE_EQ(ring->shackle_lift(), 0.0);
    ring->set_locked(false);
    EXPECT_FALSE(ring->locked());
    ring->grab();  // draws without trouble in every state
}

namespace {
// The ring as a scaled window paints it (the stage at 1.5x).
QImage scaled_paint(TimerRing* ring) {
    QImage img(QSize(240, 240), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x10, 0x14, 0x30));
    QPainter p(&img);
    p.scale(1.5, 1.5);
    ring->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

}  // namespace

// The arc moves every frame while the layers under and over it are kept:
// after each change the ring looks as a new ring in that state looks, so no
// kept layer shows an old arc, old seconds or an old padlock.
TEST_F(TimerRingTest, KeptLayersNeverShowAnOldState) {
    struct Step {
        double frac;
        const char* seconds;
        bool urgent;
        bool locked;
    };
    const Step steps[] = {{0.8, "12", false, false}, {0.63, "12", false, false}, {0.41, "9", false, false},
                          {0.2, "3", true, false},   {0.2, "3", true, true}};
    for (const Step& s : steps) {
        ring->set_state(s.frac, s.seconds, "draw in", UiKit::GOLD, s.urgent);
        ring->set_locked(s.locked);
        clock->advance(1000);  // pulse and padlock settled
        // The first paint after a change mixes kept layers with layers
        // painted straight; the second shows only kept ones.
        const QImage first = scaled_paint(ring);
        const QImage kept = scaled_paint(ring);
        TimerRing fresh(host.get());
        fresh.resize(ring->size());
        fresh.set_state(s.frac, s.seconds, "draw in", UiKit::GOLD, s.urgent);
        fresh.set_locked(s.locked);
        clock->advance(1000);
        scaled_paint(&fresh);
        const QImage fresh_kept = scaled_paint(&fresh);
        EXPECT_EQ(kept, fresh_kept) << s.frac << " " << s.seconds;
        EXPECT_LE(max_channel_gap(first, fresh_kept), 3) << s.frac << " " << s.seconds;
    }
}

// However long the count, it stays inside the ring: nothing outside the
// arc differs from a ring showing two characters (beyond the rounding of
// its kept layers).
namespace {
int channel_gap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}
}  // namespace

TEST_F(TimerRingTest, ALongCountStaysInsideTheRing) {
    auto shot = [&](const QString& seconds) {
        ring->set_state(0.5, seconds, "draw in", UiKit::GOLD, false);
        clock->advance(1000);  // the arc settled
        QImage img(ring->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        ring->render(&img);
        return img;
    };
    const QImage short_count = shot("--");
    const double r = ring->radius();
    const QPointF c = QRectF(ring->rect()).center();
    for (const QString& seconds : {QString("86400"), QString("9999999999"), QString(40, '8')}) {
        SCOPED_TRACE(seconds.toStdString());
        const QImage long_count = shot(seconds);
        int outside = 0;
        for (int y = 0; y < long_count.height(); ++y)
            for (int x = 0; x < long_count.width(); ++x)
                if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > 0.75 * r &&
                    channel_gap(long_count.pixel(x, y), short_count.pixel(x, y)) > 8)
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
}
