#include "image_gap.h"
#include "ui/paint_cache.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
const QRect AREA(3, 4, 40, 30);

// A soft, antialiased picture that depends on colour.
void picture(QPainter& p, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 2.5));
    p.setBrush(color);
    p.drawEllipse(QRectF(AREA).adjusted(2.3, 1.7, -4.1, -2.9));
}

QImage canvas() {
    QImage img(112, 96, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x20, 0x10, 0x40));
    return img;
}

}  // namespace

// Under a whole-pixel shift the kept image is reused while the key holds,
// repainted when it changes, and lands where direct painting would.
TEST(PaintCacheTest, KeepsThePictureWhileTheKeyHoldsAndMatchesDirectPainting) {
    PaintCache cache;
    int paints = 0;
    QColor color(200, 40, 60, 180);
    const auto draw = [&](QImage& target, const QString& key) {
        QPainter p(&target);
        p.translate(5, 7);
        cache.draw(p, AREA, key, [&](QPainter& q) {
            ++paints;
            picture(q, color);
        });
    };
    const auto direct = [&]() {
        QImage img = canvas();
        QPainter p(&img);
        p.translate(5, 7);
        picture(p, color);
        return img;
    };

    QImage first = canvas(), second = canvas();
    draw(first, QStringLiteral("red"));
    draw(second, QStringLiteral("red"));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(cache.renders, 1);
    EXPECT_EQ(first, second);
    EXPECT_LE(max_channel_gap(first, direct(), true), 1);

    color = QColor(30, 200, 90, 220);
    QImage third = canvas();
    draw(third, QStringLiteral("green"));
    EXPECT_EQ(paints, 2);
    EXPECT_LE(max_channel_gap(third, direct(), true), 1);
}

namespace {
struct PainterCase {
    const char* name;
    std::function<void(QPainter&)> setup;
};
}  // namespace

// A scaled window (the stage at 1.5x), a widget at a fraction of a device
// pixel, or a high-density screen: the picture is kept in that painter's
// device pixels, painted once per transform, and lands where direct painting
// would. Coming back to an earlier scale paints it again.
TEST(PaintCacheTest, KeepsThePictureInDevicePixelsUnderScaledAndShiftedPainters) {
    const std::vector<PainterCase> cases{
        {"stage at 1.5x", [](QPainter& p) { p.scale(1.5, 1.5); }},
        {"half pixel", [](QPainter& p) { p.translate(0.5, 0.0); }},
        {"scaled, off the pixel grid", [](QPainter& p) { p.translate(3.37, 1.81); p.scale(2.0, 1.25); }},
        {"stage at 1.5x again", [](QPainter& p) { p.scale(1.5, 1.5); }},
    };
    const QColor color(200, 40, 60, 180);
    PaintCache cache;
    int paints = 0;
    int renders = 0;
    for (const PainterCase& c : cases) {
        const auto draw = [&](QImage& target) {
            QPainter p(&target);
            c.setup(p);
            p.translate(5, 7);
            cache.draw(p, AREA, QStringLiteral("k"), [&](QPainter& q) {
                ++paints;
                picture(q, color);
            });
        };
        QImage first = canvas(), second = canvas(), direct = canvas();
        draw(first);
        draw(second);
        {
            QPainter p(&direct);
            c.setup(p);
            p.translate(5, 7);
            picture(p, color);
        }
        ++renders;
        EXPECT_EQ(cache.renders, renders) << c.name;
        EXPECT_EQ(paints, renders) << c.name;
        EXPECT_EQ(first, second) << c.name;
        EXPECT_LE(max_channel_gap(first, direct, true), 3) << c.name;
    }

    // A device pixel ratio of 2: the kept image has twice the pixels.
    QImage dense(canvas().size() * 2, QImage::Format_ARGB32_Premultiplied);
    dense.setDevicePixelRatio(2.0);
    dense.fill(QColor(0x20, 0x10, 0x40));
    QImage dense_direct = dense;
    {
        QPainter p(&dense);
        cache.draw(p, AREA, QStringLiteral("k"), [&](QPainter& q) { picture(q, color); });
    }
    {
        QPainter p(&dense_direct);
        picture(p, color);
    }
    EXPECT_EQ(cache.renders, renders + 1);
    EXPECT_LE(max_channel_gap(dense, dense_direct, true), 3);
}

