#include "games/dice/bowl/backdrop_rays.h"

#include "engine/stage.h"
#include "ui/components/art_paint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double FAN = 1.25;        // radians between the outermost rays
constexpr double APEX_Y = -0.12;    // of the height, above the top edge
constexpr double SPAN_PX = 2.0;     // window pixels per span
constexpr double PEAK_ALPHA = 0.13;  // at the apex
}  // namespace

BackdropRays::BackdropRays(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BackdropRays::turn_to(double t, double px_per_unit) {
    const double moved = std::abs(t - turn) * TURN_RATE * REACH * height() * px_per_unit;
    if (moved < MIN_STEP_PX) return;
    turn = t;
    Stage::update_apart(this);
}

void BackdropRays::paintEvent(QPaintEvent* event) {
    if (!live) return;
    QPainter p(this);
    ArtPaint::each_exposed(p, [&](const QRectF& area) {
        paint(p, size(), turn, area.isEmpty() ? QRectF(event->rect()) : area.intersected(QRectF(event->rect())));
    });
    ++paints;
}

void BackdropRays::paint(QPainter& p, QSizeF size, double turn, QRectF area) {
    const double w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return;
    area = area.isEmpty() ? QRectF(0, 0, w, h) : area.intersected(QRectF(0, 0, w, h));
    if (area.isEmpty()) return;
    const QPointF apex(w / 2, APEX_Y * h);
    const double reach = REACH * h;
    // Each wedge is filled as horizontal spans SPAN_PX window pixels tall,
    // fading with the distance from the apex. Flat rectangle fills keep a
    // full-window fan cheap where polygon filling is not, and the wedges are
    // too faint for their stepped edges to show.
    const double sy = std::abs(p.deviceTransform().m22());
    const double step = SPAN_PX / (sy > 0.01 ? sy : 1.0);
    const double y_from = std::max(0.0, std::floor(area.top() / step) * step);
    const double y_to = std::min(area.bottom(), apex.y() + reach);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < COUNT; ++i) {
        const double spin = (i % 2 == 0 ? 1.0 : -1.0) * TURN_RATE * turn;
        const double a = PI / 2 - FAN / 2 + FAN * (i + 0.5) / COUNT + spin;
        // Alternate wide and narrow wedges so the fan does not look combed.
        const double half = (i % 3 == 0 ? 0.034 : i % 3 == 1 ? 0.018 : 0.026);
        const double peak = (i % 3 == 0 ? PEAK_ALPHA : 0.8 * PEAK_ALPHA);
        const double cot_l = std::cos(a - half) / std::sin(a - half);
        const double cot_r = std::cos(a + half) / std::sin(a + half);
        for (double y = y_from; y < y_to; y += step) {
            const double dy = y + step / 2 - apex.y();
            const double t = dy / std::sin(a) / reach;
            if (t >= 1.0) break;
            double x0 = apex.x() + cot_r * dy, x1 = apex.x() + cot_l * dy;
            if (x0 > x1) std::swap(x0, x1);
            // The whole span, clipped by the painter: cut at the area's edge
            // it would round to other window pixels than painted whole.
            if (x1 <= area.left() || x0 >= area.right()) continue;
            const double fade = (1.0 - t) * (1.0 - t);
            p.fillRect(QRectF(x0, y, x1 - x0, step), QColor::fromRgbF(1.0f, 0.85f, 0.5f, float(peak * fade)));
        }
    }
    p.restore();
}
