#include "service_fixture.h"

#include "core/lucky_card_rules.h"
#include "core/roulette_layout.h"
#include "core/spin_wheel_rules.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "games/roulette/roulette_wheel.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// At rest, the picture of each wheel shows the result's segment where the
// player looks for it (under the pointer, or under the ball), and its
// neighbours either side of it, at every scale a window shows it at.

namespace {

constexpr double PI = std::numbers::pi;
const std::vector<double> SCALES{0.5625, 0.76, 1.0, 1.5, 2.0};
// Device pixels either side of a probe averaged into its colour.
constexpr int PROBE = 1;

// The wheel as a window at k device pixels per layout pixel shows it, its
// kept pictures in use (painted once to keep them, then from them).
QImage paint_at(QWidget* view, double k) {
    QImage img(QSize(int(std::ceil(view->width() * k)), int(std::ceil(view->height() * k))),
               QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass) {
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(k, k);
        view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return img;
}

QColor probe(const QImage& img, QPointF layout, double k) {
    const QPoint at = (layout * k).toPoint();
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = at.y() - PROBE; y <= at.y() + PROBE; ++y)
        for (int x = at.x() - PROBE; x <= at.x() + PROBE; ++x) {
            if (!img.rect().contains(x, y)) continue;
            const QColor c = img.pixelColor(x, y);
            r += c.redF();
            g += c.greenF();
            b += c.blueF();
            ++n;
        }
    if (n == 0) return {};
    return QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

// Which of the palette's colours a shaded sample is: shading and the lit
// result change brightness, not the share of each channel.
int nearest(const QColor& sample, const std::vector<QColor>& palette) {
    const auto share = [](const QColor& c) {
        const double sum = std::max(1e-6, double(c.redF()) + c.greenF() + c.blueF());
        return std::array<double, 3>{c.redF() / sum, c.greenF() / sum, c.blueF() / sum};
    };
    const auto s = share(sample);
    int best = -1;
    double best_d = 1e9;
    for (size_t i = 0; i < palette.size(); ++i) {
        const auto q = share(palette[i]);
        const double d = std::hypot(s[0] - q[0], s[1] - q[1], s[2] - q[2]);
        if (d < best_d) {
            best_d = d;
            best = int(i);
        }
    }
    return best;
}

QPointF up_based(QPointF c, double angle, double r) { return c + QPointF(std::sin(angle), -std::cos(angle)) * r; }

class WheelPointerTest : public ServiceFixture {
protected:
    void TearDown() override {
        PaintCache::set_keeping(true);
        ServiceFixture::TearDown();
    }
};

}  // namespace

TEST_F(WheelPointerTest, spin_wheel_shows_the_result_under_its_pointer_at_every_scale) {
    SpinWheel12View view;
    view.resize(560, 560);
    view.show();
    const std::vector<QColor> palette(SpinWheelRules::COLORS.begin(), SpinWheelRules::COLORS.end());
    const auto colour_index = [](int n) { return (n - 1) % 4; };
    for (double k : SCALES) {
        for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
            view.show_number(n);
            const QImage img = paint_at(&view, k);
            const double F = view.face_radius();
            // The segment under the pointer and the ones that follow and lead it.
            for (int side : {-1, 0, 1}) {
                const int m = (n - 1 + side + 12) % 12 + 1;
                const QColor seen = probe(img, up_based(view.center(), side * SpinWheelRules::STEP, 0.48 * F), k);
                EXPECT_EQ(nearest(seen, palette), colour_index(m))
                    << "result " << n << ", segment " << m << " at scale " << k << " shows " << seen.name().toStdString();
            }
        }
    }
}

TEST_F(WheelPointerTest, card_wheel_shows_the_result_under_its_pointer_at_every_scale) {
    LuckyCardWheel view;
    view.resize(560, 560);
    view.show();
    const std::vector<QColor> palette{LuckyCardWheel::LACQUER, LuckyCardWheel::CRIMSON};
    for (double k : SCALES) {
        for (int i = 0; i < LuckyCardRules::SEGMENTS; ++i) {
            const QString card = LuckyCardRules::WHEEL[size_t(i)];
            view.show_card(card);
            const QImage img = paint_at(&view, k);
            const double F = std::ceil((1.0 - LuckyCardWheel::RIM) * view.radius());
            for (int side : {-1, 0, 1}) {
                const QString m = LuckyCardRules::WHEEL[size_t((i + side + 12) % 12)];
                // Beside the rank letter, which lies along the segment's middle.
                const QColor seen =
                    probe(img, up_based(view.center(), (side + 0.35) * LuckyCardRules::STEP, 0.66 * F), k);
                EXPECT_EQ(nearest(seen, palette), LuckyCardRules::is_red(m) ? 1 : 0)
                    << "result " << card.toStdString() << ", segment " << m.toStdString() << " at scale " << k
                    << " shows " << seen.name().toStdString();
            }
        }
    }
}

// The roulette result is the pocket the ball rests in: the ball lies where
// that pocket is drawn, and the pockets a few steps either side (beyond the
// glow round the result) are that pocket's neighbours on the wheel.
class RouletteWheelPointerTest : public WheelPointerTest, public ::testing::WithParamInterface<QString> {};

TEST_P(RouletteWheelPointerTest, shows_the_ball_in_the_result_pocket_at_every_scale) {
    RouletteLayout::set_variant(GetParam());
    RouletteWheel view;
    view.resize(640, 500);
    view.show();
    const std::vector<QColor> palette{QColor(0x17171b), QColor(0xb3122a), QColor(0x0e7a40)};
    const auto colour_index = [](int n) {
        const QString c = RouletteLayout::color(n);
        return c == QLatin1String("red") ? 1 : c == QLatin1String("green") ? 2 : 0;
    };
    const QList<int>& order = RouletteLayout::wheel();
    const int count = int(order.size());
    const double step = 2 * PI / count;
    // The middle of the pocket ring, in radii of the bowl.
    const double pockets = 0.6;
    for (double k : SCALES) {
        for (int i = 0; i < count; i += 3) {
            const int n = order[i];
            auto landed = view.land_on(n, 0.0);
            ASSERT_TRUE(landed.isReady());
            const QImage img = paint_at(&view, k);
            const QColor ball = probe(img, view.pocket_point(n), k);
            // Light and grey: neither a pocket nor the glow round it.
            EXPECT_GT(std::min({ball.red(), ball.green(), ball.blue()}), 130)
                << "result " << n << " at scale " << k << ": no ball in its pocket, " << ball.name().toStdString();
            EXPECT_LT(std::max({ball.red(), ball.green(), ball.blue()}) - std::min({ball.red(), ball.green(), ball.blue()}), 40)
                << "result " << n << " at scale " << k << ": no ball in its pocket, " << ball.name().toStdString();
            for (int side : {-4, -3, 3, 4}) {
                const int m = order[(i + side + count) % count];
                const QPointF at = view.point_at(view.rotation_angle + RouletteWheel::pocket_angle(n) + side * step, pockets);
                const QColor seen = probe(img, at, k);
                EXPECT_EQ(nearest(seen, palette), colour_index(m))
                    << "result " << n << ", pocket " << m << " at scale " << k << " shows " << seen.name().toStdString();
            }
        }
    }
    RouletteLayout::set_variant(QString());
}

INSTANTIATE_TEST_SUITE_P(BothWheels, RouletteWheelPointerTest,
                         ::testing::Values(QStringLiteral("european-roulette"), RouletteLayout::SLUG_US),
                         [](const auto& info) { return info.param.startsWith('a') ? "american" : "european"; });