// Faded or rotated painters get the picture painted straight through.
TEST(PaintCacheTest, PaintsStraightThroughUnderOtherPainters) {
    const std::vector<PainterCase> cases{
        {"faded", [](QPainter& p) { p.setOpacity(0.5); }},
        {"rotated", [](QPainter& p) { p.rotate(10); }},
    };
    const QColor color(200, 40, 60, 180);
    for (const PainterCase& c : cases) {
        PaintCache cache;
        int paints = 0;
        for (int i = 0; i < 2; ++i) {
            QImage through = canvas(), direct = canvas();
            {
                QPainter p(&through);
                c.setup(p);
                cache.draw(p, AREA, QStringLiteral("k"), [&](QPainter& q) {
                    ++paints;
                    picture(q, color);
                });
            }
            {
                QPainter p(&direct);
                c.setup(p);
                picture(p, color);
            }
            EXPECT_EQ(through, direct) << c.name;
        }
        EXPECT_EQ(paints, 2) << c.name;
        EXPECT_EQ(cache.renders, 0) << c.name;
    }
}

// A widget moving by whole logical pixels on a 1.5x window lands on and off
// the device grid in turn: both pictures are kept, each still where direct
// painting puts it.
TEST(PaintCacheTest, KeepsThePictureBeforeForAPlaceTakingTurns) {
    const QColor color(200, 40, 60, 180);
    PaintCache cache;
    for (int step = 0; step < 6; ++step) {
        const double x = step % 2;  // logical pixels: 0 and 1.5 device pixels
        QImage kept = canvas(), direct = canvas();
        {
            QPainter p(&kept);
            p.scale(1.5, 1.5);
            p.translate(x, 0);
            cache.draw(p, AREA, QStringLiteral("k"), [&](QPainter& q) { picture(q, color); });
        }
        {
            QPainter p(&direct);
            p.scale(1.5, 1.5);
            p.translate(x, 0);
            picture(p, color);
        }
        EXPECT_LE(max_channel_gap(kept, direct, true), 3) << step;
        EXPECT_EQ(cache.renders, std::min(step + 1, 2)) << step;
    }
}

// Keeping the last picture only, the one before it is painted again.
TEST(PaintCacheTest, KeepingTheLastOnlyLetsThePictureBeforeGo) {
    PaintCache cache;
    const auto draw = [&](const char* key) {
        QImage img = canvas();
        QPainter p(&img);
        cache.draw(p, AREA, QString::fromLatin1(key), [&](QPainter& q) { picture(q, Qt::red); });
    };
    draw("a");
    draw("b");
    draw("a");
    ASSERT_EQ(cache.renders, 2);
    cache.keep_last_only();
    draw("a");
    EXPECT_EQ(cache.renders, 2);
    draw("b");
    EXPECT_EQ(cache.renders, 3);
}

namespace {
struct KeepStep {
    const char* key;
    QColor color;
    bool kept;  // copied from the kept picture (else painted straight)
};

// Draws each step's picture through the cache at 1.5x: each lands as direct
// painting puts it, painted straight or copied as the step says.
template <size_t N>
void draw_steps(PaintCache& cache, const KeepStep (&steps)[N]) {
    for (const KeepStep& s : steps) {
        const int renders = cache.renders, passes = cache.passes;
        QImage through = canvas(), direct = canvas();
        {
            QPainter p(&through);
            p.scale(1.5, 1.5);
            cache.draw(p, AREA, QString::fromLatin1(s.key), [&](QPainter& q) { picture(q, s.color); });
        }
        {
            QPainter p(&direct);
            p.scale(1.5, 1.5);
            picture(p, s.color);
        }
        EXPECT_LE(max_channel_gap(through, direct, true), 3) << s.key;
        EXPECT_EQ(cache.passes - passes, s.kept ? 0 : 1) << s.key;
        EXPECT_LE(cache.renders - renders, 1) << s.key;
    }
}
}  // namespace

