// European and American roulette as the app meets them: one screen for both
// slugs (the slug chooses the variant), and a lobby picture of each wheel,
// one zero or two. Their result balls are the built-in "roulette" ones.
#include "core/roulette_layout.h"
#include "games/roulette/roulette_screen.h"
#include "services/game_registry.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

constexpr double FEATURED_TURN = 0.35;  // rad/s of the featured page's wheel

// A small wheel seen from above at a slant, turned by `turn`, its ball in a pocket.
void paint_wheel(QPainter& p, QPointF c, double r, const QList<int>& order, double turn = 0.0) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    p.scale(1.0, 0.78);
    p.rotate(turn * 180.0 / PI);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a1f0e));
    p.drawEllipse(QPointF(0, 0.1 * r), 1.02 * r, 1.02 * r);
    p.setBrush(QColor(0x6d4322));
    p.drawEllipse(QPointF(0, 0), r, r);
    const int count = int(order.size());
    const double step = 2 * PI / count;
    for (int i = 0; i < count; ++i) {
        const QString colour = RouletteLayout::color(order[i]);
        p.setBrush(colour == QLatin1String("red") ? QColor(0xb3122a)
                   : colour == QLatin1String("green") ? QColor(0x0e8a4a)
                                                       : QColor(0x17171b));
        QPolygonF wedge;
        for (double a : {i * step - step / 2, i * step + step / 2})
            wedge << QPointF(std::sin(a), -std::cos(a)) * 0.86 * r;
        for (double a : {i * step + step / 2, i * step - step / 2})
            wedge << QPointF(std::sin(a), -std::cos(a)) * 0.55 * r;
        p.drawPolygon(wedge);
    }
    QRadialGradient cone(QPointF(-0.12 * r, -0.15 * r), 0.6 * r);
    cone.setColorAt(0.0, QColor(0xe8c36a));
    cone.setColorAt(1.0, QColor(0x7a4f18));
    p.setBrush(cone);
    p.drawEllipse(QPointF(0, 0), 0.55 * r, 0.55 * r);
    p.setBrush(QColor(0xffe3a0));
    p.drawEllipse(QPointF(0, 0), 0.1 * r, 0.1 * r);
    p.restore();
    // The ball, round whatever the slant, riding its pocket.
    const double a = 0.3 + turn;
    const QPointF ball = c + QPointF(std::sin(a) * 0.7 * r, -std::cos(a) * 0.7 * r * 0.78);
    QRadialGradient g(ball - QPointF(0.04 * r, 0.04 * r), 0.12 * r);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(1.0, QColor(0x9a9aa4));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(ball, 0.09 * r, 0.09 * r);
}

GameModule roulette_module(const QString& slug, const QList<int>& order) {
    GameModule m;
    m.slugs = {slug};
    m.make_screen = []() -> QWidget* { return new RouletteScreen; };
    m.paint_card = [order](QPainter& p, QPointF c, double r) { paint_wheel(p, c, 1.1 * r, order); };
    m.paint_picture = [order](QPainter& p, QPointF c, double r, double t) {
        paint_wheel(p, c, r, order, FEATURED_TURN * t);
    };
    // "Split 14/17", "1st 12", "Red"; the pocket as the history line reads it: "17 black".
    const bool american = slug == RouletteLayout::SLUG_US;
    m.bet_label = [](const QString& spot) { return RouletteLayout::spot_label(spot); };
    m.result_label = [american](const QString& code) {
        const int n = RouletteLayout::num(code, american);
        return n < 0 ? QString() : code + QLatin1Char(' ') + RouletteLayout::color(n);
    };
    return m;
}

const GameRegistry::Registration european{roulette_module(RouletteLayout::SLUG, RouletteLayout::WHEEL)};
const GameRegistry::Registration american{roulette_module(RouletteLayout::SLUG_US, RouletteLayout::WHEEL_US)};

}  // namespace
