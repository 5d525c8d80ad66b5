// European and American roulette as the app meets them: one screen for both
// slugs (the slug chooses the variant), and a lobby picture of each wheel,
// one zero or two. Their result balls are the built-in "roulette" ones.
#include "core/roulette_layout.h"
#include "games/roulette/roulette_screen.h"
#include "services/game_registry.h"
#include "ui/components/art_paint.h"
#include "ui/paint_cache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace {

constexpr double PI = std::numbers::pi;

constexpr double FEATURED_TURN = 0.35;  // rad/s of the featured page's wheel

constexpr double SLANT = 0.78;  // the wheel's height over its width, seen at a slant
// Of the radius: the rim's disc, its centre dropped below the wheel's, and
// so the farthest the face reaches from its centre.
constexpr double RIM = 1.02;
constexpr double RIM_DROP = 0.1;
constexpr double REACH = RIM + RIM_DROP;
// Device rows of the ball painted at a time.
constexpr int BALL_ROWS = 12;
// Clear device pixels round the kept face.
constexpr double EDGE_PX = 3.0;

// What turns, in the wheel's own frame around (0, 0), before the slant:
// the rim, the bowl, the pockets, the cone and its hub.
void paint_face(QPainter& p, double r, const QList<int>& order) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a1f0e));
    p.drawEllipse(QPointF(0, RIM_DROP * r), RIM * r, RIM * r);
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
}

void to_wheel_plane(QPainter& p, QPointF c, double turn) {
    p.translate(c);
    p.scale(1.0, SLANT);
    p.rotate(turn * 180.0 / PI);
}

// Where the ball of a wheel at c of radius r, turned by turn, lies.
QPointF ball_at(QPointF c, double r, double turn) {
    const double a = 0.3 + turn;
    return c + QPointF(std::sin(a) * 0.7 * r, -std::cos(a) * 0.7 * r * SLANT);
}

// The ball, round whatever the slant, riding its pocket.
void paint_ball(QPainter& p, QPointF c, double r, double turn) {
    const QPointF ball = ball_at(c, r, turn);
    QRadialGradient g(ball - QPointF(0.04 * r, 0.04 * r), 0.12 * r);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(1.0, QColor(0x9a9aa4));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(ball, 0.09 * r, 0.09 * r);
}

// A small wheel seen from above at a slant, turned by `turn`, its ball in a pocket.
void paint_wheel(QPainter& p, QPointF c, double r, const QList<int>& order, double turn = 0.0) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    to_wheel_plane(p, c, turn);
    paint_face(p, r, order);
    p.restore();
    paint_ball(p, c, r, turn);
}

// The featured page's wheel turns on every frame: its face, painted once
// for a radius and a device scale, is copied turned instead of filling its
// forty shapes anew, and copied in bands of level rows, so that the copy
// does not go to Qt's painting threads, whose waking costs more than it.
// What gathers the scene's bounds, a turned painter and kept pictures off
// get the face painted straight.
class TurningFace {
public:
    explicit TurningFace(QList<int> order) : _order(std::move(order)) {}

    void paint(QPainter& p, QPointF c, double r, double turn) {
        const QTransform device = p.deviceTransform();
        const double scale = std::max(std::abs(device.m11()), std::abs(device.m22()));
        if (!PaintCache::keeping() || !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster ||
            device.type() > QTransform::TxScale || scale <= 0 || r <= 0) {
            paint_wheel(p, c, r, _order, turn);
            return;
        }
        if (_image.isNull() || _r != r || _scale != scale) _bake(r, scale);
        QTransform plane;
        plane.translate(c.x(), c.y());
        plane.scale(1.0, SLANT);
        plane.rotate(turn * 180.0 / PI);
        // However it turns, the face is the rim's disc and the bowl's, each
        // a level ellipse on the device, a pixel wider for the soft edge.
        struct Level {
            QPointF at;
            double a, b;
            // How far either side of its centre it reaches over rows [y0, y1).
            double reach(int y0, int y1) const {
                const double dy = std::abs(std::clamp(at.y(), double(y0), double(y1)) - at.y());
                return dy >= b ? -1.0 : a * std::sqrt(1.0 - (dy / b) * (dy / b));
            }
        };
        const QTransform on_device = plane * device;
        const auto level = [&](double drop, double radius) {
            return Level{on_device.map(QPointF(0, drop * r)), radius * r * std::abs(device.m11()) + 1.0,
                         radius * r * SLANT * std::abs(device.m22()) + 1.0};
        };
        const Level discs[] = {level(RIM_DROP, RIM), level(0.0, 1.0)};
        int top = INT_MAX, bottom = INT_MIN;
        for (const Level& d : discs) {
            top = std::min(top, int(std::floor(d.at.y() - d.b)));
            bottom = std::max(bottom, int(std::ceil(d.at.y() + d.b)));
        }
        const QTransform to_logical = device.inverted();
        for (int y = top; y < bottom; y += ArtPaint::BAND_ROWS) {
            const int end = std::min(bottom, y + ArtPaint::BAND_ROWS);
            // Each band only as wide as the face within it, so that each
            // row's copy starts where the face does whatever is repainted
            // around it: cut short by the repainted area, it would start
            // elsewhere and sample its texels at other fractions.
            double left = 1e9, right = -1e9;
            for (const Level& d : discs)
                if (const double w = d.reach(y, end); w >= 0) {
                    left = std::min(left, d.at.x() - w);
                    right = std::max(right, d.at.x() + w);
                }
            const QRectF band(QPointF(std::ceil(left), y), QPointF(std::floor(right), end));
            if (band.width() <= 0) continue;
            p.save();
            p.setClipRect(to_logical.mapRect(band), Qt::IntersectClip);
            p.setTransform(plane, true);
            // Unsmoothed: the square's edge lies in the picture's clear margin.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(-_half, -_half, 2 * _half, 2 * _half), _image);
            p.restore();
        }
        // The ball's smoothed edge rows, over a few rows at a time.
        const QPointF ball = ball_at(c, r, turn);
        ArtPaint::in_bands(p, QRectF(ball.x() - 0.1 * r, ball.y() - 0.1 * r, 0.2 * r, 0.2 * r),
                           [&](QPainter& q) { paint_ball(q, c, r, turn); }, BALL_ROWS);
    }

private:
    void _bake(double r, double scale) {
        _r = r;
        _scale = scale;
        _half = REACH * r + EDGE_PX / scale;
        const int side = int(std::ceil(2.0 * _half * scale));
        _image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
        QPainter q(&_image);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(side / (2.0 * _half), side / (2.0 * _half));
        q.translate(_half, _half);
        paint_face(q, r, _order);
    }

    QList<int> _order;
    QImage _image;
    double _r = 0.0, _scale = 0.0, _half = 0.0;
};

GameModule roulette_module(const QString& slug, const QList<int>& order) {
    GameModule m;
    m.slugs = {slug};
    m.make_screen = []() -> QWidget* { return new RouletteScreen; };
    m.paint_card = [order](QPainter& p, QPointF c, double r) { paint_wheel(p, c, 1.1 * r, order); };
    // Kept for the process: one page per variant shows it.
    auto face = std::make_shared<TurningFace>(order);
    m.paint_picture = [face](QPainter& p, QPointF c, double r, double t) { face->paint(p, c, r, FEATURED_TURN * t); };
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
