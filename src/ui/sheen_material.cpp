#include "ui/sheen_material.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The band sweeps during the first 40% of the period, then rests.
constexpr double SWEEP = 0.4;
}  // namespace

bool SheenMaterial::shows(double t) const {
    return strength > 0.0 && !rect_size.isEmpty() && std::fmod(t, PERIOD_S) / PERIOD_S <= SWEEP;
}

void SheenMaterial::paint(QPainter& p, const QPainterPath& shape, double t) const {
    if (!shows(t)) return;
    const double w = rect_size.width();
    const double h = rect_size.height();
    const double phase = std::fmod(t, PERIOD_S) / PERIOD_S;
    const double k = phase / SWEEP;
    const double band = std::max(24.0, w * 0.22);
    const double x = -band - h + k * (w + 2 * band + h);
    QLinearGradient g(QPointF(x, 0), QPointF(x + band, h * 0.35));
    QColor clear(255, 255, 255, 0);
    QColor bright(255, 255, 255, int(255 * std::min(1.0, strength * 2.5)));
    g.setColorAt(0.0, clear);
    g.setColorAt(0.5, bright);
    g.setColorAt(1.0, clear);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.restore();
}