// A cache that keeps a picture only once it repeats paints a new picture
// straight through, keeps it on its second paint, and never copies an old
// picture for a new key, whether the keys change on every paint or settle.
TEST(PaintCacheTest, KeepsARepeatedPictureOnlyAndNeverAnOldOne) {
    const KeepStep steps[] = {
        {"a", QColor(200, 40, 60, 180), false}, {"b", QColor(30, 200, 90, 220), false},
        {"b", QColor(30, 200, 90, 220), true},  {"b", QColor(30, 200, 90, 220), true},
        {"c", QColor(40, 90, 240, 160), false}, {"b", QColor(30, 200, 90, 220), true},
        {"d", QColor(250, 220, 40, 255), false}, {"e", QColor(90, 20, 140, 200), false},
        {"e", QColor(90, 20, 140, 200), true},
    };
    PaintCache cache(PaintCache::Keep::WHEN_REPEATED);
    draw_steps(cache, steps);
}

// A picture is kept at once unless the one asked for before was new too: a
// run of changes is painted straight, and the first picture that holds is
// kept again.
TEST(PaintCacheTest, KeepsAPictureAtOnceUnlessItKeepsChanging) {
    const KeepStep steps[] = {
        {"a", QColor(200, 40, 60, 180), true},  {"b", QColor(30, 200, 90, 220), false},
        {"c", QColor(40, 90, 240, 160), false}, {"c", QColor(40, 90, 240, 160), true},
        {"d", QColor(250, 220, 40, 255), true}, {"d", QColor(250, 220, 40, 255), true},
        {"c", QColor(40, 90, 240, 160), true},
    };
    PaintCache cache(PaintCache::Keep::UNLESS_CHANGING);
    draw_steps(cache, steps);
}

// A tall picture (copied in bands) lands whole, where direct painting puts
// it, on and off the device grid.
TEST(PaintCacheTest, ATallPictureLandsWhole) {
    const QRect tall(2, 3, 30, 250);
    const auto picture = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(tall.topLeft(), tall.bottomLeft());
        g.setColorAt(0, QColor(200, 40, 60, 180));
        g.setColorAt(1, QColor(30, 200, 90, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(tall).adjusted(0.5, 0.3, -0.7, -0.2), 9, 9);
    };
    for (const double y : {0.0, 0.4}) {
        PaintCache cache;
        QImage kept(60, 420, QImage::Format_ARGB32_Premultiplied), direct(60, 420, QImage::Format_ARGB32_Premultiplied);
        for (QImage* img : {&kept, &direct}) img->fill(QColor(0x20, 0x10, 0x40));
        {
            QPainter p(&kept);
            p.scale(1.5, 1.5);
            p.translate(0, y);
            cache.draw(p, tall, QStringLiteral("k"), picture);
        }
        {
            QPainter p(&direct);
            p.scale(1.5, 1.5);
            p.translate(0, y);
            picture(p);
        }
        EXPECT_EQ(cache.renders, 1) << y;
        EXPECT_LE(max_channel_gap(kept, direct, true), 3) << y;
    }
}

// One shape kept and copied at a fade changing on every frame lands as the
// shape painted at that fade, under a scaled painter, and is painted into the
// kept image once. A fade of nothing draws nothing, and a faded copy never
// counts as covering what lies under it.
TEST(PaintCacheTest, AFadedCopyOfOneShapeMatchesTheShapePaintedFaded) {
    const auto disc = [](QPainter& q, double alpha) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha)));
        q.drawEllipse(QPointF(23.3, 19.6), 13.2, 13.2);
    };
    PaintCache cache;
    int paints = 0;
    for (const double fade : {0.45, 0.3, 0.07, 0.9, 0.0}) {
        QImage kept = canvas(), direct = canvas();
        {
            QPainter p(&kept);
            p.scale(1.5, 1.5);
            cache.draw_faded(p, AREA, QStringLiteral("disc"), fade, [&](QPainter& q) {
                ++paints;
                disc(q, 1.0);
            });
        }
        {
            QPainter p(&direct);
            p.scale(1.5, 1.5);
            disc(p, fade);
        }
        EXPECT_LE(max_channel_gap(kept, direct, true), 2) << fade;
        EXPECT_FALSE(cache.opaque()) << fade;
    }
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(cache.renders, 1);
}
